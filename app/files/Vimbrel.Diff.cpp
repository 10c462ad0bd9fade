#include "app/files/Vimbrel.Diff.h"

#include "editor/model/Wrenpad.Utils.h"

#include <QHash>
#include <QLocale>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>

namespace {

// A diagonal no path has reached yet.
constexpr std::int32_t Unreached = -2147483647;

int Low32(std::intptr_t AValue)
{
    return int(std::int32_t(std::uint32_t(std::uintptr_t(AValue))));
}

// Marks Executing for the duration of a run, however it ends.
class TExecutingGuard
{
public:
    explicit TExecutingGuard(bool &AFlag) : FFlag(AFlag) { FFlag = true; }
    ~TExecutingGuard() { FFlag = false; }
    TExecutingGuard(const TExecutingGuard &) = delete;
    TExecutingGuard &operator=(const TExecutingGuard &) = delete;

private:
    bool &FFlag;
};

// A dense number for each distinct element value of a sequence, from 0 in the order of first
// occurrence: open addressing over a power-of-two table, a lookup mostly one probe.
class TValueNumbers
{
public:
    // ANumbers, when given, takes each element's number.
    TValueNumbers(const std::intptr_t *AValues, int ACount, std::vector<int> *ANumbers = nullptr)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * std::size_t(ACount))
            capacity *= 2;
        FMask = capacity - 1;
        FSlots.assign(capacity, 0);
        FNumbers.assign(capacity, -1);
        if (ANumbers)
            ANumbers->resize(std::size_t(ACount));
        for (int i = 0; i < ACount; ++i) {
            std::size_t at = Slot(AValues[i]);
            while (FNumbers[at] >= 0 && FSlots[at] != AValues[i])
                at = (at + 1) & FMask;
            if (FNumbers[at] < 0) {
                FSlots[at] = AValues[i];
                FNumbers[at] = FCount++;
            }
            if (ANumbers)
                (*ANumbers)[std::size_t(i)] = FNumbers[at];
        }
    }
    // The value's number, or -1 when the sequence does not hold it.
    int Find(std::intptr_t AValue) const
    {
        for (std::size_t at = Slot(AValue); FNumbers[at] >= 0; at = (at + 1) & FMask)
            if (FSlots[at] == AValue)
                return FNumbers[at];
        return -1;
    }
    int Count() const { return FCount; }

private:
    std::size_t Slot(std::intptr_t AValue) const
    {
        return std::size_t((std::uint64_t(AValue) * 0x9E3779B97F4A7C15ull) >> 32) & FMask;
    }
    std::vector<std::intptr_t> FSlots;
    std::vector<int> FNumbers;
    std::size_t FMask = 0;
    int FCount = 0;
};

} // namespace

