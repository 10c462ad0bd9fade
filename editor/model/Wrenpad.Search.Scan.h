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

// The lines of a line store, one after the other in the joined text.
struct TStoreLines
{
    std::span<const TWrenpadStringRecord> Items;
    // The store's index of Items[0].
    int First;
    const TWrenpadBreakLengths &Breaks;

    int Count() const { return int(Items.size()); }
    TLine Line(int AIndex) const
    {
        const QString &text = Items[std::size_t(AIndex)].TextLine;
        return {reinterpret_cast<const char16_t *>(text.constData()), text.size()};
    }
    qsizetype BreakLength(int AIndex) const
    {
        return Breaks(First + AIndex, Items[std::size_t(AIndex)].Flags);
    }
    void Prefetch(int AIndex) const { WrenpadPrefetchLine(Items[std::size_t(AIndex)].TextLine); }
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

// Thirty-two windows at a time with masked loads, which read nothing past a line's end: every line
// up to 128 window starts takes the same four blocks, with no branch on its length.
template <int AForms> struct TAvx512Probe
{
    __m512i First[AForms];
    __m512i Second[AForms];
    qsizetype Offset0;
    qsizetype Offset1;

    __attribute__((target("avx512f,avx512bw,bmi2"))) explicit TAvx512Probe(const TWrenpadProbe &AProbe)
        : Offset0(AProbe.Offset[0]), Offset1(AProbe.Offset[1])
    {
        for (int k = 0; k < AForms; ++k) {
            First[k] = _mm512_set1_epi16(short(AProbe.Forms[0][k]));
            Second[k] = _mm512_set1_epi16(short(AProbe.Forms[1][k]));
        }
    }
    // The lanes of window starts ABlock .. ABlock + 31 that lie before the line's last start + 1.
    __attribute__((target("avx512f,avx512bw,bmi2"))) static __mmask32 Lanes(qsizetype ALeft)
    {
        const qsizetype lanes = ALeft < 0 ? 0 : ALeft > 32 ? 32 : ALeft;
        return _bzhi_u32(~0u, unsigned(lanes));
    }
    // One bit per window start ABlock .. ABlock + 31 among ALanes.
    __attribute__((target("avx512f,avx512bw,bmi2"))) __mmask32 Hits(const char16_t *ABlock,
                                                                    __mmask32 ALanes) const
    {
        const __m512i x = _mm512_maskz_loadu_epi16(ALanes, ABlock + Offset0);
        const __m512i y = _mm512_maskz_loadu_epi16(ALanes, ABlock + Offset1);
        __mmask32 a = _mm512_cmpeq_epi16_mask(x, First[0]);
        __mmask32 b = _mm512_cmpeq_epi16_mask(y, Second[0]);
        for (int k = 1; k < AForms; ++k) {
            a |= _mm512_cmpeq_epi16_mask(x, First[k]);
            b |= _mm512_cmpeq_epi16_mask(y, Second[k]);
        }
        return a & b & ALanes;
    }
};

template <int AForms, typename TSource, typename TVisit>
__attribute__((target("avx512f,avx512bw,bmi2"))) qsizetype
ScanLinesAvx512(const TSource &ASource, const TWrenpadProbe &AProbe, qsizetype AWindow, TVisit &AVisit)
{
    constexpr qsizetype width = 32;
    // Lines of up to 128 window starts, nearly all in text and code, in one pass.
    constexpr int Blocks = 4;
    const TAvx512Probe<AForms> vector(AProbe);
    qsizetype lineStart = 0;
    const int count = ASource.Count();
    for (int i = 0; i < count; ++i) {
        if (i + 16 < count)
            ASource.Prefetch(i + 16);
        const TLine line = ASource.Line(i);
        const qsizetype starts = line.Length - AWindow + 1;
        qsizetype from = 0;
        for (qsizetype k = 0;; k += Blocks * width) {
            // Lanes past the line's end are neither read nor taken; addresses are formed only.
            std::uint64_t hits[Blocks / 2];
            std::uint64_t any = 0;
#pragma GCC unroll 8
            for (int b = 0; b < Blocks / 2; ++b) {
                const qsizetype at = k + 2 * b * width;
                const __mmask32 lowLanes = TAvx512Probe<AForms>::Lanes(starts - at);
                const __mmask32 highLanes = TAvx512Probe<AForms>::Lanes(starts - at - width);
                // A block wholly past the line's end loads at the line's start instead: a load that
                // takes no lane still has its address translated, which far past the line can miss.
                const __mmask32 low = vector.Hits(line.Text + (lowLanes != 0 ? at : 0), lowLanes);
                const __mmask32 high = vector.Hits(line.Text + (highLanes != 0 ? at + width : 0), highLanes);
                hits[b] = (std::uint64_t(high) << 32) | low;
                any |= hits[b];
            }
            if (any != 0) [[unlikely]] {
                for (int b = 0; b < Blocks / 2; ++b)
                    if (hits[b] != 0 &&
                        !VisitHits<1>(hits[b], k + 2 * b * width, i, line, lineStart, from, AVisit))
                        return -1;
            }
            if (k + Blocks * width >= starts || from >= starts) [[likely]]
                break;
        }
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

// Every window start of a window of AWindow units in the lines AFirst .. AFirst + ACount - 1 of
// ALines whose probe places hold one of their forms goes to AVisit (see above), with the store's line
// index; ABreaks gives each line's break length, so that line starts are those of the joined text
// from line AFirst on (which starts at 0). The lines are scanned block by block. AProbe must be
// usable. False when the visitor ended the scan.
template <typename TVisit>
bool WrenpadScanLines(const TWrenpadLines &ALines, int AFirst, int ACount,
                      const TWrenpadBreakLengths &ABreaks, const TWrenpadProbe &AProbe, qsizetype AWindow,
                      TVisit &&AVisit)
{
    qsizetype blockStart = 0;
    for (const TWrenpadConstLineSpan &span : ALines.Blocks(AFirst, ACount)) {
        auto visit = [&](int ALine, const char16_t *AText, qsizetype ALength, qsizetype ALineStart,
                         qsizetype AStart) -> qsizetype {
            return AVisit(span.First + ALine, AText, ALength, blockStart + ALineStart, AStart);
        };
        const qsizetype length = wrenpadscan::Scan(
            wrenpadscan::TStoreLines{span.Records, span.First, ABreaks}, AProbe, AWindow, visit);
        if (length < 0)
            return false;
        blockStart += length;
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
