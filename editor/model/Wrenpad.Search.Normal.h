#pragma once
// The normal search engine: a plain text found by quick search (Sunday's algorithm with a look-at
// step after a failed comparison). The extended kind first turns the escapes \r, \n, \t and \0 of the
// pattern into CR, LF, TAB and NUL.
//
// The shift table has 256 entries keyed by the low byte of a UTF-16 code unit: units that share a
// low byte share an entry, which only ever makes a shift shorter than the true one, never longer.
// Without case sensitivity pattern and text are lower-cased once, code unit by code unit with the
// simple (length-keeping) mapping, so offsets in the folded text are offsets in the text.

#include "editor/model/Wrenpad.Search.Base.h"

#include <array>
#include <span>
#include <vector>

class TWrenpadNormalSearch : public TWrenpadSearchBase
{
public:
    explicit TWrenpadNormalSearch(bool AExtended = false);

    bool Extended() const { return FExtended; }
    // Code units of the joined text searched at a time for a pattern that holds a line break.
    static constexpr qsizetype SearchPieceLength = 1 << 20;
    // Matches found since the pattern was last set.
    int Count() const { return FCount; }
    // True unless a search over a text longer than the pattern is still under way.
    bool Finished() const;

    // Every match is as long as the pattern.
    int GetLength(int AIndex) const override;
    void SetPattern(const QString &AValue) override;
    int SearchAll(TWrenpadLines &ALines) override;
    bool SearchAllInLines(TWrenpadLines &ALines, std::vector<TWrenpadLineMatch> &AMatches) override;
    // A pattern without a line break stays in a line.
    bool MatchesStayInLines() override;

    // The 1-based offset of the first match in AText, 0 when there is none; Next gives the
    // following ones (matches never overlap). The engine keeps its own copy of AText until the next
    // FindFirst.
    int FindFirst(const QString &AText);
    int Next();

protected:
    bool SearchExistingLineRange(TWrenpadLines &ALines, int AFirst, int ALast,
                                 std::vector<TWrenpadLineMatch> &AMatches) override;
    void CaseSensitiveChanged() override;

private:
    // A pattern prepared for the quick search.
    struct TTable
    {
        QString Pattern;
        std::array<int, 256> Shift{};
        // For a lower-cased pattern over a text that is not: keyed by the text's own units.
        std::array<int, 256> UnfoldedShift{};
        int LookAt = 1;
    };
    static void BuildTable(TTable &ATable, const QString &APattern);
    // Both tables for the current pattern: as the joined text holds it and as the lines hold it
    // (NUL as character 26, character 26 as its substitute).
    void InitShiftTable();
    // Searches each of the lines AFirst .. AFirst + ACount - 1 of ALines on its own, block by block;
    // for patterns without line breaks, which cannot span lines. AAdd(line index in the store, 0-based
    // start of that line in the joined text from line AFirst on, 0-based start in the line) takes each
    // match in text order and returns false to stop the search.
    template <typename TAdd>
    void SearchLines(const TWrenpadLines &ALines, int AFirst, int ACount,
                     const TWrenpadBreakLengths &ABreakLength, TAdd &&AAdd);
    // SearchAll; with ALineMatches, also each match by its line when the lines are searched one by
    // one (true then).
    bool SearchWhole(TWrenpadLines &ALines, std::vector<TWrenpadLineMatch> *ALineMatches);
    // Searches the joined text, a piece at a time; for patterns with line breaks.
    void SearchJoined(TWrenpadLines &ALines);

    bool FExtended;
    QString FCasedPattern;
    int FPatternLength = 0;
    int FPatternLengthSuccessor = 1;
    TTable FTable;
    TTable FLineTable;
    bool FShiftInitialized = false;

    QString FTextToSearch;
    qsizetype FTextLength = 0;
    // The code unit under the end of the pattern window; -1 before the first.
    qsizetype FRun = -1;
    int FCount = 0;
    std::vector<char16_t> FLineBuffer;
};

// Lower-cases ALength code units from ASource into ATarget with the simple Unicode mapping, a
// surrogate pair as one character; never changes the length. ASource and ATarget may be the same.
void WrenpadFoldCase(const char16_t *ASource, qsizetype ALength, char16_t *ATarget);
QString WrenpadFoldCase(const QString &AText);
