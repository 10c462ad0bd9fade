/*
 * Builds a parse tree from a flat SQL token list in one forward pass. Execute resets the parser's
 * state and hands each token, by type, to a handler. The handlers add nodes under the tree's
 * current container and open, close or climb containers, so that position decides how the next
 * token is read. A handler may also move FTokenIndex forward to consume more than one token.
 * Misplaced input is mostly kept in the tree with an error flag, while an unknown token type
 * throws.
 */
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Parser.h"

#include <algorithm>

using nt = TNodeType;
using tt = TSQLTokenType;

namespace {
bool IsLineBreakText(const QString &AText)
{
    return TParseTree::ContainsLineBreak(AText);
}

// Cuts every trailing character with a code of 32 or lower, so "-- x \r\n" becomes "-- x" and pure
// whitespace becomes an empty string. Leading characters stay.
QString TrimTrailingControls(const QString &AText)
{
    qsizetype n = AText.size();
    while (n > 0 && AText.at(n - 1).unicode() <= 32)
        --n;
    return AText.left(n);
}
} // namespace

// Only the address of the dictionary is kept, so the dictionary must outlive the parser.
TSQLTokenParser::TSQLTokenParser(TDatabase ADatabase) : FKeywordList(&KeywordDictionary(ADatabase)) {}

QString TSQLTokenParser::Keywords() const
{
    QStringList words = FKeywordList->keys();
    std::sort(words.begin(), words.end());
    return words.join(QStringLiteral("\r\n")).trimmed();
}

// ATokenList is borrowed for the duration of the call, and the caller owns the returned tree.
// Per-run state is reset at the top, so one parser can process several lists in turn.
std::unique_ptr<TParseTree> TSQLTokenParser::Execute(const TSQLTokenList &ATokenList,
                                                     TSQLFormatterOptions *AOptions)
{
    FOptions = AOptions;
    FTree = std::make_unique<TParseTree>(nt::ntSQLRoot);
    FTree->StartNewStatement();
    // The patterns expect the form BuildRunText produces: upper case, with one space after each
    // word and each comma. "LEFT OUTER JOIN " matches, and so does "AFTER INSERT , UPDATE " for
    // the trigger pattern. Without the trailing space nothing matches.
    FJoinPattern.setPattern(QStringLiteral(
        "^((RIGHT|INNER|LEFT|CROSS|FULL) )?(OUTER )?((HASH|LOOP|MERGE|REMOTE) )?(JOIN|APPLY) "));
    FCursorPattern.setPattern(
        QStringLiteral("^DECLARE [\\p{L}0-9_\\$\\@\\#]+ ((INSENSITIVE|SCROLL) ){0,2}CURSOR "));
    FTriggerPattern.setPattern(QStringLiteral("^(FOR|AFTER|INSTEAD OF)( (INSERT|UPDATE|DELETE) (, "
                                              "(INSERT|UPDATE|DELETE) )?(, (INSERT|UPDATE|DELETE) )?)"));
    FBlockHeaderOpen = false;
    FBlockAsSeen = false;
    FTokens = &ATokenList;
    FTokenCount = ATokenList.Count();
    // Entries are keyed by token position only, so text from an earlier list would be returned for
    // the new one if the cache were not emptied. Position -1 matches no real token.
    FUpperCache.fill({-1, QString()});
    FTopLevelNodesDone = 0;
    // The index is a member because handlers such as ProcessColon advance it past tokens they have
    // consumed. They leave it on the last one, and the loop's increment steps beyond it.
    for (FTokenIndex = 0; FTokenIndex < FTokenCount; ++FTokenIndex) {
        if (OnTopLevelNodeDone && FTree->ChildCount() > FTopLevelNodesDone + 2)
            ReportDoneTopLevelNodes();
        const TSQLToken &token = *ATokenList[FTokenIndex];
        switch (token.TokenType()) {
        case tt::ttOpenParens:
            ProcessOpenParens();
            break;
        case tt::ttCloseParens:
            ProcessCloseParens();
            break;
        case tt::ttLineBreak:
            FTree->SaveNewElement(nt::ntDoubleLineBreak, QString());
            break;
        case tt::ttWhitespace:
        case tt::ttSingleLineComment:
        case tt::ttMultiLineComment:
            ProcessWhitespaceOrComment(token);
            break;
        case tt::ttOtherNode:
            ProcessWord(token);
            break;
        case tt::ttComma:
            ProcessComma(token);
            break;
        case tt::ttSemicolon:
            ProcessSemicolon(token);
            break;
        case tt::ttColon:
            ProcessColon(token);
            break;
        case tt::ttEqualsSign:
            ProcessEqualsSign(token);
            break;
        case tt::ttCircumflex:
            FTree->SaveNewElement(nt::ntCircumflex, token.Value());
            break;
        case tt::ttDoublePipe:
            FTree->SaveNewElement(nt::ntOtherOperator, token.Value());
            break;
        case tt::ttString:
        case tt::ttNationalString:
        case tt::ttBracketQuotedName:
        case tt::ttQuotedString:
        case tt::ttPeriod:
        case tt::ttAsterisk:
        case tt::ttMonetaryValue:
        case tt::ttNumber:
        case tt::ttBinaryValue:
        case tt::ttOtherOperator:
        case tt::ttPseudoName:
            FTree->SaveNewElement(TokenTypeToNodeType(token.TokenType()), token.Value());
            break;
        default:
            throw Exception(QStringLiteral("Unrecognized element encountered!"));
        }
    }
    // Unfinished input and a missing batch end only mark the tree as faulty; the tree is still
    // returned.
    if (ATokenList.HasUnfinishedToken())
        FTree->SetError();
    if (!FTree->FindValidBatchEnd())
        FTree->SetError();
    // The list belongs to the caller, so the pointer is dropped. Helpers that read through FTokens
    // work only while Execute is running.
    FTokens = nullptr;
    // FTree is a member, so it needs an explicit move; it is empty until the next Execute.
    return std::move(FTree);
}

