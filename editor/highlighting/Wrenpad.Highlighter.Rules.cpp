/*
 * Compiles a tree of highlighting rules into one lookup table per range and recognises tokens with
 * it. Prepare gathers open symbols, close symbols and key-list words into a sorted token list,
 * builds a trie for each folded first character, attaches the character sets to the same table and
 * fills the free entries with fallback parsers. GetToken of a trie parser then reads the line from
 * a given index, trying the trie before the sets. Tokens and parsers hold raw pointers into the
 * rules, so Reset must run before rules are freed, and a rule added later is recognised only after
 * another Prepare.
 */
#include "editor/highlighting/Wrenpad.Highlighter.Rules.h"

#include "editor/model/Wrenpad.Utils.h"

#include <algorithm>

namespace {

TWrenpadCharSet MakeDefaultDelimiters()
{
    TWrenpadCharSet s;
    for (int c = 33; c <= 47; ++c)
        s.set(std::size_t(c));
    for (int c = 58; c <= 64; ++c)
        s.set(std::size_t(c));
    // Code 95, the underscore, stays out: with "if" as a word, "if_x" is not matched, because the
    // character after "if" is no delimiter.
    for (int c = 91; c <= 94; ++c)
        s.set(std::size_t(c));
    s.set(96);
    for (int c = 123; c <= 126; ++c)
        s.set(std::size_t(c));
    return s;
}

TWrenpadCharSet MakeAbsoluteDelimiters()
{
    TWrenpadCharSet s;
    // Code 0 matters most here: the line's terminator counts as a delimiter, so a word that must
    // be followed by one still matches at the end of the line.
    for (int c : {0, 9, 10, 13, 26, 32, 160})
        s.set(std::size_t(c));
    return s;
}

// Add and Contains both search with this order; a different comparison in either would break the
// binary search.
int CompareWords(QStringView A, QStringView B)
{
    return A.compare(B, Qt::CaseInsensitive);
}

// Places a token made while preparing: the present token with that Symbol, else the new one.
TWrenpadToken *PlaceToken(TWrenpadRange &ARange, std::unique_ptr<TWrenpadToken> AToken,
                          TWrenpadHighlighterAttribute *AAttribute)
{
    // The lookup must come before the move, which empties AToken. A present token keeps the
    // attribute it has; AAttribute only fills a missing one.
    TWrenpadToken *token = ARange.FindToken(AToken->Symbol());
    if (!token)
        token = ARange.AddToken(std::move(AToken));
    if (!token->Attribute())
        token->SetAttribute(AAttribute);
    return token;
}

} // namespace

const TWrenpadCharSet &DefaultDelimiters()
{
    // Built on the first call, so it is ready even for callers that run during static
    // initialisation; the reference stays valid until the program ends.
    static const TWrenpadCharSet s = MakeDefaultDelimiters();
    return s;
}

const TWrenpadCharSet &AbsoluteDelimiters()
{
    static const TWrenpadCharSet s = MakeAbsoluteDelimiters();
    return s;
}

// Characters above 255 are dropped without notice: "a€" gives a set holding only "a".
TWrenpadCharSet CharSetOf(const QString &AChars)
{
    TWrenpadCharSet s;
    for (QChar c : AChars)
        if (c.unicode() <= 255)
            s.set(c.unicode());
    return s;
}

QChar WrenpadCaseUpper(QChar AChar)
{
    return CaseUpper(AChar);
}

// Prepare folds the tail of a symbol with this, while GetToken folds the line one character at a
// time with CaseFunct. A symbol is found only where the two folds agree.
QString WrenpadStringCaseUpper(const QString &AText)
{
    return AText.toUpper();
}

// Key list

TWrenpadKeyList::TWrenpadKeyList()
{
    Attribute()->SetForeground(clWindowText);
    Attribute()->SetBackground(clWindow);
}

bool TWrenpadKeyList::Add(const QString &AWord)
{
    const auto at =
        std::lower_bound(FKeyList.begin(), FKeyList.end(), AWord,
                         [](const QString &A, const QString &B) { return CompareWords(A, B) < 0; });
    // The search returns the first entry not less than AWord, so one comparison settles whether it
    // is a duplicate. With "Begin" and "End" present, adding "END" lands on "End" and is refused;
    // the first spelling stays.
    if (at != FKeyList.end() && CompareWords(*at, AWord) == 0)
        return false;
    FKeyList.insert(at, AWord);
    return true;
}

