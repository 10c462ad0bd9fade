#pragma once
// The shadow drawn beside the minimap.

#include "editor/model/Wrenpad.Shadow.h"

class TWrenpadMinimapShadow : public TWrenpadShadowOptions<TWrenpadMinimapShadow, false>
{
public:
    WRENPAD_CLASS_NAME(TWrenpadMinimapShadow)
};
