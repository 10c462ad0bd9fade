// One AI conversation against a chat service on loopback: what goes over the wire, how answers and
// errors come back, the page the messages make, and the frame's life while a request runs.

#include "tests/app/services/AIChatServiceFixture.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "tests/support/TestSupport.h"
#include "app/services/Quillmate.Frame.AIChat.Chat.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTextCursor>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace aichattest {

using TJson = nlohmann::ordered_json;

// The fixture hands this to the client, and the logging test searches the places a text can end up
// for it, so it must be a string that appears in no other text of these tests.
const QString TestKey = QStringLiteral("sk-test-7Qx93KeyAbc");

// One call of the frame's AddMessage callback, stored in the order the calls came.
struct TReported
{
    QString Message;
    TMessageKind Kind;
    // Counts rows from 0 and runs on over several questions: after one question with three choices
    // the calls carry 0, 1, 2 and 3.
    int Pos;
};

// The frames a test makes point to FClient and report into FReported, so they must be gone before
// the fixture is. Keeping them in local unique_ptrs inside the test body ensures that.
class AIChatFrameTest : public ::testing::Test
{
protected:
    // Some tests change the model, the numbers or the client's address, so each test starts again
    // from the values set here.
    void SetUp() override
    {
        TOptionsContainer *options = OptionsContainer();
        options->SetAIChatAPI(QStringLiteral("OpenAI"));
        options->SetAIChatOpenAIModel(QStringLiteral("gpt-4o"));
        // Settings are whole tenths: 7 is written to the request as 0.7 and -15 as -1.5, so 10
        // stands for 1.0.
        options->SetAIChatTemperature(10);
        options->SetAIChatTopP(10);
        options->SetAIChatPresencePenalty(0);
        options->SetAIChatFrequencyPenalty(0);
        // This value goes out as max_completion_tokens. It also lowers what the history may hold:
        // 4096 - 2048 leaves 2048 characters before the oldest messages leave.
        options->SetAIChatMaxTokensForQuery(2048);
        options->SetAIChatMaxTokensOfModel(4096);
        FClient.Token = TestKey;
        FClient.BaseUrl = FService.BaseUrl();
        // In milliseconds, and well under the 15 seconds WaitIdle allows, so a request that times
        // out still ends as an error row and not as a failed wait.
        FClient.ResponseTimeout = 5000;
    }

