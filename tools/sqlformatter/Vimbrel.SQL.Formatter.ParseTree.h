/*
 * Declares the tree that the parser's rules fill token by token, together with the questions they
 * ask about the cursor's surroundings. A rule tests the node types above the cursor, moves or
 * opens containers to suit, and then saves its token. The class adds two pieces of state to its
 * base, the cursor and a pending request for a new statement, and methods that look like plain
 * tests, such as FindValidBatchEnd, may change both the cursor and the tree.
 */
#pragma once
// The root of an SQL parse tree and the cursor that builds it: new nodes go into the current container;
// the shared moves (starting statements and clauses, leaving finished constructs, marking errors) live here.

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Node.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Tokenizer.h"

class TParseTree : public TNode
{
public:
    explicit TParseTree(TNodeType ARootNodeType);

    TNode *CurrentContainer() const { return FCurrentContainer; }
    void SetCurrentContainer(TNode *AValue);
    bool NewStatementDue() const { return FNewStatementDue; }
    // Setting the flag starts nothing by itself; the rules that read it ask for the statement when
    // the next word arrives.
    void SetNewStatementDue(bool AValue) { FNewStatementDue = AValue; }
    void SetErrorFound(bool AValue);

    TNode *SaveNewElement(TNodeType ANodeType, const QString &AValue);
    TNode *SaveNewElement(TNodeType ANodeType, const QString &AValue, TNode *ANode);
    TNode *SaveNewElementWithError(TNodeType ANodeType, const QString &AValue);
    TNode *SaveNewElementAsPriorSibling(TNodeType ANodeType, const QString &AValue, TNode *ANodeToSaveBefore);
    void SetError();

    void StartNewStatement();
    void StartNewStatement(TNode *ATargetNode);
    void StartNewContainer(TNodeType ANodeType, const QString &AValue, TNodeType ANewNodeType);
    void AppendNodesWithMapping(const TSQLTokenList &ATokens, int AFirst, int ALast,
                                TNodeType AOtherTokenMappingNodeType, TNode *ATargetContainer);

    // Levels are counted upwards from 0, the starting node itself. A climb past the root gives
    // false, so a deep test needs no check of the depth.
    bool PathNameMatches(int ALevelsUp, TNodeType ANodeTypeToMatch) const;
    static bool PathNameMatches(const TNode *ATargetNode, int ALevelsUp, TNodeType ANodeTypeToMatch);
    // The node ALevelsUp above the current container, or null past the root.
    TNode *Ancestor(int ALevelsUp) const;
    void MoveToAncestorContainer(int ALevelsUp, TNodeType ATargetContainerNodeType = TNodeType::ntNone);

    bool HasNonWhiteSpaceNonCommentContent() const;
    static TNode *GetFirstNonWhitespaceNonCommentChildElement(const TNode *ATargetElement);
    static TNode *GetLastNonWhitespaceNonCommentChildElement(const TNode *ATargetElement);
    bool IsLatestTokenADDLDetailValue() const;
    bool IsLatestTokenAMiscName() const;
    bool FindValidBatchEnd();
    bool HasSignificantContent() const;
    TNode *LocateStatementTarget(bool AAllowEmptyClause);

    void EscapeAnySelectionTarget();
    void EscapeAnyBetweenConditions();
    void EscapeJoinCondition();
    void EscapeMergeAction();
    void EscapeCursorForBlock();
    void EscapePartialStatementContainers();
    void EscapeAnySingleOrPartialStatementContainers();
    void ConsiderStartingNewClause();
    void ConsiderStartingNewStatement(bool AEscape);
    void MoveTrailingCommentsOut(TNode *APreviousContainer);

    static bool IsWhitespaceOrComment(TNodeType AType)
    {
        return AType == TNodeType::ntWhitespace || AType == TNodeType::ntMultiLineComment ||
               AType == TNodeType::ntSingleLineComment;
    }
    static bool IsComment(TNodeType AType)
    {
        return AType == TNodeType::ntMultiLineComment || AType == TNodeType::ntSingleLineComment;
    }
    // Either character is enough, so Windows, Unix and lone carriage-return line ends are
    // recognised.
    static bool ContainsLineBreak(const QString &AText)
    {
        return AText.contains(QLatin1Char('\r')) || AText.contains(QLatin1Char('\n'));
    }

private:
    bool Level(int ALevelsUp, TNodeType AType) const { return PathNameMatches(ALevelsUp, AType); }

    // Points into this tree without owning the node; a node that is removed from the tree must not
    // remain the cursor.
    TNode *FCurrentContainer;
    bool FNewStatementDue = false;
};
