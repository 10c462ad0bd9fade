#pragma once
// The difference engine of text compare and find duplicates: a shortest edit script between two
// sequences of pointer-sized integers (Myers' O(ND) algorithm with the middle-snake split, driven
// by an explicit work stack instead of recursion), and the line hash those sequences are made of.
// QtCore only, so that it runs without a display.

#include "platform/LargeMemory.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

enum class TChangeKind { ckNone, ckAdd, ckDelete, ckModify };

// The long arrays of a comparison (line identities, kept elements, rows) fill megabytes of fresh
// memory: they take it in huge pages.
template <typename T> using TDiffVector = TLargeVector<T>;

// One row of the aligned output.
struct TCompareRec
{
    TChangeKind Kind = TChangeKind::ckNone;
    // Index of the last element of the first (second) sequence consumed up to and including this
    // row; an added (deleted) row keeps that of the row before it.
    int OldIndex1 = -1;
    int OldIndex2 = -1;
    // Low 32 bits of the row's element of each sequence; 0 where the row has none.
    int Int1 = 0;
    int Int2 = 0;
    bool operator==(const TCompareRec &) const = default;
};

class TDiff
{
public:
    TDiff() = default;
    ~TDiff() { Clear(); }
    TDiff(const TDiff &) = delete;
    TDiff &operator=(const TDiff &) = delete;

    // Computes the rows for the first ALength1 and ALength2 elements of the arrays. Returns false at
    // once, changing nothing, when called while a comparison runs (the message pump can bring such
    // a call); otherwise true.
    bool Execute(const std::intptr_t *AInts1, const std::intptr_t *AInts2, int ALength1, int ALength2);
    // Discards the result. Ignored while a comparison runs, so that nothing can pull the sequences
    // and rows from under it.
    void Clear();
    int Count() const { return int(FCompareList.size()); }
    TCompareRec GetCompare(int AIndex) const { return FCompareList.at(std::size_t(AIndex)); }
    bool Executing() const { return FExecuting; }
    // Whether the last comparison gave up the shortest script somewhere: a range past the cost
    // limit had too many pairs of equal elements for its shortest script, and was split between
    // the common elements of its rarer values or at the furthest point its search reached. The
    // rows still turn the first sequence into the second.
    bool CostLimitReached() const { return FCostLimitReached; }

    // The number of search rounds a range may take before its shortest script is taken from its
    // pairs of equal elements instead; 0 (the default) derives it from the sizes of the sequences,
    // a negative value never leaves the search.
    int CostLimit = 0;
    // The number of such pairs a range may have for its shortest script; 0 (the default) derives
    // it from the range's size.
    std::int64_t PairLimit = 0;

    // Raised while a long comparison runs, about every ProcessMessagesInterval milliseconds, so
    // that the application can process its pending messages.
    std::function<void()> OnProcessMessages;
    int ProcessMessagesInterval = 20;

private:
    struct TWorkRange
    {
        int Offset1, Offset2, Length1, Length2;
        // The range or one around it was found to share its rarer elements only by chance.
        bool ChanceAnchors = false;
    };

    // Splits ranges until the work stack is empty, appending rows and the unchanged tail.
    void RunSearch(const std::intptr_t *AInts1, const std::intptr_t *AInts2, int ALength1, int ALength2);
    void PushRange(int AOffset1, int AOffset2, int ALength1, int ALength2, bool AChanceAnchors = false);
    bool TakeRange();
    void SplitRange(TWorkRange ARange);
    void ResetDiagonals(int ALength1, int ALength2);
    void AppendChange(int AOffset1, int ACount, TChangeKind AKind);
    // Rows for the matched pairs given, in order, and the changes between them, up to AEnd1 and
    // AEnd2 (exclusive), from where the rows stand.
    void AppendMatches(const TDiffVector<std::pair<int, int>> &AMatches, int AEnd1, int AEnd2);
    // A range too costly for the search: its longest common subsequence from its pairs of equal
    // elements where they are few enough (its rows appended), or else that of its rarer values,
    // whose pairs anchor the ranges pushed between them. False when neither is affordable or the
    // anchors lie where they do by chance (AChanceAnchors is then set; when set already, only
    // the shortest script is tried).
    bool SplitByMatches(int AOffset1, int AOffset2, int ALength1, int ALength2, bool &AChanceAnchors);
    // Rows come by the hundred thousand for long texts: their appending lets the event loop turn too.
    void Emit()
    {
        FCompareList.push_back(FLastCompareRec);
        Pump(1);
    }
    // Raises OnProcessMessages when the last one is long enough ago; AWork is the number of
    // diagonal steps done since the last call.
    void Pump(std::int64_t AWork);

