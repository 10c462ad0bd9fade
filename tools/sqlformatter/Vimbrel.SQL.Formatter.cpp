#include "tools/sqlformatter/Vimbrel.SQL.Formatter.h"

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Parser.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Tokenizer.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {
const QString CRLF = QStringLiteral("\r\n");

// Blanks and line breaks only: a control character is a word of the text (the tokenizer takes it into
// words), after which the next statement's line break must not be held back as a third empty line.
bool IsBlank(const QString &AText)
{
    for (QChar c : AText)
        if (c != u' ' && (c.unicode() < 0x09 || c.unicode() > 0x0D))
            return false;
    return true;
}

bool IsLineBreakChar(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool InsideRange(const std::vector<TSQLLiteralRange> &ARanges, std::size_t &AFrom, qsizetype APos)
{
    while (AFrom < ARanges.size() && ARanges[AFrom].Start + ARanges[AFrom].Length <= APos)
        ++AFrom;
    return AFrom < ARanges.size() && ARanges[AFrom].Start <= APos;
}
} // namespace

TSQLFormattingState::TSQLFormattingState(const QString &AIndentString, int ASpacesPerTab, int AMaxLineWidth,
                                         int AInitialIndentLevel)
    : FIndentLevel(AInitialIndentLevel), FIndentString(AIndentString), FMaxLineWidth(AMaxLineWidth)
{
    const int tabs = static_cast<int>(AIndentString.count(QLatin1Char('\t')));
    FIndentLength = static_cast<int>(AIndentString.size()) + (ASpacesPerTab - 1) * tabs;
}

void TSQLFormattingState::EndCommentLineBefore(QStringView ANext)
{
    if (FLineCommentEnd < 0)
        return;
    if (FLineCommentEnd != FOutput.size()) {
        FLineCommentEnd = -1;
        return;
    }
    for (const QChar c : ANext) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        FLineCommentEnd = -1;
        if (IsLineBreakChar(c))
            return;
        FBreaks.push_back(FOutput.size());
        FBreaks.push_back(FOutput.size() + 1);
        FOutput += CRLF;
        for (int i = 0; i < FIndentLevel; ++i)
            FOutput += FIndentString;
        return;
    }
    // Blanks only: they trail the comment, which still ends the line.
    FLineCommentEnd += ANext.size();
}

void TSQLFormattingState::AppendRaw(QStringView AText)
{
    EndCommentLineBefore(AText);
    const qsizetype base = FOutput.size();
    for (qsizetype i = 0; i < AText.size(); ++i)
        if (IsLineBreakChar(AText[i]))
            FBreaks.push_back(base + i);
    FOutput += AText;
}

void TSQLFormattingState::AddOutputContent(const QString &AContent)
{
    AppendRaw(AContent);
    if (!IsBlank(AContent))
        FConsecutiveLineBreaks = 0;
}

void TSQLFormattingState::AddLiteralContent(const QString &AContent)
{
    if (!AContent.isEmpty())
        FLiteralRanges.push_back({FOutput.size(), AContent.size()});
    AddOutputContent(AContent);
}

bool TSQLFormattingState::EndsWithNumber() const
{
    // The last word, with the control characters that the tokenizer takes into words.
    const auto inWord = [](QChar AChar) {
        const char16_t c = AChar.unicode();
        return AChar.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' ||
               (c < 0x20 && !(c >= 0x09 && c <= 0x0D));
    };
    // "$" takes the character after it, whatever it is, into an amount.
    if (FOutput.size() >= 2 && FOutput.at(FOutput.size() - 2) == QLatin1Char('$'))
        return true;
    qsizetype i = FOutput.size();
    qsizetype afterPeriod = -1; // where the part after the word's last period begins
    while (i > 0 && inWord(FOutput.at(i - 1))) {
        --i;
        if (afterPeriod < 0 && FOutput.at(i) == QLatin1Char('.'))
            afterPeriod = i + 1;
    }
    const auto number = [this](qsizetype AAt) {
        return AAt >= 0 && AAt < FOutput.size() &&
               (FOutput.at(AAt).isDigit() || FOutput.at(AAt) == QLatin1Char('$'));
    };
    // The word, or its part after its last period (".$0" is a period and an amount).
    return number(i) || number(afterPeriod);
}

void TSQLFormattingState::AddOutputSpace()
{
    EndCommentLineBefore(u" ");
    FOutput += QLatin1Char(' ');
}

void TSQLFormattingState::AddOutputLineBreak()
{
    if (FConsecutiveLineBreaks < 2) {
        FLineCommentEnd = -1;
        FBreaks.push_back(FOutput.size());
        FBreaks.push_back(FOutput.size() + 1);
        FOutput += CRLF;
        ++FConsecutiveLineBreaks;
    }
}