void TSQLTokenParser::ReportDoneTopLevelNodes()
{
    // The parser only ever climbs from the current container or adds to it: what lies under the root
    // before the node that holds the current container is finished. One more node is kept back, for
    // the rules that look at the node that follows.
    const TNode *current = FTree->CurrentContainer();
    // Climbs to the direct child of the root that holds the current container. If the container is
    // the root itself, no child will match below.
    while (current->Parent() && current->Parent() != FTree.get())
        current = current->Parent();
    // With five children and none reported yet, nodes 0, 1 and 2 are passed on and the last two
    // stay back, unless the node still being filled comes first.
    while (FTopLevelNodesDone + 2 < FTree->ChildCount()) {
        TNode *node = FTree->Child(FTopLevelNodesDone);
        if (node == current)
            return;
        // Counted before the callback runs, so a node is not reported twice even if the callback
        // throws.
        ++FTopLevelNodesDone;
        OnTopLevelNodeDone(node);
    }
}

std::vector<int> TSQLTokenParser::CollectKeywordRun(int AStartIndex, int AMaxCount) const
{
    std::vector<int> positions;
    for (int i = AStartIndex; i < FTokenCount && static_cast<int>(positions.size()) < AMaxCount; ++i) {
        const tt type = (*FTokens)[i]->TokenType();
        if (type == tt::ttOtherNode || type == tt::ttBracketQuotedName || type == tt::ttComma)
            positions.push_back(i);
        else if (type != tt::ttWhitespace && type != tt::ttSingleLineComment &&
                 type != tt::ttMultiLineComment)
            break;
    }
    return positions;
}

const QString &TSQLTokenParser::UpperValue(int APosition) const
{
    // Each position has one slot, its remainder by the cache size, and a colliding position
    // overwrites it. The returned reference therefore holds only until another position sharing
    // that slot is requested.
    TUpperEntry &e = FUpperCache[static_cast<std::size_t>(APosition) % FUpperCache.size()];
    if (e.Position != APosition)
        e = {APosition, (*FTokens)[APosition]->Value().toUpper()};
    return e.Upper;
}

