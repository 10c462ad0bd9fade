// The tree walker of the SQL formatter and the layout rules of every node type.

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.h"

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.ParseTree.h"

#include <QThread>

#include <algorithm>
#include <exception>
#include <functional>

using nt = TNodeType;

namespace {
// Goes in front of the result when the caller reports a parse error; for a whole tree that is a
// root whose "errorFound" attribute is "1".
const QString ErrorHeader = QStringLiteral("-- ERRORS ENCOUNTERED DURING SQL PARSING.");

// Takes null and answers false, so the rules can pass the result of Parent(), NextSibling() or
// GrandParent() straight in without testing it first.
bool Is(const TNode *ANode, TNodeType AType)
{
    return ANode && ANode->NodeType() == AType;
}

// ANode itself must not be null. The result is null for a node with fewer than two ancestors,
// which Is() then treats as no match.
const TNode *GrandParent(const TNode *ANode)
{
    return ANode->Parent() ? ANode->Parent()->Parent() : nullptr;
}

// Changes a to z and nothing else: the two ASCII cases lie 32 code units apart. A letter outside
// ASCII comes back as it is, unlike with QString::toUpper, and the length stays one.
QString AsciiUpper(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QString(QChar(c.unicode() - 32)) : QString(c);
}

// Works on a copy. Like AsciiUpper it leaves letters outside ASCII alone.
QString AsciiLower(QStringView AText)
{
    QString s = AText.toString();
    for (QChar &c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return s;
}

// The blanks, tabs and line breaks at the ends of the result go; other control characters are part
// of the text (a word's, where they stand next to one) and stay.
bool IsTrimmedBlank(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return c == 0x20 || (c >= 0x09 && c <= 0x0D);
}

// Index of the first character to keep. For a text of blanks alone this is its size, while
// TrimmedEnd gives 0, so a caller that uses both has to keep the end from falling before the
// start.
qsizetype TrimmedStart(const QString &AText)
{
    qsizetype i = 0;
    while (i < AText.size() && IsTrimmedBlank(AText.at(i)))
        ++i;
    return i;
}

// Index just past the last character to keep, or 0 when there is none.
qsizetype TrimmedEnd(const QString &AText)
{
    qsizetype n = AText.size();
    while (n > 0 && IsTrimmedBlank(AText.at(n - 1)))
        --n;
    return n;
}

// Restores an option changed for the content of one parenthesis, also when an exception passes.
class TExpandCommaListsGuard
{
public:
    // The options object is shared by the whole walk, so switching the option off here reaches
    // every node formatted while the guard lives. Guards may nest: an inner one saves the value
    // false and puts false back, and the outermost active one brings back the first value. With
    // AActive false nothing is touched.
    TExpandCommaListsGuard(TSQLFormatterOptions &AOptions, bool AActive)
        : FOptions(AOptions), FActive(AActive), FSaved(AOptions.ExpandCommaLists())
    {
        if (FActive)
            FOptions.SetExpandCommaLists(false);
    }
    ~TExpandCommaListsGuard()
    {
        if (FActive)
            FOptions.SetExpandCommaLists(FSaved);
    }
    // A copy would restore the saved value a second time, at the end of its own life, so copying
    // is ruled out.
    TExpandCommaListsGuard(const TExpandCommaListsGuard &) = delete;
    TExpandCommaListsGuard &operator=(const TExpandCommaListsGuard &) = delete;

private:
    TSQLFormatterOptions &FOptions;
    bool FActive;
    bool FSaved;
};
} // namespace

// Mode 0 gives upper case, 1 lower case, 2 a capital followed by lower case, and any other value
// leaves the text alone. Modes 0 and 1 use Qt's Unicode mapping, mode 2 changes ASCII letters
// only. In mode 2 a leading colon is stepped over, so ":cUSTOMER" becomes ":Customer"; a text of
// one character or none comes back unchanged, which also keeps the at(1) below in range.
QString TSQLFormatter::CapitalizeText(const QString &AText, TCapitalization AMode)
{
    switch (AMode) {
    case 0:
        return AText.toUpper();
    case 1:
        return AText.toLower();
    case 2:
        if (AText.size() <= 1)
            return AText;
        if (AText.startsWith(QLatin1Char(':')))
            return QStringLiteral(":") + AsciiUpper(AText.at(1)) + AsciiLower(QStringView(AText).mid(2));
        return AsciiUpper(AText.at(0)) + AsciiLower(QStringView(AText).mid(1));
    default:
        return AText;
    }
}

// A leading colon picks the parameter setting instead of the label setting. The same colon is then
// stepped over by mode 2 of CapitalizeText.
QString TSQLFormatter::CapitalizeName(const QString &AText) const
{
    return CapitalizeText(AText, AText.startsWith(QLatin1Char(':')) ? FOptions->FCaseParameter
                                                                    : FOptions->FCaseLabel);
}

// For callers that have no use for the literal ranges; they are collected and dropped.
QString TSQLFormatter::Execute(TNode *ANode)
{
    std::vector<TSQLLiteralRange> ranges;
    return Execute(ANode, ranges);
}

namespace {
// The walk recurses once per tree level; deep trees (thousands of nested parentheses) get a thread
// with a stack to match, far deeper ones are refused instead of overflowing the stack.
constexpr int ShallowTreeDepth = 1000;
// With StackPerLevel this also bounds the stack request: 200000 * 4096 + 8 MiB is 827,588,608
// bytes, which still fits the uint that setStackSize takes. Raising either constant means checking
// that sum again.
constexpr int MaxTreeDepth = 200000;
constexpr qsizetype StackPerLevel = 4096;

// Counts levels with a list of its own instead of recursion, because it runs before it is known
// whether the stack could hold a recursive walk. ARoot must not be null and counts as level 1, so
// a node without children gives 1.
int TreeDepth(const TNode *ARoot)
{
    int depth = 0;
    std::vector<std::pair<const TNode *, int>> pending{{ARoot, 1}};
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        depth = std::max(depth, level);
        for (const auto &c : node->Children())
            pending.emplace_back(c.get(), level + 1);
    }
    return depth;
}

// Runs AWork on a thread whose stack fits a walk ADepth levels deep.
void RunWithDeepStack(int ADepth, const std::function<void()> &AWork)
{
    // An exception that left the thread's function would end the process. It is caught there,
    // kept, and thrown again on the calling thread once the worker has finished, so callers see
    // the same exceptions as from a direct walk.
    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            AWork();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    // A base of 8 MiB plus the share of each level: a tree 1001 levels deep gets 8,388,608 +
    // 4,100,096 = 12,488,704 bytes. The size has to be set before start() to have an effect.
    worker->setStackSize(static_cast<uint>(8 * 1024 * 1024 + ADepth * StackPerLevel));
    worker->start();
    // The work captures locals of this function and its caller by reference, so the function must
    // not return before the worker has ended. The wait also makes the use of one formatter from
    // two threads strictly one after the other.
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
}
} // namespace

