/*
 * Holds an on/off flag, an option set and a caret shape, and routes whole-value changes through
 * SetProperty. AssignFrom copies all three from another object of the same type.
 */
#pragma once
// Settings of the extra carets of multi-caret editing.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

class TWrenpadCaretMultiEdit : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadCaretMultiEdit)

    bool Active() const { return FActive; }
    void SetActive(bool AValue) { SetProperty(FActive, AValue); }
    TWrenpadCaretMultiEditOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadCaretMultiEditOptions AValue) { SetProperty(FOptions, AValue); }
    // Edits the set in place without SetProperty, unlike SetOptions, which hands over the whole
    // set.
    void SetOption(TWrenpadCaretMultiEditOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
    TWrenpadCaretStyle Style() const { return FStyle; }
    void SetStyle(TWrenpadCaretStyle AValue) { SetProperty(FStyle, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    bool FActive = true;
    TWrenpadCaretMultiEditOptions FOptions{TWrenpadCaretMultiEditOption::meoShowActiveLine,
                                           TWrenpadCaretMultiEditOption::meoShowGhost};
    TWrenpadCaretStyle FStyle = TWrenpadCaretStyle::csThinVerticalLine;
};
