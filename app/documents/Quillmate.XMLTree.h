#pragma once
// The outline pane beside an XML document: the declaration, processing instructions, elements with
// their attributes and values, comments, CDATA sections and DOCTYPE declarations, found by one pass
// of a small scanner that never fails and remembers where in the editor text each node came from.

#include "editor/model/Wrenpad.Types.h"
#include "platform/LargeMemory.h"

#include <QAbstractItemModel>
#include <QString>
#include <QTreeView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class TMyProgressBar;
class TWrenpad;
class TCustomImageList;

enum class TNodeType : std::uint8_t {
    ntReserved,
    ntElement,
    ntAttribute,
    ntText,
    ntCData,
    ntProcessingInstr,
    ntComment
};

struct TXMLTreeDataRec
{
    TWrenpadTextPosition BlockBegin; // Char from 1, Line from 0
    TWrenpadTextPosition BlockEnd;   // the position after the node's text
    bool HasChildNodes = false;
    TNodeType NodeType = TNodeType::ntReserved;
    QString NodeName;
};

// The scanned nodes in creation order; node 0 is the invisible root whose children are the top level.
// The nodes stand in fixed blocks (a node never moves once added, and a large scan never copies what it
// has); each node's children are one slice of a single table, made when first asked for after an add,
// which gives their counts and rows as well. A stored node is small: its name is a number in the
// nodes' list of names, each distinct name held once. The first block comes from the heap; the later
// ones are cut from whole huge pages, so that a large document's nodes take their fresh memory a huge
// page at a time.
class TXMLTreeNodes
{
public:
    // One node as the tree shows it.
    struct TNode
    {
        TXMLTreeDataRec Data;
        int Parent = -1;
        int Row = 0;
        int ChildCount = 0;
    };

    TXMLTreeNodes() { Clear(); }
    ~TXMLTreeNodes();
    TXMLTreeNodes(TXMLTreeNodes &&AOther) noexcept;
    TXMLTreeNodes &operator=(TXMLTreeNodes &&) noexcept;
    void Clear();
    // A name for the nodes to come; its number for Add.
    int AddName(QString AName);
    int Add(int AParent, TNodeType AType, int AName, TWrenpadTextPosition ABegin, TWrenpadTextPosition AEnd);
    int Count() const { return FCount; }
    TNode Node(int AIndex) const;
    int Parent(int AIndex) const { return Stored(AIndex).Parent; }
    // The node's place among its parent's children.
    int Row(int AIndex) const;
    int ChildCount(int AIndex) const
    {
        MakeChildren();
        return FChildBegin[std::size_t(AIndex) + 1] - FChildBegin[std::size_t(AIndex)];
    }
    TNodeType NodeType(int AIndex) const { return Stored(AIndex).NodeType; }
    bool HasChildNodes(int AIndex) const { return Stored(AIndex).HasChildNodes; }
    void SetHasChildNodes(int AIndex) { Stored(AIndex).HasChildNodes = true; }
    const QString &NodeName(int AIndex) const { return FNames[std::size_t(Stored(AIndex).Name)]; }
    // The node's children in order.
    std::span<const int> Children(int AIndex) const;
    // The nodes shown at the top level.
    std::span<const int> TopLevel() const { return Children(0); }

private:
    struct TStored
    {
        TWrenpadTextPosition BlockBegin;
        TWrenpadTextPosition BlockEnd;
        int Parent;
        int Name;
        TNodeType NodeType;
        bool HasChildNodes;
    };
    const TStored &Stored(int AIndex) const
    {
        return FBlocks[std::size_t(AIndex) >> BlockShift][AIndex & BlockMask];
    }
    TStored &Stored(int AIndex) { return FBlocks[std::size_t(AIndex) >> BlockShift][AIndex & BlockMask]; }
    void Release();
    TStored *NewBlock();
    void MakeChildren() const;

    static constexpr int BlockShift = 12;
    static constexpr int BlockMask = (1 << BlockShift) - 1;
    static constexpr std::size_t BlockBytes = sizeof(TStored) << BlockShift;

    // Raw room, released by std::free.
    struct TFree
    {
        void operator()(void *AMemory) const { std::free(AMemory); }
    };
    std::vector<std::unique_ptr<void, TFree>> FRooms;
    // Where in the last room the next block goes, and where that room ends.
    char *FRoomNext = nullptr;
    char *FRoomEnd = nullptr;
    std::vector<TStored *> FBlocks;
    int FCount = 0;
    std::vector<QString> FNames;
    // Every node's children one after the other, in node order; FChildBegin[n] is where node n's start
    // (and FChildBegin[n + 1] where they end). Made again when nodes were added since (FChildrenOf is
    // the count they were made for).
    mutable TLargeVector<int> FChildren;
    mutable TLargeVector<int> FChildBegin;
    mutable int FChildrenOf = 0;
};

// Fills ANodes (emptied first) from AXML; AOnLine runs once per line break passed.
void ScanXMLTree(const QString &AXML, TXMLTreeNodes &ANodes, const std::function<void()> &AOnLine = {});

// The item model of the tree: one column, the node's text and its type's image.
class TXMLTreeModel : public QAbstractItemModel
{
public:
    explicit TXMLTreeModel(QObject *AParent = nullptr) : QAbstractItemModel(AParent) {}

    QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &AChild) const override;
    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &) const override { return 1; }
    bool hasChildren(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;

    // Replaces every node at once.
    void Reset(TXMLTreeNodes ANodes);
    const TXMLTreeNodes &Nodes() const { return FNodes; }
    // The node of an index (-1 for the root or an invalid index).
    int NodeOf(const QModelIndex &AIndex) const;
    QModelIndex IndexOf(int ANode) const;
    void SetImages(TCustomImageList *AImages) { FImages = AImages; }
    // The node's shown text: its name, with its child count when the setting asks.
    QString NodeText(int ANode) const;

private:
    TXMLTreeNodes FNodes;
    TCustomImageList *FImages = nullptr;
};

class TXMLTree : public QTreeView
{
public:
    TXMLTree(QWidget *AOwner, QObject *ASkinData);

    // Replaces the whole tree by the scan of AXML.
    void LoadFromXML(const QString &AXML);

    TWrenpad *Editor() const { return FEditor; }
    void SetEditor(TWrenpad *AValue) { FEditor = AValue; }
    TMyProgressBar *ProgressBar() const { return FProgressBar; }
    void SetProgressBar(TMyProgressBar *AValue) { FProgressBar = AValue; }
    void SetImages(TCustomImageList *AImages);
    QObject *SkinData() const { return FSkinData; }
    TXMLTreeModel &Model() { return *FModel; }
    // The selected node's data; none when no node is selected.
    std::optional<TXMLTreeDataRec> SelectedData() const;
    // Raised when the user selects a node.
    std::function<void(TXMLTree *ASender)> OnClick;

private:
    TWrenpad *FEditor = nullptr;
    TMyProgressBar *FProgressBar = nullptr;
    QObject *FSkinData = nullptr;
    TXMLTreeModel *FModel = nullptr;
};
