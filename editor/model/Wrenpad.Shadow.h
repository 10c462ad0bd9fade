#pragma once
// The settings of a shadow the control draws beside a part of itself (the minimap, the left edge of
// horizontally scrolled text). Each kind is its own class, so that Assign only takes its own kind.

#include "editor/model/Wrenpad.Options.Base.h"

#include <cstdint>

template <typename TSelf, bool AVisibleByDefault> class TWrenpadShadowOptions : public TWrenpadOptionsBase
{
public:
    std::uint8_t AlphaBlending() const { return FAlphaBlending; }
    void SetAlphaBlending(std::uint8_t AValue) { SetProperty(FAlphaBlending, AValue); }
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue) { SetProperty(FColor, AValue); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }
    int Width() const { return FWidth; }
    void SetWidth(int AValue) { SetProperty(FWidth, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override
    {
        const auto *source = dynamic_cast<const TSelf *>(ASource);
        if (!source)
            return TWrenpadOptionsBase::AssignFrom(ASource);
        const TWrenpadShadowOptions &from = *source;
        FAlphaBlending = from.FAlphaBlending;
        FColor = from.FColor;
        FVisible = from.FVisible;
        FWidth = from.FWidth;
        DoChange();
        return true;
    }

private:
    std::uint8_t FAlphaBlending = 96;
    TColor FColor = clBlack;
    bool FVisible = AVisibleByDefault;
    int FWidth = 8;
};
