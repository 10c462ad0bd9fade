#pragma once
// The fast path of search-all over the lines of a line store: every window of the pattern's length
// whose units at two probe places can be the pattern's is handed to a visitor, which compares the
// window in full. The probe places are the pattern's rarest units in common text and code, so
// that few windows pass; the lines are read as they are kept, many windows at a time with the
// widest vector unit the processor has, without a call, a copy or an allocation per line.
// Lines of any length take the same few predictable steps: a search walks millions of them, and a
// mispredicted branch per line would cost more than reading the line.

#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Search.Base.h"

#include <QtGlobal>

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define WRENPAD_SCAN_X86 1
#endif

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

enum class TWrenpadVectorLevel { vlScalar, vlSSE2, vlAVX2, vlAVX512 };

// The widest level this processor and build offer.
TWrenpadVectorLevel WrenpadBestVectorLevel();
// The level searches use: the best one unless a lower one was set.
TWrenpadVectorLevel WrenpadVectorLevel();
// Sets the level searches use (at most the best), so that every path can be checked and measured.
void WrenpadSetVectorLevel(TWrenpadVectorLevel ALevel);

// Two places in the window (the same one for a pattern of one unit) and the units that may stand at
// each; unused form entries repeat the first, so that comparing with all of them changes nothing.
struct TWrenpadProbe
{
    static constexpr int MaxForms = 4;
    qsizetype Offset[2] = {0, 0};
    char16_t Forms[2][MaxForms] = {};
    // The larger of the two places' form counts.
    int FormCount = 1;
    bool Usable = false;
};

// The probe for a pattern of ALength units: AFormsAt(i, AForms) writes up to MaxForms units that
// may stand at place i and returns how many there are (a place with more is not probed). Not
// usable when no place qualifies.
TWrenpadProbe WrenpadChooseProbe(qsizetype ALength,
                                 const std::function<int(qsizetype AIndex, char16_t *AForms)> &AFormsAt);

// The visitor of WrenpadScanLines:
//   qsizetype AVisit(int ALine, const char16_t *AText, qsizetype ALength, qsizetype ALineStart,
//                    qsizetype AStart)
// gets a window start AStart in line ALine (its units AText[0 .. ALength), 0-based ALineStart in the
// joined text) and returns the first start of that line still to be handed over (above AStart; at
// or past the last start leaves the line), or -1 to end the scan. Starts come in ascending order.

namespace wrenpadscan {

struct TLine
{
    const char16_t *Text;
    qsizetype Length;
};

// One text as one line.
struct TOneText
{
    TLine Text;

