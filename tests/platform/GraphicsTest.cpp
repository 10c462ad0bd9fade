/*
 * Checks colour words, rounded integer scaling, font sizes and an image list against fixed
 * numbers. Colours go both ways: from a stored word through a palette to a Qt colour, and back to
 * a word. The tests share no state, so their order is free, but the font test is one running
 * sequence in which later numbers depend on the resolution set earlier.
 */
#include "platform/Graphics.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

TEST(ColorTest, ValuesAreTheStoredWords)
{
    EXPECT_EQ(std::uint32_t(clNone), 0x1FFFFFFFu);
    EXPECT_EQ(std::uint32_t(clDefault), 0x20000000u);
    EXPECT_EQ(std::uint32_t(clHighlight), 0xFF00000Du);
    EXPECT_EQ(std::uint32_t(clHighlightText), 0xFF00000Eu);
    EXPECT_EQ(std::uint32_t(clWindowText), 0xFF000008u);
    EXPECT_EQ(std::uint32_t(clFuchsia), 0x00FF00FFu);
    // Red sits in the low byte and blue in the third, so the hex digits of 0x00563412 read blue,
    // green, red.
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), ColorValue(0x00563412));
    EXPECT_EQ(GetRValue(ColorValue(0x00563412)), 0x12);
    EXPECT_EQ(GetGValue(ColorValue(0x00563412)), 0x34);
    EXPECT_EQ(GetBValue(ColorValue(0x00563412)), 0x56);
}

TEST(ColorTest, ResolverTurnsEveryKindIntoAQtColour)
{
    // A different colour for each role makes a mix-up of two roles show as a wrong number.
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Text, QColor(7, 8, 9));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(10, 11, 12));
    palette.setColor(QPalette::Active, QPalette::Button, QColor(13, 14, 15));
    const struct
    {
        TColor Color;
        QColor Expected;
    } cases[] = {
        {clNavy, QColor(0, 0, 0x80)},    {ColorValue(0x00A56D53), QColor(0x53, 0x6D, 0xA5)},
        {clHighlight, QColor(1, 2, 3)},  {clHighlightText, QColor(4, 5, 6)},
        {clWindowText, QColor(7, 8, 9)}, {clWindow, QColor(10, 11, 12)},
        {clBtnFace, QColor(13, 14, 15)}, {clNone, QColor()},
        {clDefault, QColor()},
    };
    for (const auto &c : cases) {
        const QColor resolved = ColorToQColor(c.Color, palette);
        // Validity is compared first because an invalid QColor still reports black from rgb(), so
        // clNone turned into real black would be hard to tell apart.
        EXPECT_EQ(resolved.isValid(), c.Expected.isValid()) << std::hex << c.Color;
        if (c.Expected.isValid()) {
            EXPECT_EQ(resolved.rgb(), c.Expected.rgb()) << std::hex << c.Color;
        }
    }
    EXPECT_EQ(QColorToColor(QColor(0x53, 0x6D, 0xA5)), ColorValue(0x00A56D53));
    EXPECT_EQ(QColorToColor(QColor()), clNone);
    EXPECT_FALSE(IsSystemColor(ColorToRGB(clHighlight)));
    EXPECT_EQ(ColorToRGB(clTeal), clTeal);
}

TEST(MulDivTest, RoundsHalfAwayFromZero)
{
    // 3 * 144 / 96 is 4.5 and gives 5; -1 * 144 / 96 is -1.5 and gives -2. A zero divider gives
    // -1.
    const struct
    {
        int Value, Multiplier, Divider, Expected;
    } cases[] = {
        {14, 144, 96, 21}, {2, 144, 96, 3},    {3, 144, 96, 5}, {-3, 144, 96, -5},
        {-1, 144, 96, -2}, {50, 192, 96, 100}, {7, 1, 0, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MulDiv(c.Value, c.Multiplier, c.Divider), c.Expected) << c.Value << "*" << c.Multiplier;
}

TEST(FontTest, SizeAndHeightFollowTheResolution)
{
    TFont font;
    EXPECT_EQ(font.PixelsPerInch(), 96);
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(font.Color(), clWindowText);
    EXPECT_TRUE(font.Style().Empty());
    int changes = 0;
    font.OnChange = [&](TFont *) { ++changes; };
    // Height is minus size times resolution over 72: 9 * 96 / 72 = 12. Setting the same size again
    // raises no second OnChange.
    font.SetSize(9);
    EXPECT_EQ(font.Height(), -12);
    font.SetSize(9);
    EXPECT_EQ(changes, 1);
    // A new resolution leaves the pixel height alone, so the point size follows: 12 * 72 / 144 =
    // 6.
    font.SetPixelsPerInch(144);
    EXPECT_EQ(font.Height(), -12);
    EXPECT_EQ(font.Size(), 6);

    // Between resolutions Assign keeps the point size.
    TFont screen;
    screen.SetName(QStringLiteral("Courier New"));
    screen.SetSize(10);
    screen.SetStyle({TFontStyle::fsBold, TFontStyle::fsStrikeOut});
    // The target stays at 144 pixels per inch, so 10 points become 10 * 144 / 72 = 20 pixels.
    font.Assign(screen);
    EXPECT_EQ(font.Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(font.Size(), 10);
    EXPECT_EQ(font.Height(), -20);
    EXPECT_EQ(font.Style(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsStrikeOut}));

    const QFont qfont = font.ToQFont();
    EXPECT_EQ(qfont.pixelSize(), 20);
    EXPECT_TRUE(qfont.bold());
    EXPECT_TRUE(qfont.strikeOut());
    EXPECT_FALSE(qfont.italic());
}

TEST(ImageListTest, FreedListDropsOutOfAGuardedReference)
{
    auto list = std::make_unique<TCustomImageList>(14, 14);
    QImage image(20, 20, QImage::Format_RGB32);
    EXPECT_EQ(list->Add(image), 0);
    EXPECT_EQ(list->Image(0).size(), QSize(14, 14));
    // An index past the end gives a null image.
    EXPECT_TRUE(list->Image(1).isNull());
    // QPointer clears itself when its QObject is destroyed, so the list has to remain a QObject
    // for this to work.
    QPointer<TCustomImageList> guarded(list.get());
    list.reset();
    EXPECT_TRUE(guarded.isNull());
}
