// The row table in blocks.

#include "editor/control/Wrenpad.RowTable.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>

namespace {

// A block left with fewer rows than this after a splice takes in a neighbour.
constexpr int RowTableMinimumBlockRows = TWrenpadRowTable::BlockRows / 4;
// A rebuild leaves room in each block for the rows of a few edits: a full block splits at its next
// insertion, and that is a fresh allocation.
constexpr int RowTableBuiltBlockRows = TWrenpadRowTable::BlockRows - TWrenpadRowTable::BlockRows / 8;

// The first index of AValues[0..ASize) (sorted so that ABelow holds for a prefix) for which ABelow
// fails, ASize when it holds for all. The search starts at AGuess and widens by doubling steps before
// it halves: a guess near the answer reads few entries.
template <typename TBelow>
std::ptrdiff_t RowTableSearchFrom(const int *AValues, std::ptrdiff_t ASize, std::ptrdiff_t AGuess,
                                  TBelow ABelow)
{
    if (ASize <= 0)
        return 0;
    const std::ptrdiff_t guess = std::clamp<std::ptrdiff_t>(AGuess, 0, ASize - 1);
    std::ptrdiff_t low, high;
    if (ABelow(AValues[guess])) {
        low = guess + 1;
        std::ptrdiff_t step = 1;
        std::ptrdiff_t probe = guess + step;
        while (probe < ASize && ABelow(AValues[probe])) {
            low = probe + 1;
            step *= 2;
            probe = guess + step;
        }
        high = std::min(probe, ASize);
    } else {
        high = guess;
        std::ptrdiff_t step = 1;
        std::ptrdiff_t probe = guess - step;
        while (probe >= 0 && !ABelow(AValues[probe])) {
            high = probe;
            step *= 2;
            probe = guess - step;
        }
        low = std::max<std::ptrdiff_t>(probe + 1, 0);
    }
    return std::partition_point(AValues + low, AValues + high, ABelow) - AValues;
}

} // namespace

TWrenpadRowTable::TWrenpadRowTable() : FStarts{1} {}

TWrenpadRowTable::~TWrenpadRowTable() = default;

void TWrenpadRowTable::KeepLines(TBlock &ABlock)
{
    if (!ABlock.Lines.empty() || ABlock.Size == 0)
        return;
    ABlock.Lines.reserve(std::size_t(std::max(ABlock.Size, BlockRows)));
    ABlock.Lines.resize(std::size_t(ABlock.Size));
    std::iota(ABlock.Lines.begin(), ABlock.Lines.end(), 0);
}

void TWrenpadRowTable::Recycle(TBlock &&ABlock)
{
    if (ABlock.Lines.capacity() > 0 || ABlock.Wrap.capacity() > 0)
        FSpare.push_back(std::move(ABlock));
}

// A block without rows, of consecutive lines until a row says otherwise: the arrays of a spare block
// when there is one, else none for the lines until they are needed.
TWrenpadRowTable::TBlock TWrenpadRowTable::NewBlock()
{
    TBlock block;
    if (!FSpare.empty()) {
        block = std::move(FSpare.back());
        FSpare.pop_back();
        block.Lines.clear();
        block.Wrap.clear();
        block.Size = 0;
    }
    if (FWrapped)
        block.Wrap.reserve(std::size_t(BlockRows));
    else
        block.Wrap = {};
    return block;
}

void TWrenpadRowTable::PushBlock(int ALine)
{
    FBlocks.push_back(NewBlock());
    FBases.push_back(ALine);
    FStarts.push_back(FCount + 1);
}

void TWrenpadRowTable::Clear(bool AWrapped)
{
    for (TBlock &block : FBlocks)
        Recycle(std::move(block));
    FBlocks.clear();
    FBases.clear();
    FStarts.assign(1, 1);
    FCount = 0;
    FLast = 0;
    FLastLine = 0;
    FWrapped = AWrapped;
}

