/*
 * Finds the highlight item whose regular expression matches a line of text, and manages the list
 * of those items. An item compiles its expression on the first Matches and keeps it until the
 * pattern or options change. The list owns its items through pointers, so a reference to one
 * survives adding and inserting others but not its own deletion or an assignment to the list.
 */
#include "editor/model/Wrenpad.HighlightLine.h"

void TWrenpadHighlightLineItem::SetOptions(TWrenpadHighlightLineItemOptions AValue)
{
    if (AValue == FOptions)
        return;
    FOptions = AValue;
    FExpression.reset();
}

void TWrenpadHighlightLineItem::SetOption(TWrenpadHighlightLineItemOption AOption, bool AEnabled)
{
    // Works on a copy, because SetOptions must still see the old value in FOptions to notice the
    // change and drop the compiled expression.
    SetOptions(TWrenpadHighlightLineItemOptions(FOptions).Set(AOption, AEnabled));
}

void TWrenpadHighlightLineItem::SetPattern(const QString &AValue)
{
    if (AValue == FPattern)
        return;
    FPattern = AValue;
    FExpression.reset();
}

QString TWrenpadHighlightLineItem::DisplayName() const
{
    return FPattern.isEmpty() ? QStringLiteral("(unnamed)") : FPattern;
}

bool TWrenpadHighlightLineItem::Matches(const QString &AText) const
{
    // An invalid pattern is kept compiled too, so it matches nothing without being compiled again
    // for each line. An empty pattern is valid and matches every text.
    if (!FExpression) {
        QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
        if (FOptions.Contains(TWrenpadHighlightLineItemOption::hlIgnoreCase))
            options |= QRegularExpression::CaseInsensitiveOption;
        if (FOptions.Contains(TWrenpadHighlightLineItemOption::hlMultiline))
            options |= QRegularExpression::MultilineOption;
        FExpression.emplace(FPattern, options);
    }
    return FExpression->isValid() && FExpression->match(AText).hasMatch();
}

bool TWrenpadHighlightLineItem::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadHighlightLineItem *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    FBackground = source->FBackground;
    FForeground = source->FForeground;
    // The setters are used here so that an expression compiled from the old pattern or options is
    // dropped.
    SetOptions(source->FOptions);
    SetPattern(source->FPattern);
    return true;
}

void TWrenpadHighlightLineItems::CheckIndex(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

TWrenpadHighlightLineItem &TWrenpadHighlightLineItems::Items(int AIndex)
{
    CheckIndex(AIndex);
    return *FItems[std::size_t(AIndex)];
}

const TWrenpadHighlightLineItem &TWrenpadHighlightLineItems::Items(int AIndex) const
{
    CheckIndex(AIndex);
    return *FItems[std::size_t(AIndex)];
}

TWrenpadHighlightLineItem &TWrenpadHighlightLineItems::Add()
{
    FItems.push_back(std::make_unique<TWrenpadHighlightLineItem>());
    return *FItems.back();
}

TWrenpadHighlightLineItem &TWrenpadHighlightLineItems::Insert(int AIndex)
{
    // Unlike CheckIndex this accepts Count() itself, which appends: with 3 items, 0 to 3 are valid
    // here but only 0 to 2 in Delete.
    if (AIndex < 0 || AIndex > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    auto it = FItems.insert(FItems.begin() + AIndex, std::make_unique<TWrenpadHighlightLineItem>());
    return **it;
}

void TWrenpadHighlightLineItems::Delete(int AIndex)
{
    CheckIndex(AIndex);
    FItems.erase(FItems.begin() + AIndex);
}

bool TWrenpadHighlightLineItems::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadHighlightLineItems *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    // Without this test, assigning a list to itself would clear the items it is about to copy.
    if (source == this)
        return true;
    FItems.clear();
    for (const auto &item : source->FItems)
        Add().Assign(*item);
    return true;
}

const TWrenpadHighlightLineItem *TWrenpadHighlightLine::FindMatch(const QString &ALineText) const
{
    if (!FActive)
        return nullptr;
    // QString::left returns the whole string for a negative length, so qMax turns a negative limit
    // into an empty text instead.
    const QString text = ALineText.left(qMax(0, FMaxLineLength));
    // Runs backwards so that later items win: if items 0 and 2 both match, item 2 is returned. The
    // pointer refers to an item the list still owns.
    for (int i = FItems.Count() - 1; i >= 0; --i)
        if (FItems.Items(i).Matches(text))
            return &FItems.Items(i);
    return nullptr;
}

bool TWrenpadHighlightLine::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadHighlightLine *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    FActive = source->FActive;
    FItems.Assign(source->FItems);
    FMaxLineLength = source->FMaxLineLength;
    return true;
}
