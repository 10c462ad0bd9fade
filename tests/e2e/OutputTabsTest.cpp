// The output pane's tabs in the real program: a find-in-files result tab closes by a middle click
// with its setting on, and stays with it off.

#include "tests/e2e/ProgramFixture.h"

#include <QImage>

namespace {

using e2e::WaitMs;

class OutputTabsTest : public e2e::ProgramFixture
{
protected:
    // Ctrl+Shift+F, "foo" into the dialog, in the current file, Enter: a result tab in the output pane.
    void FindInFiles(const QString &AWindow)
    {
        Keys(AWindow, {QStringLiteral("ctrl+shift+f")});
        const QString dialog = WaitForNamedWindow(QStringLiteral("^Find in Files"));
        ASSERT_FALSE(dialog.isEmpty()) << "Ctrl+Shift+F showed no find-in-files dialog";
        Keys(dialog, {QStringLiteral("ctrl+a")});
        Type(dialog, QStringLiteral("foo"));
        // "In current file", the third choice of the Search group.
        Click(dialog, 358, 253);
        Keys(dialog, {QStringLiteral("Return")});
        ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Find in Files")));
    }
};

TEST_F(OutputTabsTest, AMiddleClickClosesAResultTabOnlyWithTheSettingOn)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    WriteFile(a, QByteArrayLiteral("one foo\n"));
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "setting on" : "setting off");
        ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
        WriteFile(SettingsFile(),
                  QByteArrayLiteral("[Options]\nOutputSaveTabs=False\nOutputCloseTabByMiddleClick=") +
                      (on ? "True" : "False") + "\n");
        QProcess *program = Start({QStringLiteral("-noskin"), a});
        const QString window = WaitForWindow();
        ASSERT_FALSE(window.isEmpty());
        XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
        QThread::msleep(500);
        Click(window, 400, 300);
        const QImage before = Screenshot(window);
        FindInFiles(window);
        QImage with;
        const int top = WaitForOutputPaneTop(window, before, &with);
        ASSERT_GE(top, 0) << "no output pane showed";
        // The result tab is the first of the row, at its left end.
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("40"),
                 QString::number(top + 10)});
        QThread::msleep(150);
        XDoTool({QStringLiteral("click"), QStringLiteral("2")});
        // Closing the last result tab hides the pane: the window looks as before it came.
        bool gone = false;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < (on ? WaitMs : 3000) && !gone) {
            gone = OutputPaneTop(before, Screenshot(window)) < 0;
            QThread::msleep(200);
        }
        EXPECT_EQ(gone, on);
        Keys(window, {QStringLiteral("alt+F4")});
        EXPECT_TRUE(EndsNormally(program));
    }
}

} // namespace
