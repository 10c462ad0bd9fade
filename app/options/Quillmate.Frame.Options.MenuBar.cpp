/*
 * Edits the list of buttons and dividers of a bar, as pages with buttons under them or as one flat
 * list. Stored lines, or the defaults when there are none, are turned into rows of a two-level
 * model, which the tree view shows and the actions and drops change. Edits only set flags; PutData
 * later writes the rows back to the settings file. The action list has to arrive before the rows
 * are loaded, because stored names are resolved against it.
 */
#include "app/options/Quillmate.Frame.Options.MenuBar.h"

#include "app/framework/Quillmate.BarItems.Defaults.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Types.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Quorrel.Control.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/options/Quillmate.Dialog.MenuBarItems.Options.h"
#include "platform/Graphics.h"

#include <QAction>
#include <QDropEvent>
#include <QHeaderView>
#include <QPixmap>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

// ---- The rows ----

TOptionsBarItemsModel::TOptionsBarItemsModel(QObject *AParent, QObject *AImages, int AGroupImage)
    : QAbstractItemModel(AParent), FImages(AImages), FGroupImage(AGroupImage)
{}

// Finds a page's present row from its id by a linear search, or gives -1. Child indexes carry the
// id and not the row number, so they still lead to their page after pages are reordered.
int TOptionsBarItemsModel::NodeOfId(quintptr AId) const
{
    for (int i = 0; i < FNodes.size(); ++i)
        if (FNodes[i].Id == AId)
            return i;
    return -1;
}

// A top row's index carries 0, a row under a page row carries that page's id.
QModelIndex TOptionsBarItemsModel::index(int ARow, int AColumn, const QModelIndex &AParent) const
{
    if (AColumn != 0 || ARow < 0)
        return QModelIndex();
    if (!AParent.isValid())
        return ARow < FNodes.size() ? createIndex(ARow, 0, quintptr(0)) : QModelIndex();
    // A parent with a non-zero internal id is itself a row under a page, and such rows have no
    // children: the tree is two levels deep.
    if (AParent.internalId() != 0 || AParent.row() >= FNodes.size() ||
        ARow >= FNodes[AParent.row()].Children.size())
        return QModelIndex();
    return createIndex(ARow, 0, FNodes[AParent.row()].Id);
}

QModelIndex TOptionsBarItemsModel::parent(const QModelIndex &AChild) const
{
    // An internal id of 0 marks a top row, so a page's own id must never be 0, or its children
    // would pass for top rows.
    if (!AChild.isValid() || AChild.internalId() == 0)
        return QModelIndex();
    const int node = NodeOfId(AChild.internalId());
    return node < 0 ? QModelIndex() : createIndex(node, 0, quintptr(0));
}

int TOptionsBarItemsModel::rowCount(const QModelIndex &AParent) const
{
    if (!AParent.isValid())
        return int(FNodes.size());
    if (AParent.internalId() != 0 || AParent.row() >= FNodes.size())
        return 0;
    return int(FNodes[AParent.row()].Children.size());
}

int TOptionsBarItemsModel::columnCount(const QModelIndex &) const
{
    return 1;
}

// Needs a valid index of this model, since neither the row nor the result of NodeOfId is checked
// here. The reference holds only until the rows are next changed.
TBarItemsRow &TOptionsBarItemsModel::Row(const QModelIndex &AIndex)
{
    if (AIndex.internalId() == 0)
        return FNodes[AIndex.row()].Data;
    return FNodes[NodeOfId(AIndex.internalId())].Children[AIndex.row()];
}

const TBarItemsRow &TOptionsBarItemsModel::Row(const QModelIndex &AIndex) const
{
    // The cast only reuses the lookup above; the caller still gets a const reference.
    return const_cast<TOptionsBarItemsModel *>(this)->Row(AIndex);
}

QVariant TOptionsBarItemsModel::data(const QModelIndex &AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return QVariant();
    const TBarItemsRow &row = Row(AIndex);
    switch (ARole) {
    case Qt::DisplayRole:
        return row.Root ? row.TabSheetCaption : BarItemsActionText(row.Action);
    case Qt::DecorationRole:
        if (row.Root) {
            // The cast also gives null while no image list has been set, as is the case from
            // construction until SetActionList, and page rows then show no icon.
            auto *images = dynamic_cast<TCustomImageList *>(FImages);
            if (images && FGroupImage >= 0 && FGroupImage < images->Count())
                return QIcon(QPixmap::fromImage(images->Image(FGroupImage)));
            return QVariant();
        }
        return row.Action ? QVariant(row.Action->icon()) : QVariant();
    case BarItemsDropdownRole:
        return row.DropdownMenu;
    case BarItemsRootRole:
        return row.Root;
    default:
        return QVariant();
    }
}

