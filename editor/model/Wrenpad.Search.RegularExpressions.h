#pragma once
// The regular-expression engine: the pattern is a PCRE2 expression, matched over the joined text
// with ^ and $ at every line break and no empty matches. Whole words play no part here.

#include "editor/model/Wrenpad.Search.Base.h"
#include "platform/RegEx.h"

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class TWrenpadRegexSearch : public TWrenpadSearchBase
{
public:
    TWrenpadRegexSearch();
    ~TWrenpadRegexSearch() override;

    TRegExOptions Options() const { return FOptions; }
    // Code units of the joined text handed to the expression at a time.
    static constexpr qsizetype SearchPieceLength = 1 << 20;

    // Length of match AIndex; an index outside the matches raises EListError.
    int GetLength(int AIndex) const override;
    // An invalid expression or a match limit reached raises nothing: Status holds the message and
    // the matches found before stay.
    int SearchAll(TWrenpadLines &ALines) override;
    bool SearchAllInLines(TWrenpadLines &ALines, std::vector<TWrenpadLineMatch> &AMatches) override;
    void Clear() override;
    // An expression that cannot match across a line break stays in a line.
    bool MatchesStayInLines() override;

protected:
    bool SearchExistingLineRange(TWrenpadLines &ALines, int AFirst, int ALast,
                                 std::vector<TWrenpadLineMatch> &AMatches) override;
    void CaseSensitiveChanged() override;
    void StartResults() override;
    void EndResults() override;

    TRegExOptions FOptions{TRegExOption::roMultiLine, TRegExOption::roNotEmpty};
    std::vector<int> FLengths;

private:
    // (line index in the lines searched, 0-based start of that line in the joined text, 1-based
    // index of the match in the line, length); false stops the search.
    // SearchAll; with ALineMatches, also each match by its line when the expression is matched line
    // by line (true then).
    bool SearchWhole(TWrenpadLines &ALines, std::vector<TWrenpadLineMatch> *ALineMatches);
    using TLineMatchSink = std::function<bool(int ALine, qsizetype ALineStart, int AIndex, int ALength)>;
    // Matches each of the lines AFirst .. AFirst + ACount - 1 of ALines on its own, for an expression
    // that cannot match across a line break. AAdd gets the store's line index and the line's start in
    // the joined text from line AFirst on.
    void SearchLineByLine(const TWrenpadLines &ALines, int AFirst, int ACount,
                          const TWrenpadBreakLengths &ABreakLength, const TLineMatchSink &AAdd);

    // Whether the expression's literal prefix stands in many lines (judged from a few stretches of
    // lines spread over the text).
    bool PrefixIsCommon(const TWrenpadLines &ALines) const;
    // Search-all of an expression that stays in its lines: loaded lines are matched where the store
    // keeps them, the others copied into pieces of the joined text.
    void SearchInStore(TWrenpadLines &ALines, std::vector<TWrenpadLineMatch> *ALineMatches);
    // The expression for text as the store keeps it, with NUL units between its lines; null when the
    // pattern could tell such a NUL from a line break.
    const TRegEx *StoreFormRegEx();

    // The compiled expression of the last search, kept while pattern and options stay.
    std::unique_ptr<TRegEx> FRegEx;
    std::unique_ptr<TRegEx> FStoreRegEx;
    bool FStoreRegExTried = false;
    // Whether the expression matches the store's forms of NUL and 26 as the document's units, so
    // that lines holding them need no copy.
    bool FStoreFormsAsDocument = false;
    // For the expression for the store's form, when every match begins with a literal and what may
    // follow it tells places apart: the ASCII units that may stand right after the literal in a
    // match (a unit outside ASCII may always). FFollowersKnown is false when they do not serve.
    bool FFollowersKnown = false;
    std::array<bool, 128> FFollowers{};
};
