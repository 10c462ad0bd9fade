#include "editor/model/Wrenpad.Search.RegularExpressions.h"

#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Search.Scan.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

bool TWrenpadRegexSearch::SearchWhole(TWrenpadLines &ALines, std::vector<TWrenpadLineMatch> *ALineMatches)
{
    Clear();
    FStatus.clear();
    bool byLines = false;
    try {
        if (!FRegEx || FRegEx->Pattern() != FPattern || FRegEx->Options() != FOptions)
            FRegEx = std::make_unique<TRegEx>(FPattern, FOptions);
        const auto items = ALines.Items();
        const int count = int(items.size());
        if (FRegEx->CanMatchLineByLine() && FRegEx->RequiredPrefix().isEmpty()) {
            // An expression that stays in its lines and must look at every one: whole lines at a time,
            // joined with their breaks, each piece matched on its own as the joined text would be
            // (no match, look-behind or look-ahead of such an expression reaches over a line break),
            // with no call of the matcher per line and no partial matches at the pieces' ends.
            // With line matches asked for, each match is placed in its line by the piece's line
            // starts, walked on as the matches come in order.
            QString piece;
            qsizetype pieceStart = 0; // offset of piece[0] in the joined text
            int pieceFirst = 0;       // the piece's first line
            std::vector<qsizetype> lineStarts;
            std::size_t lineInPiece = 0;
            bool full = false;
            const std::function<bool(int, int)> add = [&](int AIndex, int ALength) {
                const qsizetype offset = pieceStart + AIndex;
                if (offset > std::numeric_limits<int>::max()) {
                    full = true;
                    return false;
                }
                FResults.push_back(int(offset));
                FLengths.push_back(ALength);
                if (ALineMatches) {
                    const qsizetype at = AIndex - 1;
                    while (lineInPiece + 1 < lineStarts.size() && lineStarts[lineInPiece + 1] <= at)
                        ++lineInPiece;
                    ALineMatches->push_back(
                        {pieceFirst + int(lineInPiece), int(at - lineStarts[lineInPiece]) + 1, ALength});
                }
                return true;
            };
            for (int line = 0; line < count && !full;) {
                piece.truncate(0);
                lineStarts.clear();
                lineInPiece = 0;
                pieceFirst = line;
                line = WrenpadAppendSearchPiece(ALines, line, SearchPieceLength, piece,
                                                ALineMatches ? &lineStarts : nullptr);
                FRegEx->ForEachMatch(piece, add, 1);
                pieceStart += piece.size();
            }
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
        if (!FRegEx || FRegEx->Pattern() != FPattern || FRegEx->Options() != FOptions)
            FRegEx = std::make_unique<TRegEx>(FPattern, FOptions);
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