// Picks the way to walk by depth: up to 1000 levels run on the caller's own stack, 1001 to 200000
// on a worker thread, and anything deeper throws before any output is made. A null ANode counts as
// depth 0 and formats as empty text.
QString TSQLFormatter::Execute(TNode *ANode, std::vector<TSQLLiteralRange> &ALiteralRanges)
{
    const int depth = ANode ? TreeDepth(ANode) : 0;
    if (depth <= ShallowTreeDepth)
        return ExecuteWalk(ANode, ALiteralRanges);
    if (depth > MaxTreeDepth)
        throw Exception(QStringLiteral("The SQL text is nested too deeply to be formatted."));
    QString result;
    RunWithDeepStack(depth, [&] { result = ExecuteWalk(ANode, ALiteralRanges); });
    return result;
}

// Formats the children of ANode, not ANode itself: FormatNode has no rule for the root and throws
// on it. One state serves all the children, so a break or space left pending by one is settled by
// the next.
QString TSQLFormatter::ExecuteWalk(TNode *ANode, std::vector<TSQLLiteralRange> &ALiteralRanges)
{
    BeginTopLevelNodes(Is(ANode, nt::ntSQLRoot) &&
                       ANode->GetAttributeValue(QStringLiteral("errorFound")) == QLatin1String("1"));
    if (ANode)
        FormatAllChildren(ANode, *FTopLevelState);
    return EndTopLevelNodes(ALiteralRanges);
}

// Starts a run that FormatTopLevelNode feeds node by node and EndTopLevelNodes closes; the other
// two read FTopLevelState and need this call first. A second call before the end replaces the
// state and drops the text gathered so far.
void TSQLFormatter::BeginTopLevelNodes(bool AErrorFound)
{
    FTopLevelState = std::make_unique<TSQLFormattingState>(FOptions->IndentString(), FOptions->SpacesPerTab(),
                                                           FOptions->MaxLineWidth(), 0);
    if (AErrorFound) {
        FTopLevelState->AddOutputContent(ErrorHeader);
        FTopLevelState->AddOutputLineBreak();
    }
}

// Applies the same depth limits as Execute, but to one node at a time, so a long script is judged
// by its deepest node. A node 999 levels deep counts as 1000 and still runs on the caller's stack;
// at 1000 levels of its own it moves to the worker thread.
void TSQLFormatter::FormatTopLevelNode(TNode *ANode)
{
    // The node's levels and the root's.
    const int depth = TreeDepth(ANode) + 1;
    if (depth <= ShallowTreeDepth)
        FormatNode(ANode, *FTopLevelState);
    else if (depth > MaxTreeDepth)
        throw Exception(QStringLiteral("The SQL text is nested too deeply to be formatted."));
    else
        RunWithDeepStack(depth, [&] { FormatNode(ANode, *FTopLevelState); });
}

// Closes the run: settles a pending break, takes the text out of the state, trims both ends and
// moves the literal ranges to match. The state is gone afterwards, so a new run has to begin with
// BeginTopLevelNodes.
QString TSQLFormatter::EndTopLevelNodes(std::vector<TSQLLiteralRange> &ALiteralRanges)
{
    TSQLFormattingState &state = *FTopLevelState;
    EmitPendingBreak(state);
    QString output = state.TakeOutput();
    const qsizetype start = TrimmedStart(output);
    // For a result of blanks alone the start is the size and the end is 0; the maximum makes the
    // kept part empty instead of negative.
    const qsizetype end = std::max(start, TrimmedEnd(output));
    ALiteralRanges.clear();
    for (const TSQLLiteralRange &r : state.LiteralRanges()) {
        // Ranges are counted from the untrimmed text and must be clipped and shifted. With start 2
        // and end 7, a range at 4 of length 3 becomes one at 2 of length 3, and a range at 5 of
        // length 4 is cut to length 2 at 3. One that lies wholly in the trimmed ends has e <= s
        // and is left out.
        const qsizetype s = std::max(r.Start, start) - start;
        const qsizetype e = std::min(r.Start + r.Length, end) - start;
        if (e > s)
            ALiteralRanges.push_back({s, e - s});
    }
    // From here on the reference "state" is dangling, so the ranges and the output have to be read
    // before this line.
    FTopLevelState.reset();
    // Trimmed in place: the output is as long as the whole result.
    output.truncate(end);
    // The front goes last: "end" is counted from the untrimmed beginning, and removing the front
    // first would make truncate cut at the wrong place.
    output.remove(0, start);
    return output;
}

// For a selected list of nodes, such as the comments inside a compound keyword.
void TSQLFormatter::FormatChildren(const QList<TNode *> &ANodes, TSQLFormattingState &AState)
{
    for (TNode *n : ANodes)
        FormatNode(n, AState);
}

// The walk never changes the tree: children are visited in place, without a list per node.
void TSQLFormatter::FormatAllChildren(const TNode *ANode, TSQLFormattingState &AState)
{
    for (const auto &c : ANode->Children())
        FormatNode(c.get(), AState);
}

// Formats the direct children of one type, in tree order, and passes over the rest. Rules that
// call it several times fix the order of the parts themselves, and a part that is not there simply
// writes nothing.
void TSQLFormatter::FormatChildrenOf(TNode *ANode, TNodeType AType, TSQLFormattingState &AState)
{
    for (const auto &c : ANode->Children())
        if (c->NodeType() == AType)
            FormatNode(c.get(), AState);
}

// Settles what earlier nodes left pending, just before new text is written. A break wins over a
// space, so the two are not both written. With UnIndentInitialBreak the break is made one level
// further out and the level put back at once: the first line of a clause stands outside, its later
// lines inside. That flag is cleared even when no break was due, so it cannot leak to a later one.
void TSQLFormatter::EmitPendingWhiteSpace(TSQLFormattingState &AState)
{
    if (AState.BreakExpected()) {
        if (AState.UnIndentInitialBreak()) {
            AState.DecreaseIndent();
            AState.WhiteSpaceBreakToNextLine();
            AState.IncreaseIndent();
        } else
            AState.WhiteSpaceBreakToNextLine();
    } else if (AState.WordSeparatorExpected())
        AState.AddOutputSpace();
    AState.SetUnIndentInitialBreak(false);
    AState.SetWordSeparatorExpected(false);
}

// Settles the space alone and leaves a pending break pending.
void TSQLFormatter::EmitPendingSpace(TSQLFormattingState &AState)
{
    if (AState.WordSeparatorExpected())
        AState.AddOutputSpace();
    AState.SetWordSeparatorExpected(false);
}

// For punctuation that belongs to the word before it: a due break is made, but no space is written
// and the word separator flag keeps its value.
void TSQLFormatter::EmitPendingBreak(TSQLFormattingState &AState)
{
    if (AState.BreakExpected())
        AState.WhiteSpaceBreakToNextLine();
}

// Goes down through clauses and DDL blocks to the first node that is neither of these, nor
// whitespace or a comment. The result is null when such a container turns out to be empty.
TNode *TSQLFormatter::FirstSignificantNode(TNode *ANode)
{
    TNode *n = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(ANode);
    while (n && (Is(n, nt::ntSQLClause) || Is(n, nt::ntDDLProceduralBlock) || Is(n, nt::ntDDLOtherBlock) ||
                 Is(n, nt::ntDDLDeclareBlock)))
        n = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(n);
    return n;
}

