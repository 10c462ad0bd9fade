#include "app/files/Vimbrix.FileControl.h"

#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "platform/Format.h"
#include "platform/Graphics.h"
#include "platform/LargeMemory.h"
#include "platform/ResourceStrings.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <compare>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- Levels' memory ----

// The arrays of a large level (its node block, names and keys) take huge pages: a level of 100,000
// entries takes some 20 MB, thousands of small pages against ten huge ones.
template <typename T> using TLevelVector = TLargeVector<T>;
using TLevelBytes = TLargeBytes;

// ---- Order ----

namespace {

// The extension of a name as the tree splits it: from the last "." on (a name that begins with its
// only dot is all extension).
qsizetype FileControlExtensionStart(const QString &AName)
{
    const qsizetype dot = AName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? AName.size() : dot;
}

int NaturalCompareViews(QStringView A, QStringView B)
{
    qsizetype i = 0, j = 0;
    const qsizetype n = A.size(), m = B.size();
    while (i < n && j < m) {
        const QChar a = A[i], b = B[j];
        if (a.isDigit() && b.isDigit() && a.unicode() < 128 && b.unicode() < 128) {
            // Digit runs by value: leading zeros skipped, then the longer run is the larger number.
            qsizetype si = i, sj = j;
            while (si < n && A[si] == QLatin1Char('0'))
                ++si;
            while (sj < m && B[sj] == QLatin1Char('0'))
                ++sj;
            qsizetype ei = si, ej = sj;
            while (ei < n && A[ei].unicode() >= '0' && A[ei].unicode() <= '9')
                ++ei;
            while (ej < m && B[ej].unicode() >= '0' && B[ej].unicode() <= '9')
                ++ej;
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            for (qsizetype k = 0; k < ei - si; ++k)
                if (A[si + k] != B[sj + k])
                    return A[si + k] < B[sj + k] ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const char16_t fa = a.toCaseFolded().unicode(), fb = b.toCaseFolded().unicode();
        if (fa != fb)
            return fa < fb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < n)
        return 1;
    if (j < m)
        return -1;
    return 0;
}

bool IsFolderKind(TMyFileType AType)
{
    return AType == TMyFileType::ftDirectory || AType == TMyFileType::ftDirectoryAccessDenied;
}

bool IsAccessDenied(TMyFileType AType)
{
    return AType == TMyFileType::ftDirectoryAccessDenied || AType == TMyFileType::ftFileAccessDenied;
}

// Appends the order of AText as NaturalCompareViews gives it, as bytes that compare one by one: a
// character is its case-folded code in one to three bytes, which keep the codes' order (those below
// 128 in one); a run of ASCII digits is the byte '0', two bytes of the run's length without leading
// zeros, then its digits. No character is '0', so against any other character a run compares as its
// first digit, and two runs by value.
void AppendNaturalKey(QStringView AText, TLevelBytes &AKey)
{
    const qsizetype n = AText.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = AText[i].unicode();
        if (c < '0' || c > '9') {
            const char16_t f =
                c < 0x80 ? (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) : QChar(c).toCaseFolded().unicode();
            if (f < 0x80) {
                AKey.push_back(char(f));
            } else if (f < 0x800) {
                AKey.push_back(char(0xC0 | (f >> 6)));
                AKey.push_back(char(0x80 | (f & 0x3F)));
            } else {
                AKey.push_back(char(0xE0 | (f >> 12)));
                AKey.push_back(char(0x80 | ((f >> 6) & 0x3F)));
                AKey.push_back(char(0x80 | (f & 0x3F)));
            }
            ++i;
            continue;
        }
        qsizetype start = i;
        while (start < n && AText[start] == QLatin1Char('0'))
            ++start;
        qsizetype end = start;
        while (end < n && AText[end].unicode() >= '0' && AText[end].unicode() <= '9')
            ++end;
        const std::size_t length = std::size_t(std::min<qsizetype>(end - start, 0xFFFF));
        AKey.push_back('0');
        AKey.push_back(char(length >> 8));
        AKey.push_back(char(length & 0xFF));
        for (qsizetype k = start; k < end; ++k)
            AKey.push_back(char(AText[k].unicode()));
        i = end;
    }
}

} // namespace

int CompareNaturalText(const QString &A, const QString &B)
{
    return NaturalCompareViews(A, B);
}

int CompareFileNodes(const TMyFileTreeNodeRecord &A, const TMyFileTreeNodeRecord &B)
{
    const bool folderA = IsFolderKind(A.FileType), folderB = IsFolderKind(B.FileType);
    if (folderA != folderB)
        return folderA ? -1 : 1;
    const qsizetype extA = FileControlExtensionStart(A.Filename),
                    extB = FileControlExtensionStart(B.Filename);
    const QStringView nameA(A.Filename), nameB(B.Filename);
    if (int c = NaturalCompareViews(nameA.left(extA), nameB.left(extB)))
        return c;
    if (int c = NaturalCompareViews(nameA.mid(extA), nameB.mid(extB)))
        return c;
    if (int c = A.Filename.compare(B.Filename))
        return c < 0 ? -1 : 1;
    const QByteArray rawA = A.RawEntryName(), rawB = B.RawEntryName();
    return rawA < rawB ? -1 : (rawB < rawA ? 1 : 0);
}

