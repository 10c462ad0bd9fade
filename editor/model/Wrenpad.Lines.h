#pragma once
// The line store of one editor control: line records with their flags and line breaks, loaded from
// and saved to streams in their encodings, with change events so that the control keeps its caret,
// folds, marks and highlighter state in step.
//
// The records are kept in blocks of at most TWrenpadLines::BlockRecords each, so that inserting or
// deleting a line moves the records of one block and the first line index of each later block,
// however large the document. Items() reads them as one sequence; Blocks() hands a scan its records
// one block at a time, each piece with the index of its first record.
//
// In memory a NUL of the document is held as character 26 (trimming and painting rely on that). A
// real character 26 of the document is held as WrenpadMemorySubstitute, so that both come back as
// they were on save and in Text.

#include "editor/model/Wrenpad.Types.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class QCollator;
class QIODevice;
class QObject;
class TEncoding;
class TWrenpadRange;
class TWrenpadLines;
class TWrenpadTextArenas;

class EWrenpadLinesException : public Exception
{
public:
    using Exception::Exception;
};

// How a document's character 26 and NUL are held in a line's text.
constexpr char16_t WrenpadMemoryNul = 26;
// A Unicode noncharacter (reserved for a program's internal use); stands for a real character 26.
constexpr char16_t WrenpadMemorySubstitute = 0xFDD0;

// Document text -> line text: NUL becomes 26, a character 26 becomes WrenpadMemorySubstitute.
QString WrenpadTextToLineText(QStringView AText);
// Line text -> document text: 26 becomes NUL, WrenpadMemorySubstitute becomes character 26.
QString WrenpadLineTextToText(QStringView ALineText);

// A text cut at its line breaks (CR, LF or CR LF) as an insertion takes it: the pieces between the
// breaks, for each break whether it held CR and LF, and how many of its characters are above the
// blank (what the character count counts). A long text may be cut beforehand on another thread, so
// that its insertion only takes the pieces.
struct TWrenpadTextPieces
{
    QStringList Texts{QString()};
    std::vector<std::pair<bool, bool>> Breaks;
    qsizetype NonBlank = 0;
    // Made by Prepare: the lines between the first and the last piece as the records of a store of
    // their own (text, line break, the modified state, expanded length measured), which an insertion
    // takes over without copying a record, and Texts holds only the first and the last piece. A
    // store taken leaves Middle empty: such pieces go into a text once.
    std::shared_ptr<TWrenpadLines> Middle;
    // The lines in Middle hold no trailing blanks (Prepare trimmed them).
    bool MiddleTrimmed = false;

    static TWrenpadTextPieces Split(QStringView AText);
    // Split, with the lines between the first and the last piece made into Middle's records, for
    // the tab width and columns of the store they go into; with ATrim their trailing blanks go.
    // For any thread: the work of a large insertion done beside the window.
    static TWrenpadTextPieces Prepare(QStringView AText, int ATabWidth, bool AColumns, bool ATrim);
    // The same pieces as Split gives them, also for prepared ones (Middle's lines copied).
    TWrenpadTextPieces Unprepared() const;
    // False once an insertion took the prepared lines (of these pieces or of a copy of them).
    bool Whole() const;
    bool IsEmpty() const { return Breaks.empty() && Texts.constFirst().isEmpty(); }
};

// One line. The two 32-bit fields sit together so that a record takes 48 bytes, not 56: a large
// document holds millions of them.
struct TWrenpadStringRecord
{
    std::int32_t ExpandedLength = -1;
    std::int32_t OriginalLineNumber = 0;
    TWrenpadStringFlags Flags{TWrenpadStringFlag::sfExpandedLengthUnknown};
    // The highlighter's range at the end of the line; owned by the highlighter.
    TWrenpadRange *Range = nullptr;
    QString TextLine;
};
static_assert(sizeof(TWrenpadStringRecord) == 48);