    int Count() const { return 1; }
    TLine Line(int) const { return Text; }
    qsizetype BreakLength(int) const { return 0; }
    void Prefetch(int) const {}
};

inline bool IsForm(char16_t AUnit, const char16_t *AForms, int ACount)
{
    for (int k = 0; k < ACount; ++k)
        if (AUnit == AForms[k])
            return true;
    return false;
}

// Window starts 0 .. AStarts - 1 one at a time: lines too short for a vector block.
template <typename TVisit>
inline bool ScanScalar(const TWrenpadProbe &AProbe, int ALine, TLine ALineText, qsizetype ALineStart,
                       qsizetype AStarts, TVisit &AVisit)
{
    const char16_t *text = ALineText.Text;
    for (qsizetype s = 0; s < AStarts;) {
        if (IsForm(text[s + AProbe.Offset[0]], AProbe.Forms[0], AProbe.FormCount) &&
            IsForm(text[s + AProbe.Offset[1]], AProbe.Forms[1], AProbe.FormCount)) {
            s = AVisit(ALine, text, ALineText.Length, ALineStart, s);
            if (s < 0)
                return false;
        } else {
            ++s;
        }
    }
    return true;
}

// Hands the starts ABase + lane of the set lanes of AHits to the visitor; AStride bits per lane.
// AFrom is the first start still to be handed over; false ends the scan.
template <int AStride, typename THits, typename TVisit>
inline bool VisitHits(THits AHits, qsizetype ABase, int ALine, TLine ALineText, qsizetype ALineStart,
                      qsizetype &AFrom, TVisit &AVisit)
{
    while (AHits != 0) {
        const int bit =
            sizeof(THits) > 4 ? __builtin_ctzll(std::uint64_t(AHits)) : __builtin_ctz(unsigned(AHits));
        AHits &= AHits - 1;
        if constexpr (AStride == 2)
            AHits &= AHits - 1;
        const qsizetype start = ABase + bit / AStride;
        if (start < AFrom)
            continue;
        AFrom = AVisit(ALine, ALineText.Text, ALineText.Length, ALineStart, start);
        if (AFrom < 0)
            return false;
    }
    return true;
}

template <typename TSource, typename TVisit>
qsizetype ScanLinesScalar(const TSource &ASource, const TWrenpadProbe &AProbe, qsizetype AWindow,
                          TVisit &AVisit)
{
    qsizetype lineStart = 0;
    const int count = ASource.Count();
    for (int i = 0; i < count; ++i) {
        const TLine line = ASource.Line(i);
        if (!ScanScalar(AProbe, i, line, lineStart, line.Length - AWindow + 1, AVisit))
            return -1;
        lineStart += line.Length + ASource.BreakLength(i);
    }
    return lineStart;
}

#ifdef WRENPAD_SCAN_X86

// Blocks of eight (SSE2) or sixteen (AVX2) windows. The first 128 starts of a line, which hold
// nearly every line of text and code whole, are covered by a fixed number of blocks whatever the
// line's length, each at the next multiple of the width or, past the line's last block, at that
// last block again; the hits are looked at only when a block has any. A block that overlaps an
// earlier one finds the same starts, which the visitor's next start passes over. Lines with fewer
// starts than a block go a narrower way.
template <int AForms> struct TSse2Probe
{
    static constexpr qsizetype Width = 8;
    static constexpr int Blocks = 16;
    __m128i First[AForms];
    __m128i Second[AForms];
    qsizetype Offset0;
    qsizetype Offset1;

    explicit TSse2Probe(const TWrenpadProbe &AProbe) : Offset0(AProbe.Offset[0]), Offset1(AProbe.Offset[1])
    {
        for (int k = 0; k < AForms; ++k) {
            First[k] = _mm_set1_epi16(short(AProbe.Forms[0][k]));
            Second[k] = _mm_set1_epi16(short(AProbe.Forms[1][k]));
        }
    }
    // Two bits per window start ABlock .. ABlock + 7.
    unsigned Hits(const char16_t *ABlock) const
    {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(ABlock + Offset0));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(ABlock + Offset1));
        __m128i a = _mm_cmpeq_epi16(x, First[0]);
        __m128i b = _mm_cmpeq_epi16(y, Second[0]);
        for (int k = 1; k < AForms; ++k) {
            a = _mm_or_si128(a, _mm_cmpeq_epi16(x, First[k]));
            b = _mm_or_si128(b, _mm_cmpeq_epi16(y, Second[k]));
        }
        return unsigned(_mm_movemask_epi8(_mm_and_si128(a, b)));
    }

    // The starts 0 .. AStarts - 1 of a line with at least Width of them.
    template <int ABlocks, typename TVisit>
    bool ScanLine(int ALine, TLine ALineText, qsizetype ALineStart, qsizetype AStarts, TVisit &AVisit) const
    {
        const qsizetype last = AStarts - Width;
        unsigned hits[ABlocks];
        qsizetype place[ABlocks];
        unsigned any = 0;
#pragma GCC unroll 16
        for (int b = 0; b < ABlocks; ++b) {
            place[b] = std::min(qsizetype(b) * Width, last);
            hits[b] = Hits(ALineText.Text + place[b]);
            any |= hits[b];
        }
        qsizetype from = 0;
        if (any != 0) [[unlikely]] {
            for (int b = 0; b < ABlocks; ++b)
                if (hits[b] != 0 &&
                    !VisitHits<2>(hits[b], place[b], ALine, ALineText, ALineStart, from, AVisit))
                    return false;
        }
        for (qsizetype k = ABlocks * Width; k < AStarts; k += Width) {
            const qsizetype at = std::min(k, last);
            if (const unsigned h = Hits(ALineText.Text + at);
                h != 0 && !VisitHits<2>(h, at, ALine, ALineText, ALineStart, from, AVisit))
                return false;
        }
        return true;
    }
};

