/*
 * Shows the folders of a server as a tree that is filled level by level through one SFTP client.
 * An expansion runs from the view to the model's fetchMore and on to ExpandNode, which sets
 * FCurrentNode and calls ChangeDirectory. While that lists the folder, the client hands entries to
 * Listing, which gathers them in the model's Pending; AddChildren then sorts them in under
 * FCurrentNode. FCurrentNode must therefore be set before ChangeDirectory runs. Rename and delete
 * ask the server first and change nodes only on success, whereas a refresh drops the old children
 * before it lists again.
 */
#include "app/files/Vimbrix.SFTPControl.h"

#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.Edit.h"
#include "app/framework/Vimbrix.Utils.h"
#include "platform/Format.h"
#include "platform/Graphics.h"
#include "platform/ResourceStrings.h"
#include "platform/SFTPClient.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

// ---- Order ----

int CompareSFTPNodes(const TMySFTPTreeNodeRecord &A, const TMySFTPTreeNodeRecord &B)
{
    const bool folderA = A.FileType == TMyFileType::ftDirectory,
               folderB = B.FileType == TMyFileType::ftDirectory;
    // Exactly one of the two is a folder here, so the names are not looked at: a folder "z" comes
    // before a file "a".
    if (folderA != folderB)
        return folderA ? -1 : 1;
    if (const int c = CompareNaturalText(A.Filename, B.Filename))
        return c;
    // Names that differ only by case keep one order.
    const int c = A.Filename.compare(B.Filename);
    // Brought to -1, 0 or 1; 0 is left only for two entries of the same kind with identical names.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

// The hourglass while a call to the server runs.
class TSFTPWaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each one set here needs exactly one restore. The
    // destructor gives it on every way out of the scope, exceptions included.
    TSFTPWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TSFTPWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take one off the stack that belongs to
    // someone else.
    TSFTPWaitCursor(const TSFTPWaitCursor &) = delete;
    TSFTPWaitCursor &operator=(const TSFTPWaitCursor &) = delete;
};

// The separator a folder path of the server uses: its first separator character, "/" or "\"; none
// when it has neither.
QString SFTPSeparatorOf(const QString &AFolder)
{
    // "/home/u" gives "/" and "C:\data" gives "\"; the first hit decides, even when both
    // characters occur.
    for (const QChar c : AFolder)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QString(c);
    return QString();
}

// A name that no entry may take, as for the local tree: characters that may not begin a name, and
// anywhere a separator or NUL, and the two folder references.
bool SFTPInvalidName(const QString &AName)
{
    static const QString forbiddenFirst = QStringLiteral("\\*?/=\"<>|:,;+^");
    // The empty test must come first, because at(0) needs a character. Only the first character is
    // held against the set: "?ab" is refused here, "a?b" is not.
    if (AName.isEmpty() || forbiddenFirst.contains(AName.at(0)))
        return true;
    if (AName.contains(QLatin1Char('/')) || AName.contains(QChar(0)))
        return true;
    return AName == QLatin1String(".") || AName == QLatin1String("..");
}

} // namespace

// ---- The model ----

struct TMySFTPTreeNode
{
    // A node is owned by its parent's Children through a unique_ptr, so its address stays the same
    // while the vector grows or is sorted. Model indexes rely on this: they carry the plain node
    // pointer.
    TMySFTPTreeNodeRecord Data;
    TMySFTPTreeNode *Parent = nullptr;
    std::vector<std::unique_ptr<TMySFTPTreeNode>> Children;
    // Tells a folder that was read and found empty from one that was not read yet; both have no
    // Children.
    bool ChildrenRead = false;
    // The node's position in its parent's Children, kept so that an index can be made without a
    // search. It is right only if Renumber runs after every insertion, removal or sort.
    int Row = 0;

    void Renumber()
    {
        for (size_t i = 0; i < Children.size(); ++i)
            Children[i]->Row = int(i);
    }
};

// The model over the node tree. The invalid index stands for FRoot, and every other index holds
// its node in the internal pointer. Changes to Children have to be wrapped in the matching begin
// and end calls, with rows renumbered before the end call, since views query the model from inside
// those signals.
class TMySFTPTreeModel : public QAbstractItemModel
{
public:
    explicit TMySFTPTreeModel(TMySFTPTreeView *ATree) : QAbstractItemModel(ATree), FTree(ATree) {}