    // Builds a frame that is ready to send. The GUID travels as the request's "user" field. The
    // caller owns the frame and may free it early, even in the middle of a request.
    std::unique_ptr<TAIChatChatFrame> NewFrame(const QString &AGuid = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"))
    {
        auto frame = std::make_unique<TAIChatChatFrame>();
        frame->resize(600, 500);
        frame->SetOpenAI(&FClient);
        frame->SetChatGUID(AGuid);
        // The callback captures the fixture. A test that needs to tell two frames apart replaces
        // it with its own, and FReported then stays empty.
        frame->SetAddMessage([this](const QString &AMessage, TMessageKind AKind, int APos) {
            FReported.push_back({AMessage, AKind, APos});
        });
        return frame;
    }

    // Answers arrive through the event loop, so waiting has to turn it; a plain sleep would leave
    // the frame typing until the time-out. The result is false when the frame is still busy at the
    // end, which callers assert on.
    static bool WaitIdle(TAIChatChatFrame &AFrame, int ATimeoutMs = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        while (AFrame.IsTyping() && timer.elapsed() < ATimeoutMs)
            testsupport::TurnEventLoop(20);
        // The end step comes last: everything queued before it has run.
        QCoreApplication::processEvents();
        return !AFrame.IsTyping();
    }

    // Returns while the request is still running. Calling the action's handler directly also works
    // when the button is disabled, which lets a test try to send at a forbidden moment.
    static void Type(TAIChatChatFrame &AFrame, const QString &AText)
    {
        AFrame.MemoQuery()->setPlainText(AText);
        AFrame.ActionSendExecute();
    }

    // True means the frame became idle again, not that the answer was good: a refused or failed
    // request gives true as well, so tests look at FReported for the outcome.
    bool Ask(TAIChatChatFrame &AFrame, const QString &AText)
    {
        Type(AFrame, AText);
        return WaitIdle(AFrame);
    }

    // The ordered JSON type keeps keys as they were written, so dump() can be compared with a
    // literal. A body that is not JSON throws and fails the test.
    static TJson BodyOf(const TSeenRequest &ARequest) { return TJson::parse(ARequest.Body); }

    // Declared first and therefore destroyed last, after the client that talks to it.
    TFakeChatService FService;
    TOpenAIComponent FClient;
    // Grows over the whole test. With one question asked, index 0 is the question and index 1 the
    // first answer or error; loops over cases clear it to keep those indexes true.
    std::vector<TReported> FReported;
};

// Checks the headers and the body of a first request, then asks again to see that the earlier
// question and answer go out with the new one.
TEST_F(AIChatFrameTest, TheRequestCarriesTheConversationAndTheSettings)
{
    // ChatAnswer takes each content as a JSON literal, so the inner quotes belong to the value.
    FService.SetReply({200, ChatAnswer({R"("Hello!")"})});
    auto frame = NewFrame();
    ASSERT_TRUE(Ask(*frame, QStringLiteral("Say **hi**")));

    const auto requests = FService.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].Path, "/v1/chat/completions");
    EXPECT_EQ(requests[0].Authorization, "Bearer " + TestKey.toStdString());
    EXPECT_EQ(requests[0].ContentType, "application/json");
    QByteArray fields;
    // The body is read by jq, so the check does not rest on the JSON library used here.
    // keys_unsorted gives the keys in the order they were written, where plain keys would sort
    // them.
    ASSERT_TRUE(testsupport::RunPeer(
        QStringLiteral("jq"), {QStringLiteral("-c"), QStringLiteral("[keys_unsorted, .model, .max_completion_tokens, .user, .messages]")},
        QByteArray::fromStdString(requests[0].Body), "jq", fields));
    // jq ends its output with a line break, which trimmed() removes before the comparison.
    EXPECT_EQ(fields.trimmed().toStdString(),
              R"([["model","presence_penalty","frequency_penalty","messages","max_completion_tokens","temperature","top_p","user"],)"
              R"("gpt-4o",2048,"{6F9619FF-8B86-D011-B42D-00C04FC964FF}",[{"role":"user","content":"Say **hi**"}]])");

    // The question and the answer, in that order, on the page and in the history.
    ASSERT_EQ(FReported.size(), 2u);
    EXPECT_EQ(FReported[1].Message, QStringLiteral("Hello!"));
    EXPECT_EQ(FReported[1].Kind, TMessageKind::mkAssistant);
    EXPECT_EQ(frame->Buffer().Count(), 2);
    // Qt keeps override cursors on a stack, so null here means each wait cursor that was set has
    // been restored.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The next question sends the whole conversation.
    ASSERT_TRUE(Ask(*frame, QStringLiteral("line 1\nline 2")));
    // Three messages are expected: the old question, its answer and the new question. The memo's
    // "\n" goes over the wire as "\r\n".
    const TJson second = BodyOf(FService.Requests().at(1));
    EXPECT_EQ(second["messages"].dump(),
              R"([{"role":"user","content":"Say **hi**"},{"role":"assistant","content":"Hello!"},)"
              R"({"role":"user","content":"line 1\r\nline 2"}])");
}

