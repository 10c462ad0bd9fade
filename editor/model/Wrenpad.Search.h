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

    // The hits in text order; the control fills them. While the hits follow the text (see
    // FollowText) the vector is made again from the kept hits once an edit has moved them; a change
    // made through it lasts until then, as it lasted until the next search before.
    std::vector<TWrenpadSearchItem> &Items() { return CurrentItems(); }
    const std::vector<TWrenpadSearchItem> &Items() const { return CurrentItems(); }

    // Hits that follow the text: after a search whose hits each lie in one line and depend on that
    // line alone, the control keeps them in step with the edits instead of searching the whole text
    // again. FollowText takes the current hits (in text order, each in one line) into runs whose
    // lines are counted from a base of their own, so that moving every hit after an edit changes
    // one base per run. HitLinesInserted and HitLinesDeleted move the hits with the lines (the hits
    // of deleted lines go); ReplaceLineHits puts the hits found again in lines AFirst..ALast in
    // place of their old ones. ClearItems ends the following.
    void FollowText();
    bool FollowingText() const { return FFollowing; }
    void HitLinesInserted(int AIndex, int ACount);
    void HitLinesDeleted(int AIndex, int ACount);
    // AHits in text order, each in one of the lines AFirst..ALast.
    void ReplaceLineHits(int AFirst, int ALast, const std::vector<TWrenpadSearchItem> &AHits);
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

    // A run of consecutive hits; the line of each is Base plus the line it holds.
    struct THitRun
    {
        int Base = 0;
        std::vector<TWrenpadSearchItem> Hits;
    };
    static int HitLine(const THitRun &ARun, const TWrenpadSearchItem &AHit)
    {
        return ARun.Base + AHit.BeginTextPosition.Line;
    }
    // The first run with a hit in line ALine or after it.
    std::vector<THitRun>::iterator FirstRunReaching(int ALine);
    // The hits of the runs after an edit has moved them, else the vector as it stands.
    std::vector<TWrenpadSearchItem> &CurrentItems() const;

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
    mutable std::vector<TWrenpadSearchItem> FItems;
    bool FFollowing = false;
    // The runs have changed since FItems was made from them.
    mutable bool FItemsStale = false;
    std::vector<THitRun> FRuns;
    // A run that grows past twice this length is split.
    std::size_t FRunLength = 0;
};

// A new engine of kind AEngine, with its Engine set to the kind: seNormal and seExtended the normal
// engine (with escapes for seExtended), seRegularExpression the regular-expression engine,
// seWildcard the wildcard engine.
std::unique_ptr<TWrenpadSearchBase> CreateSearchEngineOfKind(TWrenpadSearchEngine AEngine);
