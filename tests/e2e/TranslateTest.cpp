// Translating a document of the running program against a translation service on loopback: the
// language pair comes from the settings file, Ctrl+Alt+T translates the selection in place, and with
// the service gone the text stays as it is.

#include "app/framework/Quillmate.DataModule.Language.h"
#include "tests/e2e/ProgramFixture.h"
#include "app/services/Vimbrel.Google.Translate.h"

#include <httplib.h>

#include <atomic>
#include <thread>

namespace {

using e2e::WaitMs;

int LanguageIndex(const char *AName)
{
    const int count = LanguageDataModule->MultiStringHolderGoogleLanguages->MultipleStrings().Count();
    for (int i = 0; i < count; ++i)
        if (LanguageDataModule->GetGoogleLanguageNameByIndex(i) == QLatin1String(AName))
            return i;
    return -1;
}

class TranslateTest : public e2e::ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        FServer.Get("/translate_a/single",
                    [this](const httplib::Request &ARequest, httplib::Response &AResponse) {
                        ++FRequests;
                        const bool english =
                            ARequest.get_param_value("sl") == "en" && ARequest.get_param_value("tl") == "de";
                        if (english && ARequest.get_param_value("q") == "Hello")
                            AResponse.set_content(R"({"sentences":[{"trans":"Hallo"}]})", "application/json");
                        else
                            AResponse.status = 400;
                    });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        for (int i = 0; i < 200 && !FServer.is_running(); ++i)
            QThread::msleep(10);
        // The program takes the service's address from its environment.
        qputenv(TranslateServiceVariable, QStringLiteral("http://127.0.0.1:%1").arg(FPort).toUtf8());
    }

    void TearDown() override
    {
        ProgramFixture::TearDown();
        qunsetenv(TranslateServiceVariable);
        StopServer();
    }

    void StopServer()
    {
        FServer.stop();
        if (FThread.joinable())
            FThread.join();
    }

    QString SettingsFolder() const { return FHome.filePath(QStringLiteral("settings")); }

    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
    std::atomic<int> FRequests{0};
};

TEST_F(TranslateTest, CtrlAltTTranslatesTheSelectionAndAFailureKeepsTheText)
{
    ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
    WriteFile(SettingsFolder() + QStringLiteral("/quillmate.ini"),
              QStringLiteral("[Translate]\r\nLeftIndex=%1\r\nRightIndex=%2\r\n")
                  .arg(LanguageIndex("English"))
                  .arg(LanguageIndex("German"))
                  .toUtf8());
    const QString file = FilesDir() + QStringLiteral("/t.txt");
    WriteFile(file, QByteArrayLiteral("Hello"));
    Start({QStringLiteral("-inipath=") + SettingsFolder(), file});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    // No window manager gives the focus: a click into the text does.
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(500);

    // The answer comes while the window goes on: it is saved once it is in.
    Keys(window, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+alt+t")});
    QByteArray last;
    QElapsedTimer waited;
    waited.start();
    while (last != QByteArrayLiteral("Hallo") && waited.elapsed() < WaitMs) {
        Keys(window, {QStringLiteral("ctrl+s")});
        QThread::msleep(300);
        last = ReadAll(file);
    }
    EXPECT_EQ(last, QByteArrayLiteral("Hallo"));
    EXPECT_EQ(FRequests.load(), 1);

    // Without the service: the failure is shown, the text stays, and saving writes it unchanged.
    StopServer();
    Keys(window, {QStringLiteral("ctrl+alt+t")});
    const QString error = WaitForNamedWindow(QStringLiteral("^Error$"));
    EXPECT_FALSE(error.isEmpty());
    if (!error.isEmpty()) {
        Keys(error, {QStringLiteral("Return")});
        EXPECT_TRUE(WaitUntilGone(QStringLiteral("^Error$")));
    }
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(300);
    // A mark typed after the text and saved shows what the editor holds after the failure.
    Keys(window, {QStringLiteral("ctrl+End")});
    Type(window, QStringLiteral("!"));
    Keys(window, {QStringLiteral("ctrl+s")});
    EXPECT_TRUE(WaitForContent(file, QByteArrayLiteral("Hallo!"), last)) << last.toStdString();
}

} // namespace
