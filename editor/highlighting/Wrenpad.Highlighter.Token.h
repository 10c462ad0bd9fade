#pragma once
// Tokens of the rule tree and the character trie that recognises them.

#include "editor/highlighting/Wrenpad.Highlighter.Attributes.h"
#include "editor/model/Wrenpad.Types.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TWrenpadRange;

// Base of every rule of the tree.
class TWrenpadAbstractRule
{
public:
    virtual ~TWrenpadAbstractRule() = default;

    TWrenpadRangeType TokenType() const { return FTokenType; }
    void SetTokenType(TWrenpadRangeType AValue) { FTokenType = AValue; }

    // The rule as a range, nil for key lists and sets (spares a cast in the tokenizer's inner loop).
    virtual TWrenpadRange *AsRange() { return nullptr; }

private:
    TWrenpadRangeType FTokenType = TWrenpadRangeType::ttUnspecified;
};

class TWrenpadAbstractToken
{
public:
    TWrenpadAbstractToken() = default;
    explicit TWrenpadAbstractToken(TWrenpadHighlighterAttribute *AAttribute) : FAttribute(AAttribute) {}
    // Takes the attribute and the break type of AToken.
    explicit TWrenpadAbstractToken(const TWrenpadAbstractToken &AToken)
        : FAttribute(AToken.FAttribute), FBreakType(AToken.FBreakType)
    {}
    TWrenpadAbstractToken &operator=(const TWrenpadAbstractToken &) = delete;
    virtual ~TWrenpadAbstractToken() = default;

    // Not owned.
    TWrenpadHighlighterAttribute *Attribute() const { return FAttribute; }
    void SetAttribute(TWrenpadHighlighterAttribute *AValue) { FAttribute = AValue; }
    TWrenpadBreakType BreakType() const { return FBreakType; }
    void SetBreakType(TWrenpadBreakType AValue) { FBreakType = AValue; }
    // The range this token opens, nil for other tokens. Not owned.
    TWrenpadAbstractRule *OpenRule() const { return FOpenRule; }
    void SetOpenRule(TWrenpadAbstractRule *AValue) { FOpenRule = AValue; }

    virtual void Clear() { FBreakType = TWrenpadBreakType::btUnspecified; }

private:
    TWrenpadHighlighterAttribute *FAttribute = nullptr;
    TWrenpadBreakType FBreakType = TWrenpadBreakType::btUnspecified;
    TWrenpadAbstractRule *FOpenRule = nullptr;
};

// Several symbols under one attribute and break type: the open or the close symbols of a range.
class TWrenpadMultiToken : public TWrenpadAbstractToken
{
public:
    using TWrenpadAbstractToken::TWrenpadAbstractToken;

    void AddSymbol(const QString &ASymbol) { FSymbols.append(ASymbol); }
    void DeleteSymbol(int AIndex);
    QString GetSymbol(int AIndex) const;
    void SetSymbol(int AIndex, const QString &ASymbol);
    int SymbolCount() const { return int(FSymbols.size()); }
    // Empties the symbols; the break type stays.
    void Clear() override { FSymbols.clear(); }

private:
    QStringList FSymbols;
};

class TWrenpadToken : public TWrenpadAbstractToken
{
public:
    TWrenpadToken() = default;
    explicit TWrenpadToken(TWrenpadHighlighterAttribute *AAttribute) : TWrenpadAbstractToken(AAttribute) {}
    // Attribute, break type and symbol of AToken.
    explicit TWrenpadToken(const TWrenpadToken &AToken)
        : TWrenpadAbstractToken(AToken), FSymbol(AToken.FSymbol)
    {}
    // Attribute and break type of AToken and its AIndex-th symbol.
    TWrenpadToken(const TWrenpadMultiToken &AToken, int AIndex)
        : TWrenpadAbstractToken(AToken), FSymbol(AToken.GetSymbol(AIndex))
    {}

    const QString &Symbol() const { return FSymbol; }
    void SetSymbol(const QString &AValue) { FSymbol = AValue; }
    // For an open token: the close token of the same index of the range it opens. Not owned.
    TWrenpadToken *ClosingToken() const { return FClosingToken; }
    void SetClosingToken(TWrenpadToken *AValue) { FClosingToken = AValue; }
    // Made while tokenizing for one set match; lives until the tokenizer's next step.
    bool Temporary() const { return FTemporary; }
    void SetTemporary(bool AValue) { FTemporary = AValue; }

    void Clear() override { FSymbol.clear(); }

private:
    QString FSymbol;
    TWrenpadToken *FClosingToken = nullptr;
    bool FTemporary = false;
};

class TWrenpadTokenNode;

// Owns its nodes.
class TWrenpadTokenNodeList
{
public:
    void AddNode(std::unique_ptr<TWrenpadTokenNode> ANode) { FNodes.push_back(std::move(ANode)); }
    // The child for exactly this character, searched from the newest; nil when none.
    TWrenpadTokenNode *FindNode(QChar AChar) const;
    int Count() const { return int(FNodes.size()); }
    TWrenpadTokenNode *GetNode(int AIndex) const { return FNodes.at(std::size_t(AIndex)).get(); }
    // Frees the node it replaces.
    void SetNode(int AIndex, std::unique_ptr<TWrenpadTokenNode> ANode)
    {
        FNodes.at(std::size_t(AIndex)) = std::move(ANode);
    }

private:
    std::vector<std::unique_ptr<TWrenpadTokenNode>> FNodes;
};

class TWrenpadTokenNode
{
public:
    explicit TWrenpadTokenNode(QChar AChar) : FChar(AChar) {}
    TWrenpadTokenNode(QChar AChar, TWrenpadToken *AToken, TWrenpadBreakType ABreakType)
        : FChar(AChar), FBreakType(ABreakType), FToken(AToken)
    {}

    QChar Char() const { return FChar; }
    TWrenpadBreakType BreakType() const { return FBreakType; }
    void SetBreakType(TWrenpadBreakType AValue) { FBreakType = AValue; }
    TWrenpadTokenNodeList &NextNodes() { return FNextNodes; }
    const TWrenpadTokenNodeList &NextNodes() const { return FNextNodes; }
    // The token that ends at this node, nil for none. Not owned.
    TWrenpadToken *Token() const { return FToken; }
    void SetToken(TWrenpadToken *AValue) { FToken = AValue; }

private:
    QChar FChar;
    TWrenpadBreakType FBreakType = TWrenpadBreakType::btUnspecified;
    TWrenpadTokenNodeList FNextNodes;
    TWrenpadToken *FToken = nullptr;
};

inline TWrenpadTokenNode *TWrenpadTokenNodeList::FindNode(QChar AChar) const
{
    for (auto i = FNodes.size(); i > 0; --i)
        if (FNodes[i - 1]->Char() == AChar)
            return FNodes[i - 1].get();
    return nullptr;
}
