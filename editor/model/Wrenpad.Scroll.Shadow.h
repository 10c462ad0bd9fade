#pragma once
// The shadow drawn at the left edge of the text while it is scrolled horizontally.

#include "editor/model/Wrenpad.Shadow.h"

class TWrenpadScrollShadow : public TWrenpadShadowOptions<TWrenpadScrollShadow, true>
{
public:
    WRENPAD_CLASS_NAME(TWrenpadScrollShadow)
};