    TMySFTPTreeNode *Node(const QModelIndex &AIndex) const
    {
        // The cast is needed because this method is const while its callers also change nodes
        // through the result.
        return AIndex.isValid() ? static_cast<TMySFTPTreeNode *>(AIndex.internalPointer())
                                : const_cast<TMySFTPTreeNode *>(&FRoot);
    }
    QModelIndex IndexOf(TMySFTPTreeNode *ANode) const
    {
        // The root has no index of its own, so parent() reports a node of the top level as having
        // an invalid parent, as Qt expects.
        return !ANode || ANode == &FRoot ? QModelIndex() : createIndex(ANode->Row, 0, ANode);
    }

    QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent = QModelIndex()) const override
    {
        const TMySFTPTreeNode *parent = Node(AParent);
        if (AColumn != 0 || ARow < 0 || size_t(ARow) >= parent->Children.size())
            return QModelIndex();
        return createIndex(ARow, 0, parent->Children[size_t(ARow)].get());
    }
    QModelIndex parent(const QModelIndex &AChild) const override
    {
        return AChild.isValid() ? IndexOf(Node(AChild)->Parent) : QModelIndex();
    }
    int rowCount(const QModelIndex &AParent = QModelIndex()) const override
    {
        // Only column 0 carries children, the usual rule for Qt tree models.
        return AParent.column() > 0 ? 0 : int(Node(AParent)->Children.size());
    }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 1; }
    bool hasChildren(const QModelIndex &AParent = QModelIndex()) const override
    {
        const TMySFTPTreeNode *node = Node(AParent);
        // For the root and for folders already read, the children themselves decide, which takes
        // the button away from an empty folder.
        if (!AParent.isValid() || node->ChildrenRead)
            return !node->Children.empty();
        // Every folder has an expand button until it has been read.
        return node->Data.FileType == TMyFileType::ftDirectory;
    }
    bool canFetchMore(const QModelIndex &AParent) const override
    {
        // The top level is not fetched on demand; OpenPath lists it.
        if (!AParent.isValid())
            return false;
        const TMySFTPTreeNode *node = Node(AParent);
        return node->Data.FileType == TMyFileType::ftDirectory && !node->ChildrenRead;
    }
    void fetchMore(const QModelIndex &AParent) override
    {
        // Ends in AddChildren on success and in MarkRead on a failed listing. Both set
        // ChildrenRead, so canFetchMore turns false and the view does not ask the server again.
        if (canFetchMore(AParent))
            FTree->ExpandNode(AParent);
    }
    QVariant data(const QModelIndex &AIndex, int ARole) const override
    {
        if (!AIndex.isValid() || (ARole != Qt::DisplayRole && ARole != Qt::EditRole))
            return QVariant();
        return Node(AIndex)->Data.Filename;
    }
    Qt::ItemFlags flags(const QModelIndex &AIndex) const override
    {
        // Items are not flagged editable, because renaming goes through TSFTPEditLink and not
        // through Qt's own item editors.
        return AIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void Clear()
    {
        // A reset makes all persistent indexes invalid, FCurrentNode among them.
        beginResetModel();
        FRoot.Children.clear();
        FRoot.ChildrenRead = false;
        endResetModel();
    }
    // Leaves ChildrenRead as it was; the callers settle it afterwards, through MarkUnread or by
    // listing again.
    void RemoveChildren(const QModelIndex &AParent)
    {
        TMySFTPTreeNode *node = Node(AParent);
        // Without children the range would be 0 to -1, which beginRemoveRows does not accept.
        if (!node->Children.empty()) {
            beginRemoveRows(AParent, 0, int(node->Children.size()) - 1);
            node->Children.clear();
            endRemoveRows();
        }
    }
    // Adds the nodes under the parent and sorts its children.
    void AddChildren(const QModelIndex &AParent, std::vector<std::unique_ptr<TMySFTPTreeNode>> AChildren)
    {
        TMySFTPTreeNode *node = Node(AParent);
        // Set before any signal goes out, so that a view asking during the insertion sees the
        // folder as read and does not fetch it again.
        node->ChildrenRead = true;
        auto less = [](const auto &X, const auto &Y) { return CompareSFTPNodes(X->Data, Y->Data) < 0; };
        // Sorted before the insertion, so that a level that was empty needs a single insert and no
        // layout change.
        std::stable_sort(AChildren.begin(), AChildren.end(), less);
        if (node->Children.empty()) {
            if (!AChildren.empty()) {
                beginInsertRows(AParent, 0, int(AChildren.size()) - 1);
                for (auto &child : AChildren)
                    child->Parent = node;
                // The nodes arrive with no parent and row 0. Parent and Row both have to be set
                // before endInsertRows, when views start to ask for them.
                node->Children = std::move(AChildren);
                node->Renumber();
                endInsertRows();
            } else if (AParent.isValid()) {
                // The expand button goes once an empty folder has been read.
                Q_EMIT dataChanged(AParent, AParent);
            }
            return;
        }
        if (AChildren.empty())
            return;
        // Reached when a node that still has children is listed again. New nodes go to the end
        // first: with 3 children and 2 new nodes the inserted rows are 3 to 4. Nothing is matched
        // against the nodes already there, so a caller that wants a fresh level removes the old
        // one first.
        const int first = int(node->Children.size());
        beginInsertRows(AParent, first, first + int(AChildren.size()) - 1);
        for (auto &child : AChildren) {
            child->Parent = node;
            node->Children.push_back(std::move(child));
        }
        node->Renumber();
        endInsertRows();
        // The whole level in order again; the views keep their nodes.
        Q_EMIT layoutAboutToBeChanged({QPersistentModelIndex(AParent)});
        // Selection and expansion hang on persistent indexes, which know only rows. Their nodes
        // are noted before the sort, and each index is then rebuilt from its node's new Row: a
        // selected node that moves from row 3 to row 0 stays selected. Indexes of other levels map
        // to themselves.
        const QModelIndexList before = persistentIndexList();
        std::vector<TMySFTPTreeNode *> nodes;
        for (const QModelIndex &index : before)
            nodes.push_back(Node(index));
        std::stable_sort(node->Children.begin(), node->Children.end(), less);
        node->Renumber();
        QModelIndexList after;
        for (size_t i = 0; i < nodes.size(); ++i)
            after << createIndex(nodes[i]->Row, 0, nodes[i]);
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({QPersistentModelIndex(AParent)});
    }
    void MarkUnread(const QModelIndex &AIndex)
    {
        RemoveChildren(AIndex);
        // The folder can be fetched again from here on; dataChanged lets the view bring back its
        // expand button.
        Node(AIndex)->ChildrenRead = false;
        Q_EMIT dataChanged(AIndex, AIndex);
    }
    void MarkRead(const QModelIndex &AIndex)
    {
        // Also used after a failed listing, where it stops the view from fetching the folder over
        // and over.
        Node(AIndex)->ChildrenRead = true;
        if (AIndex.isValid())
            Q_EMIT dataChanged(AIndex, AIndex);
    }
    void Remove(const QModelIndex &AIndex)
    {
        TMySFTPTreeNode *node = Node(AIndex);
        TMySFTPTreeNode *parent = node->Parent;
        // Only the root has no parent, and it cannot be removed.
        if (!parent)
            return;
        const int row = node->Row;
        beginRemoveRows(AIndex.parent(), row, row);
        // This destroys the node and everything below it, so node must not be used after it; the
        // row was copied out beforehand.
        parent->Children.erase(parent->Children.begin() + row);
        parent->Renumber();
        endRemoveRows();
    }
    void Changed(const QModelIndex &AIndex) { Q_EMIT dataChanged(AIndex, AIndex); }

    // The entries of the listing that runs, added to the current node once it is whole.
    std::vector<std::unique_ptr<TMySFTPTreeNode>> Pending;

private:
    TMySFTPTreeView *FTree;
    // Never shown. It only holds the top level, and its Parent stays null.
    TMySFTPTreeNode FRoot;
};

