// Commands on whole lines and blocks: Tab and Shift+Tab, block indentation, line and block comments,
// the case commands, moving lines, and the Encode and Decode codings of the selection.

#include "editor/control/Wrenpad.h"

bool TCustomWrenpad::ExecuteBlockCommand(TWrenpadCommand ACommand, bool AWritable)
{
    Q_UNUSED(ACommand);
    Q_UNUSED(AWritable);
    return false;
}
