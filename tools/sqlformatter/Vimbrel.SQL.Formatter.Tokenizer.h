#pragma once
// The SQL tokenizer: one pass over the text, one UTF-16 code unit at a time with one character of
// lookahead, into a flat list of typed tokens. It knows no keywords; the parser decides what a word is.

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <QString>
#include <QStringView>

#include <array>
#include <deque>
#include <memory>
#include <vector>

enum class TSQLTokenType : std::uint8_t {
    ttNone,
    ttOpenParens,
    ttCloseParens,
    ttLineBreak,
    ttWhitespace,
    ttOtherNode,
    ttSingleLineComment,
    ttMultiLineComment,
    ttString,
    ttNationalString,
    ttBracketQuotedName,
    ttQuotedString,
    ttComma,
    ttPeriod,
    ttSemicolon,
    ttColon,
    ttAsterisk,
    ttEqualsSign,
    ttMonetaryValue,
    ttNumber,
    ttBinaryValue,
    ttOtherOperator,
    ttPseudoName,
    ttCircumflex,
    ttDoublePipe
};

class TSQLToken
{
public:
    // AValue is kept by address: it belongs to the token list's table of texts.
    TSQLToken(TSQLTokenType ATokenType, const QString *AValue) : FValue(AValue), FTokenType(ATokenType) {}

    TSQLTokenType TokenType() const { return FTokenType; }
    void SetTokenType(TSQLTokenType AValue) { FTokenType = AValue; }
    const QString &Value() const { return *FValue; }
    // True when white space holding a line break was dropped directly before this token: the parser
    // still needs to know that the token begins a line (a batch separator stands alone on its line).
    bool LineBreakBefore() const { return FLineBreakBefore; }
    void SetLineBreakBefore(bool AValue) { FLineBreakBefore = AValue; }

private:
    const QString *FValue;
    TSQLTokenType FTokenType;
    bool FLineBreakBefore = false;
};

// An ordered list of tokens. The tokenizer's list owns its tokens; a range taken from it shares them.
class TSQLTokenList
{
public:
    int Count() const { return static_cast<int>(FItems.empty() ? FOwned.size() : FItems.size()); }
    TSQLToken *operator[](int AIndex) const
    {
        return FItems.empty() ? &FOwned[static_cast<std::size_t>(AIndex)]
                              : FItems[static_cast<std::size_t>(AIndex)];
    }
    TSQLToken *Item(int AIndex) const;

    // Adds a token that this list owns. Equal texts share one stored string.
    TSQLToken *Add(TSQLTokenType ATokenType, QStringView AValue);

    bool HasUnfinishedToken() const { return FHasUnfinishedToken; }
    void SetHasUnfinishedToken(bool AValue) { FHasUnfinishedToken = AValue; }

    // The tokens from AStartIndex on, at most ACount of them: the same token objects, which the new
    // list does not own (HasUnfinishedToken false).
    // An index outside the list raises EListError.
    std::unique_ptr<TSQLTokenList> GetRange(int AStartIndex, int ACount) const;
    std::unique_ptr<TSQLTokenList> GetRangeByIndex(int AFirst, int ALast) const;

private:
    friend class TSQLTokenizer;
    // The index of the texts is needed only while tokens are added.
    void FinishAdding() { std::vector<TTextSlot>().swap(FTextSlots); }
    const QString *StoredText(QStringView AText);

    // A range's tokens, owned by the list it was taken from; empty in the owning list.
    std::vector<TSQLToken *> FItems;
    // Tokens and texts are stored in blocks (a deque keeps their addresses), not one allocation each.
    // A script repeats its words, blanks and punctuation: each distinct text is stored once.
    mutable std::deque<TSQLToken> FOwned;
    std::deque<QString> FTexts;
    // The index of the texts: open addressing over a power-of-two table, at most half full. A slot
    // keeps the text's hash, so that a probe reads the text only when the hashes agree.
    struct TTextSlot
    {
        const QString *Text = nullptr;
        std::size_t Hash = 0;
    };
    std::vector<TTextSlot> FTextSlots;
    std::size_t FTextCount = 0;
    std::array<const QString *, 128> FSingleCharTexts{};
    const QString *FEmptyText = nullptr;
    bool FHasUnfinishedToken = false;
};

class TSQLTokenizer
{
public:
    // Tokenizes the text; the list stays owned by the tokenizer until the next call.
    TSQLTokenList *Execute(const QString &AText);

    TSQLTokenList *SQLTokenList() const { return FSQLTokenList.get(); }

    void First() { FCurrentTokenID = 0; }
    void Last() { FCurrentTokenID = Count() - 1; }
    void Next() { ++FCurrentTokenID; }
    void Previous() { --FCurrentTokenID; }
    int Bookmark() const { return FCurrentTokenID; }
    void SetBookmark(int AValue) { FCurrentTokenID = AValue; }
    bool Bof() const { return FCurrentTokenID <= 0; }
    bool Eof() const { return FCurrentTokenID >= Count(); }
    QString TokenStr() const;
    TSQLTokenType TokenType() const;
    bool TokenIs(const QString &AText, bool ACaseSensitive) const;

private:
    int Count() const { return FSQLTokenList ? FSQLTokenList->Count() : 0; }
    const TSQLToken *Current() const;

    int FCurrentTokenID = 0;
    std::unique_ptr<TSQLTokenList> FSQLTokenList;
};

// The node type a token stands for; raises for the types that have none.
TNodeType TokenTypeToNodeType(TSQLTokenType ATokenType);