// ---- Painting ----

class TMySFTPTreeDelegate : public QStyledItemDelegate
{
public:
    explicit TMySFTPTreeDelegate(TMySFTPTreeView *ATree) : QStyledItemDelegate(ATree), FTree(ATree) {}

    static constexpr int TextMargin = 4;

    void paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
               const QModelIndex &AIndex) const override
    {
        if (!AIndex.isValid())
            return;
        // Read straight from the node, because data() hands out only the name and not the image
        // indexes.
        const TMySFTPTreeNodeRecord &record = FTree->FModel->Node(AIndex)->Data;
        const bool selected = AOption.state & QStyle::State_Selected;
        // Without skin data the colours come from a default TSkinInfo.
        const TSkinInfo skin = FTree->FSkinData ? *FTree->FSkinData : TSkinInfo();
        const TTreeNodeColors colors = GetTreeNodeColors(skin, selected);
        APainter->save();
        if (selected)
            APainter->fillRect(AOption.rect, ColorToQColor(colors.Brush));
        else if ((AOption.state & QStyle::State_MouseOver) &&
                 FTree->FPaintOptions.Contains(TVTPaintOption::toHotTrack))
            APainter->fillRect(AOption.rect, ColorToQColor(colors.Brush).darker(104));
        QRect rect = AOption.rect;
        if (FTree->FImages) {
            // The open form while a folder is expanded; no overlays.
            const int index = FTree->isExpanded(AIndex) ? record.SelectedImageIndex : record.ImageIndex;
            const int size = FTree->FImages->Height();
            // An entry without a usable image is drawn without one, but its text is still moved
            // right below, so the names of a level stay aligned. A 16-pixel image in a row 20 high
            // starts 2 pixels from the top.
            if (index >= 0 && index < FTree->FImages->Count())
                APainter->drawImage(QPoint(rect.left() + 2, rect.top() + (rect.height() - size) / 2),
                                    FTree->FImages->Image(index));
            // With images 16 wide the text area begins 20 pixels in, and TextMargin then adds 4
            // more.
            rect.setLeft(rect.left() + 2 + FTree->FImages->Width() + 2);
        }
        QFont font = FTree->font();
        font.setBold(false);
        font.setItalic(false);
        APainter->setFont(font);
        APainter->setPen(ColorToQColor(colors.Font));
        const QRect textRect = rect.adjusted(TextMargin, 0, -TextMargin - 1, -1);
        const QFontMetrics metrics(font);
        APainter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                           metrics.elidedText(record.Filename, Qt::ElideRight, textRect.width()));
        APainter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &AIndex) const override
    {
        const TMySFTPTreeNode *node = FTree->FModel->Node(AIndex);
        const int icon = FTree->FImages ? FTree->FImages->Width() + 4 : 0;
        const int width =
            node ? QFontMetrics(FTree->font()).horizontalAdvance(node->Data.Filename.trimmed()) : 0;
        // Every row has the same height; OpenPath updates it before the first rows arrive.
        return QSize(icon + width + 2 * TextMargin, FTree->FDefaultNodeHeight);
    }