void TWrenpadRowTable::EndBuild()
{
    FSpare.clear();
    FSpare.shrink_to_fit();
    FBlocks.shrink_to_fit();
    FBases.shrink_to_fit();
    FStarts.shrink_to_fit();
}

void TWrenpadRowTable::AppendLines(int AFirst, int ALast)
{
    int line = AFirst;
    while (line <= ALast) {
        if (FBlocks.empty() || FBlocks.back().Size == BlockRows)
            PushBlock(line);
        TBlock &block = FBlocks.back();
        const int base = FBases.back();
        const int room = BlockRows - block.Size;
        const int count = std::min(room, ALast - line + 1);
        const std::size_t at = std::size_t(block.Size);
        // Lines that go on from the block's last one keep it a block of consecutive lines.
        if (line - base != block.Size)
            KeepLines(block);
        if (!block.Lines.empty()) {
            block.Lines.resize(at + std::size_t(count));
            int *lines = block.Lines.data();
            for (int i = 0; i < count; ++i)
                lines[at + std::size_t(i)] = line + i - base;
        }
        block.Size += count;
        if (FWrapped)
            block.Wrap.resize(block.Wrap.size() + std::size_t(count));
        line += count;
        FCount += count;
        FStarts.back() = FCount + 1;
        FLastLine = line - 1;
    }
}

void TWrenpadRowTable::Append(int ALine, int AViewLength, int ALength, int AWidth)
{
    TWrenpadRowWrap wrap{AViewLength, ALength, AWidth, 0, 0};
    if (FWrapped && !FBlocks.empty()) {
        // The row before continues into this one when it shows the same line.
        const TBlock &previous = FBlocks.back();
        if (FBases.back() + LineIn(previous, std::size_t(previous.Size - 1)) == ALine) {
            const TWrenpadRowWrap &before = previous.Wrap.back();
            wrap.CharsBefore = before.CharsBefore + before.Length;
            wrap.ColumnsBefore = before.ColumnsBefore + before.ViewLength;
        }
    }
    if (FBlocks.empty() || FBlocks.back().Size >= RowTableBuiltBlockRows)
        PushBlock(ALine);
    TBlock &block = FBlocks.back();
    const int line = ALine - FBases.back();
    if (line != block.Size)
        KeepLines(block);
    if (!block.Lines.empty() || line != block.Size)
        block.Lines.push_back(line);
    ++block.Size;
    if (FWrapped)
        block.Wrap.push_back(wrap);
    ++FCount;
    FStarts.back() = FCount + 1;
    FLastLine = ALine;
}

int TWrenpadRowTable::FindBlock(int ARow) const
{
    const int last = FLast;
    // The next block, as a reader going down the rows finds it.
    if (std::size_t(last) + 2 < FStarts.size() && ARow >= FStarts[std::size_t(last) + 1] &&
        ARow < FStarts[std::size_t(last) + 2])
        return FLast = last + 1;
    // Blocks hold about as many rows each: the row's share of the rows is near its block's share of
    // the blocks.
    const std::ptrdiff_t blocks = std::ptrdiff_t(FBlocks.size());
    const std::ptrdiff_t guess = std::ptrdiff_t(std::int64_t(ARow - 1) * blocks / std::max(FCount, 1));
    const std::ptrdiff_t past =
        RowTableSearchFrom(FStarts.data(), blocks, guess, [ARow](int AStart) { return AStart <= ARow; });
    return FLast = std::max(0, int(past) - 1);
}

TWrenpadRow TWrenpadRowTable::Row(int ARow) const
{
    const int block = BlockOf(ARow);
    const TBlock &rows = FBlocks[std::size_t(block)];
    const std::size_t index = std::size_t(ARow - FStarts[std::size_t(block)]);
    TWrenpadRow row;
    row.Line = FBases[std::size_t(block)] + LineIn(rows, index);
    if (FWrapped)
        row.Wrap = rows.Wrap[index];
    return row;
}

void TWrenpadRowTable::TakeLastLine()
{
    FLastLine =
        FBlocks.empty() ? 0 : FBases.back() + LineIn(FBlocks.back(), std::size_t(FBlocks.back().Size - 1));
}

