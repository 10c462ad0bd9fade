/*
 * Splits SQL text into typed tokens in one left-to-right pass and gives read access to the result.
 * TSQLTokenizer::Execute runs a TProcessor over the text; its state machine looks at one character
 * at a time, with one character of lookahead, and appends finished tokens to a TSQLTokenList. The
 * list stores each distinct text once, so tokens with equal text point at the same string. After
 * Run, FinishAdding is called before the list is handed out, and the tokenizer then answers
 * questions about the token at its current index. TokenTypeToNodeType is a separate lookup that
 * turns token types into node types.
 */
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Tokenizer.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {
// What the processor is in the middle of reading. tsNone means between tokens. States such as
// tsHyphen, tsSlash, tsLess or tsZero stand for one character already read whose meaning depends
// on the next one. tsOperator and tsDoublePipe are set only by CompleteWith, which completes them
// at once, so Handle does not meet them.
enum class TSQLTokenizationType {
    tsNone,
    tsLineBreak,
    tsWhitespace,
    tsWord,
    tsLineComment,
    tsBlockComment,
    tsString,
    tsQuotedName,
    tsBracketName,
    tsOperator,
    tsNumber,
    tsBinary,
    tsMoney,
    tsDecimal,
    tsExponent,
    tsPseudoName,
    tsDoublePipe,
    tsDollar,
    tsHyphen,
    tsSlash,
    tsLess,
    tsBang,
    tsPeriod,
    tsPipe,
    tsZero,
    tsOperatorChar
};

// Characters up to U+00FF are decided by the explicit list alone, and the Unicode category is
// asked only above that. U+0085 has to be listed because its category is a control character, not
// a separator.
bool IsWhiteSpace(char16_t c)
{
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0)
        return true;
    if (c <= 0xFF)
        return false;
    switch (QChar::category(char32_t(c))) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// The terminator test builds on this set, so a character added here also ends words: a+b gives
// three tokens.
bool IsOperatorChar(char16_t c)
{
    switch (c) {
    case u'%':
    case u'&':
    case u'*':
    case u'+':
    case u'-':
    case u'/':
    case u'<':
    case u'=':
    case u'>':
    case u'^':
    case u'|':
    case u'~':
        return true;
    default:
        return false;
    }
}

// Operator characters that may take a following '='. StartToken deals with several of them in its
// switch first, so in practice this decides for '%', '&', '+' and '>'.
bool IsCompoundStart(char16_t c)
{
    return IsOperatorChar(c) && c != u'=' && c != u'~';
}

// Characters not listed stay inside a word, among them '$', '@', '#' and digits, so #tmp1 and a$b
// are single words. A quote does end a word: N'x' gives the word N and then a string.
bool IsWordTerminator(char16_t c)
{
    if (IsWhiteSpace(c) || IsOperatorChar(c))
        return true;
    switch (c) {
    case u'!':
    case u'"':
    case u'\'':
    case u'(':
    case u')':
    case u',':
    case u'.':
    case u':':
    case u';':
    case u'[':
        return true;
    default:
        return false;
    }
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c)
{
    return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The state machine of one run over a text.
class TProcessor
{
public:
    // Only references are kept, so the text and the list must both outlive the processor.
    TProcessor(const QString &AText, TSQLTokenList &AList) : FText(AText), FList(AList) {}

    // Feeds every character to StartToken or Handle, depending on whether a token is open. The
    // position is a field and not a loop local because Handle moves it on with Take when it
    // consumes a second character.
    void Run()
    {
        const int n = static_cast<int>(FText.size());
        for (FPos = 0; FPos < n; ++FPos) {
            const char16_t c = FText.at(FPos).unicode();
            // Noted before the character is handled, so that the handlers already see the flag for
            // the current character. Only CR and LF count; U+2028 is white space but does not set
            // it.
            if (c == u'\r' || c == u'\n')
                FLineBreak = true;
            if (FState == TSQLTokenizationType::tsNone)
                StartToken(c);
            else
                Handle(c);
        }
        // The end of the text closes whatever is still open. Only the states that need a closing
        // delimiter mark the list as unfinished; a line comment or a number may simply stop here.
        if (FState != TSQLTokenizationType::tsNone) {
            if (FState == TSQLTokenizationType::tsBlockComment || FState == TSQLTokenizationType::tsString ||
                FState == TSQLTokenizationType::tsQuotedName || FState == TSQLTokenizationType::tsBracketName)
                FList.SetHasUnfinishedToken(true);
            CompleteToken();
        }
    }

private:
    bool HasNext() const { return FPos + 1 < FText.size(); }
    // Returns 0 at the end of the text, which a real NUL character would also give; NextIs
    // therefore checks HasNext as well.
    char16_t Next() const { return HasNext() ? FText.at(FPos + 1).unicode() : char16_t(0); }
    bool NextIs(char16_t c) const { return HasNext() && Next() == c; }
    void Take() { ++FPos; }
    // The dropped-break mark goes to the first token added after the white space was dropped and
    // is then cleared, so just one token carries it. Before a comment, that token is the empty
    // ttLineBreak and not the comment itself.
    void Add(TSQLTokenType AType, QStringView AValue)
    {
        FList.Add(AType, AValue)->SetLineBreakBefore(FDroppedLineBreak);
        FDroppedLineBreak = false;
    }
    // The view points at the parameter, which is enough because the list copies the text into its
    // own storage before the call returns.
    void Add(TSQLTokenType AType, char16_t c) { Add(AType, QStringView(&c, 1)); }

    // A two-character result: both characters into the buffer, completed under AState.
    void CompleteWith(TSQLTokenizationType AState, char16_t AFirst, char16_t ASecond)
    {
        FBuffer.append(QChar(AFirst));
        FBuffer.append(QChar(ASecond));
        FState = AState;
        CompleteToken();
    }

    // Opens a token with its first character. Unambiguous punctuation is added at once and leaves
    // the state at tsNone. Otherwise the state changes, and the first character is either put in
    // the buffer or implied by the state; in the second case Handle or CompleteToken has to write
    // it out later.
    void StartToken(char16_t c)
    {
        if (FState != TSQLTokenizationType::tsNone)
            throw Exception(
                QStringLiteral("Cannot start a new Token: existing Tokenization Type is not null"));
        // truncate(0) keeps the allocated capacity for the next token, whereas clear() would
        // release it.
        FBuffer.truncate(0);
        if (IsWhiteSpace(c)) {
            FState = TSQLTokenizationType::tsWhitespace;
            FBuffer.append(QChar(c));
            return;
        }
        switch (c) {
        case u'-':
            FState = TSQLTokenizationType::tsHyphen;
            return;
        case u'|':
            FState = TSQLTokenizationType::tsPipe;
            return;
        case u'$':
            FState = TSQLTokenizationType::tsDollar;
            return;
        case u'/':
            FState = TSQLTokenizationType::tsSlash;
            return;
        case u'\'':
            FState = TSQLTokenizationType::tsString;
            return;
        case u'"':
            FState = TSQLTokenizationType::tsQuotedName;
            return;
        case u'[':
            FState = TSQLTokenizationType::tsBracketName;
            return;
        case u'(':
            Add(TSQLTokenType::ttOpenParens, c);
            return;
        case u')':
            Add(TSQLTokenType::ttCloseParens, c);
            return;
        case u',':
            Add(TSQLTokenType::ttComma, c);
            return;
        case u'.':
            FState = TSQLTokenizationType::tsPeriod;
            return;
        case u'0':
            FState = TSQLTokenizationType::tsZero;
            return;
        case u'^':
            Add(TSQLTokenType::ttCircumflex, c);
            return;
        case u';':
            Add(TSQLTokenType::ttSemicolon, c);
            return;
        case u':':
            Add(TSQLTokenType::ttColon, c);
            return;
        case u'*':
            Add(TSQLTokenType::ttAsterisk, c);
            return;
        case u'<':
            FState = TSQLTokenizationType::tsLess;
            return;
        case u'!':
            FState = TSQLTokenizationType::tsBang;
            return;
        default:
            break;
        }
        // Zero has its own state above because it may open a 0x value, so only 1 to 9 arrive here.
        if (c >= u'1' && c <= u'9') {
            FState = TSQLTokenizationType::tsNumber;
            FBuffer.append(QChar(c));
        } else if (IsCompoundStart(c)) {
            FState = TSQLTokenizationType::tsOperatorChar;
            FBuffer.append(QChar(c));
        } else if (IsOperatorChar(c))
            Add(TSQLTokenType::ttOtherOperator, c);
        else {
            // Everything not recognised above starts a word, including '@', '#' and ']'.
            FState = TSQLTokenizationType::tsWord;
            FBuffer.append(QChar(c));
        }
    }

    // Used when c does not belong to the open token: that token is closed and c is looked at again
    // as the start of the next one, so no character is lost. The order matters, since StartToken
    // throws while a token is open.
    void Restart(char16_t c)
    {
        CompleteToken();
        StartToken(c);
    }

    // Continues the open token with c. Each case either extends the buffer, moves to a more
    // precise state, or completes the token, with Restart when c belongs to the next one.
    void Handle(char16_t c)
    {
        using ts = TSQLTokenizationType;
        switch (FState) {
        case ts::tsWhitespace:
            if (IsWhiteSpace(c))
                FBuffer.append(QChar(c));
            else {
                // White space that holds a line break is dropped: the layout is the formatter's.
                if (FLineBreak) {
                    // The state is reset by hand because CompleteToken would add the white space
                    // as a token. FLineBreak stays set, so that a comment starting right after
                    // this can still put a ttLineBreak in front of itself.
                    FState = ts::tsNone;
                    FDroppedLineBreak = true;
                } else
                    CompleteToken();
                StartToken(c);
            }
            break;
        case ts::tsWord:
        case ts::tsPseudoName:
            if (IsWordTerminator(c)) {
                // A break seen before the word is used up here. In "\na b" the flag is still set
                // while a is read; without this reset the space before b would be dropped as well.
                FLineBreak = false;
                Restart(c);
            } else
                FBuffer.append(QChar(c));
            break;
        case ts::tsLineComment:
            FBuffer.append(QChar(c));
            if (c == u'\r' || c == u'\n') {
                // CR LF counts as one line end: the LF is taken here, or it would start white
                // space of its own. The line end becomes part of the comment's text, the leading
                // "--" does not.
                if (c == u'\r' && NextIs(u'\n')) {
                    Take();
                    FBuffer.append(QChar(u'\n'));
                }
                CompleteToken();
                // Another line end directly after the comment means an empty line, which is kept
                // as an empty ttLineBreak token. "--a\n\nb" gives the comment "a\n", a line break
                // and the word b.
                if (NextIs(u'\r') || NextIs(u'\n'))
                    Add(TSQLTokenType::ttLineBreak, QString());
                FLineBreak = false;
            }
            break;
        case ts::tsBlockComment:
            if (c == u'*' && NextIs(u'/')) {
                Take();
                --FDepth;
                if (FDepth < 1)
                    CompleteToken();
                else
                    FBuffer.append(QLatin1String("*/"));
            } else {
                FBuffer.append(QChar(c));
                if (c == u'/' && NextIs(u'*')) {
                    Take();
                    FBuffer.append(QChar(u'*'));
                    ++FDepth;
                }
            }
            break;
        case ts::tsString:
        case ts::tsQuotedName:
        case ts::tsBracketName: {
            const char16_t close = FState == ts::tsString ? u'\'' : FState == ts::tsQuotedName ? u'"' : u']';
            // A doubled closing delimiter is an escaped one and does not end the token. Both
            // characters are kept, so 'it''s' keeps its doubled quote and [a]]b] yields a]]b. This
            // test has to come before the single delimiter test.
            if (c == close && NextIs(close)) {
                Take();
                FBuffer.append(QChar(c));
                FBuffer.append(QChar(c));
            } else if (c == close)
                CompleteToken();
            else
                FBuffer.append(QChar(c));
            break;
        }
        case ts::tsNumber:
            if (c == u'e' || c == u'E') {
                FBuffer.append(QChar(c));
                FState = ts::tsExponent;
            } else if (c == u'.') {
                FBuffer.append(QChar(c));
                FState = ts::tsDecimal;
            } else if (IsDigit(c))
                FBuffer.append(QChar(c));
            else
                Restart(c);
            break;
        case ts::tsBinary:
            if (IsHexDigit(c))
                FBuffer.append(QChar(c));
            else
                Restart(c);
            break;
        case ts::tsMoney:
            // One decimal point at most: in $1.2.3 the second point closes $1.2, and .3 follows as
            // a number.
            if (IsDigit(c) || (c == u'.' && !FBuffer.contains(QLatin1Char('.'))))
                FBuffer.append(QChar(c));
            else
                Restart(c);
            break;
        // A second point ends the number, so 1.2.3 gives 1.2 and then .3.
        case ts::tsDecimal:
            if (c == u'e' || c == u'E') {
                FBuffer.append(QChar(c));
                FState = ts::tsExponent;
            } else if (IsDigit(c))
                FBuffer.append(QChar(c));
            else
                Restart(c);
            break;
        case ts::tsExponent:
            // A minus belongs to the number only directly after the e. 1e-5 is one token, while in
            // 1e5-3 the minus ends the number 1e5.
            if (IsDigit(c) || (c == u'-' && !FBuffer.isEmpty() &&
                               (FBuffer.back() == QLatin1Char('e') || FBuffer.back() == QLatin1Char('E'))))
                FBuffer.append(QChar(c));
            else
                Restart(c);
            break;
        case ts::tsDollar:
            FBuffer.append(QChar(u'$'));
            FBuffer.append(QChar(c));
            // A letter after the dollar sign makes a name such as $action; otherwise an amount
            // such as $12.5 is being read.
            FState = IsAsciiLetter(c) ? ts::tsPseudoName : ts::tsMoney;
            break;
        case ts::tsHyphen:
            if (c == u'-') {
                // A comment that follows a line break gets a ttLineBreak token before it, which
                // records that it stood on a line of its own and not behind other code. The flag
                // is then cleared so that the break is not reported again.
                if (FLineBreak) {
                    Add(TSQLTokenType::ttLineBreak, QString());
                    FLineBreak = false;
                }
                FState = ts::tsLineComment;
                FBuffer.truncate(0);
            } else if (c == u'=')
                CompleteWith(ts::tsOperator, u'-', c);
            else if (c >= u'1' && c <= u'9') {
                FBuffer.append(QChar(u'-'));
                FBuffer.append(QChar(c));
                FState = ts::tsNumber;
            } else
                Restart(c);
            break;
        case ts::tsSlash:
            if (c == u'*') {
                if (FLineBreak) {
                    Add(TSQLTokenType::ttLineBreak, QString());
                    FLineBreak = false;
                }
                FState = ts::tsBlockComment;
                FDepth = 1;
            } else if (c == u'=')
                CompleteWith(ts::tsOperator, u'/', c);
            else
                Restart(c);
            break;
        case ts::tsLess:
            if (c == u'=' || c == u'>')
                CompleteWith(ts::tsOperator, u'<', c);
            else
                Restart(c);
            break;
        case ts::tsBang:
            if (c == u'<' || c == u'=' || c == u'>')
                CompleteWith(ts::tsOperator, u'!', c);
            else
                Restart(c);
            break;
        case ts::tsPeriod:
            // A point directly before a digit starts a number such as .5; otherwise it is a
            // separator, as in a.b.
            if (IsDigit(c)) {
                FBuffer.append(QChar(u'.'));
                FBuffer.append(QChar(c));
                FState = ts::tsDecimal;
            } else
                Restart(c);
            break;
        case ts::tsPipe:
            if (c == u'|')
                CompleteWith(ts::tsDoublePipe, u'|', c);
            else
                Restart(c);
            break;
        case ts::tsZero:
            if (c == u'x' || c == u'X') {
                FBuffer.append(QChar(u'0'));
                FBuffer.append(QChar(c));
                FState = ts::tsBinary;
            } else if (IsDigit(c)) {
                // The zero was held by the state alone and is written now, so 05 keeps its leading
                // zero.
                FBuffer.append(QChar(u'0'));
                FBuffer.append(QChar(c));
                FState = ts::tsNumber;
            } else if (c == u'.') {
                FBuffer.append(QLatin1String("0."));
                FState = ts::tsDecimal;
            } else
                Restart(c);
            break;
        case ts::tsOperatorChar:
            // Joins one '=' only, so ">=" is one token and in ">1" the '>' stands alone.
            if (c == u'=') {
                FBuffer.append(QChar(c));
                CompleteToken();
            } else
                Restart(c);
            break;
        default:
            throw Exception(QStringLiteral("In-progress node unrecognized!"));
        }
    }

    // Adds the open token under the type that belongs to its state and returns to tsNone. States
    // that buffer their characters pass FBuffer; the one-character states pass a literal, because
    // their character was never buffered. A new state has to follow one of the two ways or its
    // text is lost.
    void CompleteToken()
    {
        using ts = TSQLTokenizationType;
        using tt = TSQLTokenType;
        switch (FState) {
        case ts::tsNone:
            throw Exception(
                QStringLiteral("Cannot complete Token, as there is no current Tokenization Type"));
        case ts::tsLineBreak:
            Add(tt::ttLineBreak, QString());
            break;
        case ts::tsWhitespace:
            Add(tt::ttWhitespace, FBuffer);
            break;
        case ts::tsWord:
            Add(tt::ttOtherNode, FBuffer);
            break;
        case ts::tsLineComment:
            Add(tt::ttSingleLineComment, FBuffer);
            break;
        case ts::tsBlockComment:
            Add(tt::ttMultiLineComment, FBuffer);
            break;
        case ts::tsString:
            // Strings and quoted names get their delimiters back, while a bracketed name is stored
            // without them. Closing quotes are added at the end of the text too, so an open 'ab
            // also reads 'ab' and only the list's unfinished flag tells them apart.
            Add(tt::ttString, QLatin1Char('\'') + FBuffer + QLatin1Char('\''));
            break;
        case ts::tsQuotedName:
            Add(tt::ttQuotedString, QLatin1Char('"') + FBuffer + QLatin1Char('"'));
            break;
        case ts::tsBracketName:
            Add(tt::ttBracketQuotedName, FBuffer);
            break;
        case ts::tsOperator:
        case ts::tsOperatorChar:
            Add(tt::ttOtherOperator, FBuffer);
            break;
        case ts::tsNumber:
        case ts::tsDecimal:
        case ts::tsExponent:
            Add(tt::ttNumber, FBuffer);
            break;
        case ts::tsBinary:
            Add(tt::ttBinaryValue, FBuffer);
            break;
        case ts::tsMoney:
            Add(tt::ttMonetaryValue, FBuffer);
            break;
        case ts::tsPseudoName:
            Add(tt::ttPseudoName, FBuffer);
            break;
        case ts::tsDoublePipe:
            Add(tt::ttDoublePipe, FBuffer);
            break;
        case ts::tsDollar:
            Add(tt::ttMonetaryValue, u'$');
            break;
        case ts::tsHyphen:
            Add(tt::ttOtherOperator, u'-');
            break;
        case ts::tsSlash:
            Add(tt::ttOtherOperator, u'/');
            break;
        case ts::tsLess:
            Add(tt::ttOtherOperator, u'<');
            break;
        case ts::tsBang:
            Add(tt::ttOtherNode, u'!');
            break;
        case ts::tsPeriod:
            Add(tt::ttPeriod, u'.');
            break;
        case ts::tsPipe:
            Add(tt::ttOtherOperator, u'|');
            break;
        case ts::tsZero:
            Add(tt::ttNumber, u'0');
            break;
        }
        FState = ts::tsNone;
    }

    const QString &FText;
    TSQLTokenList &FList;
    qsizetype FPos = 0;
    TSQLTokenizationType FState = TSQLTokenizationType::tsNone;
    QString FBuffer;
    // Number of block comments currently open; meaningful only in tsBlockComment.
    int FDepth = 0;
    // A CR or LF has been read and not yet used up. Run sets it; the end of a word, the end of a
    // line comment and the break token before a comment clear it.
    bool FLineBreak = false;
    // White space with a line break was dropped and the next added token has yet to be marked with
    // it.
    bool FDroppedLineBreak = false;
};
} // namespace

// The checked way to a token: a bad index throws EListError.
TSQLToken *TSQLTokenList::Item(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("Argument out of range"));
    return (*this)[AIndex];
}

