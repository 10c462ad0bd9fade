// The "AI Chat" page inside the options window against a model-list service on loopback: the one
// request and its headers, the sorted list, the refusals that change nothing, the certificate check,
// the keys and models of each service, and what OK stores.

#include "tests/app/options/OptionsTestSupport.h"

#include "app/framework/Vimbrel.Crypt.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/options/Quillmate.Frame.Options.AIChat.h"
#include "platform/SecretStore.h"
#include "tests/support/TlsServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QToolButton>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <mutex>
#include <thread>

namespace {

// Drives the AI Chat page inside the options window and checks the model-list requests it sends,
// the errors it shows and the settings it stores. The fixture runs an HTTP server on loopback in a
// thread of its own, which notes the headers of each request and answers with the status, body and
// delay the test has set. A test opens the window with Run, works on the page in the callback,
// closes it with OK or Cancel and then reads the options container or the settings file. A raw
// socket server and a TLS server step in where exact bytes or the certificate matter.
constexpr int AIChatTag = 5;

// A server on loopback that keeps the bytes of the one request it answers: header values as they
// were sent, blanks included (a parsing server trims them).
class TRawHttpServer
{
public:
    // The socket listens before the thread starts, so a client may connect as soon as the
    // constructor returns: the connection waits in the queue until accept() takes it.
    explicit TRawHttpServer(QByteArray AAnswerBody) : FAnswerBody(std::move(AAnswerBody))
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0 from the initialisation, which lets the system choose a free one;
        // getsockname below reads which it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FSocket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&address), &length);
        FPort = ntohs(address.sin_port);
        ::listen(FSocket, 1);
        FThread = std::thread([this] {
            const int client = ::accept(FSocket, nullptr, nullptr);
            // accept() fails when the destructor shuts the socket down before a client came. The
            // thread then ends with nothing read, and the join does not hang.
            if (client < 0)
                return;
            char buffer[4096];
            // TCP may deliver the request in pieces, so it reads on until the blank line that ends
            // the headers. A GET has no body to wait for.
            while (!FRequest.contains("\r\n\r\n")) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                // 0 means that the client has closed the connection, a negative value an error;
                // what came so far is kept.
                if (got <= 0)
                    break;
                FRequest.append(buffer, got);
            }
            const QByteArray answer =
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                QByteArray::number(FAnswerBody.size()) + "\r\nConnection: close\r\n\r\n" + FAnswerBody;
            ::send(client, answer.constData(), size_t(answer.size()), 0);
            ::close(client);
        });
    }
    // The shutdown wakes a thread still waiting in accept(). It has to be joined before the
    // members go, because it uses them, and destroying a joinable std::thread ends the program.
    ~TRawHttpServer()
    {
        ::shutdown(FSocket, SHUT_RDWR);
        ::close(FSocket);
        if (FThread.joinable())
            FThread.join();
    }
    int Port() const { return FPort; }
    // The request's bytes, once it was answered.
    QByteArray Request()
    {
        // Waits until the one request has been answered. After the join nothing writes FRequest
        // any more, so it can be read without a lock; with no request the call would block.
        if (FThread.joinable())
            FThread.join();
        return FRequest;
    }

private:
    QByteArray FAnswerBody;
    QByteArray FRequest;
    int FSocket = -1;
    int FPort = 0;
    std::thread FThread;
};

