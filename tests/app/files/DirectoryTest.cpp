// The directory pane: its tabs stored in and restored from the settings file, the saved passwords
// kept in the secret store, its commands on a local tree, and the text tree of a folder.

#include "app/files/Quillmate.Dialog.Connect.h"
#include "app/files/Quillmate.Directory.h"
#include "app/files/Vimbrix.FileControl.h"
#include "app/files/Vimbrix.SFTPControl.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Crypt.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.Edit.h"
#include "app/framework/Vimbrix.Utils.h"
#include "editor/control/Wrenpad.h"
#include "platform/Rtl.h"
#include "platform/SecretStore.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include <unistd.h>

namespace {

// Fixture for the pane tests. It points the application's global settings and the secret store at
// a temporary folder and replaces message boxes by a hook with scripted answers. A typical test
// writes settings text, lets a pane from MakePane read it with ReadIniFile, store it with
// WriteIniFile, and then looks at the file on disk. The globals are shared by the whole process,
// so TearDown puts them back.
class DirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // Paths are compared as text with those the pane reports, so symbolic links in the
        // temporary path are resolved first.
        Dir = QDir(FDir.path()).canonicalPath();
        OptionsContainer()->NoIni();
        // Starting from fresh parameters drops what an earlier test left behind. The settings path
        // must be set before a pane or the store uses it.
        AppParams = TAppParams();
        AppParams.UseIni = true;
        AppParams.IniPath = Dir + QStringLiteral("/settings");
        QDir().mkpath(AppParams.IniPath);
        // The backend is set to File so that these tests do not depend on a desktop keyring. The
        // store gets the settings folder, which is removed along with the temporary one.
        auto store = std::make_unique<TSecretStore>(AppParams.IniPath);
        store->SetBackend(TSecretStore::TBackend::File);
        SetSecretStore(std::move(store));
        FOldHook =
            SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
                // The stored connections lead to a closed port; their failures are counted apart.
                if (AText.contains(QStringLiteral("Cannot connect to")))
                    ConnectErrors << AText;
                else
                    Messages << AText;
                // Without a scripted answer a box is answered with mrYes, so a test fills Answers
                // only when it needs a refusal. Boxes about failed connections take an answer from
                // the queue as well.
                if (Answers.empty())
                    return TModalResult(mrYes);
                const TModalResult answer = Answers.front();
                Answers.pop_front();
                return answer;
            });
        for (const char *folder : {"a", "b", "c"})
            QDir().mkpath(Dir + QLatin1Char('/') + QLatin1String(folder));
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture and must not outlive it.
        SetMessageBoxHook(FOldHook);
        SetSecretStore(nullptr);
        OptionsContainer()->NoIni();
        AppParams = TAppParams();
    }

public:
    // A loopback address and a port that nobody listens on, as "host;port" of a stored connection:
    // every restored connection fails at once.
    static QString ClosedHostPort()
    {
        // The port is picked once per process, so a settings line and the line expected back name
        // the same one. The system chooses a free port for the server, and the server closes it
        // again when the lambda returns.
        static const int port = [] {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost);
            return int(server.serverPort());
        }();
        return QStringLiteral("127.0.0.1;%1").arg(port);
    }

