// The secret store with its two back ends: a real Secret Service (gnome-keyring on a private session
// bus, read back with secret-tool), and the encrypted file when no bus answers.

#include "platform/SecretStore.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Secret = QStringLiteral("p\u00e4ssw\u00f6rd\u20ac");

struct TRun
{
    int ExitCode = -1;
    QByteArray Output;
};

TRun RunProgram(const QString &AProgram, const QStringList &AArguments,
                const QProcessEnvironment &AEnvironment, const QByteArray &AInput = QByteArray())
{
    QProcess process;
    process.setProcessEnvironment(AEnvironment);
    process.start(AProgram, AArguments);
    TRun run;
    if (!process.waitForStarted(10000))
        return run;
    process.write(AInput);
    process.closeWriteChannel();
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Output = process.readAllStandardOutput();
    return run;
}

using testsupport::ReadAll;

void WriteAll(const QString &AName, const QByteArray &ABytes)
{
    QFile file(AName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ABytes);
}

// Sets an environment variable of this process for the life of the object.
class TEnvironmentVariable
{
public:
    TEnvironmentVariable(const char *AName, const QByteArray &AValue)
        : FName(AName), FHad(qEnvironmentVariableIsSet(AName)), FOld(qgetenv(AName))
    {
        qputenv(AName, AValue);
    }
    ~TEnvironmentVariable()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    const char *FName;
    bool FHad;
    QByteArray FOld;
};

// ----------------------------------------------------------------------------------------------------
// The file store, as it is used when no session bus answers.

class FileStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FFolder = FDir.filePath(QStringLiteral("settings"));
    }

    QTemporaryDir FDir;
    QString FFolder;
};

TEST_F(FileStoreTest, WithoutABusSecretsGoEncryptedIntoTheSettingsFolder)
{
    // A bus address where nothing listens: the store does not wait for a service there.
    TEnvironmentVariable bus("DBUS_SESSION_BUS_ADDRESS",
                             "unix:path=" + QFile::encodeName(FDir.filePath(QStringLiteral("no-bus"))));
    TSecretStore store(FFolder);
    EXPECT_EQ(store.Backend(), TSecretStore::TBackend::File);
    QString error;
    const QString reference = store.Store(Secret, QString(), error);
    ASSERT_TRUE(reference.startsWith(QStringLiteral("secret:file:"))) << error.toStdString();
    EXPECT_TRUE(TSecretStore::IsReference(reference));
    EXPECT_FALSE(
        QByteArray::fromBase64Encoding(reference.toLatin1(), QByteArray::AbortOnBase64DecodingErrors));

    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const TRun mode =
        RunProgram(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a"), store.KeyFileName()},
                   environment);
    EXPECT_EQ(mode.Output.trimmed(), "600");
    // Neither the secret nor its Base64 stands anywhere in the folder.
    for (const QByteArray &needle : {Secret.toUtf8(), Secret.toUtf8().toBase64()}) {
        const TRun grep = RunProgram(
            QStringLiteral("grep"), {QStringLiteral("-rF"), QString::fromUtf8(needle), FFolder}, environment);
        EXPECT_EQ(grep.ExitCode, 1) << needle.toStdString() << ": " << grep.Output.toStdString();
    }

    QString secret;
    ASSERT_TRUE(store.Lookup(reference, secret, error)) << error.toStdString();
    EXPECT_EQ(secret, Secret);
    // A second store on the folder (the next start) reads it with the same key file.
    TSecretStore next(FFolder);
    next.SetBackend(TSecretStore::TBackend::File);
    ASSERT_TRUE(next.Lookup(reference, secret, error)) << error.toStdString();
    EXPECT_EQ(secret, Secret);
}