// A negative ACount takes the whole run, and one that is too large is cut to its length. Every
// item is followed by a space, the last one included.
QString TSQLTokenParser::BuildRunText(const std::vector<int> &APositions, int ACount) const
{
    const int n = ACount < 0 ? static_cast<int>(APositions.size())
                             : std::min<int>(ACount, static_cast<int>(APositions.size()));
    QString result;
    for (int i = 0; i < n; ++i) {
        const int pos = APositions[static_cast<std::size_t>(i)];
        if ((*FTokens)[pos]->TokenType() == tt::ttComma)
            result += QLatin1Char(',');
        else
            result += UpperValue(pos);
        result += QLatin1Char(' ');
    }
    return result;
}

// Groups up to AWordCount words under one compound node, so "order  by" gets the simpleText "ORDER
// BY". ATokenIndex ends on the last word used, ready for a loop that then adds one. With no words
// found it returns null and leaves the index alone.
TNode *TSQLTokenParser::SaveCompoundKeyword(TNode *ATargetNode, int &ATokenIndex, int AWordCount)
{
    const std::vector<int> positions = CollectKeywordRun(ATokenIndex, AWordCount);
    if (positions.empty())
        return nullptr;
    const int n = static_cast<int>(positions.size());
    TNode *compound = FTree->SaveNewElement(nt::ntCompoundKeyword, QString(), ATargetNode);
    QString simple = BuildRunText(positions);
    // Drops the space BuildRunText puts at the end, so that ContainerBeginsWithKeyword can compare
    // the text exactly.
    simple.chop(1);
    compound->SetAttribute(QStringLiteral("simpleText"), simple);
    // The range runs from the first to the last word, so comments and whitespace between them are
    // included.
    FTree->AppendNodesWithMapping(*FTokens, positions.front(), positions[static_cast<std::size_t>(n - 1)],
                                  nt::ntOtherKeyword, compound);
    ATokenIndex = positions[static_cast<std::size_t>(n - 1)];
    return compound;
}

// The error is set even when no compound node could be made and null is returned.
TNode *TSQLTokenParser::SaveCompoundKeywordWithError(TNode *ATargetNode, int &ATokenIndex, int AWordCount)
{
    TNode *n = SaveCompoundKeyword(ATargetNode, ATokenIndex, AWordCount);
    FTree->SetError();
    return n;
}

// Matches whole words only: "INSERT" fits "INSERT INTO" but not "INSERTED". AWord must be upper
// case.
bool TSQLTokenParser::ContainerBeginsWithKeyword(const TNode *AContainer, const QString &AWord)
{
    const TNode *n = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(AContainer);
    QString v;
    if (n && n->NodeType() == nt::ntOtherKeyword && !n->TextValue().isEmpty())
        v = n->TextValue().toUpper();
    else if (n && n->NodeType() == nt::ntCompoundKeyword)
        v = n->GetAttributeValue(QStringLiteral("simpleText"));
    // A container that does not start with a keyword matches only an empty AWord.
    if (v.isEmpty())
        return AWord.isEmpty();
    if (v == AWord)
        return true;
    return v.startsWith(AWord + QLatin1Char(' '));
}

bool TSQLTokenParser::IsLineEndToken(const TSQLToken *AToken) const
{
    if (!AToken)
        return false;
    return (AToken->TokenType() == tt::ttWhitespace && IsLineBreakText(AToken->Value())) ||
           AToken->TokenType() == tt::ttSingleLineComment;
}

// Looks from the token after the current one. A single-line comment or the end of the list counts
// as blank, but a block comment on the same line does not.
bool TSQLTokenParser::RestOfLineIsBlank() const
{
    for (int i = FTokenIndex + 1; i < FTokenCount; ++i) {
        const TSQLToken *t = (*FTokens)[i];
        if (t->TokenType() == tt::ttSingleLineComment || t->LineBreakBefore())
            return true;
        if (t->TokenType() != tt::ttWhitespace)
            return false;
        if (IsLineBreakText(t->Value()))
            return true;
    }
    return true;
}

