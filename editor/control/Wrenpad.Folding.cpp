// Code folding of the control: the scan that finds the fold ranges of the text (by the fold and
// skip regions of the highlighter, or by indentation), the full and the delayed rescans, and the
// commands that collapse, expand and walk the ranges.

#include "editor/control/Wrenpad.h"

#include "editor/highlighting/Wrenpad.CodeFolding.Lookup.h"
#include "editor/highlighting/Wrenpad.CodeFolding.Ranges.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>

namespace {

using TRange = TWrenpadCodeFoldingRange;
using TItem = TWrenpadCodeFoldingRegionItem;

constexpr char16_t Blank26 = 26;

bool IsBlank(char16_t AChar)
{
    return AChar == u' ' || AChar == u'\t' || AChar == Blank26;
}

// Digits, the at sign, capital letters, backslash, underscore and small letters: a fold token that
// must stand alone does not count next to one of them.
bool IsFoldWordChar(char16_t AChar)
{
    return (AChar >= u'0' && AChar <= u'9') || (AChar >= 64 && AChar <= 90) || AChar == 92 || AChar == 95 ||
           (AChar >= u'a' && AChar <= u'z');
}

bool InSet(const TWrenpadCharSet &ASet, char16_t AChar)
{
    return AChar < 256 && ASet.test(AChar);
}

// The text at APosition, folded, starts with AToken; the token is written as fold tokens are.
bool FoldTokenAt(const QString &AText, int APosition, const QString &AToken)
{
    if (AToken.isEmpty() || APosition < 0 || APosition + AToken.size() > AText.size())
        return false;
    const char16_t *text = reinterpret_cast<const char16_t *>(AText.utf16()) + APosition;
    const char16_t *token = reinterpret_cast<const char16_t *>(AToken.utf16());
    for (qsizetype i = 0; i < AToken.size(); ++i)
        if (CodeFoldingFoldCase(text[i]) != token[i])
            return false;
    return true;
}

// Width in columns of the leading spaces, tabs and characters 26 of a line.
int LeadingWidth(const QString &AText, int ATabWidth, bool AColumns)
{
    int width = 0;
    for (const QChar c : AText) {
        if (c == u'\t')
            width += AColumns && ATabWidth > 0 ? ATabWidth - width % ATabWidth : ATabWidth;
        else if (c == u' ' || c.unicode() == Blank26)
            ++width;
        else
            break;
    }
    return width;
}

// Reports progress; true when the scan must stop.
using TProgress = std::function<bool()>;

// The lines a scan visits: one per line on the rows of the row table (a wrapped line once), without
// the first lines of collapsed ranges (their other lines are no rows). Read off the table, or off a
// copy of its lines, as the scan goes.
class TScanLines
{
public:
    TScanLines(const std::vector<int> &ACopy, int ARows, int ALineCount)
        : FCopy(ACopy.data()), FRows(ARows), FLineCount(ALineCount)
    {}
    TScanLines(const TWrenpadRowTable &ATable, int ARows, int ALineCount)
        : FTable(&ATable), FRows(ARows), FLineCount(ALineCount)
    {}
    int Line(int ARow) const { return FCopy ? FCopy[ARow] : FTable->Line(ARow); }

    class TIterator
    {
    public:
        TIterator(const TScanLines &ALines, int ARow) : FLines(ALines), FRow(ARow) { Settle(); }
        int operator*() const { return FLines.Line(FRow); }
        TIterator &operator++()
        {
            FPrevious = FLines.Line(FRow);
            ++FRow;
            Settle();
            return *this;
        }
        bool operator!=(const TIterator &AOther) const { return FRow != AOther.FRow; }

    private:
        // Passes over the rows that hold no new line.
        void Settle()
        {
            while (FRow <= FLines.FRows) {
                const int line = FLines.Line(FRow);
                if (line != FPrevious && line >= 1 && line <= FLines.FLineCount)
                    return;
                ++FRow;
            }
        }
        const TScanLines &FLines;
        int FRow;
        int FPrevious = 0;
    };
    // Rows count from 1.
    TIterator begin() const { return TIterator(*this, 1); }
    TIterator end() const { return TIterator(*this, FRows + 1); }

private:
    const int *FCopy = nullptr;
    const TWrenpadRowTable *FTable = nullptr;
    int FRows;
    int FLineCount;
};

class TTokenFoldScanner
{
public:
    TTokenFoldScanner(TWrenpadLines &ALines, TWrenpadHighlighter &AHighlighter,
                      TWrenpadAllCodeFoldingRanges &ARanges, int ATabWidth, bool AColumns)
        : FLines(ALines), FHighlighter(AHighlighter), FAll(ARanges), FTabWidth(ATabWidth), FColumns(AColumns)
    {}

    // Kept collapsed ranges by their first line: the scan puts them under the range open there.
    std::function<TRange *(int ALine)> KeptAt;
    TProgress Progress;
    int ReportEvery = 1;

    void Run(const TScanLines &ALines)
    {
        if (!Begin())
            return;
        int sinceReport = 0;
        for (const int line : ALines) {
            if (TRange *kept = KeptAt ? KeptAt(line) : nullptr) {
                FAll.Relink(kept, FOpen.empty() ? nullptr : FOpen.back().Range, FLevel);
                continue;
            }
            ScanLine(line);
            if (Progress && ++sinceReport >= ReportEvery) {
                sinceReport = 0;
                if (Progress())
                    return;
            }
        }
        Finish();
    }

    // A scan in pieces: Begin (false when the definition has no fold regions), the lines one after
    // the other, Finish.
    bool Begin()
    {
        const TWrenpadCodeFoldingRegions &regions = FHighlighter.CodeFoldingRegions();
        if (regions.empty() || !regions[0])
            return false;
        FCurrent = regions[0].get();
        FRegionStack.assign(1, 0);
        FMulti = FHighlighter.Options().Contains(TWrenpadHighlighterOption::hoMultiHighlighter);
        return true;
    }

private:
    // A skip token at APosition is escaped by an odd run of the region's string escape character.
    bool SkipEscaped(int APosition) const
    {
        const QChar escape = FCurrent->StringEscapeChar;
        if (escape.isNull())
            return false;
        int run = 0;
        for (int i = APosition - 1; i >= 0 && FText->at(i) == escape; --i)
            ++run;
        return run % 2 == 1;
    }

