/*
 * Holds the blending value and option set of the visible-rows box; the options base supplies the
 * change notification, and AssignFrom copies the whole object.
 */
#pragma once
// The box in the minimap that marks the visible rows.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

#include <cstdint>

class TWrenpadMinimapIndicator : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadMinimapIndicator)

    std::uint8_t AlphaBlending() const { return FAlphaBlending; }
    void SetAlphaBlending(std::uint8_t AValue) { SetProperty(FAlphaBlending, AValue); }
    TWrenpadMinimapIndicatorOptions Options() const { return FOptions; }
    // Neither option setter calls DoChange, unlike SetAlphaBlending, so a caller gets no
    // notification from them.
    void SetOptions(TWrenpadMinimapIndicatorOptions AValue) { FOptions = AValue; }
    void SetOption(TWrenpadMinimapIndicatorOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    std::uint8_t FAlphaBlending = 96;
    TWrenpadMinimapIndicatorOptions FOptions;
};
