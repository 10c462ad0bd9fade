#pragma once
// The one object through which the editor control and the print engine draw and measure text: the
// current font (one of the sixteen style variants of a base font), the text and background colours,
// and the character metrics the whole control measures with. The variants of a base font are made
// once per process and shared by every helper whose base fonts are equal.

#include "platform/Graphics.h"
#include "platform/Rtl.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRect>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

class EWrenpadPaintHelperException : public Exception
{
public:
    using Exception::Exception;
};

class EWrenpadFontStockException : public Exception
{
public:
    using Exception::Exception;
};

// One style variant of a base font.
struct TWrenpadFontData
{
    int CharHeight = 0;
    // From the top of a row to the base line.
    int Ascent = 0;
    // The advance of the space, in whole pixels.
    int CharWidth = 0;
    // "W" and "!" are equally wide.
    bool FixedSize = false;
    // The font as drawn; empty while the variant has not been made. A fixed-size variant is spaced
    // so that every character advances exactly CharWidth.
    std::optional<QFont> Handle;
    std::optional<QFontMetricsF> Metrics;
    // The space's own advance before that spacing.
    qreal NaturalCharWidth = 0;
};

// Indexed by a font-style set read as a 4-bit number (bit 0 bold, 1 italic, 2 underline, 3 strike-out).
using TWrenpadFontsData = std::array<TWrenpadFontData, 16>;

// The variants of one base font, shared by every holder whose base font has the same comparison form.
struct TWrenpadSharedFontsInfo
{
    std::unique_ptr<TFont> BaseFont;
    // The base font without italic, underline and strike-out (bold stays): the record's key.
    QFont BaseLogFont;
    TWrenpadFontsData FontsData;
    int LockCount = 0;
    int RefCount = 0;
};
using PWrenpadSharedFontsInfo = TWrenpadSharedFontsInfo *;

// The only owner of the shared records; one instance for the process (FontsInfoManager()).
class TWrenpadFontsInfoManager
{
public:
    TWrenpadFontsInfoManager() = default;
    ~TWrenpadFontsInfoManager();
    TWrenpadFontsInfoManager(const TWrenpadFontsInfoManager &) = delete;
    TWrenpadFontsInfoManager &operator=(const TWrenpadFontsInfoManager &) = delete;

    // The record for the font (made when none has its comparison form), with one more reference.
    PWrenpadSharedFontsInfo GetFontsInfo(const TFont &ABaseFont);
    // Gives one reference back; the last one frees the record. The caller's lock must be given back first.
    void ReleaseFontsInfo(PWrenpadSharedFontsInfo ASharedFontsInfo);
    void LockFontsInfo(PWrenpadSharedFontsInfo ASharedFontsInfo);
    // The last unlock drops the record's fonts; the next use makes them anew.
    void UnlockFontsInfo(PWrenpadSharedFontsInfo ASharedFontsInfo);

    int Count() const { return int(FFontsInfo.size()); }
    PWrenpadSharedFontsInfo Item(int AIndex) const { return FFontsInfo.at(AIndex).get(); }

    // The comparison form of a font: every attribute but italic, underline and strike-out.
    static QFont ComparisonForm(const TFont &AFont);

private:
    std::vector<std::unique_ptr<TWrenpadSharedFontsInfo>> FFontsInfo;
};

TWrenpadFontsInfoManager &FontsInfoManager();

// The style variants of one base font for one holder.
class TWrenpadFontStock
{
public:
    explicit TWrenpadFontStock(const TFont *AInitialFont);
    virtual ~TWrenpadFontStock();
    TWrenpadFontStock(const TWrenpadFontStock &) = delete;
    TWrenpadFontStock &operator=(const TWrenpadFontStock &) = delete;

    // Raises EWrenpadFontStockException without a font; a font equal to the one in use changes nothing.
    void SetBaseFont(const TFont *AValue);
    // Makes the variant of AValue current, making and measuring it on its first use.
    void SetStyle(TFontStyles AValue);
    // Gives the lock on the shared fonts back; the next SetStyle takes it again.
    virtual void ReleaseFontHandles();

    const TFont *BaseFont() const;
    PWrenpadSharedFontsInfo SharedFontsInfo() const { return FSharedFontsInfo; }
    int CharWidth() const;
    int CharHeight() const;
    bool IsFixedSizeFont() const;
    // The current variant's font (a default font before the first SetStyle).
    const QFont &FontHandle() const { return FCurrentFont; }
    const TWrenpadFontData *CurrentFontData() const { return FPCurrentFontData; }

private:
    void ReleaseSharedFontsInfo();
    void CreateFont(TWrenpadFontData &AData, TFontStyles AStyle);

