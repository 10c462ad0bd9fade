#pragma once
// The question asked once before documents are closed: a check list of the modified documents of
// up to three editor columns, answered Yes, No or Cancel. Yes marks each listed tab for saving as its
// box is ticked.

#include "app/framework/Vimbrel.Dialog.Base.h"

#include <QList>
#include <QString>

#include <functional>

class QIcon;
class QPushButton;
class QTreeWidget;
class TEditor;
class TsTabSheet;

// One modified document: its full path, or for an unnamed one its caption, and its tab.
struct TModifiedDocument
{
    QString Name;
    TsTabSheet *TabSheet = nullptr;
};

class TSaveChangesDialog : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TSaveChangesDialog(QWidget *AOwner = nullptr);
    // Fills the list, every box ticked and the first row selected, and shows the dialog modally.
    TModalResult Execute(const QList<TModifiedDocument> &AFilenames);

    QTreeWidget *VirtualDrawTree;
    QPushButton *ButtonYes;
    QPushButton *ButtonNo;
    QPushButton *ButtonCancel;

    // Called with the dialog once it is shown; tests answer through it.
    static std::function<void(TSaveChangesDialog &)> OnShown;

protected:
    void showEvent(QShowEvent *AEvent) override;
};

// Appends the modified documents of a manager, in page order.
void CollectModifiedTabs(TEditor *AEditor, QList<TModifiedDocument> &AList);

// Asks over the modified documents of the first manager, then the second and the third (either may
// be null); returns mrYes, mrNo or mrCancel. Yes sets each tab's save mark from its box and becomes No
// when no box is ticked; No and Cancel leave the marks as they were.
int ConfirmSaveChanges(TEditor *AEditor1, TEditor *AEditor2 = nullptr, TEditor *AEditor3 = nullptr);