// Acts only when a statement has ended before this one. A SET, DECLARE or PRINT that follows the
// same keyword takes its number of breaks from NewClauseLineBreaks, so that runs of them can be
// kept tight; other statements get one. The pending flags are cleared at the end, because the
// separation is already written and the first keyword would otherwise add to it.
void TSQLFormatter::SeparateStatements(TNode *ANode, TSQLFormattingState &AState)
{
    if (!AState.StatementBreakExpected())
        return;
    const TNode *first = FirstSignificantNode(ANode);
    const QString recent = AState.GetRecentKeyword();
    bool repeated = false;
    if (Is(first, nt::ntOtherKeyword) && !recent.isEmpty()) {
        const QString kw = first->TextValue().toUpper();
        repeated = kw == recent && (kw == QLatin1String("SET") || kw == QLatin1String("DECLARE") ||
                                    kw == QLatin1String("PRINT"));
    }
    const int breaks = repeated ? FOptions->NewClauseLineBreaks() : 1;
    for (int i = 0; i < breaks; ++i)
        AState.AddOutputLineBreak();
    AState.Indent(AState.IndentLevel());
    AState.SetBreakExpected(false);
    AState.SetStatementBreakExpected(false);
    AState.SetWordSeparatorExpected(false);
}

// Finds the width to which column names are padded. The first child after the opening, and after
// each comma, that is not whitespace counts as a name: for "(id INT, customer INT)" the lengths
// are 2 and 8, and the result is 8. Only direct children are looked at, so a comma inside nested
// parentheses starts no new name. The result 0 means that nothing is padded.
int TSQLFormatter::MeasureColumnNames(TNode *ANode)
{
    const QList<TNode *> parens = ANode->ChildrenByName(nt::ntDDLParens);
    if (parens.isEmpty())
        return 0;
    bool expectName = true;
    int width = 0;
    for (const auto &c : parens.first()->Children()) {
        if (c->NodeType() != nt::ntWhitespace && expectName) {
            width = std::max(width, static_cast<int>(c->TextValue().size()));
            expectName = false;
        }
        if (c->TextValue() == QLatin1String(","))
            expectName = true;
        if (c->TextValue() == QLatin1String("CONSTRAINT"))
            break;
    }
    return width;
}