    // The open comparison of a skip token; the position after it, or -1.
    int SkipOpenMatch(int APosition, const TWrenpadSkipRegionItem &AItem) const
    {
        const QString &text = *FText;
        const QString &token = AItem.OpenToken;
        int i = APosition;
        qsizetype t = 0;
        while (t < token.size()) {
            if (i >= text.size())
                return -1;
            const char16_t c = text[i].unicode();
            if (c == token[t].unicode() || (AItem.SkipEmptyChars && c <= 32)) {
                ++i;
                if (!(AItem.SkipEmptyChars && IsBlank(c)))
                    ++t;
            } else
                return -1;
        }
        return i;
    }

    // The close comparison of a skip token; the position after it, or -1.
    int SkipCloseMatch(int APosition, const TWrenpadSkipRegionItem &AItem) const
    {
        const QString &text = *FText;
        const QString &token = AItem.CloseToken;
        int i = APosition;
        qsizetype t = 0;
        while (t < token.size()) {
            if (i >= text.size())
                return -1;
            const char16_t c = text[i].unicode();
            if (c != token[t].unicode() && !(AItem.SkipEmptyChars && c <= 32))
                return -1;
            // A blank of the text is passed over; a blank the token itself holds is matched.
            if (IsBlank(c) && c != token[t].unicode())
                ++i;
            else {
                ++i;
                ++t;
            }
        }
        return i;
    }

    bool BreakCharsAround(int AStart, int AEnd) const
    {
        const QString &text = *FText;
        return (AStart <= 0 || !IsFoldWordChar(text[AStart - 1].unicode())) &&
               (AEnd >= text.size() || !IsFoldWordChar(text[AEnd].unicode()));
    }

    int NonEmptyLineAbove(int ALine) const
    {
        for (int line = ALine - 1; line >= 1; --line)
            if (!FLines.GetTextLines(line - 1).isEmpty())
                return line;
        return 0;
    }

    void SetCloseLine(TRange *ARange, const TItem *AItem)
    {
        ARange->SetToLine(AItem->TokenEndIsPreviousLine ? NonEmptyLineAbove(FLine) : FLine);
    }

    void RemoveOpen(size_t AIndex)
    {
        FOpen.erase(FOpen.begin() + std::ptrdiff_t(AIndex));
        --FLevel;
    }

    void RegionSwitch()
    {
        const TWrenpadCodeFoldingRegions &regions = FHighlighter.CodeFoldingRegions();
        for (size_t i = 1; i < regions.size(); ++i)
            if (regions[i] && FoldTokenAt(*FText, FPosition, regions[i]->OpenToken)) {
                FRegionStack.push_back(int(i));
                FCurrent = regions[i].get();
                return;
            }
        for (size_t i = 1; i < regions.size(); ++i)
            if (regions[i] && FoldTokenAt(*FText, FPosition, regions[i]->CloseToken)) {
                if (!FRegionStack.empty())
                    FRegionStack.pop_back();
                const int top = FRegionStack.empty() ? 0 : FRegionStack.back();
                FCurrent = regions[size_t(top)] ? regions[size_t(top)].get() : regions[0].get();
                return;
            }
    }

    void CloseStep()
    {
        if (FOpen.empty() ||
            !InSet(FHighlighter.FoldCloseKeyChars(), CodeFoldingFoldCase(FText->at(FPosition).unicode())))
            return;
        const int start = FPosition;
        size_t index = FOpen.size();
        while (index > 0) {
            --index;
            // The item is read off the stack: the range itself, made long ago in a deep text, is
            // touched only when it closes.
            TRange *range = FOpen[index].Range;
            const TItem *item = FOpen[index].Item;
            if (item->CloseTokenBeginningOfLine && !FBeginningOfLine)
                return;
            const int end = start + int(item->CloseToken.size());
            if (FoldTokenAt(*FText, start, item->CloseToken) &&
                (!item->BreakCharFollows || BreakCharsAround(start, end))) {
                // In a run of closes the ranges further down the stack close next: fetch one ahead
                // of time, so that its last line is written without waiting for the memory.
                if (index >= CloseLookAhead)
                    __builtin_prefetch(FOpen[index - CloseLookAhead].Range, 1);
                RemoveOpen(index);
                if (!item->BreakIfNotFoundBeforeNextRegion.isEmpty() && !range->IsExtraTokenFound) {
                    FPosition = start;
                    return;
                }
                SetCloseLine(range, item);
                if (FHighlighter.IsSharedCloseFound())
                    for (size_t other = FOpen.size(); other > 0;) {
                        --other;
                        TRange *shared = FOpen[other].Range;
                        if (FOpen[other].Item->SharedClose &&
                            FoldTokenAt(*FText, start, FOpen[other].Item->CloseToken)) {
                            SetCloseLine(shared, FOpen[other].Item);
                            RemoveOpen(other);
                        }
                    }
                // The open step looks at the same place; a close that may not be read twice is
                // stepped over.
                FPosition = item->NoDuplicateClose ? std::max(start, end - 1) : start;
                if (item->BreakIfNotFoundBeforeNextRegion.isEmpty())
                    return;
            } else if (item->BreakIfNotFoundBeforeNextRegion.isEmpty())
                return;
        }
    }

    // The extra token at APosition (blanks on both sides passed over); the position after it, or -1.
    int ExtraTokenMatch(int APosition, const QString &AToken) const
    {
        const QString &text = *FText;
        int i = APosition;
        qsizetype t = 0;
        while (t < AToken.size()) {
            if (IsBlank(AToken[t].unicode())) {
                ++t;
                continue;
            }
            if (i >= text.size())
                return -1;
            const char16_t c = text[i].unicode();
            if (IsBlank(c)) {
                ++i;
                continue;
            }
            if (CodeFoldingFoldCase(c) != AToken[t].unicode())
                return -1;
            ++i;
            ++t;
        }
        return i;
    }

    bool SelfClosingTag(int AStart) const
    {
        const QString &text = *FText;
        for (int j = AStart; j < text.size(); ++j) {
            if (text[j] == u'>')
                return false;
            if (text[j] == u'/' && j + 1 < text.size() && text[j + 1] == u'>')
                return true;
        }
        return false;
    }

    bool FoundAfterOpenToken(const TItem &AItem, int AEnd) const
    {
        const QString &text = *FText;
        for (int p = AEnd; p < text.size(); ++p) {
            if (text[p].unicode() <= 32)
                continue;
            for (const QString &skip : AItem.SkipIfFoundAfterOpenTokenArray)
                if (FoldTokenAt(text, p, skip))
                    return true;
        }
        return false;
    }

