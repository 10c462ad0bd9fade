// The AI Chat page and the chat in a tab, in the running program against services on loopback:
// Tools > Options > AI Chat, DeepSeek, a key, Update models, a model, OK; the settings file holds the
// service, the model and the fetched list but never the key, which after a restart is sent again.
// And with the chat shown in a tab, Tools > AI Chat opens it inside the main window, where a
// question reaches the chat service.

#include "tests/e2e/ProgramFixture.h"

#include <QDirIterator>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <thread>

namespace {

using e2e::WaitMs;

const QByteArray ModelsKey = QByteArrayLiteral("sk-e2e-7Qx");

class OptionsAIChatTest : public e2e::ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        FServer.Get("/v1/models", [this](const httplib::Request &ARequest, httplib::Response &AResponse) {
            std::lock_guard lock(FMutex);
            FAuthorizations.push_back(ARequest.get_header_value("Authorization"));
            AResponse.set_content(R"({"data":[{"id":"b"},{"id":"A"},{"id":"c"}]})", "application/json");
        });
        FServer.Post(
            "/v1/chat/completions", [this](const httplib::Request &ARequest, httplib::Response &AResponse) {
                std::lock_guard lock(FMutex);
                FAuthorizations.push_back(ARequest.get_header_value("Authorization"));
                FMessages.push_back(nlohmann::json::parse(ARequest.body, nullptr, false)["messages"].dump());
                const nlohmann::json answer = {
                    {"choices", {{{"message", {{"role", "assistant"}, {"content", "pong"}}}}}}};
                AResponse.set_content(answer.dump(), "application/json");
            });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        for (int i = 0; i < 200 && !FServer.is_running(); ++i)
            QThread::msleep(10);
        ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        FServer.stop();
        if (FThread.joinable())
            FThread.join();
    }

    QByteArray BaseUrl() const { return "http://127.0.0.1:" + QByteArray::number(FPort) + "/v1"; }
    // Without a session bus the key goes to the secret store's file in the settings folder.
    QProcess *StartProgram()
    {
        QProcess *program =
            Start({QStringLiteral("-noskin")}, QString(), {QStringLiteral("DBUS_SESSION_BUS_ADDRESS")});
        const QString window = WaitForWindow();
        if (!window.isEmpty()) {
            XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
            QThread::msleep(500);
            FWindow = window;
        }
        return program;
    }
    // Tools > Options, which opens on the AI Chat page; the focus goes to its first box (clicked
    // twice, so that it keeps its value).
    QString OpenOptions()
    {
        Click(FWindow, 400, 300);
        Keys(FWindow, {QStringLiteral("alt+t")});
        Click(FWindow, 35, 77);
        const QString options = WaitForNamedWindow(QStringLiteral("^Options  >  "));
        if (!options.isEmpty()) {
            Click(options, 225, 16);
            Click(options, 225, 16);
        }
        return options;
    }
    std::vector<std::string> Authorizations()
    {
        std::lock_guard lock(FMutex);
        return FAuthorizations;
    }
    bool WaitForRequests(std::size_t ACount)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs) {
            if (Authorizations().size() >= ACount)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    httplib::Server FServer;
    std::thread FThread;
    int FPort = 0;
    std::mutex FMutex;
    std::vector<std::string> FAuthorizations;
    std::vector<std::string> FMessages;
    QString FWindow;
};

TEST_F(OptionsAIChatTest, TheModelsOfDeepSeekAreFetchedWithAKeyThatNeverReachesTheSettingsFolder)
{
    WriteFile(SettingsFile(),
              "[Options]\r\nMenuBarVisible=True\r\nOptionsSelectedIndex=5\r\nAIChatDeepSeekBaseUrl=" +
                  BaseUrl() + "\r\n[OptionsSize]\r\nWidth=775\r\nHeight=658\r\nTreeWidth=200\r\n");
    QProcess *program = StartProgram();
    ASSERT_FALSE(FWindow.isEmpty());
    QString options = OpenOptions();
    ASSERT_FALSE(options.isEmpty()) << "Tools > Options showed no options window";
    // Show in tab, the service box (DeepSeek stands above OpenAI), the key, its eye button, the
    // model box, Update models.
    Keys(options,
         {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Up"), QStringLiteral("Tab")});
    Type(options, QString::fromLatin1(ModelsKey));
    Keys(options,
         {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
    ASSERT_TRUE(WaitForRequests(1)) << "Update models sent no request";
    EXPECT_EQ(Authorizations().front(), "Bearer " + ModelsKey.toStdString());
    Keys(options, {QStringLiteral("shift+Tab")});
    Type(options, QStringLiteral("b"));
    Keys(options, {QStringLiteral("Tab"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));
    Keys(FWindow, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(program));

    const QString stored = QString::fromUtf8(ReadAll(SettingsFile()));
    EXPECT_TRUE(stored.contains(QStringLiteral("\r\nAIChatAPI=DeepSeek\r\n"))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("\r\nAIChatDeepSeekModel=b\r\n"))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("[AICharDeepSeekModels]\r\n0=A\r\n1=b\r\n2=c\r\n")))
        << stored.toStdString();
    // Neither the key nor its Base64 is in any file of the settings folder.
    QDirIterator files(SettingsFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString name = files.next();
        const QByteArray bytes = ReadAll(name);
        ++count;
        EXPECT_FALSE(bytes.contains(ModelsKey)) << name.toStdString();
        EXPECT_FALSE(bytes.contains(ModelsKey.toBase64())) << name.toStdString();
    }
    EXPECT_GE(count, 2);

    // After a restart the key is sent again as it was typed.
    program = StartProgram();
    ASSERT_FALSE(FWindow.isEmpty());
    options = OpenOptions();
    ASSERT_FALSE(options.isEmpty());
    Keys(options, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                   QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
    ASSERT_TRUE(WaitForRequests(2)) << "Update models sent no request after the restart";
    EXPECT_EQ(Authorizations().back(), "Bearer " + ModelsKey.toStdString());
    Keys(options, {QStringLiteral("Escape")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));
    Keys(FWindow, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(program));
}

TEST_F(OptionsAIChatTest, WithShowInTabTheChatOpensInATabOfTheMainWindow)
{
    const QByteArray key = QByteArrayLiteral("sk-e2e-tab-31");
    WriteFile(SettingsFile(), "[Options]\r\nAIChatShowInTab=True\r\nAIChatAPI=OpenAI\r\nAIChatAPIKeyOpenAI=" +
                                  key.toBase64() + "\r\nAIChatOpenAIModel=gpt-4o\r\nAIChatOpenAIBaseUrl=" +
                                  BaseUrl() + "\r\n");
    QProcess *program = StartProgram();
    ASSERT_FALSE(FWindow.isEmpty());
    Click(FWindow, 400, 300);
    Keys(FWindow, {QStringLiteral("ctrl+shift+alt+c")});
    QThread::msleep(1000);
    // No window of its own: the chat stands in the main window, its question memo focused.
    EXPECT_TRUE(XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                         QStringLiteral("^AI Chat$")},
                        3000)
                    .isEmpty());
    Type(FWindow, QStringLiteral("ping"));
    Keys(FWindow, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForRequests(1)) << "the question did not reach the chat service";
    {
        std::lock_guard lock(FMutex);
        EXPECT_EQ(FMessages.front(), R"([{"content":"ping","role":"user"}])");
        EXPECT_EQ(FAuthorizations.front(), "Bearer " + key.toStdString());
    }
    Keys(FWindow, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(program));
}

} // namespace
