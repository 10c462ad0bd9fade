/*
 * Converts page margins between millimetres and the chosen unit, works out their pixel positions
 * for a page, and stores them. InitPage has to run for each page whose pixel positions are needed,
 * since mirrored margins depend on the page number. The stream holds the millimetre values
 * whatever the unit.
 */
#include "editor/commands/Wrenpad.Print.Margins.h"

#include "editor/commands/Wrenpad.Print.PrinterInfo.h"
#include "editor/commands/Wrenpad.Print.Stream.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

using namespace printstream;

// 25.4 mm gives 2.54 in usCm, 1 in usInch and 1000 in muThousandthsOfInches. ToMM is the exact
// counterpart, so a new unit needs a case in both.
double TWrenpadPrintMargins::FromMM(double AValue) const
{
    switch (FUnitSystem) {
    case TWrenpadUnitSystem::usCm:
        return AValue / 10;
    case TWrenpadUnitSystem::usInch:
        return AValue / 25.4;
    case TWrenpadUnitSystem::muThousandthsOfInches:
        return AValue * 1000 / 25.4;
    default:
        return AValue;
    }
}

double TWrenpadPrintMargins::ToMM(double AValue) const
{
    switch (FUnitSystem) {
    case TWrenpadUnitSystem::usCm:
        return AValue * 10;
    case TWrenpadUnitSystem::usInch:
        return AValue * 25.4;
    case TWrenpadUnitSystem::muThousandthsOfInches:
        return AValue * 25.4 / 1000;
    default:
        return AValue;
    }
}

void TWrenpadPrintMargins::Assign(const TWrenpadPrintMargins &ASource)
{
    *this = ASource;
}

void TWrenpadPrintMargins::InitPage(QPainter *ACanvas, int APageNumber, TWrenpadPrinterInfo &APrinterInfo,
                                    bool ALineNumbers, bool ALineNumbersInMargin, int AMaxLineNumber)
{
    // With mirrored margins, even pages swap the sides, and FMargin moves along with FLeft. For
    // left 20, right 15 and FMargin 5, page 1 has 25 mm on the left and 15 on the right, page 2
    // the reverse.
    if (!FMirrorMargins || APageNumber % 2 == 1) {
        FPixelLeft = APrinterInfo.PixFromLeft(FLeft + FMargin);
        FPixelRight = APrinterInfo.PrintableWidth() - APrinterInfo.PixFromRight(FRight);
    } else {
        FPixelLeft = APrinterInfo.PixFromLeft(FRight);
        FPixelRight = APrinterInfo.PrintableWidth() - APrinterInfo.PixFromRight(FLeft + FMargin);
    }
    // Makes room for line numbers as wide as the largest one, such as "1200: ". The painter's
    // current font is measured, so it must be set before this call.
    if (ALineNumbers && !ALineNumbersInMargin && ACanvas)
        FPixelLeft += QFontMetrics(ACanvas->font(), ACanvas->device())
                          .horizontalAdvance(QString::number(AMaxLineNumber) + QStringLiteral(": "));
    FPixelTop = APrinterInfo.PixFromTop(FTop);
    FPixelBottom = APrinterInfo.PrintableHeight() - APrinterInfo.PixFromBottom(FBottom);
    FPixelHeader = APrinterInfo.PixFromTop(FHeader);
    FPixelFooter = APrinterInfo.PrintableHeight() - APrinterInfo.PixFromBottom(FFooter);
    FPixelInternalMargin = int(std::lround(APrinterInfo.YPixPermm() * FInternalMargin));
    FPixelMargin = int(std::lround(APrinterInfo.XPixPermm() * FMargin));
    // The indents are worked out last because they start from the final edges, including any room
    // for line numbers. With FPixelLeft 100, 10 pixels per mm and an indent of 2, text starts at
    // 120.
    FPixelRightTextIndent = int(std::lround(FPixelRight - APrinterInfo.XPixPermm() * FRightTextIndent));
    FPixelLeftTextIndent = int(std::lround(FPixelLeft + APrinterInfo.XPixPermm() * FLeftTextIndent));
}

void TWrenpadPrintMargins::LoadFromStream(QIODevice *AStream)
{
    TWrenpadPrintMargins read;
    const quint8 unit = Read<quint8>(AStream);
    read.FUnitSystem = unit <= quint8(TWrenpadUnitSystem::muThousandthsOfInches) ? TWrenpadUnitSystem(unit)
                                                                                 : TWrenpadUnitSystem::usMM;
    for (double *value :
         {&read.FLeft, &read.FRight, &read.FTop, &read.FBottom, &read.FHeader, &read.FFooter,
          &read.FLeftTextIndent, &read.FRightTextIndent, &read.FInternalMargin, &read.FMargin})
        *value = ReadDouble(AStream);
    read.FMirrorMargins = Read<quint8>(AStream) != 0;
    // Copied field by field because the pixel fields of read are all 0, and assigning the whole
    // object would wipe the positions set by InitPage.
    FLeft = read.FLeft;
    FRight = read.FRight;
    FTop = read.FTop;
    FBottom = read.FBottom;
    FHeader = read.FHeader;
    FFooter = read.FFooter;
    FLeftTextIndent = read.FLeftTextIndent;
    FRightTextIndent = read.FRightTextIndent;
    FInternalMargin = read.FInternalMargin;
    FMargin = read.FMargin;
    FMirrorMargins = read.FMirrorMargins;
    FUnitSystem = read.FUnitSystem;
}

void TWrenpadPrintMargins::SaveToStream(QIODevice *AStream) const
{
    // LoadFromStream reads in this same order: the unit, ten doubles, then the mirror flag.
    Write<quint8>(AStream, quint8(FUnitSystem));
    for (double value : {FLeft, FRight, FTop, FBottom, FHeader, FFooter, FLeftTextIndent, FRightTextIndent,
                         FInternalMargin, FMargin})
        WriteDouble(AStream, value);
    Write<quint8>(AStream, FMirrorMargins ? 1 : 0);
}
