/*
 * Edits a working copy of the highlight-line rules in a two-column grid. GetData copies the
 * container's list into FHighlightLineList, the add, edit and delete actions change that copy, and
 * PutData writes it back. After each change FillTree rebuilds the grid from the list, so a grid
 * row and its list index are the same number, which editing and deleting depend on.
 */
#include "app/options/Quillmate.Frame.Options.Editor.HighlightLine.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Dialog.HighlightLine.Edit.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TOptionsEditorHighlightLineFrame::TOptionsEditorHighlightLineFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    ActionAdd = new QAction(QStringLiteral("Add"), this);
    ActionAdd->setObjectName(QStringLiteral("ActionAdd"));
    ActionEdit = new QAction(QStringLiteral("Edit"), this);
    ActionEdit->setObjectName(QStringLiteral("ActionEdit"));
    ActionDelete = new QAction(QStringLiteral("Delete"), this);
    ActionDelete->setObjectName(QStringLiteral("ActionDelete"));
    ActionDelete->setEnabled(false);
    VirtualDrawTree = AddOptionsListGrid(this, {ActionAdd, ActionEdit, ActionDelete},
                                         {QStringLiteral("Highlighter"), QStringLiteral("Pattern")}, 150);
    // Text typed into a cell would not reach FHighlightLineList, so changes go through the dialog.
    VirtualDrawTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VirtualDrawTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    VirtualDrawTree->addActions({ActionAdd, ActionEdit, ActionDelete});

    connect(ActionAdd, &QAction::triggered, this, [this] { ActionAddExecute(); });
    connect(ActionEdit, &QAction::triggered, this, [this] { ActionEditExecute(); });
    connect(ActionDelete, &QAction::triggered, this, [this] { ActionDeleteExecute(); });
    connect(VirtualDrawTree, &QTableWidget::itemSelectionChanged, this, [this] {
        ActionEditUpdate();
        ActionDeleteUpdate();
    });
    // Triggers the action instead of calling ActionEditExecute, so a double click does nothing
    // while Edit is disabled.
    connect(VirtualDrawTree, &QTableWidget::cellDoubleClicked, this,
            [this](int, int) { ActionEdit->trigger(); });
    // The selection signal was connected just above and has not fired yet, so Edit needs its first
    // state set here.
    ActionEditUpdate();
}

void TOptionsEditorHighlightLineFrame::GetData()
{
    FHighlightLineList = OptionsContainer()->HighlightLineList();
    FillTree();
}

// Replaces the container's whole list, so rules deleted on the page disappear there too.
void TOptionsEditorHighlightLineFrame::PutData()
{
    OptionsContainer()->ClearHighlightLineList();
    OptionsContainer()->HighlightLineList() = FHighlightLineList;
}

// Rebuilds every row, then selects ASelect limited to the rows that exist. After deleting the last
// of three rules ASelect is 2 while two rules remain, so qBound gives 1 and the new last row is
// selected. An empty list leaves nothing selected.
void TOptionsEditorHighlightLineFrame::FillTree(int ASelect)
{
    VirtualDrawTree->setUpdatesEnabled(false);
    VirtualDrawTree->setRowCount(0);
    const QString all =
        OptionsConstant(QStringLiteral("AllHighlighters"), QStringLiteral("All highlighters"));
    for (int i = 0; i < FHighlightLineList.size(); ++i) {
        const THighlightLineRecord &rule = FHighlightLineList[i];
        VirtualDrawTree->insertRow(i);
        // Only the displayed text is replaced; the rule in the list keeps its empty name.
        VirtualDrawTree->setItem(
            i, 0, new QTableWidgetItem(rule.HighlighterName.isEmpty() ? all : rule.HighlighterName));
        VirtualDrawTree->setItem(i, 1, new QTableWidgetItem(rule.Pattern));
    }
    VirtualDrawTree->setUpdatesEnabled(true);
    if (!FHighlightLineList.isEmpty())
        VirtualDrawTree->selectRow(qBound(0, ASelect, static_cast<int>(FHighlightLineList.size()) - 1));
    ActionEditUpdate();
    ActionDeleteUpdate();
}

// Gives -1 without a selection, otherwise the top row of the first selected range, which doubles
// as the list index.
int TOptionsEditorHighlightLineFrame::SelectedIndex() const
{
    const QList<QTableWidgetSelectionRange> selected = VirtualDrawTree->selectedRanges();
    return selected.isEmpty() ? -1 : selected.first().topRow();
}

void TOptionsEditorHighlightLineFrame::ActionAddExecute()
{
    THighlightLineRecord rule;
    if (!THighlightLineEditDialog::ClassShowModal(this, rule))
        return;
    FHighlightLineList.append(rule);
    FillTree(static_cast<int>(FHighlightLineList.size()) - 1);
}

void TOptionsEditorHighlightLineFrame::ActionEditExecute()
{
    const int index = SelectedIndex();
    if (index < 0 || index >= FHighlightLineList.size())
        return;
    // The dialog gets a copy, so cancelling leaves the list as it was.
    THighlightLineRecord rule = FHighlightLineList[index];
    if (!THighlightLineEditDialog::ClassShowModal(this, rule))
        return;
    FHighlightLineList[index] = rule;
    FillTree(index);
}

void TOptionsEditorHighlightLineFrame::ActionEditUpdate()
{
    ActionEdit->setEnabled(SelectedIndex() >= 0);
}

void TOptionsEditorHighlightLineFrame::ActionDeleteExecute()
{
    const int index = SelectedIndex();
    if (index < 0 || index >= FHighlightLineList.size())
        return;
    FHighlightLineList.removeAt(index);
    FillTree(index);
}

void TOptionsEditorHighlightLineFrame::ActionDeleteUpdate()
{
    ActionDelete->setEnabled(SelectedIndex() >= 0);
}

TOptionsEditorHighlightLineFrame *OptionsEditorHighlightLineFrame(QWidget *AOwner)
{
    static QPointer<TOptionsEditorHighlightLineFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
