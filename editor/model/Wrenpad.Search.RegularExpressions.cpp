#include "editor/model/Wrenpad.Search.RegularExpressions.h"

#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Search.Scan.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Whether AText holds a unit the line store keeps in another form than the document (NUL as 26,
// 26 as WrenpadMemorySubstitute): such a line is handed over in the document's form.
bool HasMemoryForms(const char16_t *AText, qsizetype ALength)
{
    qsizetype k = 0;
#ifdef __SSE2__
    const __m128i nul = _mm_set1_epi16(short(WrenpadMemoryNul));
    const __m128i substitute = _mm_set1_epi16(short(WrenpadMemorySubstitute));
    for (; k + 8 <= ALength; k += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(AText + k));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, nul), _mm_cmpeq_epi16(v, substitute))) != 0)
            return true;
    }
#endif
    for (; k < ALength; ++k)
        if (AText[k] == WrenpadMemoryNul || AText[k] == WrenpadMemorySubstitute)
            return true;
    return false;
}

// Whether the units [AText, AText + ALength) hold exactly AZeros NUL units and no unit that the
// store keeps in another form than the document.
bool HoldsStoreText(const char16_t *AText, qsizetype ALength, qsizetype AZeros)
{
    qsizetype zeros = 0;
    qsizetype k = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i nul = _mm_set1_epi16(short(WrenpadMemoryNul));
    const __m128i substitute = _mm_set1_epi16(short(WrenpadMemorySubstitute));
    // NUL units counted per lane (a compare gives -1 for each), summed before a lane could overflow.
    const auto sum = [](__m128i ACounts) {
        const __m128i pairs = _mm_madd_epi16(ACounts, _mm_set1_epi16(1));
        const __m128i halves = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, _MM_SHUFFLE(1, 0, 3, 2)));
        return qsizetype(
            _mm_cvtsi128_si32(_mm_add_epi32(halves, _mm_shuffle_epi32(halves, _MM_SHUFFLE(2, 3, 0, 1)))));
    };
    while (k + 8 <= ALength) {
        __m128i counts = zero;
        const qsizetype stop = std::min(ALength - 7, k + 8 * 0x7FFF);
        for (; k < stop; k += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(AText + k));
            if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, nul), _mm_cmpeq_epi16(v, substitute))) != 0)
                return false;
            counts = _mm_sub_epi16(counts, _mm_cmpeq_epi16(v, zero));
        }
        zeros += sum(counts);
    }
#endif
    for (; k < ALength; ++k) {
        if (AText[k] == WrenpadMemoryNul || AText[k] == WrenpadMemorySubstitute)
            return false;
        zeros += AText[k] == 0;
    }
    return zeros == AZeros;
}

// Whether an expression that stays in its lines matches text with NUL for its line breaks as it
// matches the text with the breaks: none of its parts may match a NUL where it would not match a
// break. \S and \V match a NUL but no break, and so does a NUL of the pattern itself; every other
// part allowed in such an expression treats both alike (conservative: an escaped backslash before
// an S or V counts too).
bool SeesNulAsBreak(const QString &APattern)
{
    for (qsizetype i = 0; i < APattern.size(); ++i) {
        const char16_t c = APattern[i].unicode();
        if (c == 0)
            return false;
        if (c == u'\\' && i + 1 < APattern.size() && (APattern[i + 1] == u'S' || APattern[i + 1] == u'V'))
            return false;
    }
    return true;
}

// Whether the expression matches a unit the store keeps in another form (26 for NUL, the substitute
// for 26) as it matches the document's unit: it holds none of these units, and no unit from which
// a class range could reach the substitute (a surrogate or one from the substitute on); its other
// parts treat the document's and the store's units alike (neither is a letter, a digit, a space or
// a case of another; '.' takes each).
bool SeesStoreFormsAsDocument(const QString &APattern)
{
    for (const QChar c : APattern) {
        const char16_t u = c.unicode();
        if (u == 0 || u == 26 || u >= WrenpadMemorySubstitute || QChar::isSurrogate(u))
            return false;
    }
    return true;
}

} // namespace

TWrenpadRegexSearch::TWrenpadRegexSearch()
{
    FEngine = TWrenpadSearchEngine::seRegularExpression;
    // The options follow the case setting from the start, not only after its first change.
    CaseSensitiveChanged();
}

