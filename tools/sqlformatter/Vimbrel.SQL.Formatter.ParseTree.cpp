/*
 * Builds an SQL syntax tree by moving one cursor, the current container, through nodes tagged as
 * belonging to this tree. To start a statement or clause, the code climbs out of constructs that
 * are finished, opens the nodes it needs and leaves the cursor in a clause, where later tokens are
 * saved. Position is judged by node types at fixed distances above the cursor, so the level counts
 * here depend on the nesting that the callers build.
 */
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.ParseTree.h"

using nt = TNodeType;

namespace {
const QString ErrorFoundAttribute = QStringLiteral("errorFound");
const QString HasErrorAttribute = QStringLiteral("hasError");
const QString SimpleTextAttribute = QStringLiteral("simpleText");

bool IsOneOf(const TNode *ANode, std::initializer_list<TNodeType> ATypes)
{
    if (!ANode)
        return false;
    for (TNodeType t : ATypes)
        if (ANode->NodeType() == t)
            return true;
    return false;
}
} // namespace

TParseTree::TParseTree(TNodeType ARootNodeType) : TNode(ARootNodeType, QString()), FCurrentContainer(this) {}

void TParseTree::SetCurrentContainer(TNode *AValue)
{
    if (!AValue)
        throw Exception(QStringLiteral("Current container not assigned."));
    // SaveNewElement sets the owner tag, so a node made there is accepted at once. A refused node
    // leaves the cursor where it was, because the check comes before the assignment.
    if (AValue != this && AValue->OwnerTag() != this && AValue->RootContainer() != this)
        throw Exception(
            QStringLiteral("Current container node can only be set to an element in the current document."));
    FCurrentContainer = AValue;
}

void TParseTree::SetErrorFound(bool AValue)
{
    if (AValue)
        SetAttribute(ErrorFoundAttribute, QStringLiteral("1"));
    else
        RemoveAttribute(ErrorFoundAttribute);
}

TNode *TParseTree::SaveNewElement(TNodeType ANodeType, const QString &AValue)
{
    return SaveNewElement(ANodeType, AValue, FCurrentContainer);
}

// The parent takes ownership and the returned pointer is a plain reference. The cursor does not
// move, and ANode is dereferenced, so it must not be null.
TNode *TParseTree::SaveNewElement(TNodeType ANodeType, const QString &AValue, TNode *ANode)
{
    auto node = std::make_unique<TNode>(ANodeType, AValue);
    node->SetOwnerTag(this);
    return ANode->AddChild(std::move(node));
}

TNode *TParseTree::SaveNewElementWithError(TNodeType ANodeType, const QString &AValue)
{
    TNode *n = SaveNewElement(ANodeType, AValue);
    SetError();
    return n;
}

TNode *TParseTree::SaveNewElementAsPriorSibling(TNodeType ANodeType, const QString &AValue,
                                                TNode *ANodeToSaveBefore)
{
    auto node = std::make_unique<TNode>(ANodeType, AValue);
    node->SetOwnerTag(this);
    return ANodeToSaveBefore->Parent()->InsertChildBefore(std::move(node), ANodeToSaveBefore);
}

void TParseTree::SetError()
{
    FCurrentContainer->SetAttribute(HasErrorAttribute, QStringLiteral("1"));
    SetErrorFound(true);
}

void TParseTree::StartNewStatement()
{
    StartNewStatement(FCurrentContainer);
}

void TParseTree::StartNewStatement(TNode *ATargetNode)
{
    // The request is cleared here, where a statement is really made; a search that finds no place
    // for one leaves it pending.
    FNewStatementDue = false;
    // The result is target, statement, clause, with the cursor in the clause. Hence the tests
    // elsewhere for a clause at level 0 and a statement at level 1, with the holder of the
    // statement at level 2.
    TNode *statement = SaveNewElement(nt::ntSQLStatement, QString(), ATargetNode);
    SetCurrentContainer(SaveNewElement(nt::ntSQLClause, QString(), statement));
}

