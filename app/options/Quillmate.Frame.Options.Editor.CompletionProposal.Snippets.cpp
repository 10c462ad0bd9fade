/*
 * Edits the list of code snippets on a private copy and shows it as a tree of groups and keywords.
 * GetData copies the snippets from the options container, sorts them and fills the tree; PutData
 * writes the copy back. Each snippet row stores its position in FSnippetList, and the actions go
 * from the selected row through that index to the record. List and tree must therefore stay in the
 * same order: adding and editing sort and rebuild the tree, while deleting removes one row and
 * renumbers the rest.
 */
#include "app/options/Quillmate.Frame.Options.Editor.CompletionProposal.Snippets.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Dialog.Snippet.Edit.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QAction>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Data roles on column 0, starting at Qt::UserRole to stay clear of Qt's own. Group rows set only
// srGroupName; snippet rows set the other four, so a valid srIndex marks a snippet.
enum TSnippetRowRole { srIndex = Qt::UserRole, srGroupName, srKeyword, srDescription, srSnippet };

} // namespace

TOptionsEditorCompletionProposalSnippetsFrame::TOptionsEditorCompletionProposalSnippetsFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    const auto action = [this](const char *AName, const QString &ACaption, const QString &AHint) {
        auto *a = new QAction(ACaption, this);
        a->setObjectName(QLatin1String(AName));
        a->setToolTip(AHint);
        return a;
    };
    ActionAdd = action("ActionAdd", QStringLiteral("Add"), QStringLiteral("Add snippet"));
    ActionClone = action("ActionClone", QStringLiteral("Clone"), QStringLiteral("Clone"));
    ActionEdit = action("ActionEdit", QStringLiteral("Edit"), QStringLiteral("Edit snippet"));
    ActionDelete = action("ActionDelete", QStringLiteral("Delete"), QStringLiteral("Delete selected snippet"));
    ActionDelete->setEnabled(false);
    AddOptionsButtonBar(this, {ActionAdd, ActionClone, ActionEdit, ActionDelete});
    VirtualDrawTree = new QTreeWidget(this);
    VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
    VirtualDrawTree->setColumnCount(2);
    VirtualDrawTree->setHeaderLabels({QStringLiteral("Snippet"), QStringLiteral("Description")});
    VirtualDrawTree->setColumnWidth(0, 150);
    VirtualDrawTree->header()->setStretchLastSection(true);
    VirtualDrawTree->setIndentation(27);
    VirtualDrawTree->setRootIsDecorated(true);
    VirtualDrawTree->setSelectionMode(QAbstractItemView::SingleSelection);
    VirtualDrawTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    VirtualDrawTree->setAllColumnsShowFocus(true);
    VirtualDrawTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VirtualDrawTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    VirtualDrawTree->addActions({ActionAdd, ActionClone, ActionEdit, ActionDelete});
    VirtualDrawTree->setMinimumSize(450, 400);
    // The cast is unchecked and relies on the base frame having installed a QVBoxLayout. The
    // stretch of 1 gives the tree the spare height.
    static_cast<QVBoxLayout *>(layout())->addWidget(VirtualDrawTree, 1);

    connect(ActionAdd, &QAction::triggered, this, [this] { ActionAddExecute(); });
    connect(ActionClone, &QAction::triggered, this, [this] { ActionCloneExecute(); });
    connect(ActionEdit, &QAction::triggered, this, [this] { ActionEditExecute(); });
    connect(ActionDelete, &QAction::triggered, this, [this] { ActionDeleteExecute(); });
    connect(VirtualDrawTree, &QTreeWidget::itemSelectionChanged, this, [this] { ActionUpdate(); });
    // Only rows without children start an edit, which leaves double clicks on a group to expand or
    // collapse it. Going through trigger respects the action's enabled state.
    connect(VirtualDrawTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *AItem, int) {
        if (AItem && AItem->childCount() == 0)
            ActionEdit->trigger();
    });
    ActionUpdate();
}

void TOptionsEditorCompletionProposalSnippetsFrame::GetData()
{
    FSnippetList = OptionsContainer()->SnippetList();
    SortSnippets();
    FillTree(FSnippetList.isEmpty() ? QString() : FSnippetList.first().Keyword);
}

