#pragma once
// The treatment of characters the document's encoding cannot hold.

#include "editor/model/Wrenpad.Options.Base.h"

class TWrenpadUnknownChars : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadUnknownChars)

    char ReplaceChar() const { return FReplaceChar; }
    void SetReplaceChar(char AValue) { FReplaceChar = AValue; }
    // Such characters are marked; the control hands this flag on to the line store.
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    char FReplaceChar = '?';
    bool FVisible = true;
};
