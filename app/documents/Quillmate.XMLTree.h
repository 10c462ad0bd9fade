#pragma once
// The outline pane beside an XML document: the declaration, processing instructions, elements with
// their attributes and values, comments, CDATA sections and DOCTYPE declarations, found by one pass
// of a small scanner that never fails and remembers where in the editor text each node came from.

#include "editor/model/Wrenpad.Types.h"

#include <QAbstractItemModel>
#include <QString>
#include <QTreeView>

#include <functional>
#include <memory>
#include <span>
#include <vector>

class TMyProgressBar;
class TWrenpad;
class TCustomImageList;

enum class TNodeType { ntReserved, ntElement, ntAttribute, ntText, ntCData, ntProcessingInstr, ntComment };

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
// has); each node's children are one slice of a single table, made when first asked for after an add.
class TXMLTreeNodes
{
public:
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
    int Add(int AParent, TXMLTreeDataRec AData);
    int Count() const { return FCount; }
    const TNode &Node(int AIndex) const
    {
        return FBlocks[std::size_t(AIndex) >> BlockShift][AIndex & BlockMask];
    }
    TNode &Node(int AIndex) { return FBlocks[std::size_t(AIndex) >> BlockShift][AIndex & BlockMask]; }
    // The node's children in order.
    std::span<const int> Children(int AIndex) const;
    // The nodes shown at the top level.
    std::span<const int> TopLevel() const { return Children(0); }

private:
    void DestroyNodes();

    static constexpr int BlockShift = 12;
    static constexpr int BlockMask = (1 << BlockShift) - 1;

    // Blocks of raw room: a node is made in place when added (its memory touched once).
    struct TBlockFree
    {
        void operator()(TNode *ABlock) const;
    };
    std::vector<std::unique_ptr<TNode[], TBlockFree>> FBlocks;
    int FCount = 0;
    // Every node's children one after the other, in node order; FChildBegin[n] is where node n's start.
    // Made again when nodes were added since (FChildrenOf is the count they were made for).
    mutable std::vector<int> FChildren;
    mutable std::vector<int> FChildBegin;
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
    // The selected node's data; nullptr when none is selected.
    const TXMLTreeDataRec *SelectedData() const;
    // Raised when the user selects a node.
    std::function<void(TXMLTree *ASender)> OnClick;

private:
    TWrenpad *FEditor = nullptr;
    TMyProgressBar *FProgressBar = nullptr;
    QObject *FSkinData = nullptr;
    TXMLTreeModel *FModel = nullptr;
};
