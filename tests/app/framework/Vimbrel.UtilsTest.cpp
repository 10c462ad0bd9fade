/*
 * Checks the free functions and small widgets of the framework against exact expected results:
 * versions, colours, combo box histories, the settings file, skins, key state and form placement.
 * Pure functions get literal input, while the widget tests build real widgets and so need a
 * running QApplication and a primary screen. Some of the state belongs to the whole process:
 * AppParams, the animation switch, the key tracker and the main form. The fixture saves and
 * restores AppParams around its test, and the placement test clears the main form before its
 * window dies. The animation test sets the switch itself before each half.
 */
#include "app/framework/Vimbrel.Utils.h"

#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Types.h"
#include "app/framework/Vimbrix.PageControl.h"
#include "platform/Keys.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

// Reads the rows in order, so that one comparison covers order, count and duplicates.
QStringList Items(const QComboBox &ABox)
{
    QStringList list;
    for (int i = 0; i < ABox.count(); ++i)
        list << ABox.itemText(i);
    return list;
}

TEST(Versions, CompareAndParts)
{
    struct TCase
    {
        const char *A;
        const char *B;
        int Result;
    };
    // The result is 1 when B is the newer version and -1 when A is. Parts compare as numbers, so
    // "10" beats "2". A part that is missing or no number ranks below 0, which makes "1" and "1.a"
    // both older than "1.0".
    const TCase cases[] = {
        {"36.0.0.0", "36.0.0.1", 1}, {"36.1", "36.0.9", -1}, {"1.0", "1.0", 0}, {"1", "1.0", 1},
        {"1.a", "1.0", 1},           {"", "", 0},            {"2", "10", 1},    {"1.0.0", "1.0", -1},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(CompareVersions(QString::fromLatin1(c.A), QString::fromLatin1(c.B)), c.Result) << c.A << " vs " << c.B;

    // Each call cuts the part it read, with its dot, off the text, so these calls build on one
    // another: 12 leaves "x.3", -1 leaves "3", 3 leaves the empty text. As -1 stands for a part
    // that is no number and also for a used-up text, only the text left over tells the two apart.
    QString text = QStringLiteral("12.x.3");
    EXPECT_EQ(NextVersionPart(text), 12);
    EXPECT_EQ(text, "x.3");
    EXPECT_EQ(NextVersionPart(text), -1);
    EXPECT_EQ(NextVersionPart(text), 3);
    EXPECT_EQ(text, "");
    EXPECT_EQ(NextVersionPart(text), -1);
}

TEST(Colors, HexAndDarkness)
{
    EXPECT_EQ(ColorToHex(clRed), "#FF0000");
    // The hex text runs red, green, blue, while the colour value keeps red in its lowest byte, so
    // the bytes have to be swapped. Three different bytes show a wrong order, and 0x0F shows a
    // lost leading zero.
    EXPECT_EQ(ColorToHex(RGB(0x12, 0xAB, 0x0F)), "#12AB0F");
    EXPECT_EQ(ColorToHex(clWindow), ColorToHex(ColorToRGB(clWindow))); // system colours resolved
    EXPECT_TRUE(IsDarkColor(clBlack));
    EXPECT_FALSE(IsDarkColor(clWhite));
    EXPECT_TRUE(IsDarkColor(clNavy));
    EXPECT_FALSE(IsDarkColor(clYellow));
}

TEST(ComboHistories, InsertFirstMovesTheTextToTheTop)
{
    QComboBox box;
    box.setEditable(true);
    box.addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // The text equals the last row, so that row has to move up instead of appearing twice. The
    // result is the row where the text now stands.
    box.setEditText(QStringLiteral("C"));
    EXPECT_EQ(InsertComboBoxTextFirst(&box), 0);
    EXPECT_EQ(Items(box), QStringList({"C", "A", "B"}));
    EXPECT_EQ(box.currentText(), "C");

    // "b" finds "B", the old row goes and the spelling just typed takes its place: C, A, B becomes
    // b, C, A.
    box.setEditText(QStringLiteral("b")); // lists compare without regard to case
    InsertComboBoxTextFirst(&box);
    EXPECT_EQ(Items(box), QStringList({"b", "C", "A"}));

    // An empty text never becomes a history row: -1 is returned and the list stays as it was.
    box.setEditText(QString());
    EXPECT_EQ(InsertComboBoxTextFirst(&box), -1);
    EXPECT_EQ(Items(box), QStringList({"b", "C", "A"}));
}

TEST(ComboHistories, FillFromValueListKeepsTheTextAndSkipsDuplicates)
{
    QComboBox box;
    box.setEditable(true);
    box.addItem(QStringLiteral("old"));
    box.setEditText(QStringLiteral("typed"));
    // The part before "=" is dropped and the old row is replaced. The second x is left out, and x
    // comes before y although the input has y first.
    FillComboBoxFromValueList({QStringLiteral("1=y"), QStringLiteral("0=x"), QStringLiteral("2=x")}, &box);
    EXPECT_EQ(Items(box), QStringList({"x", "y"}));
    EXPECT_EQ(box.currentText(), "typed");
}

class UniIniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // Has to come before ReadAppParams, which overwrites the global that TearDown puts back.
        FSaved = AppParams;
        ReadAppParams({QStringLiteral("-inipath=") + FDir.path()});
    }
    void TearDown() override { AppParams = FSaved; }

    QTemporaryDir FDir;
    TAppParams FSaved;
};