class OptionsAIChatPageTest : public optionstest::OptionsFixture
{
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        // Puts the getter saved in FSavedGetters back for this one page, so that the window shows
        // the real AI Chat frame.
        SetOptionsFrameGetter(AIChatTag, FSavedGetters[AIChatTag]);
        // The request options are static and some tests change them, so they are saved here and
        // put back in TearDown.
        FSavedRequestOptions = TOptionsAIChatFrame::ModelsRequestOptions;
        // Runs on the server's thread. The lock covers just the two lists and is released before
        // the delay, so Requests() need not wait for a slow answer.
        FServer.Get("/v1/models", [this](const httplib::Request &ARequest, httplib::Response &AResponse) {
            {
                std::lock_guard lock(FMutex);
                FAuthorizations.push_back(ARequest.get_header_value("Authorization"));
                FContentTypes.push_back(ARequest.get_header_value("Content-Type"));
            }
            if (FDelayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(FDelayMs.load()));
            AResponse.status = FStatus;
            AResponse.set_content(FBody, "application/json");
        });
        // Binding apart from listening gives the port before the thread runs, so BaseUrl() can be
        // used right after SetUp.
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        // Waits up to 2 seconds, 200 times 10 ms, for the server's loop to be running before a
        // test sends anything or stops it.
        for (int i = 0; i < 200 && !FServer.is_running(); ++i)
            QThread::msleep(10);
        TOptionsContainer *options = OptionsContainer();
        // All three services point at loopback, so switching the service in a test does not lead
        // to a request to a real one.
        options->SetAIChatOpenAIBaseUrl(BaseUrl());
        options->SetAIChatDeepSeekBaseUrl(BaseUrl());
        options->SetAIChatAIMLBaseUrl(BaseUrl());
    }
    void TearDown() override
    {
        // stop() makes listen_after_bind() return; without it the join would wait for ever.
        FServer.stop();
        if (FThread.joinable())
            FThread.join();
        TOptionsAIChatFrame::ModelsRequestOptions = FSavedRequestOptions;
        OptionsFixture::TearDown();
    }

    // The page adds "/models" to this address, which gives the path "/v1/models" that the server
    // answers.
    QString BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1/v1").arg(FPort); }
    static TOptionsAIChatFrame *Page(TOptionsForm *AForm)
    {
        // The window has to switch to the page first; the getter then returns its frame, or null
        // if that is of another type.
        AForm->ChangeFrame(AIChatTag, false);
        return qobject_cast<TOptionsAIChatFrame *>(OptionsFrameGetter(AIChatTag)(AForm));
    }
    static QStringList Items(const QComboBox *ABox)
    {
        QStringList items;
        for (int i = 0; i < ABox->count(); ++i)
            items << ABox->itemText(i);
        return items;
    }
    std::size_t Requests()
    {
        // The server's thread appends to the same list, so its size is read under the lock.
        std::lock_guard lock(FMutex);
        return FAuthorizations.size();
    }
    static QString Stored(const char *AKey)
    {
        // The form in which the container holds a key. Tests compare with it and not with the
        // plain key.
        return TOptionsContainer::AIChatStoredAPIKey(QLatin1String(AKey));
    }

    // The lines of the settings file's [Options] that differ between two snapshots.
    static QStringList ChangedLines(const QByteArray &ABefore, const QByteArray &AAfter)
    {
        const QStringList before = QString::fromUtf8(ABefore).split(QStringLiteral("\r\n"));
        const QStringList after = QString::fromUtf8(AAfter).split(QStringLiteral("\r\n"));
        // Collects just the lines that are new in AAfter: a changed value appears once, in its new
        // form, and a line that merely vanished does not appear at all.
        QStringList changed;
        for (const QString &line : after)
            if (!before.contains(line))
                changed << line;
        return changed;
    }

    httplib::Server FServer;
    std::thread FThread;
    int FPort = 0;
    std::mutex FMutex;
    std::vector<std::string> FAuthorizations;
    std::vector<std::string> FContentTypes;
    std::string FBody = R"({"data":[{"id":"b"},{"id":"A"},{"id":"c"}]})";
    int FStatus = 200;
    // Atomic because the test sets it while the server's thread may be reading it.
    std::atomic<int> FDelayMs = 0;
    THttpClientOptions FSavedRequestOptions;
};