QString DriveOfPath(const QString &APath)
{
    QString path = APath;
    // The volume of the nearest existing folder.
    while (!path.isEmpty() && !QFileInfo::exists(path))
        path = QFileInfo(path).path() == path ? QString() : QFileInfo(path).path();
    const QStorageInfo storage(path.isEmpty() ? QStringLiteral("/") : path);
    QString root = storage.isValid() ? storage.rootPath() : QStringLiteral("/");
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

bool IsNetworkFileSystem(const QString &APath)
{
    if (APath.isEmpty())
        return false;
    const QStorageInfo storage(APath);
    if (!storage.isValid())
        return false;
    const QByteArray type = storage.fileSystemType().toLower();
    static const char *const network[] = {"nfs",         "nfs4",       "cifs",  "smb",   "smbfs",
                                          "smb3",        "ncpfs",      "afs",   "9p",    "ceph",
                                          "glusterfs",   "fuse.sshfs", "sshfs", "davfs", "fuse.davfs2",
                                          "fuse.rclone", "lustre",     "gfs2",  "ocfs2"};
    for (const char *name : network)
        if (type == name)
            return true;
    return false;
}

// ---- The model ----

// Read access, as CheckAccessToFile asks for it (a folder must also be entered), for an entry whose
// check is still pending; an entry that is gone by now has none either.
static void CheckPendingAccess(TMyFileTreeNodeRecord &ARecord)
{
    if (!ARecord.AccessPending)
        return;
    ARecord.AccessPending = false;
    const bool folder = ARecord.FileType == TMyFileType::ftDirectory;
    const QByteArray path = ARecord.RawFolder + ARecord.RawEntryName();
    if (::faccessat(AT_FDCWD, path.constData(), folder ? R_OK | X_OK : R_OK, AT_EACCESS) != 0) {
        ARecord.FileType = folder ? TMyFileType::ftDirectoryAccessDenied : TMyFileType::ftFileAccessDenied;
        ARecord.SaturateImage = true;
    }
}

struct TMyFileTreeNode;

// The level read below a node: its nodes lie in one block, which holds them in place until the level
// is read again or the tree cleared; Children points into it in the tree's order (a removed node
// leaves Children alone).
struct TMyFileTreeLevel
{
    TLevelVector<TMyFileTreeNode> Block;
    TLevelVector<TMyFileTreeNode *> Children;
};

struct TMyFileTreeNode
{
    TMyFileTreeNodeRecord Data;
    TMyFileTreeNode *Parent = nullptr;
    // None until a level has been read below the node: most nodes are files.
    std::unique_ptr<TMyFileTreeLevel> Level;
    bool ChildrenRead = false;
    int Row = 0;

    // The record, its access checked if that is still pending.
    TMyFileTreeNodeRecord &Checked()
    {
        CheckPendingAccess(Data);
        return Data;
    }
    std::size_t ChildCount() const { return Level ? Level->Children.size() : 0; }
    void Renumber()
    {
        for (std::size_t i = 0; i < ChildCount(); ++i)
            Level->Children[i]->Row = int(i);
    }
};

class TMyFileTreeModel : public QAbstractItemModel
{
public:
    explicit TMyFileTreeModel(TMyFileTreeView *ATree) : QAbstractItemModel(ATree), FTree(ATree) {}

    TMyFileTreeNode *Node(const QModelIndex &AIndex) const
    {
        return AIndex.isValid() ? static_cast<TMyFileTreeNode *>(AIndex.internalPointer())
                                : const_cast<TMyFileTreeNode *>(&FRoot);
    }
    QModelIndex IndexOf(TMyFileTreeNode *ANode) const
    {
        return !ANode || ANode == &FRoot ? QModelIndex() : createIndex(ANode->Row, 0, ANode);
    }

    QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent = QModelIndex()) const override
    {
        const TMyFileTreeNode *parent = Node(AParent);
        if (AColumn != 0 || ARow < 0 || size_t(ARow) >= parent->ChildCount())
            return QModelIndex();
        return createIndex(ARow, 0, parent->Level->Children[size_t(ARow)]);
    }
    QModelIndex parent(const QModelIndex &AChild) const override
    {
        if (!AChild.isValid())
            return QModelIndex();
        return IndexOf(Node(AChild)->Parent);
    }
    int rowCount(const QModelIndex &AParent = QModelIndex()) const override
    {
        return AParent.column() > 0 ? 0 : int(Node(AParent)->ChildCount());
    }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 1; }
    bool hasChildren(const QModelIndex &AParent = QModelIndex()) const override
    {
        TMyFileTreeNode *node = Node(AParent);
        if (!AParent.isValid() || node->ChildrenRead)
            return node->ChildCount() > 0;
        // The expand mark comes from the kind alone: a folder that may be read has one until it is.
        // A file has none whatever its access.
        return node->Data.FileType == TMyFileType::ftDirectory &&
               node->Checked().FileType == TMyFileType::ftDirectory;
    }
    bool canFetchMore(const QModelIndex &AParent) const override
    {
        if (!AParent.isValid())
            return false;
        TMyFileTreeNode *node = Node(AParent);
        return !node->ChildrenRead && node->Checked().FileType == TMyFileType::ftDirectory;
    }
    void fetchMore(const QModelIndex &AParent) override
    {
        if (!canFetchMore(AParent))
            return;
        const TMyFileTreeNode *node = Node(AParent);
        FTree->ReadLevel(AParent, node->Data.RawFolder + node->Data.RawEntryName() + '/',
                         node->Data.FullPath);
    }
    QVariant data(const QModelIndex &AIndex, int ARole) const override
    {
        if (!AIndex.isValid())
            return QVariant();
        const TMyFileTreeNodeRecord &record = Node(AIndex)->Data;
        switch (ARole) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return record.Filename;
        case Qt::ToolTipRole:
            return QVariant();
        default:
            return QVariant();
        }
    }
    Qt::ItemFlags flags(const QModelIndex &AIndex) const override
    {
        return AIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void Clear()
    {
        beginResetModel();
        FRoot.Level.reset();
        FRoot.ChildrenRead = false;
        endResetModel();
    }
    // ABlock holds the new level's nodes, AChildren points into it in their order.
    void SetChildren(const QModelIndex &AParent, TLevelVector<TMyFileTreeNode> ABlock,
                     TLevelVector<TMyFileTreeNode *> AChildren)
    {
        TMyFileTreeNode *node = Node(AParent);
        if (node->ChildCount() > 0) {
            beginRemoveRows(AParent, 0, int(node->ChildCount()) - 1);
            node->Level->Children.clear();
            endRemoveRows();
        }
        node->Level.reset();
        node->ChildrenRead = true;
        if (!AChildren.empty()) {
            beginInsertRows(AParent, 0, int(AChildren.size()) - 1);
            for (TMyFileTreeNode *child : AChildren)
                child->Parent = node;
            // The block's storage moves with it: the children stay where AChildren points.
            node->Level =
                std::make_unique<TMyFileTreeLevel>(TMyFileTreeLevel{std::move(ABlock), std::move(AChildren)});
            node->Renumber();
            endInsertRows();
        } else if (AParent.isValid()) {
            // The expand mark goes once an empty folder has been read.
            Q_EMIT dataChanged(AParent, AParent);
        }
    }
    void Remove(const QModelIndex &AIndex)
    {
        TMyFileTreeNode *node = Node(AIndex);
        TMyFileTreeNode *parent = node->Parent;
        if (!parent)
            return;
        const int row = node->Row;
        beginRemoveRows(AIndex.parent(), row, row);
        parent->Level->Children.erase(parent->Level->Children.begin() + row);
        parent->Renumber();
        endRemoveRows();
    }
    void Changed(const QModelIndex &AIndex) { Q_EMIT dataChanged(AIndex, AIndex); }

private:
    TMyFileTreeView *FTree;
    TMyFileTreeNode FRoot;
};

