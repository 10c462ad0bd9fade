#include "tools/sqlformatter/Vimbrel.SQL.Formatter.h"

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Parser.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Tokenizer.h"

#include <algorithm>

namespace {
const QString CRLF = QStringLiteral("\r\n");

bool IsBlank(const QString &AText)
{
    for (QChar c : AText)
        if (c.unicode() > 32)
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

void TSQLFormattingState::AddOutputContent(const QString &AContent)
{
    FOutput += AContent;
    if (!IsBlank(AContent))
        FConsecutiveLineBreaks = 0;
}

void TSQLFormattingState::AddLiteralContent(const QString &AContent)
{
    if (!AContent.isEmpty())
        FLiteralRanges.push_back({FOutput.size(), AContent.size()});
    AddOutputContent(AContent);
}

void TSQLFormattingState::AddOutputSpace()
{
    FOutput += QLatin1Char(' ');
}

void TSQLFormattingState::AddOutputLineBreak()
{
    if (FConsecutiveLineBreaks < 2) {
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
    if (FIndentLength <= 0 || FOutput.size() < FIndentLength)
        return;
    if (FOutput.right(FIndentLength) != FIndentString)
        return;
    FOutput.chop(FIndentLength);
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
    qsizetype end = FOutput.size();
    if (FOutput.endsWith(CRLF))
        end -= 2;
    else if (end > 0 && IsLineBreakChar(FOutput.at(end - 1)))
        end -= 1;
    qsizetype start = end;
    while (start > 0 && !IsLineBreakChar(FOutput.at(start - 1)))
        --start;
    return static_cast<int>(end - start);
}

void TSQLFormattingState::PartialAppend(const QString &AValue, bool ABreakExpected)
{
    TSQLFormattingState plain(FIndentString, 1, FMaxLineWidth, 0);
    plain.FOutput = AValue;
    PartialAppend(plain, ABreakExpected);
}

void TSQLFormattingState::PartialAppend(const TSQLFormattingState &ASubState, bool ABreakExpected)
{
    const QString &value = ASubState.FOutput;
    const QString pad(ABreakExpected ? FIndentLevel * FIndentLength : CurrentLineLength(), QLatin1Char(' '));
    QString result;
    result.reserve(value.size() + 2 * (pad.size() + 2));
    if (ABreakExpected)
        result += CRLF + pad;
    const qsizetype base = FOutput.size() + result.size();
    std::size_t rangeIndex = 0;
    std::vector<TSQLLiteralRange> ranges;
    ranges.reserve(ASubState.FLiteralRanges.size());
    qsizetype shift = 0; // characters added so far in front of the sub-state's position
    std::size_t nextRange = 0;
    qsizetype i = 0;
    while (i < value.size()) {
        // Ranges are recorded in order: map each one when its start is reached.
        while (nextRange < ASubState.FLiteralRanges.size() &&
               ASubState.FLiteralRanges[nextRange].Start <= i) {
            const TSQLLiteralRange &r = ASubState.FLiteralRanges[nextRange++];
            ranges.push_back({base + r.Start + shift, r.Length});
        }
        const qsizetype next = value.indexOf(CRLF, i);
        if (next < 0) {
            result += QStringView(value).mid(i);
            break;
        }
        // Copy up to the break, then decide whether it lies inside a literal.
        while (nextRange < ASubState.FLiteralRanges.size() &&
               ASubState.FLiteralRanges[nextRange].Start <= next) {
            const TSQLLiteralRange &r = ASubState.FLiteralRanges[nextRange++];
            ranges.push_back({base + r.Start + shift, r.Length});
        }
        result += QStringView(value).mid(i, next + 2 - i);
        if (!InsideRange(ASubState.FLiteralRanges, rangeIndex, next)) {
            result += pad;
            shift += pad.size();
        }
        i = next + 2;
    }
    while (nextRange < ASubState.FLiteralRanges.size()) {
        const TSQLLiteralRange &r = ASubState.FLiteralRanges[nextRange++];
        ranges.push_back({base + r.Start + shift, r.Length});
    }
    if (ABreakExpected)
        result += CRLF + pad;
    FOutput += result;
    FLiteralRanges.insert(FLiteralRanges.end(), ranges.begin(), ranges.end());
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
    for (QChar c : FOutput) {
        if (IsLineBreakChar(c))
            return true;
        if (!c.isSpace())
            return false;
    }
    return false;
}

bool TSQLFormattingState::OutputContainsLineBreak() const
{
    return FOutput.contains(QLatin1Char('\r')) || FOutput.contains(QLatin1Char('\n'));
}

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
    std::unique_ptr<TParseTree> tree = parser.Execute(tokens, options.get());
    TSQLFormatter formatter(options.get());
    formatter.SetDBObjectList(ADBObjectList);
    std::vector<TSQLLiteralRange> literals;
    QString result = formatter.Execute(tree.get(), literals);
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