// The text of lines joined by a line break in one string, and each line's length (TWrenpadLines::
// JoinedLines). Text holds the lines as GetTextLines gives them.
struct TWrenpadJoinedLines
{
    QString Text;
    std::vector<int> Lengths;
    qsizetype BreakLength = 0;
    // Each line's text within Text.
    std::vector<QStringView> Lines() const;
};

// New texts of some lines of a store, made and measured for its tab width where long work runs (any
// thread), which TWrenpadLines::ReplaceTexts puts in place of the lines' texts.
struct TWrenpadNewLines
{
    struct TLine
    {
        int Index = 0;
        std::int32_t ExpandedLength = -1;
        bool HasTabs = false;
        QString Text;
    };
    int TabWidth = 8;
    bool Columns = false;
    std::vector<TLine> Lines;
    // Line AIndex (ascending from one call to the next) becomes AText.
    void Add(int AIndex, QStringView AText);
};

// The memory a sort of lines in a given order moves their records through (TWrenpadLines::SortRoom).
struct TWrenpadSortRoom
{
    std::vector<TWrenpadStringRecord *> Places;
    std::vector<std::byte> Records;
};

template <typename TRecord> class TWrenpadLineItemsT;
template <typename TRecord> class TWrenpadLineBlocksT;

// Consecutive records of one block and the index of the first of them.
template <typename TRecord> struct TWrenpadLineSpanT
{
    int First = 0;
    std::span<TRecord> Records;
};
using TWrenpadLineSpan = TWrenpadLineSpanT<TWrenpadStringRecord>;
using TWrenpadConstLineSpan = TWrenpadLineSpanT<const TWrenpadStringRecord>;

// How the last LoadFromStream ended.
enum class TWrenpadLoadResult {
    lrNone,      // nothing loaded yet
    lrCompleted, // the whole stream was read
    lrCancelled, // LoadingCancelled stopped it: the store holds only the first part of the stream
    lrFailed     // an error stopped it (the exception was raised): the store holds only a part
};

using TWrenpadLinesNotifyEvent = std::function<void(TWrenpadLines *ASender)>;
using TStringListChangeEvent = std::function<void(TWrenpadLines *ASender, int AIndex, int ACount)>;
// Compares two lines of the store: < 0, 0 or > 0.
using TWrenpadStringListSortCompare = std::function<int(TWrenpadLines *ALines, int AIndex1, int AIndex2)>;

class TWrenpadLines
{
public:
    explicit TWrenpadLines(QObject *AOwner = nullptr);
    virtual ~TWrenpadLines();
    TWrenpadLines(const TWrenpadLines &) = delete;
    TWrenpadLines &operator=(const TWrenpadLines &) = delete;

    // The most records a block holds.
    static constexpr int BlockRecords = 512;

    // Records
    TWrenpadLineItemsT<TWrenpadStringRecord> Items();
    TWrenpadLineItemsT<const TWrenpadStringRecord> Items() const;
    // The records AFirst .. AFirst + ACount - 1 (within the store), block by block.
    TWrenpadLineBlocksT<TWrenpadStringRecord> Blocks(int AFirst, int ACount);
    TWrenpadLineBlocksT<const TWrenpadStringRecord> Blocks(int AFirst, int ACount) const;
    // The record of a line; AIndex must be within the store.
    TWrenpadStringRecord &Record(int AIndex) { return RecordAt(AIndex); }
    const TWrenpadStringRecord &Record(int AIndex) const { return RecordAt(AIndex); }
    int Count() const { return FCount; }
    // The room the growth rule has reserved (Add grows it by half again above 64 records, InsertLines
    // to the count it needs); the blocks take it up as they fill.
    int Capacity() const { return FCapacity; }
    QObject *Owner() const { return FOwner; }

