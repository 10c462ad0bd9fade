#pragma once
// The messages the HTML cleaning component raises.

#include "platform/ResourceStrings.h"

extern TResourceString SSprucelLoadLibraryError; // "Failed to load Tidy DLL."
extern TResourceString SSprucelSetOptionsError;  // "Failed to set Tidy options."