TEST_F(OptionsAIChatPageTest, UpdateModelsSendsTheKeyAsTypedAndListsTheModelsSorted)
{
    OptionsContainer()->SetAIChatOpenAIModel(QStringLiteral("gpt-4o"));
    // This test needs the header bytes as sent, and the fixture's server would hide the blanks
    // around the key.
    TRawHttpServer raw(QByteArray(R"({"data":[{"id":"b"},{"id":"A"},{"id":"c"}]})"));
    OptionsContainer()->SetAIChatOpenAIBaseUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(raw.Port()));
    Run([&](TOptionsForm *AForm) {
        TOptionsAIChatFrame *page = Page(AForm);
        ASSERT_NE(page, nullptr);
        page->EditAPIKey->setText(QStringLiteral(" k "));
        page->ButtonUpdateModels->click();
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Items(page->ComboBoxModel), (QStringList{"A", "b", "c"}));
        // The stored "gpt-4o" is not in the fetched list, so the box is left empty and does not
        // pick a model by itself.
        EXPECT_EQ(page->ComboBoxModel->currentText(), QString());
        // The wait cursor must be gone after the request. The refusal and time-out tests check the
        // same, since those paths leave the request early.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        AForm->accept();
    });
    const QByteArray request = raw.Request();
    EXPECT_TRUE(request.startsWith("GET /v1/models HTTP/1.1\r\n")) << request.toStdString();
    // One blank separates "Bearer" from the key and the key " k " brings its own two, hence two
    // blanks before the k and one after it.
    EXPECT_TRUE(request.contains("\r\nAuthorization: Bearer  k \r\n")) << request.toStdString();
    EXPECT_TRUE(request.contains("\r\nContent-Type: application/json\r\n")) << request.toStdString();
    // A second Authorization header would leave it to the service which one counts.
    EXPECT_EQ(request.count("Authorization"), 1);
    EXPECT_EQ(OptionsContainer()->AIChatOpenAIModelsStrings(), (QStringList{"A", "b", "c"}));
    // No model was chosen from the new list: the stored one stays.
    EXPECT_EQ(OptionsContainer()->AIChatOpenAIModel(), QStringLiteral("gpt-4o"));
    EXPECT_EQ(OptionsContainer()->AIChatAPIKeyOpenAI(), Stored(" k "));

    // A pick from the list is stored; a cancelled dialog keeps the fetched list.
    OptionsContainer()->SetAIChatOpenAIBaseUrl(BaseUrl());
    Run([&](TOptionsForm *AForm) {
        TOptionsAIChatFrame *page = Page(AForm);
        // Set before the click, so the server's next answer already carries the new list.
        FBody = R"({"data":[{"id":"z"},{"id":"Y"}]})";
        page->ButtonUpdateModels->click();
        // Cancel drops the edits of the page, but the list has been stored by the click itself and
        // stays.
        AForm->reject();
    });
    EXPECT_EQ(OptionsContainer()->AIChatOpenAIModelsStrings(), (QStringList{"Y", "z"}));
    Run([&](TOptionsForm *AForm) {
        TOptionsAIChatFrame *page = Page(AForm);
        // The chosen model is not in the fetched list, so it is added at the end and remains
        // selectable.
        EXPECT_EQ(Items(page->ComboBoxModel), (QStringList{"Y", "z", "gpt-4o"}));
        page->ComboBoxModel->setCurrentIndex(1);
        // Setting the index from code does not emit activated, which Qt reserves for a choice by
        // the user, so the test emits it itself.
        Q_EMIT page->ComboBoxModel->activated(1);
        AForm->accept();
    });
    EXPECT_EQ(OptionsContainer()->AIChatOpenAIModel(), QStringLiteral("z"));
}

TEST_F(OptionsAIChatPageTest, RefusedAnswersShowAnErrorAndChangeNothing)
{
    struct Case
    {
        int Status;
        std::string Body;
        const char *Error;
    };
    // One bad entry refuses the whole list, even after a good one, as the "id" of 7 and the bare
    // "b" show. The last body holds a single id of 20 MB, which is over the limit of 16 MB named
    // in its error.
    const Case cases[] = {
        {401, R"({"error":"no"})", "HTTP request failed.\r\n\r\nStatus: 401 Unauthorized"},
        {200, "<html>", "no JSON"},
        {200, R"([{"id":"a"}])", "no JSON object"},
        {200, R"({"models":[]})", "no \"data\" array"},
        {200, R"({"data":{"id":"a"}})", "no \"data\" array"},
        {200, R"({"data":[{"id":"a"},{"id":7}]})", "no text \"id\""},
        {200, R"({"data":[{"id":"a"},"b"]})", "no text \"id\""},
        {200, R"({"data":[{"id":")" + std::string(20 * 1024 * 1024, 'x') + R"("}]})", "larger than 16 MB"},
    };
    // A recognisable list: if a refused answer overwrote or emptied it, the last check of the
    // round would show it.
    OptionsContainer()->AIChatOpenAIModelsStrings() = QStringList{"kept"};
    for (const Case &c : cases) {
        FStatus = c.Status;
        FBody = c.Body;
        Errors.clear();
        Run([&](TOptionsForm *AForm) {
            TOptionsAIChatFrame *page = Page(AForm);
            // Read before the click, so the box is compared with its own earlier content and not
            // with a fixed list.
            const QStringList before = Items(page->ComboBoxModel);
            page->EditAPIKey->setText(QStringLiteral("k"));
            page->ButtonUpdateModels->click();
            EXPECT_EQ(Items(page->ComboBoxModel), before) << c.Error;
            EXPECT_EQ(page->ComboBoxModel->currentText(), QStringLiteral("gpt-5")) << c.Error;
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        });
        // One click gives one message; two would mean that a refusal is reported in more than one
        // place.
        ASSERT_EQ(Errors.size(), 1) << c.Error;
        EXPECT_TRUE(Errors[0].contains(QLatin1String(c.Error))) << Errors[0].left(200).toStdString();
        EXPECT_EQ(OptionsContainer()->AIChatOpenAIModelsStrings(), QStringList{"kept"}) << c.Error;
    }
}

