// The completion list at the caret: its three sources (identifiers of the text outside strings and
// comments, the highlighter's keywords, the snippets), the auto-invoke timer and the opening of the
// popup.

#include "editor/control/Wrenpad.h"
#include "editor/control/Wrenpad.CompletionProposal.PopupWindow.h"

#include <QHash>
#include <QLocale>

#include <array>
#include <bitset>
#include <optional>

namespace {

using Option = TWrenpadCompletionProposalOption;
using Region = TWrenpadSkipRegionItemType;

bool IsIdentifierStart(char16_t AChar)
{
    return (AChar >= u'A' && AChar <= u'Z') || (AChar >= u'a' && AChar <= u'z') || AChar == u'_';
}

bool IsIdentifierChar(char16_t AChar)
{
    return IsIdentifierStart(AChar) || (AChar >= u'0' && AChar <= u'9');
}

// Leading and trailing blanks and control characters off, as the duplicate rule compares.
QStringView Trimmed(const QString &AText)
{
    QStringView view(AText);
    while (!view.isEmpty() && view.front().unicode() <= 32)
        view = view.mid(1);
    while (!view.isEmpty() && view.back().unicode() <= 32)
        view.chop(1);
    return view;
}

// The items already listed, by trimmed keyword and description, so that each addition is checked
// in constant time.
class TItemAdder
{
public:
    explicit TItemAdder(std::vector<TWrenpadCompletionProposalItem> &AItems) : FItems(AItems)
    {
        for (const auto &item : FItems)
            FKeys.insert(Key(item.Keyword, item.Description));
    }
    void Add(const QString &AKeyword, const QString &ADescription, int ASnippetIndex)
    {
        if (FKeys.contains(Key(AKeyword, ADescription)))
            return;
        FKeys.insert(Key(AKeyword, ADescription));
        FItems.push_back({AKeyword, ADescription, ASnippetIndex});
    }

private:
    static QString Key(const QString &AKeyword, const QString &ADescription)
    {
        // The keyword's length first: no pair of texts joins into another pair's key.
        return QString::number(Trimmed(AKeyword).size()) + u':' + Trimmed(AKeyword).toString() +
               Trimmed(ADescription).toString();
    }
    std::vector<TWrenpadCompletionProposalItem> &FItems;
    QSet<QString> FKeys;
};

// The distinct words of the text in the order they first appear, their characters kept one after
// another in one buffer (each ended by a null character). A word of up to ten characters is its
// own key: six bits a character, no character coded 0, so that keys of words of different lengths
// differ too, and the key gives the word back; the caller finds such words again by their keys
// and lists each new one (List). Longer words are found here through slots of their own (hash,
// length, where the characters stand) that compare their characters (InsertLong).
constexpr std::array<std::uint8_t, 128> TextWordKeyCodes()
{
    std::array<std::uint8_t, 128> codes{};
    std::uint8_t code = 1;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        codes[c] = code++;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        codes[c] = code++;
    codes[u'_'] = code++;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        codes[c] = code++;
    return codes;
}

class TTextWordTable
{
public:
    static constexpr std::size_t MaxKeyed = 10;
    static constexpr std::array<std::uint8_t, 128> KeyCodes = TextWordKeyCodes();
    TTextWordTable() { FLong.resize(64); }
    // A character's code in a key: 1 to 63 for the identifier characters.
    static std::uint64_t Code(char16_t AChar) { return KeyCodes[AChar & 0x7F]; }
    // The character of a code.
    static char16_t Char(std::uint64_t ACode)
    {
        static constexpr char16_t chars[] =
            u"?0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
        return chars[ACode];
    }
    static std::uint64_t Mix(std::uint64_t AHash)
    {
        AHash ^= AHash >> 29;
        AHash *= 0xBF58476D1CE4E5B9ULL;
        return AHash ^ (AHash >> 32);
    }
    static std::uint64_t Hash(const char16_t *AText, std::size_t ALength)
    {
        std::uint64_t hash = 0xCBF29CE484222325ULL;
        for (std::size_t i = 0; i < ALength; ++i)
            hash = (hash ^ AText[i]) * 0x100000001B3ULL;
        return Mix(hash);
    }
    // Lists a word known to be new.
    void List(const char16_t *AText, std::size_t ALength)
    {
        FText.insert(FText.end(), AText, AText + ALength);
        // Each word ends in a null character, as the text of a string must.
        FText.push_back(0);
        FStarts.push_back(std::size_t(FText.size()));
    }
    // Lists the longer word unless it is listed.
    void InsertLong(const char16_t *AText, std::size_t ALength, std::uint64_t AHash)
    {
        if (10 * (FLongCount + 1) > 7 * FLong.size())
            GrowLong();
        const std::uint32_t hash = std::uint32_t(AHash);
        std::size_t slot = hash & (FLong.size() - 1);
        for (;; slot = (slot + 1) & (FLong.size() - 1)) {
            const TLongSlot &entry = FLong[slot];
            if (entry.Length == 0)
                break;
            if (entry.Hash == hash && entry.Length == ALength &&
                std::equal(AText, AText + ALength, Listed() + entry.Start))
                return;
        }
        FLong[slot] = {hash, std::uint32_t(ALength), std::size_t(FText.size())};
        ++FLongCount;
        List(AText, ALength);
    }
    std::size_t Count() const { return FStarts.size() - 1; }
    // The word as a string that shares a block of the table's characters instead of a copy of its own:
    // one allocation for many words. Changing such a string copies it first, as any shared one; a
    // grown copy keeps the room its block has before the word, so a block holds words that start
    // within WordBlockChars characters of its own start.
    QString Word(std::size_t AIndex) const
    {
        if (FWordBlocks.empty())
            MakeWordBlocks();
        // The words are mostly asked for in their order: the block of the last one first.
        if (AIndex < FWordBlocks[FWordBlock].FirstWord || AIndex >= FWordBlocks[FWordBlock].EndWord)
            FWordBlock = std::size_t(std::partition_point(FWordBlocks.begin(), FWordBlocks.end(),
                                                          [AIndex](const TWordBlock &ABlock) {
                                                              return ABlock.EndWord <= AIndex;
                                                          }) -
                                     FWordBlocks.begin());
        const TWordBlock &block = FWordBlocks[FWordBlock];
        QString::DataPointer word = block.Text.data_ptr();
        word.ptr += FStarts[AIndex] - block.FirstChar;
        word.size = qsizetype(FStarts[AIndex + 1] - FStarts[AIndex] - 1);
        return QString(std::move(word));
    }

private:
    const char16_t *Listed() const { return FText.data(); }
    struct TLongSlot
    {
        std::uint32_t Hash = 0;
        std::uint32_t Length = 0; // 0 for a free slot; a word lies in one line, below 2^31 characters
        std::size_t Start = 0;
    };
    static_assert(sizeof(TLongSlot) == 16, "four slots to a cache line");
    void GrowLong()
    {
        std::vector<TLongSlot> old(FLong.size() * 2);
        old.swap(FLong);
        for (const TLongSlot &entry : old)
            if (entry.Length != 0) {
                std::size_t slot = entry.Hash & (FLong.size() - 1);
                while (FLong[slot].Length != 0)
                    slot = (slot + 1) & (FLong.size() - 1);
                FLong[slot] = entry;
            }
    }
    std::vector<TLongSlot> FLong;
    std::size_t FLongCount = 0;
    std::vector<char16_t> FText;
    // The listed characters as one string, made when the first word is taken (once all are listed).
    // Words FirstWord..EndWord - 1, whose characters start at FirstChar of the table.
    struct TWordBlock
    {
        std::size_t FirstWord = 0;
        std::size_t EndWord = 0;
        std::size_t FirstChar = 0;
        QString Text;
    };
    static constexpr std::size_t WordBlockChars = 4096;
    void MakeWordBlocks() const
    {
        const std::size_t count = Count();
        for (std::size_t first = 0; first < count || FWordBlocks.empty();) {
            std::size_t end = first + 1;
            while (end < count && FStarts[end] - FStarts[first] < WordBlockChars)
                ++end;
            end = std::min(end, count);
            const std::size_t from = FStarts[first], to = FStarts[end];
            FWordBlocks.push_back(
                {first, end, from,
                 QString(reinterpret_cast<const QChar *>(FText.data() + from), qsizetype(to - from))});
            first = end;
        }
    }
    mutable std::vector<TWordBlock> FWordBlocks;
    mutable std::size_t FWordBlock = 0;
    std::vector<std::size_t> FStarts{0};
};

} // namespace

