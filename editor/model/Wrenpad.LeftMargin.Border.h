#pragma once
// The left margin's border line.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

class TWrenpadLeftMarginBorder : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadLeftMarginBorder)

    TWrenpadLeftMarginBorderStyle Style() const { return FStyle; }
    // Notifies on every assignment, changed or not.
    void SetStyle(TWrenpadLeftMarginBorderStyle AValue)
    {
        FStyle = AValue;
        DoChange();
    }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TWrenpadLeftMarginBorderStyle FStyle = TWrenpadLeftMarginBorderStyle::mbsNone;
};
