#include "editor/model/Wrenpad.Lines.h"

#include "editor/model/Wrenpad.Encoding.h"
#include "editor/model/Wrenpad.Utils.h"
#include "platform/Encoding.h"
#include "platform/LargeMemory.h"

#include <QBuffer>
#include <QCollator>
#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QRandomGenerator>
#include <unicode/ucol.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

// Records are moved as raw memory within and between their blocks; a large load reserves its blocks
// ahead.
static_assert(QTypeInfo<QString>::isRelocatable, "line records are moved as raw memory");

// One allocation of loaded text, cut into chunks that each start with a string's shared-data header
// (see TLoadTextChunks below).
struct TWrenpadTextArena
{
    void *Memory = nullptr;
    std::vector<QArrayData *> Chunks;
    std::size_t Held = 0; // the chunk found held last, looked at first next time
    // True when every chunk holds only the store's reference.
    bool Unused();
};

// The arenas of several chunks that a store's lines share.
class TWrenpadTextArenas
{
public:
    TWrenpadTextArenas() = default;
    // Frees the unused arenas; the others wait in a list of the process for later releases.
    ~TWrenpadTextArenas();
    TWrenpadTextArenas(const TWrenpadTextArenas &) = delete;
    TWrenpadTextArenas &operator=(const TWrenpadTextArenas &) = delete;
    void Add(TWrenpadTextArena &&AArena);
    // Frees the arenas that no line refers to any more, and retries those of stores already gone.
    void ReleaseUnused();
    std::int64_t DeletedLines = 0; // lines deleted since the last release

private:
    std::vector<TWrenpadTextArena> FArenas;
};

namespace {

// Writes every byte. A write may take only part of them (a disk that fills up takes what still
// fits): the rest is written again, and that write then fails with the system's own cause.
void WriteAllBytes(QIODevice *AStream, const QByteArray &ABytes)
{
    qint64 done = 0;
    while (done < ABytes.size()) {
        const qint64 written = AStream->write(ABytes.constData() + done, ABytes.size() - done);
        if (written <= 0)
            throw EWrenpadLinesException(
                QStringLiteral("The text cannot be written: %1").arg(AStream->errorString()));
        done += written;
    }
}

using Flag = TWrenpadStringFlag;

constexpr char16_t CR = 13;
constexpr char16_t LF = 10;

// Text is converted for writing in pieces of about this many characters, so that no copy of the
// whole document is built while saving. A line is only cut when it is longer than MaxLinePiece.
constexpr qsizetype WriteChunkChars = qsizetype(1) << 20;
constexpr qsizetype MaxLinePiece = qsizetype(1) << 26;

const QString ListCapacityError = QStringLiteral("List capacity cannot be smaller than count");

void ConvertToDocument(const char16_t *ASource, qsizetype ALength, char16_t *ATarget)
{
    for (qsizetype i = 0; i < ALength; ++i) {
        const char16_t c = ASource[i];
        ATarget[i] = c == WrenpadMemoryNul          ? char16_t(0)
                     : c == WrenpadMemorySubstitute ? WrenpadMemoryNul
                                                    : c;
    }
}

// The platform's string-list splitting: CR LF, CR or LF end a line; a final break adds no line.
QStringList SplitLines(const QString &AText)
{
    QStringList result;
    const qsizetype n = AText.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = AText.at(i).unicode();
        if (c != CR && c != LF) {
            ++i;
            continue;
        }
        result.append(AText.sliced(start, i - start));
        ++i;
        if (c == CR && i < n && AText.at(i).unicode() == LF)
            ++i;
        start = i;
    }
    if (start < n)
        result.append(AText.sliced(start));
    return result;
}

// The position of the first character from AFrom on that splitting must look at: a line break, a
// NUL, a character 26 or the substitute. Eight characters at a time where the processor allows.
qsizetype SkipPlainCharacters(const char16_t *AText, qsizetype AFrom, qsizetype AEnd)
{
    qsizetype i = AFrom;
#if defined(__SSE2__)
    const __m128i limit = _mm_set1_epi16(26);
    const __m128i substitute = _mm_set1_epi16(short(WrenpadMemorySubstitute));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= AEnd; i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(AText + i));
        // A character up to 26 saturates to 0 when 26 is taken away.
        const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(chars, limit), zero);
        const __m128i special = _mm_or_si128(low, _mm_cmpeq_epi16(chars, substitute));
        if (_mm_movemask_epi8(special) != 0)
            break;
    }
#endif
    while (i < AEnd && AText[i] > 26 && AText[i] != WrenpadMemorySubstitute)
        ++i;
    return i;
}

// Text blocks of a load take up to this many characters (32 MiB). A block of at least a huge page is
// aligned to huge pages and asks the system for them: first touches of fresh memory are the largest
// cost of loading a large file, and a huge page is one touch for 512 small ones.
constexpr qsizetype LoadTextBlockChars = qsizetype((16 * HugePageBytes - 64) / sizeof(char16_t));
// A load with at least this much left to read reserves its line records ahead.
constexpr std::size_t ReserveItemsAfterBytes = 8 * HugePageBytes;

// Where the characters of a chunk start after its header (as QTypedArrayData::dataStart places them).
constexpr std::size_t LoadChunkDataOffset()
{
    constexpr std::size_t alignment = alignof(QTypedArrayData<char16_t>::AlignmentDummy);
    return (sizeof(QArrayData) + alignment - 1) & ~(alignment - 1);
}

// A line's text starts at most this many characters after the header of its chunk (8 KiB with the
// header). Growing a shared string keeps the room before its characters in the new allocation, so a
// changed copy of a line takes its own size and at most a few pages more, far below the allocator's
// threshold for mapping memory; copies that undo items keep add up. Smaller chunks would cost the
// load more headers and more lines moved to the next chunk.
constexpr qsizetype LoadChunkChars =
    qsizetype(((std::size_t(1) << 13) - LoadChunkDataOffset()) / sizeof(char16_t));
// The most bytes decoded at a time, so that the characters of a piece fit in half a chunk.
constexpr qsizetype LoadPieceBytes = 2000;

// The text blocks that lines copied from stores already gone still refer to: freed by a later release
// of any store once nothing refers to them. Never destroyed, so that blocks still held at exit stay
// reachable.
struct TWrenpadOrphanedTextArenas
{
    std::mutex Lock;
    std::vector<TWrenpadTextArena> Arenas;
    std::size_t ReleasesSinceRetry = 0;
};

std::atomic<int> WrenpadTextArenasHeld{0};
std::atomic<std::size_t> WrenpadTextArenasOrphaned{0};

TWrenpadOrphanedTextArenas &OrphanedTextArenas()
{
    static auto *orphans = new TWrenpadOrphanedTextArenas;
    return *orphans;
}

void FreeUnusedTextArenas(std::vector<TWrenpadTextArena> &AArenas)
{
    std::erase_if(AArenas, [](TWrenpadTextArena &AArena) {
        if (!AArena.Unused())
            return false;
        std::free(AArena.Memory);
        WrenpadTextArenasHeld.fetch_sub(1, std::memory_order_relaxed);
        return true;
    });
}

void RetryOrphanedTextArenas()
{
    if (WrenpadTextArenasOrphaned.load(std::memory_order_relaxed) == 0)
        return;
    TWrenpadOrphanedTextArenas &orphans = OrphanedTextArenas();
    const std::lock_guard lock(orphans.Lock);
    // A retry looks at every orphan: with many of them, only every so many releases.
    if (++orphans.ReleasesSinceRetry * 64 < orphans.Arenas.size())
        return;
    orphans.ReleasesSinceRetry = 0;
    FreeUnusedTextArenas(orphans.Arenas);
    WrenpadTextArenasOrphaned.store(orphans.Arenas.size(), std::memory_order_relaxed);
}

} // namespace

bool TWrenpadTextArena::Unused()
{
    const std::size_t count = Chunks.size();
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t i = Held + k;
        if (i >= count)
            i -= count;
        if (Chunks[i]->ref_.loadAcquire() != 1) {
            Held = i;
            return false;
        }
    }
    return true;
}

TWrenpadTextArenas::~TWrenpadTextArenas()
{
    FreeUnusedTextArenas(FArenas);
    if (!FArenas.empty()) {
        TWrenpadOrphanedTextArenas &orphans = OrphanedTextArenas();
        const std::lock_guard lock(orphans.Lock);
        for (TWrenpadTextArena &arena : FArenas)
            orphans.Arenas.push_back(std::move(arena));
        WrenpadTextArenasOrphaned.store(orphans.Arenas.size(), std::memory_order_relaxed);
    }
    RetryOrphanedTextArenas();
}

void TWrenpadTextArenas::Add(TWrenpadTextArena &&AArena)
{
    FArenas.push_back(std::move(AArena));
    WrenpadTextArenasHeld.fetch_add(1, std::memory_order_relaxed);
}

void TWrenpadTextArenas::ReleaseUnused()
{
    FreeUnusedTextArenas(FArenas);
    RetryOrphanedTextArenas();
}

namespace {

// The decoded text of a load, in chunks that each start with a string's shared-data header, so that
// the lines are slices of a chunk instead of copies. Chunks are cut from arenas: large allocations
// (huge pages from 2 MiB on) filled one chunk after the other. A line starts within LoadChunkChars of
// its chunk's header; a line longer than that has a chunk of its own, the line at its start.
//
// An arena of one chunk is a string's data like any other (its header is the allocation): the lines
// free it, and Qt copies a line's characters as soon as it is changed while another line still
// shares the chunk. The chunks of an arena of several chunks are no allocations of their own: the
// store keeps one reference on each, so that none reaches 0, and frees the arena once every chunk
// holds only that reference. While the load fills a chunk it holds that reference too.
class TLoadTextChunks
{
public:
    using TData = QTypedArrayData<char16_t>;

    explicit TLoadTextChunks(TWrenpadTextArenas &AStore) : FStore(AStore) {}
    ~TLoadTextChunks()
    {
        if (Header)
            Header->alloc = Used;
        Retire();
    }
    TLoadTextChunks(const TLoadTextChunks &) = delete;
    TLoadTextChunks &operator=(const TLoadTextChunks &) = delete;

    // The characters that fit after Used, a terminator kept: with AGrow (the chunk's first line goes
    // on) up to the arena's end, else within the chunk's size. -1 before the first chunk.
    qsizetype Room(bool AGrow) const
    {
        if (!Header)
            return -1;
        qsizetype room =
            qsizetype((FEnd - reinterpret_cast<char *>(Data + Used)) / qsizetype(sizeof(char16_t))) - 1;
        if (!AGrow)
            room = std::min(room, LoadChunkChars - Used - 1);
        return room;
    }

    // A new chunk that takes the characters [AFrom, Used) of the current one along, with room for
    // AMore more and a terminator: in the current arena where they fit, else in a new arena of at
    // least AArenaChars characters.
    void NewChunk(qsizetype AFrom, qsizetype AMore, qsizetype AArenaChars)
    {
        const qsizetype carried = Header ? Used - AFrom : 0;
        const std::size_t need = LoadChunkDataOffset() + std::size_t(carried + AMore + 1) * sizeof(char16_t);
        const char16_t *source = Header ? Data + AFrom : nullptr;
        if (Header) {
            // The chunk keeps the characters before AFrom; the next one starts after its used ones.
            Header->alloc = AFrom;
            constexpr std::uintptr_t alignment = alignof(TData);
            const std::uintptr_t next =
                (reinterpret_cast<std::uintptr_t>(Data + Used) + alignment - 1) & ~(alignment - 1);
            if (next + need <= reinterpret_cast<std::uintptr_t>(FEnd)) {
                char16_t *const target = Place(reinterpret_cast<char *>(next));
                std::memcpy(target, source, std::size_t(carried) * sizeof(char16_t));
                Used = carried;
                return;
            }
        }
        std::size_t bytes =
            std::max(need, LoadChunkDataOffset() + std::size_t(AArenaChars) * sizeof(char16_t));
        char *const memory = static_cast<char *>(LargeAllocate(bytes));
        char16_t *const target =
            TData::dataStart(reinterpret_cast<TData *>(memory), alignof(TData::AlignmentDummy));
        if (carried > 0)
            std::memcpy(target, source, std::size_t(carried) * sizeof(char16_t));
        Retire();
        FMemory = memory;
        FEnd = memory + bytes;
        Place(memory);
        Used = carried;
    }

    // A line's text: ALength characters from AFrom of the current chunk; Data[AFrom + ALength] must be 0.
    QString Slice(qsizetype AFrom, qsizetype ALength)
    {
        Header->ref();
        return QString(QStringPrivate(Header, Data + AFrom, ALength));
    }

    // Gives back the room beyond Used + AKeep characters when it is much; only in the first chunk of
    // an arena and before any slice.
    void Shrink(qsizetype AKeep)
    {
        const qsizetype capacity =
            qsizetype((FEnd - reinterpret_cast<char *>(Data)) / qsizetype(sizeof(char16_t)));
        if (FChunks.size() != 1 || capacity - Used <= Used / 8 + 64 + AKeep)
            return;
        const std::size_t bytes = LoadChunkDataOffset() + std::size_t(Used + AKeep) * sizeof(char16_t);
        void *memory = std::realloc(FMemory, bytes);
        if (!memory)
            return;
        FMemory = static_cast<char *>(memory);
        FEnd = FMemory + bytes;
        FChunks.clear();
        Place(FMemory);
    }

    TData *Header = nullptr; // the chunk being filled
    char16_t *Data = nullptr;
    qsizetype Used = 0;

private:
    // A chunk's header at AAt; returns where its characters start.
    char16_t *Place(char *AAt)
    {
        Header = ::new (AAt) TData;
        Header->ref_.storeRelaxed(1);
        Header->flags = {};
        Data = TData::dataStart(Header, alignof(TData::AlignmentDummy));
        Header->alloc = qsizetype((FEnd - reinterpret_cast<char *>(Data)) / qsizetype(sizeof(char16_t)));
        FChunks.push_back(Header);
        return Data;
    }
    // Hands the arena over: one of a single chunk to its lines, one of several to the store.
    void Retire()
    {
        if (!FMemory)
            return;
        if (FChunks.size() == 1) {
            if (!FChunks.front()->deref())
                TData::deallocate(FChunks.front());
        } else {
            try {
                FStore.Add(TWrenpadTextArena{FMemory, std::move(FChunks), 0});
            } catch (const std::bad_alloc &) {
                // Without room to list it the block stays: its lines refer to it.
            }
        }
        FChunks = {};
        FMemory = FEnd = nullptr;
        Header = nullptr;
        Data = nullptr;
        Used = 0;
    }

