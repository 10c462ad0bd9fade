#pragma once
// Fold region definitions of a highlighter: per language block the open/close token pairs that make
// fold ranges, with the skip regions in which those tokens do not count.

#include "editor/highlighting/Wrenpad.SkipRegions.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TWrenpadCodeFoldingRegionItem
{
public:
    // The keyword-at-caret tests compare the token starting one character before the word.
    bool BeginWithBreakChar = false;
    // The token only counts between break characters.
    bool BreakCharFollows = true;
    // A token that must appear before the next fold region opens, else the range is dropped.
    QString BreakIfNotFoundBeforeNextRegion;
    bool CheckIfThenOneLiner = false;
    bool CloseAtNextToken = false;
    QString CloseToken;
    // The close token only counts as the first token of a line.
    bool CloseTokenBeginningOfLine = false;
    int CloseTokenLength = 0;
    bool NoDuplicateClose = false;
    // No range opens inside a range of this item.
    bool NoSubs = false;
    bool OpenIsClose = false;
    QString OpenToken;
    bool OpenTokenBeginningOfLine = false;
    // After this open token the rest of the line is not scanned.
    bool OpenTokenBreaksLine = false;
    // Text that may directly follow the open token and is then taken as part of it.
    QString OpenTokenCanBeFollowedBy;
    QString OpenTokenEnd;
    int OpenTokenLength = 0;
    TWrenpadCodeFoldingRegionItem *ParentRegionItem = nullptr;
    bool RemoveRange = false;
    // The close token may close several open ranges at once.
    bool SharedClose = false;
    bool ShowGuideLine = false;
    QStringList SkipIfFoundAfterOpenTokenArray;
    // The range ends on the last non-empty line before its close token's line, and a range whose
    // first and last line coincide still counts.
    bool TokenEndIsPreviousLine = false;

    int SkipIfFoundAfterOpenTokenArrayCount() const { return int(SkipIfFoundAfterOpenTokenArray.size()); }
    // Resizes the array to that many entries (new ones empty).
    void SetSkipIfFoundAfterOpenTokenArrayCount(int AValue);
};

// One language block: items kept sorted by OpenToken without regard to ASCII letter case.
class TWrenpadCodeFoldingRegion
{
public:
    // The tokens that switch into and out of this block in a multi-language highlighter.
    QString CloseToken;
    QString OpenToken;
    // A fold open token directly preceded by this character does not count.
    QChar EscapeChar = QChar(0);
    // Inside strings, a skip token preceded by an odd number of these characters is escaped.
    QChar StringEscapeChar = QChar(0);

    TWrenpadSkipRegions &SkipRegions() { return FSkipRegions; }
    const TWrenpadSkipRegions &SkipRegions() const { return FSkipRegions; }

    // Inserts after every item with an equal open token and sets both tokens and their lengths.
    TWrenpadCodeFoldingRegionItem &Add(const QString &AOpenToken, const QString &ACloseToken);
    // Whether an item has this open token (without regard to ASCII letter case).
    bool Contains(const QString &AOpenToken) const;

    int Count() const { return int(FItems.size()); }
    // Raises EListError for an index outside the collection.
    TWrenpadCodeFoldingRegionItem &Items(int AIndex);
    const TWrenpadCodeFoldingRegionItem &Items(int AIndex) const;
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TWrenpadCodeFoldingRegionItem>> FItems;
    TWrenpadSkipRegions FSkipRegions;
};

// Element 0 is the main language block; further elements are embedded language blocks.
using TWrenpadCodeFoldingRegions = std::vector<std::unique_ptr<TWrenpadCodeFoldingRegion>>;

// Ordinal comparison with a-z taken as A-Z, as the region items are sorted.
int CodeFoldingCompareText(const QString &A, const QString &B);

// A text character as fold tokens are written: a-z as A-Z, and the Turkish C, G, I and S letters
// with marks as the plain capitals; every other character as it is.
constexpr char16_t CodeFoldingFoldCase(char16_t AChar)
{
    if (AChar >= u'a' && AChar <= u'z')
        return char16_t(AChar - 32);
    switch (AChar) {
    case 199:
    case 231:
        return u'C';
    case 286:
    case 287:
        return u'G';
    case 304:
    case 305:
        return u'I';
    case 350:
    case 351:
        return u'S';
    default:
        return AChar;
    }
}

// The fold and skip definitions a loaded highlighter definition brings: one fold region per language
// block and the skip regions of completion proposals.
class TWrenpadHighlighterFolding
{
public:
    TWrenpadCodeFoldingRegions CodeFoldingRegions;
    TWrenpadSkipRegions CompletionProposalSkipRegions;

    int CodeFoldingRangeCount() const { return int(CodeFoldingRegions.size()); }
    // Resizes the array; new entries are null until the importer fills them.
    void SetCodeFoldingRangeCount(int AValue) { CodeFoldingRegions.resize(size_t(AValue < 0 ? 0 : AValue)); }
    void Clear()
    {
        CodeFoldingRegions.clear();
        CompletionProposalSkipRegions.Clear();
    }
};
