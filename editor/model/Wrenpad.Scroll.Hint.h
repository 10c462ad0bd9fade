#pragma once
// The vertical scroll hint; a plain setting, changes notify nobody.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

class TWrenpadScrollHint : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadScrollHint)

    // The top line only, or the top and the bottom line.
    TWrenpadScrollHintFormat Format() const { return FFormat; }
    void SetFormat(TWrenpadScrollHintFormat AValue) { FFormat = AValue; }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TWrenpadScrollHintFormat FFormat = TWrenpadScrollHintFormat::shfTopLineOnly;
};
