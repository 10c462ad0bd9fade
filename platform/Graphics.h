#pragma once
// Colours, font styles, fonts and image lists with the values and behaviour the editor's settings,
// colour themes and settings files use. Colours keep their stored 32-bit form and are turned into Qt
// colours only at the painting boundary.

#include "platform/Rtl.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QString>

#include <cstdint>
#include <functional>

// $00BBGGRR for an RGB colour, $FF0000nn for system colour nn, and the two markers below.
using TColor = std::int32_t;

constexpr TColor ColorValue(std::uint32_t AValue)
{
    return static_cast<TColor>(AValue);
}

constexpr TColor clNone = ColorValue(0x1FFFFFFF);    // no colour of its own: the painter falls back
constexpr TColor clDefault = ColorValue(0x20000000); // "use the default"

constexpr TColor clBlack = ColorValue(0x00000000);
constexpr TColor clMaroon = ColorValue(0x00000080);
constexpr TColor clGreen = ColorValue(0x00008000);
constexpr TColor clOlive = ColorValue(0x00008080);
constexpr TColor clNavy = ColorValue(0x00800000);
constexpr TColor clPurple = ColorValue(0x00800080);
constexpr TColor clTeal = ColorValue(0x00808000);
constexpr TColor clGray = ColorValue(0x00808080);
constexpr TColor clSilver = ColorValue(0x00C0C0C0);
constexpr TColor clRed = ColorValue(0x000000FF);
constexpr TColor clLime = ColorValue(0x0000FF00);
constexpr TColor clYellow = ColorValue(0x0000FFFF);
constexpr TColor clBlue = ColorValue(0x00FF0000);
constexpr TColor clFuchsia = ColorValue(0x00FF00FF);
constexpr TColor clAqua = ColorValue(0x00FFFF00);
constexpr TColor clWhite = ColorValue(0x00FFFFFF);

// System colours: the top byte $FF marks them, the low byte is the system colour index.
constexpr TColor clSystemColor = ColorValue(0xFF000000);
constexpr TColor SystemColor(int AIndex)
{
    return ColorValue(0xFF000000u | std::uint32_t(AIndex & 0xFF));
}
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

constexpr TColor RGB(int ARed, int AGreen, int ABlue)
{
    return ColorValue(std::uint32_t(ARed & 0xFF) | (std::uint32_t(AGreen & 0xFF) << 8) |
                      (std::uint32_t(ABlue & 0xFF) << 16));
}
constexpr int GetRValue(TColor AColor)
{
    return int(std::uint32_t(AColor) & 0xFF);
}
constexpr int GetGValue(TColor AColor)
{
    return int((std::uint32_t(AColor) >> 8) & 0xFF);
}
constexpr int GetBValue(TColor AColor)
{
    return int((std::uint32_t(AColor) >> 16) & 0xFF);
}
constexpr bool IsSystemColor(TColor AColor)
{
    return (std::uint32_t(AColor) & 0xFF000000u) == 0xFF000000u;
}

// The palette colour a system colour stands for.
QColor SystemColorToQColor(int AIndex, const QPalette &APalette);

// The one way from a stored colour to a painted one: RGB colours as they are, system colours from
// APalette (the application's palette when none is given); clNone, clDefault and other values
// without a colour give an invalid QColor, so that callers fall back to their own colour.
QColor ColorToQColor(TColor AColor, const QPalette &APalette);
QColor ColorToQColor(TColor AColor);

// A system colour resolved to its RGB value; other colours unchanged.
TColor ColorToRGB(TColor AColor);

// An opaque RGB colour from a Qt colour (alpha is dropped); an invalid colour gives clNone.
TColor QColorToColor(const QColor &AColor);

// Value × multiplier / divider, rounded half away from zero, computed in 64 bits; -1 for a zero divider.
int MulDiv(int AValue, int AMultiplier, int ADivider);

// Font style flags in bit order.
enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

// The resolution fonts and bitmaps are made for unless told otherwise.
constexpr int DefaultPixelsPerInch = 96;

// A font as settings and colour themes describe it: face name, height in pixels (negative: the
// character height without internal leading, as a point size gives it), style, colour and the pixels
// per inch its size refers to.
class TFont
{
public:
    TFont();
    TFont(const TFont &) = delete;
    TFont &operator=(const TFont &) = delete;

    // Raised after every change of an attribute.
    std::function<void(TFont *ASender)> OnChange;

    // Copies every attribute; when the resolutions differ the point size is kept.
    void Assign(const TFont &ASource);

    const QString &Name() const { return FName; }
    void SetName(const QString &AValue);
    int Height() const { return FHeight; }
    void SetHeight(int AValue);
    int Size() const;
    void SetSize(int AValue);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles AValue);
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int AValue);

    // The Qt font for painting; a face the system lacks is resolved by the font configuration.
    QFont ToQFont() const;

private:
    void Changed();

    QString FName;
    int FHeight;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    int FPixelsPerInch = DefaultPixelsPerInch;
};

// Images of one size, shared by the application's windows and referred to by the editor's settings.
// Holders keep a QPointer to it, so a freed list drops out of every setting that refers to it.
class TCustomImageList : public QObject
{
public:
    explicit TCustomImageList(int AWidth = 16, int AHeight = 16, QObject *AParent = nullptr);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FImages.size()); }
    // Adds an image, scaled to the list's size when it differs; returns its index.
    int Add(const QImage &AImage);
    QImage Image(int AIndex) const;
    void Clear() { FImages.clear(); }
    // A new image size; the list is emptied, as its images no longer fit.
    void SetSize(int AWidth, int AHeight);

private:
    int FWidth;
    int FHeight;
    QList<QImage> FImages;
};