TWrenpadRegexSearch::~TWrenpadRegexSearch() = default;

int TWrenpadRegexSearch::GetLength(int AIndex) const
{
    if (AIndex < 0 || AIndex >= int(FLengths.size()))
        throw EListError(QStringLiteral("Argument out of range"));
    return FLengths[std::size_t(AIndex)];
}

void TWrenpadRegexSearch::CaseSensitiveChanged()
{
    FOptions.Set(TRegExOption::roIgnoreCase, !FCaseSensitive);
}

void TWrenpadRegexSearch::Clear()
{
    TWrenpadSearchBase::Clear();
    std::vector<int>().swap(FLengths);
}

int TWrenpadRegexSearch::SearchAll(TWrenpadLines &ALines)
{
    SearchWhole(ALines, nullptr);
    return ResultCount();
}

bool TWrenpadRegexSearch::SearchAllInLines(TWrenpadLines &ALines, std::vector<TWrenpadLineMatch> &AMatches)
{
    AMatches.clear();
    return SearchWhole(ALines, &AMatches);
}

void TWrenpadRegexSearch::StartResults()
{
    TWrenpadSearchBase::StartResults();
    FLengths.clear();
}

void TWrenpadRegexSearch::EndResults()
{
    TWrenpadSearchBase::EndResults();
    WrenpadFitKeptItems(FLengths);
}

bool TWrenpadRegexSearch::SearchWhole(TWrenpadLines &ALines, std::vector<TWrenpadLineMatch> *ALineMatches)
{
    StartResults();
    struct TEnd
    {
        TWrenpadRegexSearch &Search;
        ~TEnd() { Search.EndResults(); }
    } end{*this};
    FStatus.clear();
    bool byLines = false;
    try {
        if (!FRegEx || FRegEx->Pattern() != FPattern || FRegEx->Options() != FOptions) {
            FStoreRegEx.reset();
            FStoreRegExTried = false;
            FRegEx = std::make_unique<TRegEx>(FPattern, FOptions);
        }
        const auto items = ALines.Items();
        const int count = int(items.size());
        // An expression that stays in its lines and must look at every one, one whose literal
        // prefix a scan of the scalar level would find more slowly than the expression's own
        // search does, or one whose prefix stands in so many lines that matching each of them on
        // its own costs more than matching all the text.
        if (FRegEx->CanMatchLineByLine() &&
            (FRegEx->RequiredPrefix().isEmpty() || WrenpadVectorLevel() == TWrenpadVectorLevel::vlScalar ||
             PrefixIsCommon(ALines))) {
            SearchInStore(ALines, ALineMatches);
            return ALineMatches != nullptr;
        }
        // Line by line where a literal prefix picks the few lines worth matching.
        if (FRegEx->CanMatchLineByLine()) {
            byLines = ALineMatches != nullptr;
            SearchLineByLine(ALines, 0, ALines.Count(), TWrenpadBreakLengths(ALines),
                             [&](int ALine, qsizetype ALineStart, int AIndex, int ALength) {
                                 const qsizetype offset = ALineStart + AIndex;
                                 if (offset > std::numeric_limits<int>::max())
                                     return false;
                                 FResults.push_back(int(offset));
                                 FLengths.push_back(ALength);
                                 if (ALineMatches)
                                     ALineMatches->push_back({ALine, AIndex, ALength});
                                 return true;
                             });
            return byLines;
        }
        // The joined text goes to the expression in pieces of whole lines, each with what is left
        // of the one before, so that no copy of a large document is made; matches are those of the
        // whole text.
        QString piece;
        qsizetype pieceStart = 0; // offset of piece[0] in the joined text
        qsizetype resume = 0;
        int line = 0;
        auto add = [&](int AIndex, int ALength) {
            const qsizetype offset = pieceStart + AIndex;
            if (offset > std::numeric_limits<int>::max())
                return false;
            FResults.push_back(int(offset));
            FLengths.push_back(ALength);
            return true;
        };
        const qsizetype pieceLength =
            FRegEx->CanMatchInPieces() ? SearchPieceLength : std::numeric_limits<qsizetype>::max();
        for (;;) {
            int last = line;
            for (qsizetype units = 0; last < count && units < pieceLength; ++last)
                units += items[std::size_t(last)].TextLine.size() + ALines.LineBreakLength(last);
            WrenpadAppendSearchText(ALines, line, last, piece);
            line = last;
            const bool final = line >= count;
            const TRegEx::TSegmentEnd end = FRegEx->ForEachMatchInSegment(piece, resume, final, add);
            if (final || end.ResumeAt > piece.size())
                break;
            piece.remove(0, end.KeepFrom);
            pieceStart += end.KeepFrom;
            resume = end.ResumeAt - end.KeepFrom;
        }
    } catch (const Exception &E) {
        FStatus = E.Message();
    }
    return byLines;
}

