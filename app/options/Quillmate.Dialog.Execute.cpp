/*
 * Lets the user manage a list of external tools held in FItems, with the list box showing just
 * their names. ClassShowModal copies the settings' list in, runs the dialog and writes the list
 * back. The action handlers change FItems first and then call Refill, which rebuilds the rows, so
 * row i and FItems[i] stand for the same tool. Insert and Edit get their values from a second
 * dialog, run through RunEditDialog. UpdateActions follows the current row and enables the actions
 * that apply to it.
 */
#include "app/options/Quillmate.Dialog.Execute.h"

#include "app/options/Quillmate.Dialog.Execute.Edit.h"

#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Quorrel.Control.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TExecuteDialog::TExecuteDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("ExecuteDialog"));
    setWindowTitle(QStringLiteral("Execute items"));
    const int alpha = OptionsContainer()->AlphaBlendValue();
    // Full opacity needs no call. Other values are clamped to 0..255 and scaled to Qt's 0.0..1.0,
    // so 128 gives about 0.5.
    if (alpha != 255)
        setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
    resize(420, 320);
    auto *layout = new QVBoxLayout(this);
    // The list's own button bar, with the look of the window's menu bar.
    auto *bar = new TQuorrel(this);
    bar->setObjectName(QStringLiteral("ButtonBar"));
    bar->setFixedHeight(bar->height());
    bar->Items().BeginUpdate();
    bar->SetOptions({TQuorrelOption::opShowCaptions, TQuorrelOption::opShowHints});
    // Creates one action, stores it in the member passed by reference and gives it a bar button.
    // The handler pointer is captured by value because the connection outlives this call. An empty
    // hint falls back to the caption.
    const auto makeAction = [this, bar](QAction *&AAction, const char *AName, const QString &ACaption,
                                        const QString &AHint, void (TExecuteDialog::*AHandler)()) {
        AAction = new QAction(ACaption, this);
        AAction->setObjectName(QString::fromLatin1(AName));
        AAction->setToolTip(AHint.isEmpty() ? ACaption : AHint);
        connect(AAction, &QAction::triggered, this, [this, AHandler] { (this->*AHandler)(); });
        // A QAction's shortcut works only once the action belongs to a widget, so the keys set
        // further down depend on this call.
        addAction(AAction);
        bar->Items().Add()->SetAction(AAction);
    };
    makeAction(ActionInsert, "ActionInsert", QStringLiteral("Insert"), QString(), &TExecuteDialog::ActionInsertExecute);
    makeAction(ActionDelete, "ActionDelete", QStringLiteral("Delete"), QString(), &TExecuteDialog::ActionDeleteExecute);
    makeAction(ActionEdit, "ActionEdit", QStringLiteral("Edit"), QString(), &TExecuteDialog::ActionEditExecute);
    bar->Items().Add()->SetStyle(TQuorrelItemStyle::stDivider);
    makeAction(ActionMoveUp, "ActionMoveUp", QStringLiteral("Move up"), QStringLiteral("Move selected item up"),
               &TExecuteDialog::ActionMoveUpExecute);
    makeAction(ActionMoveDown, "ActionMoveDown", QStringLiteral("Move down"),
               QStringLiteral("Move selected item down"), &TExecuteDialog::ActionMoveDownExecute);
    makeAction(ActionSort, "ActionSort", QStringLiteral("Sort"), QString(), &TExecuteDialog::ActionSortExecute);
    // Keys reach the actions from the list box.
    ActionInsert->setShortcut(QKeySequence(Qt::Key_Insert));
    ActionDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    ActionEdit->setShortcut(QKeySequence(Qt::Key_F2));
    bar->Items().EndUpdate();
    ApplyMenuBarSettings({bar});
    layout->addWidget(bar);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    // Connected after the actions exist, because UpdateActions uses their pointers without a
    // check.
    connect(ListBox, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] { ActionEdit->trigger(); });
    layout->addWidget(ListBox, 1);
    AddOKCancelButtons(layout, ButtonOK, ButtonCancel);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Loaded();
    UpdateActions();
}

bool TExecuteDialog::ClassShowModal(QWidget *AOwner)
{
    TExecuteDialog dialog(AOwner);
    dialog.SetItems(OptionsContainer()->ExecuteFileStrings());
    if (dialog.ShowModal() != mrOk)
        return false;
    // Reached only after OK, while the dialog and its FItems are still alive on the stack.
    OptionsContainer()->ExecuteFileStrings() = dialog.FItems;
    return true;
}

void TExecuteDialog::SetItems(const QList<TExecuteFileLine> &AItems)
{
    FItems = AItems;
    Refill(FItems.isEmpty() ? -1 : 0);
    ListBox->setFocus(Qt::OtherFocusReason);
}

// Rebuilds the rows from FItems and selects ASelected, where -1 means no row. FItems must already
// hold its new content, because clearing and selecting can fire currentRowChanged and so run
// UpdateActions midway. The explicit call at the end covers the case where the current row doesn't
// change and no signal comes, as with an empty list.
void TExecuteDialog::Refill(int ASelected)
{
    ListBox->clear();
    for (const TExecuteFileLine &line : FItems)
        ListBox->addItem(line.Name);
    ListBox->setCurrentRow(ASelected);
    UpdateActions();
}