TEST_F(OptionsAIChatPageTest, NoAnswerEndsInATimeOut)
{
    // The answer takes 1500 ms against a limit of 300 ms, so the limit ends the request long
    // before the server replies.
    TOptionsAIChatFrame::ModelsRequestOptions.ResponseTimeoutMs = 300;
    FDelayMs = 1500;
    Run([&](TOptionsForm *AForm) {
        TOptionsAIChatFrame *page = Page(AForm);
        page->EditAPIKey->setText(QStringLiteral("k"));
        page->ButtonUpdateModels->click();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    });
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("No answer came within 300 ms")))
        << Errors[0].toStdString();
    FDelayMs = 0;
}

// Keys that no header may carry, and addresses the key may not go to: an error, no request.
TEST_F(OptionsAIChatPageTest, BadKeysAndPlainAddressesSendNothing)
{
    struct Case
    {
        QString Key;
        QString BaseUrl;
        const char *Error;
    };
    const Case cases[] = {
        {QStringLiteral("sk-1\r\nX-Evil: 1"), QString(), "line break"},
        {QStringLiteral("sk-1\n"), QString(), "line break"},
        {QStringLiteral("sk\t1"), QString(), "control character"},
        {QStringLiteral("sk-\u00e41"), QString(), "outside"},
        {QStringLiteral("sk-1"), QStringLiteral("http://example.invalid/v1"), "only to https"},
    };
    for (const Case &c : cases) {
        Errors.clear();
        OptionsContainer()->SetAIChatOpenAIBaseUrl(c.BaseUrl.isEmpty() ? BaseUrl() : c.BaseUrl);
        Run([&](TOptionsForm *AForm) {
            TOptionsAIChatFrame *page = Page(AForm);
            page->EditAPIKey->setText(c.Key);
            page->ButtonUpdateModels->click();
        });
        ASSERT_EQ(Errors.size(), 1) << c.Error;
        EXPECT_TRUE(Errors[0].contains(QLatin1String(c.Error))) << Errors[0].toStdString();
        // The message must not repeat the key, since error texts get shown, copied and passed on.
        EXPECT_FALSE(Errors[0].contains(c.Key));
    }
    // Counted over all rounds: the bad keys were headed for the fixture's server, so a request
    // sent in spite of the error would have been noted there.
    EXPECT_EQ(Requests(), 0u);
}

// A server with a certificate of its own making is refused, and accepted once the client trusts it
// (its page is then read and found to be no model list).
TEST_F(OptionsAIChatPageTest, AnUntrustedCertificateIsRefused)
{
    testsupport::TSelfSignedTlsServer server;
    ASSERT_TRUE(server.Start());
    const QString cert = server.Certificate();
    const quint16 port = server.Port();
    OptionsContainer()->SetAIChatOpenAIBaseUrl(QStringLiteral("https://127.0.0.1:%1/v1").arg(port));
    for (const bool trusted : {false, true}) {
        // With no file the server's own certificate is unknown and refused. In the second round
        // that certificate is itself the trusted one, so the same server passes. TearDown puts the
        // options back.
        TOptionsAIChatFrame::ModelsRequestOptions.CaFile = trusted ? cert : QString();
        Errors.clear();
        Run([&](TOptionsForm *AForm) {
            TOptionsAIChatFrame *page = Page(AForm);
            page->EditAPIKey->setText(QStringLiteral("k"));
            page->ButtonUpdateModels->click();
        });
        ASSERT_EQ(Errors.size(), 1);
        // Both rounds end in one error. It speaks of the certificate only while that is not
        // trusted.
        EXPECT_EQ(Errors[0].contains(QStringLiteral("certificate"), Qt::CaseInsensitive), !trusted)
            << Errors[0].toStdString();
        if (trusted) {
            // This error comes from reading the answer, which proves that the connection was made
            // and the page fetched.
            EXPECT_TRUE(Errors[0].contains(QStringLiteral("no JSON"))) << Errors[0].toStdString();
        }
    }
}

