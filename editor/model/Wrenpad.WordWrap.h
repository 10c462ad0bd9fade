#pragma once
// Word wrap and the indicator drawn on rows that continue the line above.

#include "editor/model/Wrenpad.Glyph.h"
#include "editor/model/Wrenpad.Types.h"

class TWrenpadWordWrap : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadWordWrap)

    // The handler serves the indicator as well.
    void SetOnChange(TWrenpadNotifyEvent AValue) override;

    bool Active() const { return FActive; }
    void SetActive(bool AValue) { SetProperty(FActive, AValue); }
    TWrenpadGlyph &Indicator() { return FIndicator; }
    const TWrenpadGlyph &Indicator() const { return FIndicator; }
    void SetIndicator(const TWrenpadGlyph &AValue) { FIndicator.Assign(AValue); }
    TWrenpadWordWrapWidth Width() const { return FWidth; }
    void SetWidth(TWrenpadWordWrapWidth AValue) { SetProperty(FWidth, AValue); }

    // Draws the indicator picture (a return arrow beside four text lines) once, in the two colours,
    // and makes it the indicator's bitmap; nothing while it exists.
    void CreateIndicatorBitmap(TColor AArrowColor, TColor ALineColor);
    // Drops the picture, so that the next call draws it again (after a colour change).
    void FreeIndicatorBitmap() { FIndicatorBitmap = QImage(); }
    const QImage &IndicatorBitmap() const { return FIndicatorBitmap; }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    bool FActive = false;
    TWrenpadGlyph FIndicator;
    TWrenpadWordWrapWidth FWidth = TWrenpadWordWrapWidth::wwwPage;
    QImage FIndicatorBitmap;
};