private:
    TMySFTPTreeView *FTree;
};

// ---- The edit link ----

TMySFTPTreeView *TSFTPEditLink::Tree() const
{
    // The cast holds because PrepareEdit, which attaches the tree, takes nothing but a
    // TMySFTPTreeView.
    return static_cast<TMySFTPTreeView *>(FTreeView);
}

bool TSFTPEditLink::PrepareEdit(TMySFTPTreeView *ATree, const QModelIndex &ANode, int AColumn)
{
    Attach(ATree, ANode, AColumn);
    const TMySFTPTreeNodeRecord *record = ATree->NodeRecord(ANode);
    // False means that no edit was made, so the caller must not go on to BeginEdit.
    if (!record)
        return false;
    MakeEdit(QStringLiteral("SFTPTreeEdit"), record->Filename);
    return true;
}

bool TSFTPEditLink::BeginEdit()
{
    const TMySFTPTreeNodeRecord *record = FTreeView ? Tree()->NodeRecord(FNode) : nullptr;
    if (!record || !FEdit)
        return false;
    ShowEdit();
    return true;
}

// Returns true on every path: an invalid name, a refusal at the question and a failed move all
// close the editor and leave the node's name alone.
bool TSFTPEditLink::EndEdit()
{
    if (!Editing() || !FTreeView)
        return true;
    const QString name = FEdit->text();
    TMySFTPTreeView *tree = Tree();
    FEdit->hide();
    const TMySFTPTreeNodeRecord *record = tree->NodeRecord(FNode);
    if (!record) {
        Finish();
        return true;
    }
    // An empty name gets only the beep, as there is nothing to quote in a message.
    if (SFTPInvalidName(name)) {
        QApplication::beep();
        if (!name.isEmpty())
            ShowError(LoadResString(SFileTreeInvalidName) + QStringLiteral(": ") + name);
        Finish();
        return true;
    }
    // Both paths are built before the question and the server call. Renaming "a.txt" to "b.txt" in
    // "/srv/www/" moves "/srv/www/a.txt" to "/srv/www/b.txt".
    const QString oldName = record->FilePath + record->Filename;
    const QString newName = record->FilePath + name;
    // An unchanged name ends the edit without a question. The comparison heeds case, so "Readme"
    // to "README" counts as a rename.
    if (oldName != newName &&
        ConfirmYesNo(Format(LoadResString(SFileTreeRename), {record->Filename, name}))) {
        tree->setFocus();
        bool renamed = false;
        try {
            tree->SFTPClient()->Move(oldName, newName);
            // Reached only when Move did not throw; the node must not show a name the server did
            // not accept.
            renamed = true;
        } catch (const Exception &) {
            ShowErrorFormat(LoadResString(SFileTreeRenameFailed), {oldName});
        }
        // The node is checked again, since a question and a server call have passed since it was
        // looked up.
        if (renamed && FNode.isValid()) {
            TMySFTPTreeNode *node = tree->FModel->Node(FNode);
            node->Data.Filename = name;
            // Children read under the old name would name entries that are no longer there: they are
            // read again at the next expansion.
            if (node->Data.FileType == TMyFileType::ftDirectory && node->ChildrenRead) {
                // Collapsed first, so that the user's next expansion is a real one and makes the
                // view fetch the children.
                tree->collapse(FNode);
                tree->FModel->MarkUnread(FNode);
            }
            // Repaints the row but does not move it; the node keeps its place until its level is
            // sorted again.
            tree->FModel->Changed(FNode);
        }
    }
    Finish();
    return true;
}