    PWrenpadSharedFontsInfo FSharedFontsInfo = nullptr;
    QFont FBaseLogFont;
    TWrenpadFontData *FPCurrentFontData = nullptr;
    QFont FCurrentFont;
    bool FUsingFontHandles = false;
};

class TWrenpadPaintHelper
{
public:
    // ACalcExtentBaseStyle names the variant whose metrics become the helper's (plain for the
    // control, bold for printing).
    TWrenpadPaintHelper(TFontStyles ACalcExtentBaseStyle, const TFont *ABaseFont);
    ~TWrenpadPaintHelper() = default;
    TWrenpadPaintHelper(const TWrenpadPaintHelper &) = delete;
    TWrenpadPaintHelper &operator=(const TWrenpadPaintHelper &) = delete;

    // Brackets all drawing on one painter; nestable with the same painter. The outermost
    // BeginDrawing saves the painter's state and selects the font and colours; the outermost
    // EndDrawing restores it.
    void BeginDrawing(QPainter *AHandle);
    void EndDrawing();
    bool Drawing() const { return FDrawingCount > 0; }
    QPainter *Handle() const { return FHandle; }

    // Raises EWrenpadPaintHelperException without a font. The metrics are those of the calculation
    // style; the current style becomes the font's own.
    void SetBaseFont(const TFont *AValue);
    void SetBaseStyle(TFontStyles AValue);
    void SetStyle(TFontStyles AValue);
    TFontStyles Style() const { return FStyle; }

    void SetForegroundColor(TColor AValue);
    void SetBackgroundColor(TColor AValue);
    TColor Color() const { return FColor; }
    TColor BackgroundColor() const { return FBackgroundColor; }

    int CharWidth() const { return FCharWidth; }
    int CharHeight() const { return FCharHeight; }
    bool FixedSizeFont() const { return FFixedSizeFont; }
    TWrenpadFontStock &FontStock() { return *FFontStock; }
    const QFont &CurrentFont() const { return FCurrentFont; }

    // The one measure of text in the current style, in whole pixels: with a fixed-size font and
    // only characters below 256, CharWidth per character; otherwise the font's own advance. TextOut
    // places text by the same measure, so hit-testing and painting never disagree.
    int TextWidth(QStringView AText) const;
    // Draws AText with its left edge at X and the top of its row at Y in the current font and
    // colour; with AOpaqueRect that rectangle is first filled with the background colour.
    void TextOut(int X, int Y, QStringView AText, const QRect *AOpaqueRect = nullptr);
    // The distance from the top of a row to the text's base line.
    int Ascent() const;

private:
    bool MeasuredByCharWidth(QStringView AText) const;
    void CopyMetrics();

    std::unique_ptr<TWrenpadFontStock> FFontStock;
    TFontStyles FCalcExtentBaseStyle;
    TFontStyles FStyle;
    int FCharWidth = 0;
    int FCharHeight = 0;
    bool FFixedSizeFont = false;
    TColor FColor = clWindowText;
    TColor FBackgroundColor = clWindow;
    QFont FCurrentFont;
    // Of the current font, kept with it: SetBaseStyle moves the stock to another variant while
    // the current font stays.
    std::optional<QFontMetricsF> FCurrentMetrics;
    int FCurrentAscent = 0;
    int FCurrentCharWidth = 0;
    qreal FCurrentNaturalCharWidth = 0;
    QPainter *FHandle = nullptr;
    int FDrawingCount = 0;
};

// Plain drawing in system-colour-resolved colours, shared by the painters of the control's regions.
namespace WrenpadDraw {

inline QColor Rgb(TColor AColor)
{
    return ColorToQColor(ColorToRGB(AColor));
}

// A rectangle by its edges, the right and bottom ones outside it.
inline QRect Area(int ALeft, int ATop, int ARight, int ABottom)
{
    return QRect(ALeft, ATop, ARight - ALeft, ABottom - ATop);
}

// Nothing for clNone or an empty rectangle.
void Fill(QPainter &ACanvas, const QRect &ARect, TColor AColor);
// One pixel wide from (X, AFrom) towards ATo, which is left out; either direction.
void DrawVLine(QPainter &ACanvas, int X, int AFrom, int ATo, TColor AColor);
void DrawHLine(QPainter &ACanvas, int AFrom, int ATo, int Y, TColor AColor);
// The one-pixel outline just inside ARect.
void Frame(QPainter &ACanvas, const QRect &ARect, TColor AColor);

} // namespace WrenpadDraw