    // Adding and inserting. Lines added after a load carry OriginalLineNumber -1 (no load-time line).
    int Add(const QString &AValue);
    int AddLine(const QString &AValue);
    void Insert(int AIndex, const QString &AValue);
    void InsertLine(int AIndex, TWrenpadStringFlag AFlag);
    void InsertLines(int AIndex, int ACount, bool AModified, const QStringList *AStrings = nullptr);
    // The same for the lines AStrings, which are moved into the records (AStrings keeps empty strings).
    // With AWithoutTabs the caller knows that no tab stands in them, and they are not searched for one.
    void InsertLines(int AIndex, std::span<QString> AStrings, bool AModified, bool AWithoutTabs = false);
    // Inserts the lines of ASource at AIndex as they stand (text, flags, measured lengths), taking
    // over its blocks without copying a record; ASource is left without lines. One OnInserted.
    void InsertLinesFrom(int AIndex, TWrenpadLines &ASource);
    // Empty sfEmptyLine lines that end up at the given indexes (ascending, each counted in the
    // result), in one pass and without insert notifications.
    void InsertCompareFillers(const std::vector<int> &ARows);
    void InsertText(int AIndex, const QString &AText);

    // Removing
    void Delete(int AIndex);
    void DeleteLines(int AIndex, int ACount);
    void Clear();
    void ClearCompareFlags();

    // Reading lines
    QString GetStrings(int AIndex) const;
    QString Strings(int AIndex) const { return GetStrings(AIndex); }
    const QString &GetTextLines(int AIndex) const { return RecordAt(AIndex).TextLine; }
    int StringLength(int AIndex) const;
    TWrenpadStringFlags GetFlags(int AIndex) const { return RecordAt(AIndex).Flags; }
    void IncludeFlag(int AIndex, TWrenpadStringFlag AFlag);
    void ExcludeFlag(int AIndex, TWrenpadStringFlag AFlag);
    TWrenpadRange *GetRanges(int AIndex) const;
    void SetRanges(int AIndex, TWrenpadRange *ARange) { RecordAt(AIndex).Range = ARange; }
    QString GetLineBreak(int AIndex) const;
    int LineBreakLength(int AIndex) const;
    QString GetExpandedString(int AIndex);
    int GetExpandedStringLength(int AIndex);
    int GetLengthOfLongestLine();
    TWrenpadLineState GetLineState(int AIndex) const;
    void SetLineState(int AIndex, TWrenpadLineState AState);
    void SetLineStates(int AFrom, int ATo, TWrenpadLineState AState);
    bool InternationalCharacterFound(int &AChar, int &ALine) const;
    bool Updating() const { return FUpdateCount > 0; }
    // Grows with every change of the lines' text, number or order: by one for each insert, delete or
    // put notification (raised after the change it reports, or before it for OnBeforePutted), and
    // for changes that raise none (sorting, trimming, loading, compare fillers, a line marked
    // modified through SetLineState(s) or IncludeFlag). A holder of
    // something derived from the text that follows the notifications sees the count grow by one for
    // each of them; a larger step means a change it was not told of.
    std::uint64_t Changes() const { return FChanges; }