QVariant TOptionsBarItemsModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (ASection == 0 && AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole)
        return QStringLiteral("Button");
    return QVariant();
}

Qt::ItemFlags TOptionsBarItemsModel::flags(const QModelIndex &AIndex) const
{
    // The invalid index stands for the invisible root, which accepts drops but cannot be selected
    // or dragged.
    if (!AIndex.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

// Follows Qt's rule that the destination is the position to insert before, counted while the moved
// row is still in place. Returns false, with nothing changed, for a request it cannot carry out.
bool TOptionsBarItemsModel::moveRows(const QModelIndex &ASourceParent, int ASourceRow, int ACount,
                                     const QModelIndex &ADestinationParent, int ADestinationChild)
{
    // One row at a time, and top rows stay top rows.
    if (ACount != 1 || ASourceParent.isValid() != ADestinationParent.isValid())
        return false;
    const int sourceCount = rowCount(ASourceParent);
    const int destinationCount = rowCount(ADestinationParent);
    if (ASourceRow < 0 || ASourceRow >= sourceCount || ADestinationChild < 0 ||
        ADestinationChild > destinationCount)
        return false;
    const bool sameParent = ASourceParent == ADestinationParent;
    // Inserting a row before itself or before its successor leaves it where it is, and
    // beginMoveRows refuses such a move.
    if (sameParent && (ADestinationChild == ASourceRow || ADestinationChild == ASourceRow + 1))
        return false;
    if (!beginMoveRows(ASourceParent, ASourceRow, ASourceRow, ADestinationParent, ADestinationChild))
        return false;
    if (!ASourceParent.isValid()) {
        // The whole node moves, with its children and its id, so indexes of the children still
        // find their page.
        TNode node = FNodes.takeAt(ASourceRow);
        // Taking the row out shifts later ones up by one: moving row 1 to destination 4 inserts at
        // 3, while moving row 4 to destination 1 inserts at 1.
        FNodes.insert(ADestinationChild > ASourceRow ? ADestinationChild - 1 : ADestinationChild, node);
    } else {
        QList<TBarItemsRow> &from = FNodes[ASourceParent.row()].Children;
        QList<TBarItemsRow> &to = FNodes[ADestinationParent.row()].Children;
        const TBarItemsRow row = from.takeAt(ASourceRow);
        // The shift matters only within one page. Between two pages the target list has lost
        // nothing, so the destination is used as it is.
        const int at =
            sameParent && ADestinationChild > ASourceRow ? ADestinationChild - 1 : ADestinationChild;
        to.insert(at, row);
    }
    endMoveRows();
    return true;
}

void TOptionsBarItemsModel::Clear()
{
    beginResetModel();
    FNodes.clear();
    endResetModel();
}

// Adds under the last page if asked to and if there is one, otherwise as a new top row. FillRows
// relies on this by appending a page row before its buttons.
void TOptionsBarItemsModel::Append(const TBarItemsRow &ARow, bool AUnderLastPage)
{
    if (AUnderLastPage && !FNodes.isEmpty())
        Insert(index(int(FNodes.size()) - 1, 0), int(FNodes.last().Children.size()), ARow);
    else
        Insert(QModelIndex(), int(FNodes.size()), ARow);
}

// AParent must be invalid, for a top row, or a page row. The result is the index of the new row,
// ready to be selected.
QModelIndex TOptionsBarItemsModel::Insert(const QModelIndex &AParent, int APosition, const TBarItemsRow &ARow)
{
    const int count = rowCount(AParent);
    // Positions outside the list are pulled to its ends: 9 in a page of 4 rows becomes 4, which
    // appends.
    const int at = qBound(0, APosition, count);
    beginInsertRows(AParent, at, at);
    // The counter only moves on, so a new page does not take over the id of a removed one.
    if (!AParent.isValid())
        FNodes.insert(at, TNode{ARow, {}, FNextId++});
    else
        FNodes[AParent.row()].Children.insert(at, ARow);
    endInsertRows();
    return index(at, 0, AParent);
}

// Removing a page row drops its children with it; ActionDeleteExecute refuses pages that still
// have some.
void TOptionsBarItemsModel::Remove(const QModelIndex &AIndex)
{
    if (!AIndex.isValid())
        return;
    beginRemoveRows(AIndex.parent(), AIndex.row(), AIndex.row());
    if (AIndex.internalId() == 0)
        FNodes.removeAt(AIndex.row());
    else
        FNodes[NodeOfId(AIndex.internalId())].Children.removeAt(AIndex.row());
    endRemoveRows();
}

// ---- The list: drops from itself only, by the editor's rule ----

namespace {

// Replaces the view's own drop handling: it only works out which row was dropped on which and
// leaves the move to the frame, which also records the change.
class TBarItemsTreeView : public QTreeView
{
public:
    TBarItemsTreeView(QWidget *AParent, TOptionsMenuBarFrame *AFrame) : QTreeView(AParent), FFrame(AFrame) {}

protected:
    void dragEnterEvent(QDragEnterEvent *AEvent) override
    {
        if (AEvent->source() == this)
            QTreeView::dragEnterEvent(AEvent);
        else
            AEvent->ignore();
    }
    void dropEvent(QDropEvent *AEvent) override
    {
        if (AEvent->source() != this) {
            AEvent->ignore();
            return;
        }
        const QModelIndex target = indexAt(AEvent->position().toPoint());
        const QModelIndex source = currentIndex();
        // The row moves itself; nothing is removed by the view afterwards.
        AEvent->setDropAction(Qt::IgnoreAction);
        AEvent->accept();
        // A drop on the empty area below the rows has no target and changes nothing.
        if (target.isValid() && source.isValid())
            FFrame->DropRow(source, target);
    }

private:
    TOptionsMenuBarFrame *FFrame;
};

TBarItemsNames MenuBarItemsNames()
{
    TBarItemsNames names;
    names.Section = QStringLiteral("MenuBarItems");
    names.ChangedSection = QStringLiteral("MenubarItemsChanged");
    names.ResetSection = QStringLiteral("MenubarItemsReset");
    // Only the address of the default list is kept, so the list must outlive the page; FillRows
    // reads it again on every reset.
    names.Defaults = &MenuBarDefaultItems();
    names.GroupImage = 211;
    return names;
}

} // namespace

// ---- The page ----

TOptionsMenuBarFrame::TOptionsMenuBarFrame(QWidget *AOwner)
    : TOptionsMenuBarFrame(AOwner, MenuBarItemsNames())
{}

// ANames decides which settings sections are used, which defaults apply and whether the rows form
// pages or a flat list, so one class can serve bars of both kinds.
TOptionsMenuBarFrame::TOptionsMenuBarFrame(QWidget *AOwner, const TBarItemsNames &ANames)
    : TMyOptionsBaseFrame(AOwner), FNames(ANames)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ButtonBar = new TQuorrel(this);
    ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
    ButtonBar->setFixedHeight(ButtonBar->height());
    const auto make = [this](const char *AName, const char *ACaption, const char *AHint) {
        auto *action = new QAction(QString::fromLatin1(ACaption), this);
        action->setObjectName(QString::fromLatin1(AName));
        action->setToolTip(QString::fromLatin1(AHint));
        return action;
    };
    ActionAddButton = make("ActionAddButton", "Add button", "Add button");
    ActionAddDivider = make("ActionAddDivider", "Add divider", "Add divider");
    ActionDelete = make("ActionDelete", "Delete", "Delete selected item");
    ActionReset = make("ActionReset", "Reset", "Reset menu items");
    ActionMoveUp = make("ActionMoveUp", "Move up", "Move selected item up");
    ActionMoveDown = make("ActionMoveDown", "Move down", "Move selected item down");
    ButtonBar->Items().BeginUpdate();
    ButtonBar->SetOptions({TQuorrelOption::opShowCaptions, TQuorrelOption::opShowHints});
    // A null entry stands for a divider. It needs the cast because a braced list in a range-based
    // for must have elements of one type.
    for (QAction *action :
         {ActionAddButton, ActionAddDivider, ActionDelete, static_cast<QAction *>(nullptr), ActionReset,
          static_cast<QAction *>(nullptr), ActionMoveUp, ActionMoveDown}) {
        TQuorrelCollectionItem *item = ButtonBar->Items().Add();
        if (action)
            item->SetAction(action);
        else
            item->SetStyle(TQuorrelItemStyle::stDivider);
    }
    ButtonBar->Items().EndUpdate();
    layout->addWidget(ButtonBar);

    // The images come later, with SetActionList.
    Model = new TOptionsBarItemsModel(this, nullptr, FNames.GroupImage);
    VirtualDrawTree = new TBarItemsTreeView(this, this);
    VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
    VirtualDrawTree->setModel(Model);
    VirtualDrawTree->setIndentation(FNames.Flat ? 0 : 27);
    VirtualDrawTree->setRootIsDecorated(!FNames.Flat);
    VirtualDrawTree->setSelectionMode(QAbstractItemView::SingleSelection);
    VirtualDrawTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    VirtualDrawTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VirtualDrawTree->setDragEnabled(true);
    VirtualDrawTree->setAcceptDrops(true);
    VirtualDrawTree->setDropIndicatorShown(true);
    VirtualDrawTree->setDragDropMode(QAbstractItemView::InternalMove);
    VirtualDrawTree->setDefaultDropAction(Qt::MoveAction);
    VirtualDrawTree->setItemDelegate(new TOptionsBarItemsDelegate(VirtualDrawTree, !FNames.Flat, 27));
    VirtualDrawTree->setToolTip(QStringLiteral("Use drag and drop to move menu items. Right click popup menu "
                                               "to insert and delete items."));
    // The context menu shows the view's own actions. They are the same objects as on the button
    // bar, so UpdateActions enables or disables both at once.
    VirtualDrawTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    VirtualDrawTree->addActions({ActionAddButton, ActionAddDivider, ActionDelete, separator, ActionReset});
    VirtualDrawTree->setMinimumSize(300, 300);
    layout->addWidget(VirtualDrawTree, 1);

    connect(ActionAddButton, &QAction::triggered, this, [this] { ActionAddButtonExecute(); });
    connect(ActionAddDivider, &QAction::triggered, this, [this] { ActionAddDividerExecute(); });
    connect(ActionDelete, &QAction::triggered, this, [this] { ActionDeleteExecute(); });
    connect(ActionReset, &QAction::triggered, this, [this] { ActionResetExecute(); });
    connect(ActionMoveUp, &QAction::triggered, this, [this] { ActionMoveUpExecute(); });
    connect(ActionMoveDown, &QAction::triggered, this, [this] { ActionMoveDownExecute(); });
    connect(VirtualDrawTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateActions(); });
    // A move or removal can change the neighbours of the current row without changing the current
    // row, so the move actions need a refresh here too.
    connect(Model, &QAbstractItemModel::rowsMoved, this, [this] { UpdateActions(); });
    connect(Model, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateActions(); });
    UpdateActions();
}