// ---- Painting ----

class TMyFileTreeDelegate : public QStyledItemDelegate
{
public:
    explicit TMyFileTreeDelegate(TMyFileTreeView *ATree) : QStyledItemDelegate(ATree), FTree(ATree) {}

    static constexpr int TextMargin = 4;

    void paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
               const QModelIndex &AIndex) const override
    {
        TMyFileTreeNode *node = FTree->FModel->Node(AIndex);
        if (!AIndex.isValid() || !node)
            return;
        TMyFileTreeNodeRecord &record = node->Checked();
        const bool selected = AOption.state & QStyle::State_Selected;
        const TSkinInfo skin = FTree->FSkinData ? *FTree->FSkinData : TSkinInfo();
        const TTreeNodeColors colors = GetTreeNodeColors(skin, selected);
        APainter->save();
        if (selected)
            APainter->fillRect(AOption.rect, ColorToQColor(colors.Brush));
        else if ((AOption.state & QStyle::State_MouseOver) &&
                 FTree->FPaintOptions.Contains(TVTPaintOption::toHotTrack))
            APainter->fillRect(AOption.rect, ColorToQColor(colors.Brush).darker(104));
        QRect rect = AOption.rect;
        // The icon: the open form while a folder is expanded, pale for hidden and denied entries.
        if (FTree->FImages) {
            FTree->FetchIcons(record);
            const int index = FTree->isExpanded(AIndex) ? record.SelectedIndex : record.ImageIndex;
            const int size = FTree->FImages->Height();
            if (index >= 0 && index < FTree->FImages->Count()) {
                QImage image = FTree->FImages->Image(index);
                if (record.SaturateImage)
                    image = Desaturated(image);
                APainter->drawImage(QPoint(rect.left() + 2, rect.top() + (rect.height() - size) / 2), image);
            }
            rect.setLeft(rect.left() + 2 + FTree->FImages->Width() + 2);
        }
        QFont font = FTree->font();
        font.setItalic(IsAccessDenied(record.FileType));
        APainter->setFont(font);
        QColor text = ColorToQColor(colors.Font);
        if (IsAccessDenied(record.FileType) && !selected) {
            if (skin.Active) {
                const QColor back = FTree->palette().color(QPalette::Window);
                text = QColor((text.red() + back.red()) / 2, (text.green() + back.green()) / 2,
                              (text.blue() + back.blue()) / 2);
            } else {
                text = FTree->palette().color(QPalette::Button);
            }
        }
        APainter->setPen(text);
        const QRect textRect = rect.adjusted(TextMargin, 0, -TextMargin - 1, -1);
        const QFontMetrics metrics(font);
        APainter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                           Trimmed(metrics, record.Filename, textRect.width()));
        APainter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &AIndex) const override
    {
        TMyFileTreeNode *node = FTree->FModel->Node(AIndex);
        QFont font = FTree->font();
        font.setItalic(node && IsAccessDenied(node->Checked().FileType));
        const int icon = FTree->FImages ? FTree->FImages->Width() + 4 : 0;
        const int width = node ? QFontMetrics(font).horizontalAdvance(node->Data.Filename.trimmed()) : 0;
        return QSize(icon + width + 2 * TextMargin, FTree->FDefaultNodeHeight);
    }

    // The longest beginning of AText that fits with "..." after it, or the text when it fits whole.
    static QString Trimmed(const QFontMetrics &AMetrics, const QString &AText, int AWidth)
    {
        if (AMetrics.horizontalAdvance(AText) <= AWidth)
            return AText;
        const QString dots = QStringLiteral("...");
        qsizetype low = 0, high = AText.size();
        while (low < high) {
            const qsizetype mid = (low + high + 1) / 2;
            if (AMetrics.horizontalAdvance(AText.left(mid) + dots) <= AWidth)
                low = mid;
            else
                high = mid - 1;
        }
        return AText.left(low) + dots;
    }

    static QImage Desaturated(const QImage &AImage)
    {
        QImage image = AImage.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int gray = qGray(line[x]);
                line[x] = qRgba(gray, gray, gray, qAlpha(line[x]));
            }
        }
        return image;
    }

private:
    TMyFileTreeView *FTree;
};

// ---- The edit link ----

namespace {

// Enter ends the editing, Esc cancels it; both keys are swallowed.
class TEditLinkKeyFilter : public QObject
{
public:
    TEditLinkKeyFilter(QObject *AParent, TTreeEditLink *ALink) : QObject(AParent), FLink(ALink) {}

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent *>(AEvent)->key();
            const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
            if (enter || key == Qt::Key_Escape) {
                AEvent->accept();
                if (AEvent->type() == QEvent::KeyPress)
                    enter ? FLink->EndEdit() : FLink->CancelEdit();
                return true;
            }
        }
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    TTreeEditLink *FLink;
};

// A name the file system cannot take as a name in its folder: the characters that may not begin a
// name, and anywhere a separator or NUL, and the two folder references.
bool FileControlInvalidName(const QString &AName)
{
    static const QString forbiddenFirst = QStringLiteral("\\*?/=\"<>|:,;+^");
    if (AName.isEmpty() || forbiddenFirst.contains(AName.at(0)))
        return true;
    if (AName.contains(QLatin1Char('/')) || AName.contains(QChar(0)))
        return true;
    return AName == QLatin1String(".") || AName == QLatin1String("..");
}

