#include "editor/model/Wrenpad.Search.Normal.h"

#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Search.Scan.h"

#include <QChar>

#include <algorithm>
#include <limits>

namespace {

// The simple lower-case mapping of every BMP code unit (surrogates map to themselves).
const char16_t *LowerCaseTable()
{
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(0x10000);
        for (char32_t c = 0; c < 0x10000; ++c) {
            const char32_t lower = QChar::isSurrogate(c) ? c : QChar::toLower(c);
            t[c] = lower > 0xFFFF || QChar::isSurrogate(lower) ? char16_t(c) : char16_t(lower);
        }
        return t;
    }();
    return table.data();
}

bool IsSeparator(char32_t C)
{
    if (C < 128)
        return !(C == u'_' || (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'z') ||
                 (C >= u'A' && C <= u'Z'));
    return QChar::isSpace(C) || !(QChar::isLetter(C) || QChar::isDigit(C));
}

// The character that ends just before AIndex (a surrogate pair as one).
bool SeparatorBefore(const char16_t *AText, qsizetype AIndex)
{
    char32_t c = AText[AIndex - 1];
    if (QChar::isLowSurrogate(c) && AIndex >= 2 && QChar::isHighSurrogate(AText[AIndex - 2]))
        c = QChar::surrogateToUcs4(AText[AIndex - 2], char16_t(c));
    return IsSeparator(c);
}

bool SeparatorAt(const char16_t *AText, qsizetype ALength, qsizetype AIndex)
{
    char32_t c = AText[AIndex];
    if (QChar::isHighSurrogate(c) && AIndex + 1 < ALength && QChar::isLowSurrogate(AText[AIndex + 1]))
        c = QChar::surrogateToUcs4(char16_t(c), AText[AIndex + 1]);
    return IsSeparator(c);
}

// The window AStart of length ALength stands between separators or the ends of the text.
bool IsWholeWord(const char16_t *AText, qsizetype ATextLength, qsizetype AStart, qsizetype ALength)
{
    if (AStart > 0 && !SeparatorBefore(AText, AStart))
        return false;
    const qsizetype after = AStart + ALength;
    return after >= ATextLength || SeparatorAt(AText, ATextLength, after);
}

// Every unit whose lower-case form is the given one: AUnits[AStart[f] .. AStart[f + 1]) for f.
struct TUnfoldTable
{
    std::vector<int> Start;
    std::vector<char16_t> Units;
};

const TUnfoldTable &UnfoldTable()
{
    static const TUnfoldTable table = [] {
        const char16_t *lower = LowerCaseTable();
        TUnfoldTable t;
        t.Start.assign(0x10001, 0);
        for (int u = 0; u < 0x10000; ++u)
            ++t.Start[lower[u] + 1];
        for (int f = 0; f < 0x10000; ++f)
            t.Start[f + 1] += t.Start[f];
        t.Units.resize(0x10000);
        std::vector<int> next(t.Start.begin(), t.Start.end() - 1);
        for (int u = 0; u < 0x10000; ++u)
            t.Units[std::size_t(next[lower[u]]++)] = char16_t(u);
        return t;
    }();
    return table;
}

// Reads a unit of the text as it is, or lower-cased through the table.
struct TAsIs
{
    char16_t operator()(char16_t C) const { return C; }
};
struct TLowered
{
    const char16_t *Table;
    char16_t operator()(char16_t C) const { return Table[C]; }
};

// One step of the quick search over AText: ARun is the end of the previous window (-1 at the
// start); returns the start of the next match at least a pattern length further, or -1. AUnit maps
// a text unit to the form the pattern has; AShift is keyed by the low byte of the unit as it is.
template <typename TUnit>
inline qsizetype QuickNext(const char16_t *APattern, qsizetype ALength, const int *AShift, int ALookAt,
                           bool AWholeWords, const char16_t *AText, qsizetype ATextLength, qsizetype &ARun,
                           TUnit AUnit)
{
    const char16_t last = APattern[ALength - 1];
    qsizetype run = ARun + ALength;
    while (run < ATextLength) {
        if (AUnit(AText[run]) != last) {
            // Sunday's step: the unit after the window decides how far it can move.
            if (run + 1 >= ATextLength)
                break;
            run += AShift[std::uint8_t(AText[run + 1])];
            continue;
        }
        const qsizetype start = run - ALength + 1;
        // From the first character on, inline: most windows fail within a unit or two.
        qsizetype k = 0;
        while (k < ALength - 1 && AUnit(AText[start + k]) == APattern[k])
            ++k;
        if (k == ALength - 1 && (!AWholeWords || IsWholeWord(AText, ATextLength, start, ALength))) {
            ARun = run;
            return start;
        }
        run += ALookAt;
        if (run >= ATextLength)
            break;
        run += AShift[std::uint8_t(AText[run])] - 1;
    }
    ARun = run;
    return -1;
}