void TOptionsMenuBarFrame::Init()
{
    // The page's own bar takes the look of the window's menu bar buttons.
    ButtonBar->SetImageSize(OptionsContainer()->MenuBarIconSizeSmall() ? 16 : 32);
    ApplyMenuBarSettings({ButtonBar});
}

// Every call replaces the actions and images, but the rows are loaded only the first time, so
// opening the page again keeps edits not yet written. The list must be stored before GetItems,
// which looks up names in it.
void TOptionsMenuBarFrame::SetActionList(const QList<QAction *> &AActionList, QObject *AImageList16)
{
    FActionList = AActionList;
    FImageList16 = AImageList16;
    Model->SetImages(AImageList16);
    SetTreeColors(VirtualDrawTree, AppParams.SkinActive);
    if (!FLoaded) {
        FLoaded = true;
        GetItems();
    }
}

void TOptionsMenuBarFrame::GetItems()
{
    // Without a settings file the rows are not filled at all, not even with defaults.
    if (!AppParams.UseIni)
        return;
    TIniFile ini(GetSettingsFileName(2));
    QStringList lines;
    ini.ReadSectionValues(FNames.Section, lines);
    FillRows(lines);
}

QAction *TOptionsMenuBarFrame::FindAction(const QString &AName) const
{
    for (QAction *action : FActionList)
        if (action && action->objectName() == AName)
            return action;
    return nullptr;
}