TEST_F(FileStoreTest, StoringAgainUnderTheReferenceReplacesTheEntry)
{
    TSecretStore store(FFolder);
    store.SetBackend(TSecretStore::TBackend::File);
    QString error;
    const QString first = store.Store(QStringLiteral("one"), QString(), error);
    const QString other = store.Store(QStringLiteral("other"), QString(), error);
    const QString again = store.Store(QStringLiteral("two"), first, error);
    EXPECT_EQ(again, first);
    EXPECT_NE(other, first);
    EXPECT_EQ(ReadAll(store.DataFileName()).count('\n'), 2);
    QString secret;
    ASSERT_TRUE(store.Lookup(first, secret, error));
    EXPECT_EQ(secret, QStringLiteral("two"));
    ASSERT_TRUE(store.Lookup(other, secret, error));
    EXPECT_EQ(secret, QStringLiteral("other"));

    ASSERT_TRUE(store.Remove(first, error)) << error.toStdString();
    EXPECT_FALSE(store.Lookup(first, secret, error));
    EXPECT_TRUE(secret.isEmpty());
    ASSERT_TRUE(store.Lookup(other, secret, error));
}

TEST_F(FileStoreTest, AFlippedByteOrAForeignReferenceGivesNothing)
{
    TSecretStore store(FFolder);
    store.SetBackend(TSecretStore::TBackend::File);
    QString error;
    const QString reference = store.Store(Secret, QString(), error);
    ASSERT_FALSE(reference.isEmpty()) << error.toStdString();
    const QByteArray data = ReadAll(store.DataFileName());
    const QByteArray key = ReadAll(store.KeyFileName());

    QString secret;
    // Another id, as a settings file from elsewhere holds it.
    EXPECT_FALSE(store.Lookup(QStringLiteral("secret:file:00112233445566778899aabbccddeeff"), secret, error));
    EXPECT_TRUE(secret.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(store.Lookup(QStringLiteral("secret:keyringx:1"), secret, error));

    // One byte of the sealed text changed (another Base64 character), then one of the key.
    QByteArray damaged = data;
    const qsizetype at = damaged.indexOf(' ') + 10;
    damaged[at] = damaged[at] == 'A' ? 'B' : 'A';
    WriteAll(store.DataFileName(), damaged);
    EXPECT_FALSE(store.Lookup(reference, secret, error));
    EXPECT_TRUE(secret.isEmpty());
    EXPECT_FALSE(error.contains(Secret));

    WriteAll(store.DataFileName(), data);
    QByteArray otherKey = key;
    otherKey[5] = char(otherKey[5] ^ 0x01);
    WriteAll(store.KeyFileName(), otherKey);
    EXPECT_FALSE(store.Lookup(reference, secret, error));
    EXPECT_TRUE(secret.isEmpty());

    WriteAll(store.KeyFileName(), key);
    EXPECT_TRUE(store.Lookup(reference, secret, error));
    EXPECT_EQ(secret, Secret);
}

TEST_F(FileStoreTest, AKeyFileOthersCouldReachOrReplaceIsRefused)
{
    TSecretStore store(FFolder);
    store.SetBackend(TSecretStore::TBackend::File);
    QString error;
    const QString reference = store.Store(Secret, QString(), error);
    ASSERT_FALSE(reference.isEmpty()) << error.toStdString();
    const QString keyFile = store.KeyFileName();
    const QByteArray key = ReadAll(keyFile);
    const QByteArray data = ReadAll(store.DataFileName());

    struct TCase
    {
        const char *Name;
        std::function<bool()> Spoil;
    };
    const QString elsewhere = FDir.filePath(QStringLiteral("key-elsewhere"));
    const TCase cases[] = {
        {"readable by the group", [&] { return ::chmod(QFile::encodeName(keyFile), 0640) == 0; }},
        {"writable by others", [&] { return ::chmod(QFile::encodeName(keyFile), 0602) == 0; }},
        {"a symbolic link",
         [&] {
             QFile::remove(elsewhere);
             return QFile::copy(keyFile, elsewhere) && ::chmod(QFile::encodeName(elsewhere), 0600) == 0 &&
                    QFile::remove(keyFile) && QFile::link(elsewhere, keyFile);
         }},
        // Only the superuser can give a file away; for others this case cannot be made.
        {"owned by another user",
         [&] { return ::geteuid() == 0 && ::chown(QFile::encodeName(keyFile), 65534, 65534) == 0; }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Spoil())
            continue;
        QString secret;
        EXPECT_FALSE(store.Lookup(reference, secret, error));
        EXPECT_TRUE(secret.isEmpty());
        EXPECT_TRUE(error.contains(keyFile)) << error.toStdString();
        // Nor is a new secret sealed under it, and the key file is not replaced.
        EXPECT_TRUE(store.Store(QStringLiteral("new"), QString(), error).isEmpty());
        EXPECT_EQ(ReadAll(store.DataFileName()), data);
        QFile::remove(keyFile);
        WriteAll(keyFile, key);
        ::chmod(QFile::encodeName(keyFile), 0600);
        ASSERT_TRUE(store.Lookup(reference, secret, error)) << error.toStdString();
    }
}

// ----------------------------------------------------------------------------------------------------
// A real Secret Service: a session bus of the test's own and gnome-keyring on it, unlocked.

class KeyringTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FHome = std::make_unique<QTemporaryDir>();
        const QString home = FHome->path();
        for (const char *sub : {"home", "data", "config", "runtime"})
            QDir(home).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(home + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        FAddress = "unix:path=" + QFile::encodeName(home + QStringLiteral("/runtime/bus"));
        FEnvironment = QProcessEnvironment::systemEnvironment();
        FEnvironment.insert(QStringLiteral("HOME"), home + QStringLiteral("/home"));
        FEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        FEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        FEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        FEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(FAddress));
        FEnvironment.remove(QStringLiteral("DISPLAY"));

        // A bus of our own that starts no service on demand: with the desktop's service files the
        // first request could start a second keyring daemon, locked, which then owns the name.
        const QString config = home + QStringLiteral("/bus.conf");
        WriteAll(config, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig><type>session</type><listen>" +
                             FAddress +
                             "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n");
        FBus = std::make_unique<QProcess>();
        FBus->setProcessEnvironment(FEnvironment);
        FBus->start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                     QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        // The address is printed once the bus listens.
        if (!FBus->waitForStarted(10000) || !FBus->waitForReadyRead(10000)) {
            FProblem = "dbus-daemon (package dbus-daemon) does not start";
            return;
        }
        FKeyring = std::make_unique<QProcess>();
        FKeyring->setProcessEnvironment(FEnvironment);
        FKeyring->start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                         QStringLiteral("--components=secrets")});
        if (!FKeyring->waitForStarted(10000)) {
            FProblem = "gnome-keyring-daemon (package gnome-keyring) does not start";
            return;
        }
        // The login keyring's password, then the end of input: the daemon makes it and unlocks it.
        FKeyring->write("test-password");
        FKeyring->waitForBytesWritten(5000);
        FKeyring->closeWriteChannel();
        // Ready once it answers as the store will ask it: a session opened, an item stored in the
        // unlocked login keyring and read back. Owning its name on the bus comes before that, and on
        // a busy machine the first answers may take seconds.
        QElapsedTimer timer;
        timer.start();
        TRun probe;
        while (timer.elapsed() < 60000) {
            if (FKeyring->state() == QProcess::NotRunning) {
                FProblem = "the keyring daemon ended (exit code " + std::to_string(FKeyring->exitCode()) +
                           "): " + (FKeyring->readAllStandardError() + FKeyring->readAllStandardOutput()).toStdString();
                return;
            }
            const QStringList attributes = {QStringLiteral("quillmate-test"), QStringLiteral("ready")};
            if (SecretTool(QStringList{QStringLiteral("store"), QStringLiteral("--label=ready")} + attributes,
                           "yes")
                    .ExitCode == 0) {
                probe = SecretTool(QStringList{QStringLiteral("lookup")} + attributes);
                if (probe.ExitCode == 0 && probe.Output == "yes") {
                    SecretTool(QStringList{QStringLiteral("clear")} + attributes);
                    return;
                }
            }
            QThread::msleep(200);
        }
        FProblem = "the keyring daemon did not answer as the Secret Service within 60 s: " +
                   (FKeyring->readAllStandardError() + FKeyring->readAllStandardOutput() + probe.Output)
                       .toStdString();
    }

    static void TearDownTestSuite()
    {
        for (auto *process : {FKeyring.get(), FBus.get()})
            if (process && process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000)) {
                    process->kill();
                    process->waitForFinished(5000);
                }
            }
        FKeyring.reset();
        FBus.reset();
        FHome.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(FProblem.empty()) << FProblem;
        FBusVariable = std::make_unique<TEnvironmentVariable>("DBUS_SESSION_BUS_ADDRESS", FAddress);
        ASSERT_TRUE(FDir.isValid());
    }

    static TRun SecretTool(const QStringList &AArguments, const QByteArray &AInput = QByteArray())
    {
        return RunProgram(QStringLiteral("secret-tool"), AArguments, FEnvironment, AInput);
    }

    static std::unique_ptr<QTemporaryDir> FHome;
    static std::unique_ptr<QProcess> FBus;
    static std::unique_ptr<QProcess> FKeyring;
    static QByteArray FAddress;
    static QProcessEnvironment FEnvironment;
    static std::string FProblem;
    std::unique_ptr<TEnvironmentVariable> FBusVariable;
    QTemporaryDir FDir;
};

