#pragma once
// The highlight of the line that holds the caret, with its optional indicator picture in the margin.

#include "editor/model/Wrenpad.Glyph.h"

class TWrenpadActiveLine : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadActiveLine)

    TWrenpadActiveLine();

    // The handler serves the indicator as well.
    void SetOnChange(TWrenpadNotifyEvent AValue) override;

    TWrenpadGlyph &Indicator() { return FIndicator; }
    const TWrenpadGlyph &Indicator() const { return FIndicator; }
    void SetIndicator(const TWrenpadGlyph &AValue) { FIndicator.Assign(AValue); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TWrenpadGlyph FIndicator;
    bool FVisible = true;
};
