// Bookmarks outlive the tab: set in the running program, written when the tab closes, and found again
// after a restart.

#include "tests/e2e/ProgramFixture.h"

#include "app/framework/Quillmate.Utils.h"

namespace {

using e2e::WaitMs;

// Runs the program twice on the same file and settings folder, so the second run can know the
// bookmarks only from what the first one stored. The first run sets two bookmarks by keys and
// closes the tab, and the store file is read while that program is still running. The second run
// jumps to a bookmark and types there, so the saved text shows where the caret landed.
class BookmarkStoreTest : public e2e::ProgramFixture
{
protected:
    void SetUp() override
    {
        e2e::ProgramFixture::SetUp();
        // Ctrl+Shift with a digit, on a keyboard whose digits need no Shift of their own (bookmarks 3
        // and 5 are numbers 2 and 4 in the store).
        SetKeyboardLayout(QStringLiteral("us"));
    }

    QString Settings() const { return FHome.filePath(QStringLiteral("settings")); }

    // Returns an empty string if no window came up, which the caller has to check; otherwise the
    // caret is at the start of the text.
    QString StartOn(const QString &AFile)
    {
        Start({QStringLiteral("-inipath=") + Settings(), AFile});
        const QString window = WaitForWindow();
        if (!window.isEmpty()) {
            // No window manager gives the focus: a click into the text does; the caret then goes home.
            XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
                     QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
            QThread::msleep(500);
            Keys(window, {QStringLiteral("ctrl+Home")});
        }
        return window;
    }

    static QStringList Downs(int ACount)
    {
        QStringList keys;
        for (int i = 0; i < ACount; ++i)
            keys << QStringLiteral("Down");
        return keys;
    }

    // A file that can't be opened reads as empty, so the waiting loops may ask before it exists.
    static QByteArray ReadFile(const QString &AFilename)
    {
        QFile file(AFilename);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(BookmarkStoreTest, BookmarksSurviveClosingAndARestart)
{
    ASSERT_TRUE(QDir().mkpath(Settings()));
    const QString file = FilesDir() + QStringLiteral("/thirty lines.txt");
    QByteArray text;
    for (int i = 1; i <= 30; ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    WriteFile(file, text);

    QString window = StartOn(file);
    ASSERT_FALSE(window.isEmpty());
    // 9 and then 10 steps down put the bookmarks at line indexes 9 and 19, the second field of the
    // stored entries.
    Keys(window, Downs(9) << QStringLiteral("ctrl+shift+3") << Downs(10) << QStringLiteral("ctrl+shift+5")
                          << QStringLiteral("ctrl+F4"));

    const QString store = Settings() + QStringLiteral("/quillmate.bookmarks");
    const QString section = QStringLiteral("[Bookmarks_") + MakeValidFileName(file, false) + QLatin1Char(']');
    QString stored;
    QElapsedTimer timer;
    timer.start();
    // Waits for the second bookmark's text; on a timeout the checks below fail and print what was
    // read.
    while (timer.elapsed() < WaitMs && !stored.contains(QStringLiteral(";line 20")))
        stored = QString::fromUtf8(ReadFile(store)), QThread::msleep(100);
    EXPECT_TRUE(stored.contains(section)) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("Filename=") + file)) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("0=2;9;1;")) && stored.contains(QStringLiteral(";line 10")))
        << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("1=4;19;1;")) && stored.contains(QStringLiteral(";line 20")))
        << stored.toStdString();

    XDoTool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    // The first run must have ended before the next one starts on the same settings.
    ASSERT_TRUE(EndsNormally(FProcesses.back().get()));

    window = StartOn(file);
    ASSERT_FALSE(window.isEmpty());
    Keys(window, {QStringLiteral("ctrl+5")});
    Type(window, QStringLiteral("X"));
    Keys(window, {QStringLiteral("ctrl+s")});
    QList<QByteArray> lines;
    timer.restart();
    // value() gives an empty array for a missing index, so a file read half-written just means
    // another round.
    while (timer.elapsed() < WaitMs && lines.value(19) != "Xline 20\r")
        lines = ReadFile(file).split('\n'), QThread::msleep(100);
    EXPECT_EQ(lines.value(19), QByteArray("Xline 20\r"));
}

} // namespace
