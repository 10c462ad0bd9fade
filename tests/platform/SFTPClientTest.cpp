// The SFTP client against a real OpenSSH server on loopback, with the client's home folder (and so
// its known-hosts file) in a temporary folder.

#include "platform/SFTPClient.h"
#include "tests/support/SshServer.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

#include <pwd.h>
#include <unistd.h>

namespace {

using testsupport::RunSshTool;
using testsupport::TSshServer;

// The known-hosts lines ssh-keygen finds for the host and port.
QByteArray SFTPTestKnownHostsLines(const QString &AFile, int APort)
{
    QByteArray output;
    // A known-hosts file writes a host on a port other than 22 as [host]:port, so the search must
    // use the same form. The exit code is not looked at; callers judge by the output.
    RunSshTool(
        QStringLiteral("ssh-keygen"),
        {QStringLiteral("-F"), QStringLiteral("[127.0.0.1]:%1").arg(APort), QStringLiteral("-f"), AFile},
        &output);
    return output;
}

// A file that cannot be opened gives "<missing>" and not an empty array, so it is never mistaken
// for an empty file.
QByteArray SFTPTestFileBytes(const QString &AName)
{
    QFile file(AName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE needs a function without a result, and it leaves only this helper: after a failed
// open the calling test is marked as failed but runs on. The file is closed on return, so the
// bytes are on disk before a client or tool reads them.
void SFTPTestWrite(const QString &AName, const QByteArray &ABytes)
{
    QFile file(AName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << AName.toStdString();
    file.write(ABytes);
}

// A stream that fails after a number of bytes, as a local file on a failing disk would.
class TSFTPTestFailingStream : public QIODevice
{
public:
    // The stream opens itself, so it can be passed to an upload as it is.
    explicit TSFTPTestFailingStream(qint64 AFailAt) : FFailAt(AFailAt) { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char *AData, qint64 AMax) override
    {
        if (pos() >= FFailAt) {
            setErrorString(QStringLiteral("disk failure"));
            return -1;
        }
        // The last good read is cut off at FFailAt, and the one after it fails. With FFailAt
        // 100000, a request for 32768 bytes at position 98304 gets 1696.
        const qint64 n = std::min(AMax, FFailAt - pos());
        memset(AData, 'x', size_t(n));
        return n;
    }
    // QIODevice declares this pure virtual, so it has to exist; -1 refuses the write.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 FFailAt;
};

// The suite shares one server through the static members, while GoogleTest builds a new fixture
// object for each test. The home folder, the remote folder and the question count therefore start
// afresh, but changes to the server itself, such as a new host key, carry over to later tests.
class SFTPClientTest : public ::testing::Test
{
protected:
    // A failed start leaves Server null and its reason in StartError. SetUp then fails each test
    // with that text and keeps its body from running.
    static void SetUpTestSuite()
    {
        Server = new TSshServer;
        const auto started = Server->Start();
        if (!started) {
            StartError = started.message();
            delete Server;
            Server = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete Server;
        Server = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(Server, nullptr) << StartError;
        // A test may stop or kill the server and end before it starts it again; the next one must
        // not inherit that.
        if (!Server->Running()) {
            ASSERT_TRUE(Server->Start());
        }
        // HOME belongs to the whole process, so the old value is kept for TearDown. The new one
        // has to be in place before a client connects, because KnownHosts() expects the client's
        // file under it.
        FOldHome = qgetenv("HOME");
        qputenv("HOME", FHome.path().toUtf8());
        FRemote = Server->Root() + QLatin1Char('/') +
                  QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder bears the name of the running test and is emptied first, since some tests
        // count its entries.
        QDir(FRemote).removeRecursively();
        QDir().mkpath(FRemote);
    }
    void TearDown() override { qputenv("HOME", FOldHome); }

    QString KnownHosts() const { return FHome.path() + QStringLiteral("/.ssh/known_hosts"); }

    // A client set up for the server with the accepted key; host keys are accepted and stored.
    std::unique_ptr<TSFTPClient> Client(bool AVerbose = false)
    {
        auto client = std::make_unique<TSFTPClient>(AVerbose);
        client->SetHostName(QStringLiteral("127.0.0.1"));
        client->SetPort(Server->Port());
        client->SetUserName(TSshServer::CurrentUser());
        client->SetKeyfile(Server->ClientKey());
        client->SetTimeout(10);
        // True accepts the key, and AStore asks for it to be written to the known-hosts file.
        // FQuestions counts the calls, so a test can tell whether a key was asked about or already
        // known. The callback refers to the fixture, so a client must not outlive its test.
        client->OnVerifyHostKey = [this](const QString &, int, const QString &, TSFTPHostKeyStatus,
                                         bool &AStore) {
            ++FQuestions;
            AStore = true;
            return true;
        };
        return client;
    }
    // A failed login is not caught here: the exception leaves the test body, and GoogleTest
    // reports it as a failure.
    std::unique_ptr<TSFTPClient> Connected()
    {
        auto client = Client();
        client->Connect();
        return client;
    }

    static TSshServer *Server;
    static std::string StartError;
    // Removed with its contents when the fixture object goes, so a stored host key does not reach
    // the next test.
    QTemporaryDir FHome;
    QByteArray FOldHome;
    QString FRemote;
    int FQuestions = 0;
};

TSshServer *SFTPClientTest::Server = nullptr;
std::string SFTPClientTest::StartError;

TEST_F(SFTPClientTest, HostKeyIsAskedOnceStoredOnYesAndRefusedOnNo)
{
    // No: refused, nothing written.
    auto client = Client();
    QString asked;
    // AStore is set although the answer is no. The refusal has to win, which the missing
    // known-hosts file shows below. This callback takes the place of the counting one, so
    // FQuestions is still 0 afterwards.
    client->OnVerifyHostKey = [&](const QString &AHost, int APort, const QString &AFingerprint,
                                  TSFTPHostKeyStatus, bool &AStore) {
        asked = QStringLiteral("%1 %2 %3").arg(AHost).arg(APort).arg(AFingerprint);
        AStore = true;
        return false;
    };
    EXPECT_THROW(client->Connect(), ESFTPClientError);
    EXPECT_FALSE(client->Connected());
    EXPECT_EQ(asked, QStringLiteral("127.0.0.1 %1 %2").arg(Server->Port()).arg(Server->HostKeyFingerprint()));
    EXPECT_FALSE(QFileInfo::exists(KnownHosts()));

    // Yes: stored where ssh-keygen finds it; the next connection asks nothing.
    client = Client();
    client->Connect();
    EXPECT_EQ(FQuestions, 1);
    EXPECT_TRUE(SFTPTestKnownHostsLines(KnownHosts(), Server->Port()).contains("ssh-ed25519"));
    client->Disconnect();
    // A new client object has no memory of the first connection; it can know the key only from the
    // file. The count staying at 1 shows that it was read.
    client = Client();
    client->Connect();
    EXPECT_EQ(FQuestions, 1);
    EXPECT_TRUE(client->Connected());
}

TEST_F(SFTPClientTest, ChangedHostKeyIsRefusedUnaskedNamingBothKeysAndTheFile)
{
    // The client is dropped at once; the connection serves to store the present host key.
    Connected();
    // The old fingerprint and the file's bytes have to be taken before the key changes, as the
    // server afterwards reports the new one.
    const QString oldFingerprint = Server->HostKeyFingerprint();
    const QByteArray before = SFTPTestFileBytes(KnownHosts());
    // sshd reads its host key when it starts, so the new key takes effect only through a stop and
    // a start.
    Server->Stop();
    ASSERT_TRUE(Server->NewHostKey());
    ASSERT_TRUE(Server->Start());
    auto client = Client();
    // The connection that stored the key already asked once.
    FQuestions = 0;
    try {
        client->Connect();
        ADD_FAILURE() << "a changed host key was accepted";
    } catch (const ESFTPClientError &error) {
        EXPECT_TRUE(error.Message().contains(oldFingerprint)) << error.what();
        EXPECT_TRUE(error.Message().contains(Server->HostKeyFingerprint())) << error.what();
        EXPECT_TRUE(error.Message().contains(KnownHosts())) << error.what();
    }
    EXPECT_EQ(FQuestions, 0);
    EXPECT_EQ(SFTPTestFileBytes(KnownHosts()), before);
}

TEST_F(SFTPClientTest, ListsFoldersAndFilesAndTheLoginFolder)
{
    QDir().mkpath(FRemote + QStringLiteral("/sub"));
    SFTPTestWrite(FRemote + QStringLiteral("/a.txt"), "a");
    auto client = Connected();
    // The login folder is taken from the user database, because HOME now points to the temporary
    // folder while the server goes by the account.
    const passwd *me = ::getpwuid(::getuid());
    EXPECT_EQ(client->GetWorkDir(), QString::fromLocal8Bit(me->pw_dir));
    // A map ordered by name makes the comparison independent of the order in which the server
    // lists, and it fills up over several calls of OnListing.
    std::map<QString, bool> seen;
    client->OnListing = [&](const std::vector<TSFTPListEntry> &AEntries) {
        for (const TSFTPListEntry &entry : AEntries)
            seen[entry.Filename] = entry.IsDirectory();
        return true;
    };
    client->ChangeDir(FRemote);
    EXPECT_EQ(client->GetWorkDir(), FRemote);
    // An empty name lists the working folder, so ChangeDir has to come first.
    client->ListDir(QString());
    EXPECT_EQ(seen,
              (std::map<QString, bool>{{QStringLiteral("a.txt"), false}, {QStringLiteral("sub"), true}}));
    // A relative folder is taken from the working folder; "" goes back to the login folder.
    client->ChangeDir(QStringLiteral("sub"));
    EXPECT_EQ(client->GetWorkDir(), FRemote + QStringLiteral("/sub"));
    client->ChangeDir(QString());
    EXPECT_EQ(client->GetWorkDir(), QString::fromLocal8Bit(me->pw_dir));
    EXPECT_THROW(client->ChangeDir(FRemote + QStringLiteral("/a.txt")), ESFTPClientError);
    EXPECT_THROW(client->ChangeDir(FRemote + QStringLiteral("/missing")), ESFTPClientError);
}

TEST_F(SFTPClientTest, ManyEntriesArriveInSeveralBatches)
{
    // Enough entries that the listing comes in more than one call of OnListing. The set gathers
    // the names across the calls, and its size shows that none was lost between two batches.
    for (int i = 0; i < 5000; ++i)
        QFile(FRemote + QStringLiteral("/f%1").arg(i)).open(QIODevice::WriteOnly);
    auto client = Connected();
    int batches = 0;
    QSet<QString> names;
    client->OnListing = [&](const std::vector<TSFTPListEntry> &AEntries) {
        ++batches;
        for (const TSFTPListEntry &entry : AEntries)
            names.insert(entry.Filename);
        return true;
    };
    client->ListDir(FRemote);
    EXPECT_EQ(names.size(), 5000);
    EXPECT_GT(batches, 1);
}

TEST_F(SFTPClientTest, UploadsAndDownloadsEveryByteWithTheTimeStamp)
{
    auto client = Connected();
    QByteArray every(20 * 1024 * 1024, Qt::Uninitialized);
    // Adding i / 256 shifts the pattern from one block of 256 bytes to the next: byte 0 is 0 and
    // byte 256 is 1. A block written at its neighbour's place therefore shows up in the
    // comparison.
    for (qsizetype i = 0; i < every.size(); ++i)
        every[i] = char((i * 7 + i / 256) & 0xFF);
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1600000000);
    // Empty, one byte, both sides of 32768, just over 65536, and 20 MB. The seven sizes give seven
    // different file names, on which the count at the end of the test relies.
    for (qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(32767), qsizetype(32768), qsizetype(32769),
                           qsizetype(65537), every.size()}) {
        SCOPED_TRACE(size);
        const QByteArray data = every.left(size);
        const QString remote = FRemote + QStringLiteral("/file%1.bin").arg(size);
        QBuffer upload;
        upload.setData(data);
        upload.open(QIODevice::ReadOnly);
        // A stream left at its end still goes up whole.
        upload.seek(upload.size());
        client->UploadStream(remote, &upload, false);
        // The time is set after the upload, because writing the file would change it again.
        client->SetModifiedDate(remote, stamp, false);
        // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of data, as
        // EXPECT_EQ would.
        EXPECT_TRUE(SFTPTestFileBytes(remote) == data);
        EXPECT_EQ(QFileInfo(remote).lastModified().toSecsSinceEpoch(), stamp.toSecsSinceEpoch());
        QBuffer download;
        download.open(QIODevice::WriteOnly);
        client->DownloadStream(remote, &download, false);
        EXPECT_TRUE(download.data() == data);
    }
    // Only the uploaded files are left: no temporary file stays behind.
    EXPECT_EQ(QDir(FRemote).entryList(QDir::Files | QDir::Hidden).size(), 7);
}

TEST_F(SFTPClientTest, AFailedUploadLeavesTheServersFileAsItWas)
{
    const QString remote = FRemote + QStringLiteral("/keep.txt");
    SFTPTestWrite(remote, "the old text");
    auto client = Connected();
    // The stream delivers 100000 bytes before it fails, so the upload breaks off in the middle and
    // not at its first read.
    TSFTPTestFailingStream failing(100000);
    EXPECT_THROW(client->UploadStream(remote, &failing, false), ESFTPClientError);
    EXPECT_EQ(SFTPTestFileBytes(remote), QByteArray("the old text"));
    // Hidden files are listed too, so that a leftover temporary file with a leading dot would be
    // seen.
    EXPECT_EQ(QDir(FRemote).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.txt")});
    // A whole upload replaces it and keeps its permissions.
    QFile::setPermissions(remote, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QBuffer upload;
    upload.setData("new");
    upload.open(QIODevice::ReadOnly);
    client->UploadStream(remote, &upload, false);
    EXPECT_EQ(SFTPTestFileBytes(remote), QByteArray("new"));
    // The mask leaves out the 0x0700 bits, which Qt fills in for the current user, and compares
    // those of owner, group and others.
    EXPECT_EQ(QFileInfo(remote).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(SFTPClientTest, RenamesMakesAndRemovesOnTheServersDisk)
{
    auto client = Connected();
    client->ChangeDir(FRemote);
    for (const QString &name :
         {QStringLiteral("Grüße.txt"), QStringLiteral("日本.txt"), QStringLiteral("with blank")}) {
        SCOPED_TRACE(name.toStdString());
        // The file is written straight to the disk with its own name as its content, so the
        // download shows that the client's name reached the right file.
        SFTPTestWrite(FRemote + QLatin1Char('/') + name, name.toUtf8());
        QStringList listed;
        // The callback refers to the list of this round, so it has to be replaced before the next
        // ListDir.
        client->OnListing = [&](const std::vector<TSFTPListEntry> &AEntries) {
            for (const TSFTPListEntry &entry : AEntries)
                listed << entry.Filename;
            return true;
        };
        client->ListDir(QString());
        EXPECT_TRUE(listed.contains(name));
        QBuffer download;
        download.open(QIODevice::WriteOnly);
        client->DownloadStream(name, &download, false);
        EXPECT_EQ(download.data(), name.toUtf8());
        client->Move(name, QStringLiteral("renamed ") + name);
        EXPECT_TRUE(QFileInfo::exists(FRemote + QStringLiteral("/renamed ") + name));
        client->DeleteFile(QStringLiteral("renamed ") + name);
        EXPECT_FALSE(QFileInfo::exists(FRemote + QStringLiteral("/renamed ") + name));
    }
    client->MakeDir(QStringLiteral("new folder"));
    EXPECT_TRUE(QFileInfo(FRemote + QStringLiteral("/new folder")).isDir());
    SFTPTestWrite(FRemote + QStringLiteral("/new folder/inside"), "x");
    // A folder that still holds a file is refused, and the file must survive the attempt. Once it
    // is gone the same call succeeds.
    EXPECT_THROW(client->RemoveDir(QStringLiteral("new folder")), ESFTPClientError);
    EXPECT_TRUE(QFileInfo::exists(FRemote + QStringLiteral("/new folder/inside")));
    QFile::remove(FRemote + QStringLiteral("/new folder/inside"));
    client->RemoveDir(QStringLiteral("new folder"));
    EXPECT_FALSE(QFileInfo::exists(FRemote + QStringLiteral("/new folder")));

    // A taken name and names no folder can hold are refused; both files stay as they were.
    SFTPTestWrite(FRemote + QStringLiteral("/one"), "1");
    SFTPTestWrite(FRemote + QStringLiteral("/two"), "2");
    // The first target exists already, and "." and ".." are folders themselves. The last has a
    // null character in it, at which a C string would end, leaving just "a".
    for (const QString &to : {QStringLiteral("two"), QStringLiteral("."), QStringLiteral(".."),
                              QStringLiteral("a") + QChar(0) + QStringLiteral("b")})
        EXPECT_THROW(client->Move(QStringLiteral("one"), to), ESFTPClientError) << to.toStdString();
    EXPECT_EQ(SFTPTestFileBytes(FRemote + QStringLiteral("/one")), QByteArray("1"));
    EXPECT_EQ(SFTPTestFileBytes(FRemote + QStringLiteral("/two")), QByteArray("2"));
}

TEST_F(SFTPClientTest, LoginFailuresCarryTheLibrarysTextAndNoSecret)
{
    // A key the server does not accept.
    auto client = Client(true);
    QStringList messages;
    // The list outlives the clients: the ones made in the loop below add to it as well, and the
    // search for the pass phrase covers them together.
    client->OnMessage = [&](const QString &AText) { messages << AText; };
    client->SetKeyfile(Server->OtherKey());
    try {
        client->Connect();
        ADD_FAILURE() << "an unauthorized key logged in";
    } catch (const ESFTPClientError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("Access denied"))) << error.what();
    }
    // Keys libssh cannot read, or read with a wrong pass phrase, are named.
    const QString ppk = FHome.path() + QStringLiteral("/key.ppk");
    SFTPTestWrite(ppk, "PuTTY-User-Key-File-3: ssh-ed25519\nEncryption: none\n");
    const QString locked = FHome.path() + QStringLiteral("/locked");
    // The key is locked with "right phrase", while the loop below offers "wrong phrase".
    ASSERT_EQ(
        RunSshTool(QStringLiteral("ssh-keygen"),
                   {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                    QStringLiteral("-N"), QStringLiteral("right phrase"), QStringLiteral("-f"), locked}),
        0);
    // Three different causes, namely a format that is not read, a wrong pass phrase and an absent
    // file, must each lead to an error with the path of the key in it.
    for (const QString &key : {ppk, locked, FHome.path() + QStringLiteral("/missing")}) {
        client = Client(true);
        client->OnMessage = [&](const QString &AText) { messages << AText; };
        client->SetKeyfile(key);
        client->SetKeyPassword(QStringLiteral("wrong phrase"));
        try {
            client->Connect();
            ADD_FAILURE() << "connected with " << key.toStdString();
        } catch (const ESFTPClientError &error) {
            EXPECT_TRUE(error.Message().contains(key)) << error.what();
        }
    }
    for (const QString &message : messages)
        EXPECT_FALSE(message.contains(QStringLiteral("wrong phrase"))) << message.toStdString();
    // Disconnecting wipes the credentials.
    client->SetPassword(QStringLiteral("secret"));
    // This is the last client of the loop, which never got connected. Disconnect must still clear
    // both the password set just above and the pass phrase from the loop.
    client->Disconnect();
    EXPECT_TRUE(client->Password().isEmpty());
    EXPECT_TRUE(client->KeyPassword().isEmpty());
}

TEST_F(SFTPClientTest, PasswordLogins)
{
    // GTEST_SKIP leaves the test here, so an ordinary user sees it as skipped and not as failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a throw-away user needs root";
    testsupport::TSshTestUser user;
    ASSERT_TRUE(user.Create(QStringLiteral("pässwörd 1")));
    auto client = Client(true);
    QStringList messages;
    client->OnMessage = [&](const QString &AText) { messages << AText; };
    // Client() has set a key file; without it the password is the only credential given.
    client->SetKeyfile(QString());
    client->SetUserName(user.Name());
    client->SetPassword(QStringLiteral("wrong"));
    try {
        client->Connect();
        ADD_FAILURE() << "a wrong password logged in";
    } catch (const ESFTPClientError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("Access denied"))) << error.what();
    }
    // The same client object tries again after its failed login, so a failure must leave it fit
    // for another Connect.
    client->SetPassword(QStringLiteral("pässwörd 1"));
    client->Connect();
    EXPECT_EQ(client->GetWorkDir(), user.Home());
    // The messages of both attempts are searched, for the wrong password and for the beginning of
    // the right one, which is enough to find it whole.
    for (const QString &message : messages)
        EXPECT_FALSE(message.contains(QStringLiteral("wrong")) ||
                     message.contains(QStringLiteral("pässwörd")))
            << message.toStdString();
}

TEST_F(SFTPClientTest, AKilledServerGivesClearErrors)
{
    const QString remote = FRemote + QStringLiteral("/file.txt");
    SFTPTestWrite(remote, "server text");
    auto client = Connected();
    // The client is connected before the server is killed, so the calls below meet a session that
    // has broken and not a failed login. Each must raise the client's own exception type.
    Server->Kill();
    QBuffer download;
    download.open(QIODevice::WriteOnly);
    EXPECT_THROW(client->ListDir(FRemote), ESFTPClientError);
    EXPECT_THROW(client->DownloadStream(remote, &download, false), ESFTPClientError);
    QBuffer upload;
    upload.setData("new text");
    upload.open(QIODevice::ReadOnly);
    EXPECT_THROW(client->UploadStream(remote, &upload, false), ESFTPClientError);
    // The upload must not have touched the old file, which is read from the disk and not through
    // the client.
    EXPECT_EQ(SFTPTestFileBytes(remote), QByteArray("server text"));
    // The server is shared, so it is brought back for the tests that follow.
    ASSERT_TRUE(Server->Start());
}

TEST_F(SFTPClientTest, RandomFilesMatchOpenSSHsClientOnEverySide)
{
    // Sizes around the transfer chunks, names with blanks and beyond ASCII: what the client uploads
    // OpenSSH's sftp fetches unchanged, and what sftp puts the client downloads unchanged.
    std::mt19937 random(88);
    QTemporaryDir local;
    const QStringList names{QStringLiteral("plain.bin"), QStringLiteral("with blanks .bin"),
                            QStringLiteral("Größe ü.bin"), QStringLiteral("日本 語.bin")};
    const qsizetype sizes[] = {65535, 65536, 65537, 131071, 131073, 1000003};
    auto client = Connected();
    // The batch collects one get and one put for each name, and contents keeps the original bytes.
    // OpenSSH's sftp runs it once after the loop, when the uploads are done.
    QByteArray batch;
    std::vector<QByteArray> contents;
    for (int i = 0; i < names.size(); ++i) {
        QByteArray data(sizes[(i + random()) % std::size(sizes)], Qt::Uninitialized);
        for (char &c : data)
            c = char(random());
        contents.push_back(data);
        QBuffer upload;
        upload.setData(data);
        upload.open(QIODevice::ReadOnly);
        client->UploadStream(FRemote + QLatin1Char('/') + names[i], &upload, false);
        // Quotes hold the paths together, as some of the names have blanks in them.
        batch += "get \"" + (FRemote + QLatin1Char('/') + names[i]).toUtf8() + "\" \"" +
                 (local.path() + QStringLiteral("/got ") + names[i]).toUtf8() + "\"\n";
        // The file for the other direction repeats its first i bytes at the end, so it is i bytes
        // longer than the uploaded one: the same for the first name, three more for the fourth.
        SFTPTestWrite(local.path() + QStringLiteral("/put ") + names[i], data + data.left(i));
        batch += "put \"" + (local.path() + QStringLiteral("/put ") + names[i]).toUtf8() + "\" \"" +
                 (FRemote + QStringLiteral("/put ") + names[i]).toUtf8() + "\"\n";
    }
    SFTPTestWrite(local.path() + QStringLiteral("/batch"), batch);
    QByteArray output;
    // With StrictHostKeyChecking=yes sftp refuses a host that is not in the given file, so this
    // also shows that OpenSSH accepts the entry the client stored when it connected. In batch mode
    // a failed get or put ends sftp with an exit code other than 0.
    ASSERT_EQ(RunSshTool(QStringLiteral("sftp"),
                         {QStringLiteral("-b"), local.path() + QStringLiteral("/batch"), QStringLiteral("-i"),
                          Server->ClientKey(), QStringLiteral("-P"), QString::number(Server->Port()),
                          QStringLiteral("-o"), QStringLiteral("UserKnownHostsFile=") + KnownHosts(),
                          QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=yes"),
                          TSshServer::CurrentUser() + QStringLiteral("@127.0.0.1")},
                         &output),
              0)
        << output.constData();
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_TRUE(SFTPTestFileBytes(local.path() + QStringLiteral("/got ") + names[i]) ==
                    contents[size_t(i)]);
        QBuffer download;
        download.open(QIODevice::WriteOnly);
        client->DownloadStream(FRemote + QStringLiteral("/put ") + names[i], &download, false);
        EXPECT_TRUE(download.data() == contents[size_t(i)] + contents[size_t(i)].left(i));
    }
}

TEST_F(SFTPClientTest, AnEntryNamedWithASlashIsLeftOutWithOneMessageLine)
{
    // A server that is not OpenSSH's lists a name with "/" in it.
    const QString script =
        testsupport::SourceDir() + QStringLiteral("/tests/support/sftp_odd_names_server.py");
    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"), {script});
    ASSERT_TRUE(server.waitForStarted(10000));
    // The script prints its port once it listens; loading paramiko may take some seconds on a busy machine.
    QElapsedTimer started;
    started.start();
    // The wait ends with a whole line, with the end of the script or after 60 seconds, whichever
    // comes first.
    while (!server.canReadLine() && server.state() == QProcess::Running && started.elapsed() < 60000)
        server.waitForReadyRead(200);
    // An empty or unreadable line turns into 0, so one check covers a script that ended and one
    // that stayed silent.
    const int port = server.readLine().trimmed().toInt();
    ASSERT_GT(port, 0) << "the paramiko server did not start (package python3-paramiko): "
                       << server.readAllStandardError().constData();
    // Client() is set up for the OpenSSH server; the port and the credentials are replaced to
    // reach the script instead.
    auto client = Client();
    client->SetPort(port);
    client->SetKeyfile(QString());
    client->SetPassword(QStringLiteral("any"));
    QStringList messages, listed;
    client->OnMessage = [&](const QString &AText) { messages << AText; };
    client->OnListing = [&](const std::vector<TSFTPListEntry> &AEntries) {
        for (const TSFTPListEntry &entry : AEntries)
            listed << entry.Filename;
        return true;
    };
    client->Connect();
    client->ListDir(QStringLiteral("/"));
    // A list and not a set: the two good names must come once each and in this order, without the
    // odd one.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("good.txt"), QStringLiteral("sub")}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("bad/name"))) << messages.first().toStdString();
    client->Disconnect();
    server.kill();
    // The process has to be gone before the QProcess object is destroyed.
    server.waitForFinished();
}

TEST_F(SFTPClientTest, UnreachableServersFailWithinTheTimeOut)
{
    // A closed port, an unknown host, and a server that accepts and never speaks.
    QTcpServer mute;
    // The system completes TCP connections to a listening port by itself. Nothing here ever
    // answers, so the client connects and then waits for a greeting that does not come.
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const int closedPort = closed.serverPort();
    // Listening for a moment yields a port number that was free; once it is closed, a connection
    // to it is refused.
    closed.close();
    struct TCase
    {
        QString Host;
        int Port;
    };
    // Names under .invalid are reserved never to exist, so the second case fails while the host is
    // looked up.
    for (const TCase &c :
         {TCase{QStringLiteral("127.0.0.1"), closedPort}, TCase{QStringLiteral("host.invalid"), 22},
          TCase{QStringLiteral("127.0.0.1"), int(mute.serverPort())}}) {
        SCOPED_TRACE(c.Host.toStdString() + ":" + std::to_string(c.Port));
        auto client = Client();
        client->SetHostName(c.Host);
        client->SetPort(c.Port);
        client->SetTimeout(2);
        QElapsedTimer timer;
        timer.start();
        try {
            client->Connect();
            ADD_FAILURE() << "connected";
        } catch (const ESFTPClientError &error) {
            // Whatever stage fails, the error has to name the host.
            EXPECT_TRUE(error.Message().contains(c.Host)) << error.what();
        }
        // Connect has to give up by itself; with the mute server a call without a time-out would
        // wait on.
        EXPECT_LT(timer.elapsed(), 8000);
    }
}

} // namespace
