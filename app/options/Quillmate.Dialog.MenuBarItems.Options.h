#pragma once
// "Select Items": the commands of the main window that no bar of this dialog run holds yet, each with
// a check box; the ticked ones, top to bottom, are what the item editors add.

#include "app/framework/Vimbrel.Types.h"

#include <QList>
#include <QStyledItemDelegate>

#include <functional>

class QAction;
class QDialog;
class QStandardItemModel;
class QTreeView;

// The roles of the item editors' rows besides the text and the image.
inline constexpr int BarItemsDropdownRole = Qt::UserRole + 1; // bool: a drop-down command (Tag 999)
inline constexpr int BarItemsRootRole = Qt::UserRole + 2;     // bool: a page row

// How the pickers are run: exec() unless a test puts an answer in.
std::function<int(QDialog *ADialog)> &OptionsItemsDialogExec();

// A command's text in the item lists: its hint when that holds more than blanks, else its caption.
QString BarItemsActionText(const QAction *AAction);
// The Tag that marks drop-down menu commands.
inline constexpr int BarItemsDropdownTag = 999;
bool BarItemsIsDropdown(const QAction *AAction);
// Whether an entry of the dialog run's action list is placed on a bar (shared by the three editors).
bool BarItemsUsed(const QAction *AAction);
void SetBarItemsUsed(QAction *AAction, bool AUsed);

// Paints a row of the item lists: its text on one line, vertically centred, a divider line for an
// empty text, and the small drop-down arrow after the text of a drop-down command.
class TOptionsBarItemsDelegate : public QStyledItemDelegate
{
public:
    TOptionsBarItemsDelegate(QObject *AParent, bool AArrows, int ARowHeight);
    void paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
               const QModelIndex &AIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

private:
    bool FArrows;
    int FRowHeight;
};

class TOptionsMenuBarItemsDialog : public TMyForm
{
    Q_OBJECT

public:
    explicit TOptionsMenuBarItemsDialog(QWidget *AParent = nullptr);

    // Fills the list: every entry of AActionList, in list order, that is not used and has an image.
    void GetMenuBarItems(const QList<QAction *> &AActionList);
    // True for OK.
    bool Open();
    // The ticked commands, top to bottom.
    QList<QAction *> CheckedActions() const;
    // Ticks the row of AAction (tests and keyboard users alike reach the rows by name).
    bool SetChecked(const QString &AActionName, bool AChecked);
    int RowCount() const;

    QTreeView *VirtualDrawTree;

protected:
    // Whether an entry is offered besides being unused and having an image.
    virtual bool Offered(const QAction *AAction) const;
    virtual bool ShowsArrows() const { return true; }

private:
    QStandardItemModel *FModel;
    QList<QAction *> FActions;
};

// The accessor: a picker over AActionList, owned by AParent; the caller frees it after use.
TOptionsMenuBarItemsDialog *OptionsMenuBarItemsDialog(QWidget *AParent, const QList<QAction *> &AActionList);