bool TDiff::Execute(const std::intptr_t *AInts1, const std::intptr_t *AInts2, int ALength1, int ALength2)
{
    if (FExecuting)
        return false;
    Clear();
    TExecutingGuard guard(FExecuting);
    FCostLimitReached = false;
    FWorkSincePump = 0;
    // The first turn comes after the first stretch of work, so that every long run has one.
    FLastPumpNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count() -
                  std::int64_t(ProcessMessagesInterval) * 1'000'000;
    ALength1 = std::max(ALength1, 0);
    ALength2 = std::max(ALength2, 0);

    // Elements that do not occur in the other sequence can never be matched: every shortest script
    // deletes or adds them. Leaving them out of the search keeps the script shortest and makes the
    // search cost follow only the differences among the rest.
    TDiffVector<int> kept1, kept2;
    kept1.reserve(std::size_t(ALength1));
    kept2.reserve(std::size_t(ALength2));
    // Values that are small numbers (as line identities are: 1 up to the number of distinct lines)
    // are looked up in tables indexed by the value, as long as the largest value: their memory is
    // fresh and slow to take, and distinct lines are often far fewer than all lines. Other values go
    // through a hash table of each side.
    const std::intptr_t bound = 2 * (std::intptr_t(ALength1) + ALength2) + 16;
    std::intptr_t largest = 0;
    const auto small = [bound, &largest](const std::intptr_t *AValues, int ACount) {
        return std::all_of(AValues, AValues + ACount, [bound, &largest](std::intptr_t AValue) {
            largest = std::max(largest, AValue);
            return AValue >= 0 && AValue < bound;
        });
    };
    FSmallValues = small(AInts1, ALength1) && small(AInts2, ALength2);
    FValueBound = FSmallValues ? largest + 1 : bound;
    if (FSmallValues) {
        // Bit 1: the value occurs in the first sequence, bit 2: in the second. Every loop over the
        // sequences counts toward the turns: their fresh memory is slow to take.
        TDiffVector<std::uint8_t> occurs(static_cast<std::size_t>(FValueBound), 0);
        Pump(FValueBound / 8);
        for (int i = 0; i < ALength1; ++i, Pump(1))
            occurs[std::size_t(AInts1[i])] |= 1;
        for (int i = 0; i < ALength2; ++i, Pump(1))
            occurs[std::size_t(AInts2[i])] |= 2;
        for (int i = 0; i < ALength1; ++i, Pump(1))
            if (occurs[std::size_t(AInts1[i])] & 2)
                kept1.push_back(i);
        for (int i = 0; i < ALength2; ++i, Pump(1))
            if (occurs[std::size_t(AInts2[i])] & 1)
                kept2.push_back(i);
    } else {
        const TValueNumbers in1(AInts1, ALength1), in2(AInts2, ALength2);
        Pump(std::int64_t(ALength1) + ALength2);
        for (int i = 0; i < ALength1; ++i)
            if (in2.Find(AInts1[i]) >= 0)
                kept1.push_back(i);
        for (int i = 0; i < ALength2; ++i)
            if (in1.Find(AInts2[i]) >= 0)
                kept2.push_back(i);
    }
    Pump(std::int64_t(ALength1) + ALength2);

    if (int(kept1.size()) == ALength1 && int(kept2.size()) == ALength2) {
        RunSearch(AInts1, AInts2, ALength1, ALength2);
    } else {
        // The rows of the reduced sequences take the room of those of the whole ones, which follow
        // them: the pages the first rows touched hold the second ones, not fresh memory.
        FCompareList.reserve(std::size_t(ALength1) + std::size_t(ALength2));
        // Filled as they are made: cleared first, their fresh memory would be written twice.
        TDiffVector<std::intptr_t> reduced1, reduced2;
        reduced1.reserve(kept1.size());
        reduced2.reserve(kept2.size());
        for (std::size_t i = 0; i < kept1.size(); ++i, Pump(1))
            reduced1.push_back(AInts1[kept1[i]]);
        for (std::size_t i = 0; i < kept2.size(); ++i, Pump(1))
            reduced2.push_back(AInts2[kept2[i]]);
        RunSearch(reduced1.data(), reduced2.data(), int(reduced1.size()), int(reduced2.size()));
        // The matched pairs, in the full sequences' indexes.
        TDiffVector<std::pair<int, int>> matches;
        matches.reserve(FCompareList.size());
        for (const TCompareRec &r : FCompareList) {
            if (r.Kind == TChangeKind::ckNone)
                matches.emplace_back(kept1[std::size_t(r.OldIndex1)], kept2[std::size_t(r.OldIndex2)]);
            Pump(1);
        }
        // The room reserved for the rows of the whole sequences: growing a list of this size as the
        // rows come would copy it over and over.
        FCompareList.clear();
        FLastCompareRec = TCompareRec{TChangeKind::ckNone, -1, -1, 0, 0};
        FInts1 = AInts1;
        FInts2 = AInts2;
        AppendMatches(matches, ALength1, ALength2);
    }

    for (TCompareRec &r : FCompareList) {
        if (r.Kind == TChangeKind::ckModify && r.Int1 == r.Int2)
            r.Kind = TChangeKind::ckNone;
        Pump(1);
    }
    const int i1 = FLastCompareRec.OldIndex1;
    AppendChange(i1, (ALength1 - 1) - i1, TChangeKind::ckNone);
    // An added row keeps the index of the first sequence of the row before it, a deleted row that
    // of the second; pairings moved those of the rows before them.
    int last1 = -1, last2 = -1;
    for (TCompareRec &r : FCompareList) {
        Pump(1);
        if (r.Kind == TChangeKind::ckAdd)
            r.OldIndex1 = last1;
        last1 = r.OldIndex1;
        if (r.Kind == TChangeKind::ckDelete)
            r.OldIndex2 = last2;
        last2 = r.OldIndex2;
    }
    return true;
}