int TWrenpadRowTable::FirstRowNotBeforeLine(int ALine) const
{
    if (FCount == 0)
        return 1;
    // The first block that starts at ALine or later; the answer is in the block before it, or is that
    // block's first row.
    const std::ptrdiff_t blocks = std::ptrdiff_t(FBases.size());
    const int firstLine = FBases.front();
    const std::int64_t lines = std::max<std::int64_t>(1, std::int64_t(LastLine()) - firstLine + 1);
    const std::ptrdiff_t guess = std::ptrdiff_t(std::int64_t(ALine - firstLine) * blocks / lines);
    const std::size_t block = std::size_t(
        RowTableSearchFrom(FBases.data(), blocks, guess, [ALine](int ABase) { return ABase < ALine; }));
    if (block > 0) {
        const TBlock &before = FBlocks[block - 1];
        const int wanted = ALine - FBases[block - 1];
        if (LineIn(before, std::size_t(before.Size - 1)) >= wanted) {
            if (before.Lines.empty())
                return FStarts[block - 1] + wanted;
            const auto row = std::lower_bound(before.Lines.begin(), before.Lines.end(), wanted);
            return FStarts[block - 1] + int(row - before.Lines.begin());
        }
    }
    return FStarts[block];
}

int TWrenpadRowTable::LastRowOfLine(int AFirst) const
{
    int block = BlockOf(AFirst);
    const int line = Line(AFirst);
    // The line ends in the last block that starts at or before it; blocks that start with it are
    // passed by their first lines.
    if (std::size_t(block) + 1 < FBlocks.size() && FBases[std::size_t(block) + 1] == line)
        block = int(std::upper_bound(FBases.begin() + block + 1, FBases.end(), line) - FBases.begin()) - 1;
    const TBlock &rows = FBlocks[std::size_t(block)];
    const int wanted = line - FBases[std::size_t(block)];
    const int from = std::max(0, AFirst - FStarts[std::size_t(block)]);
    if (rows.Lines.empty())
        return FStarts[std::size_t(block)] + std::clamp(wanted + 1, from, rows.Size) - 1;
    const auto past = std::upper_bound(rows.Lines.begin() + from, rows.Lines.end(), wanted);
    return FStarts[std::size_t(block)] + int(past - rows.Lines.begin()) - 1;
}

void TWrenpadRowTable::GatherRows(int ABlock, int AFirst, int ALast, int ADelta)
{
    const TBlock &rows = FBlocks[std::size_t(ABlock)];
    const int base = FBases[std::size_t(ABlock)] + ADelta;
    for (int i = AFirst; i < ALast; ++i) {
        TWrenpadRow row;
        row.Line = base + LineIn(rows, std::size_t(i));
        if (FWrapped)
            row.Wrap = rows.Wrap[std::size_t(i)];
        FGather.push_back(row);
    }
}

