// An SFTP connection as a user makes it: View > SFTP > Connect... of the menu, the connection dialog
// filled for a loopback OpenSSH server and its key, the host key confirmed; then the server comes back
// with another key and the next connection is refused without touching the known-hosts file.

#include "tests/e2e/ProgramFixture.h"
#include "tests/support/SshServer.h"

namespace {

using testsupport::TSshServer;

class SFTPConnectTest : public e2e::ProgramFixture
{
protected:
    QString KnownHosts() const { return FHome.filePath(QStringLiteral(".ssh/known_hosts")); }

    static QByteArray ReadAll(const QString &AFilename)
    {
        QFile file(AFilename);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // View > SFTP > Connect... by keys: Alt enters the menu at File, three Rights reach View, Down
    // opens it at its first item (Directory), one more reaches SFTP, Right opens it at Connect....
    // Each menu is waited for before the keys meant for it.
    ::testing::AssertionResult OpenConnectDialog(QProcess *AProgram, const QString &AWindow, QString &ADialog)
    {
        const QStringList shown = ShownWindows(AProgram);
        Keys(AWindow, {QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Right"),
                       QStringLiteral("Right"), QStringLiteral("Down")});
        const QString view = WaitForPopupMenu(AProgram, shown);
        if (view.isEmpty())
            return ::testing::AssertionFailure() << "Alt, three Rights and Down opened no View menu";
        Keys(AWindow, {QStringLiteral("Down"), QStringLiteral("Right")});
        const QString sftp = WaitForPopupMenu(AProgram, shown + QStringList{view});
        if (sftp.isEmpty())
            return ::testing::AssertionFailure() << "Down and Right in the View menu opened no SFTP menu";
        Keys(AWindow, {QStringLiteral("Return")});
        ADialog = WaitForNamedWindow(QStringLiteral("^SFTP Connection$"));
        if (ADialog.isEmpty())
            return ::testing::AssertionFailure() << "Connect... of the SFTP menu opened no connection dialog";
        return ::testing::AssertionSuccess();
    }

    // The dialog filled from its first field on, output off; Enter; the password prompt confirmed
    // empty (the key has no pass phrase).
    void FillAndConnect(const QString &ADialog, const TSshServer &AServer)
    {
        Type(ADialog, QStringLiteral("Loopback"));
        Keys(ADialog, {QStringLiteral("Tab")});
        Type(ADialog, QStringLiteral("127.0.0.1"));
        Keys(ADialog, {QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
        Type(ADialog, QString::number(AServer.Port()));
        Keys(ADialog, {QStringLiteral("Tab")});
        Type(ADialog, AServer.Root());
        Keys(ADialog, {QStringLiteral("Tab")});
        Type(ADialog, TSshServer::CurrentUser());
        Keys(ADialog, {QStringLiteral("Tab")});
        Type(ADialog, AServer.ClientKey());
        // Past the browse button, the password and "Save password" to "Show output".
        Keys(ADialog, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                       QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Return")});
        const QString prompt = WaitForNamedWindow(QStringLiteral("^Connect$"));
        ASSERT_FALSE(prompt.isEmpty()) << "no password prompt";
        Keys(prompt, {QStringLiteral("Return")});
    }
};

TEST_F(SFTPConnectTest, TheHostKeyIsConfirmedOnceAndAChangedKeyIsRefused)
{
    TSshServer server;
    ASSERT_TRUE(server.Start());
    const QString settings = FHome.filePath(QStringLiteral("settings"));
    ASSERT_TRUE(QDir().mkpath(settings));
    WriteFile(settings + QStringLiteral("/quillmate.ini"),
              QByteArrayLiteral("[Options]\r\nMainMenuVisible=True\r\nMenuBarVisible=False\r\n"));
    QProcess *program = Start({QStringLiteral("-inipath=") + settings});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    // The row of tabs at the top left, where the directory pane opens with the connection's tab.
    const QRect paneTabs(0, 42, 320, 18);
    const QImage plain = SettledScreenshot(window);
    ASSERT_FALSE(plain.isNull());

    QString dialog;
    ASSERT_TRUE(OpenConnectDialog(program, window, dialog)) << "the first Connect...";
    FillAndConnect(dialog, server);
    const QString question = WaitForNamedWindow(QStringLiteral("^Server Verification$"));
    ASSERT_FALSE(question.isEmpty()) << "the unknown host key was not asked for";
    Keys(question, {QStringLiteral("alt+y")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Server Verification$")));
    QByteArray found;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < e2e::WaitMs) {
        testsupport::RunSshTool(QStringLiteral("ssh-keygen"),
                                {QStringLiteral("-F"), QStringLiteral("[127.0.0.1]:%1").arg(server.Port()),
                                 QStringLiteral("-f"), KnownHosts()},
                                &found);
        if (found.contains("ssh-ed25519"))
            break;
        QThread::msleep(200);
    }
    EXPECT_TRUE(found.contains("ssh-ed25519")) << found.constData();
    const QByteArray before = ReadAll(KnownHosts());
    // The connection has listed its folder once the pane shows its tab: a server stopped before
    // would fail the listing.
    ASSERT_FALSE(WaitForChange(window, plain, paneTabs).isNull())
        << "the connection showed no directory pane";

    // The server comes back on its port with another host key.
    server.Stop();
    ASSERT_TRUE(server.NewHostKey());
    ASSERT_TRUE(server.Start());
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(OpenConnectDialog(program, window, dialog)) << "the second Connect...";
    FillAndConnect(dialog, server);
    const QString refusal = WaitForNamedWindow(QStringLiteral("^Error$"));
    EXPECT_FALSE(refusal.isEmpty()) << "the changed host key was not refused in a box";
    EXPECT_TRUE(XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                         QStringLiteral("^Server Verification$")},
                        3000)
                    .isEmpty());
    EXPECT_EQ(ReadAll(KnownHosts()), before);
    if (!refusal.isEmpty())
        Keys(refusal, {QStringLiteral("Return")});
}

} // namespace
