/*
 * Defines the message texts raised by LoadFunctions and Run.
 */
#include "app/services/Sprucel.Consts.h"

TResourceString SSprucelLoadLibraryError(u"Failed to load Tidy DLL.");
TResourceString SSprucelSetOptionsError(u"Failed to set Tidy options.");