TEST_F(OptionsAIChatPageTest, EachServiceShowsItsOwnKeyAndModel)
{
    TOptionsContainer *options = OptionsContainer();
    options->SetAIChatAPIKeyOpenAI(Stored("sk-open"));
    options->SetAIChatAPIKeyDeepSeek(Stored("sk-deep"));
    options->SetAIChatOpenAIModel(QStringLiteral("gpt-4o"));
    options->SetAIChatDeepSeekModel(QStringLiteral("deepseek-reasoner"));
    QStringList hints;
    Run([&](TOptionsForm *AForm) {
        TOptionsAIChatFrame *page = Page(AForm);
        EXPECT_EQ(page->ComboBoxAPI->currentText(), QStringLiteral("OpenAI"));
        EXPECT_EQ(page->EditAPIKey->text(), QStringLiteral("sk-open"));
        EXPECT_EQ(page->EditAPIKey->echoMode(), QLineEdit::Password);
        // The tooltip names what the next click will do, so the three readings alternate: show,
        // hide, show.
        hints << page->EditAPIKeyButton->toolTip();
        page->EditAPIKeyButton->click();
        EXPECT_EQ(page->EditAPIKey->echoMode(), QLineEdit::Normal);
        hints << page->EditAPIKeyButton->toolTip();
        page->EditAPIKeyButton->click();
        hints << page->EditAPIKeyButton->toolTip();
        EXPECT_EQ(page->ComboBoxModel->currentText(), QStringLiteral("gpt-4o"));
        EXPECT_TRUE(page->HTMLLabelGetAPIKey->text().contains(QStringLiteral("platform.openai.com")));
        // Typed but not yet stored when the service changes. The page has to hold the edit for
        // OpenAI while the DeepSeek key is on display.
        page->EditAPIKey->setText(QStringLiteral("sk-open-2"));
        page->ComboBoxAPI->setCurrentIndex(page->ComboBoxAPI->findText(QStringLiteral("DeepSeek")));
        Q_EMIT page->ComboBoxAPI->activated(page->ComboBoxAPI->currentIndex());
        EXPECT_EQ(page->EditAPIKey->text(), QStringLiteral("sk-deep"));
        EXPECT_EQ(page->ComboBoxModel->currentText(), QStringLiteral("deepseek-reasoner"));
        EXPECT_TRUE(page->HTMLLabelGetAPIKey->text().contains(QStringLiteral("deepseek")));
        // The link opens the key page of the chosen service.
        EXPECT_EQ(page->HTMLLabelGetAPIKey->toolTip(), OptionsContainer()->AIChatAPIKeyUrl());
        QString opened;
        // Takes the place of the browser: it keeps the address and reports success.
        TOptionsAIChatFrame::OnOpenUrl = [&opened](const QString &AURL) {
            opened = AURL;
            return true;
        };
        Q_EMIT page->HTMLLabelGetAPIKey->linkActivated(
            QStringLiteral("https://platform.deepseek.com/api_keys"));
        // The hook is static and refers to the local variable opened, so it must be cleared before
        // the callback returns.
        TOptionsAIChatFrame::OnOpenUrl = nullptr;
        EXPECT_EQ(opened, QStringLiteral("https://platform.deepseek.com/api_keys"));
        EXPECT_EQ(Items(page->ComboBoxModel), (QStringList{"deepseek-chat", "deepseek-reasoner"}));
        page->ComboBoxAPI->setCurrentIndex(page->ComboBoxAPI->findText(QStringLiteral("OpenAI")));
        Q_EMIT page->ComboBoxAPI->activated(page->ComboBoxAPI->currentIndex());
        // Back at the first service the edit shows the typed key and not the stored "sk-open".
        EXPECT_EQ(page->EditAPIKey->text(), QStringLiteral("sk-open-2"));
        EXPECT_EQ(page->ComboBoxModel->currentText(), QStringLiteral("gpt-4o"));
        AForm->accept();
    });
    EXPECT_EQ(hints, (QStringList{"Show characters", "Hide characters", "Show characters"}));
    EXPECT_EQ(options->AIChatAPI(), QStringLiteral("OpenAI"));
    EXPECT_EQ(options->AIChatAPIKeyOpenAI(), Stored("sk-open-2"));
    // DeepSeek's key was shown but not edited, so OK must write it back as it was.
    EXPECT_EQ(options->AIChatAPIKeyDeepSeek(), Stored("sk-deep"));
}

