#pragma once
// Tab width and what the Tab key does.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

class TWrenpadTabs : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadTabs)

    TWrenpadTabOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadTabOptions AValue) { SetProperty(FOptions, AValue); }
    void SetOption(TWrenpadTabOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
    // The control takes the Tab key instead of passing the focus on.
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool AValue) { SetProperty(FWantTabs, AValue); }
    // Columns per tab, 1 to 256.
    int Width() const { return FWidth; }
    void SetWidth(int AValue);

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TWrenpadTabOptions FOptions{TWrenpadTabOption::toColumns, TWrenpadTabOption::toSelectedBlockIndent};
    bool FWantTabs = true;
    int FWidth = 2;
};