    // What SplitByMatches works in, kept over its calls and over comparisons: taking megabytes of
    // fresh memory for every range cost more than the range's own work.
    struct TMatchLink
    {
        int Index1, Index2, Previous;
    };
    struct TMatchScratch
    {
        std::vector<int> Numbers1, Numbers2, Count1, Start, Next, Positions, Ends, EndLinks;
        std::vector<std::int64_t> PerValue;
        std::vector<TMatchLink> Links;
        TDiffVector<std::pair<int, int>> Matches;
    };
    TMatchScratch FScratch;
    // With small values (line identities), each value's number in the part SplitByMatches works on,
    // indexed by the value; -1 for every value outside its calls.
    bool FSmallValues = false;
    std::intptr_t FValueBound = 0;
    std::vector<int> FValueNumbers;

    TDiffVector<TCompareRec> FCompareList;
    std::int32_t *FDiagB = nullptr;
    std::unique_ptr<std::int32_t[]> FDiagBufferB;
    std::unique_ptr<std::int32_t[]> FDiagBufferF;
    std::int32_t *FDiagF = nullptr;
    std::vector<TWorkRange> FDiffList;
    bool FExecuting = false;
    bool FCostLimitReached = false;
    int FTooExpensive = 0;
    std::int64_t FWorkSincePump = 0;
    std::int64_t FLastPumpNs = 0;
    const std::intptr_t *FInts1 = nullptr;
    const std::intptr_t *FInts2 = nullptr;
    TCompareRec FLastCompareRec;
    // The first row of the trailing run of deleted (or added) rows that no addition (deletion)
    // has paired with yet.
    int FUnpairedRow = 0;
};

// 32-bit FNV-1a over the text's UTF-16 code units. Each code unit enters whole, so that lines that
// differ only in the high byte of a character (A and U+0141) hash apart.
std::uint32_t HashLowBytesFNV1a(const QString &AText);
// A line as the comparers see it: white space removed with AIgnoreBlanks, then lower case with
// AIgnoreCase. Lines are the same for a comparer exactly when their keys are equal.
QString GetLineKey(const QString &AText, bool AIgnoreCase, bool AIgnoreBlanks);
// The hash of a line as the comparers see it: white space removed with AIgnoreBlanks, then lower
// case with AIgnoreCase.
std::uint32_t GetLineHash(const QString &AText, bool AIgnoreCase, bool AIgnoreBlanks);

// A dense number for each distinct line key: open addressing over a power-of-two table of hashes
// and numbers, the keys compared whole on a hash match.
class TCompareLineIdentities
{
public:
    explicit TCompareLineIdentities(std::size_t ALines);
    // The key's number, from 1; a new key gets the next one. A key that lives as long as the table
    // (a line of an editor during the pass) is kept as a view, any other one as a copy.
    std::intptr_t Intern(const QString &AKey, bool AKeyStays);
    // The numbers of keys that live as long as the table, in order. The table's slots are fetched
    // ahead of their lookups: with many lines each lookup would otherwise wait for memory.
    void InternAll(const QStringView *AKeys, std::size_t ACount, std::intptr_t *ANumbers);
    // The hash a key is filed under, so that a list's hashes can be made before its table.
    static std::uint32_t Hash(QStringView AKey);
    // As InternAll, with ANumbers holding each key's Hash on entry.
    void InternAllHashed(const QStringView *AKeys, std::size_t ACount, std::intptr_t *ANumbers);

private:
    std::intptr_t Intern(QStringView AKey, std::uint32_t AHash, bool AKeyStays, const QString *AOwned);
    // Twice the slots, the keys placed again.
    void Grow();
    struct TSlot
    {
        std::uint32_t Hash = 0;
        std::int32_t Id = 0; // 0: free
    };
    TDiffVector<TSlot> FSlots;
    std::size_t FMask = 0;
    TDiffVector<QStringView> FKeys; // by number - 1, the first FKeyCount of them
    std::size_t FKeyCount = 0;
    std::vector<QString> FOwnedKeys;
};
