/*
 * Keeps the SQL tree consistent while nodes are added, moved out and walked. A parent owns its
 * children through unique_ptr, and each child points back through FParent, which Attach sets and
 * RemoveChild clears. Sibling steps go through the parent and IndexOfChild, which relies on a
 * position remembered in the child.
 */
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Node.h"

#include <algorithm>

TNode::~TNode()
{
    // Children go last to first; deep trees are taken apart without recursion.
    std::vector<std::unique_ptr<TNode>> pending;
    while (!FChildren.empty()) {
        pending.push_back(std::move(FChildren.back()));
        FChildren.pop_back();
    }
    while (!pending.empty()) {
        // The children are moved out before n is freed, so its own destructor finds nothing to do
        // and the call depth stays flat. If A has children A1 and A2 and a sibling B, the order is
        // A, A1, A2, B.
        std::unique_ptr<TNode> n = std::move(pending.back());
        pending.pop_back();
        while (!n->FChildren.empty()) {
            pending.push_back(std::move(n->FChildren.back()));
            n->FChildren.pop_back();
        }
    }
}

void TNode::Attach(TNode &AChild)
{
    if (AChild.FParent)
        throw Exception(QStringLiteral("Child cannot already have a parent!"));
    AChild.FParent = this;
}

TNode *TNode::AddChild(std::unique_ptr<TNode> AChild)
{
    Attach(*AChild);
    AChild->FIndexHint = ChildCount();
    FChildren.push_back(std::move(AChild));
    return FChildren.back().get();
}

TNode *TNode::InsertChildBefore(std::unique_ptr<TNode> ANewChild, TNode *AExistingChild)
{
    Attach(*ANewChild);
    const int i = IndexOfChild(AExistingChild);
    if (i < 0)
        throw EListError(QStringLiteral("List index out of bounds"));
    // Siblings after the new node move up by one and their hints go stale, which is harmless
    // because IndexOfChild checks a hint before using it.
    ANewChild->FIndexHint = i;
    auto it = FChildren.insert(FChildren.begin() + i, std::move(ANewChild));
    return it->get();
}

std::unique_ptr<TNode> TNode::RemoveChild(TNode *AChild)
{
    const int i = IndexOfChild(AChild);
    if (i < 0)
        return nullptr;
    std::unique_ptr<TNode> result = std::move(FChildren[static_cast<std::size_t>(i)]);
    FChildren.erase(FChildren.begin() + i);
    // Without this the node could not be added anywhere again, since Attach refuses a child that
    // has a parent.
    result->FParent = nullptr;
    return result;
}

TNode *TNode::RootContainer()
{
    TNode *n = this;
    while (n->FParent)
        n = n->FParent;
    return n;
}

QList<TNode *> TNode::ChildrenByName(TNodeType ANodeType) const
{
    QList<TNode *> result;
    for (const auto &c : FChildren)
        if (c->FNodeType == ANodeType)
            result.append(c.get());
    return result;
}

QList<TNode *> TNode::ChildrenByNames(std::initializer_list<TNodeType> ANodeTypes) const
{
    QList<TNode *> result;
    for (const auto &c : FChildren)
        if (std::find(ANodeTypes.begin(), ANodeTypes.end(), c->FNodeType) != ANodeTypes.end())
            result.append(c.get());
    return result;
}

QList<TNode *> TNode::ChildrenExcludingNames(std::initializer_list<TNodeType> ANodeTypes) const
{
    QList<TNode *> result;
    for (const auto &c : FChildren)
        if (std::find(ANodeTypes.begin(), ANodeTypes.end(), c->FNodeType) == ANodeTypes.end())
            result.append(c.get());
    return result;
}

QList<TNode *> TNode::AllChildren() const
{
    QList<TNode *> result;
    result.reserve(ChildCount());
    for (const auto &c : FChildren)
        result.append(c.get());
    return result;
}

int TNode::IndexOfChild(const TNode *AChild) const
{
    if (!AChild)
        return -1;
    // If a node with hint 3 now stands at 4, slot 3 holds another node, so the scan below finds 4
    // and stores it. The hint is written even in const calls, so threads must not step through one
    // tree at the same time.
    const int hint = AChild->FIndexHint;
    if (hint >= 0 && hint < ChildCount() && FChildren[static_cast<std::size_t>(hint)].get() == AChild)
        return hint;
    for (int i = 0; i < ChildCount(); ++i)
        if (FChildren[static_cast<std::size_t>(i)].get() == AChild) {
            AChild->FIndexHint = i;
            return i;
        }
    return -1;
}

TNode *TNode::FollowingChild(const TNode *AChild) const
{
    const int i = IndexOfChild(AChild);
    // The test for -1 has to come first: -1 + 1 is 0, and a node that is no child would get the
    // first child as its follower.
    if (i < 0 || i + 1 >= ChildCount())
        return nullptr;
    TNode *n = Child(i + 1);
    // Passing the position on lets a walk along the siblings find each next node without a scan.
    n->FIndexHint = i + 1;
    return n;
}

TNode *TNode::PreviousChild(const TNode *AChild) const
{
    const int i = IndexOfChild(AChild);
    if (i <= 0)
        return nullptr;
    TNode *n = Child(i - 1);
    n->FIndexHint = i - 1;
    return n;
}

TNode *TNode::NextSibling() const
{
    return FParent ? FParent->FollowingChild(this) : nullptr;
}

TNode *TNode::PreviousSibling() const
{
    return FParent ? FParent->PreviousChild(this) : nullptr;
}