    static bool IfThenOneLiner(const QString &ARest)
    {
        const QString rest = ARest.trimmed().toUpper();
        const qsizetype p = rest.indexOf(QLatin1String("THEN")) + 1;
        return p > 0 && p + 4 < rest.size();
    }

    // True when the created range's item breaks the line.
    bool OpenStep()
    {
        if (!InSet(FHighlighter.FoldOpenKeyChars(), CodeFoldingFoldCase(FText->at(FPosition).unicode())))
            return false;
        TRange *parent = FOpen.empty() ? nullptr : FOpen.back().Range;
        const TItem *parentItem = FOpen.empty() ? nullptr : FOpen.back().Item;
        if (parentItem && parentItem->NoSubs)
            return false;
        const QString &text = *FText;
        int start = FPosition;
        const TItem *winner = nullptr;
        int winnerEnd = start;
        for (int i = FCurrent->Count() - 1; i >= 0 && start < text.size(); --i) {
            const TItem &item = FCurrent->Items(i);
            if (item.OpenTokenBeginningOfLine && !FBeginningOfLine)
                continue;
            const char16_t c = CodeFoldingFoldCase(text[start].unicode());
            if (parentItem && !parentItem->BreakIfNotFoundBeforeNextRegion.isEmpty()) {
                const QString &extra = parentItem->BreakIfNotFoundBeforeNextRegion;
                if (c == extra[0].unicode()) {
                    const int after = ExtraTokenMatch(start, extra);
                    if (after >= 0) {
                        parent->IsExtraTokenFound = true;
                        start = after;
                        continue;
                    }
                }
            }
            if (item.OpenToken.isEmpty() || c != item.OpenToken[0].unicode() ||
                !FoldTokenAt(text, start, item.OpenToken))
                continue;
            int end = start + int(item.OpenToken.size());
            if (!item.OpenTokenCanBeFollowedBy.isEmpty() && end < text.size() &&
                CodeFoldingFoldCase(text[end].unicode()) == item.OpenTokenCanBeFollowedBy[0].unicode() &&
                FoldTokenAt(text, end, item.OpenTokenCanBeFollowedBy))
                end += int(item.OpenTokenCanBeFollowedBy.size());
            if (item.BreakCharFollows && !BreakCharsAround(start, end))
                continue;
            if (!FCurrent->EscapeChar.isNull() && start > 0 && text[start - 1] == FCurrent->EscapeChar)
                continue;
            if (FHighlighter.FoldTags() && SelfClosingTag(start))
                continue;
            if (!item.SkipIfFoundAfterOpenTokenArray.isEmpty() && FoundAfterOpenToken(item, end))
                continue;
            if (item.CheckIfThenOneLiner && IfThenOneLiner(text.mid(end)))
                continue;
            winner = &item;
            winnerEnd = end;
            break;
        }
        FPosition = std::min<int>(start, std::max<int>(0, int(text.size()) - 1));
        if (!winner)
            return false;
        if (parentItem && !parentItem->BreakIfNotFoundBeforeNextRegion.isEmpty() &&
            !parent->IsExtraTokenFound && !winner->RemoveRange) {
            FOpen.pop_back();
            --FLevel;
        }
        TWrenpadCodeFoldingRanges &list =
            FOpen.empty() ? FAll.Root() : FOpen.back().Range->SubCodeFoldingRanges();
        TRange *range = list.Add(&FAll, FLine, LeadingWidth(text, FTabWidth, FColumns), FLevel,
                                 const_cast<TItem *>(winner), FLine);
        FOpen.push_back({range, winner});
        ++FLevel;
        FPosition = winnerEnd - 1;
        if (winner->OpenTokenBreaksLine && winner->RemoveRange) {
            FOpen.pop_back();
            --FLevel;
        }
        return winner->OpenTokenBreaksLine;
    }

    // Step d: a skip region opening here; false when the line ends (a line comment).
    bool SkipOpen()
    {
        const QString &text = *FText;
        const char16_t c = text[FPosition].unicode();
        const TWrenpadSkipRegions &skips = FCurrent->SkipRegions();
        for (int i = 0; i < skips.Count(); ++i) {
            const TWrenpadSkipRegionItem &item = skips.SkipRegionItems(i);
            if (item.OpenToken.isEmpty() || c != item.OpenToken[0].unicode() || SkipEscaped(FPosition))
                continue;
            const int next = FPosition + int(item.OpenToken.size());
            if (!item.SkipIfNextCharIsNot.isNull() && next < text.size() &&
                text[next] == item.SkipIfNextCharIsNot)
                continue;
            const int after = SkipOpenMatch(FPosition, item);
            if (after < 0)
                continue;
            switch (item.RegionType) {
            case TWrenpadSkipRegionItemType::ritSingleLineString: {
                // To the string's close on this line; the line scan steps past it.
                const char16_t close = item.CloseToken.isEmpty() ? 0 : item.CloseToken[0].unicode();
                int p = after;
                while (p < text.size() && !(text[p].unicode() == close && !SkipEscaped(p)))
                    ++p;
                FPosition = p < text.size() ? p : int(text.size());
                return true;
            }
            case TWrenpadSkipRegionItemType::ritSingleLineComment:
                return false;
            default:
                FOpenSkips.push_back(&item);
                FPosition = after - 1;
                return true;
            }
        }
        return true;
    }

public:
    void ScanLine(int ALine)
    {
        FLine = ALine;
        const QString &text = FLines.GetTextLines(ALine - 1);
        FText = &text;
        const int length = int(text.size());
        FPosition = 0;
        FBeginningOfLine = true;
        while (FPosition < length) {
            while (FPosition < length && text[FPosition].unicode() <= 32)
                ++FPosition;
            if (FPosition >= length)
                break;
            if (FMulti && FOpenSkips.empty())
                RegionSwitch();
            if (!FOpenSkips.empty() && InSet(FHighlighter.SkipCloseKeyChars(), text[FPosition].unicode()) &&
                !SkipEscaped(FPosition)) {
                const int after = SkipCloseMatch(FPosition, *FOpenSkips.back());
                if (after >= 0) {
                    FOpenSkips.pop_back();
                    FPosition = after;
                    continue;
                }
            }
            if (FOpenSkips.empty() && InSet(FHighlighter.SkipOpenKeyChars(), text[FPosition].unicode()))
                if (!SkipOpen())
                    break;
            while (FPosition < length && text[FPosition].unicode() <= 32)
                ++FPosition;
            if (FPosition >= length)
                break;
            if (FOpenSkips.empty()) {
                CloseStep();
                if (OpenStep())
                    break;
            }
            if (FPosition < length)
                ++FPosition;
            FBeginningOfLine = false;
        }
    }