void TSQLFormattingState::Indent(int AIndentLevel)
{
    for (int i = 0; i < AIndentLevel; ++i)
        AddOutputContent(FIndentString);
}

void TSQLFormattingState::WhiteSpaceBreakToNextLine()
{
    AddOutputLineBreak();
    Indent(FIndentLevel);
    if (FAdditionalSpaces > 0)
        AddOutputContent(QString(FAdditionalSpaces, QLatin1Char(' ')));
    if (FCaseSpaces > 0)
        AddOutputContent(QString(FCaseSpaces, QLatin1Char(' ')));
    FBreakExpected = false;
    FWordSeparatorExpected = false;
}

void TSQLFormattingState::DecreaseOutputIndent()
{
    if (FIndentLength <= 0 || FOutput.size() - FStart < FIndentLength)
        return;
    if (QStringView(FOutput).right(FIndentLength) != FIndentString)
        return;
    FOutput.chop(FIndentLength);
    FLineCommentEnd = std::min(FLineCommentEnd, FOutput.size());
    while (!FBreaks.empty() && FBreaks.back() >= FOutput.size())
        FBreaks.pop_back();
    // Literals never end in indentation, but keep the ranges inside the output all the same.
    while (!FLiteralRanges.empty() && FLiteralRanges.back().Start >= FOutput.size())
        FLiteralRanges.pop_back();
    if (!FLiteralRanges.empty()) {
        TSQLLiteralRange &r = FLiteralRanges.back();
        r.Length = std::min(r.Length, FOutput.size() - r.Start);
    }
}

int TSQLFormattingState::CurrentLineLength() const
{
    return LineLengthBefore(FOutput.size());
}

// The length of the last line of this state's output up to AEnd, or of the one before a line break
// that ends it there.
int TSQLFormattingState::LineLengthBefore(qsizetype AEnd) const
{
    qsizetype end = AEnd;
    if (end - FStart >= 2 && FOutput.at(end - 2) == QLatin1Char('\r') &&
        FOutput.at(end - 1) == QLatin1Char('\n'))
        end -= 2;
    else if (end > FStart && IsLineBreakChar(FOutput.at(end - 1)))
        end -= 1;
    auto it = FBreaks.end();
    while (it != FBreaks.begin() && *(it - 1) >= end)
        --it;
    const qsizetype start = it == FBreaks.begin() ? FStart : *(it - 1) + 1;
    return static_cast<int>(end - start);
}

void TSQLFormattingState::PartialAppend(const QString &AValue, bool ABreakExpected)
{
    TSQLFormattingState plain(FIndentString, 1, FMaxLineWidth, 0);
    plain.AppendRaw(AValue);
    PartialAppend(plain, ABreakExpected);
}

void TSQLFormattingState::PartialAppend(const TSQLFormattingState &ASubState, bool ABreakExpected)
{
    const QString &value = ASubState.FOutput;
    const std::vector<qsizetype> &breaks = ASubState.FBreaks;
    const std::vector<TSQLLiteralRange> &literals = ASubState.FLiteralRanges;
    const QString pad(ABreakExpected ? FIndentLevel * FIndentLength : CurrentLineLength(), QLatin1Char(' '));
    if (ABreakExpected) {
        AppendRaw(CRLF);
        FOutput += pad;
    } else
        EndCommentLineBefore(value);
    const qsizetype base = FOutput.size();
    std::size_t rangeIndex = 0;
    qsizetype shift = 0; // characters added so far in front of the sub-state's position
    std::size_t nextRange = 0;
    std::size_t nextBreak = 0; // the first break of the sub-state not yet copied
    auto mapRangesFrom = [&](qsizetype AUpTo) {
        // Ranges are recorded in order: map each one when its start is reached.
        while (nextRange < literals.size() && literals[nextRange].Start <= AUpTo) {
            const TSQLLiteralRange &r = literals[nextRange++];
            FLiteralRanges.push_back({base + r.Start + shift, r.Length});
        }
    };
    auto copy = [&](qsizetype AFrom, qsizetype AEnd) {
        while (nextBreak < breaks.size() && breaks[nextBreak] < AEnd)
            FBreaks.push_back(base + breaks[nextBreak++] + shift);
        FOutput += QStringView(value).mid(AFrom, AEnd - AFrom);
    };
    // The next CR LF at or after AFrom, found among the recorded breaks.
    std::size_t scan = 0;
    auto nextCRLF = [&](qsizetype AFrom) -> qsizetype {
        while (scan < breaks.size()) {
            const qsizetype b = breaks[scan];
            if (b >= AFrom && value.at(b) == QLatin1Char('\r') && b + 1 < value.size() &&
                value.at(b + 1) == QLatin1Char('\n'))
                return b;
            ++scan;
        }
        return -1;
    };
    qsizetype i = 0;
    while (i < value.size()) {
        mapRangesFrom(i);
        const qsizetype next = nextCRLF(i);
        if (next < 0) {
            copy(i, value.size());
            break;
        }
        // Copy up to the break, then decide whether it lies inside a literal.
        mapRangesFrom(next);
        copy(i, next + 2);
        if (!InsideRange(literals, rangeIndex, next)) {
            FOutput += pad;
            shift += pad.size();
        }
        i = next + 2;
    }
    mapRangesFrom(std::numeric_limits<qsizetype>::max());
    if (ABreakExpected) {
        AppendRaw(CRLF);
        FOutput += pad;
    } else if (ASubState.FLineCommentEnd >= 0 && ASubState.FLineCommentEnd == value.size())
        FLineCommentEnd = FOutput.size();
}

