/*
 * Draws the indicator picture and copies the word-wrap settings. The options and their glyph share
 * one change handler. The picture is drawn on a clFuchsia ground, which the glyph then receives as
 * its mask colour.
 */
#include "editor/model/Wrenpad.WordWrap.h"

void TWrenpadWordWrap::SetOnChange(TWrenpadNotifyEvent AValue)
{
    // The glyph is served first, since the next line moves AValue away.
    FIndicator.SetOnChange(AValue);
    OnChange = std::move(AValue);
}

void TWrenpadWordWrap::CreateIndicatorBitmap(TColor AArrowColor, TColor ALineColor)
{
    if (!FIndicatorBitmap.isNull())
        return;
    QImage bitmap(15, 14, QImage::Format_RGB888);
    bitmap.fill(ColorToQColor(clFuchsia));
    const auto horizontal = [&bitmap](const QColor &AColor, int Y, int X1, int X2) {
        // Ends may come in either order and both are painted: 12 to 8 colours five pixels.
        for (int x = qMin(X1, X2); x <= qMax(X1, X2); ++x)
            bitmap.setPixelColor(x, Y, AColor);
    };
    const auto vertical = [&bitmap](const QColor &AColor, int X, int Y1, int Y2) {
        for (int y = qMin(Y1, Y2); y <= qMax(Y1, Y2); ++y)
            bitmap.setPixelColor(X, y, AColor);
    };
    // The arrow runs right along the top, down the right side and back left into a head at 8, 9.
    const QColor arrow = ColorToQColor(AArrowColor);
    horizontal(arrow, 4, 6, 12);
    vertical(arrow, 13, 5, 8);
    horizontal(arrow, 9, 12, 8);
    vertical(arrow, 10, 7, 11);
    vertical(arrow, 9, 8, 10);
    const QColor lines = ColorToQColor(ALineColor);
    horizontal(lines, 6, 2, 6);
    horizontal(lines, 8, 2, 4);
    horizontal(lines, 10, 2, 4);
    horizontal(lines, 12, 2, 6);
    FIndicatorBitmap = bitmap;
    FIndicator.SetMaskColor(clFuchsia);
    FIndicator.SetBitmap(FIndicatorBitmap);
}

bool TWrenpadWordWrap::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadWordWrap *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FActive = source->FActive;
    FWidth = source->FWidth;
    FIndicator.Assign(source->FIndicator);
    // The fields were written without SetProperty, so the change is reported here, once all are
    // copied. FIndicatorBitmap itself is not copied.
    DoChange();
    return true;
}
