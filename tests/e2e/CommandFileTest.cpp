// The command language through the real program: a command file handed to the running instance by a
// second start, a command that closes the dialog another forwarded command holds open, and the
// command list printed without a display.

#include "tests/e2e/ProgramFixture.h"

#include <QDirIterator>

namespace {

using e2e::WaitMs;

// The tests judge the program from outside, by process exits, standard output, window titles and
// files on disk. The first two start one instance, wait for its window, then start others whose
// work lands in that instance, so the waits between the starts are part of what is tested. The
// last one runs the program without a display, then starts it in full to show which arguments do
// not ask for the list.
class CommandFileTest : public e2e::ProgramFixture
{
protected:
    // Waits for the process to end, handling nothing else meanwhile.
    static bool Finished(QProcess *AProcess) { return AProcess->waitForFinished(WaitMs); }

    // Every file under the folder.
    static QStringList FilesUnder(const QString &AFolder)
    {
        QStringList files;
        // Hidden and System widen the listing to dot files and to sockets and pipes, which a plain
        // Files filter leaves out; a lock or socket left behind would otherwise go unseen. A
        // folder that does not exist gives an empty list.
        QDirIterator it(AFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }
};

TEST_F(CommandFileTest, SecondStartRunsACommandFileInTheRunningInstance)
{
    QProcess *first = Start({QStringLiteral("-noini")});
    // The window proves that an instance is up; without this wait the second start could become
    // the running instance itself.
    ASSERT_FALSE(WaitForWindow().isEmpty());
    const QString dir = FilesDir();
    WriteFile(dir + QStringLiteral("/in.txt"), QByteArrayLiteral("abc\r\ndef"));
    // Both "%1" marks become the folder. The unknown command stands after the save, so out.txt is
    // expected whether or not the error stops the rest.
    WriteFile(dir + QStringLiteral("/job.cf"), QStringLiteral("// Upper-case a copy of the input\r\n"
                                                              "; comments of every kind\r\n"
                                                              "# are skipped\r\n"
                                                              "FileOpen(\"%1/in.txt\")\r\n"
                                                              "SelectAll\r\n"
                                                              "ToggleCase(Upper)\r\n"
                                                              "FileSaveAs(\"%1/out.txt\")\r\n"
                                                              "Bogus\r\n"
                                                              "FileClose\r\n")
                                                   .arg(dir)
                                                   .toUtf8());
    // The name is relative: the second start resolves it against its own folder.
    QProcess *second = Start({QStringLiteral("-rcf"), QStringLiteral("job.cf")}, dir);
    ASSERT_TRUE(Finished(second));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    // The second start ends only once the running instance has run the whole file.
    QFile out(dir + QStringLiteral("/out.txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArrayLiteral("ABC\r\nDEF"));
    QFile in(dir + QStringLiteral("/in.txt"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The case change reached only the saved copy; the opened file keeps its bytes.
    EXPECT_EQ(in.readAll(), QByteArrayLiteral("abc\r\ndef"));
    QElapsedTimer timer;
    timer.start();
    QByteArray output;
    // The message may arrive in pieces, so each read is appended and the whole buffer searched
    // again. The short wait for each read lets the loop notice the time limit.
    while (!output.contains("Unknown command: Bogus\n") && timer.elapsed() < WaitMs) {
        first->waitForReadyRead(100);
        output += first->readAllStandardOutput();
    }
    EXPECT_TRUE(output.contains("Unknown command: Bogus\n")) << output.constData();
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(CommandFileTest, AForwardedClickButtonClosesTheDialogAnotherForwardedCommandHolds)
{
    Start({QStringLiteral("-noini")});
    ASSERT_FALSE(WaitForWindow().isEmpty());
    // The file information stays open, and the second start waits with it.
    QProcess *holder = Start({QStringLiteral("-rc"), QStringLiteral("FileInfo")});
    QElapsedTimer timer;
    timer.start();
    QString dialog;
    while (dialog.isEmpty() && timer.elapsed() < WaitMs) {
        dialog = XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          QStringLiteral("^Information$")},
                         3000);
        if (dialog.isEmpty())
            QThread::msleep(100);
    }
    QThread::msleep(300);
    EXPECT_EQ(holder->state(), QProcess::Running);
    QProcess *clicker = Start({QStringLiteral("-rc"), QStringLiteral("ClickButton(OK)")});
    ASSERT_TRUE(Finished(clicker));
    EXPECT_EQ(clicker->exitCode(), 0);
    // The holder is waited for after the clicker, because its command returns only when the click
    // has closed the dialog.
    ASSERT_TRUE(Finished(holder));
    EXPECT_EQ(holder->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(holder->exitCode(), 0);
}

TEST_F(CommandFileTest, CommandListWithoutADisplay)
{
    const QString out = FilesDir() + QStringLiteral("/out.txt");
    for (const QString &name : {QStringLiteral("-scl"), QStringLiteral("-showcommandlist")}) {
        SCOPED_TRACE(name.toStdString());
        QProcess list;
        QProcessEnvironment environment = Environment();
        // Without these two variables there is no X display to connect to and no platform plugin
        // picked in its place, so a program that set up its windows before printing would fail
        // here.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        list.setProcessEnvironment(environment);
        list.setWorkingDirectory(FilesDir());
        // The redirection truncates the file by default, so the second spelling is not checked
        // against the first one's output.
        list.setStandardOutputFile(out);
        list.start(e2e::ProgramFile(), {name});
        ASSERT_TRUE(list.waitForFinished(WaitMs));
        EXPECT_EQ(list.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(list.exitCode(), 0);
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        // Dropping the final CR LF avoids an empty last entry, but also takes that line's CR:
        // "a\r\nb\r\n" becomes "a\r" and "b". Hence only the first 263 of the 264 lines are
        // checked for a CR.
        const QList<QByteArray> lines = bytes.chopped(2).split('\n');
        ASSERT_EQ(lines.size(), 264);
        for (const QByteArray &line : lines.first(263))
            EXPECT_TRUE(line.endsWith('\r'));
        // Descriptions start at column 40: 5 letters and 35 blanks here, 38 letters and 2 blanks
        // for the long folding command below.
        EXPECT_EQ(lines.first(),
                  QByteArray("About") + QByteArray(35, ' ') + "Display information about Quillmate\r");
        EXPECT_TRUE(bytes.contains("\r\nFoldingCollapseAllDownFromSelectedLine  Collapse"));
        // The order is by character code, not by alphabet: "F" comes before "c", so SFTP precedes
        // Scroll, and the UTF-8 bytes of "Ä" come after "U". A sort that ignores case or follows a
        // locale would fail these checks.
        EXPECT_LT(bytes.indexOf("\r\nSFTPConnect"), bytes.indexOf("\r\nScrollDown"));
        EXPECT_LT(bytes.indexOf("\r\nFileCloseUnmodified"), bytes.indexOf("\r\nFileClose\xc3\x84ll"));
        EXPECT_GE(bytes.indexOf("\r\nFileClose\xc3\x84ll"), 0);
    }
    // Neither the instance lock nor any settings were made.
    EXPECT_TRUE(FilesUnder(RuntimeDir()).isEmpty()) << FilesUnder(RuntimeDir()).join(' ').toStdString();
    // This has to come before the starts below, which run the whole program and may write to these
    // folders.
    EXPECT_TRUE(FilesUnder(FHome.filePath(QStringLiteral("config"))).isEmpty());

    // In capitals, or not first, it is a switch like any other: the program starts.
    for (const QStringList &arguments : {QStringList{"-SCL"}, QStringList{"-noini", "-scl"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess *program = Start(arguments);
        EXPECT_FALSE(WaitForWindow().isEmpty());
        program->terminate();
        program->waitForFinished(WaitMs);
        // A process that ignores the polite request is killed, since an instance left running
        // would take over the next round's start.
        if (program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(WaitMs);
        }
        QElapsedTimer timer;
        timer.start();
        // The window can outlast its process for a moment, and the next round's wait for a window
        // would then find the old one.
        while (WindowCount() > 0 && timer.elapsed() < WaitMs)
            QThread::msleep(100);
    }
}

} // namespace