void TSQLFormattingState::LendOutput(TSQLFormattingState &ASubState)
{
    ASubState.FOutput = std::exchange(FOutput, QString());
    ASubState.FStart = ASubState.FOutput.size();
    ASubState.FLender = this;
}

void TSQLFormattingState::PartialAppend(TSQLFormattingState &&ASubState, bool ABreakExpected)
{
    if (ASubState.FLender != this) {
        PartialAppend(static_cast<const TSQLFormattingState &>(ASubState), ABreakExpected);
        return;
    }
    const qsizetype start = ASubState.FStart;
    FOutput = std::exchange(ASubState.FOutput, QString());
    ASubState.FLender = nullptr;
    ASubState.FStart = 0;
    const QStringView value = QStringView(FOutput).mid(start);
    // The merge copies the text unchanged unless it opens on a new line, breaks it off a line comment
    // before it, or pads lines after breaks outside its literals.
    bool unchanged = !ABreakExpected;
    bool breaksFirst = false; // a line break comes before anything but blanks
    if (unchanged && FLineCommentEnd == start)
        for (const QChar c : value) {
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
                continue;
            breaksFirst = IsLineBreakChar(c);
            unchanged = breaksFirst;
            break;
        }
    if (unchanged && LineLengthBefore(start) > 0) {
        std::size_t range = 0;
        for (const qsizetype b : ASubState.FBreaks)
            if (FOutput.at(b) == QLatin1Char('\r') && b + 1 < FOutput.size() &&
                FOutput.at(b + 1) == QLatin1Char('\n') && !InsideRange(ASubState.FLiteralRanges, range, b)) {
                unchanged = false;
                break;
            }
    }
    if (!unchanged) {
        // Taken back out and merged as a sub-state of its own.
        TSQLFormattingState detached(FIndentString, 1, FMaxLineWidth, 0);
        detached.FOutput = value.toString();
        detached.FBreaks.reserve(ASubState.FBreaks.size());
        for (const qsizetype b : ASubState.FBreaks)
            detached.FBreaks.push_back(b - start);
        detached.FLiteralRanges.reserve(ASubState.FLiteralRanges.size());
        for (const TSQLLiteralRange &r : ASubState.FLiteralRanges)
            detached.FLiteralRanges.push_back({r.Start - start, r.Length});
        detached.FLineCommentEnd = ASubState.FLineCommentEnd < 0 ? -1 : ASubState.FLineCommentEnd - start;
        FOutput.truncate(start);
        PartialAppend(detached, ABreakExpected);
        return;
    }
    // What the merge does around text it leaves as it is.
    if (FLineCommentEnd >= 0) {
        if (FLineCommentEnd != start || breaksFirst)
            FLineCommentEnd = -1;
        else
            FLineCommentEnd += value.size();
    }
    FBreaks.insert(FBreaks.end(), ASubState.FBreaks.begin(), ASubState.FBreaks.end());
    FLiteralRanges.insert(FLiteralRanges.end(), ASubState.FLiteralRanges.begin(),
                          ASubState.FLiteralRanges.end());
    if (ASubState.FLineCommentEnd >= 0 && ASubState.FLineCommentEnd == FOutput.size())
        FLineCommentEnd = FOutput.size();
}

void TSQLFormattingState::SetRecentKeyword(const QString &AName)
{
    const QString upper = AName.toUpper();
    if (upper == QLatin1String("BY"))
        return;
    FLastKeyword = upper;
    if (!FMostRecentKeywordsAtEachLevel.contains(FIndentLevel))
        FMostRecentKeywordsAtEachLevel.insert(FIndentLevel, upper);
}

QString TSQLFormattingState::GetRecentKeyword() const
{
    const auto it = FMostRecentKeywordsAtEachLevel.lowerBound(FIndentLevel);
    return it == FMostRecentKeywordsAtEachLevel.end() ? QString() : it.value();
}

void TSQLFormattingState::ResetKeywords()
{
    auto it = FMostRecentKeywordsAtEachLevel.lowerBound(FIndentLevel);
    while (it != FMostRecentKeywordsAtEachLevel.end())
        it = FMostRecentKeywordsAtEachLevel.erase(it);
}

