// The toolbar's item editor in the real program: Tools > Options opens on the toolbar's page, the
// first row is deleted through the list's context menu, OK; the settings file holds the new list,
// the toolbar's first button is now Open, and a second start builds the same toolbar.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class OptionsToolbarItemsTest : public e2e::ProgramFixture
{
protected:
    QString StartOn(const QString &AFile, QProcess *&AProgram)
    {
        AProgram = Start({QStringLiteral("-noskin"), AFile});
        const QString window = WaitForWindow();
        if (!window.isEmpty()) {
            XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
            QThread::msleep(500);
        }
        return window;
    }
    // A click on the toolbar's first button, under the classic menu; true when the Open dialog shows
    // (it is closed again).
    bool FirstToolbarButtonOpensTheOpenDialog(const QString &AWindow)
    {
        Click(AWindow, ToolbarX, ToolbarY);
        const QString dialog = WaitForNamedWindow(QStringLiteral("^Open$"));
        if (dialog.isEmpty())
            return false;
        Keys(dialog, {QStringLiteral("Escape")});
        return WaitUntilGone(QStringLiteral("^Open$"));
    }

    // The classic menu's "Tools" and the toolbar's first button, under the menu and the title-bar row.
    static constexpr int ToolsMenuX = 196;
    static constexpr int ToolsMenuY = 9;
    static constexpr int ToolbarX = 14;
    static constexpr int ToolbarY = 56;
    // The first row of the page's list, right of the 200-pixel tree and under the page's button bar.
    static constexpr int FirstRowX = 320;
    static constexpr int FirstRowY = 67;
};

TEST_F(OptionsToolbarItemsTest, DeletingTheFirstButtonMakesOpenTheFirstAndAStartKeepsIt)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    WriteFile(a, QByteArrayLiteral("one\n"));
    ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
    WriteFile(SettingsFile(), QByteArrayLiteral("[Options]\nToolbarVisible=True\nMainMenuVisible=True\n"
                                                "MenuBarVisible=False\nOptionsSelectedIndex=81\n"
                                                "[OptionsSize]\nWidth=775\nHeight=658\nTreeWidth=200\n"));

    QProcess *program = nullptr;
    const QString window = StartOn(a, program);
    ASSERT_FALSE(window.isEmpty());
    // Tools > Options: the first item of the Tools menu.
    QStringList shown = ShownWindows(program);
    Click(window, ToolsMenuX, ToolsMenuY);
    const QString tools = WaitForPopupMenu(program, shown);
    ASSERT_FALSE(tools.isEmpty()) << "a click on Tools opened no menu";
    Keys(window, {QStringLiteral("Down"), QStringLiteral("Return")});
    const QString options = WaitForNamedWindow(QStringLiteral("^Options  >  "));
    ASSERT_FALSE(options.isEmpty()) << "Tools > Options showed no options window";
    // The page drawn with its list before the row is clicked.
    SettledScreenshot(options);
    Click(options, FirstRowX, FirstRowY);
    shown = ShownWindows(program);
    Keys(options, {QStringLiteral("Menu")});
    const QString menu = WaitForPopupMenu(program, shown);
    ASSERT_FALSE(menu.isEmpty()) << "the Menu key opened no context menu on the list";
    Keys(options,
         {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilHidden(program, menu)) << "the context menu stayed open after its Delete";
    Keys(options, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));
    // The pages write their settings once the window has gone.
    const QString expected = QStringLiteral("[ToolbarItems]\n0=ActionFileOpen\n1=-\n2=ActionFileSave\n");
    QString stored;
    QElapsedTimer timer;
    timer.start();
    do {
        stored = QString::fromUtf8(ReadAll(SettingsFile())).remove(QLatin1Char('\r'));
        if (stored.contains(expected))
            break;
        QThread::msleep(100);
    } while (timer.elapsed() < WaitMs);
    EXPECT_TRUE(stored.contains(expected)) << stored.toStdString();
    EXPECT_TRUE(FirstToolbarButtonOpensTheOpenDialog(window));
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(program));

    QProcess *second = nullptr;
    const QString again = StartOn(a, second);
    ASSERT_FALSE(again.isEmpty());
    EXPECT_TRUE(FirstToolbarButtonOpensTheOpenDialog(again));
    Keys(again, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(second));
}

} // namespace
