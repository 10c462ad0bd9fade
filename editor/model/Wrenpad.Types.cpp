/*
 * Implements the parts of the shared types that need more than a line: padding changes, the
 * duplicate test for completion items and the stored names of the search engines. Padding setters
 * share one path that clamps, compares and then notifies. The two search engine conversions mirror
 * each other, so a new engine needs its name in both.
 */
#include "editor/model/Wrenpad.Types.h"

namespace {

// Leading and trailing characters up to the blank are dropped, as the item texts are compared.
QStringView TrimBlanks(QStringView AText)
{
    qsizetype first = 0;
    qsizetype last = AText.size();
    // For " ab ", first stops at 1 and last at 3, leaving the two letters. In an all-blank text
    // first meets last, and the result is an empty view.
    while (first < last && AText[first].unicode() <= 0x20)
        ++first;
    while (last > first && AText[last - 1].unicode() <= 0x20)
        --last;
    return AText.sliced(first, last - first);
}

} // namespace

void TWrenpadCodeFoldingHintIndicatorPadding::Assign(const TWrenpadCodeFoldingHintIndicatorPadding &ASource)
{
    if (&ASource == this)
        return;
    // Compared before the copy overwrites the old sides. The handler then runs at most once, with
    // all four sides already in place.
    const bool changed = FLeft != ASource.FLeft || FTop != ASource.FTop || FRight != ASource.FRight ||
                         FBottom != ASource.FBottom;
    FLeft = ASource.FLeft;
    FTop = ASource.FTop;
    FRight = ASource.FRight;
    FBottom = ASource.FBottom;
    if (changed && OnChange)
        OnChange(this);
}

void TWrenpadCodeFoldingHintIndicatorPadding::SetSide(int &ASide, int AValue)
{
    // Clamped before the comparison, so -5 for a side that is already 0 counts as no change and
    // raises nothing.
    if (AValue < 0)
        AValue = 0;
    if (ASide == AValue)
        return;
    ASide = AValue;
    if (OnChange)
        OnChange(this);
}

bool CompletionProposalItemExists(const QList<TWrenpadCompletionProposalItem> &AItems,
                                  const TWrenpadCompletionProposalItem &AItem)
{
    const QStringView keyword = TrimBlanks(AItem.Keyword);
    const QStringView description = TrimBlanks(AItem.Description);
    for (const TWrenpadCompletionProposalItem &item : AItems) {
        if (TrimBlanks(item.Keyword) == keyword && TrimBlanks(item.Description) == description)
            return true;
    }
    return false;
}

QString SearchEngineToString(TWrenpadSearchEngine AEngine)
{
    switch (AEngine) {
    case TWrenpadSearchEngine::seExtended:
        return QStringLiteral("Extended");
    case TWrenpadSearchEngine::seRegularExpression:
        return QStringLiteral("RegularExpression");
    case TWrenpadSearchEngine::seWildcard:
        return QStringLiteral("Wildcard");
    case TWrenpadSearchEngine::seNormal:
        // Falls to the final return, which also covers a value outside the enumeration.
        break;
    }
    return QStringLiteral("Normal");
}

TWrenpadSearchEngine StringToSearchEngine(const QString &AText)
{
    if (AText == QLatin1String("Extended"))
        return TWrenpadSearchEngine::seExtended;
    if (AText == QLatin1String("RegularExpression"))
        return TWrenpadSearchEngine::seRegularExpression;
    if (AText == QLatin1String("Wildcard"))
        return TWrenpadSearchEngine::seWildcard;
    return TWrenpadSearchEngine::seNormal;
}