// The words may come in any order; repeated ones are dropped, since the result of Add is ignored.
void TWrenpadKeyList::AddStrings(const QStringList &AWords)
{
    for (const QString &word : AWords)
        Add(word);
}

bool TWrenpadKeyList::Contains(QStringView AWord) const
{
    const auto at = std::lower_bound(FKeyList.begin(), FKeyList.end(), AWord,
                                     [](const QString &A, QStringView B) { return CompareWords(A, B) < 0; });
    return at != FKeyList.end() && CompareWords(*at, AWord) == 0;
}

// Set

TWrenpadSet::TWrenpadSet(const TWrenpadCharSet &ACharSet) : FCharSet(ACharSet)
{
    Attribute()->SetForeground(clWindowText);
    Attribute()->SetBackground(clWindow);
}

// Parsers

TWrenpadParser::TWrenpadParser(QChar AChar, TWrenpadToken *AToken, TWrenpadBreakType ABreakType)
    : FHeadNode(std::make_unique<TWrenpadTokenNode>(AChar, AToken, ABreakType))
{}

// FHeadNode stays null, which makes GetToken skip the trie. AddTokenNode dereferences the head and
// must not be called on such a parser; Prepare keeps to this by handling all tokens before the
// sets.
TWrenpadParser::TWrenpadParser(TWrenpadSet *ASet)
{
    AddSet(ASet);
}

// For "<!--" the head stands for "<" and AString is "!--", which gives three nodes with the token
// on the last. Nodes passed on the way keep what they have, so a shorter symbol on the same path
// survives. A second symbol that folds to the same path replaces the token of the first.
void TWrenpadParser::AddTokenNode(const QString &AString, TWrenpadToken *AToken, TWrenpadBreakType ABreakType)
{
    TWrenpadTokenNode *node = FHeadNode.get();
    for (QChar c : AString) {
        TWrenpadTokenNode *next = node->NextNodes().FindNode(c);
        if (!next) {
            // The raw pointer is taken before the move leaves the unique_ptr empty.
            auto created = std::make_unique<TWrenpadTokenNode>(c);
            next = created.get();
            node->NextNodes().AddNode(std::move(created));
        }
        node = next;
    }
    node->SetBreakType(ABreakType);
    node->SetToken(AToken);
}

// On true, AToken is set and ARun stands just behind the token. On false, ARun is start + 1 and
// AToken is untouched, so the caller moves on by one character.
bool TWrenpadParser::GetToken(TWrenpadRange *ACurrentRange, const QChar *APLine, int &ARun,
                              TWrenpadToken *&AToken, std::unique_ptr<TWrenpadToken> &ATemporary)
{
    const int start = ARun;
    const TWrenpadCharSet &delimiters = ACurrentRange->Delimiters();
    if (FHeadNode) {
        // The deepest node carrying a token is the match; a refused match gets no shorter fallback.
        const TWrenpadCaseFunction fold = ACurrentRange->CaseFunct();
        // The head carries either the token of a one-character symbol or the range's DefaultToken.
        // With only "begin" known, "bat" finds no child for "a"; the head's btTerm then refuses
        // too, as "a" is no delimiter, and the result is false with ARun at start + 1.
        TWrenpadTokenNode *found = FHeadNode->Token() ? FHeadNode.get() : nullptr;
        int foundRun = start;
        const TWrenpadTokenNode *node = FHeadNode.get();
        while (node->NextNodes().Count() > 0 && APLine[ARun].unicode() != 0) {
            ++ARun;
            // Nodes hold folded characters, so the line is folded in the same way. The first
            // character is not compared, as it already selected this parser.
            TWrenpadTokenNode *child = node->NextNodes().FindNode(fold(APLine[ARun]));
            if (!child) {
                --ARun;
                break;
            }
            if (child->Token()) {
                found = child;
                foundRun = ARun;
            }
            node = child;
        }
        // The walk may have gone deeper than the last node with a token, so it returns to that
        // node. With "<" and "<=" known, "<=a" ends on "=", and the step below leaves ARun at 2.
        ARun = foundRun;
        if (found) {
            // A match directly after its attribute's escape character is refused: with a backslash
            // as escape, the quote in \" opens or closes nothing. The test start > 0 keeps the
            // read inside the line.
            const TWrenpadHighlighterAttribute *attribute = found->Token()->Attribute();
            const QChar escape = attribute ? attribute->EscapeChar() : QChar();
            if (!(escape.unicode() != 0 && start > 0 && APLine[start - 1] == escape)) {
                if (APLine[ARun].unicode() != 0)
                    ++ARun;
                // btAny accepts whatever follows; other break types need a delimiter behind the
                // token.
                if (found->BreakType() == TWrenpadBreakType::btAny || CharInSet(APLine[ARun], delimiters)) {
                    AToken = found->Token();
                    return true;
                }
            }
        }
    }
    if (!FSets.empty()) {
        // A run has to end at a delimiter that belongs to no set of this parser. Take digits as
        // the first set and digits with "." as the second: in "12.5 " the first run stops at ".",
        // which is not in rest, so the second set gets its turn and reaches the space with ARun at
        // 4.
        TWrenpadCharSet rest = delimiters;
        for (const TWrenpadSet *set : FSets)
            rest &= ~set->CharSet();
        for (TWrenpadSet *set : FSets) {
            // The first character needs no test, since Prepare gives an entry only sets that hold
            // its code.
            ARun = start + 1;
            while (APLine[ARun].unicode() != 0 && CharInSet(APLine[ARun], set->CharSet()))
                ++ARun;
            if (CharInSet(APLine[ARun], rest)) {
                // No list owns this token; AToken is valid only as long as the caller keeps
                // ATemporary.
                ATemporary = std::make_unique<TWrenpadToken>(set->Attribute());
                ATemporary->SetTemporary(true);
                AToken = ATemporary.get();
                return true;
            }
        }
    }
    ARun = start + 1;
    return false;
}