namespace {
std::size_t TextHash(QStringView AText)
{
    // FNV-1a over the UTF-16 code units (the texts are short words, numbers and literals), with a
    // final mix: the table takes the low bits, and numbers differ in their last digits only.
    std::uint64_t h = 14695981039346656037ULL;
    for (const QChar c : AText)
        h = (h ^ c.unicode()) * 1099511628211ULL;
    // Multiplication carries differences only towards the high bits, so each shift folds the high
    // bits back into the low ones that choose the slot.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
}
} // namespace

// Returns the list's single copy of AText, adding it on first sight. The table uses open
// addressing with linear probing, and its slots point into FTexts, so that container must never
// move its elements when it grows.
const QString *TSQLTokenList::StoredText(QStringView AText)
{
    // Keeps at least half the slots empty, which guarantees that the probing loops end. With 64
    // slots, 32 texts fit; at 32 the next call doubles the table to 128. Sizes go 64, 128, 256 and
    // so on, as masking with size - 1 needs a power of two.
    if (2 * (FTextCount + 1) > FTextSlots.size()) {
        std::vector<TTextSlot> slots(std::max<std::size_t>(64, FTextSlots.size() * 2));
        const std::size_t mask = slots.size() - 1;
        for (const TTextSlot &slot : FTextSlots)
            if (slot.Text) {
                // The stored hash is reused, and no texts are compared because those in the table
                // are already distinct.
                std::size_t i = slot.Hash & mask;
                while (slots[i].Text)
                    i = (i + 1) & mask;
                slots[i] = slot;
            }
        FTextSlots.swap(slots);
    }
    const std::size_t mask = FTextSlots.size() - 1;
    const std::size_t hash = TextHash(AText);
    std::size_t i = hash & mask;
    for (; FTextSlots[i].Text; i = (i + 1) & mask)
        if (FTextSlots[i].Hash == hash && QStringView(*FTextSlots[i].Text) == AText)
            return FTextSlots[i].Text;
    // An exact copy, so that the tokenizer's buffer keeps its capacity for the next token.
    const QString *stored = &FTexts.emplace_back(AText.constData(), AText.size());
    // The search stopped at this empty slot, and it is still valid because any growth took place
    // before the search.
    FTextSlots[i] = {stored, hash};
    ++FTextCount;
    return stored;
}