bool TSQLTokenParser::LastContentIsComma() const
{
    const TNode *n = TParseTree::GetLastNonWhitespaceNonCommentChildElement(FTree->CurrentContainer());
    return n && n->NodeType() == nt::ntComma;
}

TNode *TSQLTokenParser::Open(TNodeType AType)
{
    TNode *n = FTree->SaveNewElement(AType, QString());
    FTree->SetCurrentContainer(n);
    return n;
}

// Picks the container type from where the parenthesis stands. The first matching test wins, so
// specific contexts come before general ones: a DDL detail value is tested before the DDL blocks,
// and IN before function names. Anything left over becomes an expression. The parenthesis itself
// is not stored as text.
void TSQLTokenParser::ProcessOpenParens()
{
    TNode *current = FTree->CurrentContainer();
    const TNode *f = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(current);
    const TNode *l = TParseTree::GetLastNonWhitespaceNonCommentChildElement(current);
    auto firstKeywordStarts = [&](const QString &APrefix) {
        return f && f->NodeType() == nt::ntOtherKeyword && f->TextValue().toUpper().startsWith(APrefix);
    };
    if (Level(0, nt::ntCTEAlias) && Level(1, nt::ntCTEWithClause))
        Open(nt::ntDDLParens);
    else if (Level(0, nt::ntContainerContentBody) && Level(1, nt::ntCTEAsBlock))
        Open(nt::ntSelectionTargetParens);
    else if (!f && Level(0, nt::ntSelectionTarget))
        Open(nt::ntSelectionTargetParens);
    else if (FTree->IsLatestTokenADDLDetailValue())
        Open(nt::ntDDLDetailParens);
    else if (Level(0, nt::ntDDLCreateTableOrViewBlock) || Level(0, nt::ntDDLDeclareBlock) ||
             Level(0, nt::ntDDLOtherBlock) || Level(0, nt::ntDDLProceduralBlock) ||
             (Level(0, nt::ntSQLClause) && firstKeywordStarts(QStringLiteral("OPTION"))) ||
             firstKeywordStarts(QStringLiteral("INSERT")) || firstKeywordStarts(QStringLiteral("VALUES")) ||
             (f && f->NodeType() == nt::ntCompoundKeyword &&
              f->GetAttributeValue(QStringLiteral("simpleText"))
                  .toUpper()
                  .startsWith(QStringLiteral("INSERT "))))
        Open(nt::ntDDLParens);
    else if (l && l->NodeType() == nt::ntAlphaOperator && l->TextValue().toUpper() == QLatin1String("IN"))
        Open(nt::ntInParens);
    else if (!Level(0, nt::ntDDLAlterTableOrViewBlock) && FTree->IsLatestTokenAMiscName())
        Open(nt::ntFunctionParens);
    else
        Open(nt::ntExpressionParens);
}

void TSQLTokenParser::ProcessCloseParens()
{
    // This can move the current container, so it must run before the container is read.
    FTree->EscapeAnySingleOrPartialStatementContainers();
    TNode *c = FTree->CurrentContainer();
    switch (c->NodeType()) {
    case nt::ntDDLDetailParens:
    case nt::ntDDLParens:
    case nt::ntExpressionParens:
    case nt::ntFunctionParens:
    case nt::ntInParens:
    case nt::ntSelectionTargetParens:
        c->SetClosed(true);
        FTree->MoveToAncestorContainer(1);
        return;
    default:
        break;
    }
    // This is the query of a common table expression, as in "WITH a AS (SELECT 1)", with the
    // clause still open inside the parentheses.
    if (Level(0, nt::ntSQLClause) && Level(1, nt::ntSelectionTargetParens) &&
        Level(2, nt::ntContainerContentBody) && Level(3, nt::ntCTEAsBlock)) {
        if (!Level(4, nt::ntCTEWithClause)) {
            FTree->SaveNewElementWithError(nt::ntOtherNode, QStringLiteral(")"));
            return;
        }
        // Ancestors are counted from the current container, so the parentheses must be marked
        // closed before the climb.
        FTree->Ancestor(1)->SetClosed(true);
        FTree->MoveToAncestorContainer(4, nt::ntCTEWithClause);
        // The fresh body under the WITH clause is what ProcessComma looks for to tell that another
        // expression follows.
        Open(nt::ntContainerContentBody);
    } else if (Level(0, nt::ntSQLClause) && (Level(1, nt::ntExpressionParens) || Level(1, nt::ntInParens) ||
                                             Level(1, nt::ntSelectionTargetParens))) {
        // A subquery's clause has no closing token of its own, so two levels are left at once: the
        // clause and the parentheses.
        FTree->Ancestor(1)->SetClosed(true);
        FTree->MoveToAncestorContainer(2);
    } else
        FTree->SaveNewElementWithError(nt::ntOtherNode, QStringLiteral(")"));
}