// The parent folder of a folder path ("/a/b/" gives "/a/").
QString FileControlParentFolder(const QString &AFolder)
{
    QString path = AFolder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace

TTreeEditLink::~TTreeEditLink()
{
    if (FEdit)
        FEdit->deleteLater();
    if (FTreeView)
        FTreeView->viewport()->update();
}

void TTreeEditLink::Attach(TMyDirectoryTreeView *ATree, const QModelIndex &ANode, int AColumn)
{
    FTreeView = ATree;
    FNode = ANode;
    FColumn = AColumn;
    if (FEdit) {
        FEdit->hide();
        FEdit->deleteLater();
    }
}

void TTreeEditLink::MakeEdit(const QString &AObjectName, const QString &AName)
{
    FEdit = new TMyEdit(FTreeView->viewport());
    FEdit->setObjectName(AObjectName);
    FEdit->hide();
    QFont font = FEdit->font();
    font.setFamily(FTreeView->font().family());
    font.setPointSizeF(FTreeView->font().pointSizeF());
    FEdit->setFont(font);
    FEdit->setText(AName);
    FEdit->installEventFilter(new TEditLinkKeyFilter(FEdit, this));
}

void TTreeEditLink::ShowEdit()
{
    SetBounds(FTreeView->visualRect(FNode));
    FEdit->show();
    FEdit->setFocus();
    FEdit->selectAll();
}

bool TTreeEditLink::Editing() const
{
    return FEdit && !FEdit->isHidden();
}

void TTreeEditLink::Finish()
{
    if (FEdit)
        FEdit->hide();
    if (FTreeView)
        FTreeView->setFocus();
}

bool TTreeEditLink::CancelEdit()
{
    Finish();
    return true;
}

QRect TTreeEditLink::GetBounds() const
{
    return FEdit ? FEdit->geometry() : QRect();
}

void TTreeEditLink::SetBounds(QRect ARect)
{
    if (!FEdit || !FTreeView)
        return;
    // Left and right from the bounds of the edited column.
    const int columnLeft = FTreeView->columnViewportPosition(FColumn);
    const int columnRight = columnLeft + FTreeView->columnWidth(FColumn);
    ARect.setLeft(std::max(ARect.left(), columnLeft));
    ARect.setRight(std::max(ARect.left() + 40,
                            std::min(FTreeView->viewport()->width(), std::max(columnRight, ARect.right()))));
    FEdit->setGeometry(ARect);
}

void TTreeEditLink::ProcessMessage(QEvent *AMessage)
{
    if (FEdit && AMessage)
        QCoreApplication::sendEvent(FEdit, AMessage);
}

void TTreeEditLink::Copy()
{
    if (FEdit)
        FEdit->copy();
}

void TTreeEditLink::Cut()
{
    if (FEdit)
        FEdit->cut();
}

void TTreeEditLink::Paste()
{
    if (FEdit)
        FEdit->Paste();
}

TMyFileTreeView *TEditLink::Tree() const
{
    return static_cast<TMyFileTreeView *>(FTreeView);
}

bool TEditLink::PrepareEdit(TMyFileTreeView *ATree, const QModelIndex &ANode, int AColumn)
{
    Attach(ATree, ANode, AColumn);
    const TMyFileTreeNodeRecord *record = ATree->NodeRecord(ANode);
    if (!record)
        return false;
    MakeEdit(QStringLiteral("FileTreeEdit"), record->Filename);
    return true;
}

bool TEditLink::BeginEdit()
{
    const TMyFileTreeNodeRecord *record = FTreeView ? Tree()->NodeRecord(FNode) : nullptr;
    if (!record || !FEdit ||
        (record->FileType != TMyFileType::ftDirectory && record->FileType != TMyFileType::ftFile))
        return false;
    ShowEdit();
    return true;
}

bool TEditLink::EndEdit()
{
    if (!Editing() || !FTreeView)
        return true;
    const QString name = FEdit->text().left(254);
    TMyFileTreeView *tree = Tree();
    FEdit->hide();
    const TMyFileTreeNodeRecord *record = tree->NodeRecord(FNode);
    if (!record) {
        Finish();
        return true;
    }
    if (FileControlInvalidName(name)) {
        if (tree->MessageBeep)
            tree->MessageBeep();
        else
            QApplication::beep();
        if (!name.isEmpty())
            ShowError(LoadResString(SFileTreeInvalidName) + QStringLiteral(": ") + name);
        Finish();
        return true;
    }
    const bool folder = record->FileType == TMyFileType::ftDirectory;
    const QString parent = folder ? FileControlParentFolder(record->FullPath) : record->FullPath;
    const QString oldName = parent + record->Filename;
    const QString newName = parent + name;
    if (oldName != newName &&
        ConfirmYesNo(Format(LoadResString(SFileTreeRename), {record->Filename, name}))) {
        tree->setFocus();
        const QByteArray oldRaw = record->RawFolder + record->RawEntryName();
        const QByteArray newRaw = record->RawFolder + name.toUtf8();
        // A taken name is refused, never replaced.
        if (::renameat2(AT_FDCWD, oldRaw.constData(), AT_FDCWD, newRaw.constData(), RENAME_NOREPLACE) != 0) {
            ShowErrorFormat(LoadResString(SFileTreeRenameFailed), {oldName});
        } else {
            TMyFileTreeNode *node = tree->FModel->Node(FNode);
            node->Data.Filename = name;
            node->Data.RawName = name.toUtf8();
            if (folder)
                node->Data.FullPath = parent + name + QLatin1Char('/');
            tree->FModel->Changed(FNode);
            if (folder) {
                Finish();
                tree->OpenPath(tree->RootDirectory(), parent + name + QLatin1Char('/'),
                               tree->ExcludeOtherBranches(), true, true);
                return true;
            }
        }
    }
    Finish();
    return true;
}

// ---- The tree ----

namespace {

class TFileTreeUpdateGuard
{
public:
    explicit TFileTreeUpdateGuard(TMyFileTreeView *ATree) : FTree(ATree) { FTree->BeginUpdate(); }
    ~TFileTreeUpdateGuard() { FTree->EndUpdate(); }

private:
    TMyFileTreeView *FTree;
};

} // namespace

TMyFileTreeView::TMyFileTreeView(QWidget *AOwner, const TSkinInfo *ASkinData)
    : TMyDirectoryTreeView(AOwner, ASkinData), FModel(new TMyFileTreeModel(this))
{
    setModel(FModel);
    setItemDelegate(new TMyFileTreeDelegate(this));
}

TMyFileTreeView::~TMyFileTreeView()
{
    // The boxes forget the tree.
    if (FDriveComboBox && FDriveComboBox->FileTreeView() == this)
        FDriveComboBox->SetFileTreeView(nullptr);
    if (FFileTypeComboBox && FFileTypeComboBox->FileTreeView() == this)
        FFileTypeComboBox->SetFileTreeView(nullptr);
    FEditLink.reset();
}

void TMyFileTreeView::ImagesChanged()
{
    FDirectoryImageIndex = FDirectorySelectedIndex = -1;
    FImageIndexCache.clear();
    FSelectedImageIndexCache.clear();
}

void TMyFileTreeView::EndEditing()
{
    if (FEditLink)
        FEditLink->EndEdit();
}

void TMyFileTreeView::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        setUpdatesEnabled(false);
}

