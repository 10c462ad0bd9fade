/*
 * Collects the settings of the folding column and owns, by value, the guide-line, hint and
 * text-folding settings beneath it. Changes to mark style, options, padding, width and visibility
 * go through setters that raise OnChange with the kind of update. The other plain setters just
 * store, as do the guide lines and the hint, which have no event of their own. ChangeScale and
 * AssignFrom alter many values and raise one event at the end.
 */
#pragma once
// The code-folding column, its guide lines, the collapsed-block hint and folding by indentation.

#include "editor/model/Wrenpad.CodeFolding.GuideLines.h"
#include "editor/model/Wrenpad.CodeFolding.Hint.h"
#include "editor/model/Wrenpad.TextFolding.h"

#include <cstdint>

// Tells the control whether to repaint (fcRefresh) or to show or hide the column (fcVisible).
using TWrenpadCodeFoldingChangeEvent = std::function<void(TWrenpadCodeFoldingChanges AEvent)>;

class TWrenpadCodeFolding : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadCodeFolding)

    // Run-time state: the mouse is over a hint indicator.
    bool MouseOverHint = false;
    // May stay empty: DoChange tests it before the call.
    TWrenpadCodeFoldingChangeEvent OnChange;

    int CollapsedRowCharacterCount() const { return FCollapsedRowCharacterCount; }
    // Raises no event, like SetDelayInterval and SetOutlining; the value counts from the next time
    // it is read.
    void SetCollapsedRowCharacterCount(int AValue) { FCollapsedRowCharacterCount = AValue; }
    std::uint32_t DelayInterval() const { return FDelayInterval; }
    void SetDelayInterval(std::uint32_t AValue) { FDelayInterval = AValue; }
    TWrenpadCodeFoldingGuideLines &GuideLines() { return FGuideLines; }
    const TWrenpadCodeFoldingGuideLines &GuideLines() const { return FGuideLines; }
    // Copying the guide lines alone raises no event, whereas assigning the whole folding object
    // ends with one.
    void SetGuideLines(const TWrenpadCodeFoldingGuideLines &AValue) { FGuideLines.Assign(AValue); }
    TWrenpadCodeFoldingHint &Hint() { return FHint; }
    const TWrenpadCodeFoldingHint &Hint() const { return FHint; }
    void SetHint(const TWrenpadCodeFoldingHint &AValue) { FHint.Assign(AValue); }
    TWrenpadCodeFoldingMarkStyle MarkStyle() const { return FMarkStyle; }
    void SetMarkStyle(TWrenpadCodeFoldingMarkStyle AValue);
    TWrenpadCodeFoldingOptions Options() const { return FOptions; }
    // Repaints on every assignment, changed or not.
    void SetOptions(TWrenpadCodeFoldingOptions AValue);
    // Changes one option in the set without raising an event; SetOptions stores a whole set and
    // raises fcRefresh.
    void SetOption(TWrenpadCodeFoldingOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
    bool Outlining() const { return FOutlining; }
    void SetOutlining(bool AValue) { FOutlining = AValue; }
    int Padding() const { return FPadding; }
    void SetPadding(int AValue);
    TWrenpadTextFolding &TextFolding() { return FTextFolding; }
    const TWrenpadTextFolding &TextFolding() const { return FTextFolding; }
    void SetTextFolding(const TWrenpadTextFolding &AValue) { FTextFolding.Assign(AValue); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    int Width() const { return FWidth; }
    // A negative width is 0.
    void SetWidth(int AValue);

    // The pixels the column takes: Width while visible, else 0.
    int GetWidth() const { return FVisible ? FWidth : 0; }

    // Applies the ratio to the paddings, the width and the hint glyph as they stand now, so
    // repeated calls compound instead of starting again from the defaults.
    void ChangeScale(int AMultiplier, int ADivider);

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    void DoChange(TWrenpadCodeFoldingChanges AEvent)
    {
        if (OnChange)
            OnChange(AEvent);
    }

    int FCollapsedRowCharacterCount = 20;
    std::uint32_t FDelayInterval = 300;
    TWrenpadCodeFoldingGuideLines FGuideLines;
    TWrenpadCodeFoldingHint FHint;
    TWrenpadCodeFoldingMarkStyle FMarkStyle = TWrenpadCodeFoldingMarkStyle::msSquare;
    TWrenpadCodeFoldingOptions FOptions{
        TWrenpadCodeFoldingOption::cfoAutoPadding, TWrenpadCodeFoldingOption::cfoAutoWidth,
        TWrenpadCodeFoldingOption::cfoHighlightMatchingPair, TWrenpadCodeFoldingOption::cfoShowTreeLine,
        TWrenpadCodeFoldingOption::cfoExpandByHintClick};
    bool FOutlining = false;
    int FPadding = 2;
    TWrenpadTextFolding FTextFolding;
    // Hidden at first, so GetWidth returns 0 although FWidth starts at 14.
    bool FVisible = false;
    int FWidth = 14;
};
