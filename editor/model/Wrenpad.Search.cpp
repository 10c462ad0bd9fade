/*
 * Keeps the settings and hits of a text search and reports changes through a callback; Execute
 * only raises scSearch, so the searching itself is left to the listener. Hits live in FItems as a
 * flat sorted list until FollowText copies them into FRuns, which from then on take the line
 * edits. An edit marks FItems stale, and CurrentItems rebuilds it from the runs before the next
 * and previous lookups read it. The lookups use binary search and so depend on hits staying in
 * text order.
 */
#include "editor/model/Wrenpad.Search.h"

#include "editor/model/Wrenpad.Search.Normal.h"
#include "editor/model/Wrenpad.Search.RegularExpressions.h"
#include "editor/model/Wrenpad.Search.Wildcard.h"

#include <algorithm>
#include <cmath>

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
    // The map and the in-selection settings report to the same listener; the value is moved only
    // in the last assignment, because the two before it still need it.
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

// Announces the new engine but starts no search, unlike SetEnabled and SetSearchText.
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
    // There is no test for an unchanged value, so setting the same text again repeats the search.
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
    // With following off, later line edits are ignored until FollowText is called again.
    FFollowing = false;
    FItemsStale = false;
    std::vector<THitRun>().swap(FRuns);
}

// Following the text

void TWrenpadSearch::FollowText()
{
    // Reads FItems directly, not through CurrentItems, so it must already hold the current hits.
    // Their lines are copied unchanged, which relies on a new run starting with a Base of 0.
    FRuns.clear();
    const std::size_t count = FItems.size();
    // About as many runs as hits in a run: an edit moves the bases of the runs after it and the
    // hits of one run.
    FRunLength = std::max<std::size_t>(256, std::size_t(std::sqrt(double(count))));
    // 10,000 hits have a root of 100, so runs hold 256 and 40 are reserved; 1,000,000 hits give
    // runs of 1,000.
    FRuns.reserve(count / FRunLength + 1);
    for (std::size_t i = 0; i < count; i += FRunLength) {
        THitRun &run = FRuns.emplace_back();
        run.Hits.assign(FItems.begin() + std::ptrdiff_t(i),
                        FItems.begin() + std::ptrdiff_t(std::min(count, i + FRunLength)));
    }
    FFollowing = true;
    FItemsStale = false;
}

std::vector<TWrenpadSearch::THitRun>::iterator TWrenpadSearch::FirstRunReaching(int ALine)
{
    // Runs are never empty.
    return std::lower_bound(FRuns.begin(), FRuns.end(), ALine, [](const THitRun &ARun, int AValue) {
        return HitLine(ARun, ARun.Hits.back()) < AValue;
    });
}

void TWrenpadSearch::HitLinesInserted(int AIndex, int ACount)
{
    if (!FFollowing || ACount <= 0)
        return;
    auto run = FirstRunReaching(AIndex);
    if (run == FRuns.end())
        return;
    // This run straddles the insertion, so its hits move one by one and its base stays. Inserting
    // 2 lines at 10 turns hits on 8 and 12 into 8 and 14.
    if (HitLine(*run, run->Hits.front()) < AIndex) {
        for (TWrenpadSearchItem &hit : run->Hits)
            if (HitLine(*run, hit) >= AIndex) {
                hit.BeginTextPosition.Line += ACount;
                hit.EndTextPosition.Line += ACount;
            }
        ++run;
    }
    // Runs wholly at or after the insertion move by their base alone, without touching their hits.
    for (; run != FRuns.end(); ++run)
        run->Base += ACount;
    FItemsStale = true;
}

void TWrenpadSearch::HitLinesDeleted(int AIndex, int ACount)
{
    if (!FFollowing || ACount <= 0)
        return;
    auto run = FirstRunReaching(AIndex);
    if (run == FRuns.end())
        return;
    const int end = AIndex + ACount;
    // Handles each run that begins before the end of the deleted range. Deleting 3 lines at 10
    // turns hits on 9, 11 and 15 into 9 and 12.
    while (run != FRuns.end() && HitLine(*run, run->Hits.front()) < end) {
        std::vector<TWrenpadSearchItem> &hits = run->Hits;
        const int base = run->Base;
        std::erase_if(hits, [&](const TWrenpadSearchItem &AHit) {
            const int line = base + AHit.BeginTextPosition.Line;
            return line >= AIndex && line < end;
        });
        for (TWrenpadSearchItem &hit : hits)
            if (base + hit.BeginTextPosition.Line >= end) {
                hit.BeginTextPosition.Line -= ACount;
                hit.EndTextPosition.Line -= ACount;
            }
        // An emptied run must go, because FirstRunReaching and the loops here read its first or
        // last hit.
        run = hits.empty() ? FRuns.erase(run) : run + 1;
    }
    for (; run != FRuns.end(); ++run)
        run->Base -= ACount;
    FItemsStale = true;
}

