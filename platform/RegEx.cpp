/*
 * Wraps PCRE2 as a regular expression class that searches, walks through matches and replaces
 * directly on Qt's UTF-16 text. The constructor compiles the pattern, tries to turn it into
 * machine code and works out which shortcuts a search may take, such as looking at lines on their
 * own. Searches go through Exec, which leaves its offsets in one match data block held by the
 * object, so they must be read before the next Exec. Replacing rewrites the template into PCRE2's
 * syntax and uses PCRE2's own substitution. Match positions handed out count from 1, the offsets
 * inside from 0.
 */
#include "platform/RegEx.h"

// Must come before pcre2.h: it maps the generic pcre2_ names to the 16-bit functions, which read
// QString's storage without conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

QString ErrorText(int ACode)
{
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(ACode, buffer, sizeof(buffer) / sizeof(buffer[0]));
    // A negative result means PCRE2 has no text for the code or the buffer was too small; the bare
    // number is shown then.
    if (n < 0)
        return QStringLiteral("error %1").arg(ACode);
    return QString(reinterpret_cast<const QChar *>(buffer), n);
}

PCRE2_SPTR Subject(QStringView AInput)
{
    // An empty view may have no storage; PCRE2 wants a valid pointer even for zero units.
    static const char16_t empty = 0;
    return reinterpret_cast<PCRE2_SPTR>(AInput.isNull() ? &empty : AInput.utf16());
}