void TMyFileTreeView::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        setUpdatesEnabled(true);
}

const TMyFileTreeNodeRecord *TMyFileTreeView::NodeRecord(const QModelIndex &AIndex) const
{
    if (!AIndex.isValid() || AIndex.model() != FModel)
        return nullptr;
    return &FModel->Node(AIndex)->Checked();
}

bool TMyFileTreeView::IsEditing() const
{
    return FEditLink && FEditLink->Editing();
}

void TMyFileTreeView::LinkDriveComboBox(TMyDriveComboBox *ABox)
{
    FDriveComboBox = ABox;
}

void TMyFileTreeView::LinkFileTypeComboBox(TMyFileTypeComboBox *ABox)
{
    FFileTypeComboBox = ABox;
}

void TMyFileTreeView::FetchIcons(TMyFileTreeNodeRecord &ARecord) const
{
    if (ARecord.ImageIndex != -1)
        return;
    if (IsFolderKind(ARecord.FileType)) {
        if (FDirectoryImageIndex == -1)
            FDirectoryImageIndex =
                GetIconIndex(ARecord.FullPath, FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES);
        ARecord.ImageIndex = FDirectoryImageIndex;
        if (ARecord.FileType == TMyFileType::ftDirectory) {
            if (FDirectorySelectedIndex == -1)
                FDirectorySelectedIndex = GetIconIndex(ARecord.FullPath, FILE_ATTRIBUTE_DIRECTORY,
                                                       SHGFI_USEFILEATTRIBUTES | SHGFI_OPENICON);
            ARecord.SelectedIndex = FDirectorySelectedIndex;
        } else {
            ARecord.SelectedIndex = ARecord.ImageIndex;
        }
    } else {
        // By the name alone: the file is never opened.
        const QString name = ARecord.FullPath + ARecord.Filename;
        const QString key = ARecord.Filename.mid(FileControlExtensionStart(ARecord.Filename)).toLower();
        auto it = FImageIndexCache.constFind(key);
        if (it == FImageIndexCache.constEnd())
            it = FImageIndexCache.insert(key,
                                         GetIconIndex(name, FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES));
        ARecord.ImageIndex = it.value();
        if (ARecord.FileType == TMyFileType::ftFile) {
            auto open = FSelectedImageIndexCache.constFind(key);
            if (open == FSelectedImageIndexCache.constEnd())
                open = FSelectedImageIndexCache.insert(
                    key, GetIconIndex(name, FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES | SHGFI_OPENICON));
            ARecord.SelectedIndex = open.value();
        } else {
            ARecord.SelectedIndex = ARecord.ImageIndex;
        }
    }
    // The desktop draws no overlays on file icons.
    if (ARecord.OverlayIndex == -1)
        ARecord.OverlayIndex = -2;
}

