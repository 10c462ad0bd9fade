/*
 * Converts between stored position codes and their parts; both directions must agree on 0 to 3.
 */
#include "app/documents/Quillmate.Editor.PrintPosition.h"

TPrintPosition DecodePrintPosition(int ACode)
{
    TPrintPosition position;
    if (ACode < 0 || ACode > 3)
        return position;
    position.Visible = true;
    position.Header = ACode >= 2;
    position.Footer = ACode < 2;
    // Code 3 is odd and at least 2: header, right.
    position.Left = ACode % 2 == 0;
    position.Right = !position.Left;
    return position;
}

int EncodePrintPosition(bool AVisible, bool AFooter, bool ALeft)
{
    if (!AVisible)
        return 4;
    if (AFooter)
        return ALeft ? 0 : 1;
    return ALeft ? 2 : 3;
}