template <int AForms, typename TSource, typename TVisit>
qsizetype ScanLinesSse2(const TSource &ASource, const TWrenpadProbe &AProbe, qsizetype AWindow,
                        TVisit &AVisit)
{
    using TVector = TSse2Probe<AForms>;
    const TVector vector(AProbe);
    qsizetype lineStart = 0;
    const int count = ASource.Count();
    for (int i = 0; i < count; ++i) {
        if (i + 16 < count)
            ASource.Prefetch(i + 16);
        const TLine line = ASource.Line(i);
        const qsizetype starts = line.Length - AWindow + 1;
        if (!(starts >= TVector::Width
                  ? vector.template ScanLine<TVector::Blocks>(i, line, lineStart, starts, AVisit)
                  : ScanScalar(AProbe, i, line, lineStart, starts, AVisit)))
            return -1;
        lineStart += line.Length + ASource.BreakLength(i);
    }
    return lineStart;
}

template <int AForms> struct TAvx2Probe
{
    static constexpr qsizetype Width = 16;
    static constexpr int Blocks = 8;
    __m256i First[AForms];
    __m256i Second[AForms];
    qsizetype Offset0;
    qsizetype Offset1;

    __attribute__((target("avx2"))) explicit TAvx2Probe(const TWrenpadProbe &AProbe)
        : Offset0(AProbe.Offset[0]), Offset1(AProbe.Offset[1])
    {
        for (int k = 0; k < AForms; ++k) {
            First[k] = _mm256_set1_epi16(short(AProbe.Forms[0][k]));
            Second[k] = _mm256_set1_epi16(short(AProbe.Forms[1][k]));
        }
    }
    // Two bits per window start ABlock .. ABlock + 15.
    __attribute__((target("avx2"))) unsigned Hits(const char16_t *ABlock) const
    {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(ABlock + Offset0));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(ABlock + Offset1));
        __m256i a = _mm256_cmpeq_epi16(x, First[0]);
        __m256i b = _mm256_cmpeq_epi16(y, Second[0]);
        for (int k = 1; k < AForms; ++k) {
            a = _mm256_or_si256(a, _mm256_cmpeq_epi16(x, First[k]));
            b = _mm256_or_si256(b, _mm256_cmpeq_epi16(y, Second[k]));
        }
        return unsigned(_mm256_movemask_epi8(_mm256_and_si256(a, b)));
    }

    // As TSse2Probe::ScanLine.
    template <int ABlocks, typename TVisit>
    __attribute__((target("avx2"))) bool ScanLine(int ALine, TLine ALineText, qsizetype ALineStart,
                                                  qsizetype AStarts, TVisit &AVisit) const
    {
        const qsizetype last = AStarts - Width;
        unsigned hits[ABlocks];
        qsizetype place[ABlocks];
        unsigned any = 0;
#pragma GCC unroll 16
        for (int b = 0; b < ABlocks; ++b) {
            place[b] = std::min(qsizetype(b) * Width, last);
            hits[b] = Hits(ALineText.Text + place[b]);
            any |= hits[b];
        }
        qsizetype from = 0;
        if (any != 0) [[unlikely]] {
            for (int b = 0; b < ABlocks; ++b)
                if (hits[b] != 0 &&
                    !VisitHits<2>(hits[b], place[b], ALine, ALineText, ALineStart, from, AVisit))
                    return false;
        }
        for (qsizetype k = ABlocks * Width; k < AStarts; k += Width) {
            const qsizetype at = std::min(k, last);
            if (const unsigned h = Hits(ALineText.Text + at);
                h != 0 && !VisitHits<2>(h, at, ALine, ALineText, ALineStart, from, AVisit))
                return false;
        }
        return true;
    }
};

