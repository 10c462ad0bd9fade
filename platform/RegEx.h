#pragma once
// Regular expressions over UTF-16 text (PCRE2, 16-bit code units, UTF mode, JIT-compiled where the
// machine allows). Positions are 1-based UTF-16 code-unit indexes into the subject, lengths are in
// code units. Text that is not valid UTF-16 (a lone surrogate) is searched all the same: such a unit
// matches nothing.
//
// Matching is bounded: a pattern that backtracks without end (nested quantifiers over a long line)
// stops at the match limit with ERegularExpressionError instead of hanging the caller.
//
// A TRegEx keeps its match buffers between calls, so one object serves one thread at a time.

#include "platform/Rtl.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

enum class TRegExOption {
    roNone,
    roIgnoreCase,
    roMultiLine,          // ^ and $ also match at every line break
    roExplicitCapture,    // only named groups capture
    roCompiled,           // kept for settings that store it; every expression is compiled
    roSingleLine,         // . also matches line breaks
    roIgnorePatternSpace, // white space and # comments in the pattern are ignored
    roNotEmpty,           // an empty match is no match
    roNulLineEnds         // a NUL unit ends a line, CR and LF do not (text kept with NUL between its lines)
};
using TRegExOptions = TSet<TRegExOption>;

// An invalid pattern, or a match that ran into a limit.
class ERegularExpressionError : public Exception
{
public:
    using Exception::Exception;
};

// One group of a match; Index 0 and Length 0 when the group took no part in it.
struct TGroup
{
    bool Success = false;
    int Index = 0;
    int Length = 0;
    QString Value;
};

// A match with its groups; group 0 is the whole match.
class TMatch
{
public:
    bool Success() const { return !FGroups.isEmpty() && FGroups.first().Success; }
    int Index() const { return Success() ? FGroups.first().Index : 0; }
    int Length() const { return Success() ? FGroups.first().Length : 0; }
    QString Value() const { return Success() ? FGroups.first().Value : QString(); }
    // Groups including group 0.
    int GroupCount() const { return int(FGroups.size()); }
    const TGroup &Group(int AIndex) const;

private:
    friend class TRegEx;
    QList<TGroup> FGroups;
};

class TRegEx
{
public:
    // Per start position: enough for any sensible pattern over very long lines, small enough that a
    // runaway pattern gives up within a fraction of a second.
    static constexpr std::uint32_t DefaultMatchLimit = 10'000'000;

    // Compiles APattern; an invalid one raises ERegularExpressionError with PCRE2's message and the
    // 1-based position in the pattern.
    explicit TRegEx(const QString &APattern, TRegExOptions AOptions = {});
    ~TRegEx();
    TRegEx(TRegEx &&) noexcept;
    TRegEx &operator=(TRegEx &&) noexcept;
    TRegEx(const TRegEx &) = delete;
    TRegEx &operator=(const TRegEx &) = delete;

    const QString &Pattern() const;
    TRegExOptions Options() const;
    // Capturing groups of the pattern, without group 0.
    int CaptureCount() const;
    void SetMatchLimit(std::uint32_t AValue);

    bool IsMatch(QStringView AInput) const;
    // Whether some text that begins with AStart may have a match at its start: false only when none
    // can, whatever follows (a match anchored there, taken as partial where AStart ends too soon).
    bool MayBeginMatch(QStringView AStart) const;
    // The first match at or after AStartPos (1-based); an unsuccessful match when there is none.
    TMatch Match(QStringView AInput, int AStartPos = 1) const;
    // Calls AOnMatch with index and length of every successive match from AStartPos on, each
    // starting where the previous one ended (after an empty match one character further), until
    // AOnMatch returns false. Returns the number of matches handed over. A limit reached on the way
    // raises ERegularExpressionError; the matches handed over until then stand.
    int ForEachMatch(QStringView AInput, const std::function<bool(int AIndex, int ALength)> &AOnMatch,
                     int AStartPos = 1) const;

    // Where a search over a text handed over in pieces stands after one piece (0-based offsets in
    // that piece): the next piece must begin with the text from KeepFrom on (unfinished match,
    // look-behind context), and the search goes on at ResumeAt.
    struct TSegmentEnd
    {
        qsizetype KeepFrom = 0;
        qsizetype ResumeAt = 0;
    };
    // ForEachMatch over AInput from the 0-based offset AStart, where the text goes on after AInput
    // unless AFinal: a match that more text could change is left for the next piece. Every match
    // handed over is the one a search over the whole text gives.
    // \G (true at the start offset) would also hold where each piece resumes; an expression that
    // names it must see the whole text at once.
    bool CanMatchInPieces() const;
    TSegmentEnd ForEachMatchInSegment(QStringView AInput, qsizetype AStart, bool AFinal,
                                      const std::function<bool(int AIndex, int ALength)> &AOnMatch) const;

    // Every match lies within one line and no assertion tells a line break from the end of the
    // text, so that searching each line of a text on its own (with no line break in it) finds the
    // matches of the joined text. Decided from a conservative look at the pattern: anything that
    // could match or see a line break (\s, \W, [^...], \R, \A, \z, (?s), ...) says no.
    bool CanMatchLineByLine() const;
    // Text every match begins with (case-sensitive expressions without alternatives only); empty
    // when there is none. Lines without it need no matching.
    const QString &RequiredPrefix() const;

    // Replacement templates: $0-$99 and ${name} (or ${n}) insert a group, \0-\9 too; $$ is a dollar
    // and \\ a backslash; every other character stands for itself. A group that took no part in the
    // match, or that the pattern does not have, inserts nothing.
    // AInput with the matches from AStartPos (1-based) on replaced: every match, or only the first.
    // A limit reached raises ERegularExpressionError.
    QString Replace(QStringView AInput, const QString &AReplacement, int AStartPos = 1, bool AAll = true) const;
    // The expansion of AReplacement for a match that begins exactly at AStartPos, with the whole of
    // AInput around it as context; nullopt when no match begins there. AMatchLength gets its length.
    std::optional<QString> ReplacementAt(QStringView AInput, const QString &AReplacement, int AStartPos,
                                         int *AMatchLength = nullptr) const;

    // AText with every character that has a meaning in a pattern escaped.
    static QString Escape(const QString &AText);

private:
    struct TImpl;
    // The next match at AOffset (0-based) with PCRE2 match options: 1 for a match, 0 for none, -1
    // for a partial match (only with PCRE2_PARTIAL_HARD).
    int Exec(QStringView AInput, qsizetype AOffset, std::uint32_t AMatchOptions) const;
    // Where the search goes on after an empty match at AOffset: one character further (CR LF and
    // surrogate pairs count as one).
    static qsizetype StepOver(QStringView AInput, qsizetype AOffset);

    std::unique_ptr<TImpl> FImpl;
};
