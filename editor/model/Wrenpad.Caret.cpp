/*
 * Hands one change handler to the caret's four parts and copies a whole caret, parts first and own
 * fields last.
 */
#include "editor/model/Wrenpad.Caret.h"

void TWrenpadCaret::SetOnChange(TWrenpadNotifyEvent AValue)
{
    FOffsets.SetOnChange(AValue);
    FStyles.SetOnChange(AValue);
    FMultiEdit.SetOnChange(AValue);
    FNonBlinking.SetOnChange(AValue);
    // Moved from last, because the four calls above still need the handler.
    OnChange = std::move(AValue);
}

bool TWrenpadCaret::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadCaret *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    // The parts may report their own changes from here on, before FOptions and FVisible are
    // copied; the DoChange at the end follows the complete state.
    FStyles.Assign(source->FStyles);
    FMultiEdit.Assign(source->FMultiEdit);
    FNonBlinking.Assign(source->FNonBlinking);
    FOffsets.Assign(source->FOffsets);
    FOptions = source->FOptions;
    FVisible = source->FVisible;
    DoChange();
    return true;
}