void TCustomWrenpad::CompletionProposalTimerHandler()
{
    FCompletionProposalTimer->SetEnabled(false);
    DoExecuteCompletionProposal(true);
}

QString TCustomWrenpad::GetLastWord()
{
    const TWrenpadTextPosition caret = TextPosition();
    if (caret.Line < 0 || caret.Line >= FLines->Count())
        return {};
    const QString line = FLines->GetTextLines(caret.Line);
    int column = caret.Char - 1;
    if (line.size() < column)
        return {};
    while (column >= 1 && IsWordBreakChar(line[column - 1]))
        --column;
    if (column < 1)
        return {};
    return WordAtTextPosition({column, caret.Line}, false);
}

void TCustomWrenpad::AddCompletionItemsFromText(std::vector<TWrenpadCompletionProposalItem> &AItems,
                                                bool AShowDescription)
{
    // Words hold no blanks, so a word met before is the one duplicate a text item can have; items
    // listed before this call are checked by their keys as well.
    std::optional<TItemAdder> adder;
    if (!AItems.empty())
        adder.emplace(AItems);
    const QString description = AShowDescription ? QStringLiteral("Text") : QString();
    const TWrenpadSkipRegions &regions = HighlighterDefinition().CompletionProposalSkipRegions();
    // The sets only preselect the characters where a token may start; the tokens compare exactly.
    std::bitset<256> openSet;
    std::bitset<256> closeSet;
    for (int i = 0; i < regions.Count(); ++i) {
        const TWrenpadSkipRegionItem &item = regions.SkipRegionItems(i);
        for (QChar c : item.OpenToken)
            openSet.set(c.unicode() & 0xFF);
        for (QChar c : item.CloseToken)
            closeSet.set(c.unicode() & 0xFF);
    }
    std::vector<const TWrenpadSkipRegionItem *> open;
    TTextWordTable table;
    // Each word met of up to ten characters goes by its key to one of the parts, chosen by the
    // key's hash, in the order of the text; each part is then deduplicated in a small set that
    // stays in the nearest cache, its first meetings marked in the part. The parts met, in the
    // order of the text, walked again, give the first meetings in order; a key gives back its word.
    // Longer words keep their characters and are listed in that walk as met.
    constexpr int partBits = 5;
    constexpr std::uint8_t longPart = 0xFF;
    constexpr std::uint64_t firstMeeting = std::uint64_t(1) << 63;
    std::vector<std::vector<std::uint64_t>> parts(std::size_t(1) << partBits);
    std::vector<std::uint8_t> partsMet;
    struct TLongWord
    {
        std::uint64_t Hash;
        std::size_t Length;
    };
    std::vector<TLongWord> longWords;
    std::vector<char16_t> longText;
    std::vector<char16_t> pendingText;
    std::uint64_t wordKey = 0;
    const auto flush = [&] {
        const std::size_t length = pendingText.size();
        if (length > TTextWordTable::MaxKeyed) {
            longWords.push_back({TTextWordTable::Hash(pendingText.data(), length), length});
            longText.insert(longText.end(), pendingText.begin(), pendingText.end());
            partsMet.push_back(longPart);
        } else if (length > 1) {
            const std::size_t part = std::size_t(TTextWordTable::Mix(wordKey) >> (64 - partBits));
            parts[part].push_back(wordKey);
            partsMet.push_back(std::uint8_t(part));
        }
        pendingText.clear();
        wordKey = 0;
    };
    // The lines' characters lie in blocks of their own: the next lines are fetched ahead.
    constexpr int linesAhead = 8;
    const int lineCount = FLines->Count();
    for (int lineIndex = 0; lineIndex < lineCount; ++lineIndex) {
        if (lineIndex + linesAhead < lineCount) {
            const QChar *ahead = FLines->GetTextLines(lineIndex + linesAhead).constData();
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 32);
        }
        const QStringView text(FLines->GetTextLines(lineIndex));
        const qsizetype length = text.size();
        qsizetype i = 0;
        while (i < length) {
            const char16_t c = text[i].unicode();
            if (!open.empty() && closeSet.test(c & 0xFF)) {
                const QString &close = open.back()->CloseToken;
                if (!close.isEmpty() && text.mid(i).startsWith(close)) {
                    open.pop_back();
                    i += close.size();
                    continue;
                }
            }
            if (openSet.test(c & 0xFF)) {
                const TWrenpadSkipRegionItem *found = nullptr;
                for (int r = 0; r < regions.Count() && !found; ++r) {
                    const TWrenpadSkipRegionItem &item = regions.SkipRegionItems(r);
                    if (!item.OpenToken.isEmpty() && item.OpenToken[0] == text[i] &&
                        text.mid(i).startsWith(item.OpenToken))
                        found = &item;
                }
                if (found) {
                    if (found->RegionType == Region::ritSingleLineComment) {
                        i = length;
                        break;
                    }
                    open.push_back(found);
                    i += found->OpenToken.size();
                    continue;
                }
            }
            if (open.empty()) {
                if (pendingText.empty() ? IsIdentifierStart(c) : IsIdentifierChar(c)) {
                    pendingText.push_back(c);
                    wordKey = (wordKey << 6) | TTextWordTable::Code(c);
                } else if (!pendingText.empty()) {
                    flush();
                }
            }
            ++i;
        }
        flush();
        // A string that is not closed on its line (as while it is being typed) ends there, as the
        // fold scan has it; carried on it would hide every identifier below.
        std::erase_if(open, [](const TWrenpadSkipRegionItem *AItem) {
            return AItem->RegionType == Region::ritSingleLineString;
        });
    }
    // First meetings within each part.
    std::vector<std::uint64_t> set(1024);
    for (std::vector<std::uint64_t> &part : parts) {
        std::size_t count = 0;
        std::fill(set.begin(), set.end(), 0);
        for (std::uint64_t &key : part) {
            if (10 * (count + 1) > 7 * set.size()) {
                std::vector<std::uint64_t> old(set.size() * 2);
                old.swap(set);
                for (const std::uint64_t listed : old)
                    if (listed != 0) {
                        std::size_t slot = TTextWordTable::Mix(listed) & (set.size() - 1);
                        while (set[slot] != 0)
                            slot = (slot + 1) & (set.size() - 1);
                        set[slot] = listed;
                    }
            }
            std::size_t slot = TTextWordTable::Mix(key) & (set.size() - 1);
            for (;; slot = (slot + 1) & (set.size() - 1)) {
                if (set[slot] == key)
                    break;
                if (set[slot] == 0) {
                    set[slot] = key;
                    ++count;
                    key |= firstMeeting;
                    break;
                }
            }
        }
    }
    // The words in the order of their first meetings.
    {
        std::vector<std::size_t> next(parts.size(), 0);
        std::size_t nextLong = 0;
        const char16_t *longChars = longText.data();
        char16_t word[TTextWordTable::MaxKeyed];
        for (const std::uint8_t part : partsMet) {
            if (part == longPart) {
                const TLongWord &met = longWords[nextLong++];
                table.InsertLong(longChars, met.Length, met.Hash);
                longChars += met.Length;
                continue;
            }
            const std::uint64_t key = parts[part][next[part]++];
            if ((key & firstMeeting) == 0)
                continue;
            const std::size_t length = std::size_t(63 - __builtin_clzll(key & ~firstMeeting)) / 6 + 1;
            for (std::size_t i = 0; i < length; ++i)
                word[i] = TTextWordTable::Char((key >> (6 * (length - 1 - i))) & 0x3F);
            table.List(word, length);
        }
    }
    // The items, made once for each distinct word.
    if (adder) {
        for (std::size_t i = 0; i < table.Count(); ++i)
            adder->Add(table.Word(i), description, -1);
    } else {
        AItems.reserve(table.Count());
        for (std::size_t i = 0; i < table.Count(); ++i)
            AItems.push_back({table.Word(i), description, -1});
    }
}

