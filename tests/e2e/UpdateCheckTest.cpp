// The update check in the real program, against a site on loopback that answers a newer version:
// the question at start-up, the package choice (only the Zip package is offered here), the save dialog
// and the download, and the refusal of a package without a signature, which closes the download
// window; the program keeps running and its desktop entry is valid.

#include "tests/e2e/ProgramFixture.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace {

using e2e::WaitMs;

QByteArray ReadUpdateFile(const QString &AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class UpdateCheckTest : public e2e::ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        for (int i = 0; i < 300000; ++i)
            FPackage += char((i * 13 + i / 777) % 256);
        FServer.Get("/newversioncheck.php", [](const httplib::Request &, httplib::Response &AResponse) {
            AResponse.set_content("9.9.9", "text/plain");
        });
        FServer.Get(
            "/downloads/Quillmate64.zip", [this](const httplib::Request &, httplib::Response &AResponse) {
                AResponse.set_content(FPackage.constData(), size_t(FPackage.size()), "application/zip");
            });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        ASSERT_GT(FPort, 0);
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        for (int i = 0; i < 200 && !FServer.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    void TearDown() override
    {
        ProgramFixture::TearDown();
        FServer.stop();
        if (FThread.joinable())
            FThread.join();
    }

    // A window named exactly AName other than AOther, empty when none showed within the wait.
    QString WaitForAnotherWindow(const QString &AName, const QString &AOther)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs) {
            const QStringList ids =
                XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                         QLatin1Char('^') + AName + QLatin1Char('$')},
                        3000)
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString &id : ids)
                if (id != AOther)
                    return id;
            QThread::msleep(100);
        }
        return QString();
    }

    QByteArray FPackage;
    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
};

TEST_F(UpdateCheckTest, StartUpOfferDownloadAndTheUnsignedPackageIsRefused)
{
    const QString settings = FHome.filePath(QStringLiteral("config/quillmate"));
    ASSERT_TRUE(QDir().mkpath(settings));
    WriteFile(settings + QStringLiteral("/quillmate.ini"),
              "[Options]\nCheckForUpdatesAtStartup=True\nAddProgramOpeningToContextMenu=True\n"
              "[ConfirmDownloadDialog]\nChecked=0\n");
    const QString data = FHome.filePath(QStringLiteral("data"));
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = Environment();
    environment.insert(QStringLiteral("QUILLMATE_SITE"), QStringLiteral("http://127.0.0.1:%1/").arg(FPort));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(FilesDir());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(e2e::ProgramFile(), {QStringLiteral("-noskin")});
    ASSERT_TRUE(process->waitForStarted(WaitMs));
    QProcess *program = process.get();
    FProcesses.push_back(std::move(process));

    // The question, then the package choice: Yes and OK. The EXE installer stored last is not offered
    // on this system: the Zip package is the choice, and the one downloaded.
    const QString question = WaitForNamedWindow(QStringLiteral("^Confirmation$"));
    ASSERT_FALSE(question.isEmpty());
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), question, QStringLiteral("5"),
             QStringLiteral("5"), QStringLiteral("click"), QStringLiteral("1")});
    Keys(question, {QStringLiteral("Return")});
    const QString choice = WaitForAnotherWindow(QStringLiteral("Confirmation"), question);
    ASSERT_FALSE(choice.isEmpty());
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), choice, QStringLiteral("5"),
             QStringLiteral("5"), QStringLiteral("click"), QStringLiteral("1")});
    Keys(choice, {QStringLiteral("Return")});

    // Saved as <dir>/pkg.zip.
    const QString save = WaitForNamedWindow(QStringLiteral("^Save as$"));
    ASSERT_FALSE(save.isEmpty());
    const QString target = QFileInfo(FilesDir()).canonicalFilePath() + QStringLiteral("/pkg.zip");
    Keys(save, {QStringLiteral("ctrl+a")});
    Type(save, target);
    Keys(save, {QStringLiteral("Return")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(target, FPackage, last)) << last.size();

    // Yes to installing: without a signature the package is refused with an error.
    const QString install = WaitForAnotherWindow(QStringLiteral("Confirmation"), choice);
    ASSERT_FALSE(install.isEmpty());
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), install, QStringLiteral("5"),
             QStringLiteral("5"), QStringLiteral("click"), QStringLiteral("1")});
    Keys(install, {QStringLiteral("Return")});
    const QString error = WaitForNamedWindow(QStringLiteral("^Error$"));
    ASSERT_FALSE(error.isEmpty());
    Keys(error, {QStringLiteral("Return")});
    EXPECT_TRUE(WaitUntilGone(QStringLiteral("^Error$")));
    // The download window went with the refused package.
    EXPECT_TRUE(WaitUntilGone(QStringLiteral("^Download$")));
    EXPECT_EQ(ReadUpdateFile(target), FPackage);
    QThread::msleep(500);
    EXPECT_EQ(program->state(), QProcess::Running);
    EXPECT_FALSE(WaitForWindow().isEmpty());

    // The desktop entry the start wrote is valid.
    const QString entry = data + QStringLiteral("/applications/quillmate-open-with.desktop");
    ASSERT_TRUE(QFileInfo::exists(entry));
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    ASSERT_TRUE(validate.waitForFinished(WaitMs));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
}

} // namespace