TEST_F(UniIniTest, WritesNumberedKeysInUtf16AndNothingWithoutTheFile)
{
    // The same path is read by iconv, removed and looked for again below, so it is taken while
    // UseIni is still as the fixture set it.
    const QString name = GetSettingsFileName(4);
    // The section is written twice to show that the second call replaces it: numbering starts at 0
    // again and "first" is gone. A line break inside a value would split its ini line, so it is
    // turned into one space.
    WriteUniIniStrings(QStringLiteral("SearchItems"), {QStringLiteral("first"), QStringLiteral("two\r\nlines")});
    WriteUniIniStrings(QStringLiteral("SearchItems"), {QStringLiteral("äbc"), QStringLiteral("two\nlines")});

    // An outside converter reads the file, so the encoding is proved without the program's own
    // reader. The test needs iconv on the search path.
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-16"), QStringLiteral("-t"),
                                          QStringLiteral("UTF-8"), name});
    ASSERT_TRUE(iconv.waitForFinished(10000));
    EXPECT_EQ(iconv.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(iconv.readAllStandardOutput())
                    .startsWith(QStringLiteral("[SearchItems]\r\n0=äbc\r\n1=two lines\r\n")));

    // Without this removal the file written above would still exist and the last check could not
    // tell whether the call wrote anything.
    QFile::remove(name);
    AppParams.UseIni = false;
    WriteUniIniStrings(QStringLiteral("SearchItems"), {QStringLiteral("x")});
    EXPECT_FALSE(QFile::exists(name));
}

// "Allow animation": on, the skin's animation times, and a window shown fades in to its opacity; off,
// no times and the window shows at its opacity at once.
TEST(SkinRoutines, AnimationsFadeAWindowInExactlyWhenOn)
{
    SetSkinAnimations(true);
    const TSkinAnimationTimes on = SkinAnimationTimes();
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::array<int, 3>{on.BlendOnMoving, on.SkinChange, on.FormShow}),
              (std::array<int, 3>{200, 100, 40}));
    {
        TMyForm form;
        form.setWindowOpacity(0.8);
        form.show();
        // No event has been processed since show(), so the fade must already have lowered the
        // opacity. It then needs the event loop to climb, and ends at the form's own 0.8, not at
        // 1.
        EXPECT_LT(form.windowOpacity(), 0.8);
        EXPECT_TRUE(
            testsupport::TurnEventLoopUntil([&] { return qFuzzyCompare(form.windowOpacity(), 0.8); }, 5000));
    }
    SetSkinAnimations(false);
    const TSkinAnimationTimes off = SkinAnimationTimes();
    EXPECT_EQ((std::array<int, 3>{off.BlendOnMoving, off.SkinChange, off.FormShow}),
              (std::array<int, 3>{0, 0, 0}));
    TMyForm form;
    form.setWindowOpacity(0.8);
    form.show();
    // The event loop is not turned here, so the opacity has to be right as soon as show() returns.
    EXPECT_DOUBLE_EQ(form.windowOpacity(), 0.8);
    EXPECT_EQ(form.findChild<QObject *>(QStringLiteral("FormFade")), nullptr);
}

