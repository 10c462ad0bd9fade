/*
 * Groups four settings objects, held by value, with the caret's own option set and visibility
 * flag. The mutable accessors let callers change a part in place, and because SetOnChange gives
 * the parts the same handler, such a change can reach the owner without passing through this
 * class. AssignFrom copies the parts and the own fields together.
 */
#pragma once
// The caret settings: shapes, offsets, multi-caret editing and the non-blinking caret.

#include "editor/model/Wrenpad.Caret.MultiEdit.h"
#include "editor/model/Wrenpad.Caret.NonBlinking.h"
#include "editor/model/Wrenpad.Caret.Offsets.h"
#include "editor/model/Wrenpad.Caret.Styles.h"

class TWrenpadCaret : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadCaret)

    // The handler serves the four sub-objects as well.
    void SetOnChange(TWrenpadNotifyEvent AValue) override;

    TWrenpadCaretMultiEdit &MultiEdit() { return FMultiEdit; }
    const TWrenpadCaretMultiEdit &MultiEdit() const { return FMultiEdit; }
    // Copies the contents into the existing part, so references obtained earlier from MultiEdit()
    // stay valid. The other part setters work the same way.
    void SetMultiEdit(const TWrenpadCaretMultiEdit &AValue) { FMultiEdit.Assign(AValue); }
    TWrenpadCaretNonBlinking &NonBlinking() { return FNonBlinking; }
    const TWrenpadCaretNonBlinking &NonBlinking() const { return FNonBlinking; }
    void SetNonBlinking(const TWrenpadCaretNonBlinking &AValue) { FNonBlinking.Assign(AValue); }
    TWrenpadCaretOffsets &Offsets() { return FOffsets; }
    const TWrenpadCaretOffsets &Offsets() const { return FOffsets; }
    void SetOffsets(const TWrenpadCaretOffsets &AValue) { FOffsets.Assign(AValue); }
    TWrenpadCaretOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadCaretOptions AValue) { SetProperty(FOptions, AValue); }
    // Changes one flag straight in the set; SetOptions is the one that takes the SetProperty
    // route.
    void SetOption(TWrenpadCaretOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
    TWrenpadCaretStyles &Styles() { return FStyles; }
    const TWrenpadCaretStyles &Styles() const { return FStyles; }
    void SetStyles(const TWrenpadCaretStyles &AValue) { FStyles.Assign(AValue); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TWrenpadCaretMultiEdit FMultiEdit;
    TWrenpadCaretNonBlinking FNonBlinking;
    TWrenpadCaretOffsets FOffsets;
    TWrenpadCaretOptions FOptions;
    TWrenpadCaretStyles FStyles;
    bool FVisible = true;
};