namespace {

// The sort keys of one level's names: each name folded once for the order CompareFileNodes gives,
// where a comparison would fold both names again each time (a level of 100,000 names takes about 1.7
// million comparisons). A key is the base name's bytes (AppendNaturalKey), a zero byte below every
// other, so that a shorter base name comes first, then the extension's; comparing the bytes of two
// keys compares the names. The keys lie one after the other in one string, built as the names are
// read; folders and files are sorted apart, so that a comparison reads the two keys alone.
class TLevelOrder
{
public:
    explicit TLevelOrder(std::size_t ACharacters, std::size_t AEntries)
    {
        // A byte a character, the parting byte, and room for a digit run's marker and length.
        FKeys.reserve(ACharacters + 4 * AEntries);
        FItems.reserve(AEntries);
    }
    // The key of name AName, the AIndex-th of the level.
    void Add(const QString &AName, bool AFolder, std::size_t AIndex)
    {
        const std::size_t start = FKeys.size();
        const qsizetype ext = FileControlExtensionStart(AName);
        AppendNaturalKey(QStringView(AName).left(ext), FKeys);
        FKeys.push_back(0);
        AppendNaturalKey(QStringView(AName).mid(ext), FKeys);
        FItems.push_back(
            {std::uint32_t(start), std::uint32_t(FKeys.size() - start), std::uint32_t(AIndex), AFolder});
    }
    // The names' indices in the tree's order; ABefore(A, B) orders two names of equal keys.
    template <typename TBefore> TLevelVector<std::uint32_t> Sorted(const TBefore &ABefore)
    {
        const char *key = FKeys.data();
        const auto before = [&](const TItem &A, const TItem &B) {
            const int order = CompareKeyBytes(key + A.Start, key + B.Start, std::min(A.Length, B.Length));
            if (order != 0)
                return order < 0;
            if (A.Length != B.Length)
                return A.Length < B.Length;
            return ABefore(A.Index, B.Index);
        };
        const auto files =
            std::partition(FItems.begin(), FItems.end(), [](const TItem &AItem) { return AItem.Folder; });
        std::sort(FItems.begin(), files, before);
        std::sort(files, FItems.end(), before);
        TLevelVector<std::uint32_t> sorted;
        sorted.reserve(FItems.size());
        for (const TItem &item : FItems)
            sorted.push_back(item.Index);
        return sorted;
    }

private:
    struct TItem
    {
        std::uint32_t Start, Length, Index;
        bool Folder;
    };
    // The bytes' order, as memcmp gives it, eight at a time: keys share long beginnings (a folder of
    // numbered names), which a call of memcmp a comparison would go through byte by byte.
    static int CompareKeyBytes(const char *A, const char *B, std::uint32_t ALength)
    {
        std::uint32_t i = 0;
        for (; i + 8 <= ALength; i += 8) {
            const std::uint64_t a = qFromBigEndian<std::uint64_t>(A + i),
                                b = qFromBigEndian<std::uint64_t>(B + i);
            if (a != b)
                return a < b ? -1 : 1;
        }
        for (; i < ALength; ++i)
            if (A[i] != B[i])
                return static_cast<unsigned char>(A[i]) < static_cast<unsigned char>(B[i]) ? -1 : 1;
        return 0;
    }
    TLevelBytes FKeys;
    TLevelVector<TItem> FItems;
};

bool IsAsciiName(const char *AName, std::size_t ALength)
{
    for (std::size_t i = 0; i < ALength; ++i)
        if (static_cast<unsigned char>(AName[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

void TMyFileTreeView::ReadLevel(const QModelIndex &AParent, const QByteArray &ARawFolder,
                                const QString &AFolder)
{
    TFileTreeUpdateGuard guard(this);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const int fd = ::open(ARawFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        QGuiApplication::restoreOverrideCursor();
        FModel->SetChildren(AParent, {}, {});
        const QString text = QString::fromLocal8Bit(std::strerror(error));
        if (ShowSystemError)
            ShowSystemError(text);
        else
            ShowMessageBoxDefaultCaption(text, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}, 0);
        return;
    }
    const bool allFiles = FFileType == QLatin1String("*.*");
    // The entries' names first, one after the other, then the level's nodes in one block of their
    // number: memory that a program takes afresh costs more than its copying. A node holds one string
    // of its own (its name; a folder a second, its path). The entries' kinds come from the folder's
    // listing, so that no entry is asked for anything more while it is read: a link (or an entry of a
    // file system that does not tell kinds) is looked at, and the read access of each entry is
    // checked when it is first needed.
    struct TEntry
    {
        std::uint32_t Start, Length;
        bool Folder, Hidden;
    };
    TLevelVector<TEntry> entries;
    TLevelBytes names;
    // The folder's size bounds its names' bytes (and a record takes at least twelve), so that a large
    // level's arrays are taken once and not copied as they grow; what they do not fill is never
    // touched.
    struct stat folderStat;
    if (::fstat(fd, &folderStat) == 0 && folderStat.st_size > (64 << 10)) {
        const std::size_t bytes = std::size_t(std::min<off_t>(folderStat.st_size, off_t(64) << 20));
        names.reserve(bytes);
        entries.reserve(bytes / 12);
    }
    while (dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        const bool hidden = name[0] == '.';
        if (hidden && !FShowHidden)
            continue;
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // A link counts as what it points to; a broken one as a file.
            struct stat st;
            folder = ::fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        const std::size_t length = std::strlen(name);
        entries.push_back({std::uint32_t(names.size()), std::uint32_t(length), folder, hidden});
        names.append(name, length);
    }
    ::closedir(dir);
    // The names the mask keeps, as text, in the order read; then the nodes are made in the tree's
    // order, so that the view's pass over the rows reads the block from its start to its end.
    struct TKept
    {
        QString Name;
        std::uint32_t Entry;
        bool Ascii;
    };
    TLevelVector<TKept> kept;
    kept.reserve(entries.size());
    TLevelOrder order(names.size(), entries.size());
    // The texts of ASCII names lie in one block, each ended by a zero, which their strings share (and
    // keep while any of them lives), in place of one allocation a name; a change to one gives it its
    // own copy, as for any shared string.
    QString texts(qsizetype(names.size() + entries.size()), Qt::Uninitialized);
    char16_t *const textBase = reinterpret_cast<char16_t *>(texts.data());
    std::size_t textUsed = 0;
    const auto sharedText = [&](const char *AName, std::size_t ALength) {
        char16_t *to = textBase + textUsed;
        for (std::size_t k = 0; k < ALength; ++k)
            to[k] = char16_t(static_cast<unsigned char>(AName[k]));
        to[ALength] = 0;
        textUsed += ALength + 1;
        QString::DataPointer shared = texts.data_ptr();
        shared.ptr = to;
        shared.size = qsizetype(ALength);
        return QString(std::move(shared));
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TEntry &entry = entries[i];
        const char *name = names.data() + entry.Start;
        const bool ascii = IsAsciiName(name, entry.Length);
        QString filename =
            ascii ? sharedText(name, entry.Length) : QString::fromUtf8(name, qsizetype(entry.Length));
        if (!entry.Folder && !allFiles &&
            !IsExtensionInMask(filename.mid(FileControlExtensionStart(filename)), FFileType))
            continue;
        order.Add(filename, entry.Folder, kept.size());
        kept.push_back({std::move(filename), std::uint32_t(i), ascii});
    }
    const auto rawName = [&](const TKept &AKept) {
        const TEntry &entry = entries[AKept.Entry];
        return AKept.Ascii ? QByteArray() : QByteArray(names.data() + entry.Start, qsizetype(entry.Length));
    };
    // Names of equal keys (of different case, or not valid UTF-8) go as their nodes compare.
    const auto tieRecord = [&](std::uint32_t AIndex) {
        TMyFileTreeNodeRecord record;
        record.FileType = entries[kept[AIndex].Entry].Folder ? TMyFileType::ftDirectory : TMyFileType::ftFile;
        record.Filename = kept[AIndex].Name;
        record.RawName = rawName(kept[AIndex]);
        return record;
    };
    const TLevelVector<std::uint32_t> sorted = order.Sorted(
        [&](std::uint32_t A, std::uint32_t B) { return CompareFileNodes(tieRecord(A), tieRecord(B)) < 0; });
    TLevelVector<TMyFileTreeNode> block;
    block.reserve(sorted.size());
    TLevelVector<TMyFileTreeNode *> children;
    children.reserve(sorted.size());
    for (const std::uint32_t index : sorted) {
        TKept &item = kept[index];
        const TEntry &entry = entries[item.Entry];
        TMyFileTreeNode &node = block.emplace_back();
        TMyFileTreeNodeRecord &record = node.Data;
        record.RawName = rawName(item);
        record.Filename = std::move(item.Name);
        record.RawFolder = ARawFolder;
        if (entry.Folder) {
            record.FileType = TMyFileType::ftDirectory;
            record.FullPath = AFolder + record.Filename + QLatin1Char('/');
        } else {
            record.FileType = TMyFileType::ftFile;
            record.FullPath = AFolder;
        }
        record.AccessPending = !FOnNetworkDrive;
        record.SaturateImage = entry.Hidden;
        children.push_back(&node);
    }
    kept = {};
    entries = {};
    names = {};
    FModel->SetChildren(AParent, std::move(block), std::move(children));
    QGuiApplication::restoreOverrideCursor();
}

void TMyFileTreeView::BuildTree(const QString &APath, bool AUseGivenPath)
{
    if (FDrive.isEmpty() || !FImages)
        return;
    CancelEdit();
    TFileTreeUpdateGuard guard(this);
    FModel->Clear();
    UpdateDefaultNodeHeight();
    QString folder = AUseGivenPath ? APath : FDrive;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    FOnNetworkDrive = IsNetworkFileSystem(FDrive);
    ReadLevel(QModelIndex(), QFile::encodeName(folder), folder);
    FTopFolder = folder;
}

void TMyFileTreeView::OpenPath(const QString &ARootDirectory, const QString &ADirectoryPath,
                               bool AExcludeOtherBranches, bool ARefresh, bool ALastNodeExpanded)
{
    if (!QFileInfo(ARootDirectory).isDir())
        return;
    if (!ADirectoryPath.isEmpty()) {
        const QString parent = FileControlParentFolder(ADirectoryPath);
        if (!parent.isEmpty() && !QFileInfo(parent).isDir())
            return;
    }
    TFileTreeUpdateGuard guard(this);
    // The drive box passes the root on as the new drive, which also makes it the root: the root
    // from before decides whether the top level is read again.
    const QString oldRoot = FRootDirectory;
    if (FDriveComboBox)
        FDriveComboBox->SetDrive(ARootDirectory);
    if (ARefresh || ARootDirectory != oldRoot || AExcludeOtherBranches != FExcludeOtherBranches) {
        FRootDirectory = ARootDirectory;
        FExcludeOtherBranches = AExcludeOtherBranches;
        BuildTree(ARootDirectory, AExcludeOtherBranches);
    }
    if (AExcludeOtherBranches)
        return;
    // The path is followed from the folder the top level shows, else from its volume's root.
    const QString &top = FTopFolder;
    QString rest = ADirectoryPath;
    if (!top.isEmpty() && rest.startsWith(top))
        rest = rest.mid(top.size());
    else
        rest = rest.mid(DriveOfPath(rest).size());
    if (!rest.isEmpty() && !rest.endsWith(QLatin1Char('/')))
        rest += QLatin1Char('/');
    QModelIndex level; // the parent of the nodes searched
    QModelIndex found;
    bool wasExpanded = false;
    while (!rest.isEmpty()) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        const QString element = rest.left(slash);
        rest = rest.mid(slash + 1);
        if (element.isEmpty())
            continue;
        // An exact match first: names may differ by case alone.
        QModelIndex match;
        const int rows = FModel->rowCount(level);
        for (int pass = 0; pass < 2 && !match.isValid(); ++pass)
            for (int row = 0; row < rows; ++row) {
                const QModelIndex index = FModel->index(row, 0, level);
                const QString &name = FModel->Node(index)->Data.Filename;
                if (pass == 0 ? name == element : name.compare(element, Qt::CaseInsensitive) == 0) {
                    match = index;
                    break;
                }
            }
        if (!match.isValid())
            continue;
        found = match;
        wasExpanded = isExpanded(found);
        setCurrentIndex(found);
        FModel->fetchMore(found);
        expand(found);
        scrollTo(found, QAbstractItemView::PositionAtCenter);
        level = found;
    }
    if (found.isValid() && !ALastNodeExpanded && !wasExpanded)
        collapse(found);
}

void TMyFileTreeView::DriveChanged(const QString &ADrive)
{
    if (ADrive.compare(FDrive, Qt::CaseInsensitive) == 0)
        return;
    FDrive = ADrive;
    if (FBuildTreeWhenDriveChanged) {
        FRootDirectory = ADrive;
        if (!UpdateHeld())
            BuildTree(FRootDirectory, false);
    }
}

void TMyFileTreeView::SetFileType(const QString &AValue)
{
    if (AValue.compare(FFileType, Qt::CaseInsensitive) == 0)
        return;
    FFileType = AValue;
    OpenPath(FRootDirectory, SelectedPath(), FExcludeOtherBranches, true, true);
}

QString TMyFileTreeView::SelectedPath() const
{
    const TMyFileTreeNodeRecord *record = NodeRecord(FirstSelectedNode());
    if (!record)
        return FExcludeOtherBranches ? FRootDirectory : FDrive;
    QString path = record->FullPath;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString TMyFileTreeView::SelectedFile() const
{
    const TMyFileTreeNodeRecord *record = NodeRecord(FirstSelectedNode());
    if (!record || record->FileType == TMyFileType::ftDirectory)
        return QString();
    QString path = record->FullPath;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    struct stat st;
    if (::lstat((record->RawFolder + record->RawEntryName()).constData(), &st) == 0)
        return path + record->Filename;
    return path;
}

bool TMyFileTreeView::IsSelectedDirectory() const
{
    const TMyFileTreeNodeRecord *record = NodeRecord(FirstSelectedNode());
    return record && record->FileType == TMyFileType::ftDirectory;
}

void TMyFileTreeView::RenameSelectedNode()
{
    const QModelIndex node = FirstSelectedNode();
    if (!node.isValid())
        return;
    FEditTimer->stop();
    if (!FEditLink)
        FEditLink = std::make_unique<TEditLink>();
    if (FEditLink->PrepareEdit(this, node, 0) && !FEditLink->BeginEdit())
        FEditLink->CancelEdit();
}

void TMyFileTreeView::CancelEdit()
{
    FEditTimer->stop();
    if (FEditLink && FEditLink->Editing())
        FEditLink->CancelEdit();
}

bool TMyFileTreeView::DeleteSelectedNode()
{
    const QModelIndex node = FirstSelectedNode();
    const TMyFileTreeNodeRecord *record = NodeRecord(node);
    if (!record)
        return false;
    const bool folder = record->FileType == TMyFileType::ftDirectory;
    if ((folder ? SelectedPath() : SelectedFile()).isEmpty())
        return false;
    CancelEdit();
    // Deleted for good, by the bytes the file system holds.
    const QByteArray raw = record->RawFolder + record->RawEntryName();
    bool done = false;
    struct stat st;
    if (folder && ::lstat(raw.constData(), &st) == 0 && !S_ISLNK(st.st_mode))
        done = DeleteDirectory(raw);
    else
        done = ::unlink(raw.constData()) == 0;
    if (!done)
        return false;
    const QModelIndex parent = node.parent();
    if (parent.isValid())
        setCurrentIndex(parent);
    else
        selectionModel()->clearSelection();
    FModel->Remove(node);
    return true;
}

// ---- The drive box ----

TMyDriveComboBox::TMyDriveComboBox(QWidget *AOwner) : TMyComboBox(AOwner)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FDrive = DriveOfPath(QDir::currentPath());
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int AIndex) { UserChange(AIndex); });
}

TMyDriveComboBox::~TMyDriveComboBox()
{
    if (FFileTreeView && FFileTreeView->DriveComboBox() == this)
        FFileTreeView->LinkDriveComboBox(nullptr);
    FDriveComboFileList.clear();
}

void TMyDriveComboBox::SetFileTreeView(TMyFileTreeView *AValue)
{
    if (FFileTreeView && FFileTreeView != AValue && FFileTreeView->DriveComboBox() == this)
        FFileTreeView->LinkDriveComboBox(nullptr);
    FFileTreeView = AValue;
    if (AValue)
        AValue->LinkDriveComboBox(this);
}

void TMyDriveComboBox::ClearItems()
{
    FDriveComboFileList.clear();
    clear();
}

void TMyDriveComboBox::AddEntry(const QString &ADrive, const QString &AName)
{
    TDriveComboFile entry;
    entry.Drive = ADrive;
    entry.IconIndex = GetIconIndex(ADrive, FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES);
    entry.Filename = AName;
    QIcon icon;
    if (FImages && entry.IconIndex >= 0 && entry.IconIndex < FImages->Count())
        icon = QIcon(QPixmap::fromImage(FImages->Image(entry.IconIndex)));
    FDriveComboFileList.push_back(entry);
    addItem(icon, AName);
}

void TMyDriveComboBox::BuildList()
{
    ClearItems();
    // The mounted volumes of real file systems, as many as there are drive letters.
    QList<QStorageInfo> volumes;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const bool real = volume.device().startsWith('/') || volume.rootPath() == QLatin1String("/") ||
                          IsNetworkFileSystem(volume.rootPath());
        if (real)
            volumes.append(volume);
    }
    std::sort(volumes.begin(), volumes.end(),
              [](const QStorageInfo &A, const QStorageInfo &B) { return A.rootPath() < B.rootPath(); });
    QStringList seen;
    for (const QStorageInfo &volume : volumes) {
        if (seen.size() >= 26)
            break;
        QString root = volume.rootPath();
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        if (seen.contains(root))
            continue;
        seen.append(root);
        const QString name = volume.displayName();
        AddEntry(root, name == volume.rootPath() || name.isEmpty()
                           ? root
                           : name + QStringLiteral(" (") + root + u')');
    }
}