// A kept text that cannot be a key: an empty edit with a notice, nothing sent, and the kept text
// stays unless a key is typed.
TEST_F(OptionsAIChatPageTest, AKeyThatCannotBeReadIsNeitherShownNorSentNorReplaced)
{
    // Decoded, the text begins with control and non-ASCII bytes, which no key may contain, so it
    // is refused although it is valid base64.
    const QString unreadable = QString::fromLatin1(QByteArray("\x01\x02\xfe\xff garbage").toBase64());
    OptionsContainer()->SetAIChatAPIKeyOpenAI(unreadable);
    Run([&](TOptionsForm *AForm) {
        TOptionsAIChatFrame *page = Page(AForm);
        EXPECT_EQ(page->EditAPIKey->text(), QString());
        // isHidden() asks about the label's own state, whereas isVisible() would also depend on
        // the windows around it.
        EXPECT_FALSE(page->LabelAPIKeyNotice->isHidden());
        page->ButtonUpdateModels->click();
        // OK with an empty edit: this must not be taken for a key the user has deleted, or the
        // kept text would be lost.
        AForm->accept();
    });
    EXPECT_EQ(Requests(), 0u);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("could not be read")));
    EXPECT_EQ(OptionsContainer()->AIChatAPIKeyOpenAI(), unreadable);
    Run([&](TOptionsForm *AForm) {
        TOptionsAIChatFrame *page = Page(AForm);
        page->EditAPIKey->setText(QStringLiteral("sk-new"));
        AForm->accept();
    });
    EXPECT_EQ(OptionsContainer()->AIChatAPIKeyOpenAI(), Stored("sk-new"));

    // A null key marks a text that must be refused. An empty text is accepted as "no key", and a
    // readable key kept in plain form comes back unchanged.
    const std::pair<const char *, const char *> stored[] = {{"", ""},
                                                            {"c2stYWJj", "sk-abc"},
                                                            {"sk-plain-1", "sk-plain-1"},
                                                            {"AQID", nullptr},
                                                            {"sk\x01", nullptr}};
    for (const auto &[text, key] : stored) {
        QString plain;
        EXPECT_EQ(TOptionsContainer::AIChatAPIKeyOfStored(QLatin1String(text), plain), key != nullptr)
            << text;
        // After a refusal the output is empty, so a caller that overlooks the result still has no
        // half-decoded key.
        EXPECT_EQ(plain, key ? QLatin1String(key) : QLatin1String("")) << text;
    }
}

// Through the real secret store: a key typed on the page goes into the store and comes back at the
// next start; a reference the store cannot resolve shows an empty edit with the notice and stays in
// the settings file after OK.
TEST_F(OptionsAIChatPageTest, TheKeyGoesThroughTheSecretStore)
{
    // The hooks are static. They are saved before AssignSettingSecretHooks() sets its own and put
    // back at the end, so that later tests keep the hooks they had.
    const auto savedProtect = TOptionsContainer::ProtectSecret;
    const auto savedUnprotect = TOptionsContainer::UnprotectSecret;
    auto store = std::make_unique<TSecretStore>(FDir.path());
    // The file backend keeps the secrets in the fixture's temporary directory, away from a key
    // ring of the system. It is chosen before the store is handed over.
    store->SetBackend(TSecretStore::TBackend::File);
    SetSecretStore(std::move(store));
    ResetSettingSecrets();
    AssignSettingSecretHooks();
    Run([&](TOptionsForm *AForm) {
        Page(AForm)->EditAPIKey->setText(QStringLiteral("sk-stored-1"));
        AForm->accept();
    });
    OptionsContainer()->WriteIniFile();
    const QByteArray file = ReadBytes(SettingsFile());
    // The settings file may hold neither the plain key nor its in-memory form, only a reference to
    // the store.
    EXPECT_FALSE(file.contains("sk-stored-1"));
    EXPECT_FALSE(file.contains(Stored("sk-stored-1").toLatin1()));
    // Stands for the next start of the program: the remembered secrets are dropped and the
    // settings are read from the file, so the key can come from the store only.
    ResetSettingSecrets();
    OptionsContainer()->ReadIniFile();
    Run([&](TOptionsForm *AForm) {
        TOptionsAIChatFrame *page = Page(AForm);
        EXPECT_EQ(page->EditAPIKey->text(), QStringLiteral("sk-stored-1"));
        EXPECT_TRUE(page->LabelAPIKeyNotice->isHidden());
    });

    // The store's entry is gone: nothing to show, and the reference stays.
    const QString reference =
        TIniFile(SettingsFile())
            .ReadString(QStringLiteral("Options"), QStringLiteral("AIChatAPIKeyOpenAI"), QString());
    // Read with TIniFile directly, past the container and its hooks, to get the text as it stands
    // in the file.
    ASSERT_TRUE(TSecretStore::IsReference(reference));
    // Without its data file the store has nothing behind the reference, which is still in the
    // settings.
    QFile::remove(SecretStore().DataFileName());
    ResetSettingSecrets();
    OptionsContainer()->ReadIniFile();
    Errors.clear();
    Run([&](TOptionsForm *AForm) {
        TOptionsAIChatFrame *page = Page(AForm);
        EXPECT_EQ(page->EditAPIKey->text(), QString());
        EXPECT_FALSE(page->LabelAPIKeyNotice->isHidden());
        page->ButtonUpdateModels->click();
        AForm->accept();
    });
    // Writing after OK is the moment at which the reference could be lost. It must come out the
    // same, so that the key works again if the store's file returns.
    OptionsContainer()->WriteIniFile();
    EXPECT_EQ(TIniFile(SettingsFile())
                  .ReadString(QStringLiteral("Options"), QStringLiteral("AIChatAPIKeyOpenAI"), QString()),
              reference);
    EXPECT_EQ(Requests(), 0u);
    TOptionsContainer::ProtectSecret = savedProtect;
    TOptionsContainer::UnprotectSecret = savedUnprotect;
    ResetSettingSecrets();
    // The store belongs to this test's temporary directory, so it must not remain set for the
    // tests that follow.
    SetSecretStore(nullptr);
}