// Turns lines such as "3=Page:Name" into rows: the part up to the first equals sign is dropped,
// and outside flat mode the part up to the first colon names the page. A line without an equals
// sign is taken whole.
void TOptionsMenuBarFrame::FillRows(const QStringList &ALines)
{
    QStringList lines = ALines;
    if (lines.isEmpty())
        for (qsizetype i = 0; i < FNames.Defaults->size(); ++i)
            lines << QString::number(i) + QLatin1Char('=') + FNames.Defaults->at(i);
    Model->Clear();
    // Holds back repainting while the rows are added one at a time.
    VirtualDrawTree->setUpdatesEnabled(false);
    QString page;
    bool first = true;
    for (const QString &line : std::as_const(lines)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString value = equals < 0 ? line : line.mid(equals + 1);
        QString name = value;
        TBarItemsRow row;
        if (!FNames.Flat) {
            const qsizetype colon = value.indexOf(QLatin1Char(':'));
            const QString linePage = colon < 0 ? QString() : value.left(colon);
            name = colon < 0 ? value : value.mid(colon + 1);
            // A page row is opened whenever the page name differs from the line before, so the
            // pages A, A, B, A give three page rows. The first flag opens one even when the first
            // line names no page, as page starts out empty too.
            if (first || linePage != page) {
                page = linePage;
                TBarItemsRow pageRow;
                pageRow.Root = true;
                pageRow.TabSheet = page;
                pageRow.TabSheetCaption = MenuBarTabCaptions.value(page);
                Model->Append(pageRow, false);
            }
            row.TabSheet = page;
            row.TabSheetCaption = MenuBarTabCaptions.value(page);
        }
        first = false;
        // A row left without an action is a divider. A name that matches no action ends up the
        // same way, and StoredItems writes it as "-".
        if (name != QLatin1String("-"))
            if (QAction *action = FindAction(name)) {
                row.Action = action;
                SetBarItemsUsed(action, true);
                row.DropdownMenu = BarItemsIsDropdown(action);
            }
        Model->Append(row, !FNames.Flat);
    }
    VirtualDrawTree->setUpdatesEnabled(true);
    VirtualDrawTree->expandAll();
    // With no rows this index is invalid, and SelectRow then clears the selection.
    SelectRow(Model->index(0, 0));
}