template <int AForms, typename TSource, typename TVisit>
__attribute__((target("avx2"))) qsizetype ScanLinesAvx2(const TSource &ASource, const TWrenpadProbe &AProbe,
                                                        qsizetype AWindow, TVisit &AVisit)
{
    using TVector = TAvx2Probe<AForms>;
    using TNarrow = TSse2Probe<AForms>;
    const TVector vector(AProbe);
    const TNarrow narrow(AProbe);
    qsizetype lineStart = 0;
    const int count = ASource.Count();
    for (int i = 0; i < count; ++i) {
        if (i + 16 < count)
            ASource.Prefetch(i + 16);
        const TLine line = ASource.Line(i);
        const qsizetype starts = line.Length - AWindow + 1;
        bool going;
        if (starts >= TVector::Width)
            going = vector.template ScanLine<TVector::Blocks>(i, line, lineStart, starts, AVisit);
        else if (starts >= TNarrow::Width)
            going = narrow.template ScanLine<2>(i, line, lineStart, starts, AVisit);
        else
            going = ScanScalar(AProbe, i, line, lineStart, starts, AVisit);
        if (!going)
            return -1;
        lineStart += line.Length + ASource.BreakLength(i);
    }
    return lineStart;
}

// Thirty-two windows at a time, with plain loads that stay within the text as the narrower levels
// do: a masked load whose masked-off lanes reach a page the processor finds no present mapping for
// costs a slow assist each time (and such pages come about as the system ages or moves memory,
// which the masked-off lanes never fault back in), so the last block of a text is placed at its last
// start instead, overlapping the one before. Texts with fewer starts than a block take the AVX2,
// SSE2 or scalar way.
template <int AForms> struct TAvx512Probe
{
    static constexpr qsizetype Width = 32;
    static constexpr int Blocks = 4;
    __m512i First[AForms];
    __m512i Second[AForms];
    qsizetype Offset0;
    qsizetype Offset1;

    __attribute__((target("avx512f,avx512bw"))) explicit TAvx512Probe(const TWrenpadProbe &AProbe)
        : Offset0(AProbe.Offset[0]), Offset1(AProbe.Offset[1])
    {
        for (int k = 0; k < AForms; ++k) {
            First[k] = _mm512_set1_epi16(short(AProbe.Forms[0][k]));
            Second[k] = _mm512_set1_epi16(short(AProbe.Forms[1][k]));
        }
    }
    // One bit per window start ABlock .. ABlock + 31.
    __attribute__((target("avx512f,avx512bw"))) __mmask32 Hits(const char16_t *ABlock) const
    {
        const __m512i x = _mm512_loadu_si512(ABlock + Offset0);
        const __m512i y = _mm512_loadu_si512(ABlock + Offset1);
        __mmask32 a = _mm512_cmpeq_epi16_mask(x, First[0]);
        __mmask32 b = _mm512_cmpeq_epi16_mask(y, Second[0]);
        for (int k = 1; k < AForms; ++k) {
            a |= _mm512_cmpeq_epi16_mask(x, First[k]);
            b |= _mm512_cmpeq_epi16_mask(y, Second[k]);
        }
        return a & b;
    }

    // The starts 0 .. AStarts - 1 of a text with at least Width of them: Blocks blocks at a time
    // while they fit, then single blocks, the last one at the last start.
    template <typename TVisit>
    __attribute__((target("avx512f,avx512bw"))) bool
    ScanLine(int ALine, TLine ALineText, qsizetype ALineStart, qsizetype AStarts, TVisit &AVisit) const
    {
        const char16_t *text = ALineText.Text;
        qsizetype from = 0;
        qsizetype k = 0;
        for (; k + Blocks * Width <= AStarts; k += Blocks * Width) {
            std::uint64_t hits[Blocks / 2];
#pragma GCC unroll 4
            for (int b = 0; b < Blocks / 2; ++b)
                hits[b] = (std::uint64_t(Hits(text + k + (2 * b + 1) * Width)) << 32) |
                          std::uint64_t(Hits(text + k + 2 * b * Width));
            if ((hits[0] | hits[1]) != 0) [[unlikely]] {
                for (int b = 0; b < Blocks / 2; ++b)
                    if (hits[b] != 0 &&
                        !VisitHits<1>(hits[b], k + 2 * b * Width, ALine, ALineText, ALineStart, from, AVisit))
                        return false;
            }
        }
        const qsizetype last = AStarts - Width;
        for (; k < AStarts; k += Width) {
            const qsizetype at = std::min(k, last);
            if (const __mmask32 h = Hits(text + at);
                h != 0 && !VisitHits<1>(std::uint32_t(h), at, ALine, ALineText, ALineStart, from, AVisit))
                return false;
        }
        return true;
    }
};

