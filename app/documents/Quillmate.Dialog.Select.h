#pragma once
// Ticking documents of a column (select files) or tabs of the output pane (select tabs); Ctrl+A
// ticks every row and Ctrl+D none.

#include "app/framework/Vimbrel.Dialog.Base.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QAction;
class QPushButton;
class QTreeWidget;

// One row: its text (a full path, or a tab name) and the integer the caller knows it by.
using TSelectItem = QPair<QString, int>;

class TCheckListSelectDialog : public TBaseDialog
{
    Q_OBJECT
public:
    // True when closed with OK.
    bool Execute(const QList<TSelectItem> &AItems);
    // The integers of the ticked rows, in list order.
    QList<int> CheckedIndexes() const;
    void ActionSelectAllExecute();
    void ActionUnselectAllExecute();

    QTreeWidget *VirtualDrawTree;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
    QAction *ActionSelectAll;
    QAction *ActionUnselectAll;

    // Called with the dialog once it is shown; tests answer through it.
    static std::function<void(TCheckListSelectDialog &)> OnShown;

protected:
    TCheckListSelectDialog(QWidget *AOwner, const QString &AName, const QString &ACaption, const QStringList &AHeaders,
                           const QList<int> &AWidths);
    void showEvent(QShowEvent *AEvent) override;
    // The column texts of a row.
    virtual QStringList RowTexts(const QString &AText) const = 0;
};

class TFilesSelectDialog : public TCheckListSelectDialog
{
    Q_OBJECT
public:
    explicit TFilesSelectDialog(QWidget *AOwner = nullptr);

protected:
    QStringList RowTexts(const QString &AText) const override;
};

class TTabsSelectDialog : public TCheckListSelectDialog
{
    Q_OBJECT
public:
    explicit TTabsSelectDialog(QWidget *AOwner = nullptr);

protected:
    QStringList RowTexts(const QString &AText) const override;
};
