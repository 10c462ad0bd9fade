/*
 * Stores two pixel counts, both zero at first, so the caret stays unshifted until one is set. The
 * setters pass values on unclamped, negative ones included.
 */
#pragma once
// Pixels added to the caret's position.

#include "editor/model/Wrenpad.Options.Base.h"

class TWrenpadCaretOffsets : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadCaretOffsets)

    int Left() const { return FLeft; }
    void SetLeft(int AValue) { SetProperty(FLeft, AValue); }
    int Top() const { return FTop; }
    void SetTop(int AValue) { SetProperty(FTop, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    int FLeft = 0;
    int FTop = 0;
};