const TRegEx *TWrenpadRegexSearch::StoreFormRegEx()
{
    if (!FStoreRegExTried) {
        FStoreRegExTried = true;
        TRegExOptions options = FOptions;
        options.Include(TRegExOption::roNulLineEnds);
        if (SeesNulAsBreak(FPattern))
            FStoreRegEx = std::make_unique<TRegEx>(FPattern, options);
        FStoreFormsAsDocument = SeesStoreFormsAsDocument(FPattern);
        // Which units may follow the literal every match begins with, asked of the expression
        // itself. Not for a pattern whose matching depends on where the search started or ran
        // before (\G, backtracking verbs), nor one with assertions that look behind or must fail,
        // where a text cut short is not told as a possible start.
        const QString &prefix = FRegEx->RequiredPrefix();
        FFollowersKnown = FStoreRegEx && !prefix.isEmpty() && !FPattern.contains(QLatin1String("\\G")) &&
                          !FPattern.contains(QLatin1String("(*")) &&
                          !FPattern.contains(QLatin1String("(?!")) &&
                          !FPattern.contains(QLatin1String("(?<"));
        for (char16_t unit = 0; FFollowersKnown && unit < 128; ++unit)
            FFollowers[unit] = FStoreRegEx->MayBeginMatch(prefix + QChar(unit));
    }
    return FStoreRegEx.get();
}