// Builds a node with an opening that holds the keyword and a body that takes the cursor. IF gives
// ntIfStatement with ntContainerOpen and ntBooleanExpression under it. From the body, two levels
// up is the container that was current before the call.
void TParseTree::StartNewContainer(TNodeType ANodeType, const QString &AValue, TNodeType ANewNodeType)
{
    TNode *e = SaveNewElement(ANodeType, QString());
    SetCurrentContainer(e);
    TNode *open = SaveNewElement(nt::ntContainerOpen, QString(), e);
    SaveNewElement(nt::ntOtherKeyword, AValue, open);
    SetCurrentContainer(SaveNewElement(ANewNodeType, QString(), e));
}

void TParseTree::AppendNodesWithMapping(const TSQLTokenList &ATokens, int AFirst, int ALast,
                                        TNodeType AOtherTokenMappingNodeType, TNode *ATargetContainer)
{
    // ALast is included, so equal bounds copy one token, and a range that runs past the list is
    // cut off at its end.
    for (int i = AFirst; i <= ALast && i < ATokens.Count(); ++i) {
        const TSQLToken *t = ATokens[i];
        const TNodeType type = t->TokenType() == TSQLTokenType::ttOtherNode
                                   ? AOtherTokenMappingNodeType
                                   : TokenTypeToNodeType(t->TokenType());
        SaveNewElement(type, t->Value(), ATargetContainer);
    }
}

bool TParseTree::PathNameMatches(int ALevelsUp, TNodeType ANodeTypeToMatch) const
{
    return PathNameMatches(FCurrentContainer, ALevelsUp, ANodeTypeToMatch);
}

bool TParseTree::PathNameMatches(const TNode *ATargetNode, int ALevelsUp, TNodeType ANodeTypeToMatch)
{
    const TNode *n = ATargetNode;
    for (int i = 0; i < ALevelsUp && n; ++i)
        n = n->Parent();
    return n && n->NodeType() == ANodeTypeToMatch;
}

TNode *TParseTree::Ancestor(int ALevelsUp) const
{
    TNode *n = FCurrentContainer;
    for (int i = 0; i < ALevelsUp && n; ++i)
        n = n->Parent();
    return n;
}

void TParseTree::MoveToAncestorContainer(int ALevelsUp, TNodeType ATargetContainerNodeType)
{
    TNode *n = Ancestor(ALevelsUp);
    if (!n)
        throw Exception(QStringLiteral("Current container not assigned."));
    // ntNone skips the type check. With a type given, a wrong level count throws here before the
    // cursor has moved.
    if (ATargetContainerNodeType != nt::ntNone && n->NodeType() != ATargetContainerNodeType)
        throw Exception(QStringLiteral("Ancestor node does not match expected name."));
    SetCurrentContainer(n);
}

bool TParseTree::HasNonWhiteSpaceNonCommentContent() const
{
    return GetFirstNonWhitespaceNonCommentChildElement(FCurrentContainer) != nullptr;
}

TNode *TParseTree::GetFirstNonWhitespaceNonCommentChildElement(const TNode *ATargetElement)
{
    if (!ATargetElement)
        return nullptr;
    for (const auto &c : ATargetElement->Children())
        if (!IsWhitespaceOrComment(c->NodeType()))
            return c.get();
    return nullptr;
}

TNode *TParseTree::GetLastNonWhitespaceNonCommentChildElement(const TNode *ATargetElement)
{
    if (!ATargetElement)
        return nullptr;
    for (int i = ATargetElement->ChildCount() - 1; i >= 0; --i)
        if (!IsWhitespaceOrComment(ATargetElement->Child(i)->NodeType()))
            return ATargetElement->Child(i);
    return nullptr;
}

