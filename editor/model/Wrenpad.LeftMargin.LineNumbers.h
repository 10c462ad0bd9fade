#pragma once
// The line numbers of the left margin.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

class TWrenpadLeftMarginLineNumbers : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadLeftMarginLineNumbers)

    // The digit count in force, kept by the margin's digit-count computation.
    int AutosizeDigitCount() const { return FAutosizeDigitCount; }
    void SetAutosizeDigitCount(int AValue) { FAutosizeDigitCount = AValue; }

    // The smallest digit count, 2 to 12; setting it also sets the digit count in force.
    int DigitCount() const { return FDigitCount; }
    void SetDigitCount(int AValue);
    TWrenpadLeftMarginLineNumberOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadLeftMarginLineNumberOptions AValue) { SetProperty(FOptions, AValue); }
    void SetOption(TWrenpadLeftMarginLineNumberOption AOption, bool AEnabled)
    {
        FOptions.Set(AOption, AEnabled);
    }
    // The number of the first line; a negative value is 0.
    int StartFrom() const { return FStartFrom; }
    void SetStartFrom(int AValue);
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    int FAutosizeDigitCount = 4;
    int FDigitCount = 4;
    TWrenpadLeftMarginLineNumberOptions FOptions{TWrenpadLeftMarginLineNumberOption::lnoIntens};
    int FStartFrom = 1;
    bool FVisible = true;
};