std::unique_ptr<QTemporaryDir> KeyringTest::FHome;
std::unique_ptr<QProcess> KeyringTest::FBus;
std::unique_ptr<QProcess> KeyringTest::FKeyring;
QByteArray KeyringTest::FAddress;
QProcessEnvironment KeyringTest::FEnvironment;
std::string KeyringTest::FProblem;

TEST_F(KeyringTest, ASecretIsTheServicesItemAndADeletedOneResolvesToNothing)
{
    TSecretStore store(FDir.path());
    ASSERT_EQ(store.Backend(), TSecretStore::TBackend::Keyring);
    QString error;
    const QString reference = store.Store(Secret, QString(), error);
    ASSERT_TRUE(reference.startsWith(QStringLiteral("secret:keyring:"))) << error.toStdString();
    const QString id = TSecretStore::ReferenceId(reference);

    const QStringList attributes{QStringLiteral("application"), QStringLiteral("quillmate"),
                                 QStringLiteral("reference"), id};
    TRun lookup = SecretTool(QStringList{QStringLiteral("lookup")} + attributes);
    EXPECT_EQ(lookup.ExitCode, 0);
    EXPECT_EQ(QString::fromUtf8(lookup.Output), Secret);
    QString secret;
    ASSERT_TRUE(store.Lookup(reference, secret, error)) << error.toStdString();
    EXPECT_EQ(secret, Secret);
    // Nothing of it lands in the folder of the file store.
    EXPECT_TRUE(QDir(FDir.path()).isEmpty());

    // Stored again under its reference: the same item changes.
    EXPECT_EQ(store.Store(QStringLiteral("second"), reference, error), reference);
    lookup = SecretTool(QStringList{QStringLiteral("lookup")} + attributes);
    EXPECT_EQ(lookup.Output, "second");

    // Deleted by another program: no text, a failure, and no secret in its reason.
    EXPECT_EQ(SecretTool(QStringList{QStringLiteral("clear")} + attributes).ExitCode, 0);
    EXPECT_FALSE(store.Lookup(reference, secret, error));
    EXPECT_TRUE(secret.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(QStringLiteral("second")));
}

TEST_F(KeyringTest, AStoreUsesTheServiceWhileAFileReferenceStillResolves)
{
    // A reference of the file store, written while no service answered, is read from the file later
    // on too.
    TSecretStore earlier(FDir.path());
    earlier.SetBackend(TSecretStore::TBackend::File);
    QString error;
    const QString fileReference = earlier.Store(QStringLiteral("from the file"), QString(), error);
    ASSERT_FALSE(fileReference.isEmpty()) << error.toStdString();

    TSecretStore store(FDir.path());
    QString secret;
    ASSERT_TRUE(store.Lookup(fileReference, secret, error)) << error.toStdString();
    EXPECT_EQ(secret, QStringLiteral("from the file"));
    // A new text for it goes to the service, under a new reference.
    const QString moved = store.Store(QStringLiteral("changed"), fileReference, error);
    EXPECT_TRUE(moved.startsWith(QStringLiteral("secret:keyring:"))) << error.toStdString();
    ASSERT_TRUE(store.Lookup(moved, secret, error));
    EXPECT_EQ(secret, QStringLiteral("changed"));
    EXPECT_TRUE(store.Remove(moved, error)) << error.toStdString();
}

} // namespace