TEST_F(OptionsAIChatPageTest, TrackBarLabelsUseAFullStopInEveryLocale)
{
    // A QLocale built without arguments takes the current default, so this keeps it for the end of
    // the test.
    const QLocale saved;
    // With a null pointer setlocale only asks for the current setting. The result is copied
    // because a later call may overwrite the buffer it points to.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    // German writes a decimal comma. Both the C and the Qt locale are switched, because a number
    // can be formatted through either.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The settings and the track bars count in tenths: -15 is shown as -1.5, and 7 as 0.7.
    OptionsContainer()->SetAIChatPresencePenalty(-15);
    OptionsContainer()->SetAIChatTemperature(7);
    Run([&](TOptionsForm *AForm) {
        TOptionsAIChatFrame *page = Page(AForm);
        EXPECT_EQ(page->LabelPresencePenaltyValue->text(), QStringLiteral("-1.5"));
        EXPECT_EQ(page->LabelTemperatureValue->text(), QStringLiteral("0.7"));
        EXPECT_EQ(page->LabelTopPValue->text(), QStringLiteral("1.0"));
        // Moving the bar is enough to update its label: 20 tenths give "2.0", with the zero kept.
        page->TrackBarFrequencyPenalty->setValue(20);
        EXPECT_EQ(page->LabelFrequencyPenaltyValue->text(), QStringLiteral("2.0"));
        EXPECT_TRUE(
            page->TrackBarGetToolTipInfo(page->TrackBarFrequencyPenalty).contains(QStringLiteral(">2.0<")));
    });
    // Both locales hold for the whole process, so they are put back for the later tests.
    QLocale::setDefault(saved);
    std::setlocale(LC_ALL, savedC.c_str());
}

