#pragma once
// The SQL parser: one forward pass over the tokens into a parse tree, for one dialect. It never
// rejects text: what it cannot place stays in the tree and is marked with an error.

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Keywords.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.ParseTree.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Tokenizer.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <QRegularExpression>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TSQLTokenParser
{
public:
    explicit TSQLTokenParser(TDatabase ADatabase);

    // Parses the tokens; the tree belongs to the caller, the tokens stay with the tokenizer.
    std::unique_ptr<TParseTree> Execute(const TSQLTokenList &ATokenList, TSQLFormatterOptions *AOptions);

    // Every word of the dialect's dictionary, sorted, one per line.
    QString Keywords() const;

    // Raised while Execute runs, in order, for each node directly under the root that the rest of the
    // text can no longer change: the parser has moved on past it and two later nodes follow it. The
    // handler may format the node and drop its children, so that a long script is never held whole;
    // the node itself stays in the tree.
    std::function<void(TNode *ANode)> OnTopLevelNodeDone;

private:
    using TRun = std::vector<int>;

    std::vector<int> CollectKeywordRun(int AStartIndex, int AMaxCount) const;
    QString BuildRunText(const std::vector<int> &APositions, int ACount = -1) const;
    TNode *SaveCompoundKeyword(TNode *ATargetNode, int &ATokenIndex, int AWordCount);
    TNode *SaveCompoundKeywordWithError(TNode *ATargetNode, int &ATokenIndex, int AWordCount);
    static bool ContainerBeginsWithKeyword(const TNode *AContainer, const QString &AWord);
    bool IsLineEndToken(const TSQLToken *AToken) const;
    bool RestOfLineIsBlank() const;
    bool LastContentIsComma() const;

    void ReportDoneTopLevelNodes();

    void ProcessOpenParens();
    void ProcessCloseParens();
    void ProcessWhitespaceOrComment(const TSQLToken &AToken);
    void ProcessComma(const TSQLToken &AToken);
    void ProcessSemicolon(const TSQLToken &AToken);
    void ProcessColon(const TSQLToken &AToken);
    void ProcessEqualsSign(const TSQLToken &AToken);
    void ProcessWord(const TSQLToken &AToken);

    // Helpers of the word rules.
    bool Level(int ALevelsUp, TNodeType AType) const { return FTree->PathNameMatches(ALevelsUp, AType); }
    void NewStatement() { FTree->ConsiderStartingNewStatement(true); }
    void NewClause() { FTree->ConsiderStartingNewClause(); }
    TNode *Keyword(const QString &AValue) { return FTree->SaveNewElement(TNodeType::ntOtherKeyword, AValue); }
    TNode *Open(TNodeType AType);
    void TakeNextWordAs(TNodeType AType);
    bool IsStatementStartWord(const QString &AUpper, const QString &ARun) const;
    bool IsClauseStartWord(const QString &AUpper, const QString &ARun) const;
    void AppendClassifiedWord(const QString &AValue);

    const TKeywordList *FKeywordList;
    TSQLFormatterOptions *FOptions = nullptr;

    // State of one run.
    std::unique_ptr<TParseTree> FTree;
    const TSQLTokenList *FTokens = nullptr;
    int FTokenIndex = 0;
    int FTokenCount = 0;
    int FTopLevelNodesDone = 0;
    // Every word is looked at in up to seven keyword runs as the parser moves on: the words of the
    // last few tokens in upper case, by token index.
    struct TUpperEntry
    {
        int Position = -1;
        QString Upper;
    };
    mutable std::array<TUpperEntry, 16> FUpperCache;
    const QString &UpperValue(int APosition) const;
    bool FBlockHeaderOpen = false;
    bool FBlockAsSeen = false;
    QRegularExpression FJoinPattern;
    QRegularExpression FCursorPattern;
    QRegularExpression FTriggerPattern;
};