bool HasLineBreak(const QString &AText)
{
    return AText.contains(u'\r') || AText.contains(u'\n');
}

} // namespace

void WrenpadFoldCase(const char16_t *ASource, qsizetype ALength, char16_t *ATarget)
{
    const char16_t *table = LowerCaseTable();
    qsizetype i = 0;
    while (i < ALength) {
        const qsizetype blockEnd = qMin(i + 8, ALength);
        char16_t any = 0;
        for (qsizetype k = i; k < blockEnd; ++k)
            any |= ASource[k];
        if (any < 0x80) {
            // Plain ASCII: the compiler turns this into vector code.
            for (qsizetype k = i; k < blockEnd; ++k) {
                const char16_t c = ASource[k];
                ATarget[k] = char16_t(c + (char16_t(c - u'A') < 26 ? 32 : 0));
            }
            i = blockEnd;
            continue;
        }
        // The whole block unit by unit (a surrogate pair may reach one unit past it).
        while (i < blockEnd) {
            const char16_t c = ASource[i];
            if (QChar::isHighSurrogate(c) && i + 1 < ALength && QChar::isLowSurrogate(ASource[i + 1])) {
                const char16_t low = ASource[i + 1];
                const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(c, low));
                const bool keeps = lower > 0xFFFF;
                ATarget[i] = keeps ? QChar::highSurrogate(lower) : c;
                ATarget[i + 1] = keeps ? QChar::lowSurrogate(lower) : low;
                i += 2;
            } else {
                ATarget[i] = table[c];
                ++i;
            }
        }
    }
}

QString WrenpadFoldCase(const QString &AText)
{
    QString result(AText.size(), Qt::Uninitialized);
    WrenpadFoldCase(reinterpret_cast<const char16_t *>(AText.utf16()), AText.size(),
                    reinterpret_cast<char16_t *>(result.data()));
    return result;
}

TWrenpadNormalSearch::TWrenpadNormalSearch(bool AExtended) : FExtended(AExtended)
{
    FEngine = AExtended ? TWrenpadSearchEngine::seExtended : TWrenpadSearchEngine::seNormal;
}

bool TWrenpadNormalSearch::Finished() const
{
    return !(FRun < FTextLength && FPatternLength < FTextLength);
}

int TWrenpadNormalSearch::GetLength(int) const
{
    return int(FPattern.size());
}

void TWrenpadNormalSearch::SetPattern(const QString &AValue)
{
    QString value = AValue;
    if (FExtended) {
        value.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
        value.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        value.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
        value.replace(QStringLiteral("\\0"), QString(QChar(0)));
    }
    // Compared with the pattern as given, not its lower-cased form: "abc" after "ABC" is a new
    // pattern once the search becomes case-sensitive.
    if (value != FCasedPattern) {
        FCasedPattern = value;
        FPattern = FCaseSensitive ? FCasedPattern : WrenpadFoldCase(FCasedPattern);
        FShiftInitialized = false;
    }
    FCount = 0;
}

void TWrenpadNormalSearch::CaseSensitiveChanged()
{
    FPattern = FCaseSensitive ? FCasedPattern : WrenpadFoldCase(FCasedPattern);
    FShiftInitialized = false;
}