void TMyDriveComboBox::SetDrive(const QString &ADrive)
{
    if (currentIndex() >= 0 && ADrive.compare(FDrive, Qt::CaseInsensitive) == 0)
        return;
    FDrive = ADrive;
    if (FDriveComboFileList.empty())
        BuildList();
    int found = -1;
    for (int pass = 0; pass < 2 && found < 0; ++pass)
        for (size_t i = 0; i < FDriveComboFileList.size(); ++i)
            if (pass == 0 ? FDriveComboFileList[i].Drive == ADrive
                          : FDriveComboFileList[i].Drive.compare(ADrive, Qt::CaseInsensitive) == 0) {
                found = int(i);
                break;
            }
    if (found < 0) {
        AddEntry(ADrive, ADrive);
        found = int(FDriveComboFileList.size()) - 1;
    }
    FSetting = true;
    setCurrentIndex(found);
    FSetting = false;
    FIconIndex = FDriveComboFileList[size_t(found)].IconIndex;
    if (FFileTreeView)
        FFileTreeView->DriveChanged(ADrive);
    if (OnChange)
        OnChange(this);
}

void TMyDriveComboBox::UserChange(int AIndex)
{
    if (FSetting || AIndex < 0 || size_t(AIndex) >= FDriveComboFileList.size())
        return;
    if (OnChange)
        OnChange(this);
    SetDrive(FDriveComboFileList[size_t(AIndex)].Drive);
}

