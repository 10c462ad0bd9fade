#include "editor/model/Wrenpad.Search.h"

#include "editor/model/Wrenpad.Search.Normal.h"
#include "editor/model/Wrenpad.Search.RegularExpressions.h"
#include "editor/model/Wrenpad.Search.Wildcard.h"

TWrenpadSearch::~TWrenpadSearch()
{
    ClearItems();
}

void TWrenpadSearch::DoChange(TWrenpadSearchChanges AEvent)
{
    if (OnChange)
        OnChange(AEvent);
}

void TWrenpadSearch::SetOnChange(TWrenpadSearchChangeEvent AValue)
{
    OnChange = AValue;
    FMap.OnChange = AValue;
    FInSelection.OnChange = std::move(AValue);
}

void TWrenpadSearch::SetEnabled(bool AValue)
{
    if (FEnabled == AValue)
        return;
    FEnabled = AValue;
    Execute();
}

void TWrenpadSearch::SetEngine(TWrenpadSearchEngine AValue)
{
    if (FEngine == AValue)
        return;
    FEngine = AValue;
    DoChange(TWrenpadSearchChanges::scEngineUpdate);
}

void TWrenpadSearch::SetOption(TWrenpadSearchOption AOption, bool AEnabled)
{
    // The set holds 16 members.
    if (static_cast<int>(AOption) > 15)
        return;
    FOptions.Set(AOption, AEnabled);
}

void TWrenpadSearch::SetSearchText(const QString &AValue)
{
    FSearchText = AValue;
    Execute();
}

void TWrenpadSearch::SetVisible(bool AValue)
{
    if (FVisible == AValue)
        return;
    FVisible = AValue;
    DoChange(TWrenpadSearchChanges::scVisible);
}

void TWrenpadSearch::Execute()
{
    DoChange(TWrenpadSearchChanges::scSearch);
}

void TWrenpadSearch::ClearItems()
{
    FItems.clear();
    FItems.shrink_to_fit();
}

bool TWrenpadSearch::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadSearch *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    FEnabled = source->FEnabled;
    FSearchText = source->FSearchText;
    FEngine = source->FEngine;
    FOptions = source->FOptions;
    FMap.Assign(source->FMap);
    FInSelection.Assign(source->FInSelection);
    FNearOperator.Assign(source->FNearOperator);
    DoChange(TWrenpadSearchChanges::scRefresh);
    return true;
}

int TWrenpadSearch::GetNextSearchItemIndex(const TWrenpadTextPosition &ATextPosition) const
{
    const int count = int(FItems.size());
    if (count == 0)
        return -1;
    if (ATextPosition <= FItems.front().BeginTextPosition)
        return 0;
    if (FItems.back().BeginTextPosition < ATextPosition)
        return FOptions.Contains(TWrenpadSearchOption::soWrapAround) ? 0 : -1;
    // The item whose begin is the first at or after the position: its predecessor begins before it.
    int low = 1;
    int high = count - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const TWrenpadTextPosition begin = FItems[std::size_t(mid)].BeginTextPosition;
        if (FItems[std::size_t(mid - 1)].BeginTextPosition < ATextPosition && ATextPosition <= begin)
            return mid;
        if (ATextPosition <= begin)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return -1;
}

int TWrenpadSearch::GetPreviousSearchItemIndex(const TWrenpadTextPosition &ATextPosition) const
{
    const int count = int(FItems.size());
    if (count == 0)
        return -1;
    if (ATextPosition < FItems.front().EndTextPosition)
        return FOptions.Contains(TWrenpadSearchOption::soWrapAround) ? count - 1 : -1;
    if (FItems.back().EndTextPosition <= ATextPosition)
        return count - 1;
    // The last item that ends at or before the position: its successor ends after it.
    int low = 0;
    int high = count - 2;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const TWrenpadTextPosition end = FItems[std::size_t(mid)].EndTextPosition;
        if (end <= ATextPosition && ATextPosition < FItems[std::size_t(mid + 1)].EndTextPosition)
            return mid;
        if (ATextPosition < end)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return -1;
}

std::unique_ptr<TWrenpadSearchBase> CreateSearchEngineOfKind(TWrenpadSearchEngine AEngine)
{
    switch (AEngine) {
    case TWrenpadSearchEngine::seExtended:
        return std::make_unique<TWrenpadNormalSearch>(true);
    case TWrenpadSearchEngine::seRegularExpression:
        return std::make_unique<TWrenpadRegexSearch>();
    case TWrenpadSearchEngine::seWildcard:
        return std::make_unique<TWrenpadWildcardSearch>();
    case TWrenpadSearchEngine::seNormal:
        break;
    }
    return std::make_unique<TWrenpadNormalSearch>(false);
}
