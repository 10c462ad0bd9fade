#pragma once
// The rule tree of a highlighter: ranges holding sub-ranges, key lists (word lists) and sets
// (character classes), and the per-range table of 256 parsers, indexed by character code, that
// Prepare compiles from them.
//
// A line's highlighting state is a pointer to a range of this tree. Ranges keep their address while
// the tree lives; Reset and Prepare free only tokens and parsers, never ranges. Clear frees the
// sub-ranges, so whoever clears a tree must first make every stored line state forget it (the
// highlighter does that).

#include "editor/highlighting/Wrenpad.Highlighter.Token.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

using TWrenpadCaseFunction = QChar (*)(QChar AChar);
using TWrenpadStringCaseFunction = QString (*)(const QString &AText);
using TWrenpadArrayOfString = QStringList;

// ASCII punctuation except the underscore: 33-47, 58-64, 91-94, 96, 123-126.
const TWrenpadCharSet &DefaultDelimiters();
// End of line, tab, line feed, carriage return, 26 (NUL in the line store), space, no-break space.
const TWrenpadCharSet &AbsoluteDelimiters();

// Sets hold codes 0..255 only: a character above 255 is never a member.
inline bool CharInSet(char16_t AChar, const TWrenpadCharSet &ASet)
{
    return AChar <= 255 && ASet[AChar];
}
inline bool CharInSet(QChar AChar, const TWrenpadCharSet &ASet)
{
    return CharInSet(AChar.unicode(), ASet);
}
TWrenpadCharSet CharSetOf(const QString &AChars);

// The case-insensitive folds: a-z and the Turkish letters Ç ç Ğ ğ İ ı Ş ş per character, the full
// Unicode upper-case mapping for strings.
QChar WrenpadCaseUpper(QChar AChar);
QString WrenpadStringCaseUpper(const QString &AText);

class TWrenpadRange;

class TWrenpadRule : public TWrenpadAbstractRule
{
public:
    TWrenpadRule() : FAttribute(std::make_unique<TWrenpadHighlighterAttribute>()) {}

    const QString &Style() const { return FStyle; }
    void SetStyle(const QString &AValue) { FStyle = AValue; }
    // Owned.
    TWrenpadHighlighterAttribute *Attribute() const { return FAttribute.get(); }
    // The range that holds this rule. Not owned.
    TWrenpadRange *Parent() const { return FParent; }
    void SetParent(TWrenpadRange *AValue) { FParent = AValue; }

private:
    QString FStyle;
    std::unique_ptr<TWrenpadHighlighterAttribute> FAttribute;
    TWrenpadRange *FParent = nullptr;
};

// A word list, kept sorted without regard to case; a word equal to one present, ignoring case, is
// not added.
class TWrenpadKeyList : public TWrenpadRule
{
public:
    TWrenpadKeyList();

    const QStringList &KeyList() const { return FKeyList; }
    // False when an equal word (ignoring case) is present.
    bool Add(const QString &AWord);
    void AddStrings(const QStringList &AWords);
    // Whether a word equal to AWord, ignoring case, is in the list.
    bool Contains(QStringView AWord) const;
    void Clear() { FKeyList.clear(); }

private:
    QStringList FKeyList;
};

class TWrenpadSet : public TWrenpadRule
{
public:
    explicit TWrenpadSet(const TWrenpadCharSet &ACharSet);

    const TWrenpadCharSet &CharSet() const { return FCharSet; }
    void SetCharSet(const TWrenpadCharSet &AValue) { FCharSet = AValue; }

private:
    TWrenpadCharSet FCharSet;
};

class TWrenpadAbstractParser
{
public:
    virtual ~TWrenpadAbstractParser() = default;
    // Recognises the token at ARun of the #0-terminated line in ACurrentRange. A set match makes a
    // temporary token, handed over in ATemporary (AToken points to it).
    virtual bool GetToken(TWrenpadRange *ACurrentRange, const QChar *APLine, int &ARun,
                          TWrenpadToken *&AToken, std::unique_ptr<TWrenpadToken> &ATemporary) = 0;
};

class TWrenpadParser : public TWrenpadAbstractParser
{
public:
    TWrenpadParser(QChar AChar, TWrenpadToken *AToken, TWrenpadBreakType ABreakType);
    // A parser for sets only: no trie.
    explicit TWrenpadParser(TWrenpadSet *ASet);

    TWrenpadTokenNode *HeadNode() const { return FHeadNode.get(); }
    const std::vector<TWrenpadSet *> &Sets() const { return FSets; }
    void AddSet(TWrenpadSet *ASet) { FSets.push_back(ASet); }
    // Walks AString down from the head node, adding missing nodes; the last node gets the token and
    // the break type. AString is not empty.
    void AddTokenNode(const QString &AString, TWrenpadToken *AToken, TWrenpadBreakType ABreakType);