// Writes one node and, through the rules, everything below it. Rules seldom write blanks directly:
// they set flags for a due break or space, and the next node that writes text settles them. That
// is why the order of the flag calls and the walks within a case matters.
void TSQLFormatter::FormatNode(TNode *ANode, TSQLFormattingState &AState)
{
    if (!ANode)
        return;
    // Remembered for the check at the end: each rule must leave the indent level as it found it,
    // whatever its children do.
    const int level = AState.IndentLevel();
    if (OnLog) {
        QString log = NodeTypeName(ANode->NodeType()).mid(2);
        if (ANode->NodeType() != nt::ntWhitespace && !ANode->TextValue().trimmed().isEmpty())
            log += QStringLiteral(": ") + ANode->TextValue();
        OnLog(log);
    }
    TSQLFormattingState &s = AState;
    const QString &text = ANode->TextValue();
    auto walkAll = [&] { FormatAllChildren(ANode, s); };
    auto walk = [&](TNodeType AType) { FormatChildrenOf(ANode, AType, s); };
    // The common form for operators and the like: settle what is pending, write the text in
    // keyword case, ask for a space after it. It does not call SetRecentKeyword, so rules that ask
    // for the recent keyword are not thrown off by an operator in between.
    auto writeKeywordToken = [&] {
        EmitPendingWhiteSpace(s);
        s.AddOutputContent(KeywordCase(text));
        s.SetWordSeparatorExpected(true);
    };
    bool handled = true;
    // There is no default case. A new node type needs a case of its own here; without one its node
    // would write nothing and raise no error.
    switch (ANode->NodeType()) {
    case nt::ntSQLStatement:
        // One state serves many statements, so what the previous one set is cleared first.
        // SeparateStatements has to run before ResetKeywords, since it compares the recent keyword
        // of the previous statement with the first word of this one.
        s.SetSelectStatement(false);
        s.SetUpdateStatement(false);
        s.SetCreateTableOrViewBlock(false);
        s.SetInsideTableOrViewBlock(false);
        s.SetInsideJoin(false);
        SeparateStatements(ANode, s);
        s.ResetKeywords();
        walkAll();
        s.SetStatementBreakExpected(true);
        break;
    case nt::ntSQLClause:
        // The raised level together with UnIndentInitialBreak puts the clause's first line at the
        // outer level and later lines one level in. The extra alignment spaces are dropped after
        // the walk so that they don't shift the next clause.
        s.SetColumnMaxWidth(0);
        s.SetUnIndentInitialBreak(true);
        s.SetInsideJoin(false);
        s.IncreaseIndent();
        walkAll();
        s.SetAdditionalSpaces(0);
        s.DecreaseIndent();
        if (FOptions->NewClauseLineBreaks() > 0)
            s.SetBreakExpected(true);
        break;
    case nt::ntBatchSeparator:
        s.WhiteSpaceBreakToNextLine();
        walkAll();
        s.SetBreakExpected(true);
        break;
    case nt::ntSetOperatorClause:
        // The breaks are made one level out, so the operator stands outside the indent of the
        // surrounding text. The line break after it is written at once, and the pending flag is
        // cleared to keep a second one from following.
        s.DecreaseIndent();
        s.WhiteSpaceBreakToNextLine();
        s.WhiteSpaceBreakToNextLine();
        s.IncreaseIndent();
        walkAll();
        s.AddOutputLineBreak();
        s.SetBreakExpected(false);
        break;
    case nt::ntContainerMultiStatementBody:
    case nt::ntContainerSingleStatementBody:
    case nt::ntMergeAction:
        FormatStatementBody(ANode, s);
        break;
    case nt::ntBeginEndBlock:
    case nt::ntTryBlock:
    case nt::ntCatchBlock:
        FormatBlock(ANode, s);
        break;
    case nt::ntCaseStatement:
        // The parts are written in this fixed order, with the closing keyword last; the expand
        // option gives that keyword a line of its own.
        walk(nt::ntContainerOpen);
        walk(nt::ntCaseInput);
        walk(nt::ntCaseWhen);
        walk(nt::ntCaseElse);
        if (FOptions->ExpandCaseStatements())
            s.SetBreakExpected(true);
        walk(nt::ntContainerClose);
        break;
    case nt::ntCaseWhen:
    case nt::ntCaseThen:
    case nt::ntCaseElse:
        // One rule for three node types: each walk writes nothing where the node has no such
        // child. A THEN part is written last, after the condition it belongs to.
        if (FOptions->ExpandCaseStatements())
            s.SetBreakExpected(true);
        walk(nt::ntContainerOpen);
        walk(nt::ntContainerContentBody);
        walk(nt::ntCaseThen);
        break;
    case nt::ntBetweenCondition:
        // The closing container is written between the two bounds, where SQL has the AND of a
        // BETWEEN, and not at the end. A break for the expanded form is left pending after the
        // upper bound, so it falls in front of whatever comes next.
        walk(nt::ntContainerOpen);
        s.IncreaseIndent();
        walk(nt::ntBetweenLowerBound);
        walk(nt::ntContainerClose);
        walk(nt::ntBetweenUpperBound);
        if (FOptions->ExpandBetweenConditions())
            s.SetBreakExpected(true);
        s.DecreaseIndent();
        break;
    case nt::ntBetweenLowerBound:
    case nt::ntBetweenUpperBound:
    case nt::ntBooleanExpression:
    case nt::ntCaseInput:
        EmitPendingWhiteSpace(s);
        walkAll();
        break;
    case nt::ntElseClause:
        // ELSE is written one level out to line up with its IF; the level is back before the body
        // is walked.
        s.DecreaseIndent();
        walk(nt::ntContainerOpen);
        s.IncreaseIndent();
        walk(nt::ntContainerSingleStatementBody);
        break;
    case nt::ntJoinOnSection:
        // The option is tested around each step because it controls three things: the break before
        // ON, and the raising and lowering of the level for the condition. The last two must stay
        // paired.
        if (FOptions->BreakJoinOnSections())
            s.SetBreakExpected(true);
        walk(nt::ntContainerOpen);
        if (FOptions->BreakJoinOnSections())
            s.IncreaseIndent();
        walk(nt::ntContainerContentBody);
        if (FOptions->BreakJoinOnSections())
            s.DecreaseIndent();
        break;
    case nt::ntCTEAlias:
        s.SetUnIndentInitialBreak(true);
        walkAll();
        break;
    case nt::ntCTEAsBlock:
    case nt::ntCursorForOptions:
        // Only the opening words stand one level out; the body is written at the restored level.
        s.SetBreakExpected(true);
        s.DecreaseIndent();
        walk(nt::ntContainerOpen);
        s.IncreaseIndent();
        walk(nt::ntContainerContentBody);
        break;
    case nt::ntCursorForBlock:
    case nt::ntDDLAsBlock:
        // Unlike the case above, the body stays at the outer level too and starts on a line of its
        // own, since the level is restored only after it.
        s.SetBreakExpected(true);
        s.DecreaseIndent();
        walk(nt::ntContainerOpen);
        s.SetBreakExpected(true);
        walk(nt::ntContainerContentBody);
        s.IncreaseIndent();
        break;
    case nt::ntDDLReturns:
    case nt::ntMergeUsing:
    case nt::ntMergeWhen:
        s.SetBreakExpected(true);
        s.SetUnIndentInitialBreak(true);
        walkAll();
        break;
    case nt::ntDDLWithClause:
    case nt::ntMergeThen:
        s.SetBreakExpected(true);
        s.SetUnIndentInitialBreak(true);
        s.IncreaseIndent();
        walkAll();
        s.DecreaseIndent();
        break;
    case nt::ntMergeCondition:
        s.SetBreakExpected(true);
        s.SetUnIndentInitialBreak(true);
        // The three extra spaces hold while the condition's children are written and are taken
        // back afterwards.
        s.SetAdditionalSpaces(3);
        walkAll();
        s.SetAdditionalSpaces(0);
        break;
    case nt::ntDDLPermissionWith:
    case nt::ntPermissionsRecipient:
    case nt::ntPermissionsTarget:
        // Cancels a break left by the part before, so that these parts go on in the same line.
        s.SetBreakExpected(false);
        walkAll();
        break;
    case nt::ntTriggerCondition:
        s.DecreaseIndent();
        s.WhiteSpaceBreakToNextLine();
        s.IncreaseIndent();
        walkAll();
        break;
    case nt::ntDDLDetailParens:
    case nt::ntFunctionParens:
        // Dropping the due space joins the parenthesis to the word before it: "COUNT(" and not
        // "COUNT (".
        s.SetWordSeparatorExpected(false);
        EmitPendingBreak(s);
        s.AddOutputContent(QStringLiteral("("));
        walkAll();
        // A parenthesis that the text never closed gets no ")": the formatter must not add what
        // was not written.
        if (ANode->Closed()) {
            EmitPendingBreak(s);
            s.AddOutputContent(QStringLiteral(")"));
        }
        s.SetWordSeparatorExpected(true);
        break;
    case nt::ntBeginTransaction:
    case nt::ntCommitTransaction:
    case nt::ntContainerClose:
    case nt::ntContainerContentBody:
    case nt::ntContainerOpen:
    case nt::ntCTEWithClause:
    case nt::ntCursorDeclaration:
    case nt::ntDDLAlterTableOrViewBlock:
    case nt::ntDDLDeclareBlock:
    case nt::ntDDLForSelectBlock:
    case nt::ntDDLOtherBlock:
    case nt::ntDDLProceduralBlock:
    case nt::ntDDLSequenceBlock:
    case nt::ntIfStatement:
    case nt::ntMergeClause:
    case nt::ntMergeTarget:
    case nt::ntPermissionsBlock:
    case nt::ntPermissionsDetail:
    case nt::ntRollbackTransaction:
    case nt::ntSaveTransaction:
    case nt::ntSelectionTarget:
    case nt::ntWhileLoop:
        walkAll();
        break;
    case nt::ntDDLCreateTableOrViewBlock:
        // FormatParensApart reads this flag and the column width when it reaches the column list,
        // so both must be set before the walk. The width is zeroed first to drop one left by an
        // earlier table.
        s.SetCreateTableOrViewBlock(true);
        s.SetColumnMaxWidth(0);
        if (FOptions->RightPadColumnNames())
            s.SetColumnMaxWidth(MeasureColumnNames(ANode));
        walkAll();
        break;
    case nt::ntDDLParens:
    case nt::ntExpressionParens:
    case nt::ntInParens:
    case nt::ntSelectionTargetParens:
        FormatParensApart(ANode, s);
        break;

    case nt::ntAlphaOperator:
    case nt::ntAsterisk:
    case nt::ntEqualsSign:
    case nt::ntOtherOperator:
    case nt::ntPseudoName:
        writeKeywordToken();
        break;
    case nt::ntAndOperator:
    case nt::ntOrOperator:
        FormatBooleanOperator(ANode, s);
        break;
    case nt::ntCircumflex:
    case nt::ntPeriod:
    case nt::ntScopeResolutionOperator:
    case nt::ntSemicolon: {
        const bool semicolon = ANode->NodeType() == nt::ntSemicolon;
        // A period or the like asks for no space after it, so the next part of a name joins on; a
        // semicolon does ask for one. In neither case is a due space written before it by this
        // flag.
        s.SetWordSeparatorExpected(semicolon);
        if (s.GetRecentKeyword() == QLatin1String("SET"))
            s.AddOutputSpace();
        EmitPendingBreak(s);
        // A period right after a number or an amount would read as its decimal point.
        if (ANode->NodeType() == nt::ntPeriod && s.EndsWithNumber())
            s.AddOutputSpace();
        s.AddOutputContent(text);
        if (semicolon) {
            const QString recent = s.GetRecentKeyword();
            // Outside BEGIN and END the next line starts at once, except where DECLARE, SET or
            // TERM is the recent keyword. Inside a block this rule asks for a break only after IF,
            // and leaves it pending, one level out.
            if (s.BeginCount() == 0 && recent != QLatin1String("DECLARE") && recent != QLatin1String("SET") &&
                recent != QLatin1String("TERM"))
                s.WhiteSpaceBreakToNextLine();
            else if (recent == QLatin1String("IF")) {
                s.SetUnIndentInitialBreak(true);
                s.SetBreakExpected(true);
            }
        }
        break;
    }
    case nt::ntComma:
        FormatComma(ANode, s);
        break;
    case nt::ntThenKeyword:
        EmitPendingWhiteSpace(s);
        s.AddOutputContent(KeywordCase(text));
        // No word separator is needed here: the pending break already keeps the next word apart.
        s.SetBreakExpected(true);
        break;
    case nt::ntExceptionKeyword:
        s.SetBreakExpected(true);
        writeKeywordToken();
        break;
    case nt::ntOnExternalKeyword:
        s.SetBreakExpected(true);
        EmitPendingWhiteSpace(s);
        s.SetRecentKeyword(text);
        s.AddOutputContent(KeywordCase(text));
        s.SetWordSeparatorExpected(true);
        break;
    case nt::ntFunctionKeyword:
        EmitPendingWhiteSpace(s);
        s.SetRecentKeyword(text);
        s.AddOutputContent(KeywordCase(text));
        s.SetWordSeparatorExpected(true);
        break;
    case nt::ntSetTermKeyword:
        // A word due before it and a word written as the new terminator after it stay apart:
        // joined, they would make other words of the text.
        s.SetWordSeparatorExpected(s.WordSeparatorExpected() || text.toUpper() == QLatin1String("TERM"));
        EmitPendingWhiteSpace(s);
        s.SetRecentKeyword(text);
        s.AddOutputContent(KeywordCase(text));
        s.SetWordSeparatorExpected(true);
        break;
    case nt::ntExecuteBlockKeyword:
        EmitPendingWhiteSpace(s);
        s.AddOutputContent(KeywordCase(text));
        s.AddOutputLineBreak();
        break;
    case nt::ntExecuteBlockAsKeyword:
        s.AddOutputContent(KeywordCase(text));
        s.SetBreakExpected(false);
        break;
    case nt::ntCheck:
        s.AddOutputLineBreak();
        s.SetRecentKeyword(text);
        s.AddOutputContent(KeywordCase(text));
        s.SetWordSeparatorExpected(true);
        break;
    case nt::ntTriggerActive:
        s.AddOutputLineBreak();
        s.AddOutputContent(KeywordCase(text));
        break;
    case nt::ntLabel:
    case nt::ntMonetaryValue:
    case nt::ntOtherNode:
    case nt::ntQuotedString:
        FormatName(ANode, s);
        break;
    case nt::ntString:
    case nt::ntNationalString:
        EmitPendingWhiteSpace(s);
        // The N is not part of the node's text and is written here. The string itself goes out as
        // literal content, with no change of case.
        if (ANode->NodeType() == nt::ntNationalString)
            s.AddOutputContent(QStringLiteral("N"));
        s.AddLiteralContent(text);
        s.SetWordSeparatorExpected(true);
        break;
    case nt::ntBracketQuotedName:
        EmitPendingWhiteSpace(s);
        // The node's text holds the name without its brackets, so they are added around it. The
        // name is literal content: keyword and label case do not apply to it.
        s.AddOutputContent(QStringLiteral("["));
        s.AddLiteralContent(text);
        s.AddOutputContent(QStringLiteral("]"));
        s.SetWordSeparatorExpected(true);
        break;
    case nt::ntNumberValue:
        EmitPendingWhiteSpace(s);
        // A number written right after a period would read as one decimal number with it.
        if (s.EndsWith(u'.'))
            s.AddOutputSpace();
        s.AddOutputContent(text.toLower());
        s.SetWordSeparatorExpected(true);
        break;
    case nt::ntBinaryValue:
        EmitPendingWhiteSpace(s);
        // So does a "0x" value: ".0x" reads as ".0" and a word.
        if (s.EndsWith(u'.'))
            s.AddOutputSpace();
        // The prefix is rewritten in lower case whatever it was, and the digits in upper case:
        // "0Xff" becomes "0xFF".
        s.AddOutputContent(QStringLiteral("0x"));
        s.AddOutputContent(text.mid(2).toUpper());
        s.SetWordSeparatorExpected(true);
        break;
    case nt::ntCompoundKeyword:
        FormatCompoundKeyword(ANode, s);
        break;
    case nt::ntDataTypeKeyword:
    case nt::ntOtherKeyword:
    case nt::ntSetKeyword:
        FormatKeyword(ANode, s);
        break;
    case nt::ntSelectKeyword:
    case nt::ntUpdateKeyword:
    case nt::ntDeleteKeyword:
        FormatStatementKeyword(ANode, s);
        break;
    case nt::ntIntoKeyword:
        FormatIntoKeyword(ANode, s);
        break;

    case nt::ntWhitespace:
        // Blanks of the source are dropped, since the layout comes from the pending flags alone.
        break;
    case nt::ntLineBreak:
        s.AddOutputLineBreak();
        break;
    case nt::ntDoubleLineBreak:
        // Normally two breaks, which leave an empty line. Right after BEGIN the first is skipped,
        // so the block does not open with a gap. The flags are cleared because the new line is
        // already there and indented.
        if (!s.StartOfBeginEndBlock())
            s.AddOutputLineBreak();
        s.AddOutputLineBreak();
        s.SetBreakExpected(false);
        s.SetWordSeparatorExpected(false);
        s.Indent(s.BeginCount());
        break;
    case nt::ntMultiLineComment:
    case nt::ntSingleLineComment:
        FormatComment(ANode, s);
        break;
    case nt::ntNone:
    case nt::ntSQLRoot:
        // The root is walked through its children and must not come here itself.
        handled = false;
        break;
    }
    if (!handled)
        throw Exception(QStringLiteral("Code error: Unrecognized node name"));
    // Catches a rule that raised the level without lowering it, or the reverse, at the node where
    // it happened instead of as a shifted layout further on.
    if (AState.IndentLevel() != level)
        throw Exception(QStringLiteral("Code error: Indenting is wrong."));
}

