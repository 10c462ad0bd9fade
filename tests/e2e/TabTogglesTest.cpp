// The active tab's own toggles chosen from the classic File menu of the running program: trimming
// trailing blanks, then read only, each checked by what Ctrl+S writes.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class TabTogglesTest : public e2e::ProgramFixture
{
protected:
    QString StartWithMenu(const QString &AFile)
    {
        const QString settings = FHome.filePath(QStringLiteral("settings"));
        EXPECT_TRUE(QDir().mkpath(settings));
        // Saving trims nothing by itself: only the tab's toggle does.
        WriteFile(settings + QStringLiteral("/quillmate.ini"),
                  QByteArrayLiteral("[Options]\r\nMainMenuVisible=True\r\nMenuBarVisible=False\r\n"
                                    "TrimTrailingSpaces=False\r\n"));
        Start({QStringLiteral("-inipath=") + settings, AFile});
        const QString window = WaitForWindow();
        if (!window.isEmpty()) {
            // No window manager gives the focus: a click into the text does.
            XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
                     QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
            QThread::msleep(500);
        }
        return window;
    }

    // File > the item ASteps up from the menu's end: Alt enters the menu bar at File, Down opens it,
    // Up from its first item wraps to "Exit".
    void FileItemFromTheEnd(const QString &AWindow, int ASteps)
    {
        QStringList keys{QStringLiteral("alt"), QStringLiteral("Down")};
        for (int i = 0; i < ASteps; ++i)
            keys << QStringLiteral("Up");
        keys << QStringLiteral("Return");
        Keys(AWindow, keys);
    }

    static QByteArray ReadAll(const QString &AFilename)
    {
        QFile file(AFilename);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(TabTogglesTest, TrimTrailingSpacesThenReadOnlyFromTheFileMenu)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    WriteFile(a, QByteArrayLiteral("x  \r\ny \r\n"));
    const QString window = StartWithMenu(a);
    ASSERT_FALSE(window.isEmpty());
    // From the end: Exit, Run command file, Sort files by, Trim trailing spaces.
    FileItemFromTheEnd(window, 4);
    Keys(window, {QStringLiteral("ctrl+s")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(a, "x\r\ny\r\n", last)) << last.toHex(' ').constData();

    // Then Simple editor mode, Can close, Move caret at the end after reload, Reload automatically
    // and Read only: typing changes nothing and there is nothing to save.
    FileItemFromTheEnd(window, 9);
    Type(window, QStringLiteral("z"));
    Keys(window, {QStringLiteral("ctrl+s")});
    QThread::msleep(1500);
    EXPECT_EQ(ReadAll(a), QByteArray("x\r\ny\r\n"));

    // The same item again makes the document writable: now the typed text is saved.
    FileItemFromTheEnd(window, 9);
    Type(window, QStringLiteral("w"));
    Keys(window, {QStringLiteral("ctrl+s")});
    QElapsedTimer timer;
    timer.start();
    while (!ReadAll(a).contains('w') && timer.elapsed() < WaitMs)
        QThread::msleep(200);
    EXPECT_TRUE(ReadAll(a).contains('w')) << ReadAll(a).toHex(' ').constData();
    EXPECT_FALSE(ReadAll(a).contains('z'));
}

} // namespace