void TWrenpadNormalSearch::BuildTable(TTable &ATable, const QString &APattern)
{
    ATable.Pattern = APattern;
    const int length = int(APattern.size());
    ATable.Shift.fill(length + 1);
    const char16_t *p = reinterpret_cast<const char16_t *>(APattern.utf16());
    for (int j = 1; j <= length; ++j)
        ATable.Shift[std::uint8_t(p[j - 1])] = length + 1 - j;
    // The same for a text read as it is while the pattern is lower-cased: every unit that lowers to
    // a pattern unit takes that unit's shift (the smallest wins).
    ATable.UnfoldedShift.fill(length + 1);
    const TUnfoldTable &unfold = UnfoldTable();
    for (int j = 1; j <= length; ++j)
        for (int k = unfold.Start[p[j - 1]]; k < unfold.Start[p[j - 1] + 1]; ++k) {
            int &entry = ATable.UnfoldedShift[std::uint8_t(unfold.Units[std::size_t(k)])];
            entry = qMin(entry, length + 1 - j);
        }
    // How far a window whose last unit matched can move before that unit meets its equal.
    ATable.LookAt = 1;
    while (ATable.LookAt < length && p[length - 1] != p[length - 1 - ATable.LookAt])
        ++ATable.LookAt;
}

void TWrenpadNormalSearch::InitShiftTable()
{
    if (FShiftInitialized)
        return;
    FPatternLength = int(FPattern.size());
    FPatternLengthSuccessor = FPatternLength + 1;
    BuildTable(FTable, FPattern);
    BuildTable(FLineTable, WrenpadTextToLineText(FPattern));
    FShiftInitialized = true;
}

int TWrenpadNormalSearch::FindFirst(const QString &AText)
{
    InitShiftTable();
    FTextToSearch = FCaseSensitive ? AText : WrenpadFoldCase(AText);
    FTextLength = FTextToSearch.size();
    FRun = -1;
    if (FPatternLength == 0 || FTextLength < FPatternLength) {
        FRun = FTextLength;
        return 0;
    }
    return Next();
}

int TWrenpadNormalSearch::Next()
{
    if (FPatternLength == 0 || FRun >= FTextLength)
        return 0;
    const qsizetype start =
        QuickNext(reinterpret_cast<const char16_t *>(FTable.Pattern.utf16()), FPatternLength,
                  FTable.Shift.data(), FTable.LookAt, FWholeWordsOnly,
                  reinterpret_cast<const char16_t *>(FTextToSearch.utf16()), FTextLength, FRun, TAsIs());
    if (start < 0 || start >= std::numeric_limits<int>::max())
        return 0;
    ++FCount;
    return int(start + 1);
}