// Until this runs, additions, edits and deletions exist only in FSnippetList.
void TOptionsEditorCompletionProposalSnippetsFrame::PutData()
{
    OptionsContainer()->ClearSnippetList();
    OptionsContainer()->SnippetList() = FSnippetList;
}

// FillTree opens a new group row whenever the group name changes, so equal names must be adjacent.
// The stable sort keeps records with the same group and keyword in their earlier order.
void TOptionsEditorCompletionProposalSnippetsFrame::SortSnippets()
{
    // QString orders by UTF-16 code units: capitals before small letters, an empty group first.
    std::stable_sort(FSnippetList.begin(), FSnippetList.end(), [](const TSnippetRecord &A, const TSnippetRecord &B) {
        if (A.GroupName != B.GroupName)
            return A.GroupName < B.GroupName;
        return A.Keyword < B.Keyword;
    });
}

void TOptionsEditorCompletionProposalSnippetsFrame::FillTree(const QString &AKeyword)
{
    VirtualDrawTree->setUpdatesEnabled(false);
    VirtualDrawTree->clear();
    QTreeWidgetItem *group = nullptr;
    QTreeWidgetItem *select = nullptr;
    // Starts empty to match snippets without a group, which the sort puts first. With groups "",
    // "" and "Loops", the first two rows find group still null and go to the top level, and the
    // third opens "Loops".
    QString previousGroup;
    for (int i = 0; i < FSnippetList.size(); ++i) {
        const TSnippetRecord &snippet = FSnippetList[i];
        if (snippet.GroupName != previousGroup) {
            group = new QTreeWidgetItem(VirtualDrawTree, {snippet.GroupName, QString()});
            group->setData(0, srGroupName, snippet.GroupName);
            previousGroup = snippet.GroupName;
        }
        auto *row = group ? new QTreeWidgetItem(group, {snippet.Keyword, snippet.Description})
                          : new QTreeWidgetItem(VirtualDrawTree, {snippet.Keyword, snippet.Description});
        row->setData(0, srIndex, i);
        row->setData(0, srKeyword, snippet.Keyword);
        row->setData(0, srDescription, snippet.Description);
        row->setData(0, srSnippet, snippet.Snippet.join(QLatin1Char('\n')));
        if (snippet.Keyword == AKeyword)
            select = row;
    }
    VirtualDrawTree->expandAll();
    VirtualDrawTree->setUpdatesEnabled(true);
    // Without a match, as with an empty list or an unknown keyword, the first top-level row is
    // taken. That may be a group row, which leaves Clone, Edit and Delete disabled.
    if (!select && VirtualDrawTree->topLevelItemCount() > 0)
        select = VirtualDrawTree->topLevelItem(0);
    if (select)
        VirtualDrawTree->setCurrentItem(select);
    ActionUpdate();
}

// Closes the gap a deletion leaves. The iterator walks each group before its children and on to
// the next group, which is the list order. After deleting index 1 of 0 to 3, the rows holding 2
// and 3 become 1 and 2.
void TOptionsEditorCompletionProposalSnippetsFrame::RenumberNodes()
{
    int index = 0;
    for (QTreeWidgetItemIterator it(VirtualDrawTree); *it; ++it)
        if ((*it)->childCount() == 0 && (*it)->data(0, srIndex).isValid())
            (*it)->setData(0, srIndex, index++);
}

QStringList TOptionsEditorCompletionProposalSnippetsFrame::GetGroupNames() const
{
    QStringList names;
    for (QTreeWidgetItemIterator it(VirtualDrawTree); *it; ++it)
        if ((*it)->childCount() > 0)
            names << (*it)->data(0, srGroupName).toString();
    return names;
}

TOptionsEditorCompletionProposalSnippetsFrame::TTreeDataRec
TOptionsEditorCompletionProposalSnippetsFrame::NodeData(const QTreeWidgetItem *AItem)
{
    // For a null item the defaults stand, with Index at -1; a group row gets -1 too, which callers
    // reject by their range check.
    TTreeDataRec data;
    if (!AItem)
        return data;
    data.Description = AItem->data(0, srDescription).toString();
    data.GroupName = AItem->data(0, srGroupName).toString();
    data.Index = AItem->data(0, srIndex).isValid() ? AItem->data(0, srIndex).toInt() : -1;
    data.Keyword = AItem->data(0, srKeyword).toString();
    data.Snippet = AItem->data(0, srSnippet).toString();
    return data;
}

