// A character inserted from the character map in the real program: the status bar shows the caret
// after it and the modified document at once, as it shows them after the same caret move by key.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class CharacterMapInsertTest : public e2e::ProgramFixture
{
protected:
    // The window's status bar: its bottom rows.
    QImage StatusBar(const QString &AWindow)
    {
        const QImage shot = Screenshot(AWindow);
        return shot.isNull() ? shot : shot.copy(0, shot.height() - 28, shot.width(), 28);
    }
};

TEST_F(CharacterMapInsertTest, TheStatusBarFollowsAnInsertFromTheMap)
{
    const QString settings = FHome.filePath(QStringLiteral("settings"));
    ASSERT_TRUE(QDir().mkpath(settings));
    WriteFile(settings + QStringLiteral("/quillmate.ini"),
              "[Options]\r\nMainMenuVisible=True\r\nMenuBarVisible=False\r\n");
    const QString file = FilesDir() + QStringLiteral("/plain.txt");
    WriteFile(file, "plain\n");
    const QString job = FilesDir() + QStringLiteral("/map.cf");
    WriteFile(job, "CharacterMap\r\n");
    Start({QStringLiteral("-noskin"), QStringLiteral("-inipath=") + settings, file});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    const QImage untouched = StatusBar(window);

    Start({QStringLiteral("-rcf"), job});
    const QString map = WaitForNamedWindow(QStringLiteral("^Unicode Character Map$"));
    ASSERT_FALSE(map.isEmpty());
    XDoTool({QStringLiteral("windowraise"), map});
    QThread::msleep(500);
    // A double click on a character of the grid's fourth row, a letter or a sign.
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), map, QStringLiteral("252"),
             QStringLiteral("102")});
    QThread::msleep(200);
    XDoTool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    QImage inserted;
    QElapsedTimer timer;
    timer.start();
    do {
        QThread::msleep(300);
        inserted = StatusBar(window);
    } while (inserted == untouched && timer.elapsed() < WaitMs);
    ASSERT_NE(inserted, untouched) << "the status bar shows no change after the insert";
    // The status bar once it stays put: two looks a moment apart agree.
    for (QImage last; last != inserted && timer.elapsed() < 2 * WaitMs;) {
        last = inserted;
        QThread::msleep(500);
        inserted = StatusBar(window);
    }

    // The same caret, left and back by key in the editor: the status bar the editor itself shows.
    Keys(window, {QStringLiteral("Left"), QStringLiteral("Right")});
    QImage byKey = StatusBar(window);
    for (timer.restart(); byKey != inserted && timer.elapsed() < WaitMs; byKey = StatusBar(window))
        QThread::msleep(300);
    EXPECT_EQ(byKey, inserted) << "the status bar after the insert differs from the one by key";

    Keys(window, {QStringLiteral("ctrl+s")});
    timer.restart();
    QByteArray saved;
    while (timer.elapsed() < WaitMs && (saved = ReadAll(file)) == "plain\n")
        QThread::msleep(100);
    EXPECT_TRUE(saved.endsWith("plain\n") && saved.size() > 6) << saved.constData();
}

} // namespace
