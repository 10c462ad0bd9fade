/*
 * Holds the margin settings together with the pixel positions derived from them. Setters and
 * getters convert through ToMM and FromMM, so the private fields do not depend on the unit. The
 * pixel fields are public because the header and footer sections read them directly while drawing.
 */
#pragma once

class QIODevice;
class QPainter;
class TWrenpadPrinterInfo;

#include "editor/model/Wrenpad.Types.h"

// Page margins, stored in millimetres and read and written in the chosen unit system; InitPage turns
// them into printable-area pixels for one page.
class TWrenpadPrintMargins
{
public:
    double Left() const { return FromMM(FLeft); }
    void SetLeft(double AValue) { FLeft = ToMM(AValue); }
    double Right() const { return FromMM(FRight); }
    void SetRight(double AValue) { FRight = ToMM(AValue); }
    double Top() const { return FromMM(FTop); }
    void SetTop(double AValue) { FTop = ToMM(AValue); }
    double Bottom() const { return FromMM(FBottom); }
    void SetBottom(double AValue) { FBottom = ToMM(AValue); }
    double Header() const { return FromMM(FHeader); }
    void SetHeader(double AValue) { FHeader = ToMM(AValue); }
    double Footer() const { return FromMM(FFooter); }
    void SetFooter(double AValue) { FFooter = ToMM(AValue); }
    double Margin() const { return FromMM(FMargin); }
    void SetMargin(double AValue) { FMargin = ToMM(AValue); }
    double LeftTextIndent() const { return FromMM(FLeftTextIndent); }
    void SetLeftTextIndent(double AValue) { FLeftTextIndent = ToMM(AValue); }
    double RightTextIndent() const { return FromMM(FRightTextIndent); }
    void SetRightTextIndent(double AValue) { FRightTextIndent = ToMM(AValue); }
    double InternalMargin() const { return FromMM(FInternalMargin); }
    void SetInternalMargin(double AValue) { FInternalMargin = ToMM(AValue); }
    bool MirrorMargins() const { return FMirrorMargins; }
    void SetMirrorMargins(bool AValue) { FMirrorMargins = AValue; }
    TWrenpadUnitSystem UnitSystem() const { return FUnitSystem; }
    // Changes only how values are passed in and out: a left margin of 20 mm reads as 2 after a
    // switch to usCm. Choose the unit before calling the setters, as SetLeft(2) stores 20 under
    // usCm but 2 under usMM.
    void SetUnitSystem(TWrenpadUnitSystem AValue) { FUnitSystem = AValue; }

    void Assign(const TWrenpadPrintMargins &ASource);
    bool operator==(const TWrenpadPrintMargins &) const = default;

    void InitPage(QPainter *ACanvas, int APageNumber, TWrenpadPrinterInfo &APrinterInfo, bool ALineNumbers,
                  bool ALineNumbersInMargin, int AMaxLineNumber);
    // A short stream raises and leaves the margins as they were.
    void LoadFromStream(QIODevice *AStream);
    void SaveToStream(QIODevice *AStream) const;

    // These positions are 0 until InitPage runs and then hold for that page only; changing a
    // margin does not update them.
    int FPixelLeft = 0;
    int FPixelRight = 0;
    int FPixelTop = 0;
    int FPixelBottom = 0;
    int FPixelHeader = 0;
    int FPixelFooter = 0;
    int FPixelInternalMargin = 0;
    int FPixelMargin = 0;
    int FPixelLeftTextIndent = 0;
    int FPixelRightTextIndent = 0;

private:
    double FromMM(double AValue) const;
    double ToMM(double AValue) const;

    double FLeft = 20;
    double FRight = 15;
    double FTop = 18;
    double FBottom = 18;
    // The header's lower edge lies at this distance from the top. With FTop at 18, the defaults
    // leave 3 mm between header and text.
    double FHeader = 15;
    double FFooter = 15;
    double FMargin = 0;
    double FLeftTextIndent = 2;
    double FRightTextIndent = 2;
    // Used above and below the section's lines, so 0.5 adds about 1 mm to the frame height.
    double FInternalMargin = 0.5;
    bool FMirrorMargins = false;
    TWrenpadUnitSystem FUnitSystem = TWrenpadUnitSystem::usMM;
};