template <int AForms, typename TSource, typename TVisit>
__attribute__((target("avx512f,avx512bw"))) qsizetype
ScanLinesAvx512(const TSource &ASource, const TWrenpadProbe &AProbe, qsizetype AWindow, TVisit &AVisit)
{
    using TVector = TAvx512Probe<AForms>;
    const TVector vector(AProbe);
    const TAvx2Probe<AForms> middle(AProbe);
    const TSse2Probe<AForms> narrow(AProbe);
    qsizetype lineStart = 0;
    const int count = ASource.Count();
    for (int i = 0; i < count; ++i) {
        if (i + 16 < count)
            ASource.Prefetch(i + 16);
        const TLine line = ASource.Line(i);
        const qsizetype starts = line.Length - AWindow + 1;
        bool going;
        if (starts >= TVector::Width)
            going = vector.ScanLine(i, line, lineStart, starts, AVisit);
        else if (starts >= TAvx2Probe<AForms>::Width)
            going = middle.template ScanLine<1>(i, line, lineStart, starts, AVisit);
        else if (starts >= TSse2Probe<AForms>::Width)
            going = narrow.template ScanLine<1>(i, line, lineStart, starts, AVisit);
        else
            going = ScanScalar(AProbe, i, line, lineStart, starts, AVisit);
        if (!going)
            return -1;
        lineStart += line.Length + ASource.BreakLength(i);
    }
    return lineStart;
}

#endif

template <typename TSource, typename TVisit>
qsizetype Scan(const TSource &ASource, const TWrenpadProbe &AProbe, qsizetype AWindow, TVisit &AVisit)
{
#ifdef WRENPAD_SCAN_X86
    const int forms = AProbe.FormCount;
    switch (WrenpadVectorLevel()) {
    case TWrenpadVectorLevel::vlAVX512:
        if (forms == 1)
            return ScanLinesAvx512<1>(ASource, AProbe, AWindow, AVisit);
        else if (forms == 2)
            return ScanLinesAvx512<2>(ASource, AProbe, AWindow, AVisit);
        else
            return ScanLinesAvx512<TWrenpadProbe::MaxForms>(ASource, AProbe, AWindow, AVisit);
    case TWrenpadVectorLevel::vlAVX2:
        if (forms == 1)
            return ScanLinesAvx2<1>(ASource, AProbe, AWindow, AVisit);
        else if (forms == 2)
            return ScanLinesAvx2<2>(ASource, AProbe, AWindow, AVisit);
        else
            return ScanLinesAvx2<TWrenpadProbe::MaxForms>(ASource, AProbe, AWindow, AVisit);
    case TWrenpadVectorLevel::vlSSE2:
        if (forms == 1)
            return ScanLinesSse2<1>(ASource, AProbe, AWindow, AVisit);
        else if (forms == 2)
            return ScanLinesSse2<2>(ASource, AProbe, AWindow, AVisit);
        else
            return ScanLinesSse2<TWrenpadProbe::MaxForms>(ASource, AProbe, AWindow, AVisit);
    case TWrenpadVectorLevel::vlScalar:
        break;
    }
#endif
    return ScanLinesScalar(ASource, AProbe, AWindow, AVisit);
}

} // namespace wrenpadscan

namespace wrenpadscan {

// The text of a record: its units and its length.
inline TLine RecordText(const TWrenpadStringRecord &ARecord)
{
    const QString &text = ARecord.TextLine;
    return {reinterpret_cast<const char16_t *>(text.constData()), text.size()};
}

// A gap between two lines' texts that still marks them as cut from one piece of memory: their
// terminator and the rest of a break, for each line between them that holds no text too.
constexpr qsizetype RunGapPerLine = 2;

} // namespace wrenpadscan

