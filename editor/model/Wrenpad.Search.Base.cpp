#include "editor/model/Wrenpad.Search.Base.h"

#include "editor/model/Wrenpad.Lines.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

void TWrenpadSearchBase::SetCaseSensitive(bool AValue)
{
    FCaseSensitive = AValue;
    // Called after the field is set, so the engine's hook sees the new value; it runs even when
    // the value is unchanged.
    CaseSensitiveChanged();
}

int TWrenpadSearchBase::GetResult(int AIndex) const
{
    // Offsets count from 1, so 0 cannot be mistaken for a real match.
    if (AIndex < 0 || AIndex >= int(FResults.size()))
        return 0;
    return FResults[std::size_t(AIndex)];
}

int TWrenpadSearchBase::GetResultCount() const
{
    return int(FResults.size());
}

void TWrenpadSearchBase::SetPattern(const QString &AValue)
{
    FPattern = AValue;
}

void TWrenpadSearchBase::Clear()
{
    // Released, not only emptied: a search with millions of hits leaves no large buffer behind.
    std::vector<int>().swap(FResults);
}

void TWrenpadSearchBase::StartResults()
{
    // clear() keeps the capacity, unlike the swap in Clear.
    FResults.clear();
}

void TWrenpadSearchBase::EndResults()
{
    // With 100 matches the limit is 2 * 100 + 65536 = 65736 items: a buffer for 70000 is trimmed,
    // one for 60000 stays.
    WrenpadFitKeptItems(FResults);
}

bool TWrenpadSearchBase::SearchAllInLines(TWrenpadLines &ALines, std::vector<TWrenpadLineMatch> &AMatches)
{
    // The default gives offsets only: AMatches stays empty, and false tells the caller to work
    // from the kept results.
    AMatches.clear();
    SearchAll(ALines);
    return false;
}

bool TWrenpadSearchBase::SearchLineRange(TWrenpadLines &ALines, int AFirst, int ALast,
                                         std::vector<TWrenpadLineMatch> &AMatches)
{
    // With 10 lines, a request for -3..20 becomes 0..9, while 12..15 becomes 12..9, which is empty
    // and succeeds without adding anything.
    AFirst = qMax(AFirst, 0);
    ALast = qMin(ALast, ALines.Count() - 1);
    // Tested before the empty range, so an engine whose matches may cross lines gets false for
    // every range.
    if (!MatchesStayInLines())
        return false;
    if (AFirst > ALast)
        return true;
    return SearchExistingLineRange(ALines, AFirst, ALast, AMatches);
}

bool TWrenpadSearchBase::SearchExistingLineRange(TWrenpadLines &, int, int, std::vector<TWrenpadLineMatch> &)
{
    return false;
}

// The values are taken once, so an instance goes stale when lines are added or removed or the
// break style changes. FLast must stay declared before FLastLength, which is initialised from it.
TWrenpadBreakLengths::TWrenpadBreakLengths(const TWrenpadLines &ALines)
    : FLast(ALines.Count() - 1), FLastLength(ALines.LineBreakLength(FLast)),
      FDefault(ALines.LineBreak() == TWrenpadLineBreak::lbCRLF ? 2 : 1)
{}

namespace {

// The lines hold NUL as 26 and 26 as its substitute; eight units at a time where the machine can.
void ToDocumentForm(const char16_t *ASource, qsizetype ALength, char16_t *ATarget)
{
    qsizetype k = 0;
#ifdef __SSE2__
    const __m128i nul = _mm_set1_epi16(short(WrenpadMemoryNul));
    const __m128i substitute = _mm_set1_epi16(short(WrenpadMemorySubstitute));
    for (; k + 8 <= ALength; k += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(ASource + k));
        // Both masks come from the unchanged input; otherwise a substitute just turned into 26
        // could be taken for a stored NUL and become 0.
        const __m128i isNul = _mm_cmpeq_epi16(v, nul);
        const __m128i isSubstitute = _mm_cmpeq_epi16(v, substitute);
        v = _mm_andnot_si128(isNul, v);
        v = _mm_or_si128(_mm_andnot_si128(isSubstitute, v), _mm_and_si128(isSubstitute, nul));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(ATarget + k), v);
    }
#endif
    // Handles what the blocks of eight leave, such as the last 3 of 19 units, or the whole line
    // without SSE2.
    for (; k < ALength; ++k) {
        const char16_t c = ASource[k];
        ATarget[k] = c == WrenpadMemoryNul          ? char16_t(0)
                     : c == WrenpadMemorySubstitute ? WrenpadMemoryNul
                                                    : c;
    }
}

} // namespace