// The setting is overruled by model name, and the match respects case: "o3-mini" with setting 3
// sends 1.0, while "O1" with 7 sends 0.7 and "Gpt-5" with 3 sends 0.3.
TEST_F(AIChatFrameTest, TemperatureIsOneForTheReasoningModelsOnly)
{
    struct TCase
    {
        const char *Model;
        int Setting;
        // Compared as text, because a parsed 1 and 1.0 would be equal and the written form would
        // go unchecked.
        const char *Written;
    };
    const TCase cases[] = {
        {"o3-mini", 3, "1.0"}, {"gpt-5-mini", 3, "1.0"}, {"gpt-4o", 7, "0.7"}, {"O1", 7, "0.7"}, {"Gpt-5", 3, "0.3"},
    };
    // One frame serves all the cases, so its conversation grows and the request to look at is the
    // last one, not the first.
    auto frame = NewFrame();
    FService.SetReply({200, ChatAnswer({R"("ok")"})});
    OptionsContainer()->SetAIChatTopP(9);
    OptionsContainer()->SetAIChatPresencePenalty(-15);
    for (const TCase &c : cases) {
        OptionsContainer()->SetAIChatOpenAIModel(QString::fromUtf8(c.Model));
        OptionsContainer()->SetAIChatTemperature(c.Setting);
        ASSERT_TRUE(Ask(*frame, QStringLiteral("q")));
        const std::string body = FService.Requests().back().Body;
        // The comma belongs to the search: without it "0.7" would also match a badly rounded value
        // such as 0.70000001.
        EXPECT_NE(body.find(std::string("\"temperature\":") + c.Written + ","), std::string::npos) << c.Model << body;
        EXPECT_NE(body.find("\"top_p\":0.9,"), std::string::npos) << body;
        EXPECT_NE(body.find("\"presence_penalty\":-1.5,"), std::string::npos) << body;
        EXPECT_EQ(BodyOf(FService.Requests().back())["model"], c.Model);
    }
}

// Rows and history are counted apart: an answer without text still gets a row and a position, but
// adds nothing to what the next request sends.
TEST_F(AIChatFrameTest, EveryChoiceIsARowAndAnEmptyOneStaysOutOfTheHistory)
{
    FService.SetReply({200, ChatAnswer({R"("one")", R"("two")", R"("three")"})});
    auto frame = NewFrame();
    ASSERT_TRUE(Ask(*frame, QStringLiteral("count")));
    ASSERT_EQ(FReported.size(), 4u);
    // Position 0 is the question and 1 to 3 are the three choices in the order the service listed
    // them.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(FReported[i].Pos, i);
    EXPECT_EQ(FReported[3].Message, QStringLiteral("three"));
    EXPECT_EQ(frame->Buffer().Count(), 4);
    EXPECT_EQ(frame->MessageCount(), 4);

    // Empty, null and missing contents: a row each, reported empty, nothing for the history.
    FService.SetReply({200, R"({"choices":[{"message":{"content":""}},{"message":{"content":null}},{}]})"});
    ASSERT_TRUE(Ask(*frame, QStringLiteral("nothing")));
    ASSERT_EQ(FReported.size(), 8u);
    // The second question took index 4, so its three empty answers are at 5, 6 and 7.
    for (int i = 5; i < 8; ++i) {
        EXPECT_EQ(FReported[i].Message, QString());
        EXPECT_EQ(FReported[i].Kind, TMessageKind::mkAssistant);
    }
    // Four entries from the first round plus the second question make 5; the three empty answers
    // are missing here but counted among the 8 rows below.
    EXPECT_EQ(frame->Buffer().Count(), 5);
    EXPECT_EQ(frame->MessageCount(), 8);
    // QStringList::count compares whole entries, so this counts the opening lines of rows, one for
    // each message.
    EXPECT_EQ(frame->Content().count(QStringLiteral("   <tr class=\"div-table-row\">")), 8);
}