// Every window start of a window of AWindow units in the lines AFirst .. AFirst + ACount - 1 of
// ALines whose probe places hold one of their forms goes to AVisit (see above), with the store's line
// index; ABreaks gives each line's break length, so that line starts are those of the joined text
// from line AFirst on (which starts at 0). AProbe must be usable. False when the visitor ended the
// scan.
//
// A loaded text keeps its lines one after the other in large pieces of memory, each line's text
// followed by a terminator: a run of lines whose texts follow each other so is scanned as one text,
// so that the scan costs what the text does rather than a few steps per line. A window that does not
// lie within one line of the run is passed over. A run holds only slices of one string's memory:
// lines kept elsewhere (changed ones, lines set one by one) make runs of their own, however close
// their allocations lie, and the scan never reads outside a run's texts and the few units of that
// memory between them.
template <typename TVisit>
bool WrenpadScanLines(const TWrenpadLines &ALines, int AFirst, int ACount,
                      const TWrenpadBreakLengths &ABreaks, const TWrenpadProbe &AProbe, qsizetype AWindow,
                      TVisit &&AVisit)
{
    using wrenpadscan::RecordText;
    using wrenpadscan::TLine;
    // Each line of the run at hand, noted as the run is made, so that the hits find their lines
    // without reading the records once more: its text's offset in the run (an empty line's is the
    // end of the text before it), its length and its start in the joined text.
    struct TSpot
    {
        qsizetype Offset;
        qsizetype Length;
        qsizetype JoinedStart;
    };
    std::vector<TSpot> spots;
    qsizetype runLineStart = 0; // the joined-text offset of the run's first line
    for (const TWrenpadConstLineSpan &span : ALines.Blocks(AFirst, ACount)) {
        const std::span<const TWrenpadStringRecord> records = span.Records;
        const int count = int(records.size());
        if (spots.size() < records.size())
            spots.resize(records.size());
        for (int first = 0; first < count;) {
            // The run: lines first .. next - 1, the units [base, end) with the texts of them all.
            const char16_t *base = nullptr;
            const char16_t *end = nullptr;
            const QString *owner = nullptr; // the run's first text: the others share its memory
            qsizetype gap = 0;              // the gap the next text may leave after end
            qsizetype runLength = 0;        // the run's lines' length in the joined text
            int next = first;
            for (; next < count; ++next) {
                const TWrenpadStringRecord &record = records[std::size_t(next)];
                const TLine text = RecordText(record);
                qsizetype offset = end - base;
                if (text.Length > 0) {
                    // Texts of separate allocations may lie as close together (the allocator's own
                    // bookkeeping between them): only slices of one piece make a run.
                    if (!base) {
                        base = text.Text;
                        owner = &record.TextLine;
                    } else if (!record.TextLine.isSharedWith(*owner) || text.Text < end ||
                               text.Text - end > gap + wrenpadscan::RunGapPerLine) {
                        break;
                    }
                    offset = text.Text - base;
                    end = text.Text + text.Length;
                    gap = 0;
                } else {
                    gap += wrenpadscan::RunGapPerLine;
                }
                spots[std::size_t(next - first)] = {offset, text.Length, runLineStart + runLength};
                runLength += text.Length + ABreaks(span.First + next, record.Flags);
            }
            if (base && end - base >= AWindow) {
                // The line the hits have come to (the hits come in ascending order).
                const TSpot *spot = spots.data();
                const TSpot *const lastSpot = spots.data() + (next - first - 1);
                auto visit = [&](int, const char16_t *, qsizetype, qsizetype, qsizetype AStart) -> qsizetype {
                    while (AStart >= spot->Offset + spot->Length && spot < lastSpot)
                        ++spot;
                    if (AStart < spot->Offset)
                        return spot->Offset;
                    if (AStart + AWindow > spot->Offset + spot->Length)
                        return spot->Offset + spot->Length;
                    const qsizetype resume =
                        AVisit(span.First + first + int(spot - spots.data()), base + spot->Offset,
                               spot->Length, spot->JoinedStart, AStart - spot->Offset);
                    return resume < 0 ? -1 : spot->Offset + resume;
                };
                if (wrenpadscan::Scan(wrenpadscan::TOneText{{base, end - base}}, AProbe, AWindow, visit) < 0)
                    return false;
            }
            runLineStart += runLength;
            first = next;
        }
    }
    return true;
}

// The same over one text of ALength units, handed to AVisit as line 0 at offset 0.
template <typename TVisit>
void WrenpadScanText(const char16_t *AText, qsizetype ALength, const TWrenpadProbe &AProbe, qsizetype AWindow,
                     TVisit &&AVisit)
{
    wrenpadscan::Scan(wrenpadscan::TOneText{{AText, ALength}}, AProbe, AWindow, AVisit);
}