// Writes the body of an IF, ELSE or loop, a block's statements or a MERGE action, starting on a
// new line. FormatBlock moves a BEGIN block in a single-statement body one level out itself, so
// the unindent here skips an IF body whose first statement opens with such a block; doing both
// would move it two levels.
void TSQLFormatter::FormatStatementBody(TNode *ANode, TSQLFormattingState &AState)
{
    bool unindent = false;
    if (Is(ANode, nt::ntContainerSingleStatementBody) && Is(ANode->Parent(), nt::ntIfStatement) &&
        AState.LastKeyword() != QLatin1String("ELSE")) {
        // Statement, clause and first node of the body. If one of them is missing there is no
        // block, and the body is unindented like a plain statement.
        const TNode *a = ANode->FirstChild();
        const TNode *b = a ? a->FirstChild() : nullptr;
        const TNode *c = b ? b->FirstChild() : nullptr;
        unindent = !a || !b || !c || !Is(c, nt::ntBeginEndBlock);
    }
    const bool merge = Is(ANode, nt::ntMergeAction);
    if (merge)
        AState.DecreaseIndent();
    if (unindent)
        AState.DecreaseIndent();
    AState.SetBreakExpected(true);
    FormatAllChildren(ANode, AState);
    if (unindent)
        AState.IncreaseIndent();
    if (merge)
        AState.IncreaseIndent();
    // The last statement of the body has asked for a separation. It is withdrawn here, so that an
    // ELSE or END after the body doesn't inherit it.
    AState.SetStatementBreakExpected(false);
    AState.SetUnIndentInitialBreak(false);
}