    TWrenpadTextArenas &FStore;
    char *FMemory = nullptr;
    char *FEnd = nullptr;
    std::vector<QArrayData *> FChunks;
};

// The length of a line with its tabs expanded, as ConvertTabs counts it.
qsizetype ExpandedLengthOf(const char16_t *AText, qsizetype ALength, int ATabWidth, bool AColumns)
{
    const qsizetype width = ATabWidth < 1 ? 1 : ATabWidth;
    qsizetype columns = 0;
    for (qsizetype i = 0; i < ALength; ++i)
        columns += AText[i] != u'\t' ? 1 : AColumns ? width - columns % width : width;
    return columns;
}

// The longest byte-order mark.
constexpr int MaxMarkLength = 4;

// The encodings a load takes from a byte-order mark: UTF-8 and UTF-16 in both byte orders (a UTF-32
// mark reads as UTF-16 or ANSI text, which saves back unchanged).
TEncoding *DetectMark(const QByteArray &AHead)
{
    for (TEncoding *candidate : {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode()})
        if (AHead.startsWith(candidate->GetPreamble()))
            return candidate;
    return nullptr;
}

// A write-only device that compares what is written with the rest of another stream.
class TCompareDevice : public QIODevice
{
public:
    explicit TCompareDevice(QIODevice *ASource) : FSource(ASource) {}
    // True when everything written matched and the source has nothing more.
    bool Same() { return FSame && FSource->atEnd() && FSource->read(1).isEmpty(); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *AData, qint64 ALength) override
    {
        if (FSame) {
            FBuffer.resize(qsizetype(ALength));
            const qint64 got = FSource->read(FBuffer.data(), ALength);
            FSame = got == ALength && std::memcmp(FBuffer.constData(), AData, size_t(ALength)) == 0;
        }
        return ALength;
    }

private:
    QIODevice *FSource;
    QByteArray FBuffer;
    bool FSame = true;
};

bool IsAnsi(const TEncoding *AEncoding)
{
    return AEncoding && AEncoding->CodePage() == 1252;
}

class TStreamingGuard
{
public:
    TStreamingGuard(bool &AStreaming, bool *ASaving = nullptr) : FStreaming(AStreaming), FSaving(ASaving)
    {
        FStreaming = true;
        if (FSaving)
            *FSaving = true;
    }
    ~TStreamingGuard()
    {
        FStreaming = false;
        if (FSaving)
            *FSaving = false;
    }
    TStreamingGuard(const TStreamingGuard &) = delete;
    TStreamingGuard &operator=(const TStreamingGuard &) = delete;

private:
    bool &FStreaming;
    bool *FSaving;
};

} // namespace

QString WrenpadTextToLineText(QStringView AText)
{
    QString result(AText.size(), Qt::Uninitialized);
    char16_t *target = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText[i].unicode();
        target[i] = c == 0 ? WrenpadMemoryNul : c == WrenpadMemoryNul ? WrenpadMemorySubstitute : c;
    }
    return result;
}

namespace {

// Calls ALine(from, to, cr, lf) for each line of AText that a break ends (CR, LF or CR LF; the line
// is AText[from, to)), counting the characters above the blank into ANonBlank; returns where the
// last line, which no break ends, begins.
template <typename TLine> qsizetype ForEachBrokenLine(QStringView AText, qsizetype &ANonBlank, TLine &&ALine)
{
    const qsizetype length = AText.size();
    const char16_t *text = AText.utf16();
    qsizetype from = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c > 32) {
            ++ANonBlank;
            continue;
        }
        if (c != u'\r' && c != u'\n')
            continue;
        const bool crlf = c == u'\r' && i + 1 < length && text[i + 1] == u'\n';
        ALine(from, i, c == u'\r', c == u'\n' || crlf);
        if (crlf)
            ++i;
        from = i + 1;
    }
    return from;
}

} // namespace

TWrenpadTextPieces TWrenpadTextPieces::Split(QStringView AText)
{
    TWrenpadTextPieces result;
    result.Texts.clear();
    const qsizetype last =
        ForEachBrokenLine(AText, result.NonBlank, [&](qsizetype AFrom, qsizetype ATo, bool ACR, bool ALF) {
            result.Texts << AText.sliced(AFrom, ATo - AFrom).toString();
            result.Breaks.emplace_back(ACR, ALF);
        });
    result.Texts << AText.sliced(last).toString();
    return result;
}