// Reads the selection, not the current item. A row with children or without an index is a group,
// so the result, when not null, can be mapped to FSnippetList.
QTreeWidgetItem *TOptionsEditorCompletionProposalSnippetsFrame::SelectedSnippetRow() const
{
    const QList<QTreeWidgetItem *> selected = VirtualDrawTree->selectedItems();
    if (selected.isEmpty() || selected.first()->childCount() > 0 || !selected.first()->data(0, srIndex).isValid())
        return nullptr;
    return selected.first();
}

// ARecord is a copy, so cancelling the dialog leaves the list untouched. Any index outside the
// list appends.
void TOptionsEditorCompletionProposalSnippetsFrame::EditAndStore(TSnippetRecord ARecord, int AIndex)
{
    if (!TSnippetEditDialog::ClassShowModal(this, ARecord, GetGroupNames()))
        return;
    // Taken before the record is moved away, because FillTree needs it to select the row again
    // after the sort has changed positions.
    const QString keyword = ARecord.Keyword;
    if (AIndex < 0 || AIndex >= FSnippetList.size())
        FSnippetList.append(std::move(ARecord));
    else
        FSnippetList[AIndex] = std::move(ARecord);
    SortSnippets();
    FillTree(keyword);
}

void TOptionsEditorCompletionProposalSnippetsFrame::ActionAddExecute()
{
    EditAndStore(TSnippetRecord(), -1);
}

void TOptionsEditorCompletionProposalSnippetsFrame::ActionCloneExecute()
{
    if (QTreeWidgetItem *row = SelectedSnippetRow()) {
        const int index = NodeData(row).Index;
        // The list's record is copied into the dialog, and -1 stores the result as a new entry
        // beside the original.
        if (index >= 0 && index < FSnippetList.size())
            EditAndStore(FSnippetList[index], -1);
    }
}

void TOptionsEditorCompletionProposalSnippetsFrame::ActionEditExecute()
{
    if (QTreeWidgetItem *row = SelectedSnippetRow()) {
        const int index = NodeData(row).Index;
        if (index >= 0 && index < FSnippetList.size())
            EditAndStore(FSnippetList[index], index);
    }
}

void TOptionsEditorCompletionProposalSnippetsFrame::ActionDeleteExecute()
{
    QTreeWidgetItem *row = SelectedSnippetRow();
    if (!row)
        return;
    const int index = NodeData(row).Index;
    if (index < 0 || index >= FSnippetList.size())
        return;
    VirtualDrawTree->setUpdatesEnabled(false);
    FSnippetList.removeAt(index);
    // The parent has to be read before the row is deleted. It is null for a snippet without a
    // group, and a group that loses its last snippet goes too.
    QTreeWidgetItem *group = row->parent();
    delete row;
    if (group && group->childCount() == 0)
        delete group;
    // The list has already shifted, so the stored indexes must follow before another action reads
    // them.
    RenumberNodes();
    VirtualDrawTree->setUpdatesEnabled(true);
    if (!VirtualDrawTree->currentItem() && VirtualDrawTree->topLevelItemCount() > 0)
        VirtualDrawTree->setCurrentItem(VirtualDrawTree->topLevelItem(0));
    // Qt tracks the current and the selected item separately, and SelectedSnippetRow looks only at
    // the selection.
    if (QTreeWidgetItem *current = VirtualDrawTree->currentItem())
        current->setSelected(true);
    ActionUpdate();
}

void TOptionsEditorCompletionProposalSnippetsFrame::ActionUpdate()
{
    const bool snippet = SelectedSnippetRow() != nullptr;
    for (QAction *action : {ActionClone, ActionEdit, ActionDelete})
        action->setEnabled(snippet);
}

TOptionsEditorCompletionProposalSnippetsFrame *OptionsEditorCompletionProposalSnippetsFrame(QWidget *AOwner)
{
    static QPointer<TOptionsEditorCompletionProposalSnippetsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