void TDiff::RunSearch(const std::intptr_t *AInts1, const std::intptr_t *AInts2, int ALength1, int ALength2)
{
    FCompareList.reserve(std::size_t(ALength1) + std::size_t(ALength2));
    const std::size_t diagSize = std::size_t(ALength1) + std::size_t(ALength2) + 3;
    FInts1 = AInts1;
    FInts2 = AInts2;
    if (CostLimit < 0) {
        FTooExpensive = INT_MAX;
    } else if (CostLimit > 0) {
        FTooExpensive = CostLimit;
    } else {
        // About the square root of the number of diagonals, and never below 4096 rounds: a range
        // whose shortest script needs more than that is rare in real files and costs the square of
        // its rounds.
        FTooExpensive = 1;
        for (std::uint64_t diagonals = std::uint64_t(diagSize); diagonals != 0; diagonals >>= 2)
            FTooExpensive <<= 1;
        FTooExpensive = std::max(FTooExpensive, 4096);
    }
    try {
        // Left uninitialised: the rounds set each diagonal before they read it, so that the pages of
        // diagonals no round reaches are never touched.
        FDiagBufferF = std::make_unique_for_overwrite<std::int32_t[]>(diagSize);
        FDiagBufferB = std::make_unique_for_overwrite<std::int32_t[]>(diagSize);
        PushRange(0, 0, ALength1, ALength2);
        while (TakeRange()) {
        }
    } catch (...) {
        FDiagBufferF.reset();
        FDiagBufferB.reset();
        FDiffList.clear();
        FDiagF = FDiagB = nullptr;
        throw;
    }
    FDiagBufferF.reset();
    FDiagBufferB.reset();
    FDiagF = FDiagB = nullptr;
    // The unchanged tail.
    const int i1 = FLastCompareRec.OldIndex1;
    AppendChange(i1, (ALength1 - 1) - i1, TChangeKind::ckNone);
}

void TDiff::Clear()
{
    if (FExecuting)
        return;
    FCompareList.clear();
    FCompareList.shrink_to_fit();
    FLastCompareRec = TCompareRec{TChangeKind::ckNone, -1, -1, 0, 0};
    FInts1 = FInts2 = nullptr;
}

void TDiff::Pump(std::int64_t AWork)
{
    FWorkSincePump += AWork;
    if (FWorkSincePump < (1 << 15) || !OnProcessMessages)
        return;
    FWorkSincePump = 0;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    if (now - FLastPumpNs < std::int64_t(ProcessMessagesInterval) * 1'000'000)
        return;
    OnProcessMessages();
    FLastPumpNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
}

void TDiff::PushRange(int AOffset1, int AOffset2, int ALength1, int ALength2, bool AChanceAnchors)
{
    FDiffList.push_back({AOffset1, AOffset2, ALength1, ALength2, AChanceAnchors});
}

bool TDiff::TakeRange()
{
    if (FDiffList.empty())
        return false;
    // Taking the range off before splitting it leaves its two parts on top, the upper-left part
    // last, so that rows come out in ascending order.
    const TWorkRange range = FDiffList.back();
    FDiffList.pop_back();
    SplitRange(range);
    return true;
}

namespace {

// The furthest point of diagonal K one difference beyond its neighbours' points, or a negative
// value when neither neighbour leads into the range: from K + 1 one element of the second sequence
// more (unless that passes its end), from K - 1 one of the first (unless that passes its end).
// Unreached neighbours are far below zero and stay below it.
inline int DiffNextX(const std::int32_t *ADiag, int K, int ALength1, int ALength2)
{
    const int fromAbove = ADiag[K + 1];
    const int fromBelow = ADiag[K - 1];
    const int a = fromAbove - K <= ALength2 ? fromAbove : Unreached;
    const int b = fromBelow < ALength1 ? fromBelow + 1 : Unreached;
    return std::max(a, b);
}

// How many elements from the starts of A and B are equal, at most ALimit.
inline int DiffRunLength(const std::intptr_t *A, const std::intptr_t *B, int ALimit)
{
    int n = 0;
    while (n < ALimit && A[n] == B[n])
        ++n;
    return n;
}

} // namespace

