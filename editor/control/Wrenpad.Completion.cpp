// The completion list at the caret: its three sources (identifiers of the text outside strings and
// comments, the highlighter's keywords, the snippets), the auto-invoke timer and the opening of the
// popup.

#include "editor/control/Wrenpad.h"
#include "editor/control/Wrenpad.CompletionProposal.PopupWindow.h"

#include <QHash>
#include <QLocale>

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

// The words already listed from the text, as indexes into the item list in a flat table: a word
// met again, by far the most frequent case, costs one probe of a compact table; a short word is
// compared with the copy kept in its slot, so that the item list is not touched at all.
class TTextWordSet
{
public:
    explicit TTextWordSet(const std::vector<TWrenpadCompletionProposalItem> &AItems) : FItems(AItems)
    {
        FSlots.resize(1024);
    }
    // True when AWord was not in the set; then the caller appends it at AIndex.
    bool Insert(QStringView AWord, int AIndex)
    {
        if (2 * (FCount + 1) > FSlots.size())
            Grow();
        const std::uint32_t hash = std::uint32_t(qHash(AWord));
        const bool isShort = AWord.size() <= ShortLength;
        std::size_t slot = hash & (FSlots.size() - 1);
        for (;; slot = (slot + 1) & (FSlots.size() - 1)) {
            const TSlot &entry = FSlots[slot];
            if (entry.Index < 0)
                break;
            if (entry.Hash != hash || entry.Length != AWord.size())
                continue;
            if (isShort ? std::equal(AWord.begin(), AWord.end(), entry.Text)
                        : FItems[std::size_t(entry.Index)].Keyword == AWord)
                return false;
        }
        TSlot &entry = FSlots[slot];
        entry.Hash = hash;
        entry.Index = AIndex;
        entry.Length = std::uint16_t(std::min<qsizetype>(AWord.size(), 0xFFFF));
        if (isShort)
            std::copy(AWord.begin(), AWord.end(), entry.Text);
        ++FCount;
        return true;
    }

private:
    static constexpr qsizetype ShortLength = 10;
    struct TSlot
    {
        std::uint32_t Hash = 0;
        int Index = -1;
        std::uint16_t Length = 0;
        QChar Text[ShortLength];
    };
    void Grow()
    {
        std::vector<TSlot> old(FSlots.size() * 2);
        old.swap(FSlots);
        for (const TSlot &entry : old)
            if (entry.Index >= 0) {
                std::size_t slot = entry.Hash & (FSlots.size() - 1);
                while (FSlots[slot].Index >= 0)
                    slot = (slot + 1) & (FSlots.size() - 1);
                FSlots[slot] = entry;
            }
    }
    const std::vector<TWrenpadCompletionProposalItem> &FItems;
    std::vector<TSlot> FSlots;
    std::size_t FCount = 0;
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
    QString word;
    // Without earlier items the words of the text are the items themselves, looked up in place.
    std::vector<TWrenpadCompletionProposalItem> ownItems;
    std::vector<TWrenpadCompletionProposalItem> &words = adder ? ownItems : AItems;
    TTextWordSet seen(words);
    const auto flush = [&] {
        if (word.size() > 1 && seen.Insert(word, int(words.size()))) {
            words.push_back({word, description, -1});
            if (adder)
                adder->Add(word, description, -1);
        }
        word.clear();
    };
    for (int lineIndex = 0; lineIndex < FLines->Count(); ++lineIndex) {
        const QString line = FLines->GetTextLines(lineIndex);
        const QStringView text(line);
        const qsizetype length = text.size();
        word.clear();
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
                if (word.isEmpty() ? IsIdentifierStart(c) : IsIdentifierChar(c))
                    word += QChar(c);
                else
                    flush();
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