// ---- The tree ----

TMySFTPTreeView::TMySFTPTreeView(QWidget *AOwner, const TSkinInfo *ASkinData, bool AVerbose)
    : TMyDirectoryTreeView(AOwner, ASkinData), FModel(new TMySFTPTreeModel(this)),
      FSFTPClient(std::make_unique<TSFTPClient>(AVerbose))
{
    // The model is a QObject child of the tree and is deleted with it, so FModel is a plain
    // pointer.
    setModel(FModel);
    setItemDelegate(new TMySFTPTreeDelegate(this));
    // Runs inside ListDir. The handlers capture this, which holds because the tree owns the
    // client.
    FSFTPClient->OnListing = [this](const std::vector<TSFTPListEntry> &AEntries) {
        return Listing(AEntries);
    };
    FSFTPClient->OnVerifyHostKey = [this](const QString &AHost, int APort, const QString &AFingerprint,
                                          TSFTPHostKeyStatus AStatus, bool &AStore) {
        return VerifyHostKey(AHost, APort, AFingerprint, AStatus, AStore);
    };
    // The folder icons, taken once from the program's own folder.
    const QString folder = QCoreApplication::applicationDirPath();
    // With SHGFI_USEFILEATTRIBUTES the shell goes by the attribute passed in and does not look at
    // the folder itself. All remote folders share these two icons.
    FDirectoryIconIndex = GetIconIndex(folder, FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES);
    FDirectorySelectedIconIndex =
        GetIconIndex(folder, FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES | SHGFI_OPENICON);
}

TMySFTPTreeView::~TMySFTPTreeView()
{
    // The editor goes first, while the tree and model it points to still exist.
    FEditLink.reset();
    // Cleared before Disconnect, so that closing the connection does not call a handler while the
    // tree is being torn down.
    FSFTPClient->OnMessage = nullptr;
    FSFTPClient->Disconnect();
}

QString TMySFTPTreeView::Password() const
{
    if (!FSavePassword)
        return QString();
    return FPrivateKeyFile.isEmpty() ? FSFTPClient->Password() : FSFTPClient->KeyPassword();
}

void TMySFTPTreeView::EndEditing()
{
    if (FEditLink)
        FEditLink->EndEdit();
}

const TMySFTPTreeNodeRecord *TMySFTPTreeView::NodeRecord(const QModelIndex &AIndex) const
{
    // An index of another model would have its internal pointer misread as a node. The record
    // returned lives only as long as its node, so it must not be used once the node is removed.
    if (!AIndex.isValid() || AIndex.model() != FModel)
        return nullptr;
    return &FModel->Node(AIndex)->Data;
}