TWrenpadTextPieces TWrenpadTextPieces::Prepare(QStringView AText, int ATabWidth, bool AColumns, bool ATrim)
{
    TWrenpadTextPieces result;
    result.Texts.clear();
    result.MiddleTrimmed = ATrim;
    result.Middle = std::make_shared<TWrenpadLines>();
    TWrenpadLines &middle = *result.Middle;
    middle.ReleaseAll();
    middle.SetTabWidth(ATabWidth);
    middle.SetColumns(AColumns);
    const char16_t *text = AText.utf16();
    const qsizetype last =
        ForEachBrokenLine(AText, result.NonBlank, [&](qsizetype AFrom, qsizetype ATo, bool ACR, bool ALF) {
            if (result.Breaks.empty()) {
                result.Texts << AText.sliced(AFrom, ATo - AFrom).toString();
            } else {
                qsizetype end = ATo;
                if (ATrim)
                    while (end > AFrom && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
                        --end;
                TWrenpadStringRecord *record = std::construct_at(middle.AppendRecord());
                record->OriginalLineNumber = -1;
                record->Flags = TWrenpadStringFlags{TWrenpadStringFlag::sfExpandedLengthUnknown,
                                                    TWrenpadStringFlag::sfLineStateModified};
                if (ACR)
                    record->Flags.Include(TWrenpadStringFlag::sfLineBreakCR);
                if (ALF)
                    record->Flags.Include(TWrenpadStringFlag::sfLineBreakLF);
                record->TextLine = AText.sliced(AFrom, end - AFrom).toString();
            }
            result.Breaks.emplace_back(ACR, ALF);
        });
    result.Texts << AText.sliced(last).toString();
    middle.FCapacity = middle.FCount;
    // Measured here, so that the store they go into need not measure them.
    middle.GetLengthOfLongestLine();
    return result;
}

bool TWrenpadTextPieces::Whole() const
{
    const qsizetype breaks = qsizetype(Breaks.size());
    if (!Middle || breaks == 0)
        return Texts.size() == breaks + 1;
    return Texts.size() == 2 && Middle->Count() + 1 == breaks;
}

TWrenpadTextPieces TWrenpadTextPieces::Unprepared() const
{
    if (!Whole())
        throw EListError(QStringLiteral("The lines of these text pieces were taken already"));
    if (!Middle || Breaks.empty()) {
        TWrenpadTextPieces result = *this;
        result.Middle.reset();
        return result;
    }
    TWrenpadTextPieces result;
    result.Texts.clear();
    result.Texts.reserve(qsizetype(Middle->Count()) + 2);
    result.Texts << Texts.constFirst();
    for (int i = 0; i < Middle->Count(); ++i)
        result.Texts << Middle->GetTextLines(i);
    result.Texts << Texts.constLast();
    result.Breaks = Breaks;
    result.NonBlank = NonBlank;
    return result;
}

QString WrenpadLineTextToText(QStringView ALineText)
{
    QString result(ALineText.size(), Qt::Uninitialized);
    ConvertToDocument(reinterpret_cast<const char16_t *>(ALineText.data()), ALineText.size(),
                      reinterpret_cast<char16_t *>(result.data()));
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Construction and capacity

TWrenpadLines::TWrenpadLines(QObject *AOwner)
    : FOwner(AOwner), FTextArenas(std::make_unique<TWrenpadTextArenas>())
{
    SetEncoding(TEncoding::ANSI());
    Add(QString());
}

TWrenpadLines::~TWrenpadLines()
{
    OnChange = nullptr;
    OnChanging = nullptr;
    ReleaseAll();
}

void TWrenpadLines::ReleaseAll()
{
    for (std::size_t b = 0; b < FBlocks.size(); ++b)
        std::destroy_n(FBlocks[b], BlockCount(int(b)));
    FBlocks.clear();
    FFirsts.assign(1, 0);
    FLastBlock.store(0, std::memory_order_relaxed);
    for (void *slab : FSlabs)
        std::free(slab);
    FSlabs.clear();
    FFreeBlocks.clear();
    FSlabNext = FSlabEnd = nullptr;
    FNextSlabBlocks = 1;
    FCount = 0;
    FCapacity = 0;
}

// The capacity is the growth rule's figure; the records themselves take blocks as they need them.
void TWrenpadLines::SetCapacity(int ACapacity)
{
    if (ACapacity < FCount)
        throw EListError(ListCapacityError);
    FCapacity = ACapacity;
}

void TWrenpadLines::Grow()
{
    std::int64_t capacity = FCapacity;
    while (capacity <= FCount) {
        if (capacity <= 8)
            capacity += 4;
        else if (capacity <= 64)
            capacity += 16;
        else
            capacity = capacity * 3 / 2;
    }
    if (capacity > std::numeric_limits<int>::max())
        throw EOutOfMemory();
    SetCapacity(int(capacity));
}

// ---------------------------------------------------------------------------------------------------
// Blocks

namespace {

constexpr int LineBlockRecords = TWrenpadLines::BlockRecords;
constexpr std::size_t LineBlockBytes = std::size_t(LineBlockRecords) * sizeof(TWrenpadStringRecord);
// Blocks filled in one go (a load, many lines inserted at once) keep a sixteenth of their room free,
// so that the first edits in them split no block.
constexpr int LineBlockFill = LineBlockRecords - LineBlockRecords / 16;
// The largest slab a store takes at once outside a load's reservation (about 24 MiB).
constexpr std::size_t MaxSlabBlocks = 1024;

// Adds ADelta to ACount first lines: the one pass over the later blocks of every insert and delete,
// in the widest vectors the processor has.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void ShiftLineFirsts(int *AFirsts, int ACount, int ADelta)
{
    for (int j = 0; j < ACount; ++j)
        AFirsts[j] += ADelta;
}

void MoveRawRecords(TWrenpadStringRecord *ATarget, const TWrenpadStringRecord *ASource, int ACount)
{
    if (ACount > 0)
        std::memmove(static_cast<void *>(ATarget), static_cast<const void *>(ASource),
                     std::size_t(ACount) * sizeof(TWrenpadStringRecord));
}

} // namespace

int TWrenpadLines::FindBlock(int AIndex) const
{
    const int blocks = int(FBlocks.size());
    const int last = FLastBlock.load(std::memory_order_relaxed);
    if (blocks <= 1) {
        FLastBlock.store(0, std::memory_order_relaxed);
        return 0;
    }
    const int *firsts = FFirsts.data();
    // The block found before the last one: an edit reads its own line and, say, the longest line
    // in turn.
    const int before = FBeforeLastBlock.load(std::memory_order_relaxed);
    int block = -1;
    if (before < blocks &&
        unsigned(AIndex - firsts[before]) < unsigned(firsts[before + 1] - firsts[before])) {
        block = before;
    } else {
        // The blocks hold about as many records each: start where the average puts the line and
        // widen the search from there, then halve it.
        const int held = std::max(firsts[blocks], 1);
        const int guess = std::clamp(int(std::int64_t(AIndex) * blocks / held), 0, blocks - 1);
        int low;
        int high;
        if (firsts[guess] <= AIndex) {
            low = guess;
            high = guess + 1;
            for (int step = 1; high < blocks && firsts[high] <= AIndex; step *= 2) {
                low = high;
                high = guess + 2 * step;
            }
            high = std::min(high, blocks);
        } else {
            high = guess;
            low = guess - 1;
            for (int step = 1; low > 0 && firsts[low] > AIndex; step *= 2) {
                high = low;
                low = guess - 2 * step;
            }
            low = std::max(low, 0);
        }
        // The last block whose first record is at or before AIndex.
        block = int(std::upper_bound(firsts + low, firsts + high, AIndex) - firsts) - 1;
        block = std::clamp(block, 0, blocks - 1);
    }
    if (block != last) {
        FBeforeLastBlock.store(last, std::memory_order_relaxed);
        FLastBlock.store(block, std::memory_order_relaxed);
    }
    return block;
}

TWrenpadStringRecord *TWrenpadLines::NewBlock()
{
    if (!FFreeBlocks.empty()) {
        TWrenpadStringRecord *block = FFreeBlocks.back();
        FFreeBlocks.pop_back();
        return block;
    }
    if (FSlabNext == FSlabEnd) {
        ReserveBlocks(std::int64_t(FNextSlabBlocks) * LineBlockFill);
        FNextSlabBlocks = std::min(FNextSlabBlocks * 2, MaxSlabBlocks);
    }
    auto *block = reinterpret_cast<TWrenpadStringRecord *>(FSlabNext);
    FSlabNext += LineBlockBytes;
    return block;
}

void TWrenpadLines::FreeBlock(TWrenpadStringRecord *ABlock)
{
    FFreeBlocks.push_back(ABlock);
}

void TWrenpadLines::ReserveBlocks(std::int64_t ARecords)
{
    const std::int64_t have =
        std::int64_t(FFreeBlocks.size() + std::size_t(FSlabEnd - FSlabNext) / LineBlockBytes) * LineBlockFill;
    if (ARecords <= have)
        return;
    const std::size_t blocks = std::size_t((ARecords - have + LineBlockFill - 1) / LineBlockFill);
    std::size_t bytes = blocks * LineBlockBytes;
    FSlabs.reserve(FSlabs.size() + 1);
    char *slab = static_cast<char *>(LargeAllocate(bytes));
    FSlabs.push_back(slab);
    // What is left of the slab before goes to the free blocks, taken before the new slab.
    for (; FSlabEnd - FSlabNext >= std::ptrdiff_t(LineBlockBytes); FSlabEnd -= LineBlockBytes)
        FFreeBlocks.push_back(reinterpret_cast<TWrenpadStringRecord *>(FSlabEnd - LineBlockBytes));
    FSlabNext = slab;
    FSlabEnd = slab + bytes / LineBlockBytes * LineBlockBytes;
}

void TWrenpadLines::ReplaceBlocks(int AFirst, int ALast, std::span<TWrenpadStringRecord *const> ABlocks,
                                  std::span<const int> ACounts)
{
    const int start = FFirsts[std::size_t(AFirst)];
    const int oldTotal = FFirsts[std::size_t(ALast) + 1] - start;
    int newTotal = 0;
    for (int count : ACounts)
        newTotal += count;
    const int replaced = ALast - AFirst + 1;
    const int added = int(ABlocks.size());
    if (added != replaced) {
        if (added > replaced) {
            FBlocks.insert(FBlocks.begin() + ALast + 1, std::size_t(added - replaced), nullptr);
            FFirsts.insert(FFirsts.begin() + ALast + 1, std::size_t(added - replaced), 0);
        } else {
            FBlocks.erase(FBlocks.begin() + AFirst + added, FBlocks.begin() + ALast + 1);
            FFirsts.erase(FFirsts.begin() + AFirst + added, FFirsts.begin() + ALast + 1);
        }
    }
    int first = start;
    for (int k = 0; k < added; ++k) {
        FBlocks[std::size_t(AFirst + k)] = ABlocks[std::size_t(k)];
        FFirsts[std::size_t(AFirst + k)] = first;
        first += ACounts[std::size_t(k)];
    }
    // Every later block moves by the difference: one pass over their first lines.
    const int delta = newTotal - oldTotal;
    if (delta != 0)
        ShiftLineFirsts(FFirsts.data() + AFirst + added, int(FFirsts.size()) - AFirst - added, delta);
    FCount += delta;
    FLastBlock.store(0, std::memory_order_relaxed);
    FBeforeLastBlock.store(0, std::memory_order_relaxed);
}

void TWrenpadLines::OpenRecords(int AIndex, int ACount)
{
    if (ACount <= 0)
        return;
    if (FBlocks.empty()) {
        FBlocks.push_back(NewBlock());
        FFirsts.assign({0, 0});
    }
    const int block = AIndex >= FCount ? int(FBlocks.size()) - 1 : FindBlock(AIndex);
    TWrenpadStringRecord *records = FBlocks[std::size_t(block)];
    const int count = BlockCount(block);
    const int at = AIndex - FFirsts[std::size_t(block)];
    if (count + ACount <= LineBlockRecords) {
        MoveRawRecords(records + at + ACount, records + at, count - at);
        ShiftLineFirsts(FFirsts.data() + block + 1, int(FFirsts.size()) - block - 1, ACount);
        FCount += ACount;
        return;
    }
    // The block's records and the new ones, spread evenly over as many blocks as they need: the
    // records at or after AIndex move ACount places on, those going past this block to new ones.
    const std::int64_t total = std::int64_t(count) + ACount;
    const int parts = int((total + LineBlockFill - 1) / LineBlockFill);
    std::vector<TWrenpadStringRecord *> blocks(static_cast<std::size_t>(parts));
    std::vector<int> counts(static_cast<std::size_t>(parts));
    blocks[0] = records;
    for (int k = 0; k < parts; ++k)
        counts[std::size_t(k)] = int(total / parts + (k < total % parts ? 1 : 0));
    for (int k = 1; k < parts; ++k)
        blocks[std::size_t(k)] = NewBlock();
    // Places of the whole run: [0, at) are the records before AIndex, [at, at + ACount) the new ones,
    // the rest the records from AIndex on.
    const std::int64_t tail = std::int64_t(at) + ACount;
    std::int64_t from = counts[0];
    for (int k = 1; k < parts; ++k) {
        const std::int64_t to = from + counts[std::size_t(k)];
        TWrenpadStringRecord *target = blocks[std::size_t(k)];
        if (from < at)
            MoveRawRecords(target, records + from, int(std::min<std::int64_t>(to, at) - from));
        const std::int64_t lo = std::max(from, tail);
        if (lo < to)
            MoveRawRecords(target + (lo - from), records + (lo - ACount), int(to - lo));
        from = to;
    }
    if (tail < counts[0])
        MoveRawRecords(records + tail, records + at, int(counts[0] - tail));
    ReplaceBlocks(block, block, blocks, counts);
}

void TWrenpadLines::CloseRecords(int AIndex, int ACount)
{
    if (ACount <= 0)
        return;
    const int first = FindBlock(AIndex);
    const int end = AIndex + ACount;
    const int last = end <= FFirsts[std::size_t(first) + 1] ? first : FindBlock(end - 1);
    if (first == last) {
        TWrenpadStringRecord *records = FBlocks[std::size_t(first)];
        const int at = AIndex - FFirsts[std::size_t(first)];
        MoveRawRecords(records + at, records + at + ACount, BlockCount(first) - at - ACount);
        ShiftLineFirsts(FFirsts.data() + first + 1, int(FFirsts.size()) - first - 1, -ACount);
        FCount -= ACount;
        MergeSmallBlock(first);
        return;
    }
    // The first block keeps its records before AIndex, the last those from the end on; the blocks
    // between go.
    const int head = AIndex - FFirsts[std::size_t(first)];
    TWrenpadStringRecord *lastRecords = FBlocks[std::size_t(last)];
    const int skip = end - FFirsts[std::size_t(last)];
    const int rest = BlockCount(last) - skip;
    MoveRawRecords(lastRecords, lastRecords + skip, rest);
    TWrenpadStringRecord *kept[2];
    int counts[2];
    int keptCount = 0;
    if (head > 0) {
        kept[keptCount] = FBlocks[std::size_t(first)];
        counts[keptCount++] = head;
    } else
        FreeBlock(FBlocks[std::size_t(first)]);
    for (int b = first + 1; b < last; ++b)
        FreeBlock(FBlocks[std::size_t(b)]);
    if (rest > 0) {
        kept[keptCount] = lastRecords;
        counts[keptCount++] = rest;
    } else
        FreeBlock(lastRecords);
    ReplaceBlocks(first, last, std::span<TWrenpadStringRecord *const>(kept, std::size_t(keptCount)),
                  std::span<const int>(counts, std::size_t(keptCount)));
    if (keptCount == 2)
        MergeSmallBlock(first + 1);
    if (keptCount > 0)
        MergeSmallBlock(first);
    else if (first > 0)
        MergeSmallBlock(first - 1);
}

void TWrenpadLines::MergeSmallBlock(int ABlock)
{
    const int blocks = int(FBlocks.size());
    if (ABlock < 0 || ABlock >= blocks)
        return;
    const int count = BlockCount(ABlock);
    if (count == 0) {
        if (blocks > 1 || FCount == 0) {
            FreeBlock(FBlocks[std::size_t(ABlock)]);
            ReplaceBlocks(ABlock, ABlock, {}, {});
        }
        return;
    }
    if (count >= LineBlockRecords / 4)
        return;
    if (ABlock > 0 && BlockCount(ABlock - 1) + count <= LineBlockFill) {
        TWrenpadStringRecord *target = FBlocks[std::size_t(ABlock) - 1];
        const int before = BlockCount(ABlock - 1);
        MoveRawRecords(target + before, FBlocks[std::size_t(ABlock)], count);
        FreeBlock(FBlocks[std::size_t(ABlock)]);
        const int merged = before + count;
        ReplaceBlocks(ABlock - 1, ABlock, std::span<TWrenpadStringRecord *const>(&target, 1),
                      std::span<const int>(&merged, 1));
    } else if (ABlock + 1 < blocks && BlockCount(ABlock + 1) + count <= LineBlockFill) {
        TWrenpadStringRecord *target = FBlocks[std::size_t(ABlock)];
        const int after = BlockCount(ABlock + 1);
        MoveRawRecords(target + count, FBlocks[std::size_t(ABlock) + 1], after);
        FreeBlock(FBlocks[std::size_t(ABlock) + 1]);
        const int merged = count + after;
        ReplaceBlocks(ABlock, ABlock + 1, std::span<TWrenpadStringRecord *const>(&target, 1),
                      std::span<const int>(&merged, 1));
    }
}

TWrenpadStringRecord *TWrenpadLines::AppendRecord()
{
    if (FBlocks.empty() || FFirsts.back() - FFirsts[FFirsts.size() - 2] >= LineBlockFill) {
        FBlocks.push_back(NewBlock());
        FFirsts.push_back(FCount);
    }
    TWrenpadStringRecord *record = FBlocks.back() + (FCount - FFirsts[FFirsts.size() - 2]);
    ++FCount;
    ++FFirsts.back();
    return record;
}

void TWrenpadLines::ResizeRaw(int ACount)
{
    // The records the blocks hold: Count may already stand below it (DeleteLineRuns).
    int held = FFirsts.back();
    if (ACount > held) {
        if (FBlocks.empty()) {
            FBlocks.push_back(NewBlock());
            FFirsts.assign({0, 0});
        }
        while (held < ACount) {
            const int room = LineBlockFill - BlockCount(int(FBlocks.size()) - 1);
            if (room <= 0) {
                FBlocks.push_back(NewBlock());
                FFirsts.push_back(held);
                continue;
            }
            const int take = std::min(room, ACount - held);
            held += take;
            FFirsts.back() += take;
        }
        FCount = ACount;
        return;
    }
    FCount = ACount;
    if (ACount == held)
        return;
    // The blocks after the one that holds the last record kept go.
    const int keepBlocks = ACount == 0 ? 0 : FindBlock(ACount - 1) + 1;
    for (std::size_t b = std::size_t(keepBlocks); b < FBlocks.size(); ++b)
        FreeBlock(FBlocks[b]);
    FBlocks.resize(std::size_t(keepBlocks));
    FFirsts.resize(std::size_t(keepBlocks) + 1);
    FFirsts.back() = ACount;
    FLastBlock.store(0, std::memory_order_relaxed);
    if (keepBlocks > 0)
        MergeSmallBlock(keepBlocks - 1);
}

void TWrenpadLines::MoveRecords(int ATarget, int ASource, int ACount)
{
    if (ACount <= 0 || ATarget == ASource)
        return;
    // Piece by piece, each within one block of the source and one of the target, in the order that
    // reads every record before it is overwritten.
    if (ATarget < ASource) {
        while (ACount > 0) {
            const int sourceBlock = FindBlock(ASource);
            const int sourceRoom = FFirsts[std::size_t(sourceBlock) + 1] - ASource;
            const int targetBlock = FindBlock(ATarget);
            const int targetRoom = FFirsts[std::size_t(targetBlock) + 1] - ATarget;
            const int n = std::min({ACount, sourceRoom, targetRoom});
            MoveRawRecords(FBlocks[std::size_t(targetBlock)] + (ATarget - FFirsts[std::size_t(targetBlock)]),
                           FBlocks[std::size_t(sourceBlock)] + (ASource - FFirsts[std::size_t(sourceBlock)]),
                           n);
            ATarget += n;
            ASource += n;
            ACount -= n;
        }
        return;
    }
    int sourceEnd = ASource + ACount;
    int targetEnd = ATarget + ACount;
    while (ACount > 0) {
        const int sourceBlock = FindBlock(sourceEnd - 1);
        const int sourceRoom = sourceEnd - FFirsts[std::size_t(sourceBlock)];
        const int targetBlock = FindBlock(targetEnd - 1);
        const int targetRoom = targetEnd - FFirsts[std::size_t(targetBlock)];
        const int n = std::min({ACount, sourceRoom, targetRoom});
        MoveRawRecords(
            FBlocks[std::size_t(targetBlock)] + (targetEnd - n - FFirsts[std::size_t(targetBlock)]),
            FBlocks[std::size_t(sourceBlock)] + (sourceEnd - n - FFirsts[std::size_t(sourceBlock)]), n);
        sourceEnd -= n;
        targetEnd -= n;
        ACount -= n;
    }
}

// ---------------------------------------------------------------------------------------------------
// Adding and inserting

void TWrenpadLines::InsertItem(int AIndex, const QString &AText)
{
    if (FCount == FCapacity)
        Grow();
    OpenRecords(AIndex, 1);
    // Lines that did not come from a load or a text carry no load-time number.
    auto *record = std::construct_at(&RecordAt(AIndex));
    record->OriginalLineNumber = -1;
    record->TextLine = AText;
    LongestLineInserted(AIndex, 1);
}

int TWrenpadLines::Add(const QString &AValue)
{
    const int index = FCount;
    InsertItem(index, AValue);
    DoListChange(OnInserted, index, 1);
    return index;
}

int TWrenpadLines::AddLine(const QString &AValue)
{
    return Add(AValue + DefaultLineBreak());
}

void TWrenpadLines::Insert(int AIndex, const QString &AValue)
{
    AIndex = std::clamp(AIndex, 0, FCount);
    BeginUpdate();
    try {
        InsertItem(AIndex, AValue);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    DoListChange(OnInserted, AIndex, 1);
}

void TWrenpadLines::InsertLine(int AIndex, TWrenpadStringFlag AFlag)
{
    AIndex = std::clamp(AIndex, 0, FCount);
    SetCapacity(FCount + 1);
    OpenRecords(AIndex, 1);
    auto *record = std::construct_at(&RecordAt(AIndex));
    record->OriginalLineNumber = -1;
    record->Flags = TWrenpadStringFlags{AFlag, Flag::sfExpandedLengthUnknown};
    LongestLineInserted(AIndex, 1);
    if (AFlag != Flag::sfEmptyLine)
        DoListChange(OnInserted, AIndex, 1);
    else
        ++FChanges;
}

void TWrenpadLines::InsertCompareFillers(const std::vector<int> &ARows)
{
    if (ARows.empty())
        return;
    ++FChanges;
    const int added = int(ARows.size());
    if (std::int64_t(FCount) + added > std::numeric_limits<int>::max())
        throw EListError(ListCapacityError);
    if (FCount + added > FCapacity)
        SetCapacity(FCount + added);
    // Room at the end, then one pass from the end: every record moves once, straight to its final
    // place, in runs between the fillers.
    int source = FCount - 1;
    int target = FCount + added - 1;
    ResizeRaw(FCount + added);
    // The fillers are empty: the longest line stays the longest, at its new place.
    const int longest = FIndexOfLongestLine;
    for (int k = added - 1; k >= 0; --k) {
        const int row = std::clamp(ARows[std::size_t(k)], 0, target);
        const int run = std::min(target - row, source + 1);
        if (run > 0) {
            MoveRecords(target - run + 1, source - run + 1, run);
            if (longest > source - run && longest <= source)
                FIndexOfLongestLine = longest + (target - source);
            source -= run;
            target -= run;
        }
        auto *record = std::construct_at(&RecordAt(target));
        record->OriginalLineNumber = -1;
        record->Flags = TWrenpadStringFlags{Flag::sfEmptyLine, Flag::sfExpandedLengthUnknown};
        --target;
    }
}

template <typename TText>
void TWrenpadLines::InsertRecords(int AIndex, int ACount, bool AModified, TText &&ATextOf)
{
    if (ACount <= 0)
        return;
    AIndex = std::clamp(AIndex, 0, FCount);
    if (std::int64_t(FCount) + ACount > std::numeric_limits<int>::max())
        throw EOutOfMemory();
    SetCapacity(FCount + ACount);
    OpenRecords(AIndex, ACount);
    TWrenpadStringFlags flags{Flag::sfExpandedLengthUnknown};
    if (AModified)
        flags.Include(Flag::sfLineStateModified);
    int i = 0;
    for (const TWrenpadLineSpan &span : Blocks(AIndex, ACount))
        for (TWrenpadStringRecord &slot : span.Records) {
            auto *record = std::construct_at(&slot);
            record->OriginalLineNumber = -1;
            record->Flags = flags;
            ATextOf(i++, *record);
        }
    LongestLineInserted(AIndex, ACount);
    DoListChange(OnInserted, AIndex, ACount);
}

void TWrenpadLines::InsertLines(int AIndex, int ACount, bool AModified, const QStringList *AStrings)
{
    InsertRecords(AIndex, ACount, AModified, [AStrings](int AItem, TWrenpadStringRecord &ARecord) {
        if (AStrings && AItem < AStrings->size())
            ARecord.TextLine = AStrings->at(AItem);
    });
}

void TWrenpadLines::InsertLines(int AIndex, std::span<QString> AStrings, bool AModified, bool AWithoutTabs)
{
    if (AStrings.size() > std::size_t(std::numeric_limits<int>::max()))
        throw EOutOfMemory();
    // The lines are measured as they come in, as a load measures its lines, so that finding the
    // longest of them reads each line once and builds no expanded copy of it.
    InsertRecords(AIndex, int(AStrings.size()), AModified, [&](int AItem, TWrenpadStringRecord &ARecord) {
        ARecord.TextLine = std::move(AStrings[std::size_t(AItem)]);
        const QString &text = ARecord.TextLine;
        const bool hasTabs = !AWithoutTabs && text.contains(u'\t');
        const qsizetype expanded =
            hasTabs ? ExpandedLengthOf(reinterpret_cast<const char16_t *>(text.constData()), text.size(),
                                       FTabWidth, FColumns)
                    : text.size();
        ARecord.ExpandedLength = int(std::min<qsizetype>(expanded, std::numeric_limits<int>::max()));
        ARecord.Flags.Exclude(Flag::sfExpandedLengthUnknown);
        if (hasTabs)
            ARecord.Flags.Include(Flag::sfHasTabs);
        else
            ARecord.Flags.Include(Flag::sfHasNoTabs);
    });
}

void TWrenpadLines::InsertLinesFrom(int AIndex, TWrenpadLines &ASource)
{
    const int count = ASource.FCount;
    if (count <= 0 || &ASource == this)
        return;
    AIndex = std::clamp(AIndex, 0, FCount);
    if (std::int64_t(FCount) + count > std::numeric_limits<int>::max())
        throw EOutOfMemory();
    // The lengths measured there hold here only for the same tabs.
    const bool measured = ASource.FTabWidth == FTabWidth && ASource.FColumns == FColumns;
    const int sourceLongest =
        measured && ASource.FIndexOfLongestLine >= 0 ? ASource.LengthOfLongestLine() : -1;
    const int sourceLongestIndex = ASource.FIndexOfLongestLine;
    std::vector<int> counts(ASource.FBlocks.size());
    for (std::size_t k = 0; k < counts.size(); ++k)
        counts[k] = ASource.BlockCount(int(k));
    const std::vector<TWrenpadStringRecord *> blocks = std::move(ASource.FBlocks);
    // The memory of the blocks comes along: it is freed with this store's.
    FSlabs.reserve(FSlabs.size() + ASource.FSlabs.size());
    FSlabs.insert(FSlabs.end(), ASource.FSlabs.begin(), ASource.FSlabs.end());
    FFreeBlocks.insert(FFreeBlocks.end(), ASource.FFreeBlocks.begin(), ASource.FFreeBlocks.end());
    for (char *block = ASource.FSlabNext; ASource.FSlabEnd - block >= std::ptrdiff_t(LineBlockBytes);
         block += LineBlockBytes)
        FFreeBlocks.push_back(reinterpret_cast<TWrenpadStringRecord *>(block));
    ASource.FBlocks.clear();
    ASource.FFirsts.assign(1, 0);
    ASource.FSlabs.clear();
    ASource.FFreeBlocks.clear();
    ASource.FSlabNext = ASource.FSlabEnd = nullptr;
    ASource.FCount = 0;
    ASource.FCapacity = 0;
    ASource.FIndexOfLongestLine = -1;
    ASource.FLastBlock.store(0, std::memory_order_relaxed);
    ASource.FBeforeLastBlock.store(0, std::memory_order_relaxed);
    ++ASource.FChanges;

    // The block the lines go before: the one holding AIndex, split there unless AIndex is its first.
    int at = int(FBlocks.size());
    if (AIndex < FCount) {
        const int block = FindBlock(AIndex);
        const int offset = AIndex - FFirsts[std::size_t(block)];
        at = block;
        if (offset > 0) {
            TWrenpadStringRecord *tail = NewBlock();
            const int rest = BlockCount(block) - offset;
            MoveRawRecords(tail, FBlocks[std::size_t(block)] + offset, rest);
            TWrenpadStringRecord *const parts[2] = {FBlocks[std::size_t(block)], tail};
            const int partCounts[2] = {offset, rest};
            ReplaceBlocks(block, block, parts, partCounts);
            at = block + 1;
        }
    }
    ReplaceBlocks(at, at - 1, blocks, counts);
    FCapacity = std::max(FCapacity, FCount);
    if (!measured)
        for (const TWrenpadLineSpan &span : Blocks(AIndex, count))
            for (TWrenpadStringRecord &record : span.Records)
                record.Flags.Include(Flag::sfExpandedLengthUnknown);
    if (FIndexOfLongestLine >= 0) {
        if (!measured) {
            LongestLineInserted(AIndex, count);
        } else {
            if (AIndex <= FIndexOfLongestLine)
                FIndexOfLongestLine += count;
            if (sourceLongest > LengthOfLongestLine())
                FIndexOfLongestLine = AIndex + sourceLongestIndex;
        }
    }
    DoListChange(OnInserted, AIndex, count);
}

void TWrenpadLines::InsertText(int AIndex, const QString &AText)
{
    if (AText.isEmpty())
        return;
    const QStringList lines = SplitLines(AText);
    InsertLines(AIndex, int(lines.size()), true, &lines);
}

// ---------------------------------------------------------------------------------------------------
// Removing

void TWrenpadLines::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= FCount)
        return;
    std::destroy_at(&RecordAt(AIndex));
    CloseRecords(AIndex, 1);
    LongestLineDeleted(AIndex, 1);
    DoListChange(OnDeleted, AIndex, 1);
}

void TWrenpadLines::DeleteLines(int AIndex, int ACount)
{
    if (ACount <= 0 || AIndex < 0 || AIndex >= FCount)
        return;
    ACount = std::min(ACount, FCount - AIndex);
    for (const TWrenpadLineSpan &span : Blocks(AIndex, ACount))
        std::destroy(span.Records.begin(), span.Records.end());
    CloseRecords(AIndex, ACount);
    LongestLineDeleted(AIndex, ACount);
    DoListChange(OnDeleted, AIndex, ACount);
}

void TWrenpadLines::Clear()
{
    ForgetLongestLine();
    if (FCount == 0 && FCapacity == 0)
        return;
    const bool hadLines = FCount > 0;
    ReleaseAll();
    ReleaseUnusedText();
    ++FChanges;
    if (hadLines)
        DoChange(OnCleared);
}

void TWrenpadLines::ClearCompareFlags()
{
    ++FChanges;
    // The fillers are empty: the longest line stays the longest, at its new place.
    const int longest = FIndexOfLongestLine;
    int kept = 0;
    for (int i = 0; i < FCount; ++i) {
        TWrenpadStringRecord &record = RecordAt(i);
        if (record.Flags.Contains(Flag::sfEmptyLine)) {
            if (i == longest)
                ForgetLongestLine();
            std::destroy_at(&record);
            continue;
        }
        record.Flags.Exclude(Flag::sfModify);
        if (i == longest)
            FIndexOfLongestLine = kept;
        if (kept != i)
            std::memcpy(static_cast<void *>(&RecordAt(kept)), static_cast<const void *>(&record),
                        sizeof(TWrenpadStringRecord));
        ++kept;
    }
    ResizeRaw(kept);
}

// ---------------------------------------------------------------------------------------------------
// Reading lines

QString TWrenpadLines::GetStrings(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FCount)
        return QString();
    return RecordAt(AIndex).TextLine;
}