TEST_F(OptionsAIChatPageTest, OkStoresExactlyWhatWasChanged)
{
    // Keys reach the file as a reference of their own, so that a changed key shows.
    struct THooks
    {
        // The initialisers save the two hooks when the object is made and the destructor puts them
        // back, even when a failed ASSERT leaves the test early.
        decltype(TOptionsContainer::ProtectSecret) Protect = TOptionsContainer::ProtectSecret;
        decltype(TOptionsContainer::UnprotectSecret) Unprotect = TOptionsContainer::UnprotectSecret;
        ~THooks()
        {
            TOptionsContainer::ProtectSecret = Protect;
            TOptionsContainer::UnprotectSecret = Unprotect;
        }
    } hooks;
    // The result depends on the key alone, so a changed key gives a changed line and an unchanged
    // one the same line. An empty key stays empty and gets no reference.
    TOptionsContainer::ProtectSecret = [](const QString &, const QString &APlain) {
        return APlain.isEmpty() ? QString() : QStringLiteral("ref:") + APlain;
    };
    TOptionsContainer::UnprotectSecret = [](const QString &, const QString &AStored) {
        // Drops the four characters of "ref:", the reverse of the hook above.
        return AStored.mid(4);
    };
    OptionsContainer()->SetAIChatAPIKeyOpenAI(Stored("sk-open"));
    const QByteArray start = SettingsBytes();
    Run([&](TOptionsForm *AForm) {
        ASSERT_NE(Page(AForm), nullptr);
        AForm->accept();
    });
    // Opening the page and pressing OK without an edit must leave the settings as they were, byte
    // for byte; otherwise the cases below would show more than their own change.
    EXPECT_EQ(SettingsBytes(), start);

    struct Case
    {
        std::function<void(TOptionsAIChatFrame *)> Change;
        QString Line;
    };
    // Each case makes one edit on the page and names the one line of the settings it must change.
    // Controls that are not members of the frame are found by their object name.
    const Case cases[] = {
        {[](TOptionsAIChatFrame *P) {
             P->findChild<QCheckBox *>("CheckBoxSaveConversations")->setChecked(true);
         },
         "AIChatSaveConversations=True"},
        {[](TOptionsAIChatFrame *P) { P->findChild<QCheckBox *>("CheckBoxShowInTab")->setChecked(true); },
         "AIChatShowInTab=True"},
        {[](TOptionsAIChatFrame *P) { P->ComboBoxModel->setEditText("my-model"); },
         "AIChatOpenAIModel=my-model"},
        {[](TOptionsAIChatFrame *P) { P->TrackBarPresencePenalty->setValue(-3); },
         "AIChatPresencePenalty=-3"},
        {[](TOptionsAIChatFrame *P) { P->TrackBarFrequencyPenalty->setValue(4); },
         "AIChatFrequencyPenalty=4"},
        {[](TOptionsAIChatFrame *P) { P->TrackBarTemperature->setValue(3); }, "AIChatTemperature=3"},
        {[](TOptionsAIChatFrame *P) { P->TrackBarTopP->setValue(5); }, "AIChatTopP=5"},
        {[](TOptionsAIChatFrame *P) { P->findChild<QLineEdit *>("EditMaxTokensForQuery")->setText("100"); },
         "AIChatMaxTokensForQuery=100"},
        {[](TOptionsAIChatFrame *P) { P->findChild<QLineEdit *>("EditMaxTokensOfModel")->setText("200"); },
         "AIChatMaxTokensOfModel=200"},
        {[](TOptionsAIChatFrame *P) { P->findChild<QLineEdit *>("EditConnectionTimeout")->setText("300"); },
         "AIChatConnectionTimeout=300"},
        {[](TOptionsAIChatFrame *P) { P->findChild<QLineEdit *>("EditResponseTimeout")->setText("400"); },
         "AIChatResponseTimeout=400"},
        {[](TOptionsAIChatFrame *P) { P->findChild<QLineEdit *>("EditSendTimeout")->setText("500"); },
         "AIChatSendTimeout=500"},
        {[](TOptionsAIChatFrame *P) {
             // Index 0 is DeepSeek, as the expected line shows. The signal is emitted by hand
             // because setCurrentIndex does not send it.
             P->ComboBoxAPI->setCurrentIndex(0);
             Q_EMIT P->ComboBoxAPI->activated(0);
         },
         "AIChatAPI=DeepSeek"},
        {[](TOptionsAIChatFrame *P) { P->EditAPIKey->setText("sk-typed"); },
         "AIChatAPIKeyOpenAI=ref:" + Stored("sk-typed")},
    };
    for (const Case &c : cases) {
        // Each case gets a new container, so the edits do not add up. The new one no longer has
        // the addresses from SetUp, which is why they are set again below.
        FreeOptionsContainer();
        OptionsContainer()->NoIni();
        OptionsContainer()->SetAIChatOpenAIBaseUrl(BaseUrl());
        OptionsContainer()->SetAIChatDeepSeekBaseUrl(BaseUrl());
        OptionsContainer()->SetAIChatAIMLBaseUrl(BaseUrl());
        OptionsContainer()->SetAIChatAPIKeyOpenAI(Stored("sk-open"));
        // Taken after the preparation, so the addresses and the key set above are in both
        // snapshots and do not count as changes.
        const QByteArray before = SettingsBytes();
        Run([&](TOptionsForm *AForm) {
            c.Change(Page(AForm));
            AForm->accept();
        });
        // Compared with a list of exactly one line: an edit that also alters another setting fails
        // here, as does one that is not stored.
        EXPECT_EQ(ChangedLines(before, SettingsBytes()), QStringList{c.Line}) << c.Line.toStdString();
    }
}

} // namespace
