// Spelling errors: the scan of the text through the highlighter's tokens (in source code only
// comments and strings hold prose), the upkeep of the error list as lines change, and the steps to
// the next and previous misspelling.

#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.SpellCheck.h"
#include "platform/OptionalLibraries.h"

#include <algorithm>

namespace {

using Items = std::vector<std::unique_ptr<TWrenpadTextPosition>>;

// Two or more characters, every code point a letter: words with digits, apostrophes or hyphens
// are names or codes rather than prose.
bool IsCheckedWord(QStringView AToken)
{
    if (AToken.size() < 2)
        return false;
    for (char32_t c : AToken.toUcs4())
        if (!QChar::isLetter(c))
            return false;
    return true;
}

// The first error on line ALine or a later one, in the sorted list.
Items::iterator FirstErrorOnOrAfter(Items &AItems, int ALine)
{
    return std::lower_bound(AItems.begin(), AItems.end(), ALine,
                            [](const std::unique_ptr<TWrenpadTextPosition> &AItem, int ALineOf) {
                                return AItem->Line < ALineOf;
                            });
}

void SortItems(Items &AItems)
{
    std::stable_sort(AItems.begin(), AItems.end(),
                     [](const std::unique_ptr<TWrenpadTextPosition> &A,
                        const std::unique_ptr<TWrenpadTextPosition> &B) { return *A < *B; });
}

} // namespace

bool TCustomWrenpad::SpellChecking() const
{
    if (!FSpellCheck || !FOptions.Contains(TWrenpadOption::eoSpellCheck))
        return false;
    // Controls that show one store and share a checker share its errors: the first of them to hear
    // of a change keeps the list, so that no change is counted twice.
    const TCustomWrenpad *lender = FChainedEditor;
    if (!lender)
        return true;
    const auto keeps = [this](const TCustomWrenpad *AOther) {
        return AOther->FSpellCheck == FSpellCheck && AOther->FOptions.Contains(TWrenpadOption::eoSpellCheck);
    };
    if (keeps(lender))
        return false;
    for (const TCustomWrenpad *other : lender->FChainedBy) {
        if (other == this)
            break;
        if (keeps(other))
            return false;
    }
    return true;
}

void TCustomWrenpad::MoveSpellCheckItems(int ALine, int ACount)
{
    if (!FSpellCheck)
        return;
    // The list is sorted by position: the errors of a line run lie together, found by binary search.
    Items &items = FSpellCheck->Items();
    const auto first = FirstErrorOnOrAfter(items, ALine);
    if (ACount < 0) {
        const auto last = FirstErrorOnOrAfter(items, ALine - ACount);
        const auto moved = items.erase(first, last);
        for (auto it = moved; it != items.end(); ++it)
            (*it)->Line += ACount;
    } else if (ACount > 0) {
        for (auto it = first; it != items.end(); ++it)
            (*it)->Line += ACount;
    }
}

void TCustomWrenpad::CheckSpellingOfLines(int AFirstLine, int ALastLine)
{
    // Without the library there is no checker to ask; every word would count as wrong.
    if (FSimpleMode || !FSpellCheck || !HunspellLibraryPresent())
        return;
    AFirstLine = qMax(0, AFirstLine);
    ALastLine = qMin(ALastLine, FLines->Count() - 1);
    // With comments in the language only comments and strings hold prose; code is not checked.
    const bool proseOnly = FHighlighter->HasComments();
    Items &items = FSpellCheck->Items();
    for (int line = AFirstLine; line <= ALastLine; ++line) {
        const QString text = FLines->GetTextLines(line);
        SetHighlighterRangeForLine(line);
        FHighlighter->SetLine(text);
        while (!FHighlighter->EndOfLine()) {
            const QStringView token = FHighlighter->TokenView();
            const TWrenpadRangeType type = FHighlighter->TokenType();
            if ((!proseOnly || type == TWrenpadRangeType::ttBlockComment ||
                 type == TWrenpadRangeType::ttLineComment || type == TWrenpadRangeType::ttString) &&
                IsCheckedWord(token) && !FSpellCheck->IsCorrectlyWritten(token.toString()))
                items.push_back(std::make_unique<TWrenpadTextPosition>(
                    TWrenpadTextPosition{FHighlighter->TokenPosition() + 1, line}));
            FHighlighter->Next();
        }
    }
}