void TCustomWrenpad::AddCompletionKeywords(std::vector<TWrenpadCompletionProposalItem> &AItems,
                                           bool AShowDescription)
{
    TItemAdder adder(AItems);
    const QString description = AShowDescription ? QStringLiteral("Keyword") : QString();
    QStringList keywords;
    FHighlighter->GetKeywords(keywords);
    const QLocale locale;
    const TWrenpadCompletionProposalKeywordCase keywordCase = FCompletionProposal->KeywordCase();
    for (const QString &keyword : std::as_const(keywords)) {
        if (keyword.size() <= 1 || !IsIdentifierStart(keyword[0].unicode()))
            continue;
        QString text;
        switch (keywordCase) {
        case TWrenpadCompletionProposalKeywordCase::kcUpperCase:
            text = locale.toUpper(keyword);
            break;
        case TWrenpadCompletionProposalKeywordCase::kcLowerCase:
            text = locale.toLower(keyword);
            break;
        case TWrenpadCompletionProposalKeywordCase::kcSentenceCase:
            text = locale.toUpper(keyword.left(1)) + locale.toLower(keyword.mid(1));
            break;
        }
        adder.Add(text, description, -1);
    }
}

void TCustomWrenpad::AddCompletionSnippets(std::vector<TWrenpadCompletionProposalItem> &AItems,
                                           bool AShowDescription)
{
    TItemAdder adder(AItems);
    const TWrenpadCompletionProposalSnippetItems &snippets = FCompletionProposal->Snippets().Items();
    for (int i = 0; i < snippets.Count(); ++i) {
        const TWrenpadCompletionProposalSnippetItem &item = snippets.Item(i);
        QString description;
        if (AShowDescription)
            description = item.Description.isEmpty() ? QStringLiteral("Snippet") : item.Description;
        adder.Add(item.Keyword, description, i);
    }
}