    // Changing lines
    void SetStrings(int AIndex, const QString &AValue);
    void SetLineBreakFlags(TWrenpadLineBreak ALineBreak);
    void Trim(TWrenpadTrimStyle AStyle, int ABeginLine, int AEndLine);
    void DoTrimTrailingSpaces(int AIndex);
    // Puts each new text in place of its line's text, as Trim does (flags, states and highlighter
    // ranges stay), with the lengths measured when made for this store's tab width. Each line's old
    // text takes the new one's place in ALines, to be freed with them.
    void ReplaceTexts(TWrenpadNewLines &ALines);
    void SwapLines(int AIndex1, int AIndex2);
    void BeginUpdate();
    void EndUpdate();
    // Sorts the lines ABeginLine..AEndLine (both included).
    virtual void CustomSort(int ABeginLine, int AEndLine, const TWrenpadStringListSortCompare &ACompare);
    virtual void Sort(int ABeginLine, int AEndLine);
    // The same in AOrder, the order SortedOrderOf gave for these lines (offsets from ABeginLine).
    // ARoom, when made for these lines (SortRoom), is the memory the records move through.
    void Sort(int ABeginLine, int AEndLine, const std::vector<int> *AOrder,
              TWrenpadSortRoom *ARoom = nullptr);
    // The order of ALines by AOptions (stable), as their indexes; for any thread, as it reads only
    // ALines. Sort in the given order is Sort.
    static std::vector<int> SortedOrderOf(const QStringList &ALines, TWrenpadSortOptions AOptions);
    static std::vector<int> SortedOrderOf(std::span<const QStringView> ALines, TWrenpadSortOptions AOptions);
    // The text of the lines AFirst..ALast (within the store) joined by ABreak, in one allocation, and
    // each line's length: what another thread may read while these lines change.
    TWrenpadJoinedLines JoinedLines(int AFirst, int ALast, const QString &ABreak) const;
    // The same in the memory of ARoom when it was made for these lines (JoinedLinesRoom with their
    // count and JoinedLength), else in memory of its own.
    TWrenpadJoinedLines JoinedLines(int AFirst, int ALast, const QString &ABreak,
                                    TWrenpadJoinedLines &&ARoom) const;
    // The characters of the lines AFirst..ALast joined by ABreakLength characters.
    qsizetype JoinedLength(int AFirst, int ALast, qsizetype ABreakLength) const;
    // Memory for JoinedLines of ACount lines of ALength characters in all, its pages touched: made
    // where long work runs (any thread), as the first touch of fresh memory costs a fault per page,
    // more than the copy that fills it.
    static TWrenpadJoinedLines JoinedLinesRoom(int ACount, qsizetype ALength);
    // The same for the sort of ACount lines in a given order.
    static TWrenpadSortRoom SortRoom(int ACount);
    int CompareStrings(const QString &A, const QString &B);
    // Deletes runs of lines, each (first index, count), ascending and apart, moving every record at
    // most once. OnDeleted is raised for each run in turn with the index the runs before it left it
    // at; until the last run the records after the current one are not in place yet, so a handler
    // may only adjust positions there (as the control does while the store is updating).
    void DeleteLineRuns(const std::vector<std::pair<int, int>> &ARuns);

    // Whole text, in the document's form: NUL and character 26 as in the file (SetText takes this form
    // and holds a NUL as 26 like a load does).
    QString GetText();
    QString Text() { return GetText(); }
    void SetText(const QString &AValue);
    int GetTextLength();
    int GetTextLengthOfRange(int AFirst, int ALast);
    QString GetTextOfRange(int AFirst, int ALast);
    QString CommaText() const;
    void SetCommaText(const QString &AValue);
    void LoadFromStrings(const QStringList &AStrings);