    bool GetToken(TWrenpadRange *ACurrentRange, const QChar *APLine, int &ARun, TWrenpadToken *&AToken,
                  std::unique_ptr<TWrenpadToken> &ATemporary) override;

private:
    std::unique_ptr<TWrenpadTokenNode> FHeadNode;
    std::vector<TWrenpadSet *> FSets; // not owned
};

// For characters that start no token of the range: one character, no token.
class TWrenpadDefaultParser : public TWrenpadAbstractParser
{
public:
    explicit TWrenpadDefaultParser(std::unique_ptr<TWrenpadToken> AToken) : FToken(std::move(AToken)) {}
    TWrenpadToken *Token() const { return FToken.get(); }
    bool GetToken(TWrenpadRange *ACurrentRange, const QChar *APLine, int &ARun, TWrenpadToken *&AToken,
                  std::unique_ptr<TWrenpadToken> &ATemporary) override;

private:
    std::unique_ptr<TWrenpadToken> FToken;
};

// For delimiters that start no token of the range: the delimiter alone is a token.
class TDelimitersParser : public TWrenpadAbstractParser
{
public:
    explicit TDelimitersParser(std::unique_ptr<TWrenpadToken> AToken) : FToken(std::move(AToken)) {}
    TWrenpadToken *Token() const { return FToken.get(); }
    bool GetToken(TWrenpadRange *ACurrentRange, const QChar *APLine, int &ARun, TWrenpadToken *&AToken,
                  std::unique_ptr<TWrenpadToken> &ATemporary) override;

private:
    std::unique_ptr<TWrenpadToken> FToken;
};

using TWrenpadAbstractParserArray = std::array<TWrenpadAbstractParser *, 256>;

class TWrenpadRange : public TWrenpadRule
{
public:
    TWrenpadRange(const QString &AOpenToken = QString(), const QString &ACloseToken = QString());
    ~TWrenpadRange() override;
    TWrenpadRange(const TWrenpadRange &) = delete;
    TWrenpadRange &operator=(const TWrenpadRange &) = delete;

    TWrenpadRange *AsRange() override { return this; }

    // Sub-rules; each Add sets the rule's Parent to this range and takes ownership.
    TWrenpadRange *AddRange(std::unique_ptr<TWrenpadRange> ARange);
    TWrenpadKeyList *AddKeyList(std::unique_ptr<TWrenpadKeyList> AKeyList);
    TWrenpadSet *AddSet(std::unique_ptr<TWrenpadSet> ASet);
    TWrenpadRange *GetRange(int AIndex) const { return FRanges.at(std::size_t(AIndex)).get(); }
    TWrenpadKeyList *GetKeyList(int AIndex) const { return FKeyList.at(std::size_t(AIndex)).get(); }
    TWrenpadSet *GetSet(int AIndex) const { return FSets.at(std::size_t(AIndex)).get(); }
    TWrenpadToken *GetToken(int AIndex) const { return FTokens.at(std::size_t(AIndex)).get(); }
    int RangeCount() const { return int(FRanges.size()); }
    int KeyListCount() const { return int(FKeyList.size()); }
    int SetCount() const { return int(FSets.size()); }
    int TokenCount() const { return int(FTokens.size()); }

    // Inserts the token in Symbol order; nothing happens (and the token is freed) when a token with
    // that Symbol is present. Returns the token now in the list under that Symbol.
    TWrenpadToken *AddToken(std::unique_ptr<TWrenpadToken> AToken);
    // The token with exactly that Symbol, or nil.
    TWrenpadToken *FindToken(const QString &ASymbol) const;
    void AddTokenRange(const QString &AOpenToken, TWrenpadBreakType AOpenTokenBreakType,
                       const QString &ACloseToken, TWrenpadBreakType ACloseTokenBreakType);
    // This range's delimiters and those of every sub-range.
    void SetDelimiters(const TWrenpadCharSet &ACharSet);

    void Prepare();
    void Reset();
    void Clear();
    // Frees the key lists of type ttReservedWord.
    void ClearReservedWords();