// AToken stays as the caller set it, so only the return value tells that nothing was recognised.
bool TWrenpadDefaultParser::GetToken(TWrenpadRange *, const QChar *, int &ARun, TWrenpadToken *&,
                                     std::unique_ptr<TWrenpadToken> &)
{
    ++ARun;
    return false;
}

// At the terminator ARun does not move although the result is true; the caller has to detect the
// end of the line itself.
bool TDelimitersParser::GetToken(TWrenpadRange *, const QChar *APLine, int &ARun, TWrenpadToken *&AToken,
                                 std::unique_ptr<TWrenpadToken> &)
{
    if (APLine[ARun].unicode() != 0)
        ++ARun;
    AToken = FToken.get();
    return true;
}

// Range

TWrenpadRange::TWrenpadRange(const QString &AOpenToken, const QString &ACloseToken)
{
    AddTokenRange(AOpenToken, TWrenpadBreakType::btUnspecified, ACloseToken,
                  TWrenpadBreakType::btUnspecified);
    // Also sets both case functions, which start as null and are called by Prepare without a
    // check.
    SetCaseSensitive(false);
    FDelimiters = DefaultDelimiters();
}

TWrenpadRange::~TWrenpadRange()
{
    Clear();
    Reset();
}

// The returned pointer survives later additions, because the vector moves the owning pointers and
// not the ranges.
TWrenpadRange *TWrenpadRange::AddRange(std::unique_ptr<TWrenpadRange> ARange)
{
    ARange->SetParent(this);
    FRanges.push_back(std::move(ARange));
    return FRanges.back().get();
}

TWrenpadKeyList *TWrenpadRange::AddKeyList(std::unique_ptr<TWrenpadKeyList> AKeyList)
{
    AKeyList->SetParent(this);
    FKeyList.push_back(std::move(AKeyList));
    return FKeyList.back().get();
}

TWrenpadSet *TWrenpadRange::AddSet(std::unique_ptr<TWrenpadSet> ASet)
{
    ASet->SetParent(this);
    FSets.push_back(std::move(ASet));
    return FSets.back().get();
}

// The order regards case, so "IF" and "if" are separate entries here even in a case-insensitive
// range. Growing the list leaves token addresses unchanged.
TWrenpadToken *TWrenpadRange::AddToken(std::unique_ptr<TWrenpadToken> AToken)
{
    const auto at = std::lower_bound(
        FTokens.begin(), FTokens.end(), AToken->Symbol(),
        [](const std::unique_ptr<TWrenpadToken> &A, const QString &B) { return A->Symbol() < B; });
    if (at != FTokens.end() && (*at)->Symbol() == AToken->Symbol())
        return at->get();
    return FTokens.insert(at, std::move(AToken))->get();
}

TWrenpadToken *TWrenpadRange::FindToken(const QString &ASymbol) const
{
    const auto at = std::lower_bound(
        FTokens.begin(), FTokens.end(), ASymbol,
        [](const std::unique_ptr<TWrenpadToken> &A, const QString &B) { return A->Symbol() < B; });
    return at != FTokens.end() && (*at)->Symbol() == ASymbol ? at->get() : nullptr;
}