// Empty texts and single characters with low codes have their own pointers, filled on first use,
// and so skip hashing; this covers punctuation and the common operators. Everything else goes
// through StoredText. The list keeps the token, and the returned pointer is only for setting
// further properties on it.
TSQLToken *TSQLTokenList::Add(TSQLTokenType ATokenType, QStringView AValue)
{
    const QString *text;
    if (AValue.isEmpty()) {
        if (!FEmptyText)
            FEmptyText = &FTexts.emplace_back();
        text = FEmptyText;
    } else if (AValue.size() == 1 && AValue.front().unicode() < FSingleCharTexts.size()) {
        // A reference to the cache entry, so that the assignment below fills the cache itself.
        const QString *&single = FSingleCharTexts[AValue.front().unicode()];
        if (!single)
            single = &FTexts.emplace_back(AValue.constData(), 1);
        text = single;
    } else
        text = StoredText(AValue);
    return &FOwned.emplace_back(ATokenType, text);
}

// The new list holds pointers to this list's tokens and owns none of them, so it must not be used
// after this list is gone.
std::unique_ptr<TSQLTokenList> TSQLTokenList::GetRange(int AStartIndex, int ACount) const
{
    auto result = std::make_unique<TSQLTokenList>();
    // Tested before the start index, so an empty range never throws, whatever its start.
    if (ACount < 1)
        return result;
    // Written as a subtraction so that a large ACount cannot overflow a sum. With 5 tokens and
    // start 3, a count of 2 passes and 3 throws.
    if (AStartIndex < 0 || AStartIndex >= Count() || ACount > Count() - AStartIndex)
        throw EListError(QStringLiteral("Argument out of range"));
    result->FItems.reserve(static_cast<std::size_t>(ACount));
    for (int i = AStartIndex; i < AStartIndex + ACount; ++i)
        result->FItems.push_back((*this)[i]);
    return result;
}