    // Ranges still open at the end of the text.
    void Finish()
    {
        const int count = FLines.Count();
        int last = count - 1;
        while (last >= 0 && FLines.GetTextLines(last).trimmed().isEmpty())
            --last;
        if (last < 0)
            return;
        int line = last;
        while (!FOpen.empty()) {
            TRange *range = FOpen.back().Range;
            line = std::min(line + 1, count);
            FOpen.pop_back();
            --FLevel;
            // Only a range that its own open token closes ends with the text: the others were never
            // closed and stay out of the lookups.
            if (range->RegionItem->OpenIsClose)
                range->SetToLine(line);
        }
    }

private:
    TWrenpadLines &FLines;
    TWrenpadHighlighter &FHighlighter;
    TWrenpadAllCodeFoldingRanges &FAll;
    int FTabWidth;
    bool FColumns;

    const QString *FText = nullptr;
    int FLine = 0;
    int FPosition = 0;
    bool FBeginningOfLine = true;
    int FLevel = 0;
    bool FMulti = false;
    // The ranges open at the scan's place, innermost last, each with the item that opened it.
    struct TOpenRange
    {
        TRange *Range;
        const TItem *Item;
    };
    std::vector<TOpenRange> FOpen;
    static constexpr std::size_t CloseLookAhead = 8;
    std::vector<const TWrenpadSkipRegionItem *> FOpenSkips;
    std::vector<int> FRegionStack;
    const TWrenpadCodeFoldingRegion *FCurrent = nullptr;
};

// Adds to region 0 an item for every element of the text that has an opening tag and is neither
// void nor written as self-closing.
void AddTagRegions(TWrenpadLines &ALines, TWrenpadHighlighter &AHighlighter, bool AGuideLines)
{
    TWrenpadCodeFoldingRegions &regions = AHighlighter.CodeFoldingRegions();
    if (regions.empty() || !regions[0])
        return;
    TWrenpadCodeFoldingRegion &region = *regions[0];
    bool added = false;
    for (int index = 0; index < ALines.Count(); ++index) {
        const QString &text = ALines.GetTextLines(index);
        const int length = int(text.size());
        for (int i = 0; i < length; ++i) {
            if (text[i] != u'<' ||
                (i + 1 < length && (text[i + 1] == u'!' || text[i + 1] == u'/' || text[i + 1] == u'?')))
                continue;
            int j = i + 1;
            while (j < length && !text[j].isNull() && text[j] != u' ' && text[j] != u'>' &&
                   text[j] != u'\r' && text[j] != u'\n')
                ++j;
            QString name = text.mid(i + 1, j - i - 1);
            for (QChar &c : name)
                c = QChar(CodeFoldingFoldCase(c.unicode()));
            if (AHighlighter.InCodeFoldingVoidElements(name)) {
                i = j - 1;
                continue;
            }
            if (j < length && text[j] == u' ') {
                while (j < length && text[j] != u'/' && text[j] != u'>') {
                    if (text[j] == u'"' || text[j] == u'\'') {
                        ++j;
                        while (j < length && text[j] != u'"' && text[j] != u'\'')
                            ++j;
                    }
                    if (j < length)
                        ++j;
                }
            }
            if (!name.isEmpty() && j < length && text[j] == u'>' && text[j - 1] != u'/') {
                const QString open = QStringLiteral("<") + name.trimmed();
                if (!region.Contains(open)) {
                    TItem &item = region.Add(open, QStringLiteral("</") + name + QStringLiteral(">"));
                    item.BreakCharFollows = false;
                    item.ShowGuideLine = AGuideLines;
                    added = true;
                }
            }
            i = std::max(i, j - 1);
        }
    }
    if (added) {
        AHighlighter.AddKeyChar(TWrenpadKeyCharType::ctFoldOpen, u'<');
        AHighlighter.AddKeyChar(TWrenpadKeyCharType::ctFoldClose, u'<');
    }
}

// AComments, when given (outlining), are the comment tokens whose lines the scan passes over; with
// AFoldMultilineComments a block comment's lines are outline lines like the others.
void TextFoldScan(TWrenpadLines &ALines, const TWrenpadTextFolding &AFolding,
                  TWrenpadAllCodeFoldingRanges &AAll, const TScanLines &AScanLines, int ATabWidth,
                  bool AColumns, const TProgress &AProgress, int AReportEvery,
                  const std::function<TRange *(int)> &AKeptAt, const TWrenpadHighlighterComments *AComments,
                  bool AFoldMultilineComments)
{
    std::vector<TRange *> open;
    int previous = -1;
    int sinceReport = 0;
    // The index of the close token awaited inside a block comment, -1 outside one.
    int awaitedClose = -1;
    // Comment lines take part in nothing, not even the progress count.
    const auto passedOver = [&](const QString &ATrimmed) {
        if (!AComments || ATrimmed.isEmpty())
            return false;
        const TWrenpadArrayOfString &blocks = AComments->BlockComments();
        if (awaitedClose >= 0) {
            // The line that holds the awaited close token ends the comment and is handled.
            if (!ATrimmed.contains(blocks[awaitedClose]))
                return true;
            awaitedClose = -1;
            return false;
        }
        for (const QString &token : AComments->LineComments())
            if (!token.isEmpty() && ATrimmed.startsWith(token))
                return true;
        if (!AFoldMultilineComments)
            for (qsizetype i = 0; i + 1 < blocks.size(); i += 2)
                if (!blocks[i].isEmpty() && ATrimmed.contains(blocks[i]) &&
                    !ATrimmed.contains(blocks[i + 1])) {
                    awaitedClose = int(i + 1);
                    return true;
                }
        return false;
    };
    const auto create = [&](int ALine, int ALevel) {
        TWrenpadCodeFoldingRanges &list = open.empty() ? AAll.Root() : open.back()->SubCodeFoldingRanges();
        open.push_back(list.Add(&AAll, ALine, 0, ALevel, nullptr, ALine));
    };
    for (const int line : AScanLines) {
        if (TRange *kept = AKeptAt ? AKeptAt(line) : nullptr) {
            AAll.Relink(kept, open.empty() ? nullptr : open.back(), kept->FoldRangeLevel);
            continue;
        }
        const QString &text = ALines.GetTextLines(line - 1);
        if (passedOver(text.trimmed()))
            continue;
        const bool empty = text.trimmed().isEmpty();
        int level = 0;
        if (AFolding.OutlinedBySpacesAndTabs()) {
            for (const QChar c : text) {
                if (c.unicode() > 32)
                    break;
                level +=
                    c == u'\t' ? (AColumns && ATabWidth > 0 ? ATabWidth - level % ATabWidth : ATabWidth) : 1;
            }
        } else
            while (level < text.size() && text[level] == AFolding.OutlineCharacter())
                ++level;
        if (!empty) {
            if (level > previous)
                create(line, level);
            else if (level < previous && !open.empty()) {
                while (!open.empty() && level < open.back()->FoldRangeLevel) {
                    open.back()->SetToLine(line - 1);
                    open.pop_back();
                }
                const bool same = std::any_of(open.begin(), open.end(), [level](const TRange *ARange) {
                    return ARange->FoldRangeLevel == level;
                });
                if (!same)
                    create(line, level);
            } else if (open.empty())
                create(line, level);
        } else {
            for (TRange *range : open)
                range->SetToLine(line - 1);
            open.clear();
        }
        previous = level;
        if (AProgress && ++sinceReport >= AReportEvery) {
            sinceReport = 0;
            if (AProgress())
                return;
        }
    }
    const int count = ALines.Count();
    int last = count - 1;
    while (last >= 0 && ALines.GetTextLines(last).trimmed().isEmpty())
        --last;
    if (last < 0)
        return;
    int line = last;
    for (TRange *range : open) {
        line = std::min(line + 1, count);
        range->SetToLine(line);
    }
}

} // namespace

