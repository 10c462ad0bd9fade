#pragma once
// The hex editor's colour set: 19 colours, stored as the program's colour values (system colours
// stay symbolic until painted). Setting one stores it; the control repaints when it next paints.

#include "platform/Graphics.h"

class THexEditorColors
{
public:
    TColor ActiveFieldBackground = clWindow;
    TColor ActiveRowBackground = clBtnFace;
    TColor Background = clWindow;
    TColor ChangedBackground = RGB(0xFF, 0xFF, 0xA8);
    TColor ChangedForeground = RGB(0x80, 0x00, 0x00);
    TColor CursorFrame = RGB(0x00, 0x00, 0x80);
    TColor EvenColumn = RGB(0x00, 0x00, 0x80);
    TColor Foreground = clBlack;
    TColor Grid = clBtnFace;
    TColor LeftMarginActiveBackground = clBtnShadow;
    TColor LeftMarginActiveForeground = clBtnHighlight;
    TColor LeftMarginBackground = clBtnFace;
    TColor LeftMarginForeground = clBlack;
    TColor NonFocusCursorFrame = RGB(0x00, 0xFF, 0xFF);
    TColor OddColumn = RGB(0x00, 0x00, 0xFF);
    TColor SelectedBackground = clBlack;
    TColor SelectedForeground = clWhite;
    TColor SelectionBackground = clBlack;
    TColor SelectionForeground = clWhite;

    // Copies all 19 colours.
    void Assign(const THexEditorColors &ASource) { *this = ASource; }
    bool operator==(const THexEditorColors &) const = default;
};