void TExecuteDialog::UpdateActions()
{
    // The row is checked against FItems too, since the two can differ in length while Refill is at
    // work.
    const bool selected = ListBox->currentRow() >= 0 && ListBox->currentRow() < FItems.size();
    ActionDelete->setEnabled(!FItems.isEmpty() && selected);
    ActionEdit->setEnabled(!FItems.isEmpty() && selected);
    ActionMoveUp->setEnabled(FItems.size() >= 2 && selected);
    ActionMoveDown->setEnabled(FItems.size() >= 2 && selected);
    ActionSort->setEnabled(FItems.size() > 1);
}

bool TExecuteDialog::RunEditDialog(TExecuteEditDialog &ADialog)
{
    // With the hook set, nothing here shows the dialog, so FormShow is called by hand first.
    // Callers must have filled the fields before this point.
    if (OnEditDialog) {
        ADialog.FormShow(&ADialog);
        return OnEditDialog(ADialog);
    }
    return ADialog.ShowModal() == mrOk;
}

void TExecuteDialog::ActionInsertExecute()
{
    TExecuteEditDialog dialog(this);
    if (!RunEditDialog(dialog))
        return;
    TExecuteFileLine line;
    line.Name = dialog.EditTitle->text().trimmed();
    line.Item.Filename = dialog.EditFilename->text().trimmed();
    line.Item.WorkingDirectory = dialog.EditWorkingDirectory->text().trimmed();
    line.Item.Parameters = dialog.EditParameters->text().trimmed();
    line.Item.Shortcut = dialog.ShortcutText().trimmed();
    line.Item.SaveActiveFile = dialog.CheckBoxSaveActiveFile->isChecked();
    line.Item.ShowOutput = dialog.CheckBoxShowOutput->isChecked();
    // A new tool goes to the end, wherever the selection was. With three tools it becomes row 3,
    // which Refill then selects.
    FItems << line;
    Refill(int(FItems.size()) - 1);
}

void TExecuteDialog::ActionDeleteExecute()
{
    const int row = ListBox->currentRow();
    if (row < 0 || row >= FItems.size())
        return;
    FItems.removeAt(row);
    // Keeps the selection at the same place, or on the new last row. Deleting row 2 of three
    // selects min(2, 1) = 1; deleting the only row gives -1, no selection.
    Refill(std::min(row, int(FItems.size()) - 1));
}

void TExecuteDialog::ActionEditExecute()
{
    const int row = ListBox->currentRow();
    if (row < 0 || row >= FItems.size())
        return;
    // A reference into FItems, written only after OK, so Cancel leaves the tool as it was. FItems
    // must not grow, shrink or be reassigned while the edit dialog runs, or the reference would
    // dangle.
    TExecuteFileLine &line = FItems[row];
    TExecuteEditDialog dialog(this);
    dialog.EditTitle->setText(line.Name);
    dialog.EditFilename->setText(line.Item.Filename);
    dialog.EditWorkingDirectory->setText(line.Item.WorkingDirectory);
    dialog.EditParameters->setText(line.Item.Parameters);
    dialog.FExecuteShortCut = line.Item.Shortcut;
    dialog.CheckBoxSaveActiveFile->setChecked(line.Item.SaveActiveFile);
    dialog.CheckBoxShowOutput->setChecked(line.Item.ShowOutput);
    if (!RunEditDialog(dialog))
        return;
    line.Name = dialog.EditTitle->text();
    line.Item.Filename = dialog.EditFilename->text();
    line.Item.WorkingDirectory = dialog.EditWorkingDirectory->text();
    line.Item.Parameters = dialog.EditParameters->text();
    line.Item.Shortcut = dialog.ShortcutText();
    line.Item.SaveActiveFile = dialog.CheckBoxSaveActiveFile->isChecked();
    line.Item.ShowOutput = dialog.CheckBoxShowOutput->isChecked();
    Refill(row);
}

void TExecuteDialog::ActionMoveUpExecute()
{
    const int row = ListBox->currentRow();
    // UpdateActions leaves Move up enabled on the first row, so the handler itself must stop
    // there; row - 1 would be -1.
    if (row <= 0 || row >= FItems.size())
        return;
    FItems.swapItemsAt(row, row - 1);
    Refill(row - 1);
}

void TExecuteDialog::ActionMoveDownExecute()
{
    const int row = ListBox->currentRow();
    // The last row has nothing below it to swap with: of three tools, row 2 fails the check since
    // 2 >= 3 - 1.
    if (row < 0 || row >= FItems.size() - 1)
        return;
    FItems.swapItemsAt(row, row + 1);
    Refill(row + 1);
}

void TExecuteDialog::ActionSortExecute()
{
    const int row = ListBox->currentRow();
    // The name is copied before sorting, because the row number says nothing about the tool
    // afterwards.
    const QString selected = row >= 0 && row < FItems.size() ? FItems[row].Name : QString();
    // Ignores case and keeps the order of equal names: "b", "A", "a" becomes "A", "a", "b".
    std::stable_sort(FItems.begin(), FItems.end(), [](const TExecuteFileLine &A, const TExecuteFileLine &B) {
        return A.Name.compare(B.Name, Qt::CaseInsensitive) < 0;
    });
    // Selects the first row with exactly that name, case included; row 0 stands when none matches.
    int at = 0;
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].Name == selected) {
            at = i;
            break;
        }
    Refill(FItems.isEmpty() ? -1 : at);
}
