#pragma once
// Where a header or footer item of a print job stands, as the print settings store it: 0 footer left,
// 1 footer right, 2 header left, 3 header right; any other code is not printed.

struct TPrintPosition
{
    bool Visible = false;
    bool Header = false;
    bool Footer = false;
    bool Left = false;
    bool Right = false;
};

// The code's parts; a code that is not printed has none of them.
TPrintPosition DecodePrintPosition(int ACode);
// The code of a visible item in the footer or else the header, on the left or else the right; 4 when it
// is not visible.
int EncodePrintPosition(bool AVisible, bool AFooter, bool ALeft);
