#pragma once

#include <vector>

// What word wrap keeps of a view row: its columns, characters and pixels, and the characters and
// view columns of the rows of its line before it (a row's start without a walk over the rows of a
// long line).
struct TWrenpadRowWrap
{
    int ViewLength = 0;
    int Length = 0;
    int Width = 0;
    int CharsBefore = 0;
    int ColumnsBefore = 0;
    bool operator==(const TWrenpadRowWrap &) const = default;
};

// A view row: the 1-based line it shows and, under word wrap, its part of that line.
struct TWrenpadRow
{
    int Line = 0;
    TWrenpadRowWrap Wrap;
};

// The row table: row r (1 <= r <= Count) shows line Line(r); lines never decrease from row to row.
// Under word wrap every row also keeps its TWrenpadRowWrap. The rows are held in blocks of at most
// BlockRows rows. A block keeps its rows' lines relative to the line of its first row, so that a
// change of lines moves the lines of all later blocks by one add per block, and the table keeps the
// first row and the first line of every block in two arrays of their own, which a splice walks in
// one tight loop and a lookup searches without touching the rows. A block whose rows show one line
// each, one after the other, keeps no lines at all until a change breaks that run: the rows of a
// large insertion without word wrap take no memory of their own.
class TWrenpadRowTable
{
public:
    static constexpr int BlockRows = 512;

    TWrenpadRowTable();
    ~TWrenpadRowTable();
    TWrenpadRowTable(const TWrenpadRowTable &) = delete;
    TWrenpadRowTable &operator=(const TWrenpadRowTable &) = delete;

    int Count() const { return FCount; }
    // Whether the rows keep their word-wrap values.
    bool Wrapped() const { return FWrapped; }

    // A rebuild: Clear, then the rows one after the other, then EndBuild. Blocks of the former rows
    // are used again while the new rows fill up.
    void Clear(bool AWrapped);
    // Rows for the lines AFirst..ALast, one each (wrap values 0), in full blocks: a table of one row
    // per line only grows and shrinks at its end.
    void AppendLines(int AFirst, int ALast);
    void Append(int ALine) { Append(ALine, 0, 0, 0); }
    // A row of ALine; its characters and columns before come from the row before when that row
    // shows the same line. The blocks are filled to 7/8, leaving room for rows that edits add.
    void Append(int ALine, int AViewLength, int ALength, int AWidth);
    // Lets go of the blocks a rebuild did not use again.
    void EndBuild();

    // 1 <= ARow <= Count.
    int Line(int ARow) const
    {
        const int block = BlockOf(ARow);
        return FBases[std::size_t(block)] +
               LineIn(FBlocks[std::size_t(block)], std::size_t(ARow - FStarts[std::size_t(block)]));
    }
    // 1 <= ARow <= Count, Wrapped().
    const TWrenpadRowWrap &Wrap(int ARow) const
    {
        const int block = BlockOf(ARow);
        return FBlocks[std::size_t(block)].Wrap[std::size_t(ARow - FStarts[std::size_t(block)])];
    }
    TWrenpadRow Row(int ARow) const;
    // The line of the last row (0 without rows).
    int LastLine() const { return FLastLine; }
    // The first row whose line is not below ALine: Count + 1 when none is.
    int FirstRowNotBeforeLine(int ALine) const;
    // The last row of the line that row AFirst shows, from AFirst on.
    int LastRowOfLine(int AFirst) const;

    // Rows AFrom..ATo - 1 (1 <= AFrom <= ATo <= Count + 1) give way to ACount rows ARows, and the
    // lines of the rows after them move by ALineDelta. The rows given keep the lines in order.
    void Splice(int AFrom, int ATo, const TWrenpadRow *ARows, int ACount, int ALineDelta);

    // The lines and the wrap values as whole arrays indexed by row (element 0 unused, 0), for a
    // reader that must hold them across changes of the table.
    std::vector<int> Lines() const;
    std::vector<TWrenpadRowWrap> Wraps() const;

private:
    struct TBlock
    {
        // Relative to the block's first line: Lines[0] == 0. Empty while the block's rows show its
        // first line and the lines after it, one each (row i: line + i).
        std::vector<int> Lines;
        std::vector<TWrenpadRowWrap> Wrap;
        int Size = 0;
    };

    // The line of row AIndex of ABlock relative to the block's first line.
    static int LineIn(const TBlock &ABlock, std::size_t AIndex)
    {
        return ABlock.Lines.empty() ? int(AIndex) : ABlock.Lines[AIndex];
    }
    // Gives a block of consecutive lines its array of lines, before a change that may break the run.
    static void KeepLines(TBlock &ABlock);
    // Keeps the arrays of a block given up for the next blocks made.
    void Recycle(TBlock &&ABlock);

    int BlockOf(int ARow) const
    {
        const int last = FLast;
        if (ARow >= FStarts[std::size_t(last)] && ARow < FStarts[std::size_t(last) + 1])
            return last;
        return FindBlock(ARow);
    }
    int FindBlock(int ARow) const;
    void TakeLastLine();
    TBlock NewBlock();
    void PushBlock(int ALine);
    // Rows of block ABlock from AFirst (0-based in the block) to its end, with their lines moved by
    // ADelta, appended to FGather.
    void GatherRows(int ABlock, int AFirst, int ALast, int ADelta);

    std::vector<TBlock> FBlocks;
    // The first row of every block, and one past the last row at the end.
    std::vector<int> FStarts;
    // The line of every block's first row.
    std::vector<int> FBases;
    int FCount = 0;
    // Kept apart from the blocks: every lookup asks for it.
    int FLastLine = 0;
    bool FWrapped = false;
    // The block of the last lookup: rows are mostly read one after the other.
    mutable int FLast = 0;
    std::vector<TBlock> FSpare;
    std::vector<TWrenpadRow> FGather;
};
