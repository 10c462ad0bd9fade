// A terminate request at any moment ends the program within a few seconds as a hot exit: during a
// large load, with a dialog open, or idle. The documents that had finished loading keep their
// copies, and no file on disk changes.

#include "tests/e2e/ProgramFixture.h"

#include <QDirIterator>

#include <csignal>

namespace {

using e2e::WaitMs;

class TerminateTest : public e2e::ProgramFixture
{
protected:
    QMap<QString, QByteArray> Copies() const
    {
        QMap<QString, QByteArray> copies;
        QDirIterator it(FHome.filePath(QStringLiteral("config")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (QFileInfo(file).dir().dirName() != QLatin1String("HotSaves"))
                continue;
            QFile copy(file);
            if (!copy.open(QIODevice::ReadOnly))
                continue;
            QByteArray bytes = copy.readAll();
            if (bytes.startsWith("\xEF\xBB\xBF"))
                bytes.remove(0, 3);
            copies.insert(QFileInfo(file).fileName(), bytes);
        }
        return copies;
    }

    static QByteArray ReadAll(const QString &AFilename)
    {
        QFile file(AFilename);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Sends a terminate request and waits for the end; the milliseconds it took, -1 when it did not end.
    static qint64 Terminate(QProcess *AProcess, int AWithinMs)
    {
        QElapsedTimer timer;
        timer.start();
        ::kill(pid_t(AProcess->processId()), SIGTERM);
        if (!AProcess->waitForFinished(AWithinMs))
            return -1;
        return timer.elapsed();
    }
};

TEST_F(TerminateTest, EndsWithinSecondsDuringALoadOrADialogKeepingTheCopies)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    WriteFile(a, QByteArrayLiteral("hello\n"));
    // About 90 MB of lines: its load takes longer than the moments the request comes at.
    const QString big = FilesDir() + QStringLiteral("/big.txt");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray line =
            QByteArray("the quick brown fox jumps over the lazy dog 0123456789 ").repeated(2) + '\n';
        QByteArray block;
        for (int i = 0; i < 1000; ++i)
            block += line;
        while (file.size() < 90 * 1024 * 1024)
            file.write(block);
    }
    const qint64 bigSize = QFileInfo(big).size();

    // A modified document kept as a copy by an ordinary hot exit.
    QProcess *first = Start({a});
    QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    Type(window, QStringLiteral("abc"));
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(first->waitForFinished(WaitMs));
    const QMap<QString, QByteArray> expected{{QStringLiteral("a.txt"), QByteArrayLiteral("abchello\n")}};
    ASSERT_EQ(Copies(), expected);

    // The next starts come back with it and load the large file; the request comes during the load.
    for (int delay : {400, 700, 1000}) {
        SCOPED_TRACE(delay);
        QProcess *program = Start({big});
        // A request before the program has set up its handling ends it by the signal itself, with
        // nothing yet to keep.
        ExpectEnd(program, -1);
        QThread::msleep(delay);
        const qint64 took = Terminate(program, 6000);
        EXPECT_GE(took, 0) << "still running 6 s after the request";
        if (took < 0) {
            program->kill();
            program->waitForFinished(WaitMs);
        }
        EXPECT_EQ(Copies(), expected);
        EXPECT_EQ(ReadAll(a), QByteArray("hello\n"));
        EXPECT_EQ(QFileInfo(big).size(), bigSize);
    }

    // With the open dialog up.
    QProcess *program = Start({});
    window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    Keys(window, {QStringLiteral("ctrl+o")});
    ASSERT_FALSE(WaitForNamedWindow(QStringLiteral("^Open$")).isEmpty()) << "Ctrl+O showed no open dialog";
    EXPECT_GE(Terminate(program, 6000), 0) << "still running 6 s after the request with a dialog open";
    EXPECT_EQ(Copies(), expected);
    EXPECT_EQ(ReadAll(a), QByteArray("hello\n"));
}

} // namespace