// A whole fold scan of a long text, made in stretches from the event loop into a store of its own,
// which takes the place of the control's store when the scan ends: until then the control shows no
// folds rather than a part of them.
struct TWrenpadFoldScanJob
{
    explicit TWrenpadFoldScanJob(TWrenpadLines &ALines)
        : Ranges(std::make_unique<TWrenpadAllCodeFoldingRanges>()), Lines(&ALines)
    {}
    virtual ~TWrenpadFoldScanJob() = default;
    // False when the definition has no fold regions.
    virtual bool Begin() = 0;
    virtual void ScanLine(int ALine) = 0;
    virtual void Finish() = 0;

    std::unique_ptr<TWrenpadAllCodeFoldingRanges> Ranges;
    TWrenpadLines *Lines;
    // The next line to scan, from 1: the lines before it were read.
    int Next = 1;
    // Once every line is read: the lookups of the ranges, made in steps, and what they are made for.
    std::unique_ptr<TWrenpadFoldLookupBuilder> Lookups;
    TWrenpadCodeFoldingContext LookupsFor;
};

namespace {

// The ranges a stretch enters into the lookups between two looks at the clock.
constexpr int LookupStepRanges = 16384;

} // namespace

namespace {

class TTokenFoldScanJob final : public TWrenpadFoldScanJob
{
public:
    TTokenFoldScanJob(TWrenpadLines &ALines, TWrenpadHighlighter &ADefinition, int ATabWidth, bool AColumns)
        : TWrenpadFoldScanJob(ALines), FScanner(ALines, ADefinition, *Ranges, ATabWidth, AColumns)
    {}
    bool Begin() override { return FScanner.Begin(); }
    void ScanLine(int ALine) override { FScanner.ScanLine(ALine); }
    void Finish() override { FScanner.Finish(); }

private:
    TTokenFoldScanner FScanner;
};

} // namespace

// Scan

void TCustomWrenpad::ScanCodeFoldingRanges()
{
    if (FSimpleMode || !FCodeFolding->Visible() || FLines->Count() <= 1 || FHighlighter->Loading())
        return;
    auto *all = dynamic_cast<TWrenpadAllCodeFoldingRanges *>(FCodeFoldings.AllRanges.get());
    if (!all) {
        // A store of another kind brings its own scan.
        FCodeFoldings.AllRanges->ScanRanges(*FLines, *FHighlighter, FCodeFolding->TextFolding().Active());
        return;
    }
    CreateLineNumbersCache(false);
    const int rows = FLineNumbers.Count;
    if (rows <= 0)
        return;

    // A progress handler may lay the rows out again while the scan runs; the scan then walks a copy
    // of the rows it began with.
    const int scanRows = std::clamp(FRows.Count(), 0, rows);
    std::vector<int> rowCopy;
    if (FLines->ShowProgress())
        rowCopy = FRows.Lines();
    const TScanLines lines = FLines->ShowProgress() ? TScanLines(rowCopy, scanRows, FLines->Count())
                                                    : TScanLines(FRows, scanRows, FLines->Count());
    // The first line of a kept collapsed range is not scanned: the range stands for its lines.
    std::vector<std::pair<int, TWrenpadCodeFoldingRange *>> kept;
    for (std::size_t i = 0; i < FCodeFoldings.RangeFromLine.EntryCount(); ++i)
        if (IWrenpadFoldRange *range = FCodeFoldings.RangeFromLine.EntryRange(i); range && range->Collapsed())
            kept.emplace_back(FCodeFoldings.RangeFromLine.EntryLine(i),
                              dynamic_cast<TWrenpadCodeFoldingRange *>(range));
    const auto keptAt = [&kept](int ALine) -> TWrenpadCodeFoldingRange * {
        if (kept.empty())
            return nullptr;
        const auto at = std::lower_bound(kept.begin(), kept.end(), ALine,
                                         [](const auto &AKept, int ALine) { return AKept.first < ALine; });
        return at != kept.end() && at->first == ALine ? at->second : nullptr;
    };

    const bool textFolding = FCodeFolding->TextFolding().Active();
    TProgress progress;
    int reportEvery = 1;
    if (FLines->ShowProgress()) {
        FLines->SetProgressPosition(0);
        FLines->SetProgressType(TWrenpadProgressType::ptProcessing);
        const int increment = textFolding ? 1 : std::max(1, int(std::lround(100.0 / rows)));
        reportEvery = textFolding ? (rows / 100 == 0 ? 1 : rows / 100) : std::max(1, rows / 100);
        progress = [this, increment] {
            // The position is a percentage: short texts add more than one per step and stop at 100.
            FLines->SetProgressPosition(
                std::uint8_t(std::min(100, int(FLines->ProgressPosition()) + increment)));
            bool cancel = false;
            if (OnLoadingProgress)
                OnLoadingProgress(this, cancel);
            else
                Repaint();
            return cancel;
        };
    }

    const bool columns = FTabs->Options().Contains(TWrenpadTabOption::toColumns);
    if (textFolding) {
        const bool outlining = FCodeFolding->Outlining() && FHighlighter == FOwnHighlighter.get() &&
                               HighlighterDefinition().Loaded();
        TextFoldScan(*FLines, FCodeFolding->TextFolding(), *all, lines, FTabs->Width(), columns, progress,
                     reportEvery, keptAt, outlining ? &HighlighterDefinition().Comments() : nullptr,
                     FCodeFolding->Options().Contains(TWrenpadCodeFoldingOption::cfoFoldMultilineComments));
        return;
    }
    if (FHighlighter != FOwnHighlighter.get() || !HighlighterDefinition().Loaded())
        return;
    TWrenpadHighlighter &definition = HighlighterDefinition();
    if (definition.FoldTags())
        AddTagRegions(*FLines, definition, FCodeFolding->GuideLines().Visible());
    TTokenFoldScanner scanner(*FLines, definition, *all, FTabs->Width(), columns);
    scanner.KeptAt = keptAt;
    scanner.Progress = progress;
    scanner.ReportEvery = reportEvery;
    scanner.Run(lines);
}

