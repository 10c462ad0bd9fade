/*
 * Measures and draws text in three layers, followed by plain line and fill routines. A
 * process-wide manager owns reference-counted records, each keyed by a comparison font. A font
 * stock holds one reference and at most one lock on a record, and makes its style variants when
 * they are first selected. The paint helper copies numbers and fonts out of the stock and applies
 * them to a QPainter. TextOut needs an open BeginDrawing, while styles and colours may be set at
 * any time and reach the painter when drawing begins.
 */
#include "editor/model/Wrenpad.PaintHelper.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

int StyleIndex(TFontStyles AStyle)
{
    // The bits serve directly as the index into FontsData: bold with underline is 1 + 4 = 5.
    return int(AStyle.ToBits());
}

QColor DrawingColor(TColor AColor)
{
    return ColorToQColor(ColorToRGB(AColor));
}

} // namespace

// Font-information manager

TWrenpadFontsInfoManager &FontsInfoManager()
{
    // Built on the first call. A font stock makes that call in its constructor, so even a static
    // stock is destroyed before the manager.
    static TWrenpadFontsInfoManager manager;
    return manager;
}

TWrenpadFontsInfoManager::~TWrenpadFontsInfoManager()
{
    // At process end every holder should be gone; records still here are freed last to first.
    while (!FFontsInfo.empty())
        FFontsInfo.pop_back();
}