int TWrenpadLines::StringLength(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FCount)
        return 0;
    return int(RecordAt(AIndex).TextLine.size());
}

void TWrenpadLines::IncludeFlag(int AIndex, TWrenpadStringFlag AFlag)
{
    if (AIndex >= 0 && AIndex < FCount && int(AFlag) <= 15) {
        RecordAt(AIndex).Flags.Include(AFlag);
        if (AFlag == Flag::sfLineStateModified)
            ++FChanges;
    }
}

void TWrenpadLines::ExcludeFlag(int AIndex, TWrenpadStringFlag AFlag)
{
    if (AIndex >= 0 && AIndex < FCount && int(AFlag) <= 15)
        RecordAt(AIndex).Flags.Exclude(AFlag);
}

TWrenpadRange *TWrenpadLines::GetRanges(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FCount)
        return nullptr;
    return RecordAt(AIndex).Range;
}

QString TWrenpadLines::DefaultLineBreak() const
{
    switch (FLineBreak) {
    case TWrenpadLineBreak::lbLF:
        return QStringLiteral("\n");
    case TWrenpadLineBreak::lbCR:
        return QStringLiteral("\r");
    case TWrenpadLineBreak::lbCRLF:
        break;
    }
    return QStringLiteral("\r\n");
}

QString TWrenpadLines::GetLineBreak(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FCount)
        return DefaultLineBreak();
    const TWrenpadStringFlags flags = RecordAt(AIndex).Flags;
    const bool cr = flags.Contains(Flag::sfLineBreakCR);
    const bool lf = flags.Contains(Flag::sfLineBreakLF);
    if (cr && lf)
        return QStringLiteral("\r\n");
    if (lf)
        return QStringLiteral("\n");
    if (cr)
        return QStringLiteral("\r");
    return DefaultLineBreak();
}

int TWrenpadLines::LineBreakLength(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FCount || (AIndex == FCount - 1 && !FTrailingLineBreak))
        return 0;
    const TWrenpadStringFlags flags = RecordAt(AIndex).Flags;
    const bool cr = flags.Contains(Flag::sfLineBreakCR);
    const bool lf = flags.Contains(Flag::sfLineBreakLF);
    if (cr || lf)
        return cr && lf ? 2 : 1;
    return FLineBreak == TWrenpadLineBreak::lbCRLF ? 2 : 1;
}

QString TWrenpadLines::ExpandString(int AIndex)
{
    TWrenpadStringRecord &record = RecordAt(AIndex);
    record.Flags.Exclude(Flag::sfExpandedLengthUnknown);
    if (record.TextLine.isEmpty()) {
        record.ExpandedLength = 0;
        record.Flags.Exclude(Flag::sfHasTabs).Include(Flag::sfHasNoTabs);
        return QString();
    }
    bool hasTabs = false;
    QString expanded = ConvertTabs(record.TextLine, FTabWidth, hasTabs, FColumns);
    record.ExpandedLength = int(std::min<qsizetype>(expanded.size(), std::numeric_limits<int>::max()));
    if (hasTabs)
        record.Flags.Include(Flag::sfHasTabs).Exclude(Flag::sfHasNoTabs);
    else
        record.Flags.Include(Flag::sfHasNoTabs).Exclude(Flag::sfHasTabs);
    return expanded;
}

QString TWrenpadLines::GetExpandedString(int AIndex)
{
    if (AIndex < 0 || AIndex >= FCount)
        return QString();
    if (RecordAt(AIndex).Flags.Contains(Flag::sfHasNoTabs))
        return RecordAt(AIndex).TextLine;
    return ExpandString(AIndex);
}

int TWrenpadLines::GetExpandedStringLength(int AIndex)
{
    if (AIndex < 0 || AIndex >= FCount)
        return 0;
    const TWrenpadStringRecord &record = RecordAt(AIndex);
    if (!record.Flags.Contains(Flag::sfExpandedLengthUnknown))
        return record.ExpandedLength;
    return int(std::min<qsizetype>(GetExpandedString(AIndex).size(), std::numeric_limits<int>::max()));
}

int TWrenpadLines::LengthOfLongestLine()
{
    // The longest line is read at most edits beside the edited one: it keeps a block of its own, so
    // that the two do not take turns in the block found last.
    const int index = FIndexOfLongestLine;
    const int blocks = int(FBlocks.size());
    int block = FLongestLineBlock;
    if (index < 0 || index >= FCount)
        return GetExpandedStringLength(index);
    if (block >= blocks || unsigned(index - FFirsts[std::size_t(block)]) >= unsigned(BlockCount(block))) {
        block = FindBlock(index);
        FLongestLineBlock = block;
    }
    const TWrenpadStringRecord &record = FBlocks[std::size_t(block)][index - FFirsts[std::size_t(block)]];
    if (!record.Flags.Contains(Flag::sfExpandedLengthUnknown))
        return record.ExpandedLength;
    return GetExpandedStringLength(index);
}

