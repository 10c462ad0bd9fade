/*
 * Applies changes to the folding settings and raises an event that names the kind of update. The
 * setters store first and raise second, so a handler that reads the object back sees the new
 * value. Changing the visibility raises fcVisible; the other changes here raise fcRefresh. Scaling
 * and copying write this object's own fields directly and end in one event.
 */
#include "editor/model/Wrenpad.CodeFolding.h"

void TWrenpadCodeFolding::SetMarkStyle(TWrenpadCodeFoldingMarkStyle AValue)
{
    if (AValue == FMarkStyle)
        return;
    FMarkStyle = AValue;
    DoChange(TWrenpadCodeFoldingChanges::fcRefresh);
}

void TWrenpadCodeFolding::SetOptions(TWrenpadCodeFoldingOptions AValue)
{
    FOptions = AValue;
    DoChange(TWrenpadCodeFoldingChanges::fcRefresh);
}

void TWrenpadCodeFolding::SetPadding(int AValue)
{
    if (AValue == FPadding)
        return;
    FPadding = AValue;
    DoChange(TWrenpadCodeFoldingChanges::fcRefresh);
}

void TWrenpadCodeFolding::SetVisible(bool AValue)
{
    if (AValue == FVisible)
        return;
    FVisible = AValue;
    // GetWidth switches between FWidth and 0 here, for example from 14 to 0, so this is more than
    // a repaint.
    DoChange(TWrenpadCodeFoldingChanges::fcVisible);
}

void TWrenpadCodeFolding::SetWidth(int AValue)
{
    // Clamped before the comparison: with a stored 0, a request for -5 becomes 0 and raises
    // nothing; with a stored 14 it stores 0 and raises one event.
    AValue = qMax(0, AValue);
    if (AValue == FWidth)
        return;
    FWidth = AValue;
    DoChange(TWrenpadCodeFoldingChanges::fcRefresh);
}

void TWrenpadCodeFolding::ChangeScale(int AMultiplier, int ADivider)
{
    FGuideLines.SetPadding(ScaleValue(FGuideLines.Padding(), AMultiplier, ADivider));
    // Written to the fields directly, since SetPadding and SetWidth would raise events of their
    // own.
    FPadding = ScaleValue(FPadding, AMultiplier, ADivider);
    FWidth = ScaleValue(FWidth, AMultiplier, ADivider);
    FHint.Indicator().Glyph().ChangeScale(AMultiplier, ADivider);
    DoChange(TWrenpadCodeFoldingChanges::fcRefresh);
}

bool TWrenpadCodeFolding::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadCodeFolding *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    // MouseOverHint and OnChange are left out, so the target keeps its own run-time state and
    // handler.
    FCollapsedRowCharacterCount = source->FCollapsedRowCharacterCount;
    FDelayInterval = source->FDelayInterval;
    FGuideLines.Assign(source->FGuideLines);
    FHint.Assign(source->FHint);
    FMarkStyle = source->FMarkStyle;
    FOptions = source->FOptions;
    FOutlining = source->FOutlining;
    FPadding = source->FPadding;
    FTextFolding.Assign(source->FTextFolding);
    FVisible = source->FVisible;
    FWidth = source->FWidth;
    DoChange(TWrenpadCodeFoldingChanges::fcRefresh);
    return true;
}