void TDiff::SplitRange(TWorkRange ARange)
{
    int &off1 = ARange.Offset1, &off2 = ARange.Offset2, &len1 = ARange.Length1, &len2 = ARange.Length2;
    while (len1 > 0 && len2 > 0 && FInts1[off1] == FInts2[off2]) {
        ++off1;
        ++off2;
        --len1;
        --len2;
    }
    while (len1 > 0 && len2 > 0 && FInts1[off1 + len1 - 1] == FInts2[off2 + len2 - 1]) {
        --len1;
        --len2;
    }
    if (len1 == 0) {
        AppendChange(off1, len2, TChangeKind::ckAdd);
        return;
    }
    if (len2 == 0) {
        AppendChange(off1, len1, TChangeKind::ckDelete);
        return;
    }
    if (len1 == 1 && len2 == 1) {
        AppendChange(off1, 1, TChangeKind::ckDelete);
        AppendChange(off1, 1, TChangeKind::ckAdd);
        return;
    }
    ResetDiagonals(len1, len2);
    // Round d of the search: the furthest-reaching paths with d differences from both ends. The two
    // meet at d = ceil(D / 2) for a shortest script of D differences; the meeting point splits the
    // range into two smaller ones whose scripts join to a shortest one.
    //
    // The rounds work on local copies of the range and the diagonals: the loops are the whole cost
    // of a large comparison.
    std::int32_t *const forward = FDiagF;
    std::int32_t *const backward = FDiagB;
    const std::intptr_t *const first = FInts1 + off1;
    const std::intptr_t *const second = FInts2 + off2;
    const std::intptr_t *const lastOfFirst = first + len1 - 1;
    const std::intptr_t *const lastOfSecond = second + len2 - 1;
    const int n1 = len1, n2 = len2, o1 = off1, o2 = off2;
    const int delta = n1 - n2;
    bool chanceAnchors = ARange.ChanceAnchors;
    bool triedMatches = false;
    const bool odd = (delta & 1) != 0;
    // The elements the last round's runs of equal elements went over: with few differences a
    // round's diagonals are few but its runs long, and the turns of the event loop follow both.
    std::int64_t runs = 0;
    for (int d = 0;; ++d) {
        const int lo = std::max(-d, -n2), hi = std::min(d, n1);
        const int start = lo + ((lo + d) & 1);
        // The outermost neighbours this round reads for the first time.
        if (d > 0) {
            if (d <= n2)
                forward[-(d + 1)] = backward[-(d + 1)] = Unreached;
            if (d <= n1)
                forward[d + 1] = backward[d + 1] = Unreached;
        }
        Pump(hi - start + 2 + runs);
        runs = 0;
        if (d >= FTooExpensive && d > 0) {
            if (!triedMatches) {
                triedMatches = true;
                if (SplitByMatches(o1, o2, n1, n2, chanceAnchors))
                    return;
            }
            // Too expensive to go on to the middle of a shortest path: split at the point furthest
            // from its corner that either search has reached in the last round. Both parts are
            // then searched alike; their scripts joined still turn one range into the other.
            const int pd = d - 1;
            const int plo = std::max(-pd, -n2), phi = std::min(pd, n1);
            const int pstart = plo + ((plo + pd) & 1);
            int bestForward = -1, forwardX = 0, bestBackward = -1, backwardX = 0, forwardK = 0, backwardK = 0;
            for (int k = pstart; k <= phi; k += 2) {
                const int xf = forward[k], yf = xf - k;
                if (xf >= 0 && xf <= n1 && yf >= 0 && yf <= n2 && xf + yf > bestForward) {
                    bestForward = xf + yf;
                    forwardX = xf;
                    forwardK = k;
                }
                const int xb = backward[k], yb = xb - k;
                if (xb >= 0 && xb <= n1 && yb >= 0 && yb <= n2 && xb + yb > bestBackward) {
                    bestBackward = xb + yb;
                    backwardX = xb;
                    backwardK = k;
                }
            }
            const int whole = n1 + n2;
            const bool forwardSplits = bestForward > 0 && bestForward < whole;
            const bool backwardSplits = bestBackward > 0 && bestBackward < whole;
            if (forwardSplits && (!backwardSplits || bestForward >= bestBackward)) {
                const int x = forwardX, y = forwardX - forwardK;
                FCostLimitReached = true;
                PushRange(o1 + x, o2 + y, n1 - x, n2 - y, chanceAnchors);
                PushRange(o1, o2, x, y, chanceAnchors);
                return;
            }
            if (backwardSplits) {
                const int mx = n1 - backwardX, my = n2 - (backwardX - backwardK);
                FCostLimitReached = true;
                PushRange(o1 + mx, o2 + my, n1 - mx, n2 - my, chanceAnchors);
                PushRange(o1, o2, mx, my, chanceAnchors);
                return;
            }
        }
        for (int k = start; k <= hi; k += 2) {
            int x = DiffNextX(forward, k, n1, n2);
            if (x < 0) {
                forward[k] = Unreached;
                continue;
            }
            const int run = DiffRunLength(first + x, second + (x - k), std::min(n1 - x, n2 - (x - k)));
            x += run;
            runs += run;
            forward[k] = x;
            // With an odd difference of lengths the paths meet in a forward round. A backward
            // diagonal not reached yet holds a value far below zero: no sum with it reaches the end.
            const int kb = delta - k;
            if (odd && kb >= -(d - 1) && kb <= d - 1 && x + backward[kb] >= n1) {
                const int y = x - k;
                PushRange(o1 + x, o2 + y, n1 - x, n2 - y, chanceAnchors);
                PushRange(o1, o2, x, y, chanceAnchors);
                return;
            }
        }
        // The backward search runs forward over both sequences read from their ends.
        for (int k = start; k <= hi; k += 2) {
            int x = DiffNextX(backward, k, n1, n2);
            if (x < 0) {
                backward[k] = Unreached;
                continue;
            }
            int y = x - k;
            const int from = x;
            while (x < n1 && y < n2 && lastOfFirst[-x] == lastOfSecond[-y]) {
                ++x;
                ++y;
            }
            runs += x - from;
            backward[k] = x;
            const int kf = delta - k;
            if (!odd && kf >= -d && kf <= d && x + forward[kf] >= n1) {
                const int mx = n1 - x, my = n2 - y;
                PushRange(o1 + mx, o2 + my, x, y, chanceAnchors);
                PushRange(o1, o2, mx, my, chanceAnchors);
                return;
            }
        }
    }
}