bool TParseTree::IsLatestTokenADDLDetailValue() const
{
    const TNode *n = GetLastNonWhitespaceNonCommentChildElement(FCurrentContainer);
    if (!IsOneOf(n, {nt::ntCompoundKeyword, nt::ntDataTypeKeyword, nt::ntOtherKeyword}))
        return false;
    // A compound keyword has its words in the simpleText attribute, compared as they stand; other
    // text is upper-cased first. The list holds single words, so a text with a blank does not
    // match.
    const QString word = n->NodeType() == nt::ntCompoundKeyword ? n->GetAttributeValue(SimpleTextAttribute)
                                                                : n->TextValue().toUpper();
    static const QStringList detailWords = {QStringLiteral("NVARCHAR"),
                                            QStringLiteral("VARCHAR"),
                                            QStringLiteral("DECIMAL"),
                                            QStringLiteral("DEC"),
                                            QStringLiteral("NUMERIC"),
                                            QStringLiteral("VARBINARY"),
                                            QStringLiteral("DEFAULT"),
                                            QStringLiteral("IDENTITY"),
                                            QStringLiteral("XML"),
                                            QStringLiteral("CHAR"),
                                            QStringLiteral("CHARACTER"),
                                            QStringLiteral("FLOAT"),
                                            QStringLiteral("DATETIMEOFFSET"),
                                            QStringLiteral("DATETIME2"),
                                            QStringLiteral("TIME")};
    return detailWords.contains(word);
}

bool TParseTree::IsLatestTokenAMiscName() const
{
    const TNode *n = GetLastNonWhitespaceNonCommentChildElement(FCurrentContainer);
    if (!n)
        return false;
    if (n->NodeType() == nt::ntBracketQuotedName)
        return true;
    if (n->NodeType() == nt::ntFunctionKeyword || n->NodeType() == nt::ntOtherNode) {
        static const QStringList notNames = {
            QStringLiteral("AND"),     QStringLiteral("OR"),       QStringLiteral("NOT"),
            QStringLiteral("BETWEEN"), QStringLiteral("LIKE"),     QStringLiteral("CONTAINS"),
            QStringLiteral("EXISTS"),  QStringLiteral("FREETEXT"), QStringLiteral("IN"),
            QStringLiteral("ALL"),     QStringLiteral("SOME"),     QStringLiteral("ANY"),
            QStringLiteral("FROM"),    QStringLiteral("JOIN"),     QStringLiteral("UNION"),
            QStringLiteral("USING"),   QStringLiteral("AS")};
        return !notNames.contains(n->TextValue().toUpper());
    }
    return false;
}

bool TParseTree::FindValidBatchEnd()
{
    // The search leaves finished constructs and may add an empty body to an IF or WHILE, so this
    // test can change the tree and the cursor even when it returns false.
    TNode *t = LocateStatementTarget(true);
    if (!t)
        return false;
    if (t->NodeType() == nt::ntSQLRoot)
        return true;
    return t->NodeType() == nt::ntContainerContentBody && t->Parent() &&
           t->Parent()->NodeType() == nt::ntDDLAsBlock;
}

bool TParseTree::HasSignificantContent() const
{
    // Differs from HasNonWhiteSpaceNonCommentContent in one case: a multi-line comment that spans
    // lines counts as content, so its clause is not reused for the next one.
    for (const auto &c : FCurrentContainer->Children()) {
        const TNodeType t = c->NodeType();
        if (t == nt::ntWhitespace || t == nt::ntSingleLineComment)
            continue;
        if (t == nt::ntMultiLineComment && !ContainsLineBreak(c->TextValue()))
            continue;
        return true;
    }
    return false;
}

TNode *TParseTree::LocateStatementTarget(bool AAllowEmptyClause)
{
    EscapeAnySingleOrPartialStatementContainers();
    // An IF or WHILE takes the next statement as its body. The body is created here, beside the
    // condition, and returned as the target; the cursor stays in the condition until a statement
    // is started.
    if (Level(0, nt::ntBooleanExpression) && (Level(1, nt::ntIfStatement) || Level(1, nt::ntWhileLoop)))
        return SaveNewElement(nt::ntContainerSingleStatementBody, QString(), Ancestor(1));
    // The target is the container of the statement, two levels up. For an empty clause with
    // AAllowEmptyClause false the result is null, and the caller goes on with the statement
    // already open.
    if (Level(0, nt::ntSQLClause) && Level(1, nt::ntSQLStatement) &&
        (AAllowEmptyClause || HasSignificantContent()))
        return Ancestor(2);
    return nullptr;
}

