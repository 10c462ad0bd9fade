// The window's skin layer: the skin keys of the settings file reach the skin manager at start and come
// back from it at the end; the window settings switch the engine through the manager (never under
// "-noskin") and make the window transparent; the window's hint handler follows the hint settings.

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "platform/AlphaHints.h"
#include "platform/Skins.h"
#include "tests/app/PrivateSettings.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the events of one type that reach the objects it filters.
class TEventCounter : public QObject
{
public:
    TEventCounter(QEvent::Type AType, int &ACount) : FType(AType), FCount(ACount) {}
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        if (AEvent->type() == FType)
            ++FCount;
        return false;
    }

private:
    QEvent::Type FType;
    int &FCount;
};

class SkinLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
    }
    void TearDown() override
    {
        Form.reset();
        AppParams = TAppParams();
    }
    void UseIni(const QByteArray &AText)
    {
        AppParams.UseIni = true;
        QFile file(GetSettingsFileName(2));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText);
    }
    void MakeForm()
    {
        Form = std::make_unique<TMainForm>(QStringList());
        Form->ConfirmSaveChanges = [] { return 7; };
    }
    static QByteArray SettingsText()
    {
        QFile file(GetSettingsFileName(2));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
};

TEST_F(SkinLayerTest, SkinKeysGoThroughTheManagerAndTheSettingsSwitchItsEngine)
{
    UseIni("[Options]\r\nSelectedSkin=Fluent White\r\nSkinHueOffset=30\r\nSkinExtendedBordersMode=1\r\n"
           "ArrowStyle=3\r\nOptimizingPriority=1\r\nEnableSkinEngine=False\r\nAlphaBlendValue=120\r\n");
    MakeForm();
    TsSkinManager *skins = SkinManager();
    ASSERT_TRUE(skins);
    EXPECT_EQ(skins->parent(), Form.get());
    EXPECT_EQ(skins->SkinName(), QStringLiteral("Fluent White"));
    EXPECT_EQ(skins->HueOffset(), 30);
    EXPECT_EQ(skins->ExtBordersMode(), TacExtBordersMode::ebmShadow);
    EXPECT_EQ(skins->ArrowStyle(), TacArrowsStyle::arsSolid1);
    EXPECT_EQ(skins->OptimizingPriority(), TacOptimizingPriority::opMemory);

    Form->SetSkinOptions();
    EXPECT_FALSE(SkinEngineActive());
    EXPECT_EQ(QApplication::palette(), QApplication::style()->standardPalette());
    EXPECT_DOUBLE_EQ(Form->windowOpacity(), 120 / 255.0);

    OptionsContainer()->SetEnableSkinEngine(true);
    OptionsContainer()->SetAlphaBlendValue(255);
    Form->SetSkinOptions();
    EXPECT_TRUE(SkinEngineActive());
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), skins->GlobalColor());
    EXPECT_TRUE(skins->CommonSections().contains(QStringLiteral("[HLTAB]")));
    EXPECT_DOUBLE_EQ(Form->windowOpacity(), 1.0);

    AppParams.SkinActive = false;
    Form->SetSkinOptions();
    EXPECT_FALSE(SkinEngineActive());
    AppParams.SkinActive = true;

    // What the manager holds at the end is what the file keeps.
    skins->SetBrightness(-20);
    skins->SetArrowStyle(TacArrowsStyle::arsLines2);
    skins->SetExtBordersMode(TacExtBordersMode::ebmFull);
    Form.reset();
    EXPECT_FALSE(SkinManager());
    const QByteArray text = SettingsText();
    for (const char *line : {"SelectedSkin=Fluent White", "SkinHueOffset=30", "SkinBrightness=-20",
                             "ArrowStyle=2", "SkinExtendedBordersMode=0", "OptimizingPriority=1"})
        EXPECT_TRUE(text.contains(line)) << line;
}

// The skin's style sheet restyles every child of the window, which is costly: the start applies it
// once, after the palettes it resolves its colours against, and no restyle follows in the event loop.
// A palette that comes after it (a skin tried in the options) still restyles the window.
TEST_F(SkinLayerTest, TheStartStylesOnceAndALaterPaletteRestyles)
{
    UseIni("[Options]\r\nArrowButtonsVisible=False\r\n");
    MakeForm();
    QWidget *central = Form->centralWidget();
    ASSERT_TRUE(central);
    ASSERT_FALSE(central->styleSheet().isEmpty());
    int styleChanges = 0;
    TEventCounter counter(QEvent::StyleChange, styleChanges);
    central->installEventFilter(&counter);
    Form->show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(styleChanges, 0);

    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Window).darker(150));
    QApplication::setPalette(palette);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_GT(styleChanges, 0);
    central->removeEventFilter(&counter);
}

TEST_F(SkinLayerTest, WindowsHintHandlerTakesTheHintSettingsAtEachHint)
{
    MakeForm();
    TsAlphaHints *hints = AlphaHints();
    ASSERT_TRUE(hints);
    OptionsContainer()->SetHintTemplate(QStringLiteral("Light blue"));
    OptionsContainer()->SetHintHideInterval(2500);
    OptionsContainer()->SetHintShowInterval(40);
    QWidget control;
    control.setToolTip(QStringLiteral("tip"));
    ASSERT_TRUE(hints->ShowHint(&control, QPoint(5, 5)));
    EXPECT_EQ(hints->LastStyleSheet(), TsAlphaHints::TemplateStyleSheet(QStringLiteral("Light blue")));
    EXPECT_EQ(hints->HidePause(), 2500);
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 40);
    OptionsContainer()->SetHintTemplate(QStringLiteral("None"));
    ASSERT_TRUE(hints->ShowHint(&control, QPoint(5, 5)));
    EXPECT_TRUE(hints->LastStyleSheet().isEmpty());
    QToolTip::hideText();
}

} // namespace