protected:
    // A pane on a page control of its own with the open-directory tab. The password prompt answers
    // with PromptAnswer and the password "pw"; host keys are refused.
    struct TPane
    {
        // Members are destroyed in reverse order, so the directory goes before the page control it
        // holds a plain pointer to. Moving a TPane is harmless to that pointer, because the
        // objects stay at their place on the heap.
        std::unique_ptr<TMyPageControl> Pages;
        std::unique_ptr<TDirectory> Directory;
        std::unique_ptr<TCustomImageList> Images;
    };
    // Builds the button sheet first and the directory on top of it, then assigns the events. The
    // handlers must be in place before ReadIniFile, which may open connections. They capture the
    // fixture and not the local pane, so they stay valid after the return.
    TPane MakePane()
    {
        TPane pane;
        pane.Pages = std::make_unique<TMyPageControl>();
        auto *open = new TMyTabSheet(pane.Pages.get());
        open->SetTabType(TTabType::ttButton);
        open->SetPageControl(pane.Pages.get());
        pane.Directory = std::make_unique<TDirectory>(pane.Pages.get(), nullptr);
        pane.Images = std::make_unique<TCustomImageList>(16, 16);
        pane.Directory->SetSysImages(pane.Images.get());
        // Counts the prompt and types a password. The return value decides whether the dialog
        // counts as accepted or cancelled.
        pane.Directory->OnExecuteConnectDialog = [this](TConnectDialog &ADialog) {
            ++Prompts;
            ADialog.EditPassword->setText(QStringLiteral("pw"));
            return PromptAnswer;
        };
        pane.Directory->OnSFTPTreeViewCreated = [](TMySFTPTreeView *ATree) {
            ATree->OnConfirmHostKey = [](const QString &) { return false; };
        };
        return pane;
    }
    // Opens a local tab with the drive box at position 1, the mask box hidden and the mask "*.*".
    // These are the same values, in the same order, that a LastPaths line holds after its name.
    void OpenLocal(TDirectory &ADirectory, const QString &ACaption, const QString &AFolder)
    {
        ADirectory.OpenDirectory(ACaption, AFolder, AFolder, 1, false, 0, QStringLiteral("*.*"));
    }
    QString SettingsFile() const { return GetSettingsFileName(2); }
    // A settings file that cannot be opened gives an empty array, the same as an empty file.
    QByteArray SettingsBytes() const
    {
        QFile file(SettingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Replaces the whole settings file, so sections from an earlier write are gone. A failed
    // assertion here leaves only this helper, and the calling test goes on.
    void WriteSettings(const QString &AText)
    {
        QFile file(SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(AText.toUtf8());
    }
    // Opens the file anew at each call and so sees what the last write left on disk. The lines
    // come as "key=value", with the key still in front.
    QStringList Section(const QString &ASection)
    {
        TIniFile ini(SettingsFile());
        QStringList lines;
        ini.ReadSectionValues(ASection, lines);
        return lines;
    }
    // Lists the directory tabs from left to right. The open-directory tab is not among them.
    QStringList Captions(const TDirectory &ADirectory) const
    {
        QStringList captions;
        for (int i = 0; i < ADirectory.DirectoryTabCount(); ++i)
            captions << ADirectory.DirectoryTab(i)->Caption();
        return captions;
    }

    // Removes the folder and what is in it when the fixture is destroyed.
    QTemporaryDir FDir;
    QString Dir;
    // Texts of the boxes shown, in order, without those about failed connections.
    QStringList Messages;
    QStringList ConnectErrors;
    // Answers for the next boxes, taken from the front.
    std::deque<TModalResult> Answers;
    // How many times a connection asked for its password. A test that counts a later part sets it
    // back to 0 itself.
    int Prompts = 0;
    // False stands for a cancelled password prompt.
    bool PromptAnswer = true;

private:
    TMessageBoxHook FOldHook;
};

// A stored connection line. Its nine fields are name, host, port, root, user, password, save
// password, key file and show output. Here there is no password and no key, and both switches are
// off.
QString SFTPLine()
{
    return QStringLiteral("Server;") + DirectoryTest::ClosedHostPort() + QStringLiteral(";/srv;user;;0;;0");
}

TEST_F(DirectoryTest, TabsInterleaveTheirKeysAndComeBackLocalFirst)
{
    {
        TPane pane = MakePane();
        OpenLocal(*pane.Directory, QStringLiteral("A"), Dir + QStringLiteral("/a"));
        // An SFTP tab between the two local ones.
        WriteSettings(QStringLiteral("[SFTPConnections]\n0=") + SFTPLine() + QLatin1Char('\n'));
        // Reading adds the stored tabs after those already open, which puts the connection between
        // A and B.
        pane.Directory->ReadIniFile();
        OpenLocal(*pane.Directory, QStringLiteral("B"), Dir + QStringLiteral("/b"));
        ASSERT_EQ(Captions(*pane.Directory),
                  (QStringList{QStringLiteral("A"), QStringLiteral("Server"), QStringLiteral("B")}));
        // Index 2 is tab B at this moment. The restored pane will have another tab at that place.
        pane.Pages->SetActivePageIndex(2);
        pane.Directory->WriteIniFile();
    }
    // The key is the tab's position among all tabs and not a count within the section. A and B get
    // 0 and 2, and the connection gets 1 in its own section.
    const QStringList lastPaths = Section(QStringLiteral("LastPaths"));
    ASSERT_EQ(lastPaths.size(), 2);
    EXPECT_TRUE(lastPaths[0].startsWith(QStringLiteral("0=A;"))) << lastPaths[0].toStdString();
    EXPECT_TRUE(lastPaths[1].startsWith(QStringLiteral("2=B;"))) << lastPaths[1].toStdString();
    EXPECT_EQ(Section(QStringLiteral("SFTPConnections")), QStringList{QStringLiteral("1=") + SFTPLine()});
    // The default -5 cannot be a tab index, so a missing key would show up as a failure.
    EXPECT_EQ(TIniFile(SettingsFile())
                  .ReadInteger(QStringLiteral("Options"), QStringLiteral("ActiveDirectoryIndex"), -5),
              2);

    // Restored: the local tabs first, the SFTP tab third; the stored index applies to that order.
    TPane pane = MakePane();
    pane.Directory->ReadIniFile();
    EXPECT_EQ(Captions(*pane.Directory),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Server")}));
    // Index 2 was B when it was written. In the restored order A, B, Server it is the connection.
    EXPECT_EQ(pane.Pages->ActivePageIndex(), 2);
    EXPECT_TRUE(pane.Directory->IsActiveSFTP());
    EXPECT_EQ(pane.Pages->Pages(3), pane.Directory->TabSheetOpen());

    // Without DirSaveTabs both sections stay empty; the index is still written.
    OptionsContainer()->SetDirSaveTabs(false);
    // The file still holds index 2. Moving to 1 proves that the next write really stores the
    // index.
    pane.Pages->SetActivePageIndex(1);
    pane.Directory->WriteIniFile();
    EXPECT_TRUE(Section(QStringLiteral("LastPaths")).isEmpty());
    EXPECT_TRUE(Section(QStringLiteral("SFTPConnections")).isEmpty());
    EXPECT_EQ(TIniFile(SettingsFile())
                  .ReadInteger(QStringLiteral("Options"), QStringLiteral("ActiveDirectoryIndex"), -5),
              1);
}

TEST_F(DirectoryTest, StoredLinesAreCutFromTheLeft)
{
    // One LastPaths value and the fields it must parse to. The name and the two paths are the same
    // in each case.
    struct TCase
    {
        const char *Value;
        int ShowDrives;
        bool Exclude;
        int ShowFileType;
        const char *FileType;
    };
    // The first six fields are split off one by one at ";" and what remains is the mask. From
    // "2;0;1;*.c;*.h" come 2, false and 1, and "*.c;*.h" stays in one piece.
    const TCase cases[] = {
        // Five fields: the mask box hidden, every file shown.
        {"T;/r;/r;1;0", 1, false, 0, "*.*"},
        // The older "-1" for a drive box at the bottom.
        {"T;/r;/r;-1;-1;2;*.txt", 1, true, 2, "*.txt"},
        // A list of masks joined by ";" comes back whole.
        {"T;/r;/r;2;0;1;*.c;*.h", 2, false, 1, "*.c;*.h"},
        {"T;/r;/r;0;True;1;", 0, true, 1, ""},
    };
    // A missing mask and an empty one differ: the five-field line gets "*.*", while the line that
    // ends in "1;" keeps its empty mask. Both "-1" and "True" are read as true for the exclude
    // field.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Value);
        const TDirectory::TLastPathsLine line = TDirectory::ParseLastPathsLine(QString::fromLatin1(c.Value));
        EXPECT_EQ(line.TabName, QStringLiteral("T"));
        EXPECT_EQ(line.RootDirectory, QStringLiteral("/r"));
        EXPECT_EQ(line.ShowDrives, c.ShowDrives);
        EXPECT_EQ(line.ExcludeOtherBranches, c.Exclude);
        EXPECT_EQ(line.ShowFileType, c.ShowFileType);
        EXPECT_EQ(line.FileType, QString::fromLatin1(c.FileType));
    }
    // In order: a drive box that is no number, a switch that is no boolean, too few fields, and a
    // mask box that is no number.
    for (const char *bad : {"T;/r;/r;x;0", "T;/r;/r;1;maybe", "T;/r", "T;/r;/r;1;0;top;*.*"})
        EXPECT_THROW(TDirectory::ParseLastPathsLine(QString::fromLatin1(bad)), EConvertError) << bad;
    // The root is empty and "-1" means true for both switches. Formatting the parsed line again
    // gives the same text.
    const TDirectory::TSFTPConnectionsLine sftp =
        TDirectory::ParseSFTPConnectionsLine(QStringLiteral("S;h;22;;u;;-1;/k;-1"));
    EXPECT_EQ(sftp.Connection.Port, 22);
    EXPECT_TRUE(sftp.Connection.SavePassword);
    EXPECT_TRUE(sftp.Connection.ShowOutput);
    EXPECT_EQ(sftp.Connection.PrivateKeyFile, QStringLiteral("/k"));
    EXPECT_EQ(TDirectory::FormatSFTPConnectionsLine(sftp), QStringLiteral("S;h;22;;u;;-1;/k;-1"));
    // A stored port has to be a number and is not replaced by a default. The caller can then treat
    // the line as unreadable.
    EXPECT_THROW(TDirectory::ParseSFTPConnectionsLine(QStringLiteral("S;h;twenty;;u;;0;;0")), EConvertError);
}

TEST_F(DirectoryTest, RestoreShowsTheStoredBoxesAndKeepsWhatItCannotRead)
{
    const QString a = Dir + QStringLiteral("/a"), b = Dir + QStringLiteral("/b");
    // The "x" where the drive box position belongs makes this line fail to parse.
    const QString unreadable =
        QStringLiteral("Broken;") + a + QLatin1Char(';') + a + QStringLiteral(";x;0;0;*.*");
    const QString badPort = QStringLiteral("Remote;example.org;twenty;/;u;;0;;0");
    // Five stored tabs with keys running on across both sections: an old five-field line, an
    // unreadable one, one whose root is gone, one with two masks, and a connection with a bad
    // port. Only the first and the fourth can become tabs.
    WriteSettings(QStringLiteral("[LastPaths]\n") +                                                  //
                  QStringLiteral("0=Five;") + a + QLatin1Char(';') + a + QStringLiteral(";-1;0\n") + //
                  QStringLiteral("1=") + unreadable + QLatin1Char('\n') +                            //
                  QStringLiteral("2=Gone;") + Dir + QStringLiteral("/gone;") + Dir +
                  QStringLiteral("/gone;1;0;0;*.*\n") + QStringLiteral("3=Masks;") + b + QLatin1Char(';') +
                  b + QStringLiteral(";2;0;1;*.c;*.h\n") + QStringLiteral("[SFTPConnections]\n4=") + badPort +
                  QLatin1Char('\n'));
    TPane pane = MakePane();
    pane.Directory->ReadIniFile();
    // The unreadable line and the vanished root are skipped; the lines after them still come back.
    ASSERT_EQ(Captions(*pane.Directory), (QStringList{QStringLiteral("Five"), QStringLiteral("Masks")}));
    TDirectory::TsTabSheet *five = pane.Directory->DirectoryTab(0);
    // The old line has no field for the mask box, so the box stays hidden. It is filled with "*.*"
    // all the same.
    EXPECT_TRUE(five->FFileTypeComboBox->isHidden());
    EXPECT_EQ(five->FFileTypeComboBox->currentText(), QStringLiteral("*.*"));
    EXPECT_FALSE(five->FDriveComboBox->isHidden());
    // The stored "-1" arrives as position 1.
    EXPECT_EQ(five->FDriveComboBox->property("DirectoryBoxPosition").toInt(), 1);
    TDirectory::TsTabSheet *masks = pane.Directory->DirectoryTab(1);
    EXPECT_EQ(masks->FFileTypeComboBox->currentText(), QStringLiteral("*.c;*.h"));
    // The mask list reaches the tree as well as the box, with both masks in it.
    EXPECT_EQ(masks->FFileTreeView->FileType(), QStringLiteral("*.c;*.h"));
    EXPECT_EQ(masks->FDriveComboBox->property("DirectoryBoxPosition").toInt(), 2);

    // The next write keeps the lines it could not read, as they were.
    pane.Directory->WriteIniFile();
    const QStringList lastPaths = Section(QStringLiteral("LastPaths"));
    // The two tabs are written as 0 and 1, and the unreadable line follows under the next free
    // number, 2. The line with the vanished root is dropped. The connection with the bad port gets
    // 3, as the numbers run on into the other section.
    ASSERT_EQ(lastPaths.size(), 3);
    EXPECT_TRUE(lastPaths[1].endsWith(QStringLiteral(";2;0;1;*.c;*.h"))) << lastPaths[1].toStdString();
    EXPECT_EQ(lastPaths[2], QStringLiteral("2=") + unreadable);
    EXPECT_EQ(Section(QStringLiteral("SFTPConnections")), QStringList{QStringLiteral("3=") + badPort});
}

TEST_F(DirectoryTest, SavedPasswordsLiveInTheSecretStore)
{
    // The password contains the field separator and a letter outside ASCII. Written plainly it
    // would split the line at the ";", so the test also shows that the stored form keeps such
    // characters out of the way.
    const QString password = QStringLiteral("s3cr\u00e9t;pw");
    // The older scrambled form still reads; it moves into the store at the next write.
    const QByteArray older = ScrambleString(password, ScrambleStartKey()).toBase64();
    // The first connection saves its password and holds it in the scrambled form. The second has
    // the save switch off and an empty password field.
    WriteSettings((QStringLiteral("[SFTPConnections]\n0=Old;") + ClosedHostPort() + QStringLiteral(";/;u;")) +
                  QString::fromLatin1(older) +
                  (QStringLiteral(";-1;;0\n1=NoSave;") + ClosedHostPort() + QStringLiteral(";/;u;;0;;0\n")));
    {
        TPane pane = MakePane();
        pane.Directory->ReadIniFile();
        // Both tabs exist although nobody listens on the port: a failed connection does not take
        // its tab away.
        ASSERT_EQ(pane.Directory->DirectoryTabCount(), 2);
        EXPECT_EQ(pane.Directory->DirectoryTab(0)->FSFTPConnection.Password, password);
        EXPECT_TRUE(pane.Directory->DirectoryTab(1)->FSFTPConnection.Password.isEmpty());
        pane.Directory->WriteIniFile();
        // Failures to connect go to ConnectErrors, so anything listed here would come from reading
        // or storing the passwords.
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
    }
    const QByteArray bytes = SettingsBytes();
    // Neither the plain password nor the old scrambled text may remain anywhere in the file, not
    // only in the password field.
    EXPECT_FALSE(bytes.contains(password.toUtf8()));
    EXPECT_FALSE(bytes.contains(older));
    const QStringList lines = Section(QStringLiteral("SFTPConnections"));
    ASSERT_EQ(lines.size(), 2);
    // mid(2) cuts off the "0=" in front of the value.
    const TDirectory::TSFTPConnectionsLine stored = TDirectory::ParseSFTPConnectionsLine(lines[0].mid(2));
    EXPECT_TRUE(TSecretStore::IsReference(stored.StoredPassword)) << stored.StoredPassword.toStdString();
    // The decoder takes a reference as well as scrambled text, and looks the reference up in the
    // store that SetUp installed.
    EXPECT_EQ(DecodeScrambledString(stored.StoredPassword), password);
    EXPECT_EQ(lines[1], (QStringLiteral("1=NoSave;") + ClosedHostPort() + QStringLiteral(";/;u;;0;;0")));

    // Read again and written again: the same reference, the same bytes.
    {
        TPane pane = MakePane();
        pane.Directory->ReadIniFile();
        EXPECT_EQ(pane.Directory->DirectoryTab(0)->FSFTPConnection.Password, password);
        pane.Directory->WriteIniFile();
    }
    // A new reference at each write would change the file here even though nothing else did.
    EXPECT_EQ(SettingsBytes(), bytes);

    // A reference that the store cannot resolve: said once, the field kept byte for byte.
    const QString lost = QStringLiteral("secret:file:0123456789abcdef");
    // Two connections share the same unknown reference, which lets the test tell one message per
    // reference from one message per line.
    WriteSettings((QStringLiteral("[SFTPConnections]\n0=L1;") + ClosedHostPort() + QStringLiteral(";/;u;")) +
                  lost + (QStringLiteral(";-1;;0\n1=L2;") + ClosedHostPort() + QStringLiteral(";/;u;")) +
                  lost + QStringLiteral(";-1;;0\n"));
    Messages.clear();
    // The password is asked for instead; a cancelled prompt makes no tab and still loses no line.
    PromptAnswer = false;
    Prompts = 0;
    {
        TPane pane = MakePane();
        pane.Directory->ReadIniFile();
        // One message for the shared reference, but one prompt for each of the two connections.
        EXPECT_EQ(Messages.size(), 1);
        EXPECT_EQ(Prompts, 2);
        EXPECT_EQ(pane.Directory->DirectoryTabCount(), 0);
        pane.Directory->WriteIniFile();
    }
    // No tab was made, so these lines can only come from what the pane kept while reading.
    EXPECT_EQ(Section(QStringLiteral("SFTPConnections")),
              (QStringList{(QStringLiteral("0=L1;") + ClosedHostPort() + QStringLiteral(";/;u;")) + lost +
                               QStringLiteral(";-1;;0"),
                           (QStringLiteral("1=L2;") + ClosedHostPort() + QStringLiteral(";/;u;")) + lost +
                               QStringLiteral(";-1;;0")}));
}

// The same with the desktop's Secret Service: the test runs again in a session bus of its own with an
// unlocked gnome-keyring on it.
TEST_F(DirectoryTest, SavedPasswordsLiveInTheKeyring)
{
    // The variable marks the inner run. Without this check the child would start another child,
    // and so on.
    if (!qEnvironmentVariableIsSet("QUILLMATE_DIRECTORY_KEYRING")) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLMATE_DIRECTORY_KEYRING"), QStringLiteral("1"));
        // The daemon gets its own home, data and runtime folders, so the keyring it creates lands
        // in the test folder and not in the user's.
        for (const char *folder : {"home", "data", "runtime"})
            QDir().mkpath(Dir + QStringLiteral("/keyring/") + QLatin1String(folder));
        // The runtime folder is made accessible to its owner only, as XDG_RUNTIME_DIR has to be.
        QFile::setPermissions(Dir + QStringLiteral("/keyring/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("HOME"), Dir + QStringLiteral("/keyring/home"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), Dir + QStringLiteral("/keyring/data"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Dir + QStringLiteral("/keyring/runtime"));
        environment.remove(QStringLiteral("DISPLAY"));
        child.setProcessEnvironment(environment);
        // Output of the script and of the inner test arrive in one stream, which the failure
        // messages below print.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Exit code 97 means that the daemon did not start, and 98 that it never gave back the
        // probe item. The limit is 300 tries with pauses of 0.2 s, so 60 s of waiting. The final
        // exec replaces the shell by the test, whose exit code then becomes the script's.
        const QString script = QStringLiteral(
            "printf test-password | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit "
            "97; "
            // Ready once an item stored in the unlocked login keyring reads back: owning its name on
            // the bus comes before that, and on a busy machine the first answers may take seconds.
            "for i in $(seq 300); do printf yes | secret-tool store --label=ready quillmate-test ready "
            "2>/dev/null && [ \"$(secret-tool lookup quillmate-test ready 2>/dev/null)\" = yes ] && break; "
            "[ $i = 300 ] && exit 98; sleep 0.2; done; secret-tool clear quillmate-test ready; "
            "exec \"$0\" --gtest_filter=DirectoryTest.SavedPasswordsLiveInTheKeyring");
        // The argument after the script becomes "$0" inside it, here the path of this test
        // program.
        child.start(QStringLiteral("dbus-run-session"),
                    {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                     QCoreApplication::applicationFilePath()});
        ASSERT_TRUE(child.waitForStarted(10000)) << "dbus-run-session (package dbus-daemon) does not start";
        // This limit has to stay above the 60 s that the script itself may wait, or its exit code
        // 98 would never be seen.
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        EXPECT_NE(child.exitCode(), 98) << "the keyring did not answer within 60 s: " << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // A filter that matches no test also ends with exit code 0. The summary line proves that
        // the inner test ran.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        // The outer run ends here. What follows runs only in the child.
        return;
    }
    // In the session: the store asks the service.
    SetSecretStore(std::make_unique<TSecretStore>(AppParams.IniPath));
    // Unlike the store from SetUp, this one was given no backend. It has to pick the keyring by
    // itself.
    ASSERT_EQ(SecretStore().Backend(), TSecretStore::TBackend::Keyring);
    const QString password = QStringLiteral("kéyring pw");
    const QByteArray older = ScrambleString(password, ScrambleStartKey()).toBase64();
    WriteSettings((QStringLiteral("[SFTPConnections]\n0=K;") + ClosedHostPort() + QStringLiteral(";/;u;")) +
                  QString::fromLatin1(older) + QStringLiteral(";-1;;0\n"));
    {
        // Reading takes the scrambled password in, and writing puts it into the keyring and leaves
        // a reference in the file.
        TPane pane = MakePane();
        pane.Directory->ReadIniFile();
        pane.Directory->WriteIniFile();
    }
    const QByteArray bytes = SettingsBytes();
    EXPECT_FALSE(bytes.contains(password.toUtf8()));
    EXPECT_FALSE(bytes.contains(older));
    const QStringList lines = Section(QStringLiteral("SFTPConnections"));
    ASSERT_EQ(lines.size(), 1);
    // As before, mid(2) removes the key and its equals sign.
    const QString reference = TDirectory::ParseSFTPConnectionsLine(lines[0].mid(2)).StoredPassword;
    EXPECT_TRUE(reference.startsWith(QStringLiteral("secret:keyring:"))) << reference.toStdString();
    // Nothing of it in the settings folder either.
    EXPECT_FALSE(QFile::exists(SecretStore().DataFileName()));
    // A new pane has only the settings file and the service to get the password from.
    TPane pane = MakePane();
    pane.Directory->ReadIniFile();
    ASSERT_EQ(pane.Directory->DirectoryTabCount(), 1);
    EXPECT_EQ(pane.Directory->DirectoryTab(0)->FSFTPConnection.Password, password);
}

// Random pane states stored and restored twice: the tabs in their restored order, and the later
// writes byte for byte the same.
TEST_F(DirectoryTest, RandomStatesRoundTrip)
{
    // A fixed seed gives the same states at each run, so a failing round can be repeated.
    QRandomGenerator random(4711);
    const QStringList masks{QStringLiteral("*.*"), QStringLiteral("*.c;*.h"), QStringLiteral("*.txt"),
                            QStringLiteral("*.cpp;*.hpp;*.inc")};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        QString text = QStringLiteral("[LastPaths]\n");
        // Local and remote captions are collected apart, because a restored pane shows the local
        // tabs first. The expected order is one list followed by the other.
        QStringList expectLocal, expectRemote;
        QString sftp = QStringLiteral("[SFTPConnections]\n");
        // From one to five tabs.
        const int tabs = 1 + random.bounded(5);
        for (int i = 0; i < tabs; ++i) {
            const QString caption = QStringLiteral("Tab %1 x").arg(i);
            if (random.bounded(3) == 0) {
                // The place marker %1 stands in the text three times and is filled in one go. For
                // i = 1 the line starts "1=Tab 1 x;" and has the root "/r 1" and the key file
                // "/key 1".
                sftp += QStringLiteral("%1=%2;%3;/r %1;user;;0;/key %1;%4\n")
                            .arg(i)
                            .arg(caption)
                            .arg(ClosedHostPort())
                            .arg(random.bounded(2) ? QStringLiteral("-1") : QStringLiteral("0"));
                expectRemote << caption;
            } else {
                // Picks one of the folders a, b and c that SetUp created, since a root that does
                // not exist would be skipped at the restore.
                const QString folder = Dir + QStringLiteral("/") + QString(QChar(u'a' + random.bounded(3)));
                // The folder is used for both paths. Drive box and mask box each get a value from
                // 0 to 2, and the exclude switch stays 0.
                text += QStringLiteral("%1=%2;%3;%3;%4;0;%5;%6\n")
                            .arg(i)
                            .arg(caption, folder)
                            .arg(random.bounded(3))
                            .arg(random.bounded(3))
                            .arg(masks[random.bounded(masks.size())]);
                expectLocal << caption;
            }
        }
        WriteSettings(text + sftp +
                      QStringLiteral("[Options]\nActiveDirectoryIndex=%1\n").arg(random.bounded(tabs)));
        QByteArray first;
        // The first pass replaces the generated keys by those of the restored order. For example,
        // a connection at 0 and a local tab at 1 change places. The second pass supplies the
        // reference bytes, and the third must write the same again.
        for (int pass = 0; pass < 3; ++pass) {
            TPane pane = MakePane();
            pane.Directory->ReadIniFile();
            ASSERT_EQ(Captions(*pane.Directory), expectLocal + expectRemote);
            pane.Directory->WriteIniFile();
            if (pass == 1) {
                first = SettingsBytes();
            } else if (pass == 2) {
                EXPECT_EQ(SettingsBytes(), first);
            }
        }
    }
}

TEST_F(DirectoryTest, NewFolderNumbersItsNameAndStartsRenaming)
{
    // A folder that cannot be made needs a user the permissions bind: as root, the test runs again as nobody.
    if (geteuid() == 0) {
        EXPECT_TRUE(testsupport::RunCurrentTestUnprivileged());
        return;
    }
    const QString root = Dir + QStringLiteral("/a");
    // With "New folder" and "New folder (2)" taken, the next free name is "New folder (3)".
    QDir().mkpath(root + QStringLiteral("/New folder"));
    QDir().mkpath(root + QStringLiteral("/New folder (2)"));
    TPane pane = MakePane();
    pane.Directory->OpenDirectory(QStringLiteral("A"), root, root, 1, true, 0, QStringLiteral("*.*"));
    TMyFileTreeView *tree = pane.Directory->ActiveFileTreeView();
    ASSERT_NE(tree, nullptr);
    pane.Directory->NewFolder();
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/New folder (3)")).isDir());
    // The new folder must be selected as well as created, because the rename editor opens on it
    // and the next NewFolder goes inside it.
    const TMyFileTreeNodeRecord *selected = tree->NodeRecord(tree->FirstSelectedNode());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Filename, QStringLiteral("New folder (3)"));
    EXPECT_TRUE(tree->IsEditing());
    // Ends the rename before the pane is asked for another folder.
    pane.Directory->CancelEdit();

    // A folder that cannot be made (in the selected new folder, closed for writing): the system's text.
    const QString closed = root + QStringLiteral("/New folder (3)");
    // The folder can still be read and entered, but nothing can be created in it.
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Messages.clear();
    pane.Directory->NewFolder();
    // Comparing the whole list also shows that the failure is reported once.
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Permission denied")});
    EXPECT_EQ(QDir(closed).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DirectoryTest, CloseAsksAndActivatesTheTabBefore)
{
    TPane pane = MakePane();
    OpenLocal(*pane.Directory, QStringLiteral("A"), Dir + QStringLiteral("/a"));
    OpenLocal(*pane.Directory, QStringLiteral("B"), Dir + QStringLiteral("/b"));
    // Only the first question is refused. After that the queue is empty and the hook says yes.
    Answers = {mrNo};
    // -1 stands for the active tab, which is B as the last one opened. The question names it.
    EXPECT_FALSE(pane.Directory->CloseDirectory(-1));
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Close directory B, are you sure?")});
    EXPECT_EQ(pane.Directory->DirectoryTabCount(), 2);
    // The active last tab closed: the one before becomes active.
    EXPECT_TRUE(pane.Directory->CloseDirectory(-1));
    EXPECT_EQ(Captions(*pane.Directory), QStringList{QStringLiteral("A")});
    EXPECT_EQ(pane.Pages->ActivePageIndex(), 0);
    // The only tab closed: none is active.
    EXPECT_TRUE(pane.Directory->CloseDirectory(0));
    EXPECT_FALSE(pane.Directory->IsAnyDirectory());
    // The open-directory tab is still on the page control but does not become active in place of
    // the closed one.
    EXPECT_EQ(pane.Pages->ActivePage(), nullptr);
    // With no directory tab left, -1 finds nothing to close and the call reports false.
    EXPECT_FALSE(pane.Directory->CloseDirectory(-1));
}

TEST_F(DirectoryTest, DeleteAsksWithTheFullNameAndDeletes)
{
    const QString root = Dir + QStringLiteral("/c");
    // The temporary QFile creates an empty file and closes it again at the end of the statement.
    QFile(root + QStringLiteral("/x.txt")).open(QIODevice::WriteOnly);
    TPane pane = MakePane();
    pane.Directory->OpenDirectory(QStringLiteral("C"), root, root, 1, true, 0, QStringLiteral("*.*"));
    TMyFileTreeView *tree = pane.Directory->ActiveFileTreeView();
    // Nothing selected: nothing asked.
    pane.Directory->DeleteSelected();
    EXPECT_TRUE(Messages.isEmpty());
    // The name is found regardless of case, and SelectedFile returns it as it is spelled on disk.
    pane.Directory->SelectFile(QStringLiteral("X.TXT"));
    EXPECT_EQ(pane.Directory->SelectedFile(), root + QStringLiteral("/x.txt"));
    // The first question is refused and the file must survive. The second is accepted.
    Answers = {mrNo, mrYes};
    pane.Directory->DeleteSelected();
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/x.txt")));
    pane.Directory->DeleteSelected();
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/x.txt")));
    // value(0) gives an empty string if no message came, so the check fails cleanly instead of
    // reading past the end of the list.
    EXPECT_EQ(Messages.value(0),
              QStringLiteral("Delete file ") + root + QStringLiteral("/x.txt, are you sure?"));
    // The deleted file must be gone from the tree as well as from the disk.
    EXPECT_EQ(tree->model()->rowCount(), 0);
}

TEST_F(DirectoryTest, TreeEventsAndOutputViewsReachTheirOwners)
{
    const QString root = Dir + QStringLiteral("/c");
    QFile(root + QStringLiteral("/x.txt")).open(QIODevice::WriteOnly);
    TPane pane = MakePane();
    pane.Directory->OpenDirectory(QStringLiteral("C"), root, root, 1, true, 0, QStringLiteral("*.*"));
    TMyFileTreeView *tree = pane.Directory->ActiveFileTreeView();
    pane.Directory->SelectFile(QStringLiteral("x.txt"));
    // Unassigned events are not called.
    QTest::keyClick(tree, Qt::Key_Return);
    int opened = 0;
    pane.Directory->OnFileTreeViewDblClick = [&opened](QObject *) { ++opened; };
    // Enter opens as a double click does; other keys do not.
    QTest::keyClick(tree, Qt::Key_Return);
    QTest::keyClick(tree, Qt::Key_A);
    // Return was pressed twice, but the first time no handler was assigned. Only the second press
    // counts, and the letter key adds nothing.
    EXPECT_EQ(opened, 1);

    // A connection that shows output asks for an output tab of its name and keeps its editor until
    // the output pane frees it.
    TWrenpad first, second;
    QStringList asked;
    // AEditor is a reference to a pointer, through which the handler hands the editor back. The
    // first request gets one editor and the second the other, so a mix-up between the tabs would
    // be noticed.
    pane.Directory->OnAddOutputEvent = [&](const QString &ACaption, TWrenpad *&AEditor) {
        asked << ACaption;
        AEditor = asked.size() == 1 ? &first : &second;
    };
    const QString at = ClosedHostPort();
    // The single argument fills all three places, so the connections differ only in name and in
    // the last field. S3 has 0 there and must not ask for an output tab.
    WriteSettings(
        QStringLiteral("[SFTPConnections]\n0=S1;%1;/;u;;0;;-1\n1=S2;%1;/;u;;0;;-1\n2=S3;%1;/;u;;0;;0\n")
            .arg(at));
    pane.Directory->ReadIniFile();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
    // The local tab C comes first, so the three connections are tabs 1 to 3.
    ASSERT_EQ(pane.Directory->DirectoryTabCount(), 4);
    EXPECT_EQ(pane.Directory->DirectoryTab(1)->FSFTPOutputWrenpad, &first);
    EXPECT_EQ(pane.Directory->DirectoryTab(2)->FSFTPOutputWrenpad, &second);
    EXPECT_EQ(pane.Directory->DirectoryTab(3)->FSFTPOutputWrenpad, nullptr);
    // Clears the pointer only in the tab that uses this editor. The other connection keeps its
    // own.
    pane.Directory->RemoveWrenpadPointer(&first);
    EXPECT_EQ(pane.Directory->DirectoryTab(1)->FSFTPOutputWrenpad, nullptr);
    EXPECT_EQ(pane.Directory->DirectoryTab(2)->FSFTPOutputWrenpad, &second);
}

// With DirShowTreeLines the folder tree draws lines in the branch area beside a folder's entries;
// without it that area holds only what the style draws there.
TEST_F(DirectoryTest, TreeLinesAreDrawnBesideTheEntriesExactlyWithTheSetting)
{
    for (const char *name : {"a/one.txt", "a/two.txt"})
        QFile(Dir + QLatin1Char('/') + QLatin1String(name)).open(QIODevice::WriteOnly);
    TPane pane = MakePane();
    // The root is the folder above a, so the two files lie one level down, where there is a branch
    // area beside them.
    OpenLocal(*pane.Directory, QStringLiteral("D"), Dir);
    TMyFileTreeView *tree = pane.Directory->ActiveFileTreeView();
    ASSERT_NE(tree, nullptr);
    pane.Pages->resize(400, 400);
    pane.Pages->show();
    // Applies the setting, waits until an entry below a folder is visible, and returns a picture
    // of the strip to the left of that entry. It is called once per setting, and the two pictures
    // are compared.
    const auto branchArea = [&](bool AOn) {
        OptionsContainer()->SetDirShowTreeLines(AOn);
        // The fixed indent gives the strip the same width in both calls.
        OptionsContainer()->SetDirIndent(20);
        pane.Directory->SetOptions();
        tree->expandAll();
        QApplication::processEvents();
        EXPECT_EQ(tree->PaintOptions().Contains(TVTPaintOption::toShowTreeLines), AOn);
        // The first entry below a node that has entries, once the folders are read.
        QModelIndex entry;
        // Expanding is repeated at each turn, because entries that have just been read may bring
        // in folders that are still closed. The wait ends after 5000 ms at the latest.
        testsupport::TurnEventLoopUntil(
            [&] {
                tree->expandAll();
                // Goes down the visible rows and stops at the first one that has a parent.
                for (QModelIndex node = tree->model()->index(0, 0); node.isValid() && !entry.isValid();
                     node = tree->indexBelow(node))
                    if (node.parent().isValid())
                        entry = node;
                return entry.isValid();
            },
            5000);
        EXPECT_TRUE(entry.isValid());
        const QRect item = tree->visualRect(entry);
        const QImage image = tree->viewport()->grab().toImage();
        // The strip runs from the left edge to the start of the item and is as high as its row.
        // The intersection keeps the rectangle within the grabbed image.
        return image.copy(
            QRect(0, item.top(), std::max(0, item.left()), item.height()).intersected(image.rect()));
    };
    const QImage off = branchArea(false);
    const QImage on = branchArea(true);
    ASSERT_FALSE(off.isNull());
    // The pixels are compared one to one, which needs pictures of the same size.
    ASSERT_EQ(off.size(), on.size());
    int changed = 0;
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            changed += on.pixel(x, y) != off.pixel(x, y);
    // Asks for more than a few changed pixels, so a stray one does not count as a line.
    EXPECT_GT(changed, 4);
}

// The text tree over a lister of one level.
TEST_F(DirectoryTest, GenerateTreeDrawsTheFolderAndItsFiles)
{
    // Takes the place of the disk and fills the two lists for one folder. For "/x/src/" style
    // children it is asked by full path, and a path it does not know, such as "/x/doc", leaves
    // both lists empty.
    const TDirectory::TTreeLister lister = [](const QString &APath, QStringList &AFolders,
                                              QStringList &AFiles) {
        if (APath == QLatin1String("/x")) {
            AFiles << QStringLiteral("a.txt");
            AFolders << QStringLiteral("src") << QStringLiteral("doc");
        } else if (APath == QLatin1String("/x/src")) {
            AFiles << QStringLiteral("main.c");
        }
    };
    // A folder's files come first, then a line with only the connector, then its subfolders in the
    // order the lister gave them. The last subfolder gets the corner piece. The bar beside main.c
    // goes on because doc still follows src.
    EXPECT_EQ(TDirectory::GenerateTree(QStringLiteral("/x"), QString(), false, true, lister),
              QStringLiteral("\u2502   a.txt\r\n"
                             "\u2502   \r\n"
                             "\u251c\u2500\u2500\u2500src/\r\n"
                             "\u2502       main.c\r\n"
                             "\u2502       \r\n"
                             "\u2514\u2500\u2500\u2500doc/\r\n"));
    // The third argument switches to plain ASCII characters, with the layout unchanged.
    EXPECT_EQ(TDirectory::GenerateTree(QStringLiteral("/x"), QString(), true, true, lister),
              QStringLiteral("|   a.txt\r\n|   \r\n+---src/\r\n|       main.c\r\n|       \r\n\\---doc/\r\n"));
    // The second argument is put in front of each line. With the fourth one false the files are
    // left out, and so are the connector lines after them.
    EXPECT_EQ(TDirectory::GenerateTree(QStringLiteral("/x"), QStringLiteral(">"), true, false, lister),
              QStringLiteral(">+---src/\r\n>\\---doc/\r\n"));
}

// Every entry of a generated tree on disk, by depth, against tree -a; a link to a folder that leads
// back up is shown once and not entered.
TEST_F(DirectoryTest, GenerateTreeListsWhatTreeLists)
{
    const QString root = Dir + QStringLiteral("/gen");
    // The seed is fixed, so the same tree is built at each run.
    QRandomGenerator random(99);
    // Builds a folder with up to three files and a hidden one, then calls itself for the
    // subfolders down to depth 4. A lambda cannot name itself, hence the std::function captured by
    // reference. Names with blanks and a letter outside ASCII are part of the test.
    std::function<void(const QString &, int)> make = [&](const QString &AFolder, int ADepth) {
        QDir().mkpath(AFolder);
        const int files = random.bounded(4);
        for (int i = 0; i < files; ++i)
            QFile(AFolder + QStringLiteral("/f %1%2.txt").arg(ADepth).arg(i)).open(QIODevice::WriteOnly);
        QFile(AFolder + QStringLiteral("/.hidden")).open(QIODevice::WriteOnly);
        // The limit is drawn again at each turn of the loop. It is at least 1, so a folder above
        // depth 4 has at least one subfolder, and at most three.
        if (ADepth < 4)
            for (int i = 0; i < 1 + random.bounded(3); ++i)
                make(AFolder + QStringLiteral("/d\u00e9%1").arg(i), ADepth + 1);
    };
    make(root, 0);
    // The entries as (depth, name): every level of both outputs is four characters wide.
    const auto entries = [](const QString &AText, bool AOurs) {
        QStringList result;
        for (QString line : AText.split(QLatin1Char('\n'))) {
            line.remove(QLatin1Char('\r'));
            // The peer pads its vertical connector with no-break spaces.
            line.replace(QChar(0xA0), QLatin1Char(' '));
            // Cuts cells of four characters from the front as long as they are blank or part of
            // the drawing. What is left is the name, and the number of cells is its depth: "│
            // ├───src/" has two cells and becomes "2 src".
            qsizetype start = 0;
            while (start + 4 <= line.size()) {
                const QString cell = line.mid(start, 4);
                if (cell.trimmed().isEmpty() || cell == QStringLiteral("\u2502   ") ||
                    cell.startsWith(u'\u251c') || cell.startsWith(u'\u2514'))
                    start += 4;
                else
                    break;
            }
            QString name = line.mid(start);
            // Only the generated tree marks folders with a slash, so it is removed before the
            // comparison.
            if (AOurs && name.endsWith(QLatin1Char('/')))
                name.chop(1);
            // Lines that hold nothing but connectors have no name and are not entries.
            if (!name.isEmpty())
                result << QStringLiteral("%1 %2").arg(start / 4).arg(name);
        }
        // The two programs may list the entries of a folder in a different order, so both lists
        // are sorted.
        result.sort();
        return result.join(QLatin1Char('\n'));
    };
    QByteArray peer;
    // The options ask for hidden files, no closing count, UTF-8 lines, no colours, and names
    // printed as they are.
    ASSERT_TRUE(testsupport::RunPeer(QStringLiteral("tree"),
                                     {QStringLiteral("-a"), QStringLiteral("--noreport"),
                                      QStringLiteral("--charset=UTF-8"), QStringLiteral("-n"),
                                      QStringLiteral("-N"), root},
                                     QByteArray(), "tree", peer));
    QString peerText = QString::fromUtf8(peer);
    peerText = peerText.mid(peerText.indexOf(QLatin1Char('\n')) + 1); // the root's own line
    const QString ours = entries(TDirectory::GenerateTree(root, QString(), false, true), true);
    EXPECT_EQ(ours.toStdString(), entries(peerText, false).toStdString());
    // More than 20 line breaks mean at least 22 entries, so the equality above was not reached
    // with nearly empty lists.
    EXPECT_GT(ours.count(QLatin1Char('\n')), 20);

    // The link leads from inside the folder back to the folder itself. Entering it would list the
    // same folders again and again.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/loop")));
    const QString looped = TDirectory::GenerateTree(root, QString(), true, false);
    // Had the link been entered, "loop/" would appear again one level further down.
    EXPECT_EQ(looped.count(QStringLiteral("loop/")), 1);
}

} // namespace