void TParseTree::EscapeAnySelectionTarget()
{
    if (Level(0, nt::ntSelectionTarget))
        MoveToAncestorContainer(1);
}

void TParseTree::EscapeAnyBetweenConditions()
{
    // In the lower bound nothing is left, since the condition still waits for its AND.
    if (Level(0, nt::ntBetweenUpperBound) && Level(1, nt::ntBetweenCondition))
        MoveToAncestorContainer(2);
}

void TParseTree::EscapeJoinCondition()
{
    if (Level(0, nt::ntContainerContentBody) && Level(1, nt::ntJoinOnSection))
        MoveToAncestorContainer(2);
}

void TParseTree::EscapeMergeAction()
{
    // The path up is statement, action, THEN, WHEN, so four levels lead to the ntMergeWhen node.
    // An empty action is not left, as its content is still to come.
    if (Level(0, nt::ntSQLClause) && Level(1, nt::ntSQLStatement) && Level(2, nt::ntMergeAction) &&
        HasNonWhiteSpaceNonCommentContent())
        MoveToAncestorContainer(4);
}

void TParseTree::EscapeCursorForBlock()
{
    // The path up is statement, body, FOR block, declaration; the fifth level is the container
    // that holds the declaration.
    if (Level(0, nt::ntSQLClause) && Level(1, nt::ntSQLStatement) && Level(2, nt::ntContainerContentBody) &&
        Level(3, nt::ntCursorForBlock) && HasNonWhiteSpaceNonCommentContent())
        MoveToAncestorContainer(5);
}

void TParseTree::EscapePartialStatementContainers()
{
    // The counts lead to the container around the whole construct: one level from the block node
    // itself, three from the body of a section inside a block. The branches exclude one another,
    // so one call leaves one construct.
    const TNode *c = FCurrentContainer;
    if (IsOneOf(c, {nt::ntDDLCreateTableOrViewBlock, nt::ntDDLAlterTableOrViewBlock, nt::ntDDLProceduralBlock,
                    nt::ntDDLOtherBlock, nt::ntDDLDeclareBlock, nt::ntDDLSequenceBlock,
                    nt::ntDDLForSelectBlock}))
        MoveToAncestorContainer(1);
    else if (Level(0, nt::ntContainerContentBody) && Level(1, nt::ntCursorForOptions))
        MoveToAncestorContainer(3);
    else if (Level(0, nt::ntContainerContentBody) && Level(1, nt::ntPermissionsRecipient))
        MoveToAncestorContainer(3);
    else if (Level(0, nt::ntContainerContentBody) && Level(1, nt::ntDDLWithClause) &&
             IsOneOf(Ancestor(2),
                     {nt::ntPermissionsBlock, nt::ntDDLCreateTableOrViewBlock, nt::ntDDLAlterTableOrViewBlock,
                      nt::ntDDLProceduralBlock, nt::ntDDLOtherBlock, nt::ntDDLDeclareBlock}))
        MoveToAncestorContainer(3);
    else if (Level(0, nt::ntMergeWhen) ||
             (Level(0, nt::ntContainerContentBody) &&
              (Level(1, nt::ntCTEWithClause) || Level(1, nt::ntDDLDeclareBlock))))
        MoveToAncestorContainer(2);
    else if (Level(0, nt::ntContainerContentBody) && Level(1, nt::ntDDLPermissionWith) &&
             Level(2, nt::ntPermissionsBlock))
        MoveToAncestorContainer(3);
}