void TSQLTokenParser::ProcessWhitespaceOrComment(const TSQLToken &AToken)
{
    const TNodeType type = TokenTypeToNodeType(AToken.TokenType());
    const QString text = TrimTrailingControls(AToken.Value());
    TNode *current = FTree->CurrentContainer();
    // A comment ahead of a statement's first word goes before the empty clause, which keeps the
    // clause empty for its real content.
    if (Level(0, nt::ntSQLClause) && Level(1, nt::ntSQLStatement) && current->ChildCount() == 0)
        FTree->SaveNewElementAsPriorSibling(type, text, current);
    else
        FTree->SaveNewElement(type, text);
}

void TSQLTokenParser::ProcessComma(const TSQLToken &AToken)
{
    const bool cte = Level(0, nt::ntContainerContentBody) && Level(1, nt::ntCTEWithClause);
    FTree->SaveNewElement(nt::ntComma, AToken.Value());
    // In "WITH a AS (...), b AS (...)" the comma stays in the body after the first expression, and
    // a new alias container is opened for b.
    if (cte) {
        FTree->MoveToAncestorContainer(1, nt::ntCTEWithClause);
        Open(nt::ntCTEAlias);
    }
}

void TSQLTokenParser::ProcessSemicolon(const TSQLToken &AToken)
{
    FTree->SaveNewElement(nt::ntSemicolon, AToken.Value());
    FTree->SetNewStatementDue(false);
    // A semicolon in a block header whose AS has not been seen ends the header and starts the next
    // statement at once. Elsewhere the new statement is only marked as due.
    if (FBlockHeaderOpen && !FBlockAsSeen) {
        FTree->EscapePartialStatementContainers();
        FBlockHeaderOpen = false;
        FTree->ConsiderStartingNewStatement(true);
        FTree->ConsiderStartingNewClause();
    } else
        FTree->SetNewStatementDue(true);
}

// Joins "::" into one operator and ":name" into one plain node, consuming the second token. The
// name thus bypasses ProcessWord and is not read as a keyword. The tokens must be adjacent; a
// colon followed by whitespace is saved as an error.
void TSQLTokenParser::ProcessColon(const TSQLToken &AToken)
{
    const TSQLToken *next = FTokenIndex + 1 < FTokenCount ? (*FTokens)[FTokenIndex + 1] : nullptr;
    if (next && next->TokenType() == tt::ttColon) {
        FTree->SaveNewElement(nt::ntScopeResolutionOperator, AToken.Value() + next->Value());
        ++FTokenIndex;
    } else if (next && next->TokenType() == tt::ttOtherNode) {
        FTree->SaveNewElement(nt::ntOtherNode, AToken.Value() + next->Value());
        ++FTokenIndex;
    } else
        FTree->SaveNewElementWithError(nt::ntOtherOperator, AToken.Value());
}

void TSQLTokenParser::ProcessEqualsSign(const TSQLToken &AToken)
{
    FTree->SaveNewElement(nt::ntEqualsSign, AToken.Value());
    // In "DECLARE @x int = 5" the value gets its own body, separate from the name and type.
    if (Level(0, nt::ntDDLDeclareBlock))
        Open(nt::ntContainerContentBody);
}
