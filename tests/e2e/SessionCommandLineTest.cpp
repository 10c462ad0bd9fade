// A restored session and a file named on the command line: whatever the session holds, the named file
// is the active tab once the window is up, and stays so.

#include "tests/e2e/ProgramFixture.h"

namespace {

class SessionCommandLineTest : public e2e::ProgramFixture
{
};

TEST_F(SessionCommandLineTest, TheNamedFileIsActiveOverEveryKindOfSession)
{
    // The kinds of document a session may hold: a Markdown one brings its preview with it.
    struct TCase
    {
        const char *Name, *Text, *Highlighter;
    };
    const TCase cases[] = {
        {"notes.md", "# Notes\n\ntext\n", "Markdown"},
        {"notes.txt", "plain notes\n", "Text"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        FProcesses.clear();
        const QString folder =
            FilesDir() + QLatin1Char('/') + QString::fromLatin1(c.Name) + QStringLiteral(".d");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString session = folder + QLatin1Char('/') + QString::fromLatin1(c.Name);
        WriteFile(session, c.Text);
        const QString named = folder + QStringLiteral("/named.txt");
        WriteFile(named, "named on the command line\n");
        const QString settings = folder + QStringLiteral("/settings");
        ASSERT_TRUE(QDir().mkpath(settings));
        WriteFile(
            settings + QStringLiteral("/quillmate.ini"),
            QStringLiteral("[Options]\r\nActivePageIndex=0\r\n[OpenFiles]\r\n0=%1;%2;Windows 11 Dark;\r\n")
                .arg(session, QString::fromLatin1(c.Highlighter))
                .toUtf8());

        Start({QStringLiteral("-inipath=") + settings, named});
        const QString window = WaitForWindow();
        ASSERT_FALSE(window.isEmpty());
        EXPECT_TRUE(WaitForTitle(window, QStringLiteral("named.txt")).endsWith(QStringLiteral("named.txt")));
        QThread::msleep(1000);
        const QString title = XDoTool({QStringLiteral("getwindowname"), window});
        EXPECT_TRUE(title.endsWith(QStringLiteral("named.txt"))) << title.toStdString();
    }
}

} // namespace
