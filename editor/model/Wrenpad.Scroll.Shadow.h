#pragma once
// The shadow drawn at the left edge of the text while it is scrolled horizontally.

#include "editor/model/Wrenpad.Options.Base.h"

#include <cstdint>

class TWrenpadScrollShadow : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadScrollShadow)

    std::uint8_t AlphaBlending() const { return FAlphaBlending; }
    void SetAlphaBlending(std::uint8_t AValue) { SetProperty(FAlphaBlending, AValue); }
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue) { SetProperty(FColor, AValue); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }
    int Width() const { return FWidth; }
    void SetWidth(int AValue) { SetProperty(FWidth, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    std::uint8_t FAlphaBlending = 96;
    TColor FColor = clBlack;
    bool FVisible = true;
    int FWidth = 8;
};