// Both ends are included: 2 to 4 gives three tokens, and a last index below the first gives an
// empty list.
std::unique_ptr<TSQLTokenList> TSQLTokenList::GetRangeByIndex(int AFirst, int ALast) const
{
    return GetRange(AFirst, ALast - AFirst + 1);
}

// The tokenizer keeps ownership of the returned list, and the next call destroys it together with
// its tokens. The old list goes first and the new one is stored only when complete, so after an
// exception there is no list and Current returns null.
TSQLTokenList *TSQLTokenizer::Execute(const QString &AText)
{
    FSQLTokenList.reset();
    auto list = std::make_unique<TSQLTokenList>();
    TProcessor(AText, *list).Run();
    list->FinishAdding();
    FSQLTokenList = std::move(list);
    FCurrentTokenID = 0;
    return FSQLTokenList.get();
}

// Returns null before the first Execute and whenever the index lies outside the list; the
// accessors below rely on that.
const TSQLToken *TSQLTokenizer::Current() const
{
    if (!FSQLTokenList || FCurrentTokenID < 0 || FCurrentTokenID >= FSQLTokenList->Count())
        return nullptr;
    return (*FSQLTokenList)[FCurrentTokenID];
}

// An empty result can mean no current token or a token with empty text, such as a line break;
// TokenType tells the two apart.
QString TSQLTokenizer::TokenStr() const
{
    const TSQLToken *t = Current();
    return t ? t->Value() : QString();
}