void TWrenpadRegexSearch::SearchInStore(TWrenpadLines &ALines, std::vector<TWrenpadLineMatch> *ALineMatches)
{
    // A loaded text keeps its lines one after the other in large pieces of memory, each line's text
    // followed by a NUL unit where its break stood (an empty line is that NUL alone). A run of lines
    // kept so, each with a break of one unit, is the joined text with NUL for its breaks: the
    // expression for that form matches it where it lies, and its matches are the joined text's,
    // at the same offsets. A run holds only slices of one string's memory that follow each other
    // with just NUL units for their breaks between them, so that lines changed since, set one by
    // one or moved apart take the other way: whole lines copied into a piece of the joined text,
    // matched by the expression for the document's breaks. So does a run with a unit the store keeps in
    // another form, unless the expression cannot tell the forms apart (that check reads the whole run once
    // more). Short runs are copied too: a call of the matcher costs more than copying a few hundred units.
    // Neither way does a match reach over a line break, nor into an empty line.
    constexpr qsizetype minRun = 256;         // units of a run matched where it lies
    constexpr qsizetype maxRun = 1 << 16;     // and at most, so that the check leaves it in cache
    constexpr qsizetype pieceUnits = 1 << 15; // units copied before the piece is matched
    const TRegEx *stored = StoreFormRegEx();
    const TWrenpadLines &lines = ALines;
    const TWrenpadBreakLengths breaks(lines);
    const int lineCount = lines.Count();

    // What the matches at hand come from: its offset in the joined text, its first line, and with
    // line matches asked for, the starts of its lines in it.
    qsizetype subjectStart = 0;
    int subjectFirst = 0;
    std::vector<qsizetype> lineStarts;
    std::size_t lineInSubject = 0;
    bool full = false;
    const std::function<bool(int, int)> add = [&](int AIndex, int ALength) {
        const qsizetype offset = subjectStart + AIndex;
        if (offset > std::numeric_limits<int>::max()) {
            full = true;
            return false;
        }
        FResults.push_back(int(offset));
        FLengths.push_back(ALength);
        if (ALineMatches) {
            const qsizetype at = AIndex - 1;
            while (lineInSubject + 1 < lineStarts.size() && lineStarts[lineInSubject + 1] <= at)
                ++lineInSubject;
            ALineMatches->push_back(
                {subjectFirst + int(lineInSubject), int(at - lineStarts[lineInSubject]) + 1, ALength});
        }
        return true;
    };

    // The lines waiting to be copied: from copyFirst on, copyUnits units of the joined text from
    // copyStart on.
    QString piece;
    int copyFirst = -1;
    qsizetype copyStart = 0;
    qsizetype copyUnits = 0;
    auto matchCopy = [&] {
        if (copyFirst < 0)
            return;
        piece.truncate(0);
        lineStarts.clear();
        lineInSubject = 0;
        WrenpadAppendSearchPiece(ALines, copyFirst, copyUnits, piece, ALineMatches ? &lineStarts : nullptr);
        subjectStart = copyStart;
        subjectFirst = copyFirst;
        FRegEx->ForEachMatch(piece, add, 1);
        copyFirst = -1;
        copyUnits = 0;
    };
    // Lines AFirst .. ALast (store indexes) from the joined offset AStart on, ALength units with
    // their breaks, go to the piece.
    auto copyLines = [&](int AFirst, qsizetype AStart, qsizetype ALength) {
        if (copyFirst < 0) {
            copyFirst = AFirst;
            copyStart = AStart;
        }
        copyUnits += ALength;
        if (copyUnits >= pieceUnits)
            matchCopy();
    };

    // The gaps of more than one unit in the run being walked: where they lie, the line before each
    // and the units of the run's texts up to it.
    struct TGap
    {
        const char16_t *Start;
        const char16_t *End;
        int LineBefore;
        qsizetype TextUnitsBefore;
    };
    std::vector<TGap> gaps;
    // The places of a run where a match may begin, found by a vector scan for the literal: the
    // matcher is called once per run otherwise, which costs more than the scan where runs are short.
    const QString &prefix = FRegEx->RequiredPrefix();
    const char16_t *prefixUnits = reinterpret_cast<const char16_t *>(prefix.utf16());
    const qsizetype prefixLength = prefix.size();
    const TWrenpadProbe probe =
        stored && FFollowersKnown && WrenpadVectorLevel() != TWrenpadVectorLevel::vlScalar
            ? WrenpadChooseProbe(prefixLength,
                                 [&](qsizetype AIndex, char16_t *AForms) {
                                     AForms[0] = prefixUnits[AIndex];
                                     return 1;
                                 })
            : TWrenpadProbe();
    const bool followers = probe.Usable;
    // The first place of the ALength units at AText where the literal stands with a unit that may
    // follow it (or the end) after it; -1 when there is none.
    const auto FirstCandidate = [&](const char16_t *AText, qsizetype ALength) {
        qsizetype found = -1;
        WrenpadScanText(
            AText, ALength, probe, prefixLength,
            [&](int, const char16_t *AUnits, qsizetype AUnitCount, qsizetype, qsizetype AStart) -> qsizetype {
                for (qsizetype k = 0; k < prefixLength; ++k)
                    if (AUnits[AStart + k] != prefixUnits[k])
                        return AStart + 1;
                const qsizetype after = AStart + prefixLength;
                if (after < AUnitCount && AUnits[after] < 128 && !FFollowers[AUnits[after]])
                    return AStart + 1;
                found = AStart;
                return -1;
            });
        return found;
    };
    qsizetype lineStart = 0; // the joined offset of the line at hand
    for (const TWrenpadConstLineSpan &span : lines.Blocks(0, lineCount)) {
        const auto records = span.Records;
        const int count = int(records.size());
        for (int k = 0; k < count && !full;) {
            const TWrenpadStringRecord &record = records[std::size_t(k)];
            const qsizetype length = record.TextLine.size();
            const int breakLength = breaks(span.First + k, record.Flags);
            if (length == 0) {
                // Nothing to match here; a piece being copied takes the line's break along.
                if (copyFirst >= 0)
                    copyLines(span.First + k, lineStart, breakLength);
                lineStart += breakLength;
                ++k;
                continue;
            }
            // The run from line k: its last line with text and the end of that text.
            const char16_t *const base = reinterpret_cast<const char16_t *>(record.TextLine.constData());
            const char16_t *end = base + length;
            qsizetype textUnits = length;
            int last = k;
            if (stored) {
                const char16_t *expected = end; // where the next text must start
                gaps.clear();
                for (int j = k; breaks(span.First + j, records[std::size_t(j)].Flags) == 1;) {
                    ++expected;
                    if (++j >= count)
                        break;
                    const QString &text = records[std::size_t(j)].TextLine;
                    if (text.isEmpty())
                        continue;
                    // Only slices of one string's memory: a text of its own allocation may start
                    // where the next one would, with the allocator's memory between them.
                    if (!text.isSharedWith(record.TextLine) ||
                        reinterpret_cast<const char16_t *>(text.constData()) != expected ||
                        expected + text.size() - base > maxRun)
                        break;
                    // The units between the texts must be the breaks' NUL units. A single one is the
                    // terminator every string keeps after its text; more, with empty lines between,
                    // could be the rest of a line gone since: read once the walk is done, so that
                    // waiting for them does not hold it up.
                    if (expected - end > 1) {
                        __builtin_prefetch(end);
                        gaps.push_back({end, expected, last, textUnits});
                    }
                    end = expected + text.size();
                    expected = end;
                    textUnits += text.size();
                    last = j;
                }
                // The run ends before the first gap that holds anything else.
                for (const TGap &gap : gaps)
                    if (std::any_of(gap.Start, gap.End, [](char16_t AUnit) { return AUnit != 0; })) {
                        end = gap.Start;
                        last = gap.LineBefore;
                        textUnits = gap.TextUnitsBefore;
                        break;
                    }
            }
            const qsizetype runLength = end - base; // in the joined text as well
            const int lastBreak = breaks(span.First + last, records[std::size_t(last)].Flags);
            if (stored && runLength >= minRun &&
                (FStoreFormsAsDocument || HoldsStoreText(base, runLength, runLength - textUnits))) {
                matchCopy();
                if (full)
                    break;
                lineStarts.clear();
                lineInSubject = 0;
                if (ALineMatches) {
                    qsizetype at = 0;
                    for (int j = k; j <= last; ++j) {
                        lineStarts.push_back(at);
                        at += records[std::size_t(j)].TextLine.size() + 1;
                    }
                }
                subjectStart = lineStart;
                subjectFirst = span.First + k;
                // Every match begins with the literal and a unit that may follow it: the matcher
                // starts at the first place with both, and the run needs none without.
                const qsizetype from = followers ? FirstCandidate(base, runLength) : 0;
                if (from >= 0)
                    stored->ForEachMatch(QStringView(base, runLength), add, int(from) + 1);
            } else {
                copyLines(span.First + k, lineStart, runLength + lastBreak);
            }
            lineStart += runLength + lastBreak;
            k = last + 1;
        }
        if (full)
            break;
    }
    if (!full)
        matchCopy();
}

