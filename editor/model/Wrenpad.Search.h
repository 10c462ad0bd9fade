#pragma once
// The control's search settings and the current search results. The object does not search: a new
// search text, or switching the search on, raises scSearch, and the control then runs its search-all
// with an engine (Wrenpad.Search.Base) and fills Items.

#include "editor/model/Wrenpad.Search.Base.h"
#include "editor/model/Wrenpad.Search.InSelection.h"
#include "editor/model/Wrenpad.Search.Map.h"
#include "editor/model/Wrenpad.Search.NearOperator.h"

#include <memory>
#include <vector>

// One hit, from its first character to the position after its last.
struct TWrenpadSearchItem
{
    TWrenpadTextPosition BeginTextPosition;
    TWrenpadTextPosition EndTextPosition;

    friend bool operator==(const TWrenpadSearchItem &, const TWrenpadSearchItem &) = default;
};

class TWrenpadSearch : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadSearch)

    TWrenpadSearch() = default;
    ~TWrenpadSearch() override;

    bool Enabled() const { return FEnabled; }
    // A change raises scSearch.
    void SetEnabled(bool AValue);
    TWrenpadSearchEngine Engine() const { return FEngine; }
    // A change raises scEngineUpdate.
    void SetEngine(TWrenpadSearchEngine AValue);
    TWrenpadSearchInSelection &InSelection() { return FInSelection; }
    const TWrenpadSearchInSelection &InSelection() const { return FInSelection; }
    void SetInSelection(const TWrenpadSearchInSelection &AValue) { FInSelection.Assign(AValue); }
    TWrenpadSearchMap &Map() { return FMap; }
    const TWrenpadSearchMap &Map() const { return FMap; }
    void SetMap(const TWrenpadSearchMap &AValue) { FMap.Assign(AValue); }
    TWrenpadSearchNearOperator &NearOperator() { return FNearOperator; }
    const TWrenpadSearchNearOperator &NearOperator() const { return FNearOperator; }
    void SetNearOperator(const TWrenpadSearchNearOperator &AValue) { FNearOperator.Assign(AValue); }
    TWrenpadSearchOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadSearchOptions AValue) { FOptions = AValue; }
    // Adds or removes one option; notifies nobody.
    void SetOption(TWrenpadSearchOption AOption, bool AEnabled);
    TWrenpadResultPosition ResultPosition() const { return FResultPosition; }
    void SetResultPosition(TWrenpadResultPosition AValue) { FResultPosition = AValue; }
    const QString &SearchText() const { return FSearchText; }
    // Always raises scSearch, also for the same text: the user asked to search again.
    void SetSearchText(const QString &AValue);
    bool Visible() const { return FVisible; }
    // A change raises scVisible.
    void SetVisible(bool AValue);

    // The handler of this object, handed on to Map and InSelection (NearOperator notifies nobody).
    // Assign it through here; OnChange alone would leave the sub-objects without it.
    void SetOnChange(TWrenpadSearchChangeEvent AValue);
    TWrenpadSearchChangeEvent OnChange;

    // The hits in text order; the control fills them.
    std::vector<TWrenpadSearchItem> &Items() { return FItems; }
    const std::vector<TWrenpadSearchItem> &Items() const { return FItems; }
    // The current hit; set by the control.
    int ItemIndex = 0;

    // Raises scSearch.
    void Execute();
    void ClearItems();
    // The first hit that begins at or after ATextPosition; with soWrapAround the first hit when
    // every hit begins before it. -1 when there is none.
    int GetNextSearchItemIndex(const TWrenpadTextPosition &ATextPosition) const;
    // The last hit that ends at or before ATextPosition; with soWrapAround the last hit when every
    // hit ends after it. -1 when there is none.
    int GetPreviousSearchItemIndex(const TWrenpadTextPosition &ATextPosition) const;

protected:
    // Copies Enabled, SearchText, Engine and Options and assigns the three sub-objects (map and
    // in-selection raise their own notifications), then raises scRefresh.
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    void DoChange(TWrenpadSearchChanges AEvent);

    bool FEnabled = true;
    TWrenpadSearchEngine FEngine = TWrenpadSearchEngine::seNormal;
    TWrenpadSearchInSelection FInSelection;
    TWrenpadSearchMap FMap;
    TWrenpadSearchNearOperator FNearOperator;
    TWrenpadSearchOptions FOptions{
        TWrenpadSearchOption::soBeepIfStringNotFound, TWrenpadSearchOption::soHighlightResults,
        TWrenpadSearchOption::soSearchOnTyping, TWrenpadSearchOption::soShowSearchMatchNotFound};
    TWrenpadResultPosition FResultPosition = TWrenpadResultPosition::rpMiddle;
    QString FSearchText;
    bool FVisible = false;
    std::vector<TWrenpadSearchItem> FItems;
};

// A new engine of kind AEngine, with its Engine set to the kind: seNormal and seExtended the normal
// engine (with escapes for seExtended), seRegularExpression the regular-expression engine,
// seWildcard the wildcard engine.
std::unique_ptr<TWrenpadSearchBase> CreateSearchEngineOfKind(TWrenpadSearchEngine AEngine);