void TDiff::AppendMatches(const TDiffVector<std::pair<int, int>> &AMatches, int AEnd1, int AEnd2)
{
    for (std::size_t m = 0; m <= AMatches.size(); ++m) {
        const auto [i, j] = m < AMatches.size() ? AMatches[m] : std::pair{AEnd1, AEnd2};
        const int next1 = FLastCompareRec.OldIndex1 + 1;
        AppendChange(next1, i - next1, TChangeKind::ckDelete);
        AppendChange(FLastCompareRec.OldIndex1 + 1, j - (FLastCompareRec.OldIndex2 + 1), TChangeKind::ckAdd);
        if (m < AMatches.size())
            AppendChange(i, 1, TChangeKind::ckNone);
        Pump(1);
    }
}

bool TDiff::SplitByMatches(int AOffset1, int AOffset2, int ALength1, int ALength2, bool &AChanceAnchors)
{
    const std::intptr_t *const first = FInts1 + AOffset1;
    const std::intptr_t *const second = FInts2 + AOffset2;
    TMatchScratch &scratch = FScratch;
    // The values of the second part numbered, and each number's positions in ascending order.
    std::vector<int> &numbers2 = scratch.Numbers2;
    std::optional<TValueNumbers> hashed;
    int distinct = 0;
    if (FSmallValues) {
        // The table is made the first time a comparison needs it, in stretches with turns between
        // them: its megabytes of fresh memory are slow to take.
        FValueNumbers.reserve(std::size_t(FValueBound));
        while (FValueNumbers.size() < std::size_t(FValueBound)) {
            FValueNumbers.resize(
                std::min(std::size_t(FValueBound), FValueNumbers.size() + (std::size_t(1) << 16)), -1);
            Pump(std::int64_t(1) << 15);
        }
        numbers2.resize(std::size_t(ALength2));
        for (int j = 0; j < ALength2; ++j, Pump(1)) {
            int &number = FValueNumbers[std::size_t(second[j])];
            if (number < 0)
                number = distinct++;
            numbers2[std::size_t(j)] = number;
        }
    } else {
        hashed.emplace(second, ALength2, &numbers2);
        distinct = hashed->Count();
        Pump(ALength2);
    }
    // The value table is all -1 again however this ends.
    const auto unnumber = qScopeGuard([&] {
        if (FSmallValues)
            for (int j = 0; j < ALength2; ++j)
                FValueNumbers[std::size_t(second[j])] = -1;
    });
    const auto find = [&](std::intptr_t AValue) {
        return FSmallValues ? FValueNumbers[std::size_t(AValue)] : hashed->Find(AValue);
    };
    std::vector<int> &count1 = scratch.Count1, &start = scratch.Start;
    count1.assign(std::size_t(distinct), 0);
    start.assign(std::size_t(distinct) + 1, 0);
    for (const int v : numbers2)
        ++start[std::size_t(v) + 1];
    for (int v = 0; v < distinct; ++v)
        start[std::size_t(v) + 1] += start[std::size_t(v)];
    Pump(std::int64_t(ALength2) + distinct);
    std::vector<int> &positions = scratch.Positions;
    positions.resize(std::size_t(ALength2));
    {
        std::vector<int> &next = scratch.Next;
        next.assign(start.begin(), start.end() - 1);
        for (int j = 0; j < ALength2; ++j, Pump(1))
            positions[std::size_t(next[std::size_t(numbers2[std::size_t(j)])]++)] = j;
    }
    std::vector<int> &numbers1 = scratch.Numbers1;
    numbers1.resize(std::size_t(ALength1));
    std::int64_t pairs = 0;
    for (int i = 0; i < ALength1; ++i, Pump(1)) {
        const int v = find(first[i]);
        numbers1[std::size_t(i)] = v;
        if (v >= 0) {
            ++count1[std::size_t(v)];
            pairs += start[std::size_t(v) + 1] - start[std::size_t(v)];
        }
    }

    // Every pair of equal elements is a point the common subsequence may pass; the pairs are the
    // whole cost. When there are too many, values that occur often are left out, the rarest first
    // kept: their common subsequence anchors the rest, which is then searched between the anchors.
    const std::int64_t budget =
        PairLimit > 0
            ? PairLimit
            : std::max<std::int64_t>(std::int64_t(1) << 20, 8 * (std::int64_t(ALength1) + ALength2));
    std::int64_t mostPairsPerValue = INT64_MAX;
    const bool exact = pairs <= budget;
    if (!exact && AChanceAnchors)
        return false;
    if (!exact) {
        std::vector<std::int64_t> &perValue = scratch.PerValue;
        perValue.clear();
        for (int v = 0; v < distinct; ++v)
            if (count1[std::size_t(v)] > 0)
                perValue.push_back(std::int64_t(count1[std::size_t(v)]) *
                                   (start[std::size_t(v) + 1] - start[std::size_t(v)]));
        std::sort(perValue.begin(), perValue.end());
        Pump(std::int64_t(perValue.size()) * 4);
        std::int64_t sum = 0;
        std::size_t kept = 0;
        while (kept < perValue.size() && sum + perValue[kept] <= budget)
            sum += perValue[kept++];
        if (kept == 0)
            return false;
        // Values with as many pairs as the first one left out go too, so that the choice does not
        // depend on the order of equal counts.
        mostPairsPerValue = kept < perValue.size() ? perValue[kept] - 1 : perValue.back();
        if (mostPairsPerValue < perValue.front())
            return false;
    }

    // The longest chain of pairs ascending in both sequences: per length, the smallest position in
    // the second part that ends a chain of that length, and the chain's last link. The positions of
    // one element of the first part are taken from the last down, so that a chain uses it once.
    std::vector<int> &ends = scratch.Ends, &endLinks = scratch.EndLinks;
    std::vector<TMatchLink> &links = scratch.Links;
    ends.clear();
    endLinks.clear();
    links.clear();
    // Never more links than the pairs the chain may pass: no copying as they come.
    links.reserve(std::size_t(exact ? pairs : std::min(pairs, budget)));
    for (int i = 0; i < ALength1; ++i) {
        const int v = numbers1[std::size_t(i)];
        if (v < 0)
            continue;
        const int from = start[std::size_t(v)], to = start[std::size_t(v) + 1];
        if (!exact && std::int64_t(count1[std::size_t(v)]) * (to - from) > mostPairsPerValue)
            continue;
        for (int p = to - 1; p >= from; --p) {
            const int j = positions[std::size_t(p)];
            const auto at = std::lower_bound(ends.begin(), ends.end(), j);
            if (at != ends.end() && *at == j)
                continue;
            const std::size_t length = std::size_t(at - ends.begin());
            links.push_back({i, j, length > 0 ? endLinks[length - 1] : -1});
            if (at == ends.end()) {
                ends.push_back(j);
                endLinks.push_back(int(links.size()) - 1);
            } else {
                *at = j;
                endLinks[length] = int(links.size()) - 1;
            }
        }
        Pump(to - from + 1);
    }
    if (!exact) {
        if (ends.empty())
            return false;
        // Anchors hold where the parts share long stretches in order (moved or rewritten blocks):
        // most of the rarer elements then lie on the chain. Where they lie on it by chance (the
        // parts share little but their frequent values), the chain would only stand in the way of
        // those values: the range is split by the search instead.
        int rare = 0;
        for (int i = 0; i < ALength1; ++i, Pump(1)) {
            const int v = numbers1[std::size_t(i)];
            rare += v >= 0 && std::int64_t(count1[std::size_t(v)]) *
                                      (start[std::size_t(v) + 1] - start[std::size_t(v)]) <=
                                  mostPairsPerValue;
        }
        if (2 * std::int64_t(ends.size()) < rare) {
            // The parts of this range will not do better: they try only for a shortest script.
            AChanceAnchors = true;
            return false;
        }
    }
    TDiffVector<std::pair<int, int>> &matches = scratch.Matches;
    matches.resize(ends.size());
    for (int l = endLinks.empty() ? -1 : endLinks.back(), m = int(ends.size()) - 1; l >= 0;
         l = links[std::size_t(l)].Previous, --m, Pump(1))
        matches[std::size_t(m)] = {AOffset1 + links[std::size_t(l)].Index1,
                                   AOffset2 + links[std::size_t(l)].Index2};

    if (exact) {
        // The rows of the unchanged head come first, then the range's own.
        AppendChange(AOffset1, 0, TChangeKind::ckNone);
        AppendMatches(matches, AOffset1 + ALength1, AOffset2 + ALength2);
        return true;
    }
    // One range from each anchor to the next, the last one on top: an anchor is the equal head of
    // its range. The ranges are smaller than this one, as its first elements differ.
    FCostLimitReached = true;
    matches.emplace_back(AOffset1 + ALength1, AOffset2 + ALength2);
    for (std::size_t m = matches.size() - 1; m-- > 0;)
        PushRange(matches[m].first, matches[m].second, matches[m + 1].first - matches[m].first,
                  matches[m + 1].second - matches[m].second);
    PushRange(AOffset1, AOffset2, matches[0].first - AOffset1, matches[0].second - AOffset2);
    return true;
}