bool TWrenpadRegexSearch::PrefixIsCommon(const TWrenpadLines &ALines) const
{
    // A few stretches of lines spread over the text: the share of their lines that hold the prefix.
    constexpr int stretches = 8;
    constexpr int stretchLines = 512;
    // More than one line in this many holding it: a call of the matcher per line costs more than
    // the matcher's own search over the whole text.
    constexpr int commonEvery = 50;
    const QString &prefix = FRegEx->RequiredPrefix();
    const char16_t *prefixUnits = reinterpret_cast<const char16_t *>(prefix.utf16());
    const qsizetype prefixLength = prefix.size();
    const TWrenpadProbe probe = WrenpadChooseProbe(prefixLength, [&](qsizetype AIndex, char16_t *AForms) {
        AForms[0] = prefixUnits[AIndex];
        return 1;
    });
    const int count = ALines.Count();
    if (!probe.Usable || count == 0)
        return false;
    const TWrenpadBreakLengths breaks(ALines);
    int sampled = 0;
    int holding = 0;
    const int step = std::max(stretchLines, count / stretches);
    for (int first = 0; first < count; first += step) {
        const int lines = std::min(stretchLines, count - first);
        sampled += lines;
        WrenpadScanLines(
            ALines, first, lines, breaks, probe, prefixLength,
            [&](int, const char16_t *AText, qsizetype ALength, qsizetype, qsizetype AStart) -> qsizetype {
                for (qsizetype k = 0; k < prefixLength; ++k)
                    if (AText[AStart + k] != prefixUnits[k])
                        return AStart + 1;
                ++holding;
                return ALength;
            });
    }
    return holding * commonEvery > sampled;
}