    // Loads the stream from its start. Without AEncoding the encoding is detected (byte-order mark,
    // UTF-8 test, else the ANSI code page); a detected encoding that meets undecodable input anywhere
    // in the stream gives way to the ANSI code page, so that a save writes the same bytes again.
    // A given AEncoding decodes the whole stream: only its own byte-order mark is skipped (given
    // UTF-8 becomes UTF-8 with or without a mark as the file has it), and whatever it cannot give
    // back as it was counts among the DecodingErrors.
    // Failures raise EWrenpadLinesException; LoadResult tells how the load ended.
    void LoadFromStream(QIODevice *AStream, TEncoding *AEncoding = nullptr);
    // A file that cannot be opened (also a missing one) raises EWrenpadLinesException.
    void LoadFromFile(const QString &AFileName, TEncoding *AEncoding = nullptr);
    // A store to load on another thread for ExchangeLines: no owner and no events, with the settings
    // of this one that reading depends on (tab width, columns, buffer size).
    std::unique_ptr<TWrenpadLines> NewLoadingStore() const;
    // Takes the lines of AOther, a store loaded beforehand, with what its load found (encoding, line
    // break, load result, decoding and binary findings), and leaves AOther holding the lines this store
    // held, to be let go of wherever it suits (on another thread too). Settings and events stay. As a
    // load does, this store raises OnChanging, OnCleared once the new lines are in (when it held lines)
    // and OnChange; AOther raises nothing. It costs a few pointers, whatever the number of lines.
    void ExchangeLines(TWrenpadLines &AOther);
    // Writes the byte-order mark, then the text; a failed write raises EWrenpadLinesException.
    void SaveToStream(QIODevice *AStream, TEncoding *AEncoding = nullptr);
    TWrenpadLoadResult LoadResult() const { return FLoadResult; }
    // True when the last load used a given encoding that could not hold the stream as it was: bytes
    // it cannot decode (replaced), bytes that would be written back otherwise, or a byte-order mark
    // the stream lacks. A save would not write the same bytes again.
    bool DecodingErrors() const { return FDecodingErrors; }
    // True when the last load met binary content: NUL bytes, or bytes its encoding could not give
    // back as they were.
    bool BinaryContentFound() const { return FBinaryContentFound; }

    // Properties
    TWrenpadLineBreak LineBreak() const { return FLineBreak; }
    void SetLineBreak(TWrenpadLineBreak AValue) { FLineBreak = AValue; }
    QString DefaultLineBreak() const;
    TEncoding *Encoding() const { return FEncoding; }
    void SetEncoding(TEncoding *AValue);
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int AValue);
    bool Columns() const { return FColumns; }
    void SetColumns(bool AValue) { FColumns = AValue; }
    bool TrailingLineBreak() const { return FTrailingLineBreak; }
    void SetTrailingLineBreak(bool AValue) { FTrailingLineBreak = AValue; }
    bool TrimTrailingSpaces() const { return FTrimTrailingSpaces; }
    void SetTrimTrailingSpaces(bool AValue) { FTrimTrailingSpaces = AValue; }
    int BufferSize() const { return FBufferSize; }
    void SetBufferSize(int AValue) { FBufferSize = AValue < 1 ? 1 : AValue; }
    bool ShowProgress() const { return FShowProgress; }
    void SetShowProgress(bool AValue) { FShowProgress = AValue; }
    TWrenpadProgressType ProgressType() const { return FProgressType; }
    void SetProgressType(TWrenpadProgressType AValue) { FProgressType = AValue; }
    std::int64_t ProgressStep() const { return FProgressStep; }
    void SetProgressStep(std::int64_t AValue) { FProgressStep = AValue; }
    std::uint8_t ProgressPosition() const { return FProgressPosition; }
    void SetProgressPosition(std::uint8_t AValue) { FProgressPosition = AValue; }
    bool LoadingCancelled() const { return FLoadingCancelled; }
    void SetLoadingCancelled(bool AValue) { FLoadingCancelled = AValue; }
    bool Streaming() const { return FStreaming; }
    TWrenpadSortOptions SortOptions() const { return FSortOptions; }
    void SetSortOptions(TWrenpadSortOptions AValue);
    void SetUnknownCharsVisible(bool AValue);
    std::uint8_t UnknownCharHigh() const { return FUnknownCharHigh; }

    // Events (raised only when assigned)
    TWrenpadLinesNotifyEvent OnChanging;
    TWrenpadLinesNotifyEvent OnChange;
    TWrenpadLinesNotifyEvent OnCleared;
    TWrenpadLinesNotifyEvent OnBeforeSetText;
    TWrenpadLinesNotifyEvent OnAfterSetText;
    TStringListChangeEvent OnInserted;
    TStringListChangeEvent OnDeleted;
    TStringListChangeEvent OnBeforePutted;
    TStringListChangeEvent OnPutted;
    // Raised with no sender at every progress step of a load.
    TWrenpadLinesNotifyEvent PaintProgress;

    // The large text blocks of loads that the process holds: those of stores and those that lines
    // copied from stores already gone still refer to. For diagnostics.
    static int TextBlocksHeld();