// The reverse of FillRows, without the line numbers, which PutData adds. Page rows write no line
// of their own, so a page with no rows under it leaves no trace in the result.
QStringList TOptionsMenuBarFrame::StoredItems() const
{
    QStringList items;
    const auto nameOf = [](const TBarItemsRow &ARow) {
        return ARow.Action ? ARow.Action->objectName() : QStringLiteral("-");
    };
    for (int top = 0; top < Model->rowCount(); ++top) {
        const QModelIndex topIndex = Model->index(top, 0);
        if (FNames.Flat) {
            items << nameOf(Model->Row(topIndex));
            continue;
        }
        for (int child = 0; child < Model->rowCount(topIndex); ++child) {
            const TBarItemsRow &row = Model->Row(Model->index(child, 0, topIndex));
            items << row.TabSheet + QLatin1Char(':') + nameOf(row);
        }
    }
    return items;
}

// Writes only after an edit or a reset. A reset alone leaves the section empty, so the next load
// falls back to the defaults; an edit before or after the reset makes the rows be written out as
// well.
void TOptionsMenuBarFrame::PutData()
{
    if ((!FIsChanged && !FReset) || !AppParams.UseIni)
        return;
    TIniFile ini(GetSettingsFileName(2));
    if (FReset) {
        ini.WriteBool(FNames.ResetSection, QStringLiteral("Reset"), true);
        ini.EraseSection(FNames.Section);
    }
    if (FIsChanged) {
        ini.WriteBool(FNames.ChangedSection, QStringLiteral("Changed"), true);
        ini.EraseSection(FNames.Section);
        const QStringList items = StoredItems();
        for (qsizetype i = 0; i < items.size(); ++i)
            ini.WriteString(FNames.Section, QString::number(i), items[i]);
    }
    ini.UpdateFile();
}