// The break type belongs to the whole multi-token, so the values of the last call also apply to
// symbols added earlier.
void TWrenpadRange::AddTokenRange(const QString &AOpenToken, TWrenpadBreakType AOpenTokenBreakType,
                                  const QString &ACloseToken, TWrenpadBreakType ACloseTokenBreakType)
{
    FOpenToken.AddSymbol(AOpenToken);
    FOpenToken.SetBreakType(AOpenTokenBreakType);
    FCloseToken.AddSymbol(ACloseToken);
    FCloseToken.SetBreakType(ACloseTokenBreakType);
}

// The table is not rebuilt: break types and fallback entries follow the new set after the next
// Prepare, which also adds the absolute delimiters again.
void TWrenpadRange::SetDelimiters(const TWrenpadCharSet &ACharSet)
{
    FDelimiters = ACharSet;
    for (auto &range : FRanges)
        range->SetDelimiters(ACharSet);
}

// Unlike SetDelimiters, this does not reach the sub-ranges, and existing tries keep their old
// folding until the next Prepare.
void TWrenpadRange::SetCaseSensitive(bool AValue)
{
    FCaseSensitive = AValue;
    if (AValue) {
        FCaseFunct = CaseNone;
        FStringCaseFunct = StringCaseNone;
    } else {
        FCaseFunct = WrenpadCaseUpper;
        FStringCaseFunct = WrenpadStringCaseUpper;
    }
}

void TWrenpadRange::Prepare()
{
    Reset();
    FDefaultToken = std::make_unique<TWrenpadToken>(Attribute());
    FDefaultTermSymbol = std::make_unique<TDelimitersParser>(std::make_unique<TWrenpadToken>(Attribute()));
    FDefaultSymbols = std::make_unique<TWrenpadDefaultParser>(std::make_unique<TWrenpadToken>(Attribute()));
    // Must precede the tries and the fallback entries, which both consult the delimiters.
    FDelimiters |= AbsoluteDelimiters();

    // Open symbols of the sub-ranges here, their close symbols in the sub-ranges.
    for (auto &range : FRanges) {
        const TWrenpadMultiToken &open = range->OpenToken();
        const TWrenpadMultiToken &close = range->CloseToken();
        // Open symbol i is closed by close symbol i. With two open symbols and one close symbol,
        // the second has no closing token.
        for (int i = 0; i < open.SymbolCount(); ++i) {
            TWrenpadToken *openToken =
                PlaceToken(*this, std::make_unique<TWrenpadToken>(open, i), range->Attribute());
            openToken->SetOpenRule(range.get());
            if (i < close.SymbolCount())
                openToken->SetClosingToken(
                    PlaceToken(*range, std::make_unique<TWrenpadToken>(close, i), range->Attribute()));
            else
                openToken->SetClosingToken(nullptr);
        }
        // Runs after the close tokens were placed, so the sub-range's own tries include them. The
        // Reset above also resets the sub-ranges of a prepared range, so the one inside this call
        // returns at once and leaves those tokens alone.
        range->Prepare();
    }

    // Words of the key lists; a word equal to an open symbol keeps the open behaviour.
    for (auto &keyList : FKeyList)
        for (const QString &word : keyList->KeyList()) {
            // A word found in two lists also comes here, and the later list's attribute wins.
            if (TWrenpadToken *present = FindToken(word)) {
                present->SetAttribute(keyList->Attribute());
                continue;
            }
            auto token = std::make_unique<TWrenpadToken>(keyList->Attribute());
            token->SetSymbol(word);
            AddToken(std::move(token));
        }

    // The tries, one per first character.
    for (auto &owned : FTokens) {
        TWrenpadToken *token = owned.get();
        const QString &symbol = token->Symbol();
        const auto n = symbol.size();
        if (n == 0)
            continue;
        const QChar c = symbol.at(0);
        TWrenpadBreakType breakType;
        // This first value is for the head node. A symbol that starts with a delimiter needs none
        // behind it; otherwise an unspecified type becomes btTerm.
        if (CharInSet(c, FDelimiters))
            breakType = TWrenpadBreakType::btAny;
        else
            breakType = token->BreakType() == TWrenpadBreakType::btUnspecified ? TWrenpadBreakType::btTerm
                                                                               : token->BreakType();
        const char16_t k = FCaseFunct(c).unicode();
        // The table ends at 255, so a symbol starting with "Ğ" (286) gets no trie.
        if (k > 255)
            continue;
        if (!FSymbolList[k]) {
            FParsers.push_back(
                std::make_unique<TWrenpadParser>(c, n == 1 ? token : FDefaultToken.get(), breakType));
            FSymbolList[k] = FParsers.back().get();
        }
        // The last node is judged by the last character, after the head got its own type. For
        // "end." the head keeps btTerm while the final node gets btAny, so "end.x" still yields
        // "end.".
        if (CharInSet(symbol.at(n - 1), FDelimiters))
            breakType = TWrenpadBreakType::btAny;
        if (n > 1)
            static_cast<TWrenpadParser *>(FSymbolList[k])
                ->AddTokenNode(FStringCaseFunct(symbol.mid(1)), token, breakType);
    }

    // Sets, at the folded code of every character they hold.
    if (!FSets.empty())
        for (int i = 0; i <= 255; ++i) {
            const char16_t k = FCaseFunct(QChar(char16_t(i))).unicode() & 0xFF;
            for (auto &set : FSets) {
                if (!set->CharSet()[k])
                    continue;
                if (!FSymbolList[k]) {
                    FParsers.push_back(std::make_unique<TWrenpadParser>(set.get()));
                    FSymbolList[k] = FParsers.back().get();
                    continue;
                }
                // Every parser here was made by this preparation. Folded codes meet the same parser
                // again: a set is tried once.
                auto *parser = static_cast<TWrenpadParser *>(FSymbolList[k]);
                if (std::find(parser->Sets().begin(), parser->Sets().end(), set.get()) ==
                    parser->Sets().end())
                    parser->AddSet(set.get());
            }
        }

    // Has to come last: the loops above take an empty entry as free and cast a filled one to
    // TWrenpadParser, which the fallback parsers are not.
    for (int i = 0; i <= 255; ++i)
        if (!FSymbolList[std::size_t(i)])
            FSymbolList[std::size_t(i)] =
                FDelimiters[std::size_t(i)] ? static_cast<TWrenpadAbstractParser *>(FDefaultTermSymbol.get())
                                            : FDefaultSymbols.get();

    // Needs the finished token list. If the symbol has gone from it, the closing token becomes
    // null.
    if (FRelinkClosingToken) {
        FClosingToken = FindToken(FClosingSymbol);
        FRelinkClosingToken = false;
    }
    FPrepared = true;
}

