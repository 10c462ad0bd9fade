/*
 * Checks how a second start of the program hands its command line to the instance already running.
 * Arguments become payload strings, payloads become binary frames, and frames travel over a local
 * socket whose server calls OnFrame for each one it decodes. A lock in the same folder decides
 * which start is the first instance; a start that cannot deliver its frames may take the lock
 * instead. The socket tests need the event loop turned on the thread that owns the server, so
 * blocking senders run on a second thread.
 */
#include "platform/SingleInstance.h"
#include "tests/support/TestSupport.h"

#include "platform/Rtl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>

#include <future>
#include <sys/stat.h>

using namespace singleinstance;

TEST(SingleInstance, PayloadsOfTheParameters)
{
    const QString cwd = QStringLiteral("/home/u/work");
    // A plain argument becomes an absolute path, the value after "-rc" gets the prefix ":", and
    // the value after "-rcf" gets "~" and an absolute path. Other switches and the empty argument
    // yield nothing. Switches are case-sensitive: "-RC" is dropped as unknown, so "y" after it
    // counts as a file.
    EXPECT_EQ(
        ForwardPayloads({"a.txt", "-rc", "FileSave", "-rcf", "x.cf", "-search=abc", "-RC", "y", ""}, cwd),
        QStringList({"/home/u/work/a.txt", ":FileSave", "~/home/u/work/x.cf", "/home/u/work/y"}));
    EXPECT_EQ(ForwardPayloads({"-rcx", "Foo"}, cwd), QStringList({":Foo"}));
    EXPECT_EQ(ForwardPayloads({"-runcommandfile", "/abs/c.cf"}, cwd), QStringList({"~/abs/c.cf"}));
    // A switch at the end of the line, with no value after it, still yields its bare prefix.
    EXPECT_EQ(ForwardPayloads({"-rc"}, cwd), QStringList({":"}));
    EXPECT_EQ(ForwardPayloads({"-rcf"}, cwd), QStringList({"~"}));
    // A file whose name looks like a command or a command file stays a file once it is absolute.
    EXPECT_EQ(ForwardPayloads({"~x", ":y", "-combine", "out.txt"}, cwd),
              QStringList({"/home/u/work/~x", "/home/u/work/:y", "/home/u/work/out.txt"}));
}

TEST(SingleInstance, FramesOnTheWire)
{
    // One byte of kind (02), four bytes of length with the lowest first (6), then UTF-16 text with
    // the low byte first: 6100, 6200 and the terminator 0000. The length counts the terminator: (2
    // + 1) * 2 = 6.
    EXPECT_EQ(EncodeFrame(TFrameKind::Parameter, "ab"), QByteArray::fromHex("020600000061006200"
                                                                            "0000"));

    // The second character lies outside the 16-bit range and takes two units, so this payload is
    // (3 + 1) * 2 = 8 bytes. Cutting 3 bytes removes the terminator and splits the last unit.
    QByteArray buffer = EncodeFrame(TFrameKind::Restore, "") + EncodeFrame(TFrameKind::Parameter, "é𝄞");
    const QByteArray tail = buffer.right(3);
    buffer.chop(3);
    QList<TFrame> frames;
    // An incomplete frame is not an error: the whole frame is taken out, and the rest stays in the
    // buffer until more bytes arrive. The next call appends to the same list.
    ASSERT_TRUE(DecodeFrames(buffer, frames));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].Kind, TFrameKind::Restore);
    buffer += tail;
    ASSERT_TRUE(DecodeFrames(buffer, frames));
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[1].Payload, QStringLiteral("é𝄞"));
    EXPECT_TRUE(buffer.isEmpty());

    struct Bad
    {
        const char *Name;
        QByteArray Bytes;
    };
    // Each entry breaks one rule. The oversized one is only a header, so it must be refused on its
    // length alone instead of waiting for the payload; a length of 0 leaves no room for the
    // terminator.
    const Bad bad[] = {
        {"unknown kind", QByteArray::fromHex("0902000000"
                                             "0000")},
        {"odd length", QByteArray::fromHex("0203000000"
                                           "000000")},
        {"no terminator", QByteArray::fromHex("0204000000"
                                              "61006200")},
        {"oversized", QByteArray::fromHex("02ffffff7f")},
        {"empty payload", QByteArray::fromHex("0200000000")},
    };
    for (const Bad &b : bad) {
        QByteArray bytes = b.Bytes;
        QList<TFrame> none;
        EXPECT_FALSE(DecodeFrames(bytes, none)) << b.Name;
        EXPECT_TRUE(none.isEmpty()) << b.Name;
    }
}