void TCustomWrenpad::InitCodeFolding()
{
    if (FLines->Updating())
        return;
    ClearCodeFolding();
    if (IsControlVisible())
        UpdateRows();
    if (!FSimpleMode && FCodeFolding->Visible()) {
        if (FoldScanInBackground()) {
            StartFoldScan();
            return;
        }
        ScanCodeFoldingRanges();
        UpdateFoldRangeLookup();
    }
}

bool TCustomWrenpad::FoldScanInBackground()
{
    // Kept collapsed ranges, progress, text folding, tag regions and stores of other kinds are left to
    // the whole scan.
    return !FSimpleMode && FCodeFolding->Visible() && FLines->Count() > ForegroundScanLines &&
           !FLines->ShowProgress() && !FHighlighter->Loading() && !FCodeFolding->TextFolding().Active() &&
           FHighlighter == FOwnHighlighter.get() && HighlighterDefinition().Loaded() &&
           !HighlighterDefinition().FoldTags() && !FCodeFoldings.AnyCollapsed &&
           typeid(*FCodeFoldings.AllRanges) == typeid(TWrenpadAllCodeFoldingRanges);
}

void TCustomWrenpad::StartFoldScan()
{
    FFoldScan = std::make_shared<TTokenFoldScanJob>(*FLines, HighlighterDefinition(), FTabs->Width(),
                                                    FTabs->Options().Contains(TWrenpadTabOption::toColumns));
    if (!FFoldScan->Begin()) {
        FFoldScan.reset();
        return;
    }
    StartBackgroundScan();
}

bool TCustomWrenpad::ScanFoldsInStretch(const std::function<bool(int ALines)> &AStop)
{
    if (FFoldScan->Lines != FLines || !FoldScanInBackground()) {
        // The text, the definition or the settings are no longer those the scan began with.
        FFoldScan.reset();
        InitCodeFolding();
        if (FFoldScan)
            return false;
    } else {
        // A stretch scans one piece at least, and at most as many lines as a change scans at once.
        TWrenpadFoldScanJob &job = *FFoldScan;
        const int count = FLines->Count();
        int scanned = 0;
        while (job.Next <= count) {
            if (scanned > 0 && (scanned >= ForegroundScanLines || (AStop && AStop(scanned))))
                return false;
            const int end = std::min(count, job.Next + ScanPieceLines - 1);
            scanned += end - job.Next + 1;
            for (; job.Next <= end; ++job.Next)
                job.ScanLine(job.Next);
        }
        // The lookups of the scan's ranges go on in stretches of their own, the control's folds
        // untouched until they are whole.
        if (!job.Lookups) {
            job.Finish();
            job.LookupsFor = {FLines->Count(), FSimpleMode, FCodeFolding->Visible(), FCodeFolding->Options()};
            job.Lookups = std::make_unique<TWrenpadFoldLookupBuilder>(*job.Ranges, job.LookupsFor);
        }
        while (!job.Lookups->Step(LookupStepRanges))
            if (AStop && AStop(0))
                return false;
        const std::shared_ptr<TWrenpadFoldScanJob> done = std::exchange(FFoldScan, nullptr);
        FCodeFoldings.AllRanges = std::move(done->Ranges);
        FHighlightedFoldRange = nullptr;
        FLineNumbers.ResetCache = true;
        const TWrenpadCodeFoldingContext now{FLines->Count(), FSimpleMode, FCodeFolding->Visible(),
                                             FCodeFolding->Options()};
        if (now.LineCount == done->LookupsFor.LineCount && now.Options == done->LookupsFor.Options)
            done->Lookups->Finish(FCodeFoldings);
        else
            UpdateFoldRangeLookup();
    }
    RestoreCollapsedFolds();
    UpdateScrollBars();
    Repaint();
    return true;
}

void TCustomWrenpad::FoldScanFollowChange(int AIndex, int ADelta)
{
    if (!FFoldScan)
        return;
    // Inside an update the saved collapsed lines follow already.
    if (ADelta != 0 && !FLines->Updating())
        MoveCollapsedBackup(AIndex, ADelta);
    // A change of a line the scan has read makes it start again; the lines after its place it reads
    // as they are when it gets there.
    // Once its lookups are being made, every change does.
    if (AIndex + 1 < FFoldScan->Next || FFoldScan->Lookups)
        StartFoldScan();
}

void TCustomWrenpad::UpdateFoldRangeLookup()
{
    FCodeFoldings.UpdateFoldRangeLookup(
        {FLines->Count(), FSimpleMode, FCodeFolding->Visible(), FCodeFolding->Options()});
}