void TDiff::ResetDiagonals(int ALength1, int ALength2)
{
    // Diagonal k = x - y runs from -ALength2 to ALength1; one more on each side is read as a
    // neighbour. Only those two and the start are set here: the rounds mark each further diagonal
    // unreached just before it is first read, so that a split costs its rounds, not its length.
    FDiagF = FDiagBufferF.get() + (ALength2 + 1);
    FDiagB = FDiagBufferB.get() + (ALength2 + 1);
    for (std::int32_t *diag : {FDiagF, FDiagB}) {
        diag[-(ALength2 + 1)] = diag[ALength1 + 1] = Unreached;
        diag[-1] = Unreached;
        diag[1] = 0;
    }
}

void TDiff::AppendChange(int AOffset1, int ACount, TChangeKind AKind)
{
    TCompareRec &last = FLastCompareRec;
    auto unchanged = [&] {
        last.Kind = TChangeKind::ckNone;
        ++last.OldIndex1;
        ++last.OldIndex2;
        last.Int1 = Low32(FInts1[last.OldIndex1]);
        last.Int2 = Low32(FInts2[last.OldIndex2]);
        Emit();
    };
    while (last.OldIndex1 < AOffset1 - 1)
        unchanged();
    switch (AKind) {
    case TChangeKind::ckNone:
        for (int i = 0; i < ACount; ++i)
            unchanged();
        break;
    case TChangeKind::ckAdd:
        for (int i = 0; i < ACount; ++i) {
            if (last.Kind == TChangeKind::ckDelete) {
                // Pair the addition with the earliest unpaired deletion of the trailing run.
                const int lastRow = int(FCompareList.size()) - 1;
                const int j = FUnpairedRow++;
                TCompareRec &row = FCompareList[std::size_t(j)];
                row.Kind = TChangeKind::ckModify;
                ++last.OldIndex2;
                row.OldIndex2 = last.OldIndex2;
                row.Int2 = Low32(FInts2[last.OldIndex2]);
                // The deletions behind it now follow that element of the second sequence: their
                // indexes are set once for all rows at the end of Execute (here a long run of
                // changed rows would cost the square of its length).
                if (j == lastRow)
                    last.Kind = TChangeKind::ckModify;
            } else {
                if (last.Kind != TChangeKind::ckAdd)
                    FUnpairedRow = int(FCompareList.size());
                last.Kind = TChangeKind::ckAdd;
                last.Int1 = 0;
                ++last.OldIndex2;
                last.Int2 = Low32(FInts2[last.OldIndex2]);
                Emit();
            }
        }
        break;
    case TChangeKind::ckDelete:
        for (int i = 0; i < ACount; ++i) {
            if (last.Kind == TChangeKind::ckAdd) {
                const int lastRow = int(FCompareList.size()) - 1;
                const int j = FUnpairedRow++;
                TCompareRec &row = FCompareList[std::size_t(j)];
                row.Kind = TChangeKind::ckModify;
                ++last.OldIndex1;
                row.OldIndex1 = last.OldIndex1;
                row.Int1 = Low32(FInts1[last.OldIndex1]);
                if (j == lastRow)
                    last.Kind = TChangeKind::ckModify;
            } else {
                if (last.Kind != TChangeKind::ckDelete)
                    FUnpairedRow = int(FCompareList.size());
                last.Kind = TChangeKind::ckDelete;
                last.Int2 = 0;
                ++last.OldIndex1;
                last.Int1 = Low32(FInts1[last.OldIndex1]);
                Emit();
            }
        }
        break;
    case TChangeKind::ckModify:
        break;
    }
}