TEST(SingleInstance, RuntimeFolderIsPrivate)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString folder = RuntimeFolder();
    EXPECT_EQ(folder, runtime.filePath("quillmate"));
    struct stat st
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A folder open to others, or a link to one, is refused rather than used.
    chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_THROW(RuntimeFolder(), Exception);
    // The link needs this name to be free. With the 0755 folder still in place, the link could not
    // be created and the next check would throw for the earlier reason.
    QDir(folder).removeRecursively();
    QDir(runtime.path()).mkdir("elsewhere");
    QFile::link(runtime.filePath("elsewhere"), folder);
    EXPECT_THROW(RuntimeFolder(), Exception);
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST(SingleInstance, LockAndForwarding)
{
    QTemporaryDir folder;
    TInstanceLock first;
    ASSERT_TRUE(first.TryAcquire(folder.path()));
    // The lock excludes a second holder even within one process.
    TInstanceLock second;
    EXPECT_FALSE(second.TryAcquire(folder.path()));

    // Nobody listens yet: nothing is delivered.
    EXPECT_FALSE(SendFrames(folder.path(), {{TFrameKind::Parameter, "x"}}, 500));

    TInstanceServer server;
    QStringList received;
    server.OnFrame = [&](const TFrame &AFrame) {
        received << QString::number(int(AFrame.Kind)) + AFrame.Payload;
    };
    ASSERT_TRUE(server.Listen(folder.path()));
    const QList<TFrame> frames = {{TFrameKind::Restore, ""},
                                  {TFrameKind::Parameter, "/a b/\"c\".txt"},
                                  {TFrameKind::Parameter, ":FileSave"}};
    // Forwarding blocks until the server has answered, and the server answers only while this
    // thread turns its event loop, so the two cannot share a thread. The result is true only if
    // the frames were delivered without taking the lock.
    auto sent = std::async(std::launch::async, [&] {
        bool acquired = false;
        return ForwardToRunningInstance(folder.path(), second, frames, 5000, acquired) && !acquired;
    });
    QElapsedTimer timer;
    timer.start();
    while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           timer.elapsed() < 10000)
        testsupport::TurnEventLoop(20);
    ASSERT_TRUE(sent.get());
    // The leading digit is the frame's kind: 1 for Restore, whose payload is empty, and 2 for
    // Parameter.
    EXPECT_EQ(received, QStringList({"1", "2/a b/\"c\".txt", "2:FileSave"}));

    // Once the first instance lets go, a waiting second one takes the lock instead.
    first.Release();
    bool acquired = false;
    TInstanceLock third;
    // The server object still exists, but without its socket file no new client can reach it by
    // name. The forwarder therefore gets the free lock, and false with acquired set means that
    // this start is now the first instance.
    QFile::remove(server.SocketPath());
    EXPECT_FALSE(ForwardToRunningInstance(folder.path(), third, frames, 2000, acquired));
    EXPECT_TRUE(acquired);
    EXPECT_TRUE(third.Held());
}

// A malformed frame closes its connection and runs nothing, not even the good frames after it.
TEST(SingleInstance, ServerClosesAConnectionWithABadFrame)
{
    QTemporaryDir folder;
    TInstanceServer server;
    QStringList received;
    server.OnFrame = [&](const TFrame &AFrame) { received << AFrame.Payload; };
    ASSERT_TRUE(server.Listen(folder.path()));
    const QByteArray good = EncodeFrame(TFrameKind::Parameter, "ok");
    const QByteArray bad[] = {
        QByteArray::fromHex("0902000000"
                            "0000"), // unknown kind
        QByteArray::fromHex("0203000000"
                            "000000"), // odd length
        QByteArray::fromHex("0204000000"
                            "61006200"),   // no terminator
        QByteArray::fromHex("02ffffff7f"), // oversized
    };
    for (const QByteArray &frame : bad) {
        received.clear();
        QLocalSocket socket;
        socket.connectToServer(server.SocketPath());
        ASSERT_TRUE(socket.waitForConnected(2000));
        // The good frames on both sides show where processing stops: one "ok" means that only the
        // first ran.
        socket.write(good + frame + good);
        socket.flush();
        QElapsedTimer timer;
        timer.start();
        // Client and server share this thread, so the disconnection is seen only while the loop
        // turns.
        while (socket.state() == QLocalSocket::ConnectedState && timer.elapsed() < 5000)
            testsupport::TurnEventLoop(20);
        EXPECT_NE(socket.state(), QLocalSocket::ConnectedState) << frame.toHex().toStdString();
        // The frame before the bad one was whole and ran, with its acknowledgement; nothing after it.
        EXPECT_EQ(received, QStringList{"ok"}) << frame.toHex().toStdString();
    }
}

// A second start while the first one holds the lock but does not listen yet keeps trying and
// delivers once the server is up; nothing is lost and nothing is sent twice.
TEST(SingleInstance, SecondStartWaitsForAFirstInstanceStillStarting)
{
    QTemporaryDir folder;
    TInstanceLock first;
    ASSERT_TRUE(first.TryAcquire(folder.path()));
    const QList<TFrame> frames = {{TFrameKind::Parameter, "/w/a.txt"}, {TFrameKind::Parameter, ":FileSave"}};
    auto sent = std::async(std::launch::async, [&] {
        TInstanceLock second;
        bool acquired = false;
        return ForwardToRunningInstance(folder.path(), second, frames, 10000, acquired) && !acquired;
    });
    // Gives the sender time to start and find no server before Listen is called.
    QThread::msleep(300);
    TInstanceServer server;
    QStringList received;
    server.OnFrame = [&](const TFrame &AFrame) { received << AFrame.Payload; };
    ASSERT_TRUE(server.Listen(folder.path()));
    QElapsedTimer timer;
    timer.start();
    while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           timer.elapsed() < 10000)
        testsupport::TurnEventLoop(20);
    ASSERT_TRUE(sent.get());
    // Comparing the whole list checks order as well as loss and duplicates from repeated attempts.
    EXPECT_EQ(received, QStringList({"/w/a.txt", ":FileSave"}));
}