void TCustomWrenpad::RescanCodeFoldingRanges()
{
    if (FSimpleMode || !FCodeFolding->Visible())
        return;
    FCodeFoldings.Rescan = false;
    // A whole scan going on from the event loop reads the changed lines too.
    if (FFoldScan)
        return;
    FHighlightedFoldRange = nullptr;
    TWrenpadFoldLineTable &fromLine = FCodeFoldings.RangeFromLine;
    TWrenpadFoldLineTable &toLine = FCodeFoldings.RangeToLine;
    const auto forget = [&fromLine, &toLine](const IWrenpadFoldRange &ARange) {
        fromLine.Forget(ARange.FromLine(), &ARange);
        toLine.Forget(ARange.ToLine(), &ARange);
    };
    if (auto *all = dynamic_cast<TWrenpadAllCodeFoldingRanges *>(FCodeFoldings.AllRanges.get())) {
        // In one pass: the kept collapsed ranges whose parents go move up the tree, and the scan puts
        // them under the range that encloses them now.
        all->DeleteWhere([&forget](const TWrenpadCodeFoldingRange &ARange) {
            if (ARange.Collapsed() || ARange.ParentCollapsed())
                return false;
            forget(ARange);
            return true;
        });
    } else {
        IWrenpadFoldStore &ranges = *FCodeFoldings.AllRanges;
        for (int i = ranges.AllCount() - 1; i >= 0; --i) {
            IWrenpadFoldRange *range = ranges.Items(i);
            if (range && !range->Collapsed() && !range->ParentCollapsed()) {
                forget(*range);
                ranges.Delete(range);
            }
        }
    }
    ScanCodeFoldingRanges();
    UpdateFoldRangeLookup();
    Repaint();
}

// Fold commands

namespace {

// The ranges nested in ARange by their lines, for stores without a tree.
template <typename F>
void ForEachSubRangeByLines(IWrenpadFoldStore &ARanges, IWrenpadFoldRange *ARange, F AFunction)
{
    for (int i = 0; i < ARanges.AllCount(); ++i) {
        IWrenpadFoldRange *range = ARanges.Items(i);
        if (range && range != ARange && range->FromLine() >= ARange->FromLine() &&
            range->ToLine() <= ARange->ToLine() &&
            (range->FromLine() > ARange->FromLine() || range->ToLine() < ARange->ToLine()))
            AFunction(range);
    }
}

void SetSubRangesParentCollapsed(IWrenpadFoldStore &ARanges, IWrenpadFoldRange *ARange, bool ACollapsed)
{
    if (auto *range = dynamic_cast<TWrenpadCodeFoldingRange *>(ARange)) {
        range->SetParentCollapsedOfSubCodeFoldingRanges(ACollapsed, range->FoldRangeLevel);
        return;
    }
    ForEachSubRangeByLines(ARanges, ARange,
                           [ACollapsed](IWrenpadFoldRange *ASub) { ASub->SetParentCollapsed(ACollapsed); });
    if (!ACollapsed)
        // Ranges inside sub-ranges that stay collapsed stay hidden.
        ForEachSubRangeByLines(ARanges, ARange, [&ARanges](IWrenpadFoldRange *ASub) {
            if (ASub->Collapsed())
                ForEachSubRangeByLines(ARanges, ASub,
                                       [](IWrenpadFoldRange *AInner) { AInner->SetParentCollapsed(true); });
        });
}

int RangeLevel(const IWrenpadFoldRange *ARange)
{
    const auto *range = dynamic_cast<const TWrenpadCodeFoldingRange *>(ARange);
    return range ? range->FoldRangeLevel : 0;
}

} // namespace

void TCustomWrenpad::CollapseCodeFoldingRange(IWrenpadFoldRange *ARange)
{
    if (!ARange)
        return;
    FMatchingPair = {};
    FLineNumbers.ResetCache = true;
    ARange->SetCollapsed(true);
    SetSubRangesParentCollapsed(*FCodeFoldings.AllRanges, ARange, true);
    FCodeFoldings.AnyCollapsed = true;
    UpdateFoldRangeLookup();
    UpdateHighlightedFoldRange();
    UpdateScrollBars();
    Repaint();
}

void TCustomWrenpad::ExpandCodeFoldingRange(IWrenpadFoldRange *ARange)
{
    if (!ARange)
        return;
    FMatchingPair = {};
    FLineNumbers.ResetCache = true;
    ARange->SetCollapsed(false);
    SetSubRangesParentCollapsed(*FCodeFoldings.AllRanges, ARange, false);
    UpdateFoldRangeLookup();
    FCodeFoldings.AnyCollapsed =
        std::any_of(FCodeFoldings.RangeFromLine.begin(), FCodeFoldings.RangeFromLine.end(),
                    [](const IWrenpadFoldRange *R) { return R && R->Collapsed(); });
    UpdateHighlightedFoldRange();
    UpdateScrollBars();
    Repaint();
}

void TCustomWrenpad::CollapseAll(int AFromLineNumber, int AToLineNumber)
{
    const int from = AFromLineNumber == -1 ? 1 : AFromLineNumber;
    const int to = AToLineNumber == -1 ? FLines->Count() : AToLineNumber;
    const TWrenpadTextPosition caret = TextPosition();
    FMatchingPair = {};
    FLineNumbers.ResetCache = true;
    // Ascending, so that an outer range is collapsed before the ones inside it, which then keep the
    // outer range as the one that hid them.
    const TWrenpadFoldLineTable lookup = FCodeFoldings.RangeFromLine;
    for (std::size_t i = lookup.LowerBound(std::max(from, 1));
         i < lookup.EntryCount() && lookup.EntryLine(i) <= to; ++i) {
        IWrenpadFoldRange *range = lookup.EntryRange(i);
        if (range && !range->Collapsed() && range->Collapsable()) {
            range->SetCollapsed(true);
            SetSubRangesParentCollapsed(*FCodeFoldings.AllRanges, range, true);
            FCodeFoldings.AnyCollapsed = true;
        }
    }
    UpdateFoldRangeLookup();
    UpdateHighlightedFoldRange();
    UpdateScrollBars();
    SetTextPosition({caret.Char, std::min(caret.Line, std::max(0, FLines->Count() - 1))});
    Repaint();
}

