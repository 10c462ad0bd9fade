// Find in files in the real program: Esc, with the focus in the document or in the output pane,
// stops a search that is still running, well inside a large file.

#include "tests/e2e/ProgramFixture.h"

#include <QImage>

namespace {

using e2e::WaitMs;

class FindInFilesCancelTest : public e2e::ProgramFixture
{
protected:
    // A tree with a small text file and a sparse file of 256 GiB, which a search reads for minutes;
    // the folder is the dialog's folder when it opens.
    void MakeTree()
    {
        FTree = FilesDir() + QStringLiteral("/tree");
        ASSERT_TRUE(QDir().mkpath(FTree));
        WriteFile(FTree + QStringLiteral("/a.txt"), QByteArrayLiteral("one foo\n"));
        FLarge = FTree + QStringLiteral("/large.bin");
        QFile large(FLarge);
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        ASSERT_TRUE(large.resize(qint64(256) << 30)) << large.errorString().toStdString();
        large.close();
        ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
        WriteFile(SettingsFile(), QByteArrayLiteral("[Options]\nOutputSaveTabs=False\n"));
        WriteFile(SettingsFolder() + QStringLiteral("/quillmateUni.ini"),
                  Utf16Text(QStringLiteral("[FindInFilesOptions]\r\nDirectory=") + FTree +
                            QStringLiteral("\r\nSearchInDirectories=True\r\n")));
    }

    // Whether the program has the large file open or mapped: the search is reading it.
    bool ReadsLarge(QProcess *AProgram) const
    {
        const QString process = QStringLiteral("/proc/%1").arg(AProgram->processId());
        const QFileInfoList descriptors =
            QDir(process + QStringLiteral("/fd"))
                .entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &descriptor : descriptors)
            if (descriptor.symLinkTarget() == FLarge)
                return true;
        QFile maps(process + QStringLiteral("/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName(FLarge));
    }

    bool WaitReading(QProcess *AProgram, bool AReading) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs) {
            if (ReadsLarge(AProgram) == AReading)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // Ctrl+Shift+F, "foo" into the dialog, Enter: a search over the tree.
    void FindInFiles(const QString &AWindow)
    {
        Keys(AWindow, {QStringLiteral("ctrl+shift+f")});
        const QString dialog = WaitForNamedWindow(QStringLiteral("^Find in Files"));
        ASSERT_FALSE(dialog.isEmpty()) << "Ctrl+Shift+F showed no find-in-files dialog";
        Keys(dialog, {QStringLiteral("ctrl+a")});
        Type(dialog, QStringLiteral("foo"));
        Keys(dialog, {QStringLiteral("Return")});
        ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Find in Files")));
    }

    QString FTree;
    QString FLarge;
};

TEST_F(FindInFilesCancelTest, EscapeInTheDocumentOrTheOutputPaneStopsARunningSearch)
{
    MakeTree();
    for (const bool inPane : {false, true}) {
        SCOPED_TRACE(inPane ? "Esc in the output pane" : "Esc in the document");
        QProcess *program = Start({QStringLiteral("-noskin"), FTree + QStringLiteral("/a.txt")});
        const QString window = WaitForWindow();
        ASSERT_FALSE(window.isEmpty());
        XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
        QThread::msleep(500);
        Click(window, 400, 200);
        const QImage before = Screenshot(window);
        FindInFiles(window);
        ASSERT_TRUE(WaitReading(program, true)) << "the search never reached the large file";
        if (inPane) {
            const int top = WaitForOutputPaneTop(window, before);
            ASSERT_GE(top, 0) << "no output pane showed";
            // Into the results tree, below the pane's tab row.
            Click(window, 500, top + 60);
        } else {
            Click(window, 400, 150);
        }
        ASSERT_TRUE(ReadsLarge(program)) << "the search ended before Esc";
        XDoTool({QStringLiteral("key"), QStringLiteral("Escape")});
        // The search leaves the file at once, not after reading its 256 GiB.
        EXPECT_TRUE(WaitReading(program, false)) << "Esc did not stop the search";
        // The run is over: the command that is off while one runs shows its dialog again.
        Keys(window, {QStringLiteral("ctrl+shift+f")});
        const QString dialog = WaitForNamedWindow(QStringLiteral("^Find in Files"));
        EXPECT_FALSE(dialog.isEmpty()) << "find in files was still running";
        if (!dialog.isEmpty()) {
            Keys(dialog, {QStringLiteral("Escape")});
            EXPECT_TRUE(WaitUntilGone(QStringLiteral("^Find in Files")));
        }
        Keys(window, {QStringLiteral("alt+F4")});
        EXPECT_TRUE(EndsNormally(program));
    }
}

} // namespace