std::uint32_t HashLowBytesFNV1a(const QString &AText)
{
    std::uint32_t h = 0x811C9DC5u;
    for (QChar c : AText)
        h = (h ^ c.unicode()) * 16777619u;
    return h;
}

QString GetLineKey(const QString &AText, bool AIgnoreCase, bool AIgnoreBlanks)
{
    QString t = AText;
    if (AIgnoreBlanks)
        t = RemoveWhiteSpace(t);
    if (AIgnoreCase)
        t = QLocale().toLower(t);
    return t;
}

std::uint32_t GetLineHash(const QString &AText, bool AIgnoreCase, bool AIgnoreBlanks)
{
    return HashLowBytesFNV1a(GetLineKey(AText, AIgnoreCase, AIgnoreBlanks));
}

TCompareLineIdentities::TCompareLineIdentities(std::size_t ALines)
{
    // A quarter more slots than lines: with at most one key a line the table stays four fifths full
    // at most, and its fresh memory, touched all over by the lookups, is half what twice the lines
    // would take. More keys than lines grow it (Grow).
    std::size_t capacity = 16;
    while (capacity < ALines + ALines / 4)
        capacity *= 2;
    FSlots.resize(capacity);
    FMask = capacity - 1;
    // Made whole here, not only reserved: the table may be made beside the window, whose thread
    // would otherwise take the fresh memory of the keys as they come.
    FKeys.resize(ALines);
}