QModelIndex TOptionsMenuBarFrame::Selected() const
{
    const QModelIndexList rows = VirtualDrawTree->selectionModel()->selectedRows();
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

void TOptionsMenuBarFrame::SelectRow(const QModelIndex &AIndex)
{
    if (AIndex.isValid())
        VirtualDrawTree->setCurrentIndex(AIndex);
    else
        VirtualDrawTree->selectionModel()->clear();
    // Called directly as well, because currentChanged does not fire when the row was already the
    // current one.
    UpdateActions();
}

TOptionsMenuBarItemsDialog *TOptionsMenuBarFrame::MakePicker()
{
    return OptionsMenuBarItemsDialog(this, FActionList);
}

void TOptionsMenuBarFrame::ActionAddButtonExecute()
{
    // The picker is deleted on either way out, so the checked actions have to be read before the
    // reset.
    std::unique_ptr<TOptionsMenuBarItemsDialog> picker(MakePicker());
    if (!picker->Open())
        return;
    const QList<QAction *> picked = picker->CheckedActions();
    picker.reset();
    const auto rowOf = [](QAction *AAction, const QString &APage) {
        TBarItemsRow row;
        row.Action = AAction;
        row.DropdownMenu = BarItemsIsDropdown(AAction);
        row.TabSheet = APage;
        row.TabSheetCaption = MenuBarTabCaptions.value(APage);
        return row;
    };
    if (FNames.Flat) {
        // Each new row goes before the row selected at that moment and becomes the selected row.
        for (QAction *action : picked) {
            const QModelIndex selected = Selected();
            const int at = selected.isValid() ? selected.row() : Model->rowCount();
            // Several picks therefore end up in reverse: with X selected, picking A and B gives B,
            // A, X.
            SelectRow(Model->Insert(QModelIndex(), at, rowOf(action, QString())));
            SetBarItemsUsed(action, true);
            FIsChanged = true;
        }
        return;
    }
    QModelIndex anchor = Selected();
    // Without a selection there is no page to add to, so the picks are dropped.
    if (!anchor.isValid())
        return;
    QModelIndex parent = anchor.parent();
    int at = anchor.row();
    QString page = Model->Row(anchor).TabSheet;
    if (!parent.isValid()) {
        // A page row: its buttons go to its top.
        parent = anchor;
        at = 0;
    }
    for (QAction *action : picked) {
        // Counting up keeps the picked order: from row 2, A goes to 2, B to 3 and the old row 2
        // moves to 4. The parent index stays usable because inserting children shifts no page row.
        SelectRow(Model->Insert(parent, at++, rowOf(action, page)));
        SetBarItemsUsed(action, true);
        FIsChanged = true;
    }
    VirtualDrawTree->expand(parent);
}

// Inserts a row with no action, which is what marks a divider. In a flat list it goes after the
// selected row, or to the end if none is selected.
void TOptionsMenuBarFrame::ActionAddDividerExecute()
{
    const QModelIndex selected = Selected();
    TBarItemsRow row;
    if (FNames.Flat) {
        const int at = selected.isValid() ? selected.row() + 1 : Model->rowCount();
        SelectRow(Model->Insert(QModelIndex(), at, row));
        FIsChanged = true;
        return;
    }
    if (!selected.isValid())
        return;
    row.TabSheet = Model->Row(selected).TabSheet;
    row.TabSheetCaption = MenuBarTabCaptions.value(row.TabSheet);
    // After a button or divider; on a page row, at the top of its page.
    const QModelIndex parent = selected.parent().isValid() ? selected.parent() : selected;
    // With row 2 of a page selected the divider becomes row 3.
    const int at = selected.parent().isValid() ? selected.row() + 1 : 0;
    SelectRow(Model->Insert(parent, at, row));
    VirtualDrawTree->expand(parent);
    FIsChanged = true;
}

void TOptionsMenuBarFrame::ActionDeleteExecute()
{
    const QModelIndex selected = Selected();
    // A page that still has rows is kept; an empty page can be deleted like a button.
    if (!selected.isValid() || Model->rowCount(selected) > 0)
        return;
    // Has to come before the removal, while the row can still be read; it frees the action's used
    // mark.
    if (QAction *action = Model->Row(selected).Action)
        SetBarItemsUsed(FindAction(action->objectName()), false);
    const QModelIndex parent = selected.parent();
    const int row = selected.row();
    Model->Remove(selected);
    FIsChanged = true;
    // The row that took its place, else the one before, else the page.
    const int count = Model->rowCount(parent);
    // Deleting the last of 5 rows leaves 4, and qMin(4, 3) selects row 3. If nothing remains at
    // the top level the parent is invalid, which clears the selection.
    if (count > 0)
        SelectRow(Model->index(qMin(row, count - 1), 0, parent));
    else
        SelectRow(parent);
}

// Swaps a row with the one above. A page that holds rows neither moves nor is passed over, which
// leaves buttons, dividers and empty pages.
void TOptionsMenuBarFrame::ActionMoveUpExecute()
{
    const QModelIndex selected = Selected();
    if (!selected.isValid() || selected.row() == 0 || Model->rowCount(selected) > 0)
        return;
    const QModelIndex parent = selected.parent();
    if (Model->rowCount(Model->index(selected.row() - 1, 0, parent)) > 0)
        return;
    const int row = selected.row();
    FIsChanged = true;
    Model->moveRows(parent, row, 1, parent, row - 1);
    SelectRow(Model->index(row - 1, 0, parent));
}

void TOptionsMenuBarFrame::ActionMoveDownExecute()
{
    const QModelIndex selected = Selected();
    if (!selected.isValid() || Model->rowCount(selected) > 0)
        return;
    const QModelIndex parent = selected.parent();
    const int row = selected.row();
    // The range test must come first: the index of a row past the end is invalid, and rowCount of
    // an invalid index counts the top rows.
    if (row + 1 >= Model->rowCount(parent) || Model->rowCount(Model->index(row + 1, 0, parent)) > 0)
        return;
    FIsChanged = true;
    // Two further on, as the destination is counted before the row is taken out: row 1 goes to
    // destination 3 and lands at 2. Row + 1 would be refused as no move.
    Model->moveRows(parent, row, 1, parent, row + 2);
    SelectRow(Model->index(row + 1, 0, parent));
}

// Clears every used mark first, as FillRows then sets the marks again for the actions in the
// defaults. The empty list passed to it is what selects the defaults. Nothing is written until
// PutData.
void TOptionsMenuBarFrame::ActionResetExecute()
{
    for (QAction *action : std::as_const(FActionList))
        SetBarItemsUsed(action, false);
    FillRows({});
    FReset = true;
}

void TOptionsMenuBarFrame::DropRow(const QModelIndex &ASource, const QModelIndex &ATarget)
{
    if (!ASource.isValid() || !ATarget.isValid() || ASource == ATarget)
        return;
    // Page rows move among page rows, buttons among buttons of any page.
    if (ASource.parent().isValid() != ATarget.parent().isValid())
        return;
    if (ASource.row() == ATarget.row())
        return;
    // A persistent index follows the row through the move, so the same row can be selected
    // afterwards.
    const QPersistentModelIndex source(ASource);
    // Within one page a dragged row takes the target's place: row 1 dropped on row 3 gives
    // destination 4 and lands at 3, while row 3 dropped on row 1 gives 1.
    const int at = ASource.row() < ATarget.row() ? ATarget.row() + 1 : ATarget.row();
    if (Model->moveRows(ASource.parent(), ASource.row(), 1, ATarget.parent(), at)) {
        FIsChanged = true;
        SelectRow(source);
    }
}

// Applies the same conditions as the move methods, so a button is enabled only when its move can
// be made. In a flat list Delete stays enabled even without a selection, and ActionDeleteExecute
// then does nothing.
void TOptionsMenuBarFrame::UpdateActions()
{
    const QModelIndex selected = Selected();
    const bool leaf = selected.isValid() && Model->rowCount(selected) == 0;
    const QModelIndex parent = selected.parent();
    const auto leafAt = [this, &parent](int ARow) {
        return ARow >= 0 && ARow < Model->rowCount(parent) &&
               Model->rowCount(Model->index(ARow, 0, parent)) == 0;
    };
    ActionDelete->setEnabled(FNames.Flat || leaf);
    ActionMoveUp->setEnabled(leaf && leafAt(selected.row() - 1));
    ActionMoveDown->setEnabled(leaf && leafAt(selected.row() + 1));
}

TOptionsMenuBarFrame *OptionsMenuBarFrame(QWidget *AOwner, const QList<QAction *> &AActionList,
                                          QObject *AImageList16)
{
    // Goes null when the page is destroyed, while the action list is handed over anew on each
    // call.
    static QPointer<TOptionsMenuBarFrame> instance;
    TOptionsMenuBarFrame *frame = MakeOptionsFrame(instance, AOwner);
    frame->SetActionList(AActionList, AImageList16);
    return frame;
}