QFont TWrenpadFontsInfoManager::ComparisonForm(const TFont &AFont)
{
    // Bold stays in the key, so a regular and a bold base font get separate records, while a
    // regular and an italic one share a record.
    QFont font = AFont.ToQFont();
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

PWrenpadSharedFontsInfo TWrenpadFontsInfoManager::GetFontsInfo(const TFont &ABaseFont)
{
    const QFont key = ComparisonForm(ABaseFont);
    for (const auto &info : FFontsInfo)
        if (info->BaseLogFont == key) {
            ++info->RefCount;
            return info.get();
        }
    auto info = std::make_unique<TWrenpadSharedFontsInfo>();
    info->BaseFont = std::make_unique<TFont>();
    // The same resolution first, so that Assign copies the height as it is.
    info->BaseFont->SetPixelsPerInch(ABaseFont.PixelsPerInch());
    info->BaseFont->Assign(ABaseFont);
    info->BaseLogFont = key;
    info->RefCount = 1;
    // The vector holds owning pointers, so its growth moves only those and the record addresses
    // given to earlier callers stay valid.
    FFontsInfo.push_back(std::move(info));
    return FFontsInfo.back().get();
}

void TWrenpadFontsInfoManager::ReleaseFontsInfo(PWrenpadSharedFontsInfo ASharedFontsInfo)
{
    Assert(ASharedFontsInfo != nullptr, "ReleaseFontsInfo: no record");
    // A holder has at most one lock per reference. With RefCount 1 the LockCount must therefore be
    // 0 already, or fonts still in use would go with the record.
    Assert(ASharedFontsInfo->LockCount < ASharedFontsInfo->RefCount, "ReleaseFontsInfo: record still locked");
    // The last reference erases the record instead of counting down to 0; the caller's pointer is
    // dangling afterwards.
    if (ASharedFontsInfo->RefCount < 2) {
        const auto it = std::find_if(FFontsInfo.begin(), FFontsInfo.end(),
                                     [&](const auto &AInfo) { return AInfo.get() == ASharedFontsInfo; });
        if (it != FFontsInfo.end())
            FFontsInfo.erase(it);
    } else {
        --ASharedFontsInfo->RefCount;
    }
}

void TWrenpadFontsInfoManager::LockFontsInfo(PWrenpadSharedFontsInfo ASharedFontsInfo)
{
    Assert(ASharedFontsInfo != nullptr, "LockFontsInfo: no record");
    ++ASharedFontsInfo->LockCount;
}

void TWrenpadFontsInfoManager::UnlockFontsInfo(PWrenpadSharedFontsInfo ASharedFontsInfo)
{
    Assert(ASharedFontsInfo != nullptr, "UnlockFontsInfo: no record");
    Assert(ASharedFontsInfo->LockCount > 0, "UnlockFontsInfo: record not locked");
    // Only the fonts and their metrics objects go. The measured numbers stay in the record, so
    // CharWidth and CharHeight of a stock still answer after its handles are released.
    if (--ASharedFontsInfo->LockCount == 0)
        for (TWrenpadFontData &data : ASharedFontsInfo->FontsData) {
            data.Handle.reset();
            data.Metrics.reset();
        }
}

// Font stock

TWrenpadFontStock::TWrenpadFontStock(const TFont *AInitialFont)
{
    SetBaseFont(AInitialFont);
}

TWrenpadFontStock::~TWrenpadFontStock()
{
    ReleaseSharedFontsInfo();
}

void TWrenpadFontStock::ReleaseSharedFontsInfo()
{
    if (!FSharedFontsInfo)
        return;
    // The lock goes back before the reference, because ReleaseFontsInfo asserts that fewer locks
    // than references remain.
    if (FUsingFontHandles) {
        FontsInfoManager().UnlockFontsInfo(FSharedFontsInfo);
        FUsingFontHandles = false;
    }
    FontsInfoManager().ReleaseFontsInfo(FSharedFontsInfo);
    FSharedFontsInfo = nullptr;
    // This pointed into the record, which may just have been freed.
    FPCurrentFontData = nullptr;
}

void TWrenpadFontStock::SetBaseFont(const TFont *AValue)
{
    if (!AValue)
        throw EWrenpadFontStockException(QStringLiteral("SetBaseFont: 'Value' must be specified."));
    PWrenpadSharedFontsInfo info = FontsInfoManager().GetFontsInfo(*AValue);
    // The lookup has already added a reference, so an equal font gives the extra one back: 1
    // becomes 2 and then 1 again, and the record survives. The style is not touched on this path,
    // even if AValue differs in italic; the paint helper selects its style itself afterwards.
    if (info == FSharedFontsInfo) {
        FontsInfoManager().ReleaseFontsInfo(info);
        return;
    }
    ReleaseSharedFontsInfo();
    FSharedFontsInfo = info;
    FBaseLogFont = info->BaseLogFont;
    SetStyle(AValue->Style());
}

void TWrenpadFontStock::ReleaseFontHandles()
{
    if (FUsingFontHandles) {
        FontsInfoManager().UnlockFontsInfo(FSharedFontsInfo);
        FUsingFontHandles = false;
    }
}

void TWrenpadFontStock::SetStyle(TFontStyles AValue)
{
    const int index = StyleIndex(AValue);
    Assert(index >= 0 && index <= 15, "SetStyle: style out of range");
    Assert(FSharedFontsInfo != nullptr, "SetStyle: no base font");
    // One lock covers all variants this stock uses, however often the style changes, until the
    // handles or the record are released.
    if (!FUsingFontHandles) {
        FontsInfoManager().LockFontsInfo(FSharedFontsInfo);
        FUsingFontHandles = true;
    }
    TWrenpadFontData &data = FSharedFontsInfo->FontsData[index];
    // A current variant whose font was given back with the handles is made again.
    if (&data == FPCurrentFontData && data.Handle)
        return;
    FPCurrentFontData = &data;
    // Another stock on the same record may have made this variant already; then it is used as it
    // is.
    if (!data.Handle)
        CreateFont(data, AValue);
    FCurrentFont = *data.Handle;
}

void TWrenpadFontStock::CreateFont(TWrenpadFontData &AData, TFontStyles AStyle)
{
    // The base font may itself be bold, so the weight is set both ways: a plain style on a bold
    // base font yields normal weight.
    QFont font = FBaseLogFont;
    font.setWeight(AStyle.Contains(TFontStyle::fsBold) ? QFont::Bold : QFont::Normal);
    font.setItalic(AStyle.Contains(TFontStyle::fsItalic));
    font.setUnderline(AStyle.Contains(TFontStyle::fsUnderline));
    font.setStrikeOut(AStyle.Contains(TFontStyle::fsStrikeOut));

    // Both measurements are taken before any letter spacing is set, so NaturalCharWidth is the
    // font's own advance. With a space of 7.4 pixels CharWidth becomes 7, and a fixed-size font
    // then gets a spacing of 7 - 7.4 = -0.4.
    const QFontMetricsF metrics(font);
    const QFontMetrics wholeMetrics(font);
    const qreal space = metrics.horizontalAdvance(QStringLiteral(" "));
    AData.NaturalCharWidth = space;
    AData.CharWidth = qRound(space);
    // A font without a usable space advance is measured by its average character width.
    if (AData.CharWidth <= 0)
        AData.CharWidth = qMax(1, qRound(metrics.averageCharWidth()));
    AData.CharHeight = std::abs(wholeMetrics.height());
    AData.Ascent = wholeMetrics.ascent();
    AData.FixedSize = qAbs(metrics.horizontalAdvance(QStringLiteral("W")) -
                           metrics.horizontalAdvance(QStringLiteral("!"))) < 0.001;
    // Columns are whole pixels: a fixed-size font is spaced so that drawn text lands on them.
    if (AData.FixedSize && space > 0 && !qFuzzyCompare(space, qreal(AData.CharWidth)))
        font.setLetterSpacing(QFont::AbsoluteSpacing, AData.CharWidth - space);
    AData.Handle = font;
    // Built from the spaced font, so widths taken from these metrics include the spacing.
    AData.Metrics.emplace(font);
}

const TFont *TWrenpadFontStock::BaseFont() const
{
    return FSharedFontsInfo ? FSharedFontsInfo->BaseFont.get() : nullptr;
}

int TWrenpadFontStock::CharWidth() const
{
    return FPCurrentFontData ? FPCurrentFontData->CharWidth : 0;
}

int TWrenpadFontStock::CharHeight() const
{
    return FPCurrentFontData ? FPCurrentFontData->CharHeight : 0;
}

bool TWrenpadFontStock::IsFixedSizeFont() const
{
    return FPCurrentFontData && FPCurrentFontData->FixedSize;
}

// Paint helper

TWrenpadPaintHelper::TWrenpadPaintHelper(TFontStyles ACalcExtentBaseStyle, const TFont *ABaseFont)
    : FFontStock(std::make_unique<TWrenpadFontStock>(ABaseFont)), FCalcExtentBaseStyle(ACalcExtentBaseStyle)
{
    // The stock already holds this font, but the helper's own metrics and current style are filled
    // only here. A null font does not get this far: the stock's constructor throws first.
    SetBaseFont(ABaseFont);
}

void TWrenpadPaintHelper::CopyMetrics()
{
    FCharWidth = FFontStock->CharWidth();
    FCharHeight = FFontStock->CharHeight();
    FFixedSizeFont = FFontStock->IsFixedSizeFont();
}

void TWrenpadPaintHelper::SetBaseFont(const TFont *AValue)
{
    if (!AValue)
        throw EWrenpadPaintHelperException(QStringLiteral("SetBaseFont: 'Value' must be specified."));
    FFontStock->SetBaseFont(AValue);
    // The calculation style is selected just long enough to copy its metrics, then the font's own
    // style becomes current. For an italic base font with a plain calculation style, variant 0
    // supplies the metrics and variant 2 draws.
    FFontStock->SetStyle(FCalcExtentBaseStyle);
    CopyMetrics();
    SetStyle(AValue->Style());
}

void TWrenpadPaintHelper::SetBaseStyle(TFontStyles AValue)
{
    if (AValue == FCalcExtentBaseStyle)
        return;
    FCalcExtentBaseStyle = AValue;
    FFontStock->SetStyle(AValue);
    CopyMetrics();
}

void TWrenpadPaintHelper::SetStyle(TFontStyles AValue)
{
    FFontStock->SetStyle(AValue);
    FStyle = AValue;
    // Everything is copied, not referenced, because the stock can move to another variant or drop
    // its fonts while this style stays current here.
    FCurrentFont = FFontStock->FontHandle();
    const TWrenpadFontData *data = FFontStock->CurrentFontData();
    FCurrentMetrics = data && data->Metrics ? *data->Metrics : QFontMetricsF(FCurrentFont);
    FCurrentAscent = data ? data->Ascent : 0;
    FCurrentCharWidth = data ? data->CharWidth : 0;
    FCurrentNaturalCharWidth = data ? data->NaturalCharWidth : 0;
    if (FHandle)
        FHandle->setFont(FCurrentFont);
}

void TWrenpadPaintHelper::SetForegroundColor(TColor AValue)
{
    if (AValue == FColor)
        return;
    // Outside drawing the colour is only remembered, and BeginDrawing applies it. A colour without
    // a valid drawing form leaves the painter's pen as it was.
    FColor = AValue;
    if (FHandle) {
        const QColor color = DrawingColor(FColor);
        if (color.isValid())
            FHandle->setPen(color);
    }
}

void TWrenpadPaintHelper::SetBackgroundColor(TColor AValue)
{
    if (AValue == FBackgroundColor)
        return;
    FBackgroundColor = AValue;
    if (FHandle) {
        const QColor color = DrawingColor(FBackgroundColor);
        if (color.isValid())
            FHandle->setBackground(color);
    }
}

void TWrenpadPaintHelper::BeginDrawing(QPainter *AHandle)
{
    // A nested call neither saves nor selects anything, so what an inner section changes stays in
    // effect until the outermost EndDrawing.
    if (AHandle == FHandle) {
        Assert(AHandle != nullptr, "BeginDrawing: no painter");
        ++FDrawingCount;
        return;
    }
    Assert(FHandle == nullptr && AHandle != nullptr && FDrawingCount == 0,
           "BeginDrawing: another painter is in use");
    FHandle = AHandle;
    // Saved before the first change, so that the restore in EndDrawing also undoes the font, pen
    // and background set below.
    FHandle->save();
    FHandle->setFont(FCurrentFont);
    const QColor color = DrawingColor(FColor);
    if (color.isValid())
        FHandle->setPen(color);
    const QColor background = DrawingColor(FBackgroundColor);
    if (background.isValid())
        FHandle->setBackground(background);
    FDrawingCount = 1;
}

void TWrenpadPaintHelper::EndDrawing()
{
    Assert(FDrawingCount > 0, "EndDrawing without BeginDrawing");
    if (--FDrawingCount == 0) {
        FHandle->restore();
        FHandle = nullptr;
    }
}

bool TWrenpadPaintHelper::MeasuredByCharWidth(QStringView AText) const
{
    // This flag belongs to the calculation style, not the current one, so changing the style does
    // not change which texts are measured by columns.
    if (!FFixedSizeFont)
        return false;
    return std::all_of(AText.begin(), AText.end(), [](QChar AChar) { return AChar.unicode() < 256; });
}

int TWrenpadPaintHelper::TextWidth(QStringView AText) const
{
    if (AText.isEmpty())
        return 0;
    if (MeasuredByCharWidth(AText))
        return FCharWidth * int(AText.size());
    return qRound(FCurrentMetrics->horizontalAdvance(AText.toString()));
}

int TWrenpadPaintHelper::Ascent() const
{
    return FCurrentAscent;
}

void TWrenpadPaintHelper::TextOut(int X, int Y, QStringView AText, const QRect *AOpaqueRect)
{
    Assert(FHandle != nullptr, "TextOut outside BeginDrawing");
    // The fill comes before the test for empty text, so an empty string still clears its
    // rectangle.
    if (AOpaqueRect) {
        const QColor background = DrawingColor(FBackgroundColor);
        if (background.isValid())
            FHandle->fillRect(*AOpaqueRect, background);
    }
    if (AText.isEmpty())
        return;
    // Text measured by CharWidth is drawn on those columns even when this style's own advance
    // differs from the calculation style's.
    if (MeasuredByCharWidth(AText) && FCurrentCharWidth != FCharWidth && FCurrentNaturalCharWidth > 0) {
        QFont font = FCurrentFont;
        // The new spacing replaces the variant's own, so it starts from the natural advance. With
        // columns of 8 and a natural advance of 8.6 it is -0.6, which brings each character back
        // to 8.
        font.setLetterSpacing(QFont::AbsoluteSpacing, FCharWidth - FCurrentNaturalCharWidth);
        FHandle->setFont(font);
        FHandle->drawText(QPointF(X, Y + FCurrentAscent), AText.toString());
        // The painter has to hold the current font again, since later calls draw without selecting
        // it.
        FHandle->setFont(FCurrentFont);
        return;
    }
    // QPainter takes the base line for a point, hence the ascent added to the top of the row.
    FHandle->drawText(QPointF(X, Y + FCurrentAscent), AText.toString());
}

namespace WrenpadDraw {

void Fill(QPainter &ACanvas, const QRect &ARect, TColor AColor)
{
    const QColor color = Rgb(AColor);
    if (color.isValid() && ARect.width() > 0 && ARect.height() > 0)
        ACanvas.fillRect(ARect, color);
}

void DrawVLine(QPainter &ACanvas, int X, int AFrom, int ATo, TColor AColor)
{
    // From 2 to 5 fills rows 2, 3 and 4; from 5 to 2 the edges shift by one and rows 3, 4 and 5
    // are filled. Equal ends give an empty area and draw nothing.
    if (ATo >= AFrom)
        Fill(ACanvas, Area(X, AFrom, X + 1, ATo), AColor);
    else
        Fill(ACanvas, Area(X, ATo + 1, X + 1, AFrom + 1), AColor);
}

void DrawHLine(QPainter &ACanvas, int AFrom, int ATo, int Y, TColor AColor)
{
    // The same edge shift as in DrawVLine keeps the starting column in and the end column out when
    // the line runs leftwards.
    if (ATo >= AFrom)
        Fill(ACanvas, Area(AFrom, Y, ATo, Y + 1), AColor);
    else
        Fill(ACanvas, Area(ATo + 1, Y, AFrom + 1, Y + 1), AColor);
}

void Frame(QPainter &ACanvas, const QRect &ARect, TColor AColor)
{
    // Computed from the width because QRect::right() is the last column inside: x 10 and width 4
    // give 14 here, and the right edge is drawn in column 13.
    const int right = ARect.x() + ARect.width();
    const int bottom = ARect.y() + ARect.height();
    Fill(ACanvas, Area(ARect.x(), ARect.y(), right, ARect.y() + 1), AColor);
    Fill(ACanvas, Area(ARect.x(), bottom - 1, right, bottom), AColor);
    Fill(ACanvas, Area(ARect.x(), ARect.y(), ARect.x() + 1, bottom), AColor);
    Fill(ACanvas, Area(right - 1, ARect.y(), right, bottom), AColor);
}

} // namespace WrenpadDraw
