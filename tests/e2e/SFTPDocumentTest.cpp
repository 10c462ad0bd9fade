// A document edited on a server as a user does it: the stored connection comes back at start-up
// (its password prompt answered), a double click on the remote r.txt opens it, a typed "Y" and Ctrl+S
// with Enter in the upload dialog write it back to the server, and the tab is left unmodified: closing
// it asks nothing.

#include "tests/e2e/ProgramFixture.h"
#include "tests/support/SshServer.h"

namespace {

using testsupport::TSshServer;

class SFTPDocumentTest : public e2e::ProgramFixture
{
protected:
    static QByteArray ReadAll(const QString &AFilename)
    {
        QFile file(AFilename);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // True once the window's title no longer contains AText, false when it still did after the wait.
    bool WaitForTitleWithout(const QString &AWindow, const QString &AText)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < e2e::WaitMs) {
            if (!XDoTool({QStringLiteral("getwindowname"), AWindow}, 3000).contains(AText))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    QPoint WindowOrigin(const QString &AWindow)
    {
        const QString geometry =
            XDoTool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), AWindow});
        QPoint origin;
        for (const QString &line : geometry.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("X=")))
                origin.setX(line.mid(2).toInt());
            else if (line.startsWith(QLatin1String("Y=")))
                origin.setY(line.mid(2).toInt());
        }
        return origin;
    }
};

// The middle of the first row of the pane's tree, from the top of the window.
constexpr int SFTPDocumentRowTop = 144;

TEST_F(SFTPDocumentTest, ARemoteFileIsEditedAndUploadedBack)
{
    TSshServer server;
    ASSERT_TRUE(server.Start());
    const QString remote = server.Root() + QStringLiteral("/e2e");
    ASSERT_TRUE(QDir().mkpath(remote));
    const QByteArray bytes("remote text\n");
    WriteFile(remote + QStringLiteral("/r.txt"), bytes);
    // The server's key is already known, so that no question stands between start-up and the tree.
    ASSERT_TRUE(QDir().mkpath(FHome.filePath(QStringLiteral(".ssh"))));
    WriteFile(FHome.filePath(QStringLiteral(".ssh/known_hosts")),
              QStringLiteral("[127.0.0.1]:%1 ").arg(server.Port()).toUtf8() +
                  ReadAll(server.HostKeyPublic()));
    const QString settings = FHome.filePath(QStringLiteral("config/quillmate"));
    ASSERT_TRUE(QDir().mkpath(settings));
    WriteFile(
        settings + QStringLiteral("/quillmate.ini"),
        QStringLiteral(
            "[Options]\r\nShowDirectory=True\r\n[SFTPConnections]\r\n0=Server;127.0.0.1;%1;%2;%3;;0;%4;0\r\n")
            .arg(server.Port())
            .arg(remote, TSshServer::CurrentUser(), server.ClientKey())
            .toUtf8());

    // A local document in the first tab: the title names it whenever it is the active one, while a
    // remote document's title names no file. That tells when the remote tab has closed.
    const QString local = FilesDir() + QStringLiteral("/local.txt");
    WriteFile(local, "local text\n");
    QProcess *program = Start({local});
    // The key has no pass phrase: the password prompt is confirmed empty.
    const QString prompt = WaitForNamedWindow(QStringLiteral("^Connect$"));
    ASSERT_FALSE(prompt.isEmpty()) << "the stored connection did not ask for its password";
    Keys(prompt, {QStringLiteral("Return")});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(WaitForMarks(window, QRect(20, SFTPDocumentRowTop - 6, 120, 12)))
        << "the stored connection's tab did not list the remote folder";

    const QPoint origin = WindowOrigin(window);
    XDoTool({QStringLiteral("mousemove"), QString::number(origin.x() + 60),
             QString::number(origin.y() + SFTPDocumentRowTop), QStringLiteral("click"),
             QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    // The remote document opens in a tab of its own and becomes the active one; its upload below
    // names it.
    ASSERT_TRUE(WaitForTitleWithout(window, QStringLiteral("local.txt")))
        << "the double click opened no remote document";
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("700"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    Keys(window, {QStringLiteral("ctrl+Home")});
    TypeAndSave(window, QStringLiteral("Y"));
    const QString upload = WaitForNamedWindow(QStringLiteral("^Upload$"));
    ASSERT_FALSE(upload.isEmpty()) << "Ctrl+S did not ask for the remote name";
    Keys(upload, {QStringLiteral("Return")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(remote + QStringLiteral("/r.txt"), "Y" + bytes, last)) << last.toStdString();
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Upload$")));

    // Unmodified: closing the tab asks nothing, so the program shows no window more than before.
    const auto shownWindows = [&] {
        return XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(program->processId())},
                       3000)
            .split(u'\n', Qt::SkipEmptyParts);
    };
    const QStringList before = shownWindows();
    ASSERT_FALSE(before.isEmpty());
    Keys(window, {QStringLiteral("ctrl+F4")});
    // A question would hold the tab open; once it has closed, the local document is the active one.
    EXPECT_TRUE(WaitForTitle(window, QStringLiteral("local.txt")).contains(QStringLiteral("local.txt")))
        << "the uploaded tab did not close";
    const QStringList after = shownWindows();
    EXPECT_EQ(after.join(u' ').toStdString(), before.join(u' ').toStdString())
        << "closing the uploaded tab asked a question";
    Keys(window, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(program));
}

} // namespace