void WrenpadAppendSearchText(TWrenpadLines &ALines, int AFirst, int ALast, QString &ATarget)
{
    const auto items = ALines.Items();
    AFirst = qMax(AFirst, 0);
    ALast = qMin(ALast, int(items.size()));
    qsizetype total = 0;
    for (int i = AFirst; i < ALast; ++i)
        total += items[std::size_t(i)].TextLine.size() + ALines.LineBreakLength(i);
    const QString defaultBreak = ALines.DefaultLineBreak();
    const qsizetype start = ATarget.size();
    // Sized once from the first pass, so the loop below must write exactly total units and its
    // breaks must agree with LineBreakLength. The pointer is taken afterwards because resize may
    // move the data.
    ATarget.resize(start + total);
    char16_t *target = reinterpret_cast<char16_t *>(ATarget.data()) + start;
    for (int i = AFirst; i < ALast; ++i) {
        const TWrenpadStringRecord &record = items[std::size_t(i)];
        const char16_t *source = reinterpret_cast<const char16_t *>(record.TextLine.utf16());
        const qsizetype n = record.TextLine.size();
        ToDocumentForm(source, n, target);
        target += n;
        const int breakLength = ALines.LineBreakLength(i);
        // A length of 0 overrides the break flags, as nothing was counted for this line.
        if (breakLength == 0)
            continue;
        const bool cr = record.Flags.Contains(TWrenpadStringFlag::sfLineBreakCR);
        const bool lf = record.Flags.Contains(TWrenpadStringFlag::sfLineBreakLF);
        if (cr || lf) {
            if (cr)
                *target++ = u'\r';
            if (lf)
                *target++ = u'\n';
        } else {
            for (QChar c : defaultBreak)
                *target++ = c.unicode();
        }
    }
}

int WrenpadAppendSearchPiece(TWrenpadLines &ALines, int AFirst, qsizetype AUnits, QString &ATarget,
                             std::vector<qsizetype> *ALineStarts)
{
    const TWrenpadLines &lines = ALines;
    const int count = lines.Count();
    AFirst = qMax(AFirst, 0);
    if (AFirst >= count)
        return count;
    const TWrenpadBreakLengths breaks(lines);
    const QString defaultBreak = lines.DefaultLineBreak();
    const qsizetype start = ATarget.size();
    ATarget.reserve(start + AUnits + 2);
    int next = AFirst;
    for (const TWrenpadConstLineSpan &span : lines.Blocks(AFirst, count - AFirst)) {
        for (const TWrenpadStringRecord &record : span.Records) {
            const qsizetype n = record.TextLine.size();
            const int breakLength = breaks(next, record.Flags);
            const qsizetype at = ATarget.size();
            // The offset counts from the start of ATarget, including text that was there before
            // the call, and is added to any starts already in the vector.
            if (ALineStarts)
                ALineStarts->push_back(at);
            ATarget.resize(at + n + breakLength);
            // Taken anew for each line, since the resize may have moved the buffer.
            char16_t *target = reinterpret_cast<char16_t *>(ATarget.data()) + at;
            ToDocumentForm(reinterpret_cast<const char16_t *>(record.TextLine.utf16()), n, target);
            target += n;
            ++next;
            if (breakLength > 0) {
                const bool cr = record.Flags.Contains(TWrenpadStringFlag::sfLineBreakCR);
                const bool lf = record.Flags.Contains(TWrenpadStringFlag::sfLineBreakLF);
                if (cr || lf) {
                    if (cr)
                        *target++ = u'\r';
                    if (lf)
                        *target++ = u'\n';
                } else {
                    for (QChar c : defaultBreak)
                        *target++ = c.unicode();
                }
            }
            // Tested after a whole line is added, so a piece can exceed AUnits but a caller
            // looping on the returned index still advances. With AUnits 10 and lines of 7 units
            // including breaks, it stops at 14 after two lines.
            if (ATarget.size() - start >= AUnits)
                return next;
        }
    }
    return next;
}

QString WrenpadSearchText(TWrenpadLines &ALines)
{
    QString result;
    WrenpadAppendSearchText(ALines, 0, ALines.Count(), result);
    // Should the store's rules ever part from these, its own text is the truth.
    if (result.size() != ALines.GetTextLength())
        return ALines.GetText();
    return result;
}