// Swaps the hits that begin on lines AFirst to ALast for AHits, which carry absolute lines. AHits
// must be sorted and lie within those lines, or the order the searches need is lost.
void TWrenpadSearch::ReplaceLineHits(int AFirst, int ALast, const std::vector<TWrenpadSearchItem> &AHits)
{
    if (!FFollowing)
        return;
    auto run = FirstRunReaching(AFirst);
    while (run != FRuns.end() && HitLine(*run, run->Hits.front()) <= ALast) {
        const int base = run->Base;
        const std::size_t removed = std::erase_if(run->Hits, [&](const TWrenpadSearchItem &AHit) {
            const int line = base + AHit.BeginTextPosition.Line;
            return line >= AFirst && line <= ALast;
        });
        if (removed > 0)
            FItemsStale = true;
        run = run->Hits.empty() ? FRuns.erase(run) : run + 1;
    }
    if (AHits.empty())
        return;
    // Into the run that holds the first hit after the lines, or the last run; every hit left in it
    // lies before AFirst or after ALast.
    run = FirstRunReaching(AFirst);
    if (run == FRuns.end()) {
        // No hits are left at all, so the new ones need a run to go into.
        if (FRuns.empty())
            FRuns.emplace_back();
        run = FRuns.end() - 1;
    }
    const int base = run->Base;
    std::vector<TWrenpadSearchItem> &hits = run->Hits;
    auto place = std::find_if(hits.begin(), hits.end(), [&](const TWrenpadSearchItem &AHit) {
        return base + AHit.BeginTextPosition.Line > ALast;
    });
    place = hits.insert(place, AHits.begin(), AHits.end());
    for (auto hit = place; hit != place + std::ptrdiff_t(AHits.size()); ++hit) {
        hit->BeginTextPosition.Line -= base;
        hit->EndTextPosition.Line -= base;
    }
    // Splitting keeps single-run edits cheap as hits accumulate: with a run length of 256, 513
    // hits become 256 and 257. Both halves share the base, so no line needs recalculating. The
    // insert may move the runs, so the references into them must not be used afterwards.
    if (hits.size() > 2 * FRunLength) {
        const std::size_t half = hits.size() / 2;
        THitRun second;
        second.Base = base;
        second.Hits.assign(hits.begin() + std::ptrdiff_t(half), hits.end());
        hits.resize(half);
        FRuns.insert(run + 1, std::move(second));
    }
    FItemsStale = true;
}

// Rebuilds the flat list only when an edit has made it stale, so several edits in a row cost one
// rebuild. While following, the runs are the source, and changes made through the returned
// reference are lost at the next rebuild.
std::vector<TWrenpadSearchItem> &TWrenpadSearch::CurrentItems() const
{
    if (FFollowing && FItemsStale) {
        FItems.clear();
        for (const THitRun &run : FRuns)
            for (const TWrenpadSearchItem &hit : run.Hits)
                FItems.push_back({{hit.BeginTextPosition.Char, run.Base + hit.BeginTextPosition.Line},
                                  {hit.EndTextPosition.Char, run.Base + hit.EndTextPosition.Line}});
        FItemsStale = false;
    }
    return FItems;
}

bool TWrenpadSearch::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadSearch *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    // Fields are written directly so that the setters do not raise an event for each; one
    // scRefresh follows at the end. Hits, visibility and this object's own listener are not
    // copied.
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

// Returns the first hit that begins at or after the position. Past the last one it wraps to 0 if
// soWrapAround is set, otherwise gives -1.
int TWrenpadSearch::GetNextSearchItemIndex(const TWrenpadTextPosition &ATextPosition) const
{
    CurrentItems();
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

// Compares ends rather than begins, so a position inside a hit yields the hit before it. Ahead of
// the first end it wraps to the last hit or gives -1.
int TWrenpadSearch::GetPreviousSearchItemIndex(const TWrenpadTextPosition &ATextPosition) const
{
    CurrentItems();
    const int count = int(FItems.size());
    if (count == 0)
        return -1;
    if (ATextPosition < FItems.front().EndTextPosition)
        return FOptions.Contains(TWrenpadSearchOption::soWrapAround) ? count - 1 : -1;
    if (FItems.back().EndTextPosition <= ATextPosition)
        return count - 1;
    // The last item that ends at or before the position: its successor ends after it.
    int low = 0;
    // Stops one short of the last hit so that mid + 1 stays valid; the last hit was handled above.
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

// The caller owns the new engine. Normal and extended search share one class and differ by its
// flag; a value outside the listed cases also ends up as a normal search.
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