    // Properties
    const TWrenpadCharSet &AllowedCharacters() const { return FAllowedCharacters; }
    void SetAllowedCharacters(const TWrenpadCharSet &AValue) { FAllowedCharacters = AValue; }
    const TWrenpadArrayOfString &AlternativeCloseArray() const { return FAlternativeCloseArray; }
    TWrenpadArrayOfString &AlternativeCloseArray() { return FAlternativeCloseArray; }
    int AlternativeCloseArrayCount() const { return int(FAlternativeCloseArray.size()); }
    void SetAlternativeCloseArrayCount(int AValue) { FAlternativeCloseArray.resize(AValue < 0 ? 0 : AValue); }
    TWrenpadCaseFunction CaseFunct() const { return FCaseFunct; }
    TWrenpadStringCaseFunction StringCaseFunct() const { return FStringCaseFunct; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool AValue);
    bool CloseOnAnyTerm() const { return FCloseOnAnyTerm; }
    void SetCloseOnAnyTerm(bool AValue) { FCloseOnAnyTerm = AValue; }
    bool CloseOnEndOfLine() const { return FCloseOnEndOfLine; }
    void SetCloseOnEndOfLine(bool AValue) { FCloseOnEndOfLine = AValue; }
    bool CloseOnTerm() const { return FCloseOnTerm; }
    void SetCloseOnTerm(bool AValue) { FCloseOnTerm = AValue; }
    bool CloseParent() const { return FCloseParent; }
    void SetCloseParent(bool AValue) { FCloseParent = AValue; }
    TWrenpadMultiToken &CloseToken() { return FCloseToken; }
    const TWrenpadMultiToken &CloseToken() const { return FCloseToken; }
    // The close token in effect while the range is open; set by the tokenizer. Not owned.
    TWrenpadToken *ClosingToken() const { return FClosingToken; }
    void SetClosingToken(TWrenpadToken *AValue) { FClosingToken = AValue; }
    TWrenpadDefaultParser *DefaultSymbols() const { return FDefaultSymbols.get(); }
    TDelimitersParser *DefaultTermSymbol() const { return FDefaultTermSymbol.get(); }
    TWrenpadToken *DefaultToken() const { return FDefaultToken.get(); }
    const TWrenpadCharSet &Delimiters() const { return FDelimiters; }
    bool HereDocument() const { return FHereDocument; }
    void SetHereDocument(bool AValue) { FHereDocument = AValue; }
    bool OpenBeginningOfLine() const { return FOpenBeginningOfLine; }
    void SetOpenBeginningOfLine(bool AValue) { FOpenBeginningOfLine = AValue; }
    bool OpenEndOfLine() const { return FOpenEndOfLine; }
    void SetOpenEndOfLine(bool AValue) { FOpenEndOfLine = AValue; }
    TWrenpadMultiToken &OpenToken() { return FOpenToken; }
    const TWrenpadMultiToken &OpenToken() const { return FOpenToken; }
    bool Prepared() const { return FPrepared; }
    bool SkipWhitespace() const { return FSkipWhitespace; }
    void SetSkipWhitespace(bool AValue) { FSkipWhitespace = AValue; }
    bool SkipWhitespaceOnce() const { return FSkipWhitespaceOnce; }
    void SetSkipWhitespaceOnce(bool AValue) { FSkipWhitespaceOnce = AValue; }
    const TWrenpadAbstractParserArray &SymbolList() const { return FSymbolList; }
    bool UseDelimitersForText() const { return FUseDelimitersForText; }
    void SetUseDelimitersForText(bool AValue) { FUseDelimitersForText = AValue; }

private:
    void ClearTokens();

    TWrenpadCharSet FAllowedCharacters;
    TWrenpadArrayOfString FAlternativeCloseArray;
    TWrenpadCaseFunction FCaseFunct = nullptr;
    TWrenpadStringCaseFunction FStringCaseFunct = nullptr;
    bool FCaseSensitive = false;
    bool FCloseOnAnyTerm = false;
    bool FCloseOnEndOfLine = false;
    bool FCloseOnTerm = false;
    bool FCloseParent = false;
    TWrenpadMultiToken FCloseToken;
    TWrenpadToken *FClosingToken = nullptr;
    std::unique_ptr<TWrenpadDefaultParser> FDefaultSymbols;
    std::unique_ptr<TDelimitersParser> FDefaultTermSymbol;
    std::unique_ptr<TWrenpadToken> FDefaultToken;
    TWrenpadCharSet FDelimiters;
    bool FHereDocument = false;
    std::vector<std::unique_ptr<TWrenpadKeyList>> FKeyList;
    bool FOpenBeginningOfLine = false;
    bool FOpenEndOfLine = false;
    TWrenpadMultiToken FOpenToken;
    bool FPrepared = false;
    std::vector<std::unique_ptr<TWrenpadRange>> FRanges;
    std::vector<std::unique_ptr<TWrenpadSet>> FSets;
    bool FSkipWhitespace = false;
    bool FSkipWhitespaceOnce = false;
    TWrenpadAbstractParserArray FSymbolList{};
    std::vector<std::unique_ptr<TWrenpadToken>> FTokens;
    bool FUseDelimitersForText = false;

    // The parsers of SymbolList other than the two default ones.
    std::vector<std::unique_ptr<TWrenpadParser>> FParsers;
    // A range open at the end of a stored line keeps its close token across a new preparation: the
    // symbol is kept here by Reset and looked up again by Prepare.
    QString FClosingSymbol;
    bool FRelinkClosingToken = false;
};