// ---- The file-mask box ----

TMyFileTypeComboBox::TMyFileTypeComboBox(QWidget *AOwner)
    : TMyComboBox(AOwner), FFileTreeViewUpdateTimer(new QTimer(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FFileTreeViewUpdateTimer->setSingleShot(true);
    FFileTreeViewUpdateTimer->setInterval(FFileTreeViewUpdateDelay);
    connect(FFileTreeViewUpdateTimer, &QTimer::timeout, this, [this] { UpdateTimerTimer(); });
    connect(this, &QComboBox::editTextChanged, this, [this] { TextChanged(); });
}

TMyFileTypeComboBox::~TMyFileTypeComboBox()
{
    if (FFileTreeView && FFileTreeView->FileTypeComboBox() == this)
        FFileTreeView->LinkFileTypeComboBox(nullptr);
}

void TMyFileTypeComboBox::SetExtensions(const QString &AValue)
{
    clear();
    QStringList parts = AValue.split(QLatin1Char('|'));
    // The text after the last "|" ends with none.
    parts.removeLast();
    addItems(parts);
}

void TMyFileTypeComboBox::SetFileType(const QString &AValue)
{
    setEditText(AValue);
}

void TMyFileTypeComboBox::SetFileTreeView(TMyFileTreeView *AValue)
{
    if (FFileTreeView && FFileTreeView != AValue && FFileTreeView->FileTypeComboBox() == this)
        FFileTreeView->LinkFileTypeComboBox(nullptr);
    FFileTreeView = AValue;
    if (AValue)
        AValue->LinkFileTypeComboBox(this);
}

void TMyFileTypeComboBox::SetFileTreeViewUpdateDelay(int AValue)
{
    FFileTreeViewUpdateDelay = AValue;
    FFileTreeViewUpdateTimer->setInterval(AValue);
}

void TMyFileTypeComboBox::TextChanged()
{
    FFileTreeViewUpdateTimer->start();
}

void TMyFileTypeComboBox::UpdateTimerTimer()
{
    FFileTreeViewUpdateTimer->stop();
    if (FFileTreeView)
        FFileTreeView->SetFileType(currentText());
}
