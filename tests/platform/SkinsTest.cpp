// The skin layer: the colour tone from the skin's own colours, the hue strip, the skin folder with a
// broken file, the engine off, the font modes and the hint component's templates and handler.
#include "platform/Skins.h"
#include "platform/AlphaHints.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

void ExpectNear(const QColor &AActual, int ARed, int AGreen, int ABlue)
{
    EXPECT_NEAR(AActual.red(), ARed, 1) << AActual.name().toStdString();
    EXPECT_NEAR(AActual.green(), AGreen, 1) << AActual.name().toStdString();
    EXPECT_NEAR(AActual.blue(), ABlue, 1) << AActual.name().toStdString();
}

void WriteFile(const QString &AName, const QByteArray &ABytes)
{
    QFile file(AName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
}

TEST(SkinsTest, HueStripPassesOnceThroughTheColourCircle)
{
    // A channel of 360 pixels: column i is red 255, green 83, blue 83 turned i degrees.
    ExpectNear(HueStripColor(0, 360, 0), 255, 83, 83);
    ExpectNear(HueStripColor(120, 360, 0), 83, 255, 83);
    ExpectNear(HueStripColor(240, 360, 0), 83, 83, 255);
    ExpectNear(HueStripColor(60, 360, 0), 255, 255, 83);
    // A narrower channel still spans the whole circle; the skin's own turn comes on top.
    ExpectNear(HueStripColor(60, 180, 0), 83, 255, 83);
    ExpectNear(HueStripColor(0, 360, 240), 83, 83, 255);
    ExpectNear(HueStripColor(300, 360, 240), 83, 255, 255);

    QImage image(360, 3, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintHueStrip(painter, image.rect(), 0);
    painter.end();
    ExpectNear(image.pixelColor(120, 1), 83, 255, 83);
    ExpectNear(image.pixelColor(359, 2), 255, 83, 87);
}

TEST(SkinsTest, ToneAlwaysTurnsTheSkinsOwnColours)
{
    // The same tone set twice, or set and set back, gives the skin's colours and not a turn of a turn.
    TsSkinManager manager;
    const QColor base = manager.Skin(QStringLiteral("Windows 10"))->Palette.color(QPalette::Highlight);
    manager.SetSkinName(QStringLiteral("Windows 10"));
    manager.SetHueOffset(120);
    manager.SetHueOffset(120);
    const QColor turned = TurnHue(base, 120);
    ExpectNear(manager.GlobalColor(), turned.red(), turned.green(), turned.blue());
    manager.SetHueOffset(0);
    EXPECT_EQ(manager.GlobalColor(), base);

    // Saturation and brightness towards none and full; greys keep no hue.
    EXPECT_EQ(TransformSkinColor(QColor(200, 50, 50), 0, -100, 0).hsvSaturation(), 0);
    EXPECT_EQ(TransformSkinColor(QColor(200, 50, 50), 0, 0, 100).value(), 255);
    EXPECT_EQ(TransformSkinColor(QColor(200, 50, 50), 0, 0, -100).value(), 0);
    EXPECT_EQ(TransformSkinColor(QColor(128, 128, 128), 90, 0, 0), QColor(128, 128, 128));

    // On the application at once, and the plain palette of the style when switched off.
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), base);
    manager.SetActive(false);
    EXPECT_EQ(QApplication::palette(), QApplication::style()->standardPalette());
    manager.SetSuppressed(true);
    manager.SetActive(true);
    EXPECT_FALSE(manager.Active());
    EXPECT_FALSE(SkinEngineActive());
    manager.SetSuppressed(false);
    EXPECT_TRUE(SkinEngineActive());
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), base);
}

TEST(SkinsTest, WindowsThatOutliveTheManagerLookAsBefore)
{
    const QPalette before = QApplication::palette();
    const QFont font = QApplication::font();
    {
        TsSkinManager manager;
        manager.SetSkinName(QStringLiteral("Fluent Night"));
        manager.SetFontMode(TacFontMode::fmFromSkin);
        ASSERT_NE(QApplication::palette(), before);
    }
    EXPECT_EQ(QApplication::palette(), before);
    EXPECT_EQ(QApplication::font(), font);
}

TEST(SkinsTest, UpdateBracketAppliesOnceAtItsEnd)
{
    TsSkinManager manager;
    int changes = 0;
    manager.OnAfterChange = [&changes] { ++changes; };
    manager.BeginUpdate();
    manager.SetSkinName(QStringLiteral("Fluent White"));
    manager.SetHueOffset(40);
    manager.SetSaturation(-20);
    EXPECT_EQ(changes, 0);
    manager.EndUpdate();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), manager.GlobalColor());
}

