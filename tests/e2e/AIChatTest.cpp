// The AI chat of the running program against a chat service on loopback: a question typed into
// the chat window reaches the service as the only message, the answer's code shows in a black
// block, and with the conversations kept they come back after a restart and go on.

#include "tests/e2e/ProgramFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <thread>

namespace {

using e2e::WaitMs;

const QByteArray ChatKey = QByteArrayLiteral("sk-e2e-chat-5Tq81");

class AIChatTest : public e2e::ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        FServer.Post("/v1/chat/completions", [this](const httplib::Request &ARequest, httplib::Response &AResponse) {
            std::lock_guard lock(FMutex);
            FAuthorizations.push_back(ARequest.get_header_value("Authorization"));
            FMessages.push_back(nlohmann::json::parse(ARequest.body, nullptr, false)["messages"].dump());
            nlohmann::json answer = {{"choices", {{{"message", {{"role", "assistant"}, {"content", FAnswer}}}}}}};
            AResponse.set_content(answer.dump(), "application/json");
        });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        for (int i = 0; i < 200 && !FServer.is_running(); ++i)
            QThread::msleep(10);
        FSettings = FHome.filePath(QStringLiteral("config/quillmate"));
        ASSERT_TRUE(QDir().mkpath(FSettings));
    }

    void TearDown() override
    {
        ProgramFixture::TearDown();
        FServer.stop();
        if (FThread.joinable())
            FThread.join();
    }

    void WriteSettings(bool AKeepConversations)
    {
        // The key as the settings keep it (Base64); the secret store takes it at the first save.
        WriteFile(FSettings + QStringLiteral("/quillmate.ini"),
                  "[Options]\r\nAIChatAPI=OpenAI\r\nAIChatAPIKeyOpenAI=" + ChatKey.toBase64() +
                      "\r\nAIChatOpenAIModel=gpt-4o\r\nAIChatOpenAIBaseUrl=http://127.0.0.1:" +
                      QByteArray::number(FPort) + "/v1\r\nAIChatSaveConversations=" +
                      (AKeepConversations ? "True" : "False") + "\r\n");
    }

    // The program with its standard error in a file; no session bus, so the key goes to the file
    // store.
    QProcess *StartProgram()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = Environment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(FilesDir());
        process->setStandardErrorFile(FHome.filePath(QStringLiteral("stderr-%1.txt").arg(FProcesses.size())));
        process->start(QStringLiteral(QUILLMATE_BINARY), {QStringLiteral("-noskin")});
        EXPECT_TRUE(process->waitForStarted(WaitMs));
        FProcesses.push_back(std::move(process));
        return FProcesses.back().get();
    }

    // The main window, clicked into, then the AI chat window opened by its shortcut.
    QString OpenChat()
    {
        const QString window = WaitForWindow();
        if (window.isEmpty())
            return QString();
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
                 QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(500);
        Keys(window, {QStringLiteral("ctrl+shift+alt+c")});
        const QString chat = WaitForNamedWindow(QStringLiteral("^AI Chat$"));
        if (!chat.isEmpty()) {
            // Into the memo at the bottom of the conversation.
            XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), chat, QStringLiteral("500"),
                     QStringLiteral("590"), QStringLiteral("click"), QStringLiteral("1")});
            QThread::msleep(300);
        }
        return chat;
    }

    bool WaitForRequests(std::size_t ACount)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs) {
            {
                std::lock_guard lock(FMutex);
                if (FMessages.size() >= ACount)
                    return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    std::vector<std::string> Messages()
    {
        std::lock_guard lock(FMutex);
        return FMessages;
    }

    QByteArray StandardErrors()
    {
        QByteArray all;
        for (std::size_t i = 0; i < FProcesses.size(); ++i) {
            QFile file(FHome.filePath(QStringLiteral("stderr-%1.txt").arg(i)));
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }

    httplib::Server FServer;
    std::thread FThread;
    int FPort = 0;
    std::mutex FMutex;
    std::string FAnswer = "pong";
    std::vector<std::string> FAuthorizations;
    std::vector<std::string> FMessages;
    QString FSettings;
};

// The longest run of black pixels on one line of the image.
int AIChatLongestBlackRun(const QImage &AImage)
{
    int longest = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0, run = 0; x < AImage.width(); ++x) {
            run = (AImage.pixel(x, y) & 0xFFFFFF) == 0 ? run + 1 : 0;
            longest = qMax(longest, run);
        }
    return longest;
}

TEST_F(AIChatTest, AQuestionTypedInTheChatWindowIsAnswered)
{
    FAnswer = "Here it is:\n```cpp\nint answer = 42;\n```\nDone.";
    WriteSettings(false);
    StartProgram();
    const QString chat = OpenChat();
    ASSERT_FALSE(chat.isEmpty()) << "the AI chat window did not open";
    Type(chat, QStringLiteral("Say **hi**"));
    Keys(chat, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForRequests(1));
    EXPECT_EQ(Messages().front(), R"([{"content":"Say **hi**","role":"user"}])");
    {
        std::lock_guard lock(FMutex);
        EXPECT_EQ(FAuthorizations.front(), "Bearer " + ChatKey.toStdString());
    }
    // The answer's code stands in a black block.
    int longest = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < WaitMs && longest < 200) {
        QThread::msleep(300);
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(chat.toULongLong()).toImage();
        longest = AIChatLongestBlackRun(shot);
    }
    EXPECT_GE(longest, 200);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_FALSE(StandardErrors().contains(ChatKey));
    EXPECT_FALSE(StandardErrors().contains(ChatKey.toBase64()));
}

TEST_F(AIChatTest, KeptConversationsComeBackAfterARestart)
{
    WriteSettings(true);
    QProcess *program = StartProgram();
    QString chat = OpenChat();
    ASSERT_FALSE(chat.isEmpty()) << "the AI chat window did not open";
    Type(chat, QStringLiteral("ping"));
    Keys(chat, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForRequests(1));
    EXPECT_EQ(Messages().front(), R"([{"content":"ping","role":"user"}])");
    QThread::msleep(1000);
    Keys(chat, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^AI Chat$")));
    Keys(WaitForWindow(), {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(program));

    const QString archive = FSettings + QStringLiteral("/quillmate.aichat");
    QByteArray entry;
    ASSERT_TRUE(testsupport::RunPeer(QStringLiteral("python3"),
                                     {QStringLiteral("-c"),
                                      QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                                                     "sys.stdout.buffer.write(z.read('Conversations'))"),
                                      archive},
                                     QByteArray(), "python3", entry));
    EXPECT_EQ(entry, QByteArray("[@#/%&New chat]\r\nping\r\n[@#/%&Bot]\r\npong\r\n"));

    StartProgram();
    chat = OpenChat();
    ASSERT_FALSE(chat.isEmpty()) << "the AI chat window did not open again";
    Type(chat, QStringLiteral("again"));
    Keys(chat, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForRequests(2));
    EXPECT_EQ(Messages().back(), R"([{"content":"ping\r\n","role":"user"},{"content":"pong\r\n","role":"assistant"},)"
                                 R"({"content":"again","role":"user"}])");
    EXPECT_FALSE(StandardErrors().contains(ChatKey));
}

} // namespace
