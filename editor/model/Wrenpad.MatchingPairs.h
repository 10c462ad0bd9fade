#pragma once
// Matching pairs; plain settings read by painting and typing, changes notify nobody.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

class TWrenpadMatchingPairs : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadMatchingPairs)

    bool Active() const { return FActive; }
    void SetActive(bool AValue) { FActive = AValue; }
    // Typing an opening token inserts its closing token.
    bool AutoComplete() const { return FAutoComplete; }
    void SetAutoComplete(bool AValue) { FAutoComplete = AValue; }
    TWrenpadMatchingPairOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadMatchingPairOptions AValue) { FOptions = AValue; }
    void SetOption(TWrenpadMatchingPairOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    bool FActive = true;
    bool FAutoComplete = false;
    TWrenpadMatchingPairOptions FOptions{TWrenpadMatchingPairOption::mpoUseMatchedColor};
};