bool TMySFTPTreeView::IsEditing() const
{
    return FEditLink && FEditLink->Editing();
}

void TMySFTPTreeView::OpenPath(const QString &AServer, int APort, const QString &ARootDirectory,
                               const QString &AUsername, const QString &APassword, bool ASavePassword,
                               const QString &APrivateKeyFile, bool AShowOutput)
{
    CancelEdit();
    FModel->Clear();
    // An invalid current node sends the first listing to the top level.
    FCurrentNode = QModelIndex();
    FPrivateKeyFile = APrivateKeyFile;
    FRootDirectory = ARootDirectory;
    FSavePassword = ASavePassword;
    FShowOutput = AShowOutput;
    TSFTPClient &client = *FSFTPClient;
    // The old connection is closed before the client gets its new settings. When Connect throws,
    // the tree stays empty and the new settings remain stored.
    client.Disconnect();
    client.SetHostName(AServer);
    client.SetUserName(AUsername);
    client.SetKeyfile(APrivateKeyFile);
    // APassword is the key's pass phrase when there is a key file, otherwise the login password.
    // The other one is emptied, so that no value from an earlier connection stays behind.
    if (!APrivateKeyFile.isEmpty()) {
        client.SetKeyPassword(APassword);
        client.SetPassword(QString());
    } else {
        client.SetPassword(APassword);
        client.SetKeyPassword(QString());
    }
    client.SetPort(APort);
    client.SetVerbose(AShowOutput);
    {
        TSFTPWaitCursor cursor;
        client.Connect();
    }
    UpdateDefaultNodeHeight();
    ChangeDirectory(ARootDirectory);
}

void TMySFTPTreeView::ChangeDirectory(const QString &ADirectory)
{
    TSFTPWaitCursor cursor;
    // Listing only appends, so leftovers would end up in this folder.
    FModel->Pending.clear();
    try {
        // An empty name skips the change of folder and lists the one the server has current, which
        // after a login is the login folder.
        if (!ADirectory.isEmpty())
            FSFTPClient->ChangeDir(ADirectory);
        FSFTPClient->ListDir(QString());
    } catch (...) {
        // Part of the listing may have arrived already. It is dropped, so a failed call adds no
        // nodes.
        FModel->Pending.clear();
        throw;
    }
    // Painting waits until all rows are in.
    setUpdatesEnabled(false);
    FModel->AddChildren(FCurrentNode, std::move(FModel->Pending));
    // A vector that was moved from has no promised content; this makes it empty for certain.
    FModel->Pending.clear();
    setUpdatesEnabled(true);
}

bool TMySFTPTreeView::Listing(const std::vector<TSFTPListEntry> &AEntries)
{
    // Asked of the client and not taken from ChangeDirectory's argument, which may be empty.
    // "/home/u" becomes the prefix "/home/u/" for each entry.
    const QString folder = FSFTPClient->GetWorkDir();
    const QString path = folder + SFTPSeparatorOf(folder);
    for (const TSFTPListEntry &entry : AEntries) {
        if (entry.Filename == QLatin1String(".") || entry.Filename == QLatin1String(".."))
            continue;
        auto node = std::make_unique<TMySFTPTreeNode>();
        TMySFTPTreeNodeRecord &record = node->Data;
        record.Filename = entry.Filename;
        record.FilePath = path;
        // The top four bits of a Unix mode give the file type. 0x41ED masks to 0x4000, a folder;
        // 0x81A4 masks to 0x8000, a file. A symbolic link, 0xA1FF, masks to 0xA000 and so is shown
        // as a file even if it points to a folder.
        if ((entry.Permissions & 0xF000) == 0x4000) {
            record.FileType = TMyFileType::ftDirectory;
            record.ImageIndex = FDirectoryIconIndex;
            record.SelectedImageIndex = FDirectorySelectedIconIndex;
        } else {
            record.FileType = TMyFileType::ftFile;
            record.ImageIndex = record.SelectedImageIndex = GetIconIndexByExtension(entry.Filename);
        }
        FModel->Pending.push_back(std::move(node));
    }
    return true;
}

