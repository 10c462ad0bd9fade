#pragma once
// The interface of the search engines: a pattern with its case and whole-word settings is searched
// over the whole text of a line store at once, and every match is kept as its 1-based offset in that
// text (lines joined with their own line breaks, UTF-16 code units) with its length.

#include "editor/model/Wrenpad.Types.h"

#include <QString>

#include <vector>

class TWrenpadLines;
struct TWrenpadStringRecord;

// A match found in one line: its line, its first character (from 1) and its length.
struct TWrenpadLineMatch
{
    int Line = 0;
    int Char = 1;
    int Length = 0;

    friend bool operator==(const TWrenpadLineMatch &, const TWrenpadLineMatch &) = default;
};

class TWrenpadSearchBase
{
public:
    TWrenpadSearchBase() = default;
    virtual ~TWrenpadSearchBase() = default;
    TWrenpadSearchBase(const TWrenpadSearchBase &) = delete;
    TWrenpadSearchBase &operator=(const TWrenpadSearchBase &) = delete;

    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool AValue);
    // The kind the engine was made for.
    TWrenpadSearchEngine Engine() const { return FEngine; }
    void SetEngine(TWrenpadSearchEngine AValue) { FEngine = AValue; }
    const QString &Pattern() const { return FPattern; }
    bool WholeWordsOnly() const { return FWholeWordsOnly; }
    void SetWholeWordsOnly(bool AValue) { FWholeWordsOnly = AValue; }
    // Empty, or why the last search found nothing or stopped early.
    const QString &Status() const { return FStatus; }
    int ResultCount() const { return GetResultCount(); }

    // Length of match AIndex in code units.
    virtual int GetLength(int AIndex) const = 0;
    // Offset of match AIndex; 0 for an index outside the matches.
    virtual int GetResult(int AIndex) const;
    virtual int GetResultCount() const;
    virtual void SetPattern(const QString &AValue);
    // Searches the whole text of ALines, keeps every match and returns their count.
    virtual int SearchAll(TWrenpadLines &ALines) = 0;
    // SearchAll, keeping the same matches; an engine that found them line by line also gives each
    // kept match, in the same order, by its line and first character in AMatches (emptied first) and
    // returns true. False, with AMatches empty, when it searched the joined text.
    virtual bool SearchAllInLines(TWrenpadLines &ALines, std::vector<TWrenpadLineMatch> &AMatches);
    virtual void Clear();

    // Whether every match of the pattern as set lies inside one line and depends on that line's
    // text alone, so that after an edit only the changed lines need searching again.
    virtual bool MatchesStayInLines() { return false; }
    // Appends the matches in lines AFirst..ALast to AMatches in text order: exactly those SearchAll
    // finds in these lines, found without the others and without touching the kept matches. False
    // when the matches do not stay in lines or the search stopped on an error (Status tells which).
    bool SearchLineRange(TWrenpadLines &ALines, int AFirst, int ALast,
                         std::vector<TWrenpadLineMatch> &AMatches);

protected:
    // SearchLineRange of an engine whose matches stay in lines, for lines AFirst..ALast that all exist
    // (at least one).
    virtual bool SearchExistingLineRange(TWrenpadLines &ALines, int AFirst, int ALast,
                                         std::vector<TWrenpadLineMatch> &AMatches);
    virtual void CaseSensitiveChanged() = 0;
    // Empties the kept matches for a search about to begin, keeping their memory for its matches:
    // filling fresh memory costs more than finding most matches, and the editor searches again after
    // every edit, mostly with as many hits. Clear gives the memory back.
    virtual void StartResults();
    // After a search: what a much larger search left is not kept for a small one.
    virtual void EndResults();

    bool FCaseSensitive = false;
    TWrenpadSearchEngine FEngine = TWrenpadSearchEngine::seNormal;
    QString FPattern;
    bool FWholeWordsOnly = false;
    QString FStatus;
    // Proportional to the matches, never to the text.
    std::vector<int> FResults;
};

// Gives back the room of AItems beyond their own when they take a small part of it.
template <typename T> void WrenpadFitKeptItems(std::vector<T> &AItems)
{
    if (AItems.capacity() > 2 * AItems.size() + 65536)
        std::vector<T>(AItems.begin(), AItems.end()).swap(AItems);
}

// The whole text of ALines exactly as its GetText gives it (lines in the document's form, each with
// its own line break, none after the last unless the store keeps a trailing one), built in one pass
// with one allocation: search-all runs after every edit of documents of any size.
QString WrenpadSearchText(TWrenpadLines &ALines);
// Appends lines AFirst .. ALast - 1 of that text to ATarget.
void WrenpadAppendSearchText(TWrenpadLines &ALines, int AFirst, int ALast, QString &ATarget);
// Appends whole lines of that text from AFirst on to ATarget until AUnits units or more were added
// or the lines end, in one pass; returns the line after the last one added. ALineStarts, when
// given, gets the offset in ATarget where each added line starts.
int WrenpadAppendSearchPiece(TWrenpadLines &ALines, int AFirst, qsizetype AUnits, QString &ATarget,
                             std::vector<qsizetype> *ALineStarts = nullptr);

// The line-break length of every line, as TWrenpadLines::LineBreakLength gives it, without a call
// per line: search-all walks millions of lines.
class TWrenpadBreakLengths
{
public:
    explicit TWrenpadBreakLengths(const TWrenpadLines &ALines);
    int operator()(int AIndex, TWrenpadStringFlags AFlags) const
    {
        if (AIndex == FLast)
            return FLastLength;
        const bool cr = AFlags.Contains(TWrenpadStringFlag::sfLineBreakCR);
        const bool lf = AFlags.Contains(TWrenpadStringFlag::sfLineBreakLF);
        return cr || lf ? int(cr) + int(lf) : FDefault;
    }

private:
    int FLast;
    int FLastLength;
    int FDefault;
};

// Asks the memory system for a line's text a few lines ahead of the search: the lines lie apart
// on the heap, and waiting for each in turn costs more than reading it.
inline void WrenpadPrefetchLine(const QString &ALine)
{
#if defined(__GNUC__)
    const char *data = reinterpret_cast<const char *>(ALine.constData());
    __builtin_prefetch(data);
    __builtin_prefetch(data + 64);
#else
    (void)ALine;
#endif
}
