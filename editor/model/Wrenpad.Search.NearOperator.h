#pragma once
// The NEAR operator: "A NEAR B" finds the two words at a distance of MinDistance to MaxDistance
// words. Plain stored values; changes notify nobody.

#include "editor/model/Wrenpad.Options.Base.h"

class TWrenpadSearchNearOperator : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadSearchNearOperator)

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue) { FEnabled = AValue; }
    int MaxDistance() const { return FMaxDistance; }
    void SetMaxDistance(int AValue) { FMaxDistance = AValue; }
    int MinDistance() const { return FMinDistance; }
    void SetMinDistance(int AValue) { FMinDistance = AValue; }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    bool FEnabled = false;
    int FMaxDistance = 3;
    int FMinDistance = 1;
};