void TWrenpadLines::LongestLineInserted(int AIndex, int ACount)
{
    if (FIndexOfLongestLine < 0)
        return;
    if (AIndex <= FIndexOfLongestLine)
        FIndexOfLongestLine += ACount;
    int longest = LengthOfLongestLine();
    for (int i = AIndex; i < AIndex + ACount; ++i) {
        const int length = GetExpandedStringLength(i);
        if (length > longest) {
            longest = length;
            FIndexOfLongestLine = i;
        }
    }
}

void TWrenpadLines::LongestLineDeleted(int AIndex, int ACount)
{
    // Called after every deletion of lines.
    TextLinesDeleted(ACount);
    if (FIndexOfLongestLine < AIndex)
        return;
    if (FIndexOfLongestLine < AIndex + ACount)
        ForgetLongestLine();
    else
        FIndexOfLongestLine -= ACount;
}

int TWrenpadLines::GetLengthOfLongestLine()
{
    if (FIndexOfLongestLine < 0) {
        int longest = 0;
        for (int i = 0; i < FCount; ++i) {
            if (RecordAt(i).Flags.Contains(Flag::sfExpandedLengthUnknown))
                ExpandString(i);
            if (RecordAt(i).ExpandedLength > longest) {
                longest = RecordAt(i).ExpandedLength;
                FIndexOfLongestLine = i;
            }
        }
    }
    if (FIndexOfLongestLine < 0)
        return 0;
    return LengthOfLongestLine();
}

TWrenpadLineState TWrenpadLines::GetLineState(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FCount)
        return TWrenpadLineState::lsNone;
    const TWrenpadStringFlags flags = RecordAt(AIndex).Flags;
    if (flags.Contains(Flag::sfLineStateNormal))
        return TWrenpadLineState::lsNormal;
    if (flags.Contains(Flag::sfLineStateModified))
        return TWrenpadLineState::lsModified;
    return TWrenpadLineState::lsNone;
}

void TWrenpadLines::SetLineState(int AIndex, TWrenpadLineState AState)
{
    if (AIndex < 0 || AIndex >= FCount)
        return;
    TWrenpadStringFlags &flags = RecordAt(AIndex).Flags;
    if (AState == TWrenpadLineState::lsNormal) {
        flags.Exclude(Flag::sfLineStateModified).Include(Flag::sfLineStateNormal);
    } else if (AState == TWrenpadLineState::lsModified) {
        flags.Exclude(Flag::sfLineStateNormal).Include(Flag::sfLineStateModified);
        ++FChanges;
    }
}

void TWrenpadLines::SetLineStates(int AFrom, int ATo, TWrenpadLineState AState)
{
    AFrom = std::max(AFrom, 0);
    ATo = std::min(ATo, FCount - 1);
    if (AState == TWrenpadLineState::lsModified)
        ++FChanges;
    for (int i = AFrom; i <= ATo; ++i) {
        TWrenpadStringFlags &flags = RecordAt(i).Flags;
        if (AState == TWrenpadLineState::lsNormal) {
            if (flags.Contains(Flag::sfLineStateModified))
                flags.Exclude(Flag::sfLineStateModified).Include(Flag::sfLineStateNormal);
        } else if (AState == TWrenpadLineState::lsModified)
            flags.Exclude(Flag::sfLineStateNormal).Include(Flag::sfLineStateModified);
    }
}