private:
    template <typename TRecord> friend class TWrenpadLineItemsT;
    template <typename TRecord> friend class TWrenpadLineBlocksT;
    friend struct TWrenpadTextPieces;

    // The record of AIndex: in the block found last, else in the one FindBlock finds (the block found
    // before it, else a search over the blocks' first lines from where the average block puts it).
    TWrenpadStringRecord &RecordAt(int AIndex) const
    {
        int block = FLastBlock.load(std::memory_order_relaxed);
        const int *firsts = FFirsts.data();
        if (unsigned(AIndex - firsts[block]) >= unsigned(firsts[block + 1] - firsts[block]))
            block = FindBlock(AIndex);
        return FBlocks[std::size_t(block)][AIndex - firsts[block]];
    }
    int FindBlock(int AIndex) const;
    int BlockCount(int ABlock) const
    {
        return FFirsts[std::size_t(ABlock) + 1] - FFirsts[std::size_t(ABlock)];
    }
    // Block memory: blocks of BlockRecords records, cut from slabs (large ones on huge pages).
    TWrenpadStringRecord *NewBlock();
    void FreeBlock(TWrenpadStringRecord *ABlock);
    // Room for at least ARecords more records in slabs, in one allocation.
    void ReserveBlocks(std::int64_t ARecords);
    // Replaces the blocks AFirst .. ALast (ALast may be AFirst - 1 for none) with ABlocks holding
    // ACounts records; the blocks after them move by the difference. Frees nothing.
    void ReplaceBlocks(int AFirst, int ALast, std::span<TWrenpadStringRecord *const> ABlocks,
                       std::span<const int> ACounts);
    // Opens ACount raw (unconstructed) records at AIndex, splitting the block there as needed.
    void OpenRecords(int AIndex, int ACount);
    // Closes the ACount records at AIndex, which are raw already, merging a block that gets small.
    void CloseRecords(int AIndex, int ACount);
    // Joins a small block ABlock with a neighbour when they fit in one; an empty block goes.
    void MergeSmallBlock(int ABlock);
    // A raw record at the end.
    TWrenpadStringRecord *AppendRecord();
    // Raw records up to ACount at the end (ACount above Count), or the records from ACount on dropped
    // without being destroyed (ACount below Count).
    void ResizeRaw(int ACount);
    // Moves ACount records from ASource to ATarget as raw memory (ranges may overlap).
    void MoveRecords(int ATarget, int ASource, int ACount);
    void SetCapacity(int ACapacity);
    void Grow();
    void InsertItem(int AIndex, const QString &AText);
    // Opens ACount records at AIndex and gives each one's text to ATextOf(item, text) to set, as the
    // insertions of lines do.
    template <typename TText> void InsertRecords(int AIndex, int ACount, bool AModified, TText &&ATextOf);
    void ReleaseAll();
    QString ExpandString(int AIndex);
    void SetUpdateState(bool AUpdating);
    void UpdateUnknownCharHigh();
    void ForgetLongestLine() { FIndexOfLongestLine = -1; }
    // The longest line follows inserted and deleted lines, so that an edit does not measure every
    // line again; only the deletion of the longest line itself forgets it.
    void LongestLineInserted(int AIndex, int ACount);
    // GetExpandedStringLength of the longest line.
    int LengthOfLongestLine();
    void LongestLineDeleted(int AIndex, int ACount);
    bool ReadStream(QIODevice *AStream, TEncoding *AEncoding, int ABlockSize, bool AStrict, int AMarkLength);
    void WriteText(QIODevice *AStream, TEncoding *AEncoding);
    bool SavesAs(QIODevice *AStream, TEncoding *AEncoding);
    int CompareLines(int AIndex1, int AIndex2);
    void Shuffle(int ABeginLine, int AEndLine);
    QCollator &Collator();
    static std::unique_ptr<QCollator> NewCollator(TWrenpadSortOptions AOptions);
    // The order of the AFirst..AFirst + ACount - 1 lines by the sort options (stable), as offsets
    // from AFirst.
    std::vector<int> SortedOrder(int AFirst, int ACount);
    void QuickSort(int ALeft, int ARight, const TWrenpadStringListSortCompare &ACompare);

    void DoChange(const TWrenpadLinesNotifyEvent &AEvent)
    {
        if (AEvent)
            AEvent(this);
    }
    void DoListChange(const TStringListChangeEvent &AEvent, int AIndex, int ACount)
    {
        ++FChanges;
        if (AEvent)
            AEvent(this, AIndex, ACount);
    }

    // The blocks in order; FFirsts holds the index of each block's first record and, last, Count.
    std::vector<TWrenpadStringRecord *> FBlocks;
    std::vector<int> FFirsts{0};
    // The block of the last record looked up (readers on other threads may set it too).
    mutable std::atomic<int> FLastBlock{0};
    mutable std::atomic<int> FBeforeLastBlock{0};
    std::vector<void *> FSlabs;
    std::vector<TWrenpadStringRecord *> FFreeBlocks;
    char *FSlabNext = nullptr;
    char *FSlabEnd = nullptr;
    std::size_t FNextSlabBlocks = 1;
    int FCount = 0;
    int FCapacity = 0;
    QObject *FOwner = nullptr;
    TWrenpadLineBreak FLineBreak = TWrenpadLineBreak::lbCRLF;
    TEncoding *FEncoding = nullptr;
    int FTabWidth = 4;
    bool FColumns = false;
    bool FTrailingLineBreak = false;
    bool FTrimTrailingSpaces = false;
    int FBufferSize = 524288;
    bool FShowProgress = false;
    TWrenpadProgressType FProgressType = TWrenpadProgressType::ptNone;
    std::int64_t FProgressStep = 0;
    std::uint8_t FProgressPosition = 0;
    bool FLoadingCancelled = false;
    bool FStreaming = false;
    bool FSavingToStream = false;
    TWrenpadSortOptions FSortOptions;
    bool FUnknownCharsVisible = false;
    std::uint8_t FUnknownCharHigh = 0;
    int FIndexOfLongestLine = -1;
    int FLongestLineBlock = 0;
    int FUpdateCount = 0;
    std::uint64_t FChanges = 0;
    TWrenpadLoadResult FLoadResult = TWrenpadLoadResult::lrNone;
    bool FDecodingErrors = false;
    bool FBinaryContentFound = false;
    bool FNulFound = false;
    std::unique_ptr<QCollator> FCollator;
    // The text blocks of loads that the lines share, freed once no line refers to them.
    std::unique_ptr<TWrenpadTextArenas> FTextArenas;
    // Frees the text blocks that no line refers to any more; also those of stores already gone.
    void ReleaseUnusedText();
    // After a deletion of ACount lines: frees the unused text blocks once many lines went.
    void TextLinesDeleted(int ACount);
};