TSQLTokenType TSQLTokenizer::TokenType() const
{
    const TSQLToken *t = Current();
    return t ? t->TokenType() : TSQLTokenType::ttNone;
}

// False when there is no current token, even for an empty AText.
bool TSQLTokenizer::TokenIs(const QString &AText, bool ACaseSensitive) const
{
    const TSQLToken *t = Current();
    if (!t)
        return false;
    if (ACaseSensitive)
        return t->Value() == AText;
    // Only ASCII letters fold, as the comparison of the original word lists did.
    const QString &v = t->Value();
    // Folding ASCII letters never changes the length, so different lengths cannot match, and the
    // loop can index both texts safely.
    if (v.size() != AText.size())
        return false;
    for (qsizetype i = 0; i < v.size(); ++i) {
        char16_t a = v.at(i).unicode(), b = AText.at(i).unicode();
        if (a >= u'a' && a <= u'z')
            a = char16_t(a - 32);
        if (b >= u'a' && b <= u'z')
            b = char16_t(b - 32);
        if (a != b)
            return false;
    }
    return true;
}

// Only types that correspond directly to a node are mapped. Parentheses, words, line breaks,
// semicolons, colons, '^' and "||" have types without an entry here and end in the exception, so
// callers have to handle those first.
TNodeType TokenTypeToNodeType(TSQLTokenType ATokenType)
{
    switch (ATokenType) {
    case TSQLTokenType::ttWhitespace:
        return TNodeType::ntWhitespace;
    case TSQLTokenType::ttSingleLineComment:
        return TNodeType::ntSingleLineComment;
    case TSQLTokenType::ttMultiLineComment:
        return TNodeType::ntMultiLineComment;
    case TSQLTokenType::ttString:
        return TNodeType::ntString;
    case TSQLTokenType::ttNationalString:
        return TNodeType::ntNationalString;
    case TSQLTokenType::ttBracketQuotedName:
        return TNodeType::ntBracketQuotedName;
    case TSQLTokenType::ttQuotedString:
        return TNodeType::ntQuotedString;
    case TSQLTokenType::ttComma:
        return TNodeType::ntComma;
    case TSQLTokenType::ttPeriod:
        return TNodeType::ntPeriod;
    case TSQLTokenType::ttAsterisk:
        return TNodeType::ntAsterisk;
    case TSQLTokenType::ttEqualsSign:
        return TNodeType::ntEqualsSign;
    case TSQLTokenType::ttMonetaryValue:
        return TNodeType::ntMonetaryValue;
    case TSQLTokenType::ttNumber:
        return TNodeType::ntNumberValue;
    case TSQLTokenType::ttBinaryValue:
        return TNodeType::ntBinaryValue;
    case TSQLTokenType::ttOtherOperator:
        return TNodeType::ntOtherOperator;
    case TSQLTokenType::ttPseudoName:
        return TNodeType::ntPseudoName;
    default:
        throw Exception(QStringLiteral("Mapping not found for provided Token Type"));
    }
}
