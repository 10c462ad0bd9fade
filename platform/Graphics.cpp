/*
 * Turns stored colour values into Qt colours and back, and keeps the font and image list data that
 * settings describe. A system colour is looked up in a palette at the moment of conversion, so its
 * result follows the palette in force then. Font sizes are held as pixel heights, and point sizes
 * are worked out from them through MulDiv and the font's own resolution. The font's setters skip
 * values that change nothing and otherwise report through one shared notification.
 */
#include "platform/Graphics.h"

#include <QGuiApplication>

#include <cstdlib>

// Qt palettes have fewer roles than there are system colours, so several indices share a role. An
// index without a case, such as 25, gets the window background.
QColor SystemColorToQColor(int AIndex, const QPalette &APalette)
{
    switch (AIndex) {
    case 0:  // scroll bar
    case 15: // button face
        return APalette.color(QPalette::Active, QPalette::Button);
    case 1:  // desktop
    case 4:  // menu
    case 10: // active border
    case 11: // inactive border
    case 30: // menu bar
        return APalette.color(QPalette::Active, QPalette::Window);
    case 2:  // active caption
    case 13: // highlight
    case 27: // gradient of the active caption
    case 29: // menu highlight
        return APalette.color(QPalette::Active, QPalette::Highlight);
    case 3:  // inactive caption
    case 12: // application work space
    case 28: // gradient of the inactive caption
        return APalette.color(QPalette::Active, QPalette::Mid);
    case 5: // window
        return APalette.color(QPalette::Active, QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return APalette.color(QPalette::Active, QPalette::Shadow);
    case 7: // menu text
        return APalette.color(QPalette::Active, QPalette::WindowText);
    case 8: // window text
        return APalette.color(QPalette::Active, QPalette::Text);
    case 9:  // caption text
    case 14: // highlight text
        return APalette.color(QPalette::Active, QPalette::HighlightedText);
    case 16: // button shadow
        return APalette.color(QPalette::Active, QPalette::Dark);
    // Grey text and inactive caption text are the two entries read from the Disabled group, which
    // is where Qt keeps its dimmed text colours.
    case 17: // grey text
        return APalette.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return APalette.color(QPalette::Active, QPalette::ButtonText);
    case 19: // inactive caption text
        return APalette.color(QPalette::Disabled, QPalette::WindowText);
    case 20: // button highlight
        return APalette.color(QPalette::Active, QPalette::Light);
    case 22: // 3D light
        return APalette.color(QPalette::Active, QPalette::Midlight);
    case 23: // tooltip text
        return APalette.color(QPalette::Active, QPalette::ToolTipText);
    case 24: // tooltip background
        return APalette.color(QPalette::Active, QPalette::ToolTipBase);
    case 26: // hot-tracked item
        return APalette.color(QPalette::Active, QPalette::Link);
    default:
        return APalette.color(QPalette::Active, QPalette::Window);
    }
}

QColor ColorToQColor(TColor AColor, const QPalette &APalette)
{
    const auto v = std::uint32_t(AColor);
    // This test must come first: system colours also have a non-zero top byte and would otherwise
    // be taken for markers without a colour. For example, 0xFF000005 gives index 5, the palette's
    // Base colour.
    if (IsSystemColor(AColor))
        return SystemColorToQColor(int(v & 0xFF), APalette);
    if ((v & 0xFF000000u) != 0)
        return QColor(); // clNone, clDefault and other marked values
    return QColor(GetRValue(AColor), GetGValue(AColor), GetBValue(AColor));
}

// Plain and marked values are settled here without a palette; only system colours need one.
QColor ColorToQColor(TColor AColor)
{
    if (!IsSystemColor(AColor)) {
        if ((std::uint32_t(AColor) & 0xFF000000u) != 0)
            return QColor();
        return QColor(GetRValue(AColor), GetGValue(AColor), GetBValue(AColor));
    }
    // Without a GUI application (tools, tests) there is no application palette: Qt's default serves.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return ColorToQColor(AColor, QGuiApplication::palette());
    return ColorToQColor(AColor, QPalette());
}

// The result is a snapshot: it does not follow a later palette change. Markers such as clNone come
// back as they are, so the result is not always an RGB value.
TColor ColorToRGB(TColor AColor)
{
    if (!IsSystemColor(AColor))
        return AColor;
    return QColorToColor(ColorToQColor(AColor));
}

TColor QColorToColor(const QColor &AColor)
{
    if (!AColor.isValid())
        return clNone;
    return RGB(AColor.red(), AColor.green(), AColor.blue());
}

int MulDiv(int AValue, int AMultiplier, int ADivider)
{
    if (ADivider == 0)
        return -1;
    const long long product = static_cast<long long>(AValue) * AMultiplier;
    const long long divider = ADivider;
    // Half the divider is added to the magnitude before the truncating division, and the sign is
    // put back afterwards, so negative values round like positive ones. For 8 * 96 / 72: (768 +
    // 36) / 72 gives 11, and -8 gives -11.
    const long long half = std::llabs(divider) / 2;
    const bool negative = (product < 0) != (divider < 0);
    const long long magnitude = (std::llabs(product) + half) / std::llabs(divider);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// A new font is the system's default face at 8 points for the screen's resolution.
TFont::TFont() : FName(QStringLiteral("Tahoma")), FHeight(-MulDiv(8, DefaultPixelsPerInch, 72)) {}

// Runs the handler synchronously, after the new value is stored, so the handler already reads the
// changed font.
void TFont::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TFont::Assign(const TFont &ASource)
{
    if (&ASource == this)
        return;
    FName = ASource.FName;
    FStyle = ASource.FStyle;
    FColor = ASource.FColor;
    // The font keeps its own resolution and recomputes the height from the source's point size. A
    // source of height -11 at 96 pixels per inch is 8 points, which becomes -16 in a font at 144.
    if (FPixelsPerInch != ASource.FPixelsPerInch)
        FHeight = -MulDiv(ASource.Size(), FPixelsPerInch, 72);
    else
        FHeight = ASource.FHeight;
    // Raised once for the whole copy, even when all the values were already equal.
    Changed();
}

void TFont::SetName(const QString &AValue)
{
    // An empty name is ignored, so the font keeps the face it had.
    if (AValue.isEmpty() || AValue == FName)
        return;
    FName = AValue;
    Changed();
}

void TFont::SetHeight(int AValue)
{
    if (AValue == FHeight)
        return;
    FHeight = AValue;
    Changed();
}

// Derived from the height and rounded to whole points: -11 at 96 pixels per inch gives 8. A
// positive height gives a negative size.
int TFont::Size() const
{
    return -MulDiv(FHeight, 72, FPixelsPerInch);
}

// Only the height is stored, so a size that rounds to the current height raises no notification.
void TFont::SetSize(int AValue)
{
    SetHeight(-MulDiv(AValue, FPixelsPerInch, 72));
}

void TFont::SetStyle(TFontStyles AValue)
{
    if (AValue == FStyle)
        return;
    FStyle = AValue;
    Changed();
}

void TFont::SetColor(TColor AValue)
{
    if (AValue == FColor)
        return;
    FColor = AValue;
    Changed();
}

void TFont::SetPixelsPerInch(int AValue)
{
    // Zero and negative values are refused because Size divides by the resolution.
    if (AValue <= 0 || AValue == FPixelsPerInch)
        return;
    // The pixel height stays, so the point size changes: -16 is 12 points at 96 but 6 at 192. A
    // caller that wants to keep the point size must read it before this call and set it again
    // afterwards.
    FPixelsPerInch = AValue;
    Changed();
}

// The colour is not part of a QFont; painting code has to take it from Color separately.
QFont TFont::ToQFont() const
{
    QFont font(FName);
    // The hint steers Qt to a fixed-width substitute when the named face is missing.
    if (FName.contains(QStringLiteral("Courier"), Qt::CaseInsensitive) ||
        FName.contains(QStringLiteral("Mono"), Qt::CaseInsensitive))
        font.setStyleHint(QFont::TypeWriter);
    // Qt does not accept a pixel size of zero, hence the minimum of 1. The sign of the height is
    // dropped, so -11 and 11 give the same font.
    font.setPixelSize(qMax(1, std::abs(FHeight)));
    font.setBold(FStyle.Contains(TFontStyle::fsBold));
    font.setItalic(FStyle.Contains(TFontStyle::fsItalic));
    font.setUnderline(FStyle.Contains(TFontStyle::fsUnderline));
    font.setStrikeOut(FStyle.Contains(TFontStyle::fsStrikeOut));
    return font;
}

TCustomImageList::TCustomImageList(int AWidth, int AHeight, QObject *AParent)
    : QObject(AParent), FWidth(AWidth), FHeight(AHeight)
{}

// Scaling fills the list's size exactly and does not keep the image's proportions.
int TCustomImageList::Add(const QImage &AImage)
{
    // An empty image keeps its place in the list and shows nothing.
    if (!AImage.isNull() && (AImage.width() != FWidth || AImage.height() != FHeight))
        FImages.append(AImage.scaled(FWidth, FHeight));
    else
        FImages.append(AImage);
    return int(FImages.size()) - 1;
}

// Empties the list even when the size is the same, so indices returned by Add before this call no
// longer hold.
void TCustomImageList::SetSize(int AWidth, int AHeight)
{
    FWidth = AWidth;
    FHeight = AHeight;
    FImages.clear();
}

// An index out of range, -1 included, gives a null image instead of an error, so callers may pass
// an index that stands for no image.
QImage TCustomImageList::Image(int AIndex) const
{
    if (AIndex < 0 || AIndex >= int(FImages.size()))
        return QImage();
    return FImages.at(AIndex);
}