// Writes the opening, the statements and the closing keyword, the last one level further out than
// the statements and on its own line. A block that is the whole body of a single-statement
// container is moved out by one more level.
void TSQLFormatter::FormatBlock(TNode *ANode, TSQLFormattingState &AState)
{
    const TNode *p = ANode->Parent();
    const bool outdent = Is(p, nt::ntSQLClause) && Is(p->Parent(), nt::ntSQLStatement) &&
                         Is(p->Parent()->Parent(), nt::ntContainerSingleStatementBody);
    if (outdent)
        AState.DecreaseIndent();
    FormatChildrenOf(ANode, nt::ntContainerOpen, AState);
    FormatChildrenOf(ANode, nt::ntContainerMultiStatementBody, AState);
    AState.DecreaseIndent();
    AState.SetBreakExpected(true);
    FormatChildrenOf(ANode, nt::ntContainerClose, AState);
    AState.IncreaseIndent();
    if (outdent)
        AState.IncreaseIndent();
}

// Works in a strict order: counters and alignment first, then the breaks this keyword needs, then
// EmitPendingWhiteSpace, and the keyword last. A flag or extra space set after the emit affects
// later lines, not the line this keyword starts.
void TSQLFormatter::FormatKeyword(TNode *ANode, TSQLFormattingState &AState)
{
    const QString &text = ANode->TextValue();
    const QString kw = text.toUpper();
    // The keyword before this one, read before SetRecentKeyword below replaces it.
    const QString recent = AState.GetRecentKeyword();
    const bool align = FOptions->AlignKeywordsRightInStatements();
    const bool inFunction = Is(ANode->Parent(), nt::ntFunctionParens);
    const bool forStatement = AState.ForStatement();
    auto isKw = [&kw](const char *AWord) { return kw == QLatin1String(AWord); };

    // True only until the next keyword: it tells the double line break rule that nothing but BEGIN
    // has come yet.
    AState.SetStartOfBeginEndBlock(isKw("BEGIN"));
    if (isKw("BEGIN"))
        AState.SetBeginCount(AState.BeginCount() + 1);
    // Held at 0, because a text with more ENDs than BEGINs still reaches the formatter and the
    // count is used as an indent.
    if (isKw("END"))
        AState.SetBeginCount(std::max(0, AState.BeginCount() - 1));
    // Constraints are not columns: with the width at 0, FormatComma asks for no more padding in
    // this list.
    if (isKw("CONSTRAINT"))
        AState.SetColumnMaxWidth(0);

    // The extra spaces make up for the length of the word, so that AND and OR end in the same
    // column: 1 + 3 and 2 + 2 both give 4. After FOR the figures are 7 + 3 and 8 + 2, both 10. In
    // a join condition both words get the same number.
    if (align && (AState.SelectStatement() || AState.UpdateStatement()) && !inFunction) {
        if (AState.InsideJoin() && FOptions->BreakJoinOnSections() && (isKw("AND") || isKw("OR")))
            AState.SetAdditionalSpaces(forStatement ? 7 : 3);
        else if (isKw("AND"))
            AState.SetAdditionalSpaces(forStatement ? 7 : 1);
        else if (isKw("OR"))
            AState.SetAdditionalSpaces(forStatement ? 8 : 2);
    }

    if (isKw("INTO") && recent == QLatin1String("FOR"))
        AState.SetBreakExpected(true);
    else if (isKw("DO") && recent == QLatin1String("FOR")) {
        AState.SetBreakExpected(true);
        AState.SetUnIndentInitialBreak(true);
        AState.SetAdditionalSpaces(0);
    } else if (isKw("CASE")) {
        // An outer CASE stays in its line; a nested one starts a new line, four spaces further in.
        // With one CASE open the inner one raises the spaces from 0 to 4 and the count to 2; its
        // END brings them back to 1 and 0, and the outer END sets both to 0.
        if (AState.CaseCount() > 0) {
            AState.SetCaseSpaces(AState.CaseSpaces() + 4);
            AState.WhiteSpaceBreakToNextLine();
        }
        AState.SetCaseCount(AState.CaseCount() + 1);
    } else if (AState.CaseCount() > 0 && isKw("END")) {
        AState.SetCaseCount(AState.CaseCount() - 1);
        AState.SetCaseSpaces(AState.CaseCount() == 0 ? 0 : AState.CaseSpaces() - 4);
    } else if (isKw("THEN"))
        AState.SetBreakExpected(false);

    EmitPendingWhiteSpace(AState);

    // Pads the clause keywords so that they end where SELECT ends, at six characters: FROM takes 2
    // + 4, WHERE, GROUP and ORDER 1 + 5, SET 3 + 3. When the SELECT follows FOR the target is ten,
    // for "FOR SELECT", so FROM takes 6 and WHERE 5. The pad is written as part of the keyword,
    // after any break.
    int prefix = 0;
    const bool setKeyword = Is(ANode, nt::ntSetKeyword);
    if (align && AState.SelectStatement() && !inFunction) {
        if (setKeyword) {
            prefix = 3;
            AState.SetAdditionalSpaces(forStatement ? 11 : 5);
        } else if (isKw("FROM"))
            prefix = forStatement ? 6 : 2;
        else if (isKw("WHEN") && FOptions->ExpandCaseStatements() && !Is(GrandParent(ANode), nt::ntMergeWhen))
            prefix = forStatement ? 6 : 2;
        else if (isKw("WHERE"))
            prefix = forStatement ? 5 : 1;
        else if (FOptions->BreakJoinOnSections() && isKw("ON"))
            prefix = forStatement ? 6 : 2;
        else if (isKw("GROUP") || isKw("ORDER")) {
            prefix = forStatement ? 5 : 1;
            AState.SetAdditionalSpaces(forStatement ? 14 : 8);
        }
    } else if (setKeyword && recent == QLatin1String("UPDATE")) {
        // The same sum for UPDATE, which also has six letters: 3 + 3 for SET here and 1 + 5 for
        // WHERE below.
        prefix = 3;
        AState.SetAdditionalSpaces(5);
    } else if (Is(ANode, nt::ntOtherKeyword) && recent == QLatin1String("UPDATE") && isKw("WHERE"))
        prefix = 1;

    AState.SetRecentKeyword(text);
    AState.AddOutputContent(QString(prefix, QLatin1Char(' ')) + KeywordCase(text));
    AState.SetWordSeparatorExpected(true);
}

// Starts a new set of alignment facts for SELECT, UPDATE or DELETE; for DELETE both statement
// flags end up false. It also ends the effect of an earlier INTO on commas.
void TSQLFormatter::FormatStatementKeyword(TNode *ANode, TSQLFormattingState &AState)
{
    AState.SetExpandCommaInto(false);
    AState.SetSelectStatement(Is(ANode, nt::ntSelectKeyword));
    AState.SetUpdateStatement(Is(ANode, nt::ntUpdateKeyword));
    // Must be read before SetRecentKeyword below, which replaces the FOR. The later keywords of
    // the statement rely on this flag for their wider alignment.
    AState.SetForStatement(AState.GetRecentKeyword() == QLatin1String("FOR"));
    EmitPendingWhiteSpace(AState);
    // Set after the pending break is settled, so the keyword's own line is not shifted, only the
    // lines that follow.
    if (FOptions->AlignKeywordsRightInStatements() && !Is(ANode->Parent(), nt::ntFunctionParens))
        AState.SetAdditionalSpaces(AState.ForStatement() ? 11 : 5);
    AState.SetRecentKeyword(ANode->TextValue());
    AState.AddOutputContent(KeywordCase(ANode->TextValue()));
    AState.SetWordSeparatorExpected(true);
}

