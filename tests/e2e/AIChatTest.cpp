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

#include <atomic>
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
            if (FStatus != 200) {
                AResponse.status = FStatus;
                AResponse.set_content(R"({"error":{"message":"The model is overloaded"}})", "application/json");
                return;
            }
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
    QProcess *StartProgram(const QStringList &AArguments = {QStringLiteral("-noskin")})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = Environment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(FilesDir());
        process->setStandardErrorFile(FHome.filePath(QStringLiteral("stderr-%1.txt").arg(FProcesses.size())));
        process->start(e2e::ProgramFile(), AArguments);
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

    std::vector<std::string> Authorizations()
    {
        std::lock_guard lock(FMutex);
        return FAuthorizations;
    }

    // A question typed into the chat's memo and sent; true once the service has seen it.
    bool Ask(const QString &AChat, const QString &AText, std::size_t ARequests)
    {
        Type(AChat, AText);
        Keys(AChat, {QStringLiteral("Return")});
        return WaitForRequests(ARequests);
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
    std::atomic<int> FStatus{200};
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

// The longest run of dark pixels (each channel below 0x50) on one line of the image.
int AIChatLongestDarkRun(const QImage &AImage)
{
    int longest = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0, run = 0; x < AImage.width(); ++x) {
            const QRgb p = AImage.pixel(x, y);
            run = qRed(p) < 0x50 && qGreen(p) < 0x50 && qBlue(p) < 0x50 ? run + 1 : 0;
            longest = qMax(longest, run);
        }
    return longest;
}

// The answers after the first and the error rows are drawn to be read, also under the dark skin
// the program starts with, and the page's text is what select all and copy take.
TEST_F(AIChatTest, LaterAnswersAndErrorsCanBeReadAndCopied)
{
    WriteSettings(false);
    StartProgram({});
    const QString chat = OpenChat();
    ASSERT_FALSE(chat.isEmpty()) << "the AI chat window did not open";
    ASSERT_TRUE(Ask(chat, QStringLiteral("one"), 1));
    QThread::msleep(500);
    // The second answer: a line of underscores, drawn as one long dark stroke when it can be seen.
    {
        std::lock_guard lock(FMutex);
        FAnswer = std::string(60, '_');
    }
    ASSERT_TRUE(Ask(chat, QStringLiteral("two"), 2));
    int longest = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < WaitMs && longest < 250) {
        QThread::msleep(300);
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(chat.toULongLong()).toImage();
        // The page only: right of the conversation list, above the memo.
        longest = AIChatLongestDarkRun(shot.copy(shot.width() * 2 / 5, 30, shot.width() * 3 / 5, shot.height() - 110));
    }
    EXPECT_GE(longest, 250) << "the second answer is not to be seen";
    FStatus = 500;
    ASSERT_TRUE(Ask(chat, QStringLiteral("three"), 3));
    QThread::msleep(1000);
    // Into the page, then select all and copy.
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), chat, QStringLiteral("500"), QStringLiteral("150"),
             QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(300);
    QString copied;
    for (int i = 0; i < 20 && !copied.contains(QStringLiteral("overloaded")); ++i) {
        Keys(chat, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
        QThread::msleep(300);
        copied = Clipboard();
    }
    for (const QString &text : {QStringLiteral("one"), QStringLiteral("pong"), QStringLiteral("two"),
                                QString(60, QLatin1Char('_')), QStringLiteral("three"),
                                QStringLiteral("The model is overloaded")})
        EXPECT_TRUE(copied.contains(text)) << text.toStdString() << " not in " << copied.toStdString();
}

// A key changed in Tools > Options while the chat window is open goes with its next question.
TEST_F(AIChatTest, AKeyChangedInTheOptionsReachesAnOpenChat)
{
    WriteFile(FSettings + QStringLiteral("/quillmate.ini"),
              "[Options]\r\nMenuBarVisible=True\r\nOptionsSelectedIndex=5\r\nAIChatAPI=OpenAI\r\nAIChatAPIKeyOpenAI=" +
                  ChatKey.toBase64() + "\r\nAIChatOpenAIModel=gpt-4o\r\nAIChatOpenAIBaseUrl=http://127.0.0.1:" +
                  QByteArray::number(FPort) + "/v1\r\nAIChatSaveConversations=False\r\n"
                  "[OptionsSize]\r\nWidth=775\r\nHeight=658\r\nTreeWidth=200\r\n");
    StartProgram();
    const QString chat = OpenChat();
    ASSERT_FALSE(chat.isEmpty()) << "the AI chat window did not open";
    ASSERT_TRUE(Ask(chat, QStringLiteral("one"), 1));
    EXPECT_EQ(Authorizations().back(), "Bearer " + ChatKey.toStdString());

    // The main window before the chat's, then Tools > Options on its AI Chat page: the key box, a
    // new key, OK.
    const QString window = WaitForWindow();
    XDoTool({QStringLiteral("windowraise"), window});
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"), QStringLiteral("300"),
             QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(300);
    Keys(window, {QStringLiteral("alt+t")});
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("35"), QStringLiteral("77"),
             QStringLiteral("click"), QStringLiteral("1")});
    const QString options = WaitForNamedWindow(QStringLiteral("^Options  >  "));
    ASSERT_FALSE(options.isEmpty()) << "Tools > Options showed no options window";
    for (int i = 0; i < 2; ++i) {
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), options, QStringLiteral("225"),
                 QStringLiteral("16"), QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(300);
    }
    Keys(options, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
    Type(options, QStringLiteral("sk-e2e-changed-42"));
    Keys(options, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));

    XDoTool({QStringLiteral("windowraise"), chat});
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), chat, QStringLiteral("500"), QStringLiteral("590"),
             QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(300);
    ASSERT_TRUE(Ask(chat, QStringLiteral("two"), 2));
    EXPECT_EQ(Authorizations().back(), "Bearer sk-e2e-changed-42");
    EXPECT_FALSE(StandardErrors().contains("sk-e2e-changed-42"));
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