void TWrenpadRegexSearch::SearchLineByLine(const TWrenpadLines &ALines, int AFirst, int ACount,
                                           const TWrenpadBreakLengths &ABreakLength,
                                           const TLineMatchSink &AAdd)
{
    // No match spans a line break here, so each line is matched where it is kept, with no joined
    // copy; positions are those of the joined text all the same.
    const QString &prefix = FRegEx->RequiredPrefix();
    const char16_t *prefixUnits = reinterpret_cast<const char16_t *>(prefix.utf16());
    const qsizetype prefixLength = prefix.size();
    qsizetype lineStart = 0;
    int currentLine = 0;
    bool full = false;
    const std::function<bool(int, int)> add = [&](int AIndex, int ALength) {
        if (!AAdd(currentLine, lineStart, AIndex, ALength)) {
            full = true;
            return false;
        }
        return true;
    };
    QString converted;
    // Matches line ALine from the 0-based AFrom on, where a match can first begin; what stands
    // before it is still seen by the expression.
    auto matchLine = [&](int ALine, const QString &line, qsizetype AFrom) {
        currentLine = ALine;
        const char16_t *text = reinterpret_cast<const char16_t *>(line.utf16());
        if (HasMemoryForms(text, line.size())) {
            converted = WrenpadLineTextToText(line);
            FRegEx->ForEachMatch(converted, add, int(AFrom) + 1);
        } else {
            FRegEx->ForEachMatch(line, add, int(AFrom) + 1);
        }
    };
    const TWrenpadBreakLengths &breakLength = ABreakLength;
    const TWrenpadProbe probe = prefixLength > 0
                                    ? WrenpadChooseProbe(prefixLength,
                                                         [&](qsizetype AIndex, char16_t *AForms) {
                                                             AForms[0] = prefixUnits[AIndex];
                                                             return 1;
                                                         })
                                    : TWrenpadProbe();
    if (probe.Usable) {
        // Only lines that hold the prefix go to the expression, from its first place on. The prefix
        // holds no unit that the store keeps in another form, so it stands in the line as kept
        // wherever it stands in the document's form.
        WrenpadScanLines(ALines, AFirst, ACount, breakLength, probe, prefixLength,
                         [&](int ALine, const char16_t *AText, qsizetype ALength, qsizetype ALineStart,
                             qsizetype AStart) -> qsizetype {
                             for (qsizetype k = 0; k < prefixLength; ++k)
                                 if (AText[AStart + k] != prefixUnits[k])
                                     return AStart + 1;
                             lineStart = ALineStart;
                             matchLine(ALine, ALines.GetTextLines(ALine), AStart);
                             return full ? -1 : ALength;
                         });
        return;
    }
    constexpr int prefetchDistance = 8;
    for (const TWrenpadConstLineSpan &span : ALines.Blocks(AFirst, ACount)) {
        const auto items = span.Records;
        const int count = int(items.size());
        for (int k = 0; k < count && !full; ++k) {
            if (k + prefetchDistance < count)
                WrenpadPrefetchLine(items[std::size_t(k + prefetchDistance)].TextLine);
            const QString &line = items[std::size_t(k)].TextLine;
            const qsizetype n = line.size();
            // A match takes at least one character, and one of the line's own.
            if (n > 0)
                matchLine(span.First + k, line, 0);
            lineStart += n + breakLength(span.First + k, items[std::size_t(k)].Flags);
        }
        if (full)
            return;
    }
}

bool TWrenpadRegexSearch::MatchesStayInLines()
{
    try {
        if (!FRegEx || FRegEx->Pattern() != FPattern || FRegEx->Options() != FOptions) {
            FStoreRegEx.reset();
            FStoreRegExTried = false;
            FRegEx = std::make_unique<TRegEx>(FPattern, FOptions);
        }
        return FRegEx->CanMatchLineByLine();
    } catch (const Exception &) {
        // An invalid expression: SearchAll tells why.
        return false;
    }
}

bool TWrenpadRegexSearch::SearchExistingLineRange(TWrenpadLines &ALines, int AFirst, int ALast,
                                                  std::vector<TWrenpadLineMatch> &AMatches)
{
    try {
        SearchLineByLine(ALines, AFirst, ALast - AFirst + 1, TWrenpadBreakLengths(ALines),
                         [&](int ALine, qsizetype, int AIndex, int ALength) {
                             AMatches.push_back({ALine, AIndex, ALength});
                             return true;
                         });
    } catch (const Exception &E) {
        // A match limit reached: a whole search stops there, so the kept matches after it would not
        // be its matches.
        FStatus = E.Message();
        return false;
    }
    return true;
}
