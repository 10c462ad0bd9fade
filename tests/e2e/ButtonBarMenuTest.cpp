// The menu bar's drop-down buttons: a click on the File page's Insert button opens its menu just below
// the button; a second click on the button closes the menu and does not open it again; a third opens
// it once more.

#include "tests/e2e/ProgramFixture.h"

#include <QDir>

namespace {

using e2e::WaitMs;

// A point of the first button of the menu bar's File page, counted from the window's top-left corner.
constexpr int ButtonX = 20;
constexpr int ButtonY = 76;

class ButtonBarMenuTest : public e2e::ProgramFixture
{
protected:
    void ClickAt(const QString &AWindow, int AX, int AY)
    {
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QString::number(AX),
                 QString::number(AY)});
        QThread::msleep(200);
        XDoTool({QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(700);
    }

    // The program's visible windows other than its main window: its open pop-up menus.
    QStringList Popups(const QString &AMain)
    {
        QStringList popups;
        const QString ids = XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--pid"), QString::number(FPid)},
                                    3000);
        for (const QString &id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (id != AMain)
                popups << id;
        return popups;
    }

    // x and y of a window on the screen.
    QPoint Position(const QString &AWindow)
    {
        const QString shell =
            XDoTool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), AWindow});
        QPoint at;
        for (const QString &line : shell.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("X=")))
                at.setX(line.mid(2).toInt());
            else if (line.startsWith(QLatin1String("Y=")))
                at.setY(line.mid(2).toInt());
        }
        return at;
    }

    qint64 FPid = 0;
};

TEST_F(ButtonBarMenuTest, ADropDownButtonOpensItsMenuBelowItselfAndASecondClickOnlyClosesIt)
{
    const QString settings = FHome.filePath(QStringLiteral("config/quillmate"));
    ASSERT_TRUE(QDir().mkpath(settings));
    // The File page starts with Insert, a menu of its own, so that its button lies at a known place.
    WriteFile(settings + QStringLiteral("/quillmate.ini"),
              "[Options]\r\nMenuBarVisible=True\r\n\r\n[MenuBarItems]\r\n0=TabSheetFile:ActionEditInsert\r\n"
              "1=TabSheetFile:ActionFileNew\r\n");
    QProcess *program = Start({});
    FPid = program->processId();
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    ClickAt(window, 400, 300);
    ASSERT_TRUE(Popups(window).isEmpty());

    ClickAt(window, ButtonX, ButtonY);
    ASSERT_FALSE(WaitForPopupMenu(program, {window}).isEmpty()) << "the first click opened no menu";
    const QStringList open = Popups(window);
    ASSERT_EQ(open.size(), 1) << "the first click opened more than one menu";
    // Below the button: its top edge under the clicked point, near the bar's foot, at the bar's left
    // (the window's own position may differ from its client area's by a few pixels).
    const QPoint main = Position(window);
    const QPoint menu = Position(open.first());
    EXPECT_GT(menu.y() - main.y(), ButtonY);
    EXPECT_LT(menu.y() - main.y(), ButtonY + 40);
    EXPECT_LE(menu.x() - main.x(), ButtonX);
    EXPECT_GE(menu.x() - main.x(), -8);

    ClickAt(window, ButtonX, ButtonY);
    EXPECT_TRUE(WaitUntilHidden(program, open.first())) << "the second click left the menu open";
    // A menu opened again by the same click would show a moment later.
    QThread::msleep(500);
    EXPECT_TRUE(Popups(window).isEmpty()) << "the second click opened the menu again";

    ClickAt(window, ButtonX, ButtonY);
    const QString third = WaitForPopupMenu(program, {window});
    EXPECT_FALSE(third.isEmpty()) << "the third click opened no menu";
    EXPECT_EQ(Popups(window).size(), 1);
    Keys(window, {QStringLiteral("Escape")});
    EXPECT_TRUE(third.isEmpty() || WaitUntilHidden(program, third)) << "Escape left the menu open";
    EXPECT_TRUE(Popups(window).isEmpty());
    Keys(window, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(program));
}

} // namespace