// INTO starts its own line, except in MERGE INTO, which stays together. ExpandCommaInto keeps the
// commas of the target list from breaking the line and holds until the next SELECT, UPDATE or
// DELETE keyword.
void TSQLFormatter::FormatIntoKeyword(TNode *ANode, TSQLFormattingState &AState)
{
    const bool merge = AState.GetRecentKeyword() == QLatin1String("MERGE");
    const bool align = FOptions->AlignKeywordsRightInStatements();
    AState.SetBreakExpected(!merge);
    AState.SetExpandCommaInto(true);
    // These spaces are for the line of INTO itself: four after FOR, the width of "FOR ". The value
    // set at the end of the method is for the lines after it.
    AState.SetAdditionalSpaces(AState.ForStatement() && align ? 4 : 0);
    AState.SetUnIndentInitialBreak(!align);
    EmitPendingWhiteSpace(AState);
    AState.SetRecentKeyword(ANode->TextValue());
    AState.AddOutputContent(KeywordCase(ANode->TextValue()));
    AState.SetWordSeparatorExpected(true);
    if (!merge)
        AState.SetAdditionalSpaces(AState.ForStatement() && align ? 9 : 3);
}

// Writes a keyword of several words from its "simpleText" attribute as one piece, which joins the
// words with no regard to the blanks or comments between them in the source.
void TSQLFormatter::FormatCompoundKeyword(TNode *ANode, TSQLFormattingState &AState)
{
    EmitPendingWhiteSpace(AState);
    const QString value = ANode->GetAttributeValue(QStringLiteral("simpleText"));
    AState.SetInsideJoin(false);
    int prefix = 0;
    if (FOptions->AlignKeywordsRightInStatements()) {
        // Pads to the same right edge as FormatKeyword: INNER, RIGHT and UNION 1 + 5, LEFT and a
        // bare JOIN 2 + 4. InsideJoin is raised here so that FormatKeyword can align the AND and
        // OR of the join condition.
        const QString upper = value.toUpper();
        const bool forStatement = AState.ForStatement();
        if (upper.startsWith(QLatin1String("INNER")) || upper.startsWith(QLatin1String("RIGHT"))) {
            prefix = forStatement ? 5 : 1;
            AState.SetInsideJoin(true);
        } else if (upper.startsWith(QLatin1String("LEFT")) || upper == QLatin1String("JOIN")) {
            prefix = forStatement ? 6 : 2;
            AState.SetInsideJoin(true);
        } else if (upper.startsWith(QLatin1String("UNION")))
            prefix = 1;
    }
    AState.SetRecentKeyword(value);
    const auto &children = ANode->Children();
    const bool bracketed = std::any_of(children.begin(), children.end(), [](const std::unique_ptr<TNode> &c) {
        return c->NodeType() == nt::ntBracketQuotedName;
    });
    if (!bracketed)
        AState.AddOutputContent(QString(prefix, QLatin1Char(' ')) + KeywordCase(value));
    else {
        // The run text holds a bracketed name without its brackets: written from it, the name would
        // turn into bare words. The words are written in keyword case, the name as it stands.
        QString pending(prefix, QLatin1Char(' '));
        bool first = true;
        for (const auto &c : children) {
            if (TParseTree::IsWhitespaceOrComment(c->NodeType()))
                continue;
            if (!first)
                pending += QLatin1Char(' ');
            if (c->NodeType() == nt::ntBracketQuotedName) {
                AState.AddOutputContent(pending + QLatin1Char('['));
                AState.AddLiteralContent(c->TextValue());
                pending = QStringLiteral("]");
            } else if (c->NodeType() == nt::ntComma)
                pending += QLatin1Char(',');
            else {
                // In mode 2 a whole run gets one capital at its start, "Insert into". Written word
                // by word, the words after the first must therefore be lowered here, or each would
                // get its own capital.
                const QString upper = c->TextValue().toUpper();
                pending += first || FOptions->FCaseKeyword != 2 ? KeywordCase(upper) : AsciiLower(upper);
            }
            first = false;
        }
        AState.AddOutputContent(pending);
    }
    AState.SetWordSeparatorExpected(true);
    AState.IncreaseIndent();
    // Comments that stood between the words were passed over above and follow the whole keyword
    // here, one level in. The separator is asked for again because the comments may have used it
    // up.
    FormatChildren(ANode->ChildrenByNames({nt::ntMultiLineComment, nt::ntSingleLineComment}), AState);
    AState.DecreaseIndent();
    AState.SetWordSeparatorExpected(true);
}

// The context decides the layout. Inside CASE and function parentheses the operator stays in the
// line; elsewhere the options may put a break before it.
void TSQLFormatter::FormatBooleanOperator(TNode *ANode, TSQLFormattingState &AState)
{
    const TNode *grandParent = GrandParent(ANode);
    const bool isAnd = Is(ANode, nt::ntAndOperator);
    if (Is(grandParent, nt::ntCaseWhen) || Is(grandParent, nt::ntCaseStatement) ||
        Is(grandParent, nt::ntFunctionParens)) {
        EmitPendingWhiteSpace(AState);
        // The blank after the word is part of the text, because this branch returns without asking
        // for a separator.
        AState.AddOutputContent(KeywordCase(isAnd ? QStringLiteral("AND ") : QStringLiteral("OR ")));
        return;
    }
    if (Is(grandParent, nt::ntJoinOnSection)) {
        if (FOptions->ExpandJoinOnBooleanExpressions())
            AState.SetBreakExpected(true);
    } else if (Is(grandParent, nt::ntMergeCondition) && Is(ANode->Parent(), nt::ntContainerContentBody))
        AState.SetBreakExpected(false);
    else if (FOptions->ExpandBooleanExpressions())
        AState.SetBreakExpected(true);
    // The word itself is a child of the operator node. Sending it through FormatNode brings in
    // FormatKeyword, which adds the alignment spaces for AND and OR.
    const QList<TNode *> keywords = ANode->ChildrenByName(nt::ntOtherKeyword);
    if (!keywords.isEmpty())
        FormatNode(keywords.first(), AState);
}