void TMySFTPTreeView::ExpandNode(const QModelIndex &AIndex)
{
    const TMySFTPTreeNodeRecord *record = NodeRecord(AIndex);
    if (!record)
        return;
    // Kept as a persistent index because the server call comes before its use in the error
    // handler, and rows may shift in between.
    const QPersistentModelIndex node(AIndex);
    FCurrentNode = node;
    try {
        ChangeDirectory(record->FilePath + record->Filename);
    } catch (const Exception &error) {
        // Shown here: the expansion runs inside the view's own handling.
        if (node.isValid())
            FModel->MarkRead(node);
        if (OnExpandError)
            OnExpandError(error.Message());
        else
            ShowError(error.Message());
    }
}

QString TMySFTPTreeView::SelectedPath() const
{
    const TMySFTPTreeNodeRecord *record = NodeRecord(FirstSelectedNode());
    if (!record)
        return QString();
    // The first character of FilePath serves as the closing separator, which relies on paths that
    // begin with one: "/srv/" and "www" give "/srv/www/".
    if (record->FileType == TMyFileType::ftDirectory)
        return record->FilePath + record->Filename + record->FilePath.left(1);
    return record->FilePath;
}

QString TMySFTPTreeView::SelectedFile() const
{
    const TMySFTPTreeNodeRecord *record = NodeRecord(FirstSelectedNode());
    if (!record || record->FileType == TMyFileType::ftDirectory)
        return QString();
    return record->Filename;
}

bool TMySFTPTreeView::IsSelectedDirectory() const
{
    const TMySFTPTreeNodeRecord *record = NodeRecord(FirstSelectedNode());
    return record && record->FileType == TMyFileType::ftDirectory;
}

void TMySFTPTreeView::RefreshSelectedPath()
{
    const QModelIndex selected = FirstSelectedNode();
    const TMySFTPTreeNodeRecord *record = NodeRecord(selected);
    if (!record)
        return;
    // A file's folder; the invisible root for a file of the top level.
    const QModelIndex folder = record->FileType == TMyFileType::ftDirectory ? selected : selected.parent();
    // Taken before the children are removed: for a selected file, RemoveChildren destroys its
    // node, and the record with it.
    const QString path = SelectedPath();
    CancelEdit();
    // The invalid index of the top level stays invalid here, and AddChildren takes that as the
    // root.
    const QPersistentModelIndex keep(folder);
    FModel->RemoveChildren(folder);
    FCurrentNode = keep;
    try {
        ChangeDirectory(path);
    } catch (...) {
        // The old children are gone already, so the folder is left empty and marked as read, and
        // the caller gets the exception.
        if (keep.isValid())
            FModel->MarkRead(keep);
        throw;
    }
    // The children are present by now, so this expansion does not fetch them again.
    if (keep.isValid())
        expand(keep);
}

bool TMySFTPTreeView::DeleteSelectedNode()
{
    const QModelIndex node = FirstSelectedNode();
    const TMySFTPTreeNodeRecord *record = NodeRecord(node);
    if (!record)
        return false;
    CancelEdit();
    try {
        TSFTPWaitCursor cursor;
        // A folder is passed with a closing separator, a file without: "/srv/www/" against
        // "/srv/a.txt".
        if (record->FileType == TMyFileType::ftDirectory)
            FSFTPClient->RemoveDir(record->FilePath + record->Filename + record->FilePath.left(1));
        else
            FSFTPClient->DeleteFile(record->FilePath + record->Filename);
    } catch (const Exception &) {
        // The client's messages are in the output view when the connection shows output.
        return false;
    }
    // Asked for before the removal, after which node no longer refers to anything. The selection
    // moves to the parent first, so that the view does not pick a neighbour of the deleted row.
    const QModelIndex parent = node.parent();
    if (parent.isValid())
        setCurrentIndex(parent);
    else
        selectionModel()->clearSelection();
    FModel->Remove(node);
    return true;
}

void TMySFTPTreeView::MakeDirectory(const QString &AName)
{
    // No node is added; the new folder appears once the level that holds it is read again.
    FSFTPClient->MakeDir(AName);
}

void TMySFTPTreeView::RenameSelectedNode()
{
    const QModelIndex node = FirstSelectedNode();
    if (!node.isValid())
        return;
    FEditTimer->stop();
    // Made at the first rename and used again for later ones.
    if (!FEditLink)
        FEditLink = std::make_unique<TSFTPEditLink>();
    // Nothing has to be undone when PrepareEdit fails; when only BeginEdit fails, the prepared
    // edit is cancelled.
    if (FEditLink->PrepareEdit(this, node, 0) && !FEditLink->BeginEdit())
        FEditLink->CancelEdit();
}

