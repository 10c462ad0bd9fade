#pragma once

class QPrinter;

// The process-wide printer. Without an installed one, the program's own printer is made on first use:
// the system's default printer when one is listed, otherwise a PDF printer set to an A4 page at 300 dpi
// with the same printable area the page geometry falls back to, so that pixels and page agree.
QPrinter *WrenpadPrinter();
// A test (or the print dialog) puts another printer in place; none brings the own one back. Not owned.
void SetWrenpadPrinter(QPrinter *APrinter);
// True when a printer was installed or the system lists one. Without one the PDF printer stands in:
// preview and printing to a file always work, and the page geometry takes the A4 defaults.
bool WrenpadPrinterInstalled();

// The printer's page geometry in device pixels, read once and kept until UpdatePrinter runs again.
class TWrenpadPrinterInfo
{
public:
    int PhysicalWidth() { return Updated(FPhysicalWidth); }
    int PhysicalHeight() { return Updated(FPhysicalHeight); }
    int PrintableWidth() { return Updated(FPrintableWidth); }
    int PrintableHeight() { return Updated(FPrintableHeight); }
    int LeftMargin() { return Updated(FLeftMargin); }
    int RightMargin() { return Updated(FRightMargin); }
    int TopMargin() { return Updated(FTopMargin); }
    int BottomMargin() { return Updated(FBottomMargin); }
    int XPixPerInch() { return Updated(FXPixPerInch); }
    int YPixPerInch() { return Updated(FYPixPerInch); }
    float XPixPermm() { return Updated(FXPixPermm); }
    float YPixPermm() { return Updated(FYPixPermm); }

    // Millimetres from a paper edge to printable-area pixels of that axis.
    int PixFromLeft(double AValue);
    int PixFromRight(double AValue);
    int PixFromTop(double AValue);
    int PixFromBottom(double AValue);

    void UpdatePrinter();

private:
    template <typename T> T Updated(const T &AValue)
    {
        if (!FIsUpdated)
            UpdatePrinter();
        return AValue;
    }

    int FPhysicalWidth = 0;
    int FPhysicalHeight = 0;
    int FPrintableWidth = 0;
    int FPrintableHeight = 0;
    int FLeftMargin = 0;
    int FTopMargin = 0;
    int FRightMargin = 0;
    int FBottomMargin = 0;
    int FXPixPerInch = 0;
    int FYPixPerInch = 0;
    float FXPixPermm = 0;
    float FYPixPermm = 0;
    bool FIsUpdated = false;
};