// Each case sends one question to a service that fails in its own way, then checks that an error
// row appears, the frame can send again and the history holds the question alone.
TEST_F(AIChatFrameTest, FailuresBecomeErrorRowsAndTheConversationGoesOn)
{
    struct TCase
    {
        const char *Name;
        TFakeReply Reply;
        const char *Shown; // the error row's text, or its beginning when it ends with "…"
    };
    const TCase cases[] = {
        {"refused key", {401, R"({"error":{"message":"Bad key","type":"invalid_request_error"}})"}, "Bad key"},
        {"rate limit", {429, R"({"error":{"message":"Rate limit reached"}})"}, "Rate limit reached"},
        {"HTML error page", {500, "<html><body>Internal error</body></html>", "text/html"}, "Unknown error.…"},
        {"broken JSON", {200, R"({"choices":[)"}, "Error: …"},
        {"no choices", {200, R"({"id":"x"})"}, "Error: …"},
        {"an array of choices' text", {200, R"({"choices":[{"message":{"content":[1]}}]})"}, "three"},
        {"a content that is a number", {200, R"({"choices":[{"message":{"content":5}}]})"}, "Error: …"},
        {"silent past the time-out", {200, ChatAnswer({R"("late")"}), "application/json", 1500}, "Error: …"},
    };
    // Shorter than the 1500 ms delay of the last case, so that one must run into the time-out,
    // while the replies without a delay have time to arrive.
    FClient.ResponseTimeout = 300;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        FReported.clear();
        FService.SetReply(c.Reply);
        // A new frame for each case keeps the history at one question; with a shared one the
        // counts below would grow from case to case.
        auto frame = NewFrame();
        ASSERT_TRUE(Ask(*frame, QStringLiteral("question")));
        // Here "three" is a mark that picks this branch, not a text expected on the page: the
        // content is an array, which makes an assistant row and no error.
        if (std::string(c.Shown) == "three") {
            // A content of text parts is their text: here none, so an empty row.
            ASSERT_EQ(FReported.size(), 2u);
            EXPECT_EQ(FReported[1].Kind, TMessageKind::mkAssistant);
            continue;
        }
        ASSERT_EQ(FReported.size(), 2u);
        EXPECT_EQ(FReported[1].Kind, TMessageKind::mkError);
        const QString shown = QString::fromUtf8(c.Shown);
        // 0x2026 is the "…" that marks a beginning. chopped(1) takes it off, so "Error: …" is met
        // by any message starting with "Error: ".
        if (shown.endsWith(QChar(0x2026)))
            EXPECT_TRUE(FReported[1].Message.startsWith(shown.chopped(1))) << FReported[1].Message.toStdString();
        else
            EXPECT_EQ(FReported[1].Message, shown);
        EXPECT_FALSE(frame->IsTyping());
        EXPECT_TRUE(frame->ActionSend()->isEnabled());
        EXPECT_TRUE(frame->MemoQuery()->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The question stays; the error is shown but never sent as the model's words.
        ASSERT_EQ(frame->Buffer().Count(), 1);
        EXPECT_EQ(frame->Buffer().Items()[0].Content, QStringLiteral("question"));
        // SVG3 is the icon of error rows, so finding it in the joined lines shows that the failure
        // reached the page and not just the callback.
        EXPECT_NE(frame->Content().join(QString()).indexOf(QStringLiteral("SVG3")), -1);
    }
}

