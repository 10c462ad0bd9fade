#pragma once
// The SQL formatter: the output state of one run, the tree walker with its layout rules, and
// FormatSQL, the entry that runs tokenizer, parser and formatter on a text.

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Node.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A stretch of the output that holds source text as written (a literal, a quoted name, the text of a
// comment): layout changes must never alter it.
struct TSQLLiteralRange
{
    qsizetype Start = 0;
    qsizetype Length = 0;
};

class TSQLFormattingState
{
public:
    TSQLFormattingState(const QString &AIndentString, int ASpacesPerTab, int AMaxLineWidth,
                        int AInitialIndentLevel);

    QString DumpOutput() const { return FStart == 0 ? FOutput : FOutput.mid(FStart); }
    void AddOutputContent(const QString &AContent);
    // Appends source text that must stay as written, and remembers where it stands.
    void AddLiteralContent(const QString &AContent);
    void AddOutputSpace();
    void AddOutputLineBreak();
    // Whether the output written so far ends with the character.
    bool EndsWith(char16_t AChar) const { return !FOutput.isEmpty() && FOutput.back().unicode() == AChar; }
    // Whether the output ends with a word that starts with a digit or "$": a number or an amount.
    bool EndsWithNumber() const;
    // A line comment was just written: it runs to the end of its line, so the next output that is not
    // a blank or a line break starts on a new line instead of joining the comment.
    void EndLineComment() { FLineCommentEnd = FOutput.size(); }
    void Indent(int AIndentLevel);
    void IncreaseIndent() { ++FIndentLevel; }
    void DecreaseIndent() { --FIndentLevel; }
    void WhiteSpaceBreakToNextLine();
    void DecreaseOutputIndent();
    int CurrentLineLength() const;
    void PartialAppend(const QString &AValue, bool ABreakExpected);
    // Merges a sub-state's output; line breaks inside its literals are kept as they are.
    void PartialAppend(const TSQLFormattingState &ASubState, bool ABreakExpected);
    // The same for a sub-state this state lent its output to: where the merge would copy the text
    // unchanged, it stays where it was written.
    void PartialAppend(TSQLFormattingState &&ASubState, bool ABreakExpected);
    // Lets ASubState write straight after this state's output until it is merged back with
    // PartialAppend; this state is not used in between. Nested parentheses are formatted into
    // sub-states: lent output keeps them from being copied once per level. The sub-state's
    // LiteralRanges count from the start of the whole output.
    void LendOutput(TSQLFormattingState &ASubState);
    void SetRecentKeyword(const QString &AName);
    QString GetRecentKeyword() const;
    void ResetKeywords();
    bool StartsWithBreak() const;
    bool OutputContainsLineBreak() const;
    const std::vector<TSQLLiteralRange> &LiteralRanges() const { return FLiteralRanges; }
    // Hands the output over without a copy; the state is spent.
    QString TakeOutput() { return std::exchange(FOutput, QString()); }

#define QM_SQLF_PROP(Type, Name)                                                                             \
    Type Name() const                                                                                        \
    {                                                                                                        \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(Type AValue)                                                                              \
    {                                                                                                        \
        F##Name = AValue;                                                                                    \
    }
    QM_SQLF_PROP(int, AdditionalSpaces)
    QM_SQLF_PROP(int, BeginCount)
    QM_SQLF_PROP(bool, BreakExpected)
    QM_SQLF_PROP(int, CaseCount)
    QM_SQLF_PROP(int, CaseSpaces)
    QM_SQLF_PROP(int, ColumnMaxWidth)
    QM_SQLF_PROP(bool, CreateTableOrViewBlock)
    QM_SQLF_PROP(bool, ForStatement)
    QM_SQLF_PROP(bool, ExpandCommaInto)
    QM_SQLF_PROP(int, IndentLength)
    QM_SQLF_PROP(int, IndentLevel)
    QM_SQLF_PROP(bool, InsideJoin)
    QM_SQLF_PROP(bool, InsideTableOrViewBlock)
    QM_SQLF_PROP(QString, LastKeyword)
    QM_SQLF_PROP(bool, PadColumn)
    QM_SQLF_PROP(bool, SelectStatement)
    QM_SQLF_PROP(bool, StartOfBeginEndBlock)
    QM_SQLF_PROP(bool, StatementBreakExpected)
    QM_SQLF_PROP(bool, UnIndentInitialBreak)
    QM_SQLF_PROP(bool, UpdateStatement)
    QM_SQLF_PROP(bool, WordSeparatorExpected)
#undef QM_SQLF_PROP

private:
    int FAdditionalSpaces = 0;
    int FBeginCount = 0;
    bool FBreakExpected = false;
    int FCaseCount = 0;
    int FCaseSpaces = 0;
    int FColumnMaxWidth = 0;
    int FConsecutiveLineBreaks = 0;
    bool FCreateTableOrViewBlock = false;
    bool FForStatement = false;
    bool FExpandCommaInto = false;
    int FIndentLength = 0;
    int FIndentLevel = 0;
    QString FIndentString;
    bool FInsideJoin = false;
    bool FInsideTableOrViewBlock = false;
    QString FLastKeyword;
    int FMaxLineWidth = 0;
    QMap<int, QString> FMostRecentKeywordsAtEachLevel;
    bool FPadColumn = false;
    bool FSelectStatement = false;
    bool FStartOfBeginEndBlock = false;
    bool FStatementBreakExpected = false;
    QString FOutput;
    bool FUnIndentInitialBreak = false;
    bool FUpdateStatement = false;
    bool FWordSeparatorExpected = false;
    std::vector<TSQLLiteralRange> FLiteralRanges;
    // Where every CR and LF of the output stands, in order: line lengths and the merging of
    // sub-states find them without rescanning the text.
    std::vector<qsizetype> FBreaks;
    // Where the line comment of the last line ends (blanks after it included); -1 when the output does
    // not end in one.
    qsizetype FLineCommentEnd = -1;

    // Where this state's own output begins in FOutput: after the output of the states that lent it.
    qsizetype FStart = 0;
    const TSQLFormattingState *FLender = nullptr;

    void AppendRaw(QStringView AText);
    void EndCommentLineBefore(QStringView ANext);
    int LineLengthBefore(qsizetype AEnd) const;
};

class TSQLFormatter
{
public:
    using TSQLFormatterLog = std::function<void(const QString &ALog)>;

    explicit TSQLFormatter(TSQLFormatterOptions *AOptions) : FOptions(AOptions) {}

    // Formats the tree whose root is ANode; the text is trimmed of leading and trailing blanks and breaks.
    QString Execute(TNode *ANode);
    // The same, also giving where the source literals stand in the result. A very deep tree is walked
    // on a helper thread with a large stack (OnLog is then called there); beyond 200,000 levels it
    // raises instead.
    QString Execute(TNode *ANode, std::vector<TSQLLiteralRange> &ALiteralRanges);

    const TDBObjectList &DBObjectList() const { return FDBObjectList; }
    void SetDBObjectList(const TDBObjectList &AValue) { FDBObjectList = AValue; }

    // Formatting a tree as it is built, node by node under its root: BeginTopLevelNodes, then
    // FormatTopLevelNode for each node directly under the root in order, then EndTopLevelNodes. The
    // result is that of Execute on the whole tree (AErrorFound: the root is marked "errorFound"). A
    // very deep node is formatted on a helper thread; beyond 200,000 levels it raises instead.
    void BeginTopLevelNodes(bool AErrorFound);
    void FormatTopLevelNode(TNode *ANode);
    QString EndTopLevelNodes(std::vector<TSQLLiteralRange> &ALiteralRanges);

    TSQLFormatterLog OnLog;

    static QString CapitalizeText(const QString &AText, TCapitalization AMode);

private:
    QString ExecuteWalk(TNode *ANode, std::vector<TSQLLiteralRange> &ALiteralRanges);
    void FormatNode(TNode *ANode, TSQLFormattingState &AState);
    void FormatChildren(const QList<TNode *> &ANodes, TSQLFormattingState &AState);
    void FormatAllChildren(const TNode *ANode, TSQLFormattingState &AState);
    void FormatChildrenOf(TNode *ANode, TNodeType AType, TSQLFormattingState &AState);
    void EmitPendingWhiteSpace(TSQLFormattingState &AState);
    void EmitPendingSpace(TSQLFormattingState &AState);
    void EmitPendingBreak(TSQLFormattingState &AState);
    QString KeywordCase(const QString &AText) const { return CapitalizeText(AText, FOptions->FCaseKeyword); }
    QString CapitalizeName(const QString &AText) const;
    static TNode *FirstSignificantNode(TNode *ANode);
    void SeparateStatements(TNode *ANode, TSQLFormattingState &AState);
    static int MeasureColumnNames(TNode *ANode);

    void FormatStatementBody(TNode *ANode, TSQLFormattingState &AState);
    void FormatBlock(TNode *ANode, TSQLFormattingState &AState);
    void FormatKeyword(TNode *ANode, TSQLFormattingState &AState);
    void FormatStatementKeyword(TNode *ANode, TSQLFormattingState &AState);
    void FormatIntoKeyword(TNode *ANode, TSQLFormattingState &AState);
    void FormatCompoundKeyword(TNode *ANode, TSQLFormattingState &AState);
    void FormatBooleanOperator(TNode *ANode, TSQLFormattingState &AState);
    void FormatComma(TNode *ANode, TSQLFormattingState &AState);
    void FormatParensApart(TNode *ANode, TSQLFormattingState &AState);
    void FormatName(TNode *ANode, TSQLFormattingState &AState);
    void FormatComment(TNode *ANode, TSQLFormattingState &AState);

    TDBObjectList FDBObjectList;
    TSQLFormatterOptions *FOptions;
    std::unique_ptr<TSQLFormattingState> FTopLevelState;
};

// The dialect a document's highlighter stands for, by how its name ends ("SQL - Transact").
TDatabase DatabaseFromHighlighterName(const QString &AHighlighterName);

// Formats SQL text of a dialect with the options built from the global settings object. Text that
// does not parse is kept, under the error header line.
QString FormatSQL(const QString &ASQL, TDatabase ADatabase, const TDBObjectList &ADBObjectList);