void TCustomWrenpad::DoExecuteCompletionProposal(bool ATriggered)
{
    const QPoint pixels = ViewPositionToPixels(FViewPosition);
    const QPoint point =
        viewport()->mapToGlobal(pixels) + QPoint(0, FPaintHelper->CharHeight() + FLineSpacing);
    FreeCompletionProposalPopupWindow();
    auto *popup = new TWrenpadCompletionProposalPopupWindow(this);
    FCompletionProposalPopupWindow = popup;
    try {
        popup->Assign(FCompletionProposal.get());
        popup->SetLines(FLines);
        TCompletionProposalParams params;
        params.Options.Triggered = ATriggered;
        params.Options.ParseItemsFromText = true;
        params.Options.AddHighlighterKeywords = true;
        params.Options.AddSnippets = FCompletionProposal->Snippets().Active();
        params.Options.ShowDescription =
            FCompletionProposal->Snippets().Active() && FCompletionProposal->Snippets().Items().Count() > 0;
        params.Options.SortByKeyword = true;
        params.Options.SortByDescription = false;
        params.Options.CodeInsight = false;
        popup->Items().clear();
        params.Items = &popup->Items();
        params.LastWord = GetLastWord();
        const QChar previous = PreviousCharAtCursor();
        params.PreviousCharAtCursor = previous.isNull() ? QString() : QString(previous);
        if (OnCompletionProposalExecute)
            OnCompletionProposalExecute(this, params);
        popup->SetShowDescription(params.Options.ShowDescription);
        popup->SetCodeInsight(params.Options.CodeInsight);
        const TWrenpadCompletionProposalOptions options = FCompletionProposal->Options();
        if (params.Options.ParseItemsFromText && options.Contains(Option::cpoParseItemsFromText))
            AddCompletionItemsFromText(popup->Items(), popup->ShowDescription());
        if (params.Options.AddHighlighterKeywords && options.Contains(Option::cpoAddHighlighterKeywords))
            AddCompletionKeywords(popup->Items(), popup->ShowDescription());
        if (params.Options.AddSnippets)
            AddCompletionSnippets(popup->Items(), popup->ShowDescription());
        FPosition.CompletionProposal = FViewPosition;
        if (popup->Items().empty()) {
            FreeCompletionProposalPopupWindow();
            return;
        }
        FCompletionProposal->SetVisible(true);
        popup->Execute(popup->GetCurrentInput(), point, params.Options);
    } catch (...) {
        // A failing handler or source leaves no popup behind.
        FreeCompletionProposalPopupWindow();
        throw;
    }
}

void TCustomWrenpad::FreeCompletionProposalPopupWindow()
{
    FCompletionProposal->SetVisible(false);
    TWrenpadCompletionProposalPopupWindow *popup = FCompletionProposalPopupWindow;
    if (!popup)
        return;
    FCompletionProposalPopupWindow = nullptr;
    // The popup may be freed from inside one of its own handlers (an insertion scrolls the view):
    // it leaves the key chains now and the object goes when the event loop is back.
    popup->hide();
    popup->OnValidate = nullptr;
    popup->OnKeyPress = nullptr;
    popup->DetachFromEditor();
    popup->deleteLater();
}