template <typename TAdd>
void TWrenpadNormalSearch::SearchLines(const TWrenpadLines &ALines, int AFirst, int ACount,
                                       const TWrenpadBreakLengths &ABreakLength, TAdd &&AAdd)
{
    const qsizetype m = FPatternLength;
    const char16_t *pattern = reinterpret_cast<const char16_t *>(FLineTable.Pattern.utf16());
    // Without case sensitivity a pattern without surrogates is compared unit by unit through the
    // lower-case table, so that the lines need no lower-cased copy. A surrogate pair lowers as one
    // character, so such a pattern searches lower-cased copies of the lines instead.
    const bool lowerEachUnit = !FCaseSensitive && std::none_of(pattern, pattern + m, [](char16_t C) {
        return QChar::isSurrogate(C);
    });
    const bool lowerLines = !FCaseSensitive && !lowerEachUnit;
    const TWrenpadBreakLengths &breakLength = ABreakLength;

    if (!lowerLines) {
        const TUnfoldTable &unfold = UnfoldTable();
        const TWrenpadProbe probe = WrenpadChooseProbe(m, [&](qsizetype AIndex, char16_t *AForms) {
            const char16_t unit = pattern[AIndex];
            if (!lowerEachUnit) {
                AForms[0] = unit;
                return 1;
            }
            const int first = unfold.Start[unit];
            const int count = unfold.Start[unit + 1] - first;
            for (int k = 0; k < qMin(count, TWrenpadProbe::MaxForms); ++k)
                AForms[k] = unfold.Units[std::size_t(first + k)];
            return count;
        });
        // Without vector units the quick search's long steps beat probing every window.
        if (probe.Usable && WrenpadVectorLevel() != TWrenpadVectorLevel::vlScalar) {
            // Each window the probe lets through is compared in full; a match moves past itself.
            auto scan = [&](auto AUnit) {
                WrenpadScanLines(ALines, AFirst, ACount, breakLength, probe, m,
                                 [&](int ALine, const char16_t *AText, qsizetype ALength,
                                     qsizetype ALineStart, qsizetype AStart) -> qsizetype {
                                     for (qsizetype k = 0; k < m; ++k)
                                         if (AUnit(AText[AStart + k]) != pattern[k])
                                             return AStart + 1;
                                     if (FWholeWordsOnly && !IsWholeWord(AText, ALength, AStart, m))
                                         return AStart + 1;
                                     return AAdd(ALine, ALineStart, AStart) ? AStart + m : -1;
                                 });
            };
            if (lowerEachUnit)
                scan(TLowered{LowerCaseTable()});
            else
                scan(TAsIs());
            return;
        }
    }

    // The quick search line by line: for lower-cased copies, for patterns whose every unit has too
    // many case forms to probe, and where the processor has no vector units.
    const int *shift = lowerEachUnit ? FLineTable.UnfoldedShift.data() : FLineTable.Shift.data();
    const int lookAt = FLineTable.LookAt;
    auto searchAll = [&](auto AUnit) {
        qsizetype lineStart = 0;
        for (const TWrenpadConstLineSpan &span : ALines.Blocks(AFirst, ACount)) {
            const int count = int(span.Records.size());
            for (int k = 0; k < count; ++k) {
                const TWrenpadStringRecord &record = span.Records[std::size_t(k)];
                const int i = span.First + k;
                const QString &line = record.TextLine;
                const qsizetype n = line.size();
                if (n >= m) {
                    const char16_t *text = reinterpret_cast<const char16_t *>(line.utf16());
                    if (lowerLines) {
                        if (FLineBuffer.size() < std::size_t(n))
                            FLineBuffer.resize(std::size_t(n));
                        WrenpadFoldCase(text, n, FLineBuffer.data());
                        text = FLineBuffer.data();
                    }
                    qsizetype run = -1;
                    for (;;) {
                        const qsizetype start =
                            QuickNext(pattern, m, shift, lookAt, FWholeWordsOnly, text, n, run, AUnit);
                        if (start < 0)
                            break;
                        if (!AAdd(i, lineStart, start))
                            return;
                    }
                }
                lineStart += n + breakLength(i, record.Flags);
            }
        }
    };
    if (lowerEachUnit)
        searchAll(TLowered{LowerCaseTable()});
    else
        searchAll(TAsIs());
}

void TWrenpadNormalSearch::SearchJoined(TWrenpadLines &ALines)
{
    // The joined text in pieces of whole lines, each with the end of the one before that a match
    // may still begin in, so that a large document is not copied whole; a piece ends where a line
    // ends, so that no surrogate pair is cut when it is lower-cased. A match within two units of a
    // piece's end waits for the next piece, which shows what stands after it for whole words; two
    // units before the first start still to be looked at are kept for the same reason.
    const qsizetype m = FPatternLength;
    const char16_t *pattern = reinterpret_cast<const char16_t *>(FTable.Pattern.utf16());
    const auto items = ALines.Items();
    const int count = int(items.size());
    // The piece is lower-cased like the pattern, so the probe takes the pattern's units as they are.
    const TWrenpadProbe probe = WrenpadChooseProbe(m, [&](qsizetype AIndex, char16_t *AForms) {
        AForms[0] = pattern[AIndex];
        return 1;
    });
    QString piece;
    qsizetype pieceStart = 0; // offset of piece[0] in the joined text
    qsizetype from = 0;       // the first window start in the piece still to be looked at
    for (int line = 0;;) {
        int last = line;
        for (qsizetype units = 0; last < count && units < SearchPieceLength; ++last)
            units += items[std::size_t(last)].TextLine.size() + ALines.LineBreakLength(last);
        const qsizetype appended = piece.size();
        WrenpadAppendSearchText(ALines, line, last, piece);
        line = last;
        char16_t *text = reinterpret_cast<char16_t *>(piece.data());
        const qsizetype length = piece.size();
        if (!FCaseSensitive)
            WrenpadFoldCase(text + appended, length - appended, text + appended);
        const bool final = line >= count;
        qsizetype resume = -1;
        bool full = false;
        // A match found: false when it waits for the next piece or no offset is left for it.
        auto take = [&](qsizetype AStart) {
            if (!final && AStart + m + 2 > length) {
                resume = AStart;
                return false;
            }
            if (pieceStart + AStart >= std::numeric_limits<int>::max()) {
                full = true;
                return false;
            }
            FResults.push_back(int(pieceStart + AStart + 1));
            ++FCount;
            from = AStart + m;
            return true;
        };
        if (probe.Usable && WrenpadVectorLevel() != TWrenpadVectorLevel::vlScalar) {
            // The scan sees the piece from the first start still to be looked at; what stands
            // before that is there for whole words.
            const qsizetype base = from;
            WrenpadScanText(text + base, length - base, probe, m,
                            [&](int, const char16_t *, qsizetype, qsizetype, qsizetype AStart) -> qsizetype {
                                const qsizetype start = base + AStart;
                                for (qsizetype k = 0; k < m; ++k)
                                    if (text[start + k] != pattern[k])
                                        return AStart + 1;
                                if (FWholeWordsOnly && !IsWholeWord(text, length, start, m))
                                    return AStart + 1;
                                return take(start) ? AStart + m : -1;
                            });
        } else {
            for (qsizetype run = from - 1;;) {
                const qsizetype start = QuickNext(pattern, m, FTable.Shift.data(), FTable.LookAt,
                                                  FWholeWordsOnly, text, length, run, TAsIs());
                if (start < 0 || !take(start))
                    break;
            }
        }
        if (final || full)
            return;
        if (resume < 0)
            resume = qMax(from, length - m + 1);
        const qsizetype keep = qMax(qsizetype(0), resume - 2);
        piece.remove(0, keep);
        pieceStart += keep;
        from = resume - keep;
    }
}