void TCustomWrenpad::ExpandAll(int AFromLineNumber, int AToLineNumber)
{
    const int from = AFromLineNumber == -1 ? 0 : AFromLineNumber;
    const int to = AToLineNumber == -1 ? FLines->Count() : AToLineNumber;
    FMatchingPair = {};
    FLineNumbers.ResetCache = true;
    const TWrenpadFoldLineTable lookup = FCodeFoldings.RangeFromLine;
    for (std::size_t i = lookup.LowerBound(std::max(from, 0));
         i < lookup.EntryCount() && lookup.EntryLine(i) <= to; ++i) {
        IWrenpadFoldRange *range = lookup.EntryRange(i);
        if (range && range->Collapsed() && range->Collapsable()) {
            range->SetCollapsed(false);
            SetSubRangesParentCollapsed(*FCodeFoldings.AllRanges, range, false);
        }
    }
    UpdateFoldRangeLookup();
    FCodeFoldings.AnyCollapsed =
        std::any_of(FCodeFoldings.RangeFromLine.begin(), FCodeFoldings.RangeFromLine.end(),
                    [](const IWrenpadFoldRange *R) { return R && R->Collapsed(); });
    CreateLineNumbersCache(true);
    UpdateScrollBars();
    Repaint();
}

void TCustomWrenpad::CollapseAllByLevel(int AFromLevel, int AToLevel)
{
    FoldAllByLevel(AFromLevel, AToLevel, true);
}

void TCustomWrenpad::ExpandAllByLevel(int AFromLevel, int AToLevel)
{
    FoldAllByLevel(AFromLevel, AToLevel, false);
}

void TCustomWrenpad::FoldAllByLevel(int AFromLevel, int AToLevel, bool ACollapse)
{
    int from = 1;
    int to = FLines->Count();
    if (SelectionAvailable()) {
        from = SelectionStartPosition().Line + 1;
        to = SelectionEndPosition().Line + 1;
    }
    const TWrenpadTextPosition caret = TextPosition();
    FMatchingPair = {};
    FLineNumbers.ResetCache = true;
    const TWrenpadFoldLineTable lookup = FCodeFoldings.RangeFromLine;
    bool based = false;
    int base = 0;
    for (std::size_t i = lookup.LowerBound(std::max(from, 1));
         i < lookup.EntryCount() && lookup.EntryLine(i) <= to; ++i) {
        IWrenpadFoldRange *range = lookup.EntryRange(i);
        if (!range)
            continue;
        if (!based) {
            based = true;
            base = RangeLevel(range);
        }
        const int level = RangeLevel(range) - base;
        if (level < AFromLevel || level > AToLevel || !range->Collapsable())
            continue;
        if (ACollapse && !range->Collapsed()) {
            range->SetCollapsed(true);
            SetSubRangesParentCollapsed(*FCodeFoldings.AllRanges, range, true);
            FCodeFoldings.AnyCollapsed = true;
        } else if (!ACollapse && range->Collapsed()) {
            range->SetCollapsed(false);
            SetSubRangesParentCollapsed(*FCodeFoldings.AllRanges, range, false);
        }
    }
    UpdateFoldRangeLookup();
    if (ACollapse) {
        UpdateHighlightedFoldRange();
        UpdateScrollBars();
        SetTextPosition({caret.Char, std::min(caret.Line, std::max(0, FLines->Count() - 1))});
    } else {
        FCodeFoldings.AnyCollapsed =
            std::any_of(FCodeFoldings.RangeFromLine.begin(), FCodeFoldings.RangeFromLine.end(),
                        [](const IWrenpadFoldRange *R) { return R && R->Collapsed(); });
        CreateLineNumbersCache(true);
        UpdateScrollBars();
    }
    Repaint();
}

void TCustomWrenpad::FoldingCollapseLine()
{
    if (FSimpleMode || !FCodeFolding->Visible() || FLines->Count() == 0)
        return;
    if (IWrenpadFoldRange *range = GetCollapsableFoldRange(TextPosition().Line + 1);
        range && !range->Collapsed())
        CollapseCodeFoldingRange(range);
    Repaint();
}

void TCustomWrenpad::FoldingExpandLine()
{
    if (FSimpleMode || !FCodeFolding->Visible() || FLines->Count() == 0)
        return;
    if (IWrenpadFoldRange *range = GetCollapsableFoldRange(TextPosition().Line + 1);
        range && range->Collapsed())
        ExpandCodeFoldingRange(range);
    Repaint();
}

void TCustomWrenpad::FoldingGoTo(int AStep)
{
    if (FSimpleMode || !FCodeFolding->Visible() || FLines->Count() == 0)
        return;
    const TWrenpadTextPosition caret = TextPosition();
    const TWrenpadFoldLineTable &lookup = FCodeFoldings.RangeFromLine;
    // 1-based; the walk ends on the first or the last line when no range starts on the way.
    int line = caret.Line + 1 + AStep;
    const int last = FLines->Count();
    if (line > 1 && line < last) {
        int found = 0;
        if (AStep > 0)
            line = lookup.AtOrAfter(line, &found) ? std::min(found, last) : last;
        else
            line = lookup.AtOrBefore(line, &found) ? std::max(found, 1) : 1;
    }
    line = std::clamp(line, 1, last);
    SetTextPosition({caret.Char, line - 1});
    Repaint();
}

void TCustomWrenpad::FoldingGoToNext()
{
    FoldingGoTo(1);
}

void TCustomWrenpad::FoldingGoToPrevious()
{
    FoldingGoTo(-1);
}

bool TCustomWrenpad::CollapseMarkClick(const QPoint &APoint)
{
    const int line = RowToLineNumber(GetRowAtY(APoint.y()));
    IWrenpadFoldRange *range = GetCollapsableFoldRange(line);
    const auto *stored = dynamic_cast<const TWrenpadCodeFoldingRange *>(range);
    if (!stored || !range->Collapsed())
        return false;
    const QRect mark = stored->CollapseMarkRect.translated(-FLeftMarginWidth, 0);
    // A mark scrolled under the left margin is not there to click.
    if (mark.right() <= FLeftMarginWidth || !mark.contains(APoint))
        return false;
    FreeCodeFoldingHintForm();
    ExpandCodeFoldingRange(range);
    return true;
}

void TCustomWrenpad::UpdateHighlightedFoldRange()
{
    FHighlightedFoldRange = nullptr;
    bool open = false;
    if (!IsKeywordAtCaretPosition(&open))
        return;
    const int line = TextPosition().Line + 1;
    if (line < 1)
        return;
    if (open) {
        if (std::size_t(line) < FCodeFoldings.RangeFromLine.size())
            FHighlightedFoldRange = FCodeFoldings.RangeFromLine[std::size_t(line)];
    } else if (std::size_t(line) < FCodeFoldings.RangeToLine.size()) {
        IWrenpadFoldRange *range = FCodeFoldings.RangeToLine[std::size_t(line)];
        if (range && range->ToLine() == line && !range->ParentCollapsed())
            FHighlightedFoldRange = range;
    }
}