TEST(SkinsTest, SkinFolderReplacesTheBuiltInsAndABrokenFileLeavesItsBuiltIn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(
        dir.filePath(QStringLiteral("Ocean.json")),
        R"({"Name": "Ocean", "Colors": {"Window": "#003040", "WindowText": "#e0f0ff", "Highlight": "#00a0c0"},
                  "StyleSheet": "QPushButton { border-radius: 4px; }"})");
    WriteFile(dir.filePath(QStringLiteral("Windows 10.json")), "{ not json");
    WriteFile(dir.filePath(QStringLiteral("Bad colour.json")),
              R"({"Colors": {"Window": "no colour", "WindowText": "#000000"}})");

    TsSkinManager manager;
    const QStringList messages = manager.SetSkinDirectory(dir.path());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.join(QLatin1Char('\n')).contains(QStringLiteral("Windows 10.json")));
    EXPECT_TRUE(messages.join(QLatin1Char('\n')).contains(QStringLiteral("Bad colour.json")));
    EXPECT_EQ(manager.SkinNames(), QStringList({QStringLiteral("Ocean"), QStringLiteral("Windows 10")}));

    manager.SetSkinName(QStringLiteral("Ocean"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x00, 0x30, 0x40));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("border-radius: 4px")));
    // A name the folder lacks draws with the first skin offered; switched off, the skin's rules go.
    manager.SetSkinName(QStringLiteral("Windows 11 dark"));
    EXPECT_EQ(manager.CurrentSkin()->Name, QStringLiteral("Ocean"));
    manager.SetActive(false);
    EXPECT_FALSE(qApp->styleSheet().contains(QStringLiteral("border-radius")));

    // A folder without one good skin: the built-in skins serve.
    QTemporaryDir broken;
    WriteFile(broken.filePath(QStringLiteral("Only.json")), "[1, 2]");
    EXPECT_EQ(manager.SetSkinDirectory(broken.path()).size(), 1);
    EXPECT_EQ(manager.SkinNames(), TsSkinManager::BuiltInSkinNames());
}

TEST(SkinsTest, FontModesSetTheApplicationFont)
{
    TsSkinManager manager;
    const QFont start = QApplication::font();
    manager.SetFontMode(TacFontMode::fmFromSkin);
    EXPECT_EQ(QApplication::font().family(), QFontDatabase::systemFont(QFontDatabase::TitleFont).family());
    manager.SetMainFont(QStringLiteral("DejaVu Serif"));
    manager.SetFontMode(TacFontMode::fmCustom);
    EXPECT_EQ(QApplication::font().families().value(0), QStringLiteral("DejaVu Serif"));
    manager.SetFontMode(TacFontMode::fmDefault);
    EXPECT_EQ(QApplication::font(), start);
}

TEST(SkinsTest, ArrowsOfEachStyleAreDrawnAndTheDefaultLeavesTheStylesOwn)
{
    for (TacArrowsStyle style :
         {TacArrowsStyle::arsSolid1, TacArrowsStyle::arsLines1, TacArrowsStyle::arsSolid2,
          TacArrowsStyle::arsLines2, TacArrowsStyle::arsSolid3}) {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawSkinArrow(painter, QRect(2, 2, 16, 16), Qt::DownArrow, style, Qt::black, 2);
        painter.end();
        // A down arrow: wide at its top row, its point in the middle of its bottom row.
        int top = -1, bottom = -1;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
        ASSERT_GE(top, 0) << int(style);
        int left = 20, right = -1, pointLeft = 20, pointRight = -1;
        for (int x = 0; x < 20; ++x) {
            if (qGray(image.pixel(x, top)) < 128)
                left = std::min(left, x), right = std::max(right, x);
            if (qGray(image.pixel(x, bottom)) < 128)
                pointLeft = std::min(pointLeft, x), pointRight = std::max(pointRight, x);
        }
        EXPECT_LT(left, 7) << int(style);
        EXPECT_GT(right, 12) << int(style);
        EXPECT_NEAR((pointLeft + pointRight) / 2.0, 9.5, 2) << int(style);
        EXPECT_LT(pointRight - pointLeft, right - left) << int(style);
    }
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawSkinArrow(painter, image.rect(), Qt::DownArrow, TacArrowsStyle::arsDefault, Qt::black, 2);
    painter.end();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
}

TEST(SkinsTest, HintsApplyTheTemplateAndTheHandlerAtEachHint)
{
    ASSERT_EQ(TsAlphaHints::TemplateNames().size(), 11);
    EXPECT_EQ(TsAlphaHints::TemplateNames().first(), QStringLiteral("Cartoon"));
    EXPECT_EQ(TsAlphaHints::TemplateNames().last(), QStringLiteral("Yellow 1"));
    EXPECT_TRUE(TsAlphaHints::TemplateStyleSheet(QStringLiteral("None")).isEmpty());

    TsSkinManager manager;
    // The skin's style (which answers the hint pause) is the application's once the skin applies.
    manager.Apply();
    TsAlphaHints hints;
    QPushButton button(QStringLiteral("B"));
    button.setToolTip(QStringLiteral("Tip"));
    button.show();
    int calls = 0;
    hints.OnShowHint = [&](QString &AText, bool &, QWidget *AControl) {
        ++calls;
        EXPECT_EQ(AControl, &button);
        AText += QStringLiteral("!");
        hints.SetTemplateName(QStringLiteral("Dark"));
        hints.SetHintPause(777);
    };
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), button.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&button, &event);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(hints.LastHintText(), QStringLiteral("Tip!"));
    EXPECT_EQ(hints.LastStyleSheet(), TsAlphaHints::TemplateStyleSheet(QStringLiteral("Dark")));
    ASSERT_TRUE(hints.HintWindow());
    EXPECT_EQ(hints.HintWindow()->styleSheet(), hints.LastStyleSheet());
    // The hint pause is the application's: the style answers with it.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 777);

    // A handler that refuses: no hint.
    hints.OnShowHint = [](QString &, bool &ACanShow, QWidget *) { ACanShow = false; };
    EXPECT_FALSE(hints.ShowHint(&button, button.mapToGlobal(QPoint(2, 2))));
    QToolTip::hideText();
}

} // namespace