// Four set-ups in which the question cannot be sent. Each still has to end in an error row, with
// the frame idle and the cursor restored.
TEST_F(AIChatFrameTest, NothingIsSentWithoutAKeyOrToAPlainAddressElsewhere)
{
    struct TCase
    {
        const char *Name;
        QString Token;
        QString BaseUrl;
    };
    const TCase cases[] = {
        {"no key", QString(), FService.BaseUrl()},
        {"blank key", QStringLiteral("  "), FService.BaseUrl()},
        {"plain http to another host", TestKey, QStringLiteral("http://192.0.2.1:9/v1")},
        {"no listener", TestKey, QStringLiteral("http://127.0.0.1:%1/v1").arg(AIChatFreePort())},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        FReported.clear();
        FClient.Token = c.Token;
        FClient.BaseUrl = c.BaseUrl;
        auto frame = NewFrame();
        ASSERT_TRUE(Ask(*frame, QStringLiteral("question")));
        ASSERT_EQ(FReported.size(), 2u);
        EXPECT_EQ(FReported[1].Kind, TMessageKind::mkError);
        EXPECT_TRUE(FReported[1].Message.startsWith(QStringLiteral("Error: "))) << FReported[1].Message.toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // The two cases without a usable key point at the running service, so an empty list shows that
    // they were stopped before anything was sent.
    EXPECT_TRUE(FService.Requests().empty());
}

// The refusal repeats the key back to the client, the likeliest way for it to reach the page. Its
// text is then searched for in the callback, the rows, the shown page, the history and the log.
TEST_F(AIChatFrameTest, TheKeyIsNeverLoggedShownOrKept)
{
    // Static because a Qt message handler is a plain function pointer, so the lambda cannot
    // capture a local list. Being static it outlives the test, hence the clear() that follows.
    static QStringList logged;
    logged.clear();
    // Turns on debug output for the logging categories, so that a key written at the lowest level
    // would be caught too.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &AText) { logged.append(AText); });
    // A service that quotes the Authorization header back in its refusal.
    FService.SetAnswer([](const TSeenRequest &ARequest) {
        return TFakeReply{401, R"({"error":{"message":"Incorrect API key: )" + ARequest.Authorization + R"("}})"};
    });
    auto frame = NewFrame();
    // The result is kept and asserted later: an ASSERT here would leave the test with the handler
    // and the filter rules still in place.
    const bool idle = Ask(*frame, QStringLiteral("question"));
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_TRUE(idle);
    ASSERT_EQ(FService.Requests().size(), 1u);
    ASSERT_EQ(FReported.size(), 2u);
    // The words around the key have to survive; just the key itself is taken out of the service's
    // message.
    EXPECT_TRUE(FReported[1].Message.startsWith(QStringLiteral("Incorrect API key: Bearer ")));
    EXPECT_FALSE(FReported[1].Message.contains(TestKey));
    EXPECT_FALSE(frame->Content().join(QString()).contains(TestKey));
    EXPECT_FALSE(frame->HtmlViewer()->toPlainText().contains(TestKey));
    for (const auto &item : frame->Buffer().Items())
        EXPECT_FALSE(item.Content.contains(TestKey));
    for (const QString &line : logged)
        EXPECT_FALSE(line.contains(TestKey)) << line.toStdString();
}

// Freeing the frame has to end the connection itself, not just silence the callback, so the
// service's own view of the client is checked as well.
TEST_F(AIChatFrameTest, AFrameFreedDuringItsRequestStopsTheTransfer)
{
    // The service keeps the answer back for five seconds, sending blanks meanwhile.
    FService.SetReply({200, ChatAnswer({R"("too late")"}), "application/json", 0, 5000});
    auto frame = NewFrame();
    Type(*frame, QStringLiteral("question"));
    ASSERT_TRUE(frame->IsTyping());
    QElapsedTimer timer;
    timer.start();
    // Waits until the service has the request. Freed any earlier, the frame might have had no
    // transfer to stop and the test would prove nothing.
    while (FService.Requests().empty() && timer.elapsed() < 5000)
        testsupport::TurnEventLoop(20);
    ASSERT_EQ(FService.Requests().size(), 1u);
    frame.reset();
    // What the request would still deliver has nobody to go to.
    QCoreApplication::processEvents();
    // The one report is the question; an answer or error arriving after the frame is gone would
    // make it two.
    EXPECT_EQ(FReported.size(), 1u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    timer.restart();
    // Sleeps without turning the event loop, so the transfer has to end without further help from
    // this thread. Ten seconds is longer than the five the service holds back, so one of the two
    // flags is set in time.
    while (!FService.FClientLeft && !FService.FAnsweredInFull && timer.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(FService.FClientLeft);
    EXPECT_FALSE(FService.FAnsweredInFull);
}

// Two frames share one client, so their answers must find the right frame.
TEST_F(AIChatFrameTest, TwoConversationsSendAtOnce)
{
    FService.SetAnswer([](const TSeenRequest &ARequest) {
        const TJson body = TJson::parse(ARequest.Body);
        // The answer is built from the question, so a mix-up between the frames would show in the
        // text. dump() turns it into the quoted, escaped literal ChatAnswer expects.
        const std::string question = body["messages"][0]["content"];
        // The 300 ms delay keeps the first request open while the second is sent.
        return TFakeReply{200, ChatAnswer({TJson("answer to " + question).dump()}), "application/json", 300};
    });
    auto first = NewFrame(QStringLiteral("{A}"));
    auto second = NewFrame(QStringLiteral("{B}"));
    // Despite the names these lists hold the questions too, since the callback reports both.
    std::vector<QString> firstAnswers, secondAnswers;
    first->SetAddMessage([&](const QString &AMessage, TMessageKind, int) { firstAnswers.push_back(AMessage); });
    second->SetAddMessage([&](const QString &AMessage, TMessageKind, int) { secondAnswers.push_back(AMessage); });
    Type(*first, QStringLiteral("one"));
    Type(*second, QStringLiteral("two"));
    EXPECT_TRUE(first->IsTyping());
    EXPECT_TRUE(second->IsTyping());
    ASSERT_TRUE(WaitIdle(*first));
    ASSERT_TRUE(WaitIdle(*second));
    EXPECT_EQ(firstAnswers, (std::vector<QString>{"one", "answer to one"}));
    EXPECT_EQ(secondAnswers, (std::vector<QString>{"two", "answer to two"}));
    // With two requests at once two wait cursors may be stacked, and both have to be gone.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Tries to send a second question during the first, then with nothing typed, and counts the
// requests the service saw.
TEST_F(AIChatFrameTest, WhileARequestRunsNothingElseIsSent)
{
    FService.SetReply({200, ChatAnswer({R"("a")"}), "application/json", 200});
    auto frame = NewFrame();
    Type(*frame, QStringLiteral("first"));
    EXPECT_FALSE(frame->ActionSend()->isEnabled());
    EXPECT_FALSE(frame->MemoQuery()->isEnabled());
    // This goes past the disabled button, so the handler itself has to refuse while a request
    // runs.
    Type(*frame, QStringLiteral("second"));
    ASSERT_TRUE(WaitIdle(*frame));
    EXPECT_EQ(FService.Requests().size(), 1u);
    // The placeholder and an empty memo send nothing either.
    auto other = NewFrame();
    other->ActionSendExecute();
    Type(*other, QString());
    EXPECT_FALSE(other->IsTyping());
    EXPECT_EQ(FService.Requests().size(), 1u);
}

// Tests the history alone, without a frame. The kept lengths fit a budget of OfModel - ForQuery,
// counted in characters, with the newest message staying even when it is too long by itself.
TEST(AIChatHistory, TheOldestLeaveAndTrimmingAlwaysEnds)
{
    struct TCase
    {
        const char *Name;
        int ForQuery;
        int OfModel;
        std::vector<int> Lengths; // of the messages added in turn
        std::vector<int> Kept;    // the lengths left, oldest first
    };
    // In the second case 1000 + 1000 + 100 = 2100 is over 2048, so the first leaves and 1100
    // remain. Inverted limits give a negative budget and leave just the newest. In the last case
    // the difference does not fit a 32-bit int, yet both messages must stay.
    const TCase cases[] = {
        {"within the budget", 2048, 4096, {1000, 1000}, {1000, 1000}},
        {"past it: the oldest leave", 2048, 4096, {1000, 1000, 100}, {1000, 100}},
        {"exactly at it", 2048, 4096, {1024, 1024}, {1024, 1024}},
        {"one message alone over it", 2048, 4096, {10, 10000}, {10000}},
        {"both limits 0", 0, 0, {5, 6, 7}, {7}},
        {"inverted limits", 4096, 2048, {5, 6}, {6}},
        {"limits at the ends of the range", INT_MIN, INT_MAX, {5, 6}, {5, 6}},
    };
    for (const TCase &c : cases) {
        TChatHistory history;
        history.MaxTokensForQuery = c.ForQuery;
        history.MaxTokensOfModel = c.OfModel;
        // Trimming is left to the history as messages are added; the test never asks for it.
        history.AutoTrim = true;
        for (int length : c.Lengths)
            history.New(TMessageRole::User, QString(length, QLatin1Char('x')), QString());
        std::vector<int> kept;
        for (const auto &item : history.Items())
            kept.push_back(int(item.Content.size()));
        EXPECT_EQ(kept, c.Kept) << c.Name;
    }
}

// Random conversations reach the service as they were typed and answered, and random answers reach
// the page whole, as text.
TEST_F(AIChatFrameTest, RandomTextsTravelWhole)
{
    // A fixed seed repeats the same texts on each run, so a failure can be looked at again.
    std::mt19937 random(20261216);
    auto randomText = [&random](int AMaxLength, bool AMarkdownFree) {
        // Characters that JSON or HTML must escape, control characters, and two beyond the 16-bit
        // range that take two QChars each.
        static const char32_t pool[] = {U'a', U'Z', U' ', U'"', U'\\', U'/', U'<', U'>', U'&', U'\t', U'\x01',
                                        U'\x1f', U'\x7f', U'é', U'\u20ac', U'\U0001F600', U'\U00010348'};
        std::uniform_int_distribution<int> length(1, AMaxLength);
        std::uniform_int_distribution<int> pick(0, int(std::size(pool)) - 1);
        QString text;
        // size() counts QChars, so a character of two units can end the text one past n.
        for (int n = length(random); text.size() < n;)
            text += QString::fromUcs4(&pool[pick(random)], 1);
        // The pool holds no markup characters, so answers stay free of them, while questions get
        // some appended.
        if (!AMarkdownFree)
            text += QStringLiteral("`**#-");
        // Spaces and tabs alone would make a blank text, so "x" takes its place.
        return text.trimmed().isEmpty() ? QStringLiteral("x") : text;
    };
    // Leaves a budget of nearly a million characters. With the fixture's 2048 the long question
    // would push the older messages out and the comparison at the end would fail.
    OptionsContainer()->SetAIChatMaxTokensOfModel(1000000);
    auto frame = NewFrame();
    std::vector<std::pair<std::string, QString>> expected;
    for (int round = 0; round < 6; ++round) {
        const QString question = round == 5 ? QString(100000, QLatin1Char('q')) : randomText(300, false);
        const QString answer = randomText(300, true);
        FService.SetReply({200, ChatAnswer({TJson(answer.toStdString()).dump()})});
        ASSERT_TRUE(Ask(*frame, question));
        expected.push_back({"user", question});
        expected.push_back({"assistant", answer});
        // The page shows the answer's text as it is, whatever markup it looks like.
        EXPECT_TRUE(frame->Content().join(QString()).contains(
            TAIChatChatFrame::ConvertMessageText(answer).chopped(6) /* without its last "<br>\r\n" */))
            << round;
    }
    const TJson last = BodyOf(FService.Requests().back());
    // Six rounds give 12 entries, but the last request went out before its own answer came, so it
    // carries 11.
    ASSERT_EQ(last["messages"].size(), expected.size() - 1);
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        EXPECT_EQ(last["messages"][i]["role"], expected[i].first) << i;
        EXPECT_EQ(QString::fromStdString(last["messages"][i]["content"]), expected[i].second) << i;
    }
}

} // namespace aichattest