std::uint32_t TCompareLineIdentities::Hash(QStringView AKey)
{
    return std::uint32_t(qHash(AKey));
}

std::intptr_t TCompareLineIdentities::Intern(const QString &AKey, bool AKeyStays)
{
    return Intern(QStringView(AKey), Hash(AKey), AKeyStays, &AKey);
}

void TCompareLineIdentities::InternAll(const QStringView *AKeys, std::size_t ACount, std::intptr_t *ANumbers)
{
    constexpr std::size_t Batch = 1024, Ahead = 16;
    std::uint32_t hashes[Batch];
    for (std::size_t from = 0; from < ACount; from += Batch) {
        const std::size_t n = std::min(Batch, ACount - from);
        for (std::size_t i = 0; i < n; ++i) {
            hashes[i] = Hash(AKeys[from + i]);
            if (i < Ahead)
                __builtin_prefetch(&FSlots[hashes[i] & FMask]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (i + Ahead < n)
                __builtin_prefetch(&FSlots[hashes[i + Ahead] & FMask]);
            ANumbers[from + i] = Intern(AKeys[from + i], hashes[i], true, nullptr);
        }
    }
}

void TCompareLineIdentities::InternAllHashed(const QStringView *AKeys, std::size_t ACount,
                                             std::intptr_t *ANumbers)
{
    constexpr std::size_t Ahead = 16;
    for (std::size_t i = 0; i < std::min(Ahead, ACount); ++i)
        __builtin_prefetch(&FSlots[std::uint32_t(ANumbers[i]) & FMask]);
    for (std::size_t i = 0; i < ACount; ++i) {
        if (i + Ahead < ACount)
            __builtin_prefetch(&FSlots[std::uint32_t(ANumbers[i + Ahead]) & FMask]);
        ANumbers[i] = Intern(AKeys[i], std::uint32_t(ANumbers[i]), true, nullptr);
    }
}

void TCompareLineIdentities::Grow()
{
    TDiffVector<TSlot> slots(2 * FSlots.size());
    const std::size_t mask = slots.size() - 1;
    for (const TSlot &slot : FSlots)
        if (slot.Id != 0) {
            std::size_t at = slot.Hash & mask;
            while (slots[at].Id != 0)
                at = (at + 1) & mask;
            slots[at] = slot;
        }
    FSlots = std::move(slots);
    FMask = mask;
}

std::intptr_t TCompareLineIdentities::Intern(QStringView AKey, std::uint32_t AHash, bool AKeyStays,
                                             const QString *AOwned)
{
    for (std::size_t at = AHash & FMask;; at = (at + 1) & FMask) {
        TSlot &slot = FSlots[at];
        if (slot.Id == 0) {
            // Kept at most seven eighths full, so that every probe run ends at a free slot.
            if (8 * (FKeyCount + 1) > 7 * FSlots.size()) {
                Grow();
                return Intern(AKey, AHash, AKeyStays, AOwned);
            }
            if (!AKeyStays)
                FOwnedKeys.push_back(*AOwned);
            // The characters of a copied string stay where they are when the list grows.
            if (FKeyCount == FKeys.size())
                FKeys.resize(std::max<std::size_t>(16, 2 * FKeys.size()));
            FKeys[FKeyCount++] = AKeyStays ? AKey : QStringView(FOwnedKeys.back());
            slot.Hash = AHash;
            slot.Id = std::int32_t(FKeyCount);
            return slot.Id;
        }
        if (slot.Hash == AHash && FKeys[std::size_t(slot.Id - 1)] == AKey)
            return slot.Id;
    }
}
