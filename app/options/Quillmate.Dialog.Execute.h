#pragma once
// The "Execute items" dialog: the list of external tools, edited on a copy that replaces the
// settings' list only when the dialog closes with OK.

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.Base.h"

#include <QList>

#include <functional>

class QAction;
class TExecuteEditDialog;
class QListWidget;
class QPushButton;

class TExecuteDialog : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TExecuteDialog(QWidget *AOwner = nullptr);

    // Shows the dialog over the settings' tool list; true when the list was replaced (OK).
    static bool ClassShowModal(QWidget *AOwner);

    QAction *ActionInsert;
    QAction *ActionDelete;
    QAction *ActionEdit;
    QAction *ActionMoveUp;
    QAction *ActionMoveDown;
    QAction *ActionSort;
    QListWidget *ListBox;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;

    // The dialog's own copy of the tools, in the list box's order.
    QList<TExecuteFileLine> FItems;

    // Fills the list box from AItems and selects the first tool.
    void SetItems(const QList<TExecuteFileLine> &AItems);
    void ActionInsertExecute();
    void ActionDeleteExecute();
    void ActionEditExecute();
    void ActionMoveUpExecute();
    void ActionMoveDownExecute();
    void ActionSortExecute();
    void UpdateActions();

    // Replaces the item dialog in tests: fills it and answers as a user would (true for OK).
    static inline std::function<bool(TExecuteEditDialog &)> OnEditDialog;

private:
    void Refill(int ASelected);
    bool RunEditDialog(TExecuteEditDialog &ADialog);
};