// Printable ASCII other than letters and digits, so space and underscore count too. A backslash
// before one of these makes it a literal in PCRE2, which both pattern scanners below rely on.
bool IsPunctuation(char16_t C)
{
    return C >= 0x20 && C < 0x7F &&
           !((C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'));
}

// A bracket expression from AStart (at its '['); returns the index after its ']', or -1 when it
// could match a line break or is not understood.
qsizetype SkipClassInLine(QStringView APattern, qsizetype AStart)
{
    // Only names whose classes hold neither CR nor LF; "space" or "cntrl" would let a match cross
    // a line break.
    static const QStringView posixNames[] = {u"alpha", u"digit", u"alnum", u"upper",
                                             u"lower", u"word",  u"xdigit"};
    const qsizetype n = APattern.size();
    qsizetype j = AStart + 1;
    // A negated class such as [^a] matches CR and LF as well.
    if (j < n && APattern[j] == u'^')
        return -1;
    // A ']' straight after the '[' is a literal, not the end: for "[]a]" j goes from 1 to 2, and
    // the result is 4.
    if (j < n && APattern[j] == u']')
        ++j;
    // Every element that can end a range is at least a space, so no range reaches CR or LF.
    while (j < n) {
        const char16_t c = APattern[j].unicode();
        if (c == u']')
            return j + 1;
        if (c < 0x20)
            return -1;
        if (c == u'\\') {
            if (j + 1 >= n)
                return -1;
            const char16_t e = APattern[j + 1].unicode();
            // \d, \w, \S and \V exclude line breaks. Others, such as \s, \D or \n, can match one,
            // or are not worked out here.
            if (!IsPunctuation(e) && e != u'd' && e != u'w' && e != u'S' && e != u'V')
                return -1;
            j += 2;
            continue;
        }
        if (c == u'[' && j + 1 < n) {
            const char16_t e = APattern[j + 1].unicode();
            if (e == u'.' || e == u'=')
                return -1;
            if (e == u':') {
                // In "[[:digit:]x]" the inner '[' is at 1 and ":]" at 8, so the name is the 5
                // units from 3 and the scan goes on at 10, the 'x'. A negated name like "^digit"
                // is not in the list and ends in -1.
                const qsizetype close = APattern.indexOf(QStringView(u":]"), j + 2);
                if (close < 0)
                    return -1;
                const QStringView name = APattern.mid(j + 2, close - j - 2);
                if (std::find(std::begin(posixNames), std::end(posixNames), name) == std::end(posixNames))
                    return -1;
                j = close + 2;
                continue;
            }
        }
        ++j;
    }
    return -1;
}

// Whether no match can contain or look at a line break, judged from the pattern text alone. It
// errs towards false, which only costs the shortcut. '.', '^' and '$' pass as ordinary characters
// here, so the answer holds only with the options the constructor checks beside it.
bool StaysInLine(QStringView APattern)
{
    const qsizetype n = APattern.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = APattern[i].unicode();
        switch (c) {
        case u'\r':
        case u'\n':
            return false;
        case u'\\': {
            if (i + 1 >= n)
                return false;
            // \A, \z and \G are refused as well: in a line on its own they would hold at that
            // line's ends instead of the whole text's.
            const char16_t e = APattern[i + 1].unicode();
            // Literal punctuation, and the escapes that never match or see a line break.
            if (!IsPunctuation(e) && !QStringView(u"dwbBSVtaef").contains(QChar(e)))
                return false;
            i += 2;
            break;
        }
        case u'[':
            i = SkipClassInLine(APattern, i);
            if (i < 0)
                return false;
            break;
        case u'(':
            // Items starting with "(*" can change how the whole pattern is read, for example which
            // characters count as a newline.
            if (i + 1 < n && APattern[i + 1] == u'*')
                return false;
            // Only the opener is skipped; the group's content is scanned by the same loop. Inline
            // options like (?s), which would let '.' match a break, and named groups are refused.
            if (i + 1 < n && APattern[i + 1] == u'?') {
                const QStringView rest = APattern.mid(i + 2);
                if (rest.startsWith(u':') || rest.startsWith(u'=') || rest.startsWith(u'!'))
                    i += 3;
                else if (rest.startsWith(u"<=") || rest.startsWith(u"<!"))
                    i += 4;
                else
                    return false;
                break;
            }
            ++i;
            break;
        default:
            ++i;
            break;
        }
    }
    return true;
}

// The literal text a match must begin with: the pattern's leading literal characters, without a
// last one that a quantifier makes optional or repeats.
QString LiteralPrefix(QStringView APattern)
{
    // With alternatives a match may begin in several ways. An escaped '|' or one in a class also
    // gives up the prefix, which loses speed but no match.
    if (APattern.contains(u'|'))
        return {};
    QString prefix;
    qsizetype i = 0;
    const qsizetype n = APattern.size();
    while (i < n) {
        char16_t c = APattern[i].unicode();
        qsizetype next = i + 1;
        if (c == u'\\') {
            if (i + 1 >= n || !IsPunctuation(APattern[i + 1].unicode()))
                break;
            c = APattern[i + 1].unicode();
            next = i + 2;
        } else if (QStringView(u"^$.|?*+()[]{}").contains(QChar(c)) || c < 0x20) {
            break;
        }
        // The character under a quantifier is left out: "ab\.c+" gives "ab.", and "abc*" gives
        // "ab", since the c may be missing.
        if (next < n && QStringView(u"*?{+").contains(APattern[next]))
            break;
        // Units the line store keeps in another form are left to the expression.
        if (c == 0 || c == 26 || c == 0xFDD0 || QChar::isSurrogate(c))
            break;
        prefix += QChar(c);
        i = next;
    }
    return prefix;
}

// Our template syntax in PCRE2's: groups become ${..}, a lone dollar and a backslash escape become
// literal text (a dollar doubled).
QString SubstituteTemplate(const QString &AReplacement)
{
    QString result;
    result.reserve(AReplacement.size() + 8);
    const qsizetype n = AReplacement.size();
    // Each branch that consumes several characters leaves i on the last of them, because the loop
    // adds one more.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = AReplacement[i];
        if (c == u'$' && i + 1 < n) {
            const QChar next = AReplacement[i + 1];
            if (next == u'$') {
                result += QStringLiteral("$$");
                ++i;
                continue;
            }
            if (next.isDigit() && next.unicode() < 128) {
                qsizetype j = i + 1;
                QString digits;
                // At most two digits belong to the group number: "$123" becomes "${12}3". The
                // braces keep the following digit out of the number.
                while (j < n && digits.size() < 2 && AReplacement[j].isDigit() && AReplacement[j].unicode() < 128)
                    digits += AReplacement[j++];
                result += QStringLiteral("${") + digits + u'}';
                i = j - 1;
                continue;
            }
            if (next == u'{') {
                const qsizetype close = AReplacement.indexOf(u'}', i + 2);
                // An empty "${}" or one without a closing brace is no group, so its dollar falls
                // through and is doubled as literal text.
                if (close > i + 2) {
                    result += AReplacement.mid(i, close - i + 1);
                    i = close;
                    continue;
                }
            }
            result += QStringLiteral("$$");
            continue;
        }
        if (c == u'$') {
            result += QStringLiteral("$$");
            continue;
        }
        if (c == u'\\' && i + 1 < n) {
            const QChar next = AReplacement[i + 1];
            // Only one digit is taken after a backslash, unlike after a dollar: "\12" becomes
            // "${1}2". A backslash before anything but a digit or another backslash stays as
            // written.
            if (next.isDigit() && next.unicode() < 128) {
                result += QStringLiteral("${") + next + u'}';
                ++i;
                continue;
            }
            if (next == u'\\') {
                result += u'\\';
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

} // namespace

// Owns the PCRE2 objects of one expression. MatchData, MatchContext and JitStack are working
// memory that const methods write through as well, so one object must not be used by two threads
// at the same time.
struct TRegEx::TImpl
{
    QString Pattern;
    TRegExOptions Options;
    pcre2_code *Code = nullptr;
    pcre2_match_context *MatchContext = nullptr;
    pcre2_jit_stack *JitStack = nullptr;
    pcre2_match_data *MatchData = nullptr;
    // Added to the options of each match and substitution, unlike the compile options, which are
    // fixed in Code.
    std::uint32_t MatchOptions = 0;
    int Captures = 0;
    int LookBehind = 0; // characters
    bool LineByLine = false;
    QString Prefix;

    // PCRE2's free functions accept null, so an object whose constructor threw halfway is released
    // here too.
    ~TImpl()
    {
        pcre2_match_data_free(MatchData);
        pcre2_jit_stack_free(JitStack);
        pcre2_match_context_free(MatchContext);
        pcre2_code_free(Code);
    }
};

const TGroup &TMatch::Group(int AIndex) const
{
    // Group 0 is the whole match. A failed Match appends no groups, so even index 0 throws then.
    if (AIndex < 0 || AIndex >= FGroups.size())
        throw EListError(QStringLiteral("Group index out of bounds (%1)").arg(AIndex));
    return FGroups[AIndex];
}

TRegEx::TRegEx(const QString &APattern, TRegExOptions AOptions) : FImpl(std::make_unique<TImpl>())
{
    FImpl->Pattern = APattern;
    FImpl->Options = AOptions;

    // Invalid UTF-16 in the subject is allowed (it matches nothing), so no subject is ever
    // rejected or checked twice; UCP makes \w, \d, \b and the POSIX classes know every script.
    std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP;
    if (AOptions.Contains(TRegExOption::roIgnoreCase))
        options |= PCRE2_CASELESS;
    if (AOptions.Contains(TRegExOption::roMultiLine))
        options |= PCRE2_MULTILINE;
    if (AOptions.Contains(TRegExOption::roExplicitCapture))
        options |= PCRE2_NO_AUTO_CAPTURE;
    if (AOptions.Contains(TRegExOption::roSingleLine))
        options |= PCRE2_DOTALL;
    if (AOptions.Contains(TRegExOption::roIgnorePatternSpace))
        options |= PCRE2_EXTENDED;
    // PCRE2 takes this one at match time, not when compiling.
    if (AOptions.Contains(TRegExOption::roNotEmpty))
        FImpl->MatchOptions |= PCRE2_NOTEMPTY;

    // A document keeps each line's own break: CR LF, LF and CR all end a line for ^, $ and '.'.
    pcre2_compile_context *compileContext = pcre2_compile_context_create(nullptr);
    if (!compileContext)
        throw EOutOfMemory();
    // With roNulLineEnds only U+0000 ends a line, so '.' runs across CR and LF.
    pcre2_set_newline(compileContext, AOptions.Contains(TRegExOption::roNulLineEnds) ? PCRE2_NEWLINE_NUL
                                                                                     : PCRE2_NEWLINE_ANYCRLF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // The length is passed explicitly, so a null character inside the pattern does not cut it
    // short.
    FImpl->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(APattern.utf16()), PCRE2_SIZE(APattern.size()),
                                options, &errorCode, &errorOffset, compileContext);
    // Freed before the result is tested, so that the throw below does not leak it.
    pcre2_compile_context_free(compileContext);
    if (!FImpl->Code)
        throw ERegularExpressionError(QStringLiteral("%1 at position %2 of the expression")
                                          .arg(ErrorText(errorCode))
                                          .arg(errorOffset + 1));

    // The interpreter stands in when the machine has no JIT.
    const bool jit = pcre2_jit_compile(FImpl->Code, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD) == 0;
    // The JIT code was also built for hard partial matching, which ForEachMatchInSegment asks for
    // on each piece but the last.
    FImpl->MatchContext = pcre2_match_context_create(nullptr);
    // Sized from the pattern, it has room for the whole match and each group, so Match can read
    // Captures + 1 pairs.
    FImpl->MatchData = pcre2_match_data_create_from_pattern(FImpl->Code, nullptr);
    if (!FImpl->MatchContext || !FImpl->MatchData)
        throw EOutOfMemory();
    // Bounds the work of a pattern that backtracks heavily; going over it comes back as an error,
    // which Exec turns into an exception.
    pcre2_set_match_limit(FImpl->MatchContext, DefaultMatchLimit);
    if (jit) {
        // The default 32 KiB stack is too small for alternations over long lines.
        FImpl->JitStack = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
        if (!FImpl->JitStack)
            throw EOutOfMemory();
        // With a null callback PCRE2 takes the last argument as the stack itself. JitStack being
        // set also tells Exec that compiled code exists.
        pcre2_jit_stack_assign(FImpl->MatchContext, nullptr, FImpl->JitStack);
    }
    std::uint32_t captures = 0;
    pcre2_pattern_info(FImpl->Code, PCRE2_INFO_CAPTURECOUNT, &captures);
    FImpl->Captures = int(captures);
    std::uint32_t lookBehind = 0;
    pcre2_pattern_info(FImpl->Code, PCRE2_INFO_MAXLOOKBEHIND, &lookBehind);
    FImpl->LookBehind = int(lookBehind);

    // Lines on their own are the joined text only where ^ and $ mean line ends, '.' stops at them
    // and the pattern is read as written.
    FImpl->LineByLine = AOptions.Contains(TRegExOption::roMultiLine) &&
                        AOptions.Contains(TRegExOption::roNotEmpty) &&
                        !AOptions.Contains(TRegExOption::roSingleLine) &&
                        !AOptions.Contains(TRegExOption::roIgnorePatternSpace) && StaysInLine(APattern);
    // Without case sensitivity a match could begin with the same letters in another case, so no
    // fixed prefix would hold.
    if (FImpl->LineByLine && !AOptions.Contains(TRegExOption::roIgnoreCase))
        FImpl->Prefix = LiteralPrefix(APattern);
}

bool TRegEx::CanMatchLineByLine() const
{
    return FImpl->LineByLine;
}

// Empty means that no literal beginning is known, not that there can be no match.
const QString &TRegEx::RequiredPrefix() const
{
    return FImpl->Prefix;
}

// These are defaulted here because unique_ptr needs the complete TImpl to destroy it.
TRegEx::~TRegEx() = default;
// The source is left without a TImpl; until it is assigned again, it can only be destroyed.
TRegEx::TRegEx(TRegEx &&) noexcept = default;
TRegEx &TRegEx::operator=(TRegEx &&) noexcept = default;

const QString &TRegEx::Pattern() const
{
    return FImpl->Pattern;
}

TRegExOptions TRegEx::Options() const
{
    return FImpl->Options;
}

int TRegEx::CaptureCount() const
{
    return FImpl->Captures;
}

// Stays in force for later calls, replacements included, since they share this match context.
void TRegEx::SetMatchLimit(std::uint32_t AValue)
{
    pcre2_set_match_limit(FImpl->MatchContext, AValue);
}

// Returns 1 for a match, 0 for none and -1 for a partial one, which only occurs when the options
// ask for it. The offsets are in MatchData until the next call; after a partial match the first is
// where it began.
int TRegEx::Exec(QStringView AInput, qsizetype AOffset, std::uint32_t AMatchOptions) const
{
    const std::uint32_t options = FImpl->MatchOptions | AMatchOptions;
    // The compiled matcher straight away where it serves (it takes no anchoring at match time):
    // pcre2_match's checks cost more than a short match does.
    const int rc = FImpl->JitStack && (options & PCRE2_ANCHORED) == 0 && AOffset <= AInput.size()
                       ? pcre2_jit_match(FImpl->Code, Subject(AInput), PCRE2_SIZE(AInput.size()),
                                         PCRE2_SIZE(AOffset), options, FImpl->MatchData, FImpl->MatchContext)
                       : pcre2_match(FImpl->Code, Subject(AInput), PCRE2_SIZE(AInput.size()), PCRE2_SIZE(AOffset),
                                     options, FImpl->MatchData, FImpl->MatchContext);
    if (rc >= 0)
        return 1;
    if (rc == PCRE2_ERROR_NOMATCH)
        return 0;
    if (rc == PCRE2_ERROR_PARTIAL)
        return -1;
    throw ERegularExpressionError(QStringLiteral("Error matching the expression: %1").arg(ErrorText(rc)));
}

// The next place to try after an empty match. CR LF and a surrogate pair count as one step: in
// "a\r\nb" offset 1 leads to 3. At the end it returns n + 1, which ends the callers' loops.
qsizetype TRegEx::StepOver(QStringView AInput, qsizetype AOffset)
{
    const qsizetype n = AInput.size();
    if (AOffset >= n)
        return n + 1;
    const char16_t c = AInput[AOffset].unicode();
    if (c == u'\r' && AOffset + 1 < n && AInput[AOffset + 1] == u'\n')
        return AOffset + 2;
    if (QChar::isHighSurrogate(c) && AOffset + 1 < n && AInput[AOffset + 1].isLowSurrogate())
        return AOffset + 2;
    return AOffset + 1;
}

bool TRegEx::IsMatch(QStringView AInput) const
{
    return Exec(AInput, 0, 0);
}

// True for a full match at the start and also when the text ends before the match is decided: with
// the pattern "abc", "ab" gives true and "ax" false.
bool TRegEx::MayBeginMatch(QStringView AStart) const
{
    return Exec(AStart, 0, PCRE2_ANCHORED | PCRE2_PARTIAL_HARD) != 0;
}

TMatch TRegEx::Match(QStringView AInput, int AStartPos) const
{
    TMatch result;
    // The text before the start is skipped by offset, not cut off, so look-behind and \b still see
    // it. For "b" in "abab" from position 3 the offset is 2 and the match gets Index 4.
    const qsizetype offset = qMax(AStartPos, 1) - 1;
    if (offset > AInput.size() || Exec(AInput, offset, 0) != 1)
        return result;
    const PCRE2_SIZE *vector = pcre2_get_ovector_pointer(FImpl->MatchData);
    const int pairs = FImpl->Captures + 1;
    result.FGroups.reserve(pairs);
    for (int i = 0; i < pairs; ++i) {
        TGroup group;
        // A group that took no part is still appended, with Success left unset, so that indexes
        // stay equal to group numbers.
        if (vector[2 * i] != PCRE2_UNSET) {
            group.Success = true;
            group.Index = int(vector[2 * i]) + 1;
            group.Length = int(vector[2 * i + 1] - vector[2 * i]);
            group.Value = AInput.mid(qsizetype(vector[2 * i]), group.Length).toString();
        }
        result.FGroups.append(group);
    }
    return result;
}

// Returns the number of matches reported, including the one at which the callback returned false
// to stop.
int TRegEx::ForEachMatch(QStringView AInput, const std::function<bool(int AIndex, int ALength)> &AOnMatch,
                         int AStartPos) const
{
    int count = 0;
    qsizetype offset = qMax(AStartPos, 1) - 1;
    std::uint32_t retry = 0;
    const PCRE2_SIZE *vector = pcre2_get_ovector_pointer(FImpl->MatchData);
    while (offset <= AInput.size()) {
        if (Exec(AInput, offset, retry) != 1) {
            if (retry == 0)
                break;
            // No non-empty match where the empty one was: go on one character further.
            retry = 0;
            offset = StepOver(AInput, offset);
            continue;
        }
        // Copied before the callback runs, because a search it makes with this same object would
        // overwrite the vector.
        const qsizetype begin = qsizetype(vector[0]);
        const qsizetype end = qsizetype(vector[1]);
        ++count;
        if (!AOnMatch(int(begin) + 1, int(end - begin)))
            break;
        // With "a*" on "baa": an empty match at 0, the retry there fails, a step to 1, a match
        // from 1 to 3, then an empty one at 3, so three in all.
        offset = end;
        // After an empty match, look for a non-empty one at the same place before stepping on.
        retry = end == begin ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
    return count;
}

// \G holds where a search starts, and each piece starts a new search, so it would match in places
// where the whole text has none.
bool TRegEx::CanMatchInPieces() const
{
    // Conservative: an escaped backslash before a G counts too.
    return !FImpl->Pattern.contains(QStringLiteral("\\G"));
}

// Searches one piece of a longer text from AStart, an offset from 0, while the callback gets
// positions from 1. The result gives the offset from which text must be kept, then the offset to
// resume at, both within this AInput.
TRegEx::TSegmentEnd
TRegEx::ForEachMatchInSegment(QStringView AInput, qsizetype AStart, bool AFinal,
                              const std::function<bool(int AIndex, int ALength)> &AOnMatch) const
{
    const qsizetype n = AInput.size();
    // A hard partial match wins over a complete one as soon as the end of the piece is reached, so
    // "a+" is not reported short when more a's may follow. In the last piece the end is real.
    const std::uint32_t partial = AFinal ? 0 : PCRE2_PARTIAL_HARD;
    // Enough units before the resume point for every look-behind, \b and ^ (two per character for
    // surrogate pairs, one more for the character before).
    const qsizetype context = 2 * (qsizetype(FImpl->LookBehind) + 2);
    // Without look-behind 4 units are kept, with a look-behind of 3 characters 10: resuming at 50
    // then keeps the text from 40. The result is held at 0 for a resume point near the start.
    auto keepFor = [&](qsizetype AResume) {
        return TSegmentEnd{qMax<qsizetype>(0, qMin(AResume, n) - context), AResume};
    };
    qsizetype offset = AStart;
    std::uint32_t retry = 0;
    const PCRE2_SIZE *vector = pcre2_get_ovector_pointer(FImpl->MatchData);
    while (offset <= n) {
        const int found = Exec(AInput, offset, retry | partial);
        if (found < 0) {
            // An unfinished match: it starts again, with its context, in the next piece.
            return keepFor(qsizetype(vector[0]));
        }
        if (found == 0) {
            // Nothing unfinished is left in this piece, so the search resumes at its end and only
            // the context is carried over.
            if (retry == 0)
                return AFinal ? TSegmentEnd{n, n + 1} : keepFor(n);
            retry = 0;
            offset = StepOver(AInput, offset);
            continue;
        }
        const qsizetype begin = qsizetype(vector[0]);
        const qsizetype end = qsizetype(vector[1]);
        // Stopping gives the same result as reaching the end of the last piece, even if more text
        // would follow.
        if (!AOnMatch(int(begin) + 1, int(end - begin)))
            return {n, n + 1};
        offset = end;
        retry = end == begin ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
    // The loop is left with offset at n + 1, after an empty match at n and its failed retry;
    // keepFor counts the context back from n.
    return AFinal ? TSegmentEnd{n, n + 1} : keepFor(offset);
}

QString TRegEx::Escape(const QString &AText)
{
    // Space and '#' matter under roIgnorePatternSpace, '-' inside a class. Since each of these is
    // punctuation, LiteralPrefix can undo the escape: "a\.b" yields "a.b" again.
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}#- ");
    QString result;
    result.reserve(AText.size() * 2);
    for (QChar c : AText) {
        if (special.contains(c))
            result += u'\\';
        result += c;
    }
    return result;
}

namespace {

// One pcre2_substitute call, the output grown to the length it asks for.
QString Substitute(pcre2_code *ACode, pcre2_match_context *AContext, QStringView AInput, qsizetype AOffset,
                   std::uint32_t AOptions, const QString &ATemplate, bool &AMatched)
{
    AMatched = false;
    if (AOffset > AInput.size())
        return AInput.toString();
    const QString replacement = SubstituteTemplate(ATemplate);
    // Without the last two flags a template naming an unknown group, or one that took no part,
    // would be an error; here it inserts nothing.
    const std::uint32_t options =
        AOptions | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNKNOWN_UNSET | PCRE2_SUBSTITUTE_UNSET_EMPTY;
    std::vector<PCRE2_UCHAR16> output(std::size_t(AInput.size() + replacement.size() + 64));
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Goes in as the capacity and comes back as the length written or, when the buffer is too
        // small, as the length needed. It is therefore set anew for each attempt.
        PCRE2_SIZE length = output.size();
        // Null match data makes PCRE2 use a block of its own, so offsets left by Exec stay
        // untouched.
        const int rc = pcre2_substitute(ACode, Subject(AInput), PCRE2_SIZE(AInput.size()), PCRE2_SIZE(AOffset),
                                        options, nullptr, AContext,
                                        reinterpret_cast<PCRE2_SPTR>(replacement.utf16()),
                                        PCRE2_SIZE(replacement.size()), output.data(), &length);
        if (rc == PCRE2_ERROR_NOMEMORY) {
            output.resize(length + 1);
            continue;
        }
        if (rc < 0)
            throw ERegularExpressionError(QStringLiteral("Error replacing with the expression: %1").arg(ErrorText(rc)));
        // The result is the number of replacements. With none the output is normally the input,
        // but empty under PCRE2_SUBSTITUTE_REPLACEMENT_ONLY, so the caller needs this flag to
        // tell.
        AMatched = rc > 0;
        return QString(reinterpret_cast<const QChar *>(output.data()), qsizetype(length));
    }
    throw ERegularExpressionError(QStringLiteral("Error replacing with the expression: %1")
                                      .arg(ErrorText(PCRE2_ERROR_NOMEMORY)));
}

} // namespace

// The result includes the text before AStartPos unchanged: replacing all "a" by "x" in "aba" from
// position 2 gives "abx".
QString TRegEx::Replace(QStringView AInput, const QString &AReplacement, int AStartPos, bool AAll) const
{
    bool matched = false;
    std::uint32_t options = FImpl->MatchOptions;
    if (AAll)
        options |= PCRE2_SUBSTITUTE_GLOBAL;
    return Substitute(FImpl->Code, FImpl->MatchContext, AInput, qMax(AStartPos, 1) - 1, options, AReplacement,
                      matched);
}

// Expands the template for a match beginning exactly at AStartPos, without the text around it:
// "(\d+)" on "a12" at 2 with "<$1>" gives "<12>" and length 2. No value means no match, while an
// empty string is a valid replacement.
std::optional<QString> TRegEx::ReplacementAt(QStringView AInput, const QString &AReplacement, int AStartPos,
                                             int *AMatchLength) const
{
    const qsizetype offset = qMax(AStartPos, 1) - 1;
    if (offset > AInput.size() || Exec(AInput, offset, PCRE2_ANCHORED) != 1)
        return std::nullopt;
    // Read from the Exec above, as the substitution does not report the length of the match.
    if (AMatchLength) {
        const PCRE2_SIZE *vector = pcre2_get_ovector_pointer(FImpl->MatchData);
        *AMatchLength = int(vector[1] - vector[0]);
    }
    bool matched = false;
    QString result = Substitute(FImpl->Code, FImpl->MatchContext, AInput, offset,
                                FImpl->MatchOptions | PCRE2_ANCHORED | PCRE2_SUBSTITUTE_REPLACEMENT_ONLY, AReplacement,
                                matched);
    if (!matched)
        return std::nullopt;
    return result;
}