// The records of a store as one sequence; an iterator steps block by block.
template <typename TRecord> class TWrenpadLineItemsT
{
public:
    using TStore = TWrenpadLines;

    class iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::remove_const_t<TRecord>;
        using difference_type = std::ptrdiff_t;
        using pointer = TRecord *;
        using reference = TRecord &;

        iterator() = default;
        iterator(const TStore *AStore, int ABlock) : FStore(AStore), FBlock(ABlock) { Enter(); }
        reference operator*() const { return *FAt; }
        pointer operator->() const { return FAt; }
        iterator &operator++()
        {
            if (++FAt == FEnd) {
                ++FBlock;
                Enter();
            }
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator &AOther) const { return FAt == AOther.FAt; }

    private:
        void Enter()
        {
            FAt = FEnd = nullptr;
            if (FStore && FBlock < int(FStore->FBlocks.size()) && FStore->BlockCount(FBlock) > 0) {
                FAt = FStore->FBlocks[std::size_t(FBlock)];
                FEnd = FAt + FStore->BlockCount(FBlock);
            }
        }
        const TStore *FStore = nullptr;
        int FBlock = 0;
        TRecord *FAt = nullptr;
        TRecord *FEnd = nullptr;
    };
    using const_iterator = iterator;

    explicit TWrenpadLineItemsT(const TStore *AStore) : FStore(AStore) {}
    TRecord &operator[](std::size_t AIndex) const { return FStore->RecordAt(int(AIndex)); }
    std::size_t size() const { return std::size_t(FStore->FCount); }
    bool empty() const { return FStore->FCount == 0; }
    iterator begin() const { return iterator(FStore, 0); }
    iterator end() const { return iterator(); }