bool TSQLFormattingState::StartsWithBreak() const
{
    for (QChar c : QStringView(FOutput).mid(FStart)) {
        if (IsLineBreakChar(c))
            return true;
        if (!c.isSpace())
            return false;
    }
    return false;
}

bool TSQLFormattingState::OutputContainsLineBreak() const
{
    return !FBreaks.empty();
}

namespace {
// Thrown out of the parse when the text turns out to need the error header after all.
struct TSQLRestartWithErrorHeader
{
};

// Formats each node under the root as soon as the parser is past it, then drops the node's children:
// a long script is never held as a whole tree. The error header on top is certain only at the end, so
// the first run assumes none; once the parser marks an error, formatting starts over with the header.
QString FormatWhileParsing(const TSQLTokenList &ATokens, TSQLTokenParser &AParser, TSQLFormatter &AFormatter,
                           TSQLFormatterOptions *AOptions, std::vector<TSQLLiteralRange> &ALiteralRanges)
{
    const QString errorFound = QStringLiteral("errorFound");
    const auto marked = [&errorFound](const TNode *ARoot) {
        return ARoot->GetAttributeValue(errorFound) == QLatin1String("1");
    };
    for (const bool header : {false, true}) {
        int done = 0;
        AFormatter.BeginTopLevelNodes(header);
        AParser.OnTopLevelNodeDone = [&](TNode *ANode) {
            if (!header && marked(ANode->Parent()))
                throw TSQLRestartWithErrorHeader();
            AFormatter.FormatTopLevelNode(ANode);
            while (TNode *child = ANode->LastChild())
                ANode->RemoveChild(child);
            ++done;
        };
        std::unique_ptr<TParseTree> tree;
        try {
            tree = AParser.Execute(ATokens, AOptions);
        } catch (const TSQLRestartWithErrorHeader &) {
            continue;
        } catch (...) {
            AParser.OnTopLevelNodeDone = nullptr;
            throw;
        }
        AParser.OnTopLevelNodeDone = nullptr;
        if (!header && marked(tree.get()))
            continue;
        for (int i = done; i < tree->ChildCount(); ++i)
            AFormatter.FormatTopLevelNode(tree->Child(i));
        return AFormatter.EndTopLevelNodes(ALiteralRanges);
    }
    throw Exception(QStringLiteral("Code error: the SQL text was parsed differently twice."));
}
} // namespace

TDatabase DatabaseFromHighlighterName(const QString &AHighlighterName)
{
    static const std::pair<const char *, TDatabase> endings[] = {
        {"Standard", TDatabase::dbStandard}, {"Firebird", TDatabase::dbFirebird},
        {"Informix", TDatabase::dbInformix}, {"InterBase", TDatabase::dbInterbase},
        {"MariaDB", TDatabase::dbMariaDB},   {"MySQL", TDatabase::dbMySQL},
        {"Oracle", TDatabase::dbOracle},     {"PostgreSQL", TDatabase::dbPostgreSQL},
        {"SQLite", TDatabase::dbSQLite},     {"Sybase", TDatabase::dbSybase},
        {"Transact", TDatabase::dbTransact}};
    for (const auto &e : endings)
        if (AHighlighterName.endsWith(QLatin1String(e.first)))
            return e.second;
    return TDatabase::dbStandard;
}

QString FormatSQL(const QString &ASQL, TDatabase ADatabase, const TDBObjectList &ADBObjectList)
{
    TSQLTokenizer tokenizer;
    const TSQLTokenList &tokens = *tokenizer.Execute(ASQL);
    TSQLTokenParser parser(ADatabase);
    std::unique_ptr<TSQLFormatterOptions> options = BuildSQLFormatterOptions();
    TSQLFormatter formatter(options.get());
    formatter.SetDBObjectList(ADBObjectList);
    std::vector<TSQLLiteralRange> literals;
    QString result = FormatWhileParsing(tokens, parser, formatter, options.get(), literals);
    const QString &indent = options->IndentString();
    if (!SQLFormatterOptionsContainer().IndentUseTab() || indent.isEmpty())
        return result;
    // Each indentation string becomes a TAB, but never inside a literal or comment: that would change
    // what the SQL says.
    QString out;
    out.reserve(result.size());
    qsizetype pos = 0;
    auto convert = [&](qsizetype AEnd) {
        QString segment = result.mid(pos, AEnd - pos);
        segment.replace(indent, QStringLiteral("\t"));
        out += segment;
        pos = AEnd;
    };
    for (const TSQLLiteralRange &r : literals) {
        if (r.Start < pos)
            continue;
        convert(r.Start);
        out += QStringView(result).mid(r.Start, r.Length);
        pos = r.Start + r.Length;
    }
    convert(result.size());
    return out;
}
