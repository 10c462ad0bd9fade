#pragma once
// A node of the SQL parse tree: a type, a text, string attributes and owned children in source order.

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <QHash>
#include <QList>
#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

class TNode
{
public:
    TNode() = default;
    TNode(TNodeType ANodeType, QString AValue) : FNodeType(ANodeType), FTextValue(std::move(AValue)) {}
    virtual ~TNode();
    TNode(const TNode &) = delete;
    TNode &operator=(const TNode &) = delete;

    const QHash<QString, QString> &Attributes() const { return FAttributes; }
    const std::vector<std::unique_ptr<TNode>> &Children() const { return FChildren; }
    int ChildCount() const { return static_cast<int>(FChildren.size()); }
    TNode *Child(int AIndex) const { return FChildren[static_cast<std::size_t>(AIndex)].get(); }
    TNode *FirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
    TNode *LastChild() const { return FChildren.empty() ? nullptr : FChildren.back().get(); }
    TNodeType NodeType() const { return FNodeType; }
    const QString &TextValue() const { return FTextValue; }
    TNode *Parent() const { return FParent; }
    void SetParent(TNode *AParent) { FParent = AParent; }

    // Attaches the child and appends it; a child that already has a parent raises and stays where it is.
    TNode *AddChild(std::unique_ptr<TNode> AChild);
    // Attaches the new child and inserts it before AExistingChild (which must be a child of this node).
    TNode *InsertChildBefore(std::unique_ptr<TNode> ANewChild, TNode *AExistingChild);
    // Detaches the child and hands it to the caller; null when it is not a child.
    std::unique_ptr<TNode> RemoveChild(TNode *AChild);

    QString GetAttributeValue(const QString &AName) const { return FAttributes.value(AName); }
    void SetAttribute(const QString &AName, const QString &AValue) { FAttributes.insert(AName, AValue); }
    void RemoveAttribute(const QString &AName) { FAttributes.remove(AName); }

    TNode *RootContainer();

    QList<TNode *> ChildrenByName(TNodeType ANodeType) const;
    QList<TNode *> ChildrenByNames(std::initializer_list<TNodeType> ANodeTypes) const;
    QList<TNode *> ChildrenExcludingNames(std::initializer_list<TNodeType> ANodeTypes) const;
    QList<TNode *> AllChildren() const;

    TNode *NextSibling() const;
    TNode *PreviousSibling() const;
    // The child after / before AChild among this node's children; null at either end.
    TNode *FollowingChild(const TNode *AChild) const;
    TNode *PreviousChild(const TNode *AChild) const;

    // Marks the tree that created the node, so that a tree can tell its own nodes without climbing to
    // the root (which would make deep trees quadratic to build).
    const void *OwnerTag() const { return FOwnerTag; }
    void SetOwnerTag(const void *ATag) { FOwnerTag = ATag; }

    // A parenthesis node whose closing parenthesis stood in the text. One the text left open is
    // written without it: the formatter adds nothing the user did not write.
    bool Closed() const { return FClosed; }
    void SetClosed(bool AValue) { FClosed = AValue; }

private:
    int IndexOfChild(const TNode *AChild) const;
    void Attach(TNode &AChild);

    QHash<QString, QString> FAttributes;
    std::vector<std::unique_ptr<TNode>> FChildren;
    TNodeType FNodeType = TNodeType::ntNone;
    TNode *FParent = nullptr;
    QString FTextValue;
    const void *FOwnerTag = nullptr;
    bool FClosed = false;
    // Where this node stood in its parent's list when last looked up: sibling steps stay O(1)
    // on long lists.
    mutable int FIndexHint = 0;
};
