// The options dialog in the real program: Tools > Options from the menu bar, "Open..." of a settings
// file that turns tabs into four blanks, OK; the open document and the settings file take them at
// once, and a second start keeps them.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class OptionsDialogTest : public e2e::ProgramFixture
{
protected:
    // A click at a point of the window, counted from its top-left corner.
    // The height of a window in pixels; 0 when it cannot be told.
    int WindowHeight(const QString &AWindow)
    {
        const QString geometry = XDoTool({QStringLiteral("getwindowgeometry"), AWindow});
        const qsizetype at = geometry.indexOf(QStringLiteral("Geometry: "));
        if (at < 0)
            return 0;
        return geometry.mid(at + 10).section(QLatin1Char('x'), 1, 1).section(QLatin1Char('\n'), 0, 0).toInt();
    }
    // Tools > Options: Alt+T shows the Tools page of the menu bar, whose first button is "Options...".
    QString OpenOptions(const QString &AWindow)
    {
        Keys(AWindow, {QStringLiteral("alt+t")});
        Click(AWindow, MenuButtonX, MenuButtonY);
        return WaitForNamedWindow(QStringLiteral("^Options  >  "));
    }
    // A tab, "x" and Ctrl+S in the document, clicked into first.
    void TabAndSave(const QString &AWindow)
    {
        Click(AWindow, 400, 300);
        Keys(AWindow, {QStringLiteral("ctrl+Home"), QStringLiteral("Tab")});
        TypeAndSave(AWindow, QStringLiteral("x"));
    }

    static constexpr int MenuButtonX = 35;
    static constexpr int MenuButtonY = 77;
};

TEST_F(OptionsDialogTest, OpenedSettingsTurnTabsIntoBlanksNowAndAfterARestart)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    const QString b = FilesDir() + QStringLiteral("/b.txt");
    WriteFile(a, QByteArrayLiteral("old\n"));
    WriteFile(b, QByteArrayLiteral("old\n"));
    const QString settings = FHome.filePath(QStringLiteral("config/quillmate"));
    ASSERT_TRUE(QDir().mkpath(settings));
    const QString ini = settings + QStringLiteral("/quillmate.ini");
    WriteFile(ini, QByteArrayLiteral("[Options]\nMenuBarVisible=True\nTabsToSpaces=False\nTabWidth=2\n"));
    const QString chosen = FilesDir() + QStringLiteral("/four.ini");
    WriteFile(chosen, QByteArrayLiteral("[Options]\nMenuBarVisible=True\nTabsToSpaces=True\nTabWidth=4\n"));

    QProcess *program = Start({QStringLiteral("-noskin"), a});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
    QThread::msleep(500);

    const QString options = OpenOptions(window);
    ASSERT_FALSE(options.isEmpty()) << "Tools > Options showed no options window";
    // "Open..." stands at the left end of the button row at the bottom.
    Click(options, 40, WindowHeight(options) - 20);
    const QString open = WaitForNamedWindow(QStringLiteral("^Open$"));
    ASSERT_FALSE(open.isEmpty()) << "\"Open...\" showed no file dialog";
    Keys(open, {QStringLiteral("ctrl+a")});
    Type(open, chosen);
    Keys(open, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Open$")));
    // OK is the window's default button.
    Keys(options, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));

    TabAndSave(window);
    QByteArray last;
    EXPECT_TRUE(WaitForContent(a, QByteArrayLiteral("    xold\n"), last)) << last.toStdString();
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(program));
    const QString stored = QString::fromUtf8(ReadAll(ini));
    EXPECT_TRUE(stored.contains(QStringLiteral("TabsToSpaces=True"))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("TabWidth=4"))) << stored.toStdString();

    QProcess *second = Start({QStringLiteral("-noskin"), b});
    const QString again = WaitForWindow();
    ASSERT_FALSE(again.isEmpty());
    TabAndSave(again);
    EXPECT_TRUE(WaitForContent(b, QByteArrayLiteral("    xold\n"), last)) << last.toStdString();
    Keys(again, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(second));
}

} // namespace