// Chooses between breaking the line and a plain space. Trailing commas are written first and leave
// the break pending; leading commas make the break first and then write the comma.
void TSQLFormatter::FormatComma(TNode *ANode, TSQLFormattingState &AState)
{
    // A comma in a column list is followed by the next column name, which FormatName then pads
    // once.
    AState.SetPadColumn(AState.ColumnMaxWidth() > 0);
    const QString last = AState.LastKeyword();
    const bool group = last == QLatin1String("GROUP");
    const bool order = last == QLatin1String("ORDER");
    const TNode *parent = ANode->Parent();
    const bool inIn = Is(parent, nt::ntInParens);
    // IN, GROUP BY and ORDER BY lists answer to options of their own, and this result outranks the
    // general exemption below: "IN (1, 2)" breaks after its comma only when ExpandInLists is on.
    const bool breakForList = (FOptions->ExpandInLists() && inIn) ||
                              (group && FOptions->ExpandGroupByClause()) ||
                              (order && FOptions->ExpandOrderByClause());
    if (FOptions->TrailingCommas()) {
        EmitPendingBreak(AState);
        AState.AddOutputContent(QStringLiteral(","));
        const bool exempt = Is(parent, nt::ntDDLDetailParens) || Is(parent, nt::ntDDLForSelectBlock) ||
                            Is(parent, nt::ntFunctionParens) || inIn || Is(parent, nt::ntPermissionsDetail);
        if (FOptions->ExpandCommaLists() && !group && !order && !exempt && !AState.ExpandCommaInto() &&
            !(Is(parent, nt::ntSelectionTarget) && last == QLatin1String("FROM"))) {
            AState.SetBreakExpected(true);
            return;
        }
        if (breakForList)
            AState.SetBreakExpected(true);
        else
            AState.SetWordSeparatorExpected(true);
        return;
    }
    const bool exempt = Is(parent, nt::ntDDLDetailParens) || Is(parent, nt::ntFunctionParens) || inIn;
    if ((FOptions->ExpandCommaLists() && !group && !order && !exempt && !AState.ExpandCommaInto()) ||
        breakForList) {
        AState.WhiteSpaceBreakToNextLine();
        AState.AddOutputContent(QStringLiteral(","));
        if (FOptions->SpaceAfterExpandedComma())
            AState.SetWordSeparatorExpected(true);
        return;
    }
    EmitPendingBreak(AState);
    AState.AddOutputContent(QStringLiteral(","));
    AState.SetWordSeparatorExpected(true);
}

// Formats the content in a state of its own and then joins it to the outer one, so that flags
// changed inside, such as those of a subquery, do not disturb the statement outside.
void TSQLFormatter::FormatParensApart(TNode *ANode, TSQLFormattingState &AState)
{
    EmitPendingWhiteSpace(AState);
    AState.AddOutputContent(QStringLiteral("("));
    const QString last = AState.LastKeyword();
    const QString recent = AState.GetRecentKeyword();
    const bool insertOption = FOptions->ExpandInsertStatements();
    // Decides whether the content is set apart on its own lines. It reads the option as it stands
    // now, so within parentheses whose guard has switched it off, nested ones are not expanded
    // either.
    bool expand = FOptions->ExpandCommaLists() &&
                  (last == QLatin1String("RETURNS") || last == QLatin1String("CHECK") ||
                   (insertOption && (last == QLatin1String("INSERT INTO") ||
                                     last == QLatin1String("INSERT") || last == QLatin1String("VALUES"))) ||
                   AState.CreateTableOrViewBlock());
    TSQLFormattingState sub(FOptions->IndentString(), FOptions->SpacesPerTab(), FOptions->MaxLineWidth(), 0);
    // The fresh state knows nothing of its surroundings; the column width has to be handed over.
    // InsideTableOrViewBlock marks the content as lying in the column list, so that parentheses
    // nested in it are kept compact.
    if (AState.CreateTableOrViewBlock()) {
        sub.SetColumnMaxWidth(AState.ColumnMaxWidth());
        sub.SetPadColumn(AState.ColumnMaxWidth() > 0);
        sub.SetInsideTableOrViewBlock(true);
    }
    const bool suppress =
        AState.InsideTableOrViewBlock() || last == QLatin1String("ON") || last == QLatin1String("KEY") ||
        last == QLatin1String("REFERENCES") || recent == QLatin1String("PROCEDURE") ||
        recent == QLatin1String("FUNCTION") ||
        (!insertOption && (recent == QLatin1String("INSERT") || recent == QLatin1String("INSERT INTO") ||
                           last == QLatin1String("VALUES")));
    if (suppress)
        expand = false;
    // Has to come before the children are formatted, and PartialAppend after them. PartialAppend
    // takes the inner state by move, so "sub" is not to be used afterwards.
    AState.LendOutput(sub);
    {
        // Stops commas inside from breaking the line while the children are walked. The enclosing
        // braces end its life before the content is joined, and an exception from the walk
        // restores the option as well.
        TExpandCommaListsGuard guard(*FOptions, suppress);
        FormatAllChildren(ANode, sub);
    }
    AState.PartialAppend(std::move(sub), expand);
    if (ANode->Closed()) {
        AState.DecreaseOutputIndent();
        AState.AddOutputContent(QStringLiteral(")"));
    }
    AState.SetWordSeparatorExpected(true);
}

void TSQLFormatter::FormatName(TNode *ANode, TSQLFormattingState &AState)
{
    EmitPendingWhiteSpace(AState);
    const QString &text = ANode->TextValue();
    const int width = AState.ColumnMaxWidth();
    // With a column width of 8 the name "id" gets 6 blanks, so the types line up. A name longer
    // than the width gets none.
    const int padding = std::max(0, width - static_cast<int>(text.size()));
    if (Is(ANode, nt::ntQuotedString)) {
        // A quoted name keeps its case, so it skips CapitalizeName. The blanks are written
        // separately to stay out of the literal. Clearing PadColumn limits the padding to the name
        // itself and spares the words after it in the same column.
        AState.AddLiteralContent(text);
        if (FOptions->RightPadColumnNames() && AState.PadColumn()) {
            AState.AddOutputContent(QString(padding, QLatin1Char(' ')));
            AState.SetPadColumn(false);
        }
    } else if (FOptions->ExpandCommaLists() && FOptions->RightPadColumnNames() && AState.PadColumn() &&
               width > 0) {
        AState.AddOutputContent(CapitalizeName(text + QString(padding, QLatin1Char(' '))));
        AState.SetPadColumn(false);
    } else
        AState.AddOutputContent(CapitalizeName(text));
    AState.SetWordSeparatorExpected(true);
}

// On a new line a comment is indented by the number of open BEGINs, not by the current indent
// level; otherwise it follows the code in the same line after a space.
void TSQLFormatter::FormatComment(TNode *ANode, TSQLFormattingState &AState)
{
    if (AState.BreakExpected()) {
        AState.AddOutputLineBreak();
        AState.Indent(AState.BeginCount());
    } else
        EmitPendingSpace(AState);
    const QString &text = ANode->TextValue();
    if (Is(ANode, nt::ntSingleLineComment)) {
        AState.AddOutputContent(QStringLiteral("--"));
        AState.AddLiteralContent(text);
        AState.EndLineComment();
        // Whatever follows must start on a new line, or it would become part of the comment.
        AState.SetBreakExpected(true);
        return;
    }
    AState.AddOutputContent(QStringLiteral("/*"));
    AState.AddLiteralContent(text);
    // A comment that ends in "/" (its line break or blanks before the "*/" are not kept) keeps a blank
    // before its "*/": joined to the "/" it would read as a nested "/*", which leaves the comment open
    // and takes in the code after it.
    AState.AddOutputContent(text.endsWith(QLatin1Char('/')) ? QStringLiteral(" */") : QStringLiteral("*/"));
    const TNode *next = ANode->NextSibling();
    if (Is(ANode->Parent(), nt::ntSQLStatement))
        AState.SetBreakExpected(true);
    else if (Is(next, nt::ntWhitespace) && TParseTree::ContainsLineBreak(next->TextValue()))
        AState.SetBreakExpected(true);
    else
        AState.SetWordSeparatorExpected(true);
}
