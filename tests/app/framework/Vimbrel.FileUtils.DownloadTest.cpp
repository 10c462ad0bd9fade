/*
 * Downloads from servers started on the local machine and checks the target file, the leftovers in
 * its folder and the error boxes. The fixture runs an HTTP server on its own thread for each test
 * and stops it afterwards; targets lie in a subfolder of a temporary directory. TShownErrors takes
 * over the message boxes for as long as it lives, so their texts can be compared without a user.
 * The last test does the same against a TLS server, then repeats the request with a client that
 * accepts its certificate.
 */
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "platform/HttpClient.h"
#include "tests/support/TlsServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

QByteArray ReadDownloaded(const QString &AFileName)
{
    QFile file(AFileName);
    // The placeholder keeps a file that can't be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An HTTP server on loopback with a file, a redirect to it, a missing page and a long body.
class DownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // The letters go a, h, o, v, c and repeat only after 26 bytes, so most lost or swapped
        // pieces show in a comparison, as a wrong length does.
        for (int i = 0; i < 70000; ++i)
            FBody += char('a' + (i * 7) % 26);
        FServer.Get("/file", [this](const httplib::Request &, httplib::Response &AResponse) {
            AResponse.set_content(FBody.constData(), size_t(FBody.size()), "application/octet-stream");
        });
        FServer.Get("/redirect", [](const httplib::Request &, httplib::Response &AResponse) {
            AResponse.set_redirect("/file");
        });
        FServer.Get("/loop", [](const httplib::Request &, httplib::Response &AResponse) {
            AResponse.set_redirect("/loop");
        });
        FServer.Get("/missing", [](const httplib::Request &, httplib::Response &AResponse) {
            AResponse.status = 404;
            AResponse.set_content("gone", "text/plain");
        });
        // Binding comes before the thread starts: the system picks a free port, and the tests need
        // its number for their addresses.
        FPort = FServer.bind_to_any_port("127.0.0.1");
        ASSERT_GT(FPort, 0);
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        // Waits up to 200 * 10 ms = 2 seconds for the server, so that the first request doesn't
        // come too early.
        for (int i = 0; i < 200 && !FServer.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    void TearDown() override
    {
        // Stop has to precede join, because the thread stays in its listening loop until then. The
        // thread isn't joinable when SetUp ended before starting it.
        FServer.stop();
        if (FThread.joinable())
            FThread.join();
    }
    QString Url(const char *APath) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(APath);
    }
    // The out folder isn't made by SetUp, so a download into it has to create it.
    QString Target(const QString &AName) const { return FDir.path() + QStringLiteral("/out/") + AName; }
    // Nothing but the target (when there is one) in its folder: no temporary file stays behind.
    QStringList Leftovers() const
    {
        // Hidden and system files are listed too, since a temporary file could be either.
        return QDir(FDir.path() + QStringLiteral("/out"))
            .entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir FDir;
    QByteArray FBody;
    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
};

TEST_F(DownloadTest, CompleteBodiesReachTheTarget)
{
    // Both passes use the same target, so the second one also replaces an existing file.
    for (const char *path : {"/file", "/redirect"}) {
        SCOPED_TRACE(path);
        const QString target = Target(QStringLiteral("x.bin"));
        qint64 received = 0;
        // The second argument is the count received so far, and its last value must equal the body
        // size. Returning true lets the transfer go on.
        EXPECT_TRUE(DownloadFile(Url(path), target, [&](qint64, qint64 AReceived) {
            received = AReceived;
            return true;
        }));
        EXPECT_EQ(ReadDownloaded(target), FBody);
        EXPECT_EQ(received, FBody.size());
        EXPECT_EQ(Leftovers(), QStringList{QStringLiteral("x.bin")});
    }
}

TEST_F(DownloadTest, FailuresKeepAnExistingTargetAndTellTheCaller)
{
    const QString target = Target(QStringLiteral("keep.txt"));
    QDir().mkpath(QFileInfo(target).path());
    {
        // The block closes the file, so "old" is on disk before the first download.
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    struct Case
    {
        QString Url;
        bool Abort;
    };
    const Case cases[] = {
        {Url("/missing"), false},                       // 404
        {Url("/loop"), false},                          // endless redirects
        {Url("/file"), true},                           // stopped by the caller
        {QStringLiteral("http://127.0.0.1:1/"), false}, // nothing listens
        {QStringLiteral("ftp://127.0.0.1/x"), false},   // not http
        {QStringLiteral("file:///etc/passwd"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Url.toStdString());
        // Returns false only in the abort case and only after some bytes have come, so the
        // transfer stops in the middle of the body and not before it.
        EXPECT_FALSE(DownloadFile(c.Url, target,
                                  [&](qint64, qint64 AReceived) { return !(c.Abort && AReceived > 0); }));
        EXPECT_EQ(ReadDownloaded(target), "old");
        EXPECT_EQ(Leftovers(), QStringList{QStringLiteral("keep.txt")});
    }
    // A new target is not made by a failure either.
    EXPECT_FALSE(DownloadFile(Url("/missing"), Target(QStringLiteral("new.txt"))));
    EXPECT_FALSE(QFile::exists(Target(QStringLiteral("new.txt"))));
}

TEST_F(DownloadTest, UnexpectedStatusNamesCodeAndReason)
{
    const THttpResult result =
        THttpClient().Get(Url("/missing"), [](const char *, std::size_t) { return true; });
    // For the client a 404 is a completed exchange. Turning it into a failure is left to the
    // caller, so Completed alone doesn't mean that the file was received.
    EXPECT_TRUE(result.Completed);
    EXPECT_EQ(result.StatusCode, 404);
    EXPECT_EQ(QStringLiteral("Unexpected response %1 - %2").arg(result.StatusCode).arg(result.StatusText),
              "Unexpected response 404 - Not Found");
}

// The error boxes a download shows, answered in place of a user.
struct TShownErrors
{
    TShownErrors()
    {
        // The hook captures this object, so it must stay in place while installed, and the
        // destructor has to put the previous hook back before the object is gone.
        FPrevious =
            SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
                Texts.append(AText);
                return mrOk;
            });
    }
    ~TShownErrors() { SetMessageBoxHook(FPrevious); }
    QStringList Texts;

private:
    TMessageBoxHook FPrevious;
};

TEST_F(DownloadTest, EachFailureShowsOneBoxWithItsReason)
{
    const QString target = Target(QStringLiteral("keep.txt"));
    QDir().mkpath(QFileInfo(target).path());
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    {
        // A new object in each block starts with an empty list, so the boxes of one download
        // aren't counted for the next.
        TShownErrors shown;
        EXPECT_FALSE(DownloadFile(Url("/missing"), target));
        EXPECT_EQ(shown.Texts, QStringList{QStringLiteral("Unexpected response 404 - Not Found")});
    }
    {
        TShownErrors shown;
        EXPECT_FALSE(DownloadFile(QStringLiteral("http://127.0.0.1:1/"), target));
        // The wording comes from the transfer and can vary, so only the number of boxes and a
        // non-empty text are checked.
        ASSERT_EQ(shown.Texts.size(), 1);
        EXPECT_FALSE(shown.Texts.first().isEmpty()); // the transfer's own message
        EXPECT_EQ(ReadDownloaded(target), "old");
    }
    {
        TShownErrors shown;
        EXPECT_TRUE(DownloadFile(Url("/file"), target));
        EXPECT_TRUE(shown.Texts.isEmpty());
        EXPECT_EQ(ReadDownloaded(target), FBody);
    }
}

// A TLS server with a certificate of its own making: refused, unless the client is told to trust it
// (which shows the refusal is the certificate's and not the connection's).
TEST(DownloadTls, AnUntrustedCertificateIsRefused)
{
    testsupport::TSelfSignedTlsServer server;
    ASSERT_TRUE(server.Start());
    const QString cert = server.Certificate();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString url = server.Url();

    const QString target = dir.filePath(QStringLiteral("out/page.html"));
    {
        TShownErrors shown;
        EXPECT_FALSE(DownloadFile(url, target));
        ASSERT_EQ(shown.Texts.size(), 1);
        // Shows that the certificate was the reason; a server that couldn't be reached would also
        // fail, but with another message.
        EXPECT_TRUE(shown.Texts.first().contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
            << shown.Texts.first().toStdString();
        EXPECT_FALSE(QFile::exists(target));
    }
    THttpClientOptions trusting;
    // The server's own certificate is the only change from a default client. Success at the same
    // address therefore proves that server and connection work.
    trusting.CaFile = cert;
    QByteArray body;
    const THttpResult result = THttpClient(trusting).Get(url, [&body](const char *AData, std::size_t ASize) {
        // The body can arrive in several pieces, so each one is appended.
        body.append(AData, qsizetype(ASize));
        return true;
    });
    EXPECT_TRUE(result.Completed) << result.Error.toStdString();
    EXPECT_EQ(result.StatusCode, 200);
    EXPECT_FALSE(body.isEmpty());
}

} // namespace