void TWrenpadRowTable::Splice(int AFrom, int ATo, const TWrenpadRow *ARows, int ACount, int ALineDelta)
{
    const int removed = ATo - AFrom;
    const int rowDelta = ACount - removed;
    if (removed == 0 && ACount == 0 && ALineDelta == 0)
        return;
    const int blocks = int(FBlocks.size());
    // The blocks the rows removed and added fall in: first..last.
    int first = 0;
    int last = -1;
    if (blocks > 0) {
        first = AFrom > FCount ? blocks - 1 : BlockOf(AFrom);
        last = removed > 0 ? (ATo - 1 > FCount ? blocks - 1 : BlockOf(ATo - 1)) : first;
    }

    if (blocks > 0 && first == last) {
        // Within one block that stays between the minimum and the maximum size: in place.
        TBlock &block = FBlocks[std::size_t(first)];
        const int size = block.Size + rowDelta;
        if (size <= BlockRows && (size >= RowTableMinimumBlockRows || (blocks == 1 && size > 0))) {
            const int base = FBases[std::size_t(first)];
            const std::size_t at = std::size_t(AFrom - FStarts[std::size_t(first)]);
            // Rows cut off the end leave the lines before them consecutive; any other change is
            // made on the block's lines.
            if (ACount > 0 || at + std::size_t(removed) < std::size_t(block.Size))
                KeepLines(block);
            if (ALineDelta != 0)
                for (std::size_t i = at + std::size_t(removed); i < block.Lines.size(); ++i)
                    block.Lines[i] += ALineDelta;
            const auto resize = [at, removed, ACount](auto &AArray) {
                if (ACount > removed)
                    AArray.insert(AArray.begin() + std::ptrdiff_t(at) + removed,
                                  std::size_t(ACount - removed), {});
                else if (ACount < removed)
                    AArray.erase(AArray.begin() + std::ptrdiff_t(at) + ACount,
                                 AArray.begin() + std::ptrdiff_t(at) + removed);
            };
            if (!block.Lines.empty())
                resize(block.Lines);
            for (int i = 0; i < ACount; ++i)
                block.Lines[at + std::size_t(i)] = ARows[i].Line - base;
            block.Size = size;
            if (FWrapped) {
                resize(block.Wrap);
                for (int i = 0; i < ACount; ++i)
                    block.Wrap[at + std::size_t(i)] = ARows[i].Wrap;
            }
            if (at == 0 && !block.Lines.empty() && block.Lines[0] != 0) {
                // The block's first row changed: its line becomes the block's base.
                const int shift = block.Lines[0];
                for (int &line : block.Lines)
                    line -= shift;
                FBases[std::size_t(first)] += shift;
            }
            FCount += rowDelta;
            if (rowDelta != 0) {
                int *starts = FStarts.data();
                for (std::size_t b = std::size_t(first) + 1, end = FStarts.size(); b < end; ++b)
                    starts[b] += rowDelta;
            }
            if (ALineDelta != 0) {
                int *bases = FBases.data();
                for (std::size_t b = std::size_t(first) + 1, end = FBases.size(); b < end; ++b)
                    bases[b] += ALineDelta;
            }
            if (first == blocks - 1)
                TakeLastLine();
            else
                FLastLine += ALineDelta;
            return;
        }
    }

    // The rows of the blocks first..last that stay, with the new ones between them, are laid out in
    // blocks anew; a small remainder takes in a neighbouring block.
    const auto rowsOf = [this](int ABlock) {
        return FStarts[std::size_t(ABlock) + 1] - FStarts[std::size_t(ABlock)];
    };
    int kept = 0;
    if (last >= first)
        kept = (AFrom - FStarts[std::size_t(first)]) + (FStarts[std::size_t(last) + 1] - ATo);
    int total = kept + ACount;
    if (total < RowTableMinimumBlockRows && blocks > 0) {
        if (last + 1 < blocks) {
            ++last;
            total += rowsOf(last);
        } else if (first > 0) {
            --first;
            total += rowsOf(first);
        }
    }
    FGather.clear();
    FGather.reserve(std::size_t(total));
    for (int b = first; b <= last; ++b) {
        const int start = FStarts[std::size_t(b)];
        const int end = FStarts[std::size_t(b) + 1];
        // Rows before AFrom as they are, the new rows at AFrom, rows from ATo on with their lines moved.
        if (start < AFrom)
            GatherRows(b, 0, std::min(end, AFrom) - start, 0);
        if (AFrom >= start && AFrom < end)
            FGather.insert(FGather.end(), ARows, ARows + ACount);
        if (end > ATo)
            GatherRows(b, std::max(start, ATo) - start, end - start, ALineDelta);
    }
    if (last < first || AFrom >= FStarts[std::size_t(last) + 1])
        FGather.insert(FGather.end(), ARows, ARows + ACount); // past the last row

    const int made = total == 0 ? 0 : (total + BlockRows - 1) / BlockRows;
    const int replaced = last - first + 1;
    const int firstStart = blocks > 0 ? FStarts[std::size_t(first)] : 1;
    std::vector<TBlock> laidOut;
    laidOut.reserve(std::size_t(made));
    std::vector<int> bases, firsts;
    bases.reserve(std::size_t(made));
    firsts.reserve(std::size_t(made));
    for (int b = first; b <= last; ++b)
        Recycle(std::move(FBlocks[std::size_t(b)]));
    int start = firstStart;
    for (int b = 0; b < made; ++b) {
        // Even parts: a full block splits in halves.
        const int from = int(std::int64_t(total) * b / made);
        const int to = int(std::int64_t(total) * (b + 1) / made);
        TBlock block = NewBlock();
        const int base = FGather[std::size_t(from)].Line;
        block.Size = to - from;
        // Rows of consecutive lines keep none.
        bool consecutive = true;
        for (int i = from + 1; i < to && consecutive; ++i)
            consecutive = FGather[std::size_t(i)].Line == FGather[std::size_t(i) - 1].Line + 1;
        if (!consecutive) {
            block.Lines.reserve(std::size_t(BlockRows));
            block.Lines.resize(std::size_t(to - from));
            for (int i = from; i < to; ++i)
                block.Lines[std::size_t(i - from)] = FGather[std::size_t(i)].Line - base;
        }
        if (FWrapped) {
            block.Wrap.resize(std::size_t(to - from));
            for (int i = from; i < to; ++i)
                block.Wrap[std::size_t(i - from)] = FGather[std::size_t(i)].Wrap;
        }
        laidOut.push_back(std::move(block));
        bases.push_back(base);
        firsts.push_back(start);
        start += to - from;
    }
    const auto replace = [first, replaced](auto &AArray, auto &ANew) {
        const std::size_t common = std::min(std::size_t(replaced), ANew.size());
        std::move(ANew.begin(), ANew.begin() + std::ptrdiff_t(common), AArray.begin() + first);
        if (ANew.size() > common)
            AArray.insert(AArray.begin() + first + std::ptrdiff_t(common),
                          std::make_move_iterator(ANew.begin() + std::ptrdiff_t(common)),
                          std::make_move_iterator(ANew.end()));
        else
            AArray.erase(AArray.begin() + first + std::ptrdiff_t(common), AArray.begin() + first + replaced);
    };
    replace(FBlocks, laidOut);
    replace(FBases, bases);
    replace(FStarts, firsts);
    FCount += rowDelta;
    if (rowDelta != 0) {
        int *starts = FStarts.data();
        for (std::size_t b = std::size_t(first + made), end = FStarts.size(); b < end; ++b)
            starts[b] += rowDelta;
    }
    if (ALineDelta != 0) {
        int *bases = FBases.data();
        for (std::size_t b = std::size_t(first + made), end = FBases.size(); b < end; ++b)
            bases[b] += ALineDelta;
    }
    if (std::size_t(first + made) >= FBlocks.size())
        TakeLastLine();
    else
        FLastLine += ALineDelta;
    FLast = std::clamp(first, 0, std::max(0, int(FBlocks.size()) - 1));
    // A spliced table keeps few spare blocks: those of a rebuild are let go at its end.
    if (FSpare.size() > 8)
        FSpare.resize(8);
}

std::vector<int> TWrenpadRowTable::Lines() const
{
    std::vector<int> lines(std::size_t(FCount) + 1, 0);
    std::size_t row = 1;
    for (std::size_t b = 0; b < FBlocks.size(); ++b)
        for (std::size_t i = 0, size = std::size_t(FBlocks[b].Size); i < size; ++i)
            lines[row++] = FBases[b] + LineIn(FBlocks[b], i);
    return lines;
}

std::vector<TWrenpadRowWrap> TWrenpadRowTable::Wraps() const
{
    std::vector<TWrenpadRowWrap> wraps;
    if (!FWrapped)
        return wraps;
    wraps.reserve(std::size_t(FCount) + 1);
    wraps.emplace_back();
    for (const TBlock &block : FBlocks)
        wraps.insert(wraps.end(), block.Wrap.begin(), block.Wrap.end());
    return wraps;
}