private:
    const TStore *FStore;
};

// The records of a range of lines, one span per block.
template <typename TRecord> class TWrenpadLineBlocksT
{
public:
    using TStore = TWrenpadLines;

    class iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TWrenpadLineSpanT<TRecord>;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type *;
        using reference = const value_type &;

        iterator() = default;
        iterator(const TStore *AStore, int AFrom, int AEnd) : FStore(AStore), FFrom(AFrom), FEnd(AEnd)
        {
            if (FFrom < FEnd)
                FBlock = FStore->FindBlock(FFrom);
            Enter();
        }
        reference operator*() const { return FSpan; }
        pointer operator->() const { return &FSpan; }
        iterator &operator++()
        {
            FFrom += int(FSpan.Records.size());
            ++FBlock;
            Enter();
            return *this;
        }
        bool operator==(const iterator &AOther) const
        {
            return AtEnd() ? AOther.AtEnd() : FStore == AOther.FStore && FFrom == AOther.FFrom;
        }

    private:
        bool AtEnd() const { return FStore == nullptr || FFrom >= FEnd; }
        void Enter()
        {
            if (FFrom >= FEnd)
                return;
            const int first = FStore->FFirsts[std::size_t(FBlock)];
            const int last = std::min(FStore->FFirsts[std::size_t(FBlock) + 1], FEnd);
            FSpan.First = FFrom;
            FSpan.Records = std::span<TRecord>(FStore->FBlocks[std::size_t(FBlock)] + (FFrom - first),
                                               std::size_t(last - FFrom));
        }
        const TStore *FStore = nullptr;
        int FFrom = 0;
        int FEnd = 0;
        int FBlock = 0;
        value_type FSpan;
    };

    TWrenpadLineBlocksT(const TStore *AStore, int AFirst, int ACount)
        : FStore(AStore), FFirst(std::max(AFirst, 0)),
          FEnd(std::min(AFirst + std::max(ACount, 0), AStore->FFirsts.back()))
    {}
    iterator begin() const { return iterator(FStore, FFirst, FEnd); }
    iterator end() const { return iterator(); }

private:
    const TStore *FStore;
    int FFirst;
    int FEnd;
};

inline TWrenpadLineItemsT<TWrenpadStringRecord> TWrenpadLines::Items()
{
    return TWrenpadLineItemsT<TWrenpadStringRecord>(this);
}
inline TWrenpadLineItemsT<const TWrenpadStringRecord> TWrenpadLines::Items() const
{
    return TWrenpadLineItemsT<const TWrenpadStringRecord>(this);
}
inline TWrenpadLineBlocksT<TWrenpadStringRecord> TWrenpadLines::Blocks(int AFirst, int ACount)
{
    return TWrenpadLineBlocksT<TWrenpadStringRecord>(this, AFirst, ACount);
}
inline TWrenpadLineBlocksT<const TWrenpadStringRecord> TWrenpadLines::Blocks(int AFirst, int ACount) const
{
    return TWrenpadLineBlocksT<const TWrenpadStringRecord>(this, AFirst, ACount);
}
