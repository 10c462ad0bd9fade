/*
 * Checks which D-Bus messages OpenInExplorer and ShowFileProperties send to the desktop's file
 * manager. The test starts its own bus daemon, points the session address at it and registers a
 * recorder under the file manager's service name. The calls under test then reach the recorder,
 * and the stored messages are compared with the file name that was passed in. The address must be
 * set before the session bus is first used, and the recorder must be registered before the first
 * call.
 */
#include "app/framework/Vimbrel.FileUtils.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A file manager that only records what it is asked.
class TRecordingFileManager : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return QString(); }
    // The empty reply completes the call for a sender that waits for one. Returning true tells Qt
    // that the message was handled, as otherwise Qt would answer with an error.
    bool handleMessage(const QDBusMessage &AMessage, const QDBusConnection &AConnection) override
    {
        Calls.append(AMessage);
        AConnection.send(AMessage.createReply());
        return true;
    }
    QList<QDBusMessage> Calls;
};

TEST(FileManager, ShowItemsSendsOneUriThatKeepsTheName)
{
    // A private session bus of our own, before anything in the process opens the session bus.
    QProcess daemon;
    // With --nofork the daemon stays a child of this process, so the kill at the end reaches it.
    // The printed address is the first line read below.
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address")});
    ASSERT_TRUE(daemon.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

    QDBusConnection recorderBus = QDBusConnection::connectToBus(address, QStringLiteral("recorder"));
    ASSERT_TRUE(recorderBus.isConnected());
    TRecordingFileManager recorder;
    // The object is in place before the name is claimed, so nobody can find the name without an
    // object behind it.
    ASSERT_TRUE(
        recorderBus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &recorder));
    ASSERT_TRUE(recorderBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    QTemporaryDir dir;
    // Quotes, a comma, a semicolon, blanks and shell syntax would each damage the name if it were
    // pasted into a command line or split as a list.
    const QString name = dir.path() + QStringLiteral("/say \"hi\", then; $(rm -rf x).txt");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    OpenInExplorer(name);

    const QDeadlineTimer deadline(5000);
    // The recorder lives in this thread, so messages reach it only while events are processed.
    while (recorder.Calls.isEmpty() && !deadline.hasExpired())
        testsupport::TurnEventLoop(50);
    ASSERT_EQ(recorder.Calls.size(), 1);
    const QDBusMessage call = recorder.Calls.first();
    EXPECT_EQ(call.member(), "ShowItems");
    EXPECT_EQ(call.interface(), "org.freedesktop.FileManager1");
    const QStringList uris = call.arguments().value(0).toStringList();
    ASSERT_EQ(uris.size(), 1);
    EXPECT_TRUE(uris.first().startsWith("file://"));
    // Decoding the address must give the exact name back, which shows that special characters were
    // encoded and not lost.
    EXPECT_EQ(QUrl(uris.first()).toLocalFile(), name);

    // The properties of the file go the same way; an empty name asks nothing.
    ShowFileProperties(QString());
    ShowFileProperties(name);
    const QDeadlineTimer second(5000);
    // Had the empty name sent a message, that would be the second one and would fail the name
    // comparison below.
    while (recorder.Calls.size() < 2 && !second.hasExpired())
        testsupport::TurnEventLoop(50);
    ASSERT_EQ(recorder.Calls.size(), 2);
    EXPECT_EQ(recorder.Calls.last().member(), "ShowItemProperties");
    EXPECT_EQ(QUrl(recorder.Calls.last().arguments().value(0).toStringList().value(0)).toLocalFile(), name);

    recorderBus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("recorder"));
    daemon.kill();
    daemon.waitForFinished(5000);
}

} // namespace