TEST(SkinRoutines, ExtraSectionsAndSmallConversions)
{
    TSkinInfo skin;
    skin.HighlightColor = RGB(1, 2, 3);
    skin.HighlightFontColor = clWhite;
    // With false the two colour texts are used, given as a name or as a hex number: clRed is
    // written as 255 and $00000001 as 1.
    const QString own = GetExtraSkinSections(skin, false, QStringLiteral("clRed"), QStringLiteral("$00000001"));
    EXPECT_TRUE(own.startsWith(QLatin1String("[EDIT_NOBORDER]\r\nPARENTCLASS=EDIT\r\nBORDERSMASK=NA\r\nBORDERWIDTH=0\r\n\r\n[HLTAB]")));
    EXPECT_TRUE(own.endsWith(QLatin1String("[ROLLOUT_TITLE_HL]\r\nPARENTCLASS=PANEL_LOW\r\nCOLOR=255\r\nFONTCOLOR=1")));
    EXPECT_TRUE(own.contains(QLatin1String("\r\nHOTCOLOR=255\r\nCOLOR2=255\r\nOUTERMASK=NA\r\nOUTOPACITY=40\r\n")));
    // Sections are parted by a blank line and none follows the last, so six blank lines mean seven
    // sections.
    EXPECT_EQ(own.count(QLatin1String("\r\n\r\n")), 6);
    // With true the colours come from the skin: RGB(1, 2, 3) is 1 + 2 * 256 + 3 * 65536 = 197121,
    // and white is 16777215.
    const QString skins = GetExtraSkinSections(skin, true, QString(), QString());
    EXPECT_TRUE(skins.contains(QLatin1String("[HLPANEL]\r\nPARENTCLASS=PANEL\r\nCOLOR=197121\r\n")));
    EXPECT_TRUE(skins.contains(QLatin1String("[ACCESS_BUTTON]\r\nPARENTCLASS=TOOLBUTTON\r\nCOLOR2=197121\r\nFONTCOLOR=16777215\r\nHOTFONTCOLOR=16777215\r\n")));

    skin.Name = QStringLiteral("Windows 10 Dark");
    EXPECT_FALSE(SkinNeedsTopPadding(skin));
    skin.Name = QStringLiteral("Some Skin");
    EXPECT_TRUE(SkinNeedsTopPadding(skin));

    for (int i = -1; i <= 5; ++i)
    {
        // Numbers 1 to 4 survive the round trip; -1, 0 and 5 all end in the style that reads back
        // as 0.
        const TArrowStyle style = IntegerToArrowStyle(i);
        EXPECT_EQ(ArrowStyleToInteger(style), i >= 1 && i <= 4 ? i : 0) << i;
    }
    EXPECT_EQ(IntegerToOptimizingPriority(5), TOptimizingPriority::opMemory);
    EXPECT_EQ(OptimizingPriorityToInteger(IntegerToOptimizingPriority(0)), 0);

    EXPECT_EQ(GetTreeNodeColors(TSkinInfo(), true).Brush, ColorValue(0x00FFE7CC));
    EXPECT_EQ(GetTreeNodeColors(TSkinInfo(), false).Brush, clWindow);

    const int values[] = {4, 8, 15};
    // The last argument is the highest index to search, not a count: with 1 the 8 at index 1 is
    // found and the 15 at index 2 is not.
    EXPECT_TRUE(IntegerInArray(8, values, 1));
    EXPECT_FALSE(IntegerInArray(15, values, 1));
    int counter = 5;
    EXPECT_EQ(GetAndIncrement(counter), 5);
    EXPECT_EQ(counter, 6);
}

TEST(SkinRoutines, CloseButtonsFollowTheMode)
{
    TMyPageControl control;
    for (int i = 0; i < 3; ++i)
    {
        auto *sheet = new TMyTabSheet;
        sheet->SetCaption(QString::number(i));
        sheet->SetPageControl(&control);
    }
    control.SetActivePageIndex(1);
    control.show();
    // The style decides on which side of a tab the button sits, so both are tried. isVisibleTo
    // asks only about the button within the bar, whether or not the window itself is on screen.
    auto visible = [&] {
        QList<bool> shown;
        for (int i = 0; i < control.PageCount(); ++i)
        {
            QWidget *b = control.tabBar()->tabButton(i, QTabBar::RightSide);
            if (!b)
                b = control.tabBar()->tabButton(i, QTabBar::LeftSide);
            shown << (b && b->isVisibleTo(control.tabBar()));
        }
        return shown;
    };
    // Page 1 is active, so the modes differ by row: 1 shows each button, 2 only the active page's,
    // 3 those of the other pages, and 0 makes the tabs not closable.
    SetPageControlCloseButtons(&control, 1);
    EXPECT_EQ(visible(), QList<bool>({true, true, true}));
    SetPageControlCloseButtons(&control, 2);
    EXPECT_EQ(visible(), QList<bool>({false, true, false}));
    SetPageControlCloseButtons(&control, 3);
    EXPECT_EQ(visible(), QList<bool>({true, false, true}));
    SetPageControlCloseButtons(&control, 0);
    EXPECT_FALSE(control.tabsClosable());
}

