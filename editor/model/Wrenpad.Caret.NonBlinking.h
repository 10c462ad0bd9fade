#pragma once
// The caret drawn without blinking, in the CaretNonBlinking colours.

#include "editor/model/Wrenpad.Options.Base.h"

class TWrenpadCaretNonBlinking : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadCaretNonBlinking)

    bool Active() const { return FActive; }
    void SetActive(bool AValue) { SetProperty(FActive, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    bool FActive = false;
};