void TMySFTPTreeView::CancelEdit()
{
    FEditTimer->stop();
    if (FEditLink && FEditLink->Editing())
        FEditLink->CancelEdit();
}

std::unique_ptr<QBuffer> TMySFTPTreeView::DownloadSelectedFileToStream()
{
    const TMySFTPTreeNodeRecord *record = NodeRecord(FirstSelectedNode());
    if (!record || record->FileType != TMyFileType::ftFile)
        return nullptr;
    TSFTPWaitCursor cursor;
    auto stream = std::make_unique<QBuffer>();
    // Opened for reading too, so that the caller can go back to the start and read what was
    // downloaded.
    stream->open(QIODevice::ReadWrite);
    DownloadToStream(record->FilePath + record->Filename, stream.get());
    return stream;
}

void TMySFTPTreeView::DownloadToFile(const QString &ASourceFilename, const QString &ADestinationFilename)
{
    TSFTPWaitCursor cursor;
    // The download is written beside the destination, which it replaces only once it is whole.
    QSaveFile file(ADestinationFilename);
    if (!file.open(QIODevice::WriteOnly))
        throw ESFTPClientError(
            QStringLiteral("Cannot write %1: %2").arg(ADestinationFilename, file.errorString()));
    // If this throws, commit is never reached and QSaveFile discards what was written so far.
    DownloadToStream(ASourceFilename, &file);
    if (!file.commit())
        throw ESFTPClientError(
            QStringLiteral("Cannot write %1: %2").arg(ADestinationFilename, file.errorString()));
}

void TMySFTPTreeView::DownloadToStream(const QString &AFilename, QIODevice *AStream)
{
    FSFTPClient->DownloadStream(AFilename, AStream, false);
}

void TMySFTPTreeView::UploadFromFile(const QString &ASourceFilename, const QString &ADestinationFilename)
{
    // The time of what a link points to.
    const QDateTime stamp = QFileInfo(ASourceFilename).lastModified();
    QFile file(ASourceFilename);
    if (!file.open(QIODevice::ReadOnly))
        throw ESFTPClientError(QStringLiteral("Cannot read %1: %2").arg(ASourceFilename, file.errorString()));
    UploadFromStream(ADestinationFilename, stamp, &file);
}

void TMySFTPTreeView::UploadFromStream(const QString &AFilename, const QDateTime &ATimeStamp,
                                       QIODevice *AStream)
{
    TSFTPWaitCursor cursor;
    FSFTPClient->UploadStream(AFilename, AStream, false);
    // Set after the upload, because writing the content would change the time again. If this step
    // throws, the remote file is already there with its new content.
    FSFTPClient->SetModifiedDate(AFilename, ATimeStamp, false);
}

bool TMySFTPTreeView::VerifyHostKey(const QString &AHost, int APort, const QString &AFingerprint,
                                    TSFTPHostKeyStatus AStatus, bool &AStoreHostKey)
{
    // AStoreHostKey is left untouched for a key that is already known.
    if (AStatus == TSFTPHostKeyStatus::hkKnown)
        return true;
    const QString text = QStringLiteral("Please confirm the SSH host key fingerprint for ") + AHost +
                         QStringLiteral(", port ") + QString::number(APort) + QStringLiteral(":\r\n") +
                         AFingerprint;
    bool accepted = false;
    if (OnConfirmHostKey) {
        accepted = OnConfirmHostKey(text);
    } else {
        // The connection runs under the hourglass of OpenPath, which is taken off while the box
        // waits for an answer. It is set again below, so that TSFTPWaitCursor finds the cursor it
        // has to restore.
        QGuiApplication::restoreOverrideCursor();
        QMessageBox box(QMessageBox::Question, QStringLiteral("Server Verification"), text,
                        QMessageBox::Yes | QMessageBox::No, window());
        box.setObjectName(QStringLiteral("ServerVerification"));
        // A key is trusted only on a deliberate Yes.
        box.setDefaultButton(QMessageBox::No);
        // Closing the box or pressing Escape counts as No.
        box.setEscapeButton(QMessageBox::No);
        accepted = box.exec() == QMessageBox::Yes;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // One answer decides both: an accepted key is also to be stored, and a refused one is not.
    AStoreHostKey = accepted;
    return accepted;
}