bool TWrenpadLines::InternationalCharacterFound(int &AChar, int &ALine) const
{
    for (int line = 0; line < FCount; ++line) {
        const QString &text = RecordAt(line).TextLine;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            // A document's character 26 is held above 255 but fits every encoding.
            if (c >= 256 && c != WrenpadMemorySubstitute) {
                AChar = int(i + 1);
                ALine = line;
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Changing lines

void TWrenpadLines::SetStrings(int AIndex, const QString &AValue)
{
    if (AIndex == FCount) {
        Add(AValue);
        RecordAt(AIndex).Flags.Include(Flag::sfLineStateModified);
        return;
    }
    if (AIndex < 0 || AIndex > FCount)
        return;
    DoListChange(OnBeforePutted, AIndex, 1);
    TWrenpadStringRecord &record = RecordAt(AIndex);
    record.Flags.Include(Flag::sfExpandedLengthUnknown)
        .Exclude(Flag::sfHasTabs)
        .Exclude(Flag::sfHasNoTabs)
        .Exclude(Flag::sfPlainCells)
        .Exclude(Flag::sfOtherCells)
        .Exclude(Flag::sfEmptyLine);
    record.ExpandedLength = -1;
    record.TextLine = AValue;
    record.Flags.Include(Flag::sfLineStateModified);
    if (FIndexOfLongestLine >= 0 && FIndexOfLongestLine != AIndex) {
        const int longest = LengthOfLongestLine();
        if (GetExpandedStringLength(AIndex) > longest)
            FIndexOfLongestLine = AIndex;
    }
    DoListChange(OnPutted, AIndex, 1);
}

void TWrenpadLines::SetLineBreakFlags(TWrenpadLineBreak ALineBreak)
{
    const bool cr = ALineBreak != TWrenpadLineBreak::lbLF;
    const bool lf = ALineBreak != TWrenpadLineBreak::lbCR;
    ++FChanges;
    for (int i = 0; i < FCount; ++i)
        RecordAt(i).Flags.Set(Flag::sfLineBreakCR, cr).Set(Flag::sfLineBreakLF, lf);
}

void TWrenpadLines::SetTabWidth(int AValue)
{
    if (AValue == FTabWidth)
        return;
    FTabWidth = AValue;
    ForgetLongestLine();
    for (int i = 0; i < FCount; ++i) {
        RecordAt(i).ExpandedLength = -1;
        RecordAt(i).Flags.Exclude(Flag::sfHasNoTabs).Include(Flag::sfExpandedLengthUnknown);
    }
}

void TWrenpadLines::Trim(TWrenpadTrimStyle AStyle, int ABeginLine, int AEndLine)
{
    ABeginLine = std::max(ABeginLine, 0);
    AEndLine = std::min(AEndLine, FCount - 1);
    ++FChanges;
    for (int i = ABeginLine; i <= AEndLine; ++i) {
        TWrenpadStringRecord &record = RecordAt(i);
        QString &text = record.TextLine;
        const qsizetype length = text.size();
        switch (AStyle) {
        case TWrenpadTrimStyle::tsBoth:
            text = TextTrim(text);
            break;
        case TWrenpadTrimStyle::tsLeft:
            text = TextTrimLeft(text);
            break;
        case TWrenpadTrimStyle::tsRight:
            text = TextTrimRight(text);
            break;
        }
        // A shorter line is measured again, and may no longer be the longest.
        if (text.size() != length) {
            record.ExpandedLength = -1;
            record.Flags.Include(Flag::sfExpandedLengthUnknown)
                .Exclude(Flag::sfHasTabs)
                .Exclude(Flag::sfHasNoTabs)
                .Exclude(Flag::sfPlainCells)
                .Exclude(Flag::sfOtherCells);
            if (i == FIndexOfLongestLine)
                ForgetLongestLine();
        }
    }
}

void TWrenpadLines::DoTrimTrailingSpaces(int AIndex)
{
    if (AIndex < 0 || AIndex >= FCount)
        return;
    ++FChanges;
    QString &text = RecordAt(AIndex).TextLine;
    text = TextTrimTrailingBlanks(text);
}

void TWrenpadNewLines::Add(int AIndex, QStringView AText)
{
    TLine &line = Lines.emplace_back();
    line.Index = AIndex;
    line.Text = AText.toString();
    const char16_t *text = AText.utf16();
    line.HasTabs = AText.contains(u'\t');
    const qsizetype expanded =
        line.HasTabs ? ExpandedLengthOf(text, AText.size(), TabWidth, Columns) : AText.size();
    line.ExpandedLength = std::int32_t(std::min<qsizetype>(expanded, std::numeric_limits<int>::max()));
}

void TWrenpadLines::ReplaceTexts(TWrenpadNewLines &ALines)
{
    ++FChanges;
    const bool measured = ALines.TabWidth == FTabWidth && ALines.Columns == FColumns;
    for (TWrenpadNewLines::TLine &line : ALines.Lines) {
        if (line.Index < 0 || line.Index >= FCount)
            continue;
        TWrenpadStringRecord &record = RecordAt(line.Index);
        std::swap(record.TextLine, line.Text);
        record.Flags.Exclude(Flag::sfHasTabs)
            .Exclude(Flag::sfHasNoTabs)
            .Exclude(Flag::sfPlainCells)
            .Exclude(Flag::sfOtherCells);
        if (measured) {
            record.ExpandedLength = line.ExpandedLength;
            record.Flags.Exclude(Flag::sfExpandedLengthUnknown)
                .Include(line.HasTabs ? Flag::sfHasTabs : Flag::sfHasNoTabs);
        } else {
            record.ExpandedLength = -1;
            record.Flags.Include(Flag::sfExpandedLengthUnknown);
        }
        if (line.Index == FIndexOfLongestLine)
            ForgetLongestLine();
        else if (FIndexOfLongestLine >= 0 && measured && line.ExpandedLength > LengthOfLongestLine())
            FIndexOfLongestLine = line.Index;
    }
}

void TWrenpadLines::SwapLines(int AIndex1, int AIndex2)
{
    if (AIndex1 < 0 || AIndex1 >= FCount || AIndex2 < 0 || AIndex2 >= FCount || AIndex1 == AIndex2)
        return;
    ++FChanges;
    std::swap(RecordAt(AIndex1), RecordAt(AIndex2));
}

void TWrenpadLines::BeginUpdate()
{
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TWrenpadLines::EndUpdate()
{
    if (FUpdateCount <= 0)
        return;
    --FUpdateCount;
    if (FUpdateCount == 0)
        SetUpdateState(false);
}

void TWrenpadLines::SetUpdateState(bool AUpdating)
{
    DoChange(AUpdating ? OnChanging : OnChange);
}

// ---------------------------------------------------------------------------------------------------
// Sorting

void TWrenpadLines::QuickSort(int ALeft, int ARight, const TWrenpadStringListSortCompare &ACompare)
{
    while (ALeft < ARight) {
        int left = ALeft;
        int right = ARight;
        int pivot = (ALeft + ARight) / 2;
        do {
            while (ACompare(this, left, pivot) < 0)
                ++left;
            while (ACompare(this, right, pivot) > 0)
                --right;
            if (left <= right) {
                if (left != right)
                    SwapLines(left, right);
                // The pivot follows its record.
                if (pivot == left)
                    pivot = right;
                else if (pivot == right)
                    pivot = left;
                ++left;
                --right;
            }
        } while (left <= right);
        // Recurse into the smaller part and loop over the larger, so that the depth stays logarithmic.
        if (right - ALeft < ARight - left) {
            if (ALeft < right)
                QuickSort(ALeft, right, ACompare);
            ALeft = left;
        } else {
            if (left < ARight)
                QuickSort(left, ARight, ACompare);
            ARight = right;
        }
    }
}

void TWrenpadLines::CustomSort(int ABeginLine, int AEndLine, const TWrenpadStringListSortCompare &ACompare)
{
    if (FCount <= 1 || !ACompare)
        return;
    ABeginLine = std::max(ABeginLine, 0);
    AEndLine = std::min(AEndLine, FCount - 1);
    if (ABeginLine < AEndLine)
        QuickSort(ABeginLine, AEndLine, ACompare);
}

// Every order of the range is equally likely.
void TWrenpadLines::Shuffle(int ABeginLine, int AEndLine)
{
    ABeginLine = std::max(ABeginLine, 0);
    AEndLine = std::min(AEndLine, FCount - 1);
    QRandomGenerator *random = QRandomGenerator::global();
    for (int i = AEndLine; i > ABeginLine; --i)
        SwapLines(i, ABeginLine + int(random->bounded(quint32(i - ABeginLine + 1))));
}

namespace {

// The collation keys of lines, made once per line: comparing two keys is a byte comparison, where a
// collator would take both texts apart again at every comparison. The keys stand in one buffer; the
// first eight bytes of each, as one number, decide most comparisons without reading the buffer.
struct TLineSortKey
{
    std::uint64_t Prefix;
    std::size_t Offset;
    std::int32_t Length;
    std::int32_t Index;
};

std::uint64_t SortKeyPrefix(const std::uint8_t *AKey, std::int32_t ALength)
{
    std::uint64_t prefix = 0;
    for (int i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < ALength ? AKey[i] : 0);
    return prefix;
}

// ICU's collator set as the line store's QCollator is (same locale, strength, numbers, punctuation),
// so that both order alike; null when ICU has no collator for the locale.
UCollator *OpenLineCollator(const QLocale &ALocale, bool AIgnoreCase, bool ANatural)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open(ALocale.name().toLatin1().constData(), &status);
    if (U_FAILURE(status) || !collator)
        return nullptr;
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, AIgnoreCase ? UCOL_SECONDARY : UCOL_DEFAULT_STRENGTH, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, ANatural ? UCOL_ON : UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

} // namespace

std::vector<int> TWrenpadLines::SortedOrder(int AFirst, int ACount)
{
    // The lines are read where they stand.
    std::vector<QStringView> lines;
    lines.reserve(std::size_t(std::max(ACount, 0)));
    for (const TWrenpadConstLineSpan &span : std::as_const(*this).Blocks(AFirst, ACount))
        for (const TWrenpadStringRecord &record : span.Records)
            lines.emplace_back(record.TextLine);
    return SortedOrderOf(std::span<const QStringView>(lines), FSortOptions);
}

qsizetype TWrenpadLines::JoinedLength(int AFirst, int ALast, qsizetype ABreakLength) const
{
    if (AFirst > ALast)
        return 0;
    const int count = ALast - AFirst + 1;
    // The lengths stand in the records: no text is read.
    qsizetype length = qsizetype(count - 1) * ABreakLength;
    for (const TWrenpadConstLineSpan &span : Blocks(AFirst, count))
        for (const TWrenpadStringRecord &record : span.Records)
            length += record.TextLine.size();
    return length;
}

TWrenpadJoinedLines TWrenpadLines::JoinedLinesRoom(int ACount, qsizetype ALength)
{
    TWrenpadJoinedLines room;
    room.Lengths.resize(std::size_t(std::max(ACount, 0)));
    room.Text = QString(ALength, Qt::Uninitialized);
    // One write per page makes the system give every page now.
    char16_t *text = reinterpret_cast<char16_t *>(room.Text.data());
    constexpr qsizetype pageChars = 4096 / sizeof(char16_t);
    for (qsizetype i = 0; i < ALength; i += pageChars)
        text[i] = 0;
    return room;
}

TWrenpadSortRoom TWrenpadLines::SortRoom(int ACount)
{
    TWrenpadSortRoom room;
    room.Places.resize(std::size_t(std::max(ACount, 0)));
    room.Records.resize(std::size_t(std::max(ACount, 0)) * sizeof(TWrenpadStringRecord));
    return room;
}

TWrenpadJoinedLines TWrenpadLines::JoinedLines(int AFirst, int ALast, const QString &ABreak) const
{
    return JoinedLines(AFirst, ALast, ABreak, TWrenpadJoinedLines());
}

TWrenpadJoinedLines TWrenpadLines::JoinedLines(int AFirst, int ALast, const QString &ABreak,
                                               TWrenpadJoinedLines &&ARoom) const
{
    TWrenpadJoinedLines joined = std::move(ARoom);
    joined.BreakLength = ABreak.size();
    if (AFirst > ALast) {
        joined.Text.clear();
        joined.Lengths.clear();
        return joined;
    }
    const int count = ALast - AFirst + 1;
    const qsizetype length = JoinedLength(AFirst, ALast, ABreak.size());
    if (joined.Lengths.size() != std::size_t(count))
        joined.Lengths.assign(std::size_t(count), 0);
    if (joined.Text.size() != length || !joined.Text.isDetached())
        joined.Text = QString(length, Qt::Uninitialized);
    int *lengths = joined.Lengths.data();
    char16_t *target = reinterpret_cast<char16_t *>(joined.Text.data());
    const char16_t *lineBreak = reinterpret_cast<const char16_t *>(ABreak.constData());
    const std::size_t breakBytes = std::size_t(ABreak.size()) * sizeof(char16_t);
    bool first = true;
    for (const TWrenpadConstLineSpan &span : Blocks(AFirst, count))
        for (const TWrenpadStringRecord &record : span.Records) {
            if (!first) {
                std::memcpy(target, lineBreak, breakBytes);
                target += ABreak.size();
            }
            first = false;
            *lengths++ = int(record.TextLine.size());
            std::memcpy(target, record.TextLine.constData(),
                        std::size_t(record.TextLine.size()) * sizeof(char16_t));
            target += record.TextLine.size();
        }
    return joined;
}

std::vector<QStringView> TWrenpadJoinedLines::Lines() const
{
    std::vector<QStringView> lines;
    lines.reserve(Lengths.size());
    const QChar *at = Text.constData();
    for (const int length : Lengths) {
        lines.emplace_back(at, length);
        at += length + BreakLength;
    }
    return lines;
}

std::vector<int> TWrenpadLines::SortedOrderOf(const QStringList &ALines, TWrenpadSortOptions AOptions)
{
    std::vector<QStringView> lines(ALines.begin(), ALines.end());
    return SortedOrderOf(std::span<const QStringView>(lines), AOptions);
}

std::vector<int> TWrenpadLines::SortedOrderOf(std::span<const QStringView> ALines,
                                              TWrenpadSortOptions AOptions)
{
    const int ACount = int(ALines.size());
    std::vector<int> order(static_cast<std::size_t>(ACount));
    for (int i = 0; i < ACount; ++i)
        order[std::size_t(i)] = i;
    const bool descending = AOptions.Contains(TWrenpadSortOption::soDesc);
    const std::unique_ptr<QCollator> own = NewCollator(AOptions);
    QCollator &collator = *own;
    std::unique_ptr<UCollator, void (*)(UCollator *)> icu(
        OpenLineCollator(collator.locale(), collator.caseSensitivity() == Qt::CaseInsensitive,
                         collator.numericMode()),
        ucol_close);
    if (!icu) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(std::size_t(ACount));
        for (int i = 0; i < ACount; ++i)
            keys.push_back(collator.sortKey(
                QString::fromRawData(ALines[std::size_t(i)].data(), ALines[std::size_t(i)].size())));
        std::stable_sort(order.begin(), order.end(), [&keys, descending](int A, int B) {
            const int result = keys[std::size_t(A)].compare(keys[std::size_t(B)]);
            return descending ? result > 0 : result < 0;
        });
        return order;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(ACount) * 32 + 64);
    std::vector<TLineSortKey> keys(static_cast<std::size_t>(ACount));
    std::size_t used = 0;
    for (int i = 0; i < ACount; ++i) {
        const QStringView text = ALines[std::size_t(i)];
        const auto *chars = reinterpret_cast<const UChar *>(text.data());
        const auto length = std::int32_t(text.size());
        std::size_t room = bytes.size() - used;
        std::int32_t needed = ucol_getSortKey(icu.get(), chars, length, bytes.data() + used,
                                              std::int32_t(std::min<std::size_t>(room, INT32_MAX)));
        if (std::size_t(needed) > room) {
            bytes.resize(std::max(bytes.size() * 2, used + std::size_t(needed) + 64));
            room = bytes.size() - used;
            needed = ucol_getSortKey(icu.get(), chars, length, bytes.data() + used,
                                     std::int32_t(std::min<std::size_t>(room, INT32_MAX)));
        }
        keys[std::size_t(i)] = {SortKeyPrefix(bytes.data() + used, needed), used, needed, i};
        used += std::size_t(needed);
    }
    const std::uint8_t *const base = bytes.data();
    // The line's own place breaks ties, so that equal lines keep their order.
    std::sort(keys.begin(), keys.end(), [base, descending](const TLineSortKey &A, const TLineSortKey &B) {
        int result = A.Prefix < B.Prefix ? -1 : A.Prefix > B.Prefix ? 1 : 0;
        if (result == 0) {
            result = std::memcmp(base + A.Offset, base + B.Offset, std::size_t(std::min(A.Length, B.Length)));
            if (result == 0)
                result = A.Length < B.Length ? -1 : A.Length > B.Length ? 1 : 0;
        }
        if (descending)
            result = -result;
        return result < 0 || (result == 0 && A.Index < B.Index);
    });
    for (int i = 0; i < ACount; ++i)
        order[std::size_t(i)] = keys[std::size_t(i)].Index;
    return order;
}

void TWrenpadLines::Sort(int ABeginLine, int AEndLine)
{
    Sort(ABeginLine, AEndLine, nullptr);
}

void TWrenpadLines::Sort(int ABeginLine, int AEndLine, const std::vector<int> *AOrder,
                         TWrenpadSortRoom *ARoom)
{
    if (FSortOptions.Contains(TWrenpadSortOption::soRandom)) {
        // A random comparison inside a sort gives neither an even shuffle nor a sort that must end.
        if (FCount > 1)
            Shuffle(ABeginLine, AEndLine);
        return;
    }
    ABeginLine = std::max(ABeginLine, 0);
    AEndLine = std::min(AEndLine, FCount - 1);
    if (ABeginLine >= AEndLine)
        return;
    const int count = AEndLine - ABeginLine + 1;
    ++FChanges;
    // An order worked out beforehand is taken when it is one of these lines.
    const bool given = AOrder && AOrder->size() == std::size_t(count);
    std::vector<int> own;
    if (!given)
        own = SortedOrder(ABeginLine, count);
    const std::vector<int> &order = given ? *AOrder : own;
    // The records' places in one pass over their blocks: the sorted order reads them at random.
    // The records move as raw memory, as everywhere in the store: no text is touched. They move
    // through the memory of ARoom when it was made for them, else through fresh memory; the records
    // read at random are asked for some way ahead, so that their reads overlap.
    const std::size_t bytes = std::size_t(count) * sizeof(TWrenpadStringRecord);
    const bool room = ARoom && ARoom->Places.size() == std::size_t(count) && ARoom->Records.size() == bytes;
    std::vector<TWrenpadStringRecord *> ownPlaces;
    std::unique_ptr<std::byte[]> ownRecords;
    if (!room) {
        ownPlaces.resize(std::size_t(count));
        ownRecords = std::make_unique_for_overwrite<std::byte[]>(bytes);
    }
    TWrenpadStringRecord **const places = room ? ARoom->Places.data() : ownPlaces.data();
    auto *const sorted =
        reinterpret_cast<TWrenpadStringRecord *>(room ? ARoom->Records.data() : ownRecords.get());
    std::size_t at = 0;
    for (const TWrenpadLineSpan &span : Blocks(ABeginLine, count))
        for (TWrenpadStringRecord &record : span.Records)
            places[at++] = &record;
    constexpr int ahead = 16;
    for (int i = 0; i < count; ++i) {
        if (i + ahead < count) {
            const char *next =
                reinterpret_cast<const char *>(places[std::size_t(order[std::size_t(i + ahead)])]);
            __builtin_prefetch(next);
            __builtin_prefetch(next + sizeof(TWrenpadStringRecord) - 1);
        }
        std::memcpy(static_cast<void *>(&sorted[std::size_t(i)]),
                    static_cast<const void *>(places[std::size_t(order[std::size_t(i)])]),
                    sizeof(TWrenpadStringRecord));
    }
    for (int i = 0; i < count; ++i)
        std::memcpy(static_cast<void *>(places[std::size_t(i)]),
                    static_cast<const void *>(&sorted[std::size_t(i)]), sizeof(TWrenpadStringRecord));
}

void TWrenpadLines::DeleteLineRuns(const std::vector<std::pair<int, int>> &ARuns)
{
    // The blocks keep their sizes while the kept lines close the gaps, so that the lines before the
    // current run are found where they now stand; the freed places at the end go last.
    int write = -1;
    int read = 0;
    int removed = 0;
    BeginUpdate();
    for (auto [first, count] : ARuns) {
        if (count <= 0 || first < read || first >= FCount + removed)
            continue;
        count = std::min(count, FCount + removed - first);
        if (write < 0) {
            write = first;
        } else {
            // The kept lines between the previous run and this one close the gap.
            const int kept = first - read;
            MoveRecords(write, read, kept);
            write += kept;
        }
        for (const TWrenpadLineSpan &span : Blocks(first, count)) {
            std::destroy(span.Records.begin(), span.Records.end());
            // Empty records stand in the freed places until the kept lines move over them.
            std::uninitialized_default_construct(span.Records.begin(), span.Records.end());
        }
        read = first + count;
        removed += count;
        FCount -= count;
        ForgetLongestLine();
        DoListChange(OnDeleted, write, count);
    }
    if (write >= 0) {
        const int rest = FCount + removed - read;
        MoveRecords(write, read, rest);
        ResizeRaw(FCount);
        TextLinesDeleted(removed);
    }
    EndUpdate();
}

int TWrenpadLines::CompareLines(int AIndex1, int AIndex2)
{
    return CompareStrings(RecordAt(AIndex1).TextLine, RecordAt(AIndex2).TextLine);
}

void TWrenpadLines::SetSortOptions(TWrenpadSortOptions AValue)
{
    if (AValue == FSortOptions)
        return;
    FSortOptions = AValue;
    FCollator.reset();
}

std::unique_ptr<QCollator> TWrenpadLines::NewCollator(TWrenpadSortOptions AOptions)
{
    // The C locale compares code points only (no case folding, no numbers); take the neutral
    // linguistic order there instead.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    auto collator = std::make_unique<QCollator>(locale);
    collator->setCaseSensitivity(AOptions.Contains(TWrenpadSortOption::soIgnoreCase) ? Qt::CaseInsensitive
                                                                                     : Qt::CaseSensitive);
    collator->setNumericMode(AOptions.Contains(TWrenpadSortOption::soNatural));
    return collator;
}

QCollator &TWrenpadLines::Collator()
{
    if (!FCollator)
        FCollator = NewCollator(FSortOptions);
    return *FCollator;
}

int TWrenpadLines::CompareStrings(const QString &A, const QString &B)
{
    if (FSortOptions.Contains(TWrenpadSortOption::soRandom))
        return int(QRandomGenerator::global()->bounded(2)) - 1;
    int result = Collator().compare(A, B);
    result = result < 0 ? -1 : result > 0 ? 1 : 0;
    return FSortOptions.Contains(TWrenpadSortOption::soDesc) ? -result : result;
}

// ---------------------------------------------------------------------------------------------------
// Whole text

int TWrenpadLines::GetTextLengthOfRange(int AFirst, int ALast)
{
    AFirst = std::max(AFirst, 0);
    ALast = std::min(ALast, FCount);
    qsizetype length = 0;
    for (int i = AFirst; i < ALast; ++i) {
        TWrenpadStringRecord &record = RecordAt(i);
        if (FSavingToStream) {
            if (record.Flags.Contains(Flag::sfEmptyLine))
                continue;
            if (FTrimTrailingSpaces)
                record.TextLine = TextTrimTrailingBlanks(record.TextLine);
        }
        length += record.TextLine.size() + LineBreakLength(i);
    }
    return int(std::min<qsizetype>(length, std::numeric_limits<int>::max()));
}

int TWrenpadLines::GetTextLength()
{
    return GetTextLengthOfRange(0, FCount);
}

QString TWrenpadLines::GetTextOfRange(int AFirst, int ALast)
{
    AFirst = std::max(AFirst, 0);
    ALast = std::min(ALast, FCount);
    qsizetype length = 0;
    for (int i = AFirst; i < ALast; ++i)
        if (!FSavingToStream || !RecordAt(i).Flags.Contains(Flag::sfEmptyLine))
            length += RecordAt(i).TextLine.size() + LineBreakLength(i);
    QString result(length, Qt::Uninitialized);
    char16_t *target = reinterpret_cast<char16_t *>(result.data());
    for (int i = AFirst; i < ALast; ++i) {
        const TWrenpadStringRecord &record = RecordAt(i);
        if (FSavingToStream && record.Flags.Contains(Flag::sfEmptyLine))
            continue;
        ConvertToDocument(reinterpret_cast<const char16_t *>(record.TextLine.constData()),
                          record.TextLine.size(), target);
        target += record.TextLine.size();
        if (FTrailingLineBreak || i < FCount - 1) {
            const QString lineBreak = GetLineBreak(i);
            std::memcpy(target, lineBreak.constData(), std::size_t(lineBreak.size()) * sizeof(char16_t));
            target += lineBreak.size();
        }
    }
    return result;
}

QString TWrenpadLines::GetText()
{
    return GetTextOfRange(0, FCount);
}

void TWrenpadLines::SetText(const QString &AValue)
{
    DoChange(OnBeforeSetText);
    BeginUpdate();
    try {
        Clear();
        const char16_t *text = reinterpret_cast<const char16_t *>(AValue.constData());
        const qsizetype n = AValue.size();
        qsizetype i = 0;
        while (i < n) {
            const qsizetype start = i;
            while (i < n && text[i] != CR && text[i] != LF)
                ++i;
            if (FCount == FCapacity)
                Grow();
            auto *record = std::construct_at(AppendRecord());
            record->OriginalLineNumber = FCount - 1;
            // The text is in the document's form, as Text gives it.
            record->TextLine = WrenpadTextToLineText(QStringView(text + start, i - start));
            if (i < n && text[i] == CR) {
                record->Flags.Include(Flag::sfLineBreakCR);
                ++i;
            }
            if (i < n && text[i] == LF) {
                record->Flags.Include(Flag::sfLineBreakLF);
                ++i;
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    DoListChange(OnInserted, 0, FCount);
    DoChange(OnChange);
    DoChange(OnAfterSetText);
}

void TWrenpadLines::LoadFromStrings(const QStringList &AStrings)
{
    TStreamingGuard streaming(FStreaming);
    ++FChanges;
    BeginUpdate();
    try {
        DoChange(OnBeforeSetText);
        Clear();
        if (AStrings.size() > std::numeric_limits<int>::max())
            throw EOutOfMemory();
        SetCapacity(int(std::max(AStrings.capacity(), AStrings.size())));
        ReserveBlocks(AStrings.size());
        for (const QString &text : AStrings) {
            auto *record = std::construct_at(AppendRecord());
            record->OriginalLineNumber = FCount - 1;
            record->TextLine = text;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    DoListChange(OnInserted, 0, FCount);
    DoChange(OnChange);
    DoChange(OnAfterSetText);
}

QString TWrenpadLines::CommaText() const
{
    if (FCount == 0)
        return QString();
    if (FCount == 1 && RecordAt(0).TextLine.isEmpty())
        return QStringLiteral("\"\"");
    QString result;
    for (int i = 0; i < FCount; ++i) {
        const QString &text = RecordAt(i).TextLine;
        const bool quote = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c == u'"' || c == u',' || (c.unicode() >= 1 && c.unicode() <= 32);
        });
        if (i > 0)
            result += u',';
        if (quote) {
            result += u'"';
            result += QString(text).replace(u'"', QStringLiteral("\"\""));
            result += u'"';
        } else
            result += text;
    }
    return result;
}

void TWrenpadLines::SetCommaText(const QString &AValue)
{
    const qsizetype n = AValue.size();
    auto at = [&](qsizetype i) { return i < n ? AValue.at(i).unicode() : char16_t(0); };
    // Steps over one whole character: a surrogate pair and the non-spacing marks after it.
    auto next = [&](qsizetype i) {
        if (i >= n)
            return i;
        if (QChar::isHighSurrogate(at(i)) && i + 1 < n && QChar::isLowSurrogate(at(i + 1)))
            i += 2;
        else
            ++i;
        while (i < n && AValue.at(i).category() == QChar::Mark_NonSpacing)
            ++i;
        return i;
    };
    auto isBlank = [&](qsizetype i) { return i < n && at(i) >= 1 && at(i) <= 32; };

    BeginUpdate();
    try {
        Clear();
        qsizetype p = 0;
        while (isBlank(p))
            p = next(p);
        while (p < n && at(p) != 0) {
            QString value;
            if (at(p) == u'"') {
                ++p;
                while (p < n) {
                    if (at(p) == u'"') {
                        if (at(p + 1) == u'"') {
                            value += u'"';
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    const qsizetype after = next(p);
                    value += QStringView(AValue).sliced(p, after - p);
                    p = after;
                }
            } else {
                const qsizetype start = p;
                while (p < n && at(p) > 32 && at(p) != u',')
                    p = next(p);
                value = AValue.sliced(start, p - start);
            }
            Add(value);
            while (isBlank(p))
                p = next(p);
            if (at(p) == u',') {
                if (next(p) >= n)
                    Add(QString());
                do
                    p = next(p);
                while (isBlank(p));
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// ---------------------------------------------------------------------------------------------------
// Loading and saving

void TWrenpadLines::SetEncoding(TEncoding *AValue)
{
    FEncoding = AValue;
    UpdateUnknownCharHigh();
}

void TWrenpadLines::SetUnknownCharsVisible(bool AValue)
{
    FUnknownCharsVisible = AValue;
    UpdateUnknownCharHigh();
}

void TWrenpadLines::UpdateUnknownCharHigh()
{
    FUnknownCharHigh = 0;
    if (!FUnknownCharsVisible || !FEncoding)
        return;
    if (IsAnsi(FEncoding))
        FUnknownCharHigh = 255;
    else if (FEncoding->CodePage() == 20127)
        FUnknownCharHigh = 127;
}

std::unique_ptr<TWrenpadLines> TWrenpadLines::NewLoadingStore() const
{
    auto store = std::make_unique<TWrenpadLines>();
    store->FTabWidth = FTabWidth;
    store->FColumns = FColumns;
    store->FBufferSize = FBufferSize;
    store->FTrailingLineBreak = FTrailingLineBreak;
    return store;
}

void TWrenpadLines::ExchangeLines(TWrenpadLines &AOther)
{
    if (&AOther == this)
        return;
    BeginUpdate();
    const bool hadLines = FCount > 0;
    const auto swapAtomic = [](std::atomic<int> &A, std::atomic<int> &B) {
        const int a = A.load(std::memory_order_relaxed);
        A.store(B.load(std::memory_order_relaxed), std::memory_order_relaxed);
        B.store(a, std::memory_order_relaxed);
    };
    std::swap(FBlocks, AOther.FBlocks);
    std::swap(FFirsts, AOther.FFirsts);
    swapAtomic(FLastBlock, AOther.FLastBlock);
    swapAtomic(FBeforeLastBlock, AOther.FBeforeLastBlock);
    std::swap(FSlabs, AOther.FSlabs);
    std::swap(FFreeBlocks, AOther.FFreeBlocks);
    std::swap(FSlabNext, AOther.FSlabNext);
    std::swap(FSlabEnd, AOther.FSlabEnd);
    std::swap(FNextSlabBlocks, AOther.FNextSlabBlocks);
    std::swap(FCount, AOther.FCount);
    std::swap(FCapacity, AOther.FCapacity);
    std::swap(FTextArenas, AOther.FTextArenas);
    std::swap(FIndexOfLongestLine, AOther.FIndexOfLongestLine);
    std::swap(FLongestLineBlock, AOther.FLongestLineBlock);
    std::swap(FLineBreak, AOther.FLineBreak);
    std::swap(FLoadResult, AOther.FLoadResult);
    std::swap(FDecodingErrors, AOther.FDecodingErrors);
    std::swap(FBinaryContentFound, AOther.FBinaryContentFound);
    std::swap(FNulFound, AOther.FNulFound);
    TEncoding *const encoding = FEncoding;
    SetEncoding(AOther.FEncoding);
    AOther.SetEncoding(encoding);
    ++FChanges;
    ++AOther.FChanges;
    if (hadLines)
        DoChange(OnCleared);
    EndUpdate();
}

void TWrenpadLines::LoadFromFile(const QString &AFileName, TEncoding *AEncoding)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        FLoadResult = TWrenpadLoadResult::lrFailed;
        throw EWrenpadLinesException(
            QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
    }
    LoadFromStream(&file, AEncoding);
}

void TWrenpadLines::LoadFromStream(QIODevice *AStream, TEncoding *AEncoding)
{
    TStreamingGuard streaming(FStreaming);
    ++FChanges;
    FLoadingCancelled = false;
    FDecodingErrors = false;
    FBinaryContentFound = false;
    FNulFound = false;
    FLoadResult = TWrenpadLoadResult::lrFailed;
    if (!AStream || !AStream->isReadable())
        throw EWrenpadLinesException(
            QStringLiteral("The text cannot be read: the stream is not open for reading."));

    // A pipe or socket cannot go back to its start, which a second reading needs.
    QByteArray sequentialBytes;
    QBuffer sequentialBuffer(&sequentialBytes);
    if (AStream->isSequential()) {
        sequentialBytes = AStream->readAll();
        sequentialBuffer.open(QIODevice::ReadOnly);
        AStream = &sequentialBuffer;
    }

    const qint64 size = AStream->size() - AStream->pos();
    const int blockSize = int(std::clamp<qint64>(std::min<qint64>(FBufferSize, size), 1, FBufferSize));
    // A byte-order mark is seen whole whatever the block size; the UTF-8 test looks at one block.
    const QByteArray head = AStream->read(std::max(blockSize, MaxMarkLength));
    TEncoding *encoding = AEncoding;
    int markLength = 0;
    bool markMissing = false;
    if (!encoding) {
        bool withBom = false;
        TEncoding *marked = DetectMark(head);
        if (marked == TEncoding::UTF8() || IsUTF8(head.left(blockSize), withBom))
            encoding = marked == TEncoding::UTF8() ? TEncoding::UTF8() : UTF8WithoutBOMEncoding();
        else
            encoding = marked ? marked : TEncoding::ANSI();
        markLength = int(encoding->GetPreamble().size());
    } else {
        // A given encoding decodes the whole file, a mark of another encoding included, because the
        // save writes in it. Only its own mark is taken as a mark; UTF-8 is told with and without one.
        const QByteArray mark = encoding->GetPreamble();
        if (!mark.isEmpty() && head.startsWith(mark))
            markLength = int(mark.size());
        else if (encoding == TEncoding::UTF8())
            encoding = UTF8WithoutBOMEncoding();
        else if (encoding == UTF8WithoutBOMEncoding() && DetectMark(head) == TEncoding::UTF8()) {
            encoding = TEncoding::UTF8();
            markLength = int(encoding->GetPreamble().size());
        } else
            markMissing = !mark.isEmpty();
    }
    SetEncoding(encoding);

    const std::uint8_t progressStart = FProgressPosition;
    BeginUpdate();
    try {
        Clear();
        // A detected encoding must decode the whole stream; otherwise the bytes are read in the ANSI
        // code page, where every byte is a character and saving writes it back unchanged.
        const bool strict = !AEncoding && !IsAnsi(encoding);
        bool complete = ReadStream(AStream, encoding, blockSize, strict, markLength);
        // A code page where several byte sequences read as the same text is checked by encoding the
        // text again: a load whose save would write other bytes cannot hold the file.
        if (complete && !FLoadingCancelled && !FDecodingErrors && !encoding->IsReversible() &&
            !SavesAs(AStream, encoding)) {
            if (strict)
                complete = false;
            else
                FDecodingErrors = true;
        }
        if (!complete) {
            ReleaseAll();
            ForgetLongestLine();
            FProgressPosition = progressStart;
            SetEncoding(TEncoding::ANSI());
            ReadStream(AStream, TEncoding::ANSI(), blockSize, false, 0);
        }
        // The save would write the mark that the file lacks.
        // Text in another code page reads in the ANSI one and a missing mark is no content of the
        // file: only NUL bytes and bytes left undecoded make it binary.
        FBinaryContentFound = FNulFound || FDecodingErrors;
        if (markMissing)
            FDecodingErrors = true;
    } catch (const Exception &e) {
        EndUpdate();
        throw EWrenpadLinesException(e.Message());
    } catch (const std::bad_alloc &) {
        EndUpdate();
        throw EWrenpadLinesException(EOutOfMemory().Message());
    } catch (const std::exception &e) {
        EndUpdate();
        throw EWrenpadLinesException(QString::fromLocal8Bit(e.what()));
    }
    if (FCount > 0) {
        const TWrenpadStringFlags flags = RecordAt(0).Flags;
        const bool cr = flags.Contains(Flag::sfLineBreakCR);
        const bool lf = flags.Contains(Flag::sfLineBreakLF);
        if (cr && lf)
            FLineBreak = TWrenpadLineBreak::lbCRLF;
        else if (cr)
            FLineBreak = TWrenpadLineBreak::lbCR;
        else if (lf)
            FLineBreak = TWrenpadLineBreak::lbLF;
    }
    FLoadResult = FLoadingCancelled ? TWrenpadLoadResult::lrCancelled : TWrenpadLoadResult::lrCompleted;
    EndUpdate();
}

// Reads the stream from its start, after a mark of AMarkLength bytes, into the (empty) store. With
// AStrict, returns false as soon as the encoding cannot decode the bytes, or they hold the character
// that stands for a real character 26.
//
// The bytes are read in blocks of ABlockSize and decoded piece by piece into the chunks of large text
// blocks (TLoadTextChunks), which the lines share: a line's text is a slice of its chunk, a line cut
// by the end of a read block or piece simply goes on in the next one, and only a line that a chunk's
// end cuts is moved to the start of the next chunk. The longest line is found on the way.
bool TWrenpadLines::ReadStream(QIODevice *AStream, TEncoding *AEncoding, int ABlockSize, bool AStrict,
                               int AMarkLength)
{
    if (!AStream->seek(AMarkLength))
        throw EWrenpadLinesException(
            QStringLiteral("The text cannot be read: %1").arg(AStream->errorString()));
    // The text of lines already gone.
    ReleaseUnusedText();

    std::unique_ptr<TEncodingDecoder> decoder = AEncoding->CreateDecoder();
    QByteArray bytes(ABlockSize, Qt::Uninitialized);
    QString decoded; // the characters of a decoder that cannot tell their count beforehand
    bool decodeErrors = false;
    bool substituteFound = false;
    const qint64 streamBytes = std::max<qint64>(AStream->size() - AMarkLength, 0);
    qint64 unread = streamBytes;
    bool reserved = false;       // the records were reserved for the whole stream
    qint64 splitBytes = 0;       // the bytes of the read blocks split so far
    std::int64_t splitLines = 0; // and the lines they gave

    TLoadTextChunks block(*FTextArenas);
    qsizetype lineStart = 0;     // where the line being read starts in the chunk
    bool carrying = false;       // a line is open: the last piece read ended inside it
    bool lineHasTabs = false;    // the open line holds a tab
    bool pendingCR = false;      // the last block ended with a CR: an LF may follow in the next one
    bool endedWithBreak = false; // the last piece read ended with a line break
    std::int64_t progressTotal = 0;
    std::int64_t progressThreshold = FProgressStep;
    int longest = 0;
    int longestIndex = -1;

    auto progress = [&](qsizetype AConsumed) {
        if (!FShowProgress)
            return;
        progressTotal += AConsumed;
        if (progressTotal > progressThreshold) {
            if (FProgressPosition < 255)
                ++FProgressPosition;
            if (PaintProgress)
                PaintProgress(nullptr);
            progressThreshold += FProgressStep;
        }
    };

    // A line of the block from AFrom, ALength characters; the character after it must be 0.
    auto addRecord = [&](qsizetype AFrom, qsizetype ALength, bool AHasTabs, TWrenpadStringFlags AFlags) {
        if (FCount == FCapacity) {
            // A large stream reserves the records of the lines it is likely to hold, at the rate of
            // the lines read so far, in one allocation on huge pages (the capacity still grows by
            // the growth rule, within that room).
            if (!reserved && splitLines >= 1024 && unread >= qint64(ReserveItemsAfterBytes)) {
                reserved = true;
                // As far as the growth rule (half as much again, above 64) takes the capacity to hold
                // that many.
                const double wanted = double(splitLines) * double(streamBytes) / double(splitBytes) * 1.2;
                std::int64_t capacity = FCapacity;
                while (capacity < wanted && capacity < std::numeric_limits<int>::max())
                    capacity = capacity * 3 / 2;
                capacity = std::min<std::int64_t>(capacity, std::numeric_limits<int>::max());
                ReserveBlocks(capacity - FCount);
            }
            Grow();
        }
        auto *record = std::construct_at(AppendRecord());
        record->Flags = AFlags;
        record->OriginalLineNumber = FCount - 1;
        if (ALength > 0) {
            record->TextLine = block.Slice(AFrom, ALength);
            const qsizetype expanded =
                AHasTabs ? ExpandedLengthOf(block.Data + AFrom, ALength, FTabWidth, FColumns) : ALength;
            const int length = int(std::min<qsizetype>(expanded, std::numeric_limits<int>::max()));
            if (length > longest) {
                longest = length;
                longestIndex = FCount - 1;
            }
        }
    };

    double rate = 1.0;          // characters per byte of the read block being decoded
    qsizetype pendingChars = 0; // its characters still to come after the piece being placed
    // The characters of a new text block that starts with ANeed: the rest of the stream at the rate
    // of this read block with a little for the chunks' headers and the lines moved to new chunks,
    // within the text block size. A line longer than half a text block gets room to double, within
    // the rest of the stream, so that it moves a few times only.
    auto blockChars = [&](qsizetype ANeed) {
        const double rest = rate * double(unread) + double(pendingChars);
        const double extra = rest + rest / 32 + 256;
        const double wanted = ANeed > LoadTextBlockChars / 2
                                  ? double(ANeed) + std::min(extra, double(ANeed))
                                  : std::min(double(ANeed) + extra, double(LoadTextBlockChars));
        return std::max(ANeed,
                        qsizetype(std::min(wanted, double(std::numeric_limits<qsizetype>::max() / 4))));
    };

    // Splits the characters [AFrom, ATo) of the chunk into lines. NUL becomes 26 and 26 the substitute
    // on the way; the break character after each line is overwritten with the terminator that shared
    // slices need. ATo must be the chunk's Used.
    auto split = [&](qsizetype AFrom, qsizetype ATo) {
        if (AFrom == ATo)
            return;
        char16_t *base = block.Data;
        qsizetype i = AFrom;
        if (pendingCR) {
            pendingCR = false;
            if (base[i] == LF) {
                RecordAt(FCount - 1).Flags.Include(Flag::sfLineBreakLF);
                ++i;
                progress(1);
            }
        }
        while (i < ATo) {
            if (!carrying && i >= LoadChunkChars) {
                // Past the chunk's size after a line longer than a chunk: the rest goes to a new one.
                const qsizetype rest = ATo - i;
                block.NewChunk(i, 0, blockChars(rest + 1));
                base = block.Data;
                i = 0;
                ATo = rest;
            }
            const qsizetype start = i;
            if (!carrying) {
                lineStart = i;
                lineHasTabs = false;
            }
            for (;;) {
                i = SkipPlainCharacters(base, i, ATo);
                if (i == ATo)
                    break;
                const char16_t c = base[i];
                if (c == CR || c == LF)
                    break;
                if (c == WrenpadMemorySubstitute)
                    substituteFound = true;
                else if (c == 0) {
                    base[i] = WrenpadMemoryNul;
                    FNulFound = true;
                } else if (c == 26)
                    base[i] = WrenpadMemorySubstitute;
                else if (c == u'\t')
                    lineHasTabs = true;
                ++i;
            }
            if (i == ATo) {
                carrying = true;
                endedWithBreak = false;
                progress(i - start);
                return;
            }
            const qsizetype breakAt = i;
            TWrenpadStringFlags flags{Flag::sfExpandedLengthUnknown};
            if (base[i] == CR) {
                flags.Include(Flag::sfLineBreakCR);
                ++i;
                if (i == ATo)
                    pendingCR = true;
                else if (base[i] == LF) {
                    flags.Include(Flag::sfLineBreakLF);
                    ++i;
                }
            } else {
                flags.Include(Flag::sfLineBreakLF);
                ++i;
            }
            base[breakAt] = 0;
            carrying = false;
            addRecord(lineStart, breakAt - lineStart, lineHasTabs, flags);
            endedWithBreak = true;
            progress(i - start);
        }
    };

    // Room for AChars more characters and a terminator; a new chunk takes the open line along. A line
    // from the chunk's start that goes on keeps its chunk, which grows with it.
    auto makeRoom = [&](qsizetype AChars) {
        if (block.Room(carrying && lineStart == 0) >= AChars)
            return;
        const qsizetype from = carrying ? lineStart : block.Used;
        block.NewChunk(from, AChars, blockChars(block.Used - from + AChars + 1));
        lineStart = 0;
    };

    auto decodeFailed = [&] {
        if (decoder->HasError() || substituteFound) {
            if (AStrict)
                return true;
            decodeErrors = true;
        }
        return false;
    };

    // Decodes ACount bytes (none with AFlush) into the chunks piece by piece and splits them.
    auto decode = [&](const char *ABytes, qsizetype ACount, bool AFlush) {
        const qsizetype most = decoder->MaxCharCount(ACount);
        // The first read holds the whole stream: its text takes only the room it needs.
        const bool whole = !block.Header && unread == 0 && !AFlush;
        if (most < 0 || (whole && most > LoadChunkChars)) {
            // Decoded at once, then placed piece by piece.
            decoded.clear();
            decoder->Decode(ABytes, ACount, decoded, AFlush);
            const qsizetype count = decoded.size();
            rate = ACount > 0 ? double(count) / double(ACount) : 1.0;
            for (qsizetype at = 0; at < count;) {
                const qsizetype piece = std::min(count - at, LoadChunkChars / 2);
                pendingChars = count - at - piece;
                makeRoom(piece);
                const qsizetype from = block.Used;
                std::memcpy(block.Data + from, decoded.constData() + at,
                            std::size_t(piece) * sizeof(char16_t));
                block.Used += piece;
                split(from, block.Used);
                at += piece;
            }
            pendingChars = 0;
            return;
        }
        rate = ACount > 0 ? double(most) / double(ACount) : 1.0;
        const qsizetype pieceBytes = whole ? ACount : LoadPieceBytes;
        qsizetype at = 0;
        do {
            const qsizetype piece = std::min(ACount - at, pieceBytes);
            pendingChars = qsizetype(rate * double(ACount - at - piece));
            makeRoom(decoder->MaxCharCount(piece));
            const qsizetype from = block.Used;
            block.Used +=
                decoder->DecodeTo(ABytes + at, piece, block.Data + from, AFlush && at + piece == ACount);
            // A text block that holds all there is keeps little unused room: its lines keep it alive.
            if (whole)
                block.Shrink(std::max<qsizetype>(decoder->MaxCharCount(0), 0) + 1);
            split(from, block.Used);
            at += piece;
        } while (at < ACount);
        pendingChars = 0;
    };

    while (!FLoadingCancelled) {
        const qint64 got = AStream->read(bytes.data(), ABlockSize);
        if (got < 0)
            throw EWrenpadLinesException(
                QStringLiteral("The text cannot be read: %1").arg(AStream->errorString()));
        if (got == 0)
            break;
        unread = std::max<qint64>(unread - got, 0);
        decode(bytes.constData(), got, false);
        splitBytes += got;
        splitLines = FCount;
        if (decodeFailed())
            return false;
    }
    if (!FLoadingCancelled) {
        decode(nullptr, 0, true);
        if (decodeFailed())
            return false;
    }
    if (carrying) {
        block.Data[block.Used] = 0;
        addRecord(lineStart, block.Used - lineStart, lineHasTabs,
                  TWrenpadStringFlags{Flag::sfExpandedLengthUnknown});
        endedWithBreak = false;
    }
    if (FCount > 0 && endedWithBreak)
        addRecord(0, 0, false, TWrenpadStringFlags{Flag::sfExpandedLengthUnknown});
    FDecodingErrors = decodeErrors;
    FIndexOfLongestLine = longestIndex;
    return true;
}

int TWrenpadLines::TextBlocksHeld()
{
    return WrenpadTextArenasHeld.load(std::memory_order_relaxed);
}

void TWrenpadLines::ReleaseUnusedText()
{
    FTextArenas->DeletedLines = 0;
    FTextArenas->ReleaseUnused();
}

void TWrenpadLines::TextLinesDeleted(int ACount)
{
    // A release looks at each text block of the store: only after many lines went.
    FTextArenas->DeletedLines += ACount;
    if (FTextArenas->DeletedLines >= 4096)
        ReleaseUnusedText();
}

void TWrenpadLines::SaveToStream(QIODevice *AStream, TEncoding *AEncoding)
{
    if (AEncoding)
        FEncoding = AEncoding;
    TStreamingGuard streaming(FStreaming, &FSavingToStream);
    // Saving may trim trailing spaces.
    ++FChanges;
    if (!AStream || !AStream->isWritable())
        throw EWrenpadLinesException(
            QStringLiteral("The text cannot be written: the stream is not open for writing."));
    TEncoding *encoding = FEncoding ? FEncoding : TEncoding::ANSI();
    auto write = [&](const QByteArray &ABytes) { WriteAllBytes(AStream, ABytes); };
    write(encoding->GetPreamble());
    // Also trims the lines when trailing blanks are to go.
    if (GetTextLength() > 0)
        WriteText(AStream, encoding);
}

// Converts and writes the text piece by piece through one encoder, so that the bytes are those of the
// whole text converted at once, also in code pages that keep a shift state.
void TWrenpadLines::WriteText(QIODevice *AStream, TEncoding *AEncoding)
{
    const std::unique_ptr<TEncodingEncoder> encoder = AEncoding->CreateEncoder();
    // The buffer grows with what is written, up to about a piece: a small document takes no more.
    QString buffer;
    auto write = [&](const QByteArray &ABytes) { WriteAllBytes(AStream, ABytes); };
    auto flush = [&] {
        if (buffer.isEmpty())
            return;
        write(encoder->Encode(buffer, false));
        buffer.resize(0);
    };
    auto append = [&](const char16_t *AText, qsizetype ALength) {
        const qsizetype at = buffer.size();
        buffer.resize(at + ALength);
        ConvertToDocument(AText, ALength, reinterpret_cast<char16_t *>(buffer.data()) + at);
    };
    // Filler lines are not written: the last line written is the last real one, fillers after it
    // or not.
    int last = FCount - 1;
    while (last >= 0 && RecordAt(last).Flags.Contains(Flag::sfEmptyLine))
        --last;
    for (int i = 0; i < FCount; ++i) {
        const TWrenpadStringRecord &record = RecordAt(i);
        if (record.Flags.Contains(Flag::sfEmptyLine))
            continue;
        const char16_t *text = reinterpret_cast<const char16_t *>(record.TextLine.constData());
        qsizetype length = record.TextLine.size();
        // Only an enormous line is cut, and never inside a surrogate pair.
        while (length > MaxLinePiece) {
            qsizetype piece = MaxLinePiece;
            if (QChar::isHighSurrogate(text[piece - 1]))
                --piece;
            flush();
            append(text, piece);
            flush();
            text += piece;
            length -= piece;
        }
        append(text, length);
        if (FTrailingLineBreak || i < last)
            buffer += GetLineBreak(i);
        if (buffer.size() >= WriteChunkChars)
            flush();
    }
    flush();
    write(encoder->Encode(QString(), true));
}

// True when saving the loaded lines in AEncoding writes exactly the bytes of AStream.
bool TWrenpadLines::SavesAs(QIODevice *AStream, TEncoding *AEncoding)
{
    if (!AStream->seek(0))
        return false;
    TCompareDevice compare(AStream);
    compare.open(QIODevice::WriteOnly);
    compare.write(AEncoding->GetPreamble());
    // A load ends a final line break with an empty line, so the break is written back without the
    // trailing one.
    const bool trailing = FTrailingLineBreak;
    FTrailingLineBreak = false;
    try {
        WriteText(&compare, AEncoding);
    } catch (...) {
        FTrailingLineBreak = trailing;
        throw;
    }
    FTrailingLineBreak = trailing;
    return compare.Same();
}