// The symbol is copied before the tokens are freed. A second call finds no closing token and
// leaves a pending symbol as it is.
void TWrenpadRange::ClearTokens()
{
    if (FClosingToken) {
        FClosingSymbol = FClosingToken->Symbol();
        FRelinkClosingToken = true;
        FClosingToken = nullptr;
    }
    FTokens.clear();
}

void TWrenpadRange::Reset()
{
    if (!FPrepared)
        return;
    // The table only borrows the parsers freed below, so it is emptied first.
    FSymbolList.fill(nullptr);
    FParsers.clear();
    FDefaultToken.reset();
    FDefaultTermSymbol.reset();
    FDefaultSymbols.reset();
    for (auto &range : FRanges)
        range->Reset();
    ClearTokens();
    FPrepared = false;
}

void TWrenpadRange::Clear()
{
    FOpenToken.Clear();
    FCloseToken.Clear();
    FCloseOnAnyTerm = false;
    FCloseOnTerm = false;
    FCloseOnEndOfLine = false;
    FCloseParent = false;
    FHereDocument = false;
    // Must run while the sub-ranges still exist, since Reset descends into them.
    Reset();
    for (auto &range : FRanges)
        range->Clear();
    FRanges.clear();
    // Reset returns early on an unprepared range, so tokens added by hand are freed here. The
    // lines after it drop the symbol just remembered, as nothing is left to link to.
    ClearTokens();
    FClosingToken = nullptr;
    FRelinkClosingToken = false;
    FKeyList.clear();
    FSets.clear();
}

void TWrenpadRange::ClearReservedWords()
{
    bool removed = false;
    // Counting down keeps the indexes still to be visited valid after an erase. Lists of
    // sub-ranges are not touched.
    for (auto i = FKeyList.size(); i > 0; --i)
        if (FKeyList[i - 1]->TokenType() == TWrenpadRangeType::ttReservedWord) {
            FKeyList.erase(FKeyList.begin() + std::ptrdiff_t(i - 1));
            removed = true;
        }
    // The prepared tokens point to the attributes of the freed lists.
    if (removed)
        Reset();
}