TEST(KeyState, KeysSeenByTheApplication)
{
    InstallKeyStateTracker();
    // The widget is never shown: events sent through the application are enough to change the key
    // state, and no real key is pressed.
    QWidget target;
    EXPECT_FALSE(IsKeyDown(VK_F2));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
    EXPECT_TRUE(IsKeyDown(VK_F2));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(&target, &release);
    EXPECT_FALSE(IsKeyDown(VK_F2));
}

TEST(FormPlacement, AStoredPositionOffEveryScreenCentres)
{
    QWidget main;
    main.setGeometry(100, 100, 600, 400);
    SetMainForm(&main);
    QWidget form;
    form.resize(200, 150);

    PositionForm(&form, 50, 60, true);
    EXPECT_EQ(form.pos(), QPoint(50, 60));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // With true, a place off the screens is replaced by the centre of the main form. If that has
    // no frame yet, it is left 100 + (600 - 200) / 2 = 300 and top 100 + (400 - 150) / 2 = 225.
    const QPoint off(screen.right() + 5000, screen.bottom() + 5000);
    PositionForm(&form, off.x(), off.y(), true);
    const QRect m = main.frameGeometry();
    EXPECT_EQ(form.pos(), QPoint(m.left() + (m.width() - 200) / 2, m.top() + (m.height() - 150) / 2));

    // With false, (0, 0) is not taken as a place but centres the form on the screen: at 1920 x
    // 1080 that gives (860, 465).
    PositionForm(&form, 0, 0, false);
    EXPECT_EQ(form.pos(), QPoint(screen.left() + (screen.width() - 200) / 2, screen.top() + (screen.height() - 150) / 2));
    // A position that overlaps a screen by no more than 100 pixels counts as off the screen.
    PositionForm(&form, screen.right() - 99, 10, false);
    // right() is the last column itself, so from right() - 99 exactly 100 columns lie on the
    // screen, the largest overlap that still does not count.
    EXPECT_NE(form.x(), screen.right() - 99);
    // The pointer must not outlive the local widget it points to.
    SetMainForm(nullptr);
}

TEST(FormPlacement, AStoredPlaceStickingOutOfTheScreenComesBackOntoIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget form;
    form.resize(300, 250);
    // A window not framed yet counts with the title bar its frame will add.
    const int w = form.frameGeometry().width();
    // Before the window is framed, frameGeometry() is only the 250 of the client area, so the
    // style's title bar height is added. Once framed, the real height is the larger and wins.
    const int h =
        std::max(form.frameGeometry().height(),
                 form.height() + form.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &form));
    struct TCase
    {
        QPoint Stored;
        QPoint Placed;
    };
    // Enough of the window on the screen to count, its title bar or an edge off it.
    const TCase cases[] = {
        {{screen.left() + 40, screen.top() - 110}, {screen.left() + 40, screen.top()}},
        {{screen.left() - 60, screen.top() + 30}, {screen.left(), screen.top() + 30}},
        {{screen.right() - 120, screen.top() + 30}, {screen.right() + 1 - w, screen.top() + 30}},
        {{screen.left() + 40, screen.bottom() - 120}, {screen.left() + 40, screen.bottom() + 1 - h}},
        {{screen.left() + 40, screen.top() + 30}, {screen.left() + 40, screen.top() + 30}},
    };
    // Only the direction that sticks out is corrected. With right() = 1919 and w = 300, a stored x
    // of 1799 shows 121 columns, enough to count, and moves to 1620 so that the window ends at
    // column 1919.
    for (const TCase &c : cases) {
        PositionForm(&form, c.Stored.x(), c.Stored.y(), false);
        EXPECT_EQ(form.pos(), c.Placed) << c.Stored.x() << "," << c.Stored.y();
    }
}

} // namespace