int TWrenpadNormalSearch::SearchAll(TWrenpadLines &ALines)
{
    SearchWhole(ALines, nullptr);
    return ResultCount();
}

bool TWrenpadNormalSearch::SearchAllInLines(TWrenpadLines &ALines, std::vector<TWrenpadLineMatch> &AMatches)
{
    AMatches.clear();
    return SearchWhole(ALines, &AMatches);
}

bool TWrenpadNormalSearch::SearchWhole(TWrenpadLines &ALines, std::vector<TWrenpadLineMatch> *ALineMatches)
{
    FStatus.clear();
    StartResults();
    struct TEnd
    {
        TWrenpadNormalSearch &Search;
        ~TEnd() { Search.EndResults(); }
    } end{*this};
    if (FPattern.isEmpty()) {
        FStatus = QStringLiteral("Pattern is empty");
        return false;
    }
    InitShiftTable();
    bool byLines = false;
    if (HasLineBreak(FPattern)) {
        // A match may span lines: search the joined text.
        SearchJoined(ALines);
    } else {
        byLines = ALineMatches != nullptr;
        const int length = FPatternLength;
        SearchLines(ALines, 0, ALines.Count(), TWrenpadBreakLengths(ALines),
                    [&](int ALine, qsizetype ALineStart, qsizetype AStart) {
                        const qsizetype offset = ALineStart + AStart;
                        if (offset >= std::numeric_limits<int>::max())
                            return false;
                        FResults.push_back(int(offset + 1));
                        if (ALineMatches)
                            ALineMatches->push_back({ALine, int(AStart) + 1, length});
                        ++FCount;
                        return true;
                    });
    }
    if (FLineBuffer.size() > 65536)
        std::vector<char16_t>().swap(FLineBuffer);
    return byLines;
}

bool TWrenpadNormalSearch::MatchesStayInLines()
{
    return !FPattern.isEmpty() && !HasLineBreak(FPattern);
}

bool TWrenpadNormalSearch::SearchExistingLineRange(TWrenpadLines &ALines, int AFirst, int ALast,
                                                   std::vector<TWrenpadLineMatch> &AMatches)
{
    InitShiftTable();
    const int length = FPatternLength;
    // Offsets in the joined text play no part: each match is placed by its line and start.
    SearchLines(ALines, AFirst, ALast - AFirst + 1, TWrenpadBreakLengths(ALines),
                [&](int ALine, qsizetype, qsizetype AStart) {
                    AMatches.push_back({ALine, int(AStart) + 1, length});
                    return true;
                });
    if (FLineBuffer.size() > 65536)
        std::vector<char16_t>().swap(FLineBuffer);
    return true;
}