TWrenpadTextPosition TCustomWrenpad::SpellCheckErrorEnd(const TWrenpadTextPosition &AItem)
{
    return {AItem.Char + int(WordAtTextPosition(AItem).size()), AItem.Line};
}

void TCustomWrenpad::DoSpellCheck()
{
    if (!FSpellCheck)
        return;
    FSpellCheck->ClearItems();
    if (FOptions.Contains(TWrenpadOption::eoSpellCheck)) {
        CheckSpellingOfLines(0, FLines->Count() - 1);
        Items &items = FSpellCheck->Items();
        SortItems(items);
        if (!items.empty())
            SetTextPosition(SpellCheckErrorEnd(*items.front()));
    }
    ClearMinimapBuffer();
    Repaint();
}

void TCustomWrenpad::UpdateSpellCheckItems(int ALine, int ACount)
{
    if (!FSpellCheck)
        return;
    Items &items = FSpellCheck->Items();
    if (ACount < 0) {
        MoveSpellCheckItems(ALine, ACount);
        ClearMinimapBuffer();
        return;
    }
    if (ACount > 0)
        MoveSpellCheckItems(ALine, ACount);
    const int last = ACount == 0 ? ALine : ALine + ACount - 1;
    // The errors of the checked lines, found apart from the others: in the sorted list they belong
    // where those lines' old errors stood (none for inserted lines), so they are put there in place
    // of a sort of the whole list, and a keystroke costs the same in a long text as in a short one.
    Items others = std::move(items);
    items.clear();
    CheckSpellingOfLines(ALine, last);
    Items checked = std::move(items);
    items = std::move(others);
    SortItems(checked);
    auto first = FirstErrorOnOrAfter(items, ALine);
    auto end = FirstErrorOnOrAfter(items, last + 1);
    const auto old = end - first;
    const auto fresh = Items::difference_type(checked.size());
    const auto common = std::min(old, fresh);
    std::move(checked.begin(), checked.begin() + common, first);
    if (old > fresh)
        items.erase(first + common, end);
    else if (fresh > old)
        items.insert(first + common, std::make_move_iterator(checked.begin() + common),
                     std::make_move_iterator(checked.end()));
    ClearMinimapBuffer();
}

void TCustomWrenpad::SpellCheckFindNextError()
{
    if (!FSpellCheck)
        return;
    const int index = FSpellCheck->GetNextErrorItemIndex(TextPosition());
    if (index < 0)
        return;
    const TWrenpadTextPosition end = SpellCheckErrorEnd(*FSpellCheck->Items().at(std::size_t(index)));
    SetTextPositionAndSelection(end, end, end);
    Repaint();
    if (isVisible())
        setFocus();
}

void TCustomWrenpad::SpellCheckFindPreviousError()
{
    if (!FSpellCheck)
        return;
    // From the start of the word at the caret, so that inside a misspelt word the step goes to the
    // error before it.
    TWrenpadTextPosition position = TextPosition();
    position.Char -= 1;
    if (position.Char >= 1)
        position.Char -= int(WordAtTextPosition(position).size());
    const int index = FSpellCheck->GetPreviousErrorItemIndex(position);
    if (index < 0)
        return;
    const TWrenpadTextPosition end = SpellCheckErrorEnd(*FSpellCheck->Items().at(std::size_t(index)));
    SetTextPositionAndSelection(end, end, end);
    Repaint();
    if (isVisible())
        setFocus();
}
