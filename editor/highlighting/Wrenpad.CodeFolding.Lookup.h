#pragma once
// The making of the fold lookups from a store, a part at a time: the ranges are taken in the
// store's order in steps of a given size, and the lookups are put together when all are taken. A
// store of millions of ranges is so taken in short steps (from the event loop) into lookups of its
// own, which take the control's place at the end.

#include "editor/highlighting/Wrenpad.CodeFolding.Ranges.h"

#include <cstddef>
#include <vector>

class TWrenpadFoldLookupBuilder
{
public:
    // The store must stay as it is until Finish.
    TWrenpadFoldLookupBuilder(const IWrenpadFoldStore &AStore, const TWrenpadCodeFoldingContext &AContext);

    // Takes up to ACount more ranges; true when all are taken.
    bool Step(int ACount);
    // Takes the rest, and puts the lookups and whether any range was entered into AFoldings.
    void Finish(TWrenpadCodeFoldings &AFoldings);

private:
    // A range that asks for an entry on a line, and its place in the store's list: of two ranges on
    // one line the one made first has the entry.
    struct TLinePick
    {
        int Line;
        int Index;
        IWrenpadFoldRange *Range;
    };
    static void EnterPicks(TWrenpadFoldLineTable &ATable, std::vector<TLinePick> &APicks);
    void CloseBefore(int ALine);

    const IWrenpadFoldStore &FStore;
    std::size_t FLength;
    int FLineCount;
    bool FTreeLine;
    int FNext = 0;
    bool FExists = false;
    // While the starts come in line order they go straight into the table; after the first that
    // does not, every start is gathered and sorted.
    bool FFromInOrder = true;
    TWrenpadFoldLineTable FFrom;
    std::vector<TLinePick> FFromPicks;
    // The ends, in order of their lines when the ranges nest, from the stack of open ranges.
    std::vector<TLinePick> FToPicks;
    std::vector<TLinePick> FOpen;
};