void TParseTree::EscapeAnySingleOrPartialStatementContainers()
{
    // These come first because the later tests expect the clause at level 0, while the cursor may
    // still be in a table name, an ON condition or a BETWEEN bound.
    EscapeAnyBetweenConditions();
    EscapeAnySelectionTarget();
    EscapeJoinCondition();
    // Without this stop, the body of an IF that was just opened would be left before its statement
    // arrived.
    if (!HasNonWhiteSpaceNonCommentContent())
        return;
    EscapeCursorForBlock();
    EscapeMergeAction();
    EscapePartialStatementContainers();
    // One end can finish several bodies: in IF a WHILE b PRINT 1, leaving the WHILE body lands in
    // the clause of the IF body, which the next round leaves too.
    while (Level(0, nt::ntSQLClause) && Level(1, nt::ntSQLStatement) &&
           Level(2, nt::ntContainerSingleStatementBody)) {
        // A finished IF, ELSE or WHILE body: leave to the clause that holds the IF or WHILE.
        TNode *body = Ancestor(2);
        // From an IF or WHILE body its clause is two levels up; an ELSE body has the ELSE node in
        // between, which makes three.
        const int up = body->Parent()->NodeType() == nt::ntElseClause ? 3 : 2;
        TNode *next = body;
        for (int i = 0; i < up && next; ++i)
            next = next->Parent();
        if (!next)
            break;
        SetCurrentContainer(next);
    }
}

void TParseTree::ConsiderStartingNewClause()
{
    EscapeAnySelectionTarget();
    EscapeAnyBetweenConditions();
    EscapePartialStatementContainers();
    EscapeJoinCondition();
    TNode *c = FCurrentContainer;
    // A clause without significant content is reused, so asking twice for a new clause leaves no
    // empty one behind.
    if (c->NodeType() == nt::ntSQLClause && HasSignificantContent()) {
        SetCurrentContainer(SaveNewElement(nt::ntSQLClause, QString(), c->Parent()));
        MoveTrailingCommentsOut(c);
    } else if (IsOneOf(c, {nt::ntExpressionParens, nt::ntInParens, nt::ntSelectionTargetParens,
                           nt::ntSQLStatement}))
        SetCurrentContainer(SaveNewElement(nt::ntSQLClause, QString(), c));
}

void TParseTree::ConsiderStartingNewStatement(bool AEscape)
{
    EscapeAnyBetweenConditions();
    EscapeAnySelectionTarget();
    EscapeJoinCondition();
    TNode *p = FCurrentContainer;
    if (!AEscape)
        return;
    TNode *t = LocateStatementTarget(false);
    if (!t)
        return;
    // p is where the old text ended and q is where the escapes came out. Comments can trail in
    // both, so both are scanned once the new clause exists; when they are the same, one scan is
    // enough.
    TNode *q = FCurrentContainer;
    StartNewStatement(t);
    if (q != p)
        MoveTrailingCommentsOut(q);
    MoveTrailingCommentsOut(p);
}

// Moves comments that stand on their own lines at the end of the old container in front of the
// current one. With the children a, blank, comment 1, line break, comment 2, the scan from the end
// moves comment 2, passes comment 1, which shares a line with a, and stops at a.
void TParseTree::MoveTrailingCommentsOut(TNode *APreviousContainer)
{
    TNode *context = APreviousContainer;
    TNode *candidate = context->LastChild();
    TNode *insertBefore = FCurrentContainer;
    TNode *target = insertBefore->Parent();
    if (!target)
        return;
    auto moveOut = [&](TNode *ANode) {
        std::unique_ptr<TNode> n = ANode->Parent()->RemoveChild(ANode);
        // Nodes come from the end and go before the one moved last, so their order is kept.
        insertBefore = target->InsertChildBefore(std::move(n), insertBefore);
    };
    while (candidate) {
        TNode *previous = candidate->PreviousSibling();
        if (candidate->NodeType() == nt::ntWhitespace)
            candidate = previous;
        else if (previous && IsComment(candidate->NodeType()) &&
                 IsWhitespaceOrComment(previous->NodeType())) {
            if (previous->NodeType() == nt::ntWhitespace && ContainsLineBreak(previous->TextValue())) {
                while (context->LastChild() != candidate)
                    moveOut(context->LastChild());
                moveOut(candidate);
                candidate = context->LastChild();
            } else
                candidate = previous;
        } else if (candidate->TextValue().isEmpty()) {
            // Empty text marks a container here, and the scan goes on from its last child, because
            // the comment may lie inside a nested block.
            context = candidate;
            candidate = context->LastChild();
        } else
            break;
    }
}
