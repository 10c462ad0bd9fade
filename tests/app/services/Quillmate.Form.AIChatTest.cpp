// The AI chat window: its conversation list, the service and model it talks to, and the ".aichat"
// archive of the conversations, read and written as bytes.

#include "tests/app/services/AIChatServiceFixture.h"

#include "app/framework/Quillmate.Dialog.Popup.AIChatAPI.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "tests/support/TestSupport.h"
#include "app/services/Quillmate.Form.AIChat.h"
#include "app/services/Quillmate.Frame.AIChat.Chat.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeView>

#include <zip.h>

#include <gtest/gtest.h>

#include <random>

#include <unistd.h>

namespace aichatformtest {

using aichattest::ChatAnswer;
using aichattest::TFakeChatService;
using aichattest::TFakeReply;

// Fixture shared by the tests below. It points the program's parameters and options at a temporary
// folder and a fake chat service, so a test neither touches real settings nor reaches the network,
// and it answers message boxes with yes while keeping their texts. Parameters, options and the
// hook outlive a test, which is why TearDown and some test ends put values back.
class AIChatFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The archive and the settings file live in this folder, so nothing after this makes sense
        // without it.
        ASSERT_TRUE(FDir.isValid());
        // Copied before the lines below overwrite it; TearDown assigns the copy back.
        FSavedParams = AppParams;
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        AppParams.ApplicationIniFilename = QStringLiteral("settings");
        AppParams.UseIni = true;
        TOptionsContainer *options = OptionsContainer();
        options->NoIni();
        options->SetAIChatAPI(QStringLiteral("OpenAI"));
        options->SetAIChatAPIKeyOpenAI(QStringLiteral("sk-open"));
        // An empty key takes this service out of the offered list; the test that chooses a service
        // expects just OpenAI and AI/ML because of it.
        options->SetAIChatAPIKeyDeepSeek(QString());
        options->SetAIChatAPIKeyAIML(QStringLiteral("sk-aiml"));
        options->SetAIChatOpenAIModel(QStringLiteral("gpt-4o"));
        // Questions to OpenAI go to the fake service, whose recorded requests the tests inspect.
        options->SetAIChatOpenAIBaseUrl(FService.BaseUrl());
        // With saving on, closing a window writes the archive, which most save and load tests rely
        // on.
        options->SetAIChatSaveConversations(true);
        options->SetAIChatResponseTimeout(5000);
        // The lambda holds a pointer to this fixture, so it must not stay installed after the
        // test. Answering at once also keeps a message box from blocking the run.
        FPreviousHook = SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
            FMessages.append(AText);
            return mrYes;
        });
    }
    void TearDown() override
    {
        // Put back first, while the fixture the replaced lambda points to still exists.
        SetMessageBoxHook(FPreviousHook);
        OptionsContainer()->SetAIChatSaveConversations(false);
        OptionsContainer()->SetAIChatOpenAIBaseUrl(QStringLiteral("https://api.openai.com/v1"));
        AppParams = FSavedParams;
    }

    // Opens a window the way a user would see it and hands its ownership to the caller. Options
    // must be set before the call if the window is to start with them.
    static std::unique_ptr<TAIChatForm> Open()
    {
        auto form = std::make_unique<TAIChatForm>();
        // The unique_ptr owns the form. With delete-on-close, a test calling close() would have
        // the form destroyed by Qt and then a second time by the pointer.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        // Lets work queued by showing the window run before the test looks at it.
        QApplication::processEvents();
        return form;
    }

    // Sends a question through the selected conversation and waits for the answer. It returns
    // false when no conversation is selected or the frame is still typing after 15 seconds, so
    // callers wrap it in ASSERT_TRUE before reading the result.
    static bool Ask(TAIChatForm &AForm, const QString &AText)
    {
        TAIChatChatFrame *frame = AForm.GetSelectedChatFrame();
        if (!frame)
            return false;
        frame->MemoQuery()->setPlainText(AText);
        frame->ActionSendExecute();
        QElapsedTimer timer;
        timer.start();
        // The loop keeps events turning while it waits, since a plain sleep would hold up the
        // reply's own handling. The time limit turns a reply that never ends into a failed test
        // and not a hang.
        while (frame->IsTyping() && timer.elapsed() < 15000)
            testsupport::TurnEventLoop(20);
        // One more pass for events queued as the typing ended, such as updates of the list.
        QCoreApplication::processEvents();
        return !frame->IsTyping();
    }

    // A file that is missing or cannot be opened gives empty bytes, with no error of its own.
    static QByteArray ReadFile(const QString &AName)
    {
        QFile file(AName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // An archive with one entry of the given name and bytes.
    static void WriteArchive(const QByteArray &AText, const char *AEntry = "Conversations")
    {
        int error = 0;
        // ZIP_TRUNCATE discards the entries of an archive already there, so the result holds
        // exactly one entry.
        zip_t *zip = zip_open(GetSettingsFileName(0).toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so AText has to stay alive and unchanged until then, which it does as a
        // parameter of this function.
        zip_source_t *source = zip_source_buffer(zip, AText.constData(), zip_uint64_t(AText.size()), 0);
        ASSERT_GE(zip_file_add(zip, AEntry, source, 0), 0);
        // The file is written here; before this call nothing has reached the disk.
        ASSERT_EQ(zip_close(zip), 0);
    }

    // Flattens the tree to one list so that a test can compare order and nesting at once. A
    // conversation gives its caption, and its child rows follow with two leading spaces: a
    // question with one answer becomes "question", "  answer".
    QStringList Captions(const TAIChatForm &AForm) const
    {
        QStringList captions;
        const QStandardItemModel *model = AForm.ChatsModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            captions << model->item(row)->text();
            for (int child = 0; child < model->item(row)->rowCount(); ++child)
                captions << QStringLiteral("  ") + model->item(row)->child(child)->text();
        }
        return captions;
    }

    // Removed with its contents when the fixture is destroyed, which needs write permission on the
    // folder.
    QTemporaryDir FDir;
    TAppParams FSavedParams;
    TFakeChatService FService;
    TMessageBoxHook FPreviousHook;
    // Texts of the message boxes shown so far, in order; an empty list means the window reported
    // nothing.
    QStringList FMessages;
};

// Follows one conversation from empty to answered, then adds a second, switches between them and
// deletes both, checking after each step that the tree and the chat frames agree.
TEST_F(AIChatFormTest, TheListFollowsTheConversation)
{
    auto form = Open();
    // With no archive in the folder the window starts with one empty conversation and not with an
    // empty list.
    ASSERT_EQ(form->ChatsModel()->rowCount(), 1);
    TAIChatForm::TTreeDataRec record = form->Record(form->ChatsModel()->index(0, 0));
    EXPECT_EQ(record.DisplayMessage, QStringLiteral("New chat"));
    EXPECT_EQ(record.ImageIndex, 1);
    ASSERT_NE(form->GetSelectedChatFrame(), nullptr);
    EXPECT_TRUE(form->GetSelectedChatFrame()->isVisible());
    EXPECT_EQ(form->TitleBarItemAPI()->text(), QStringLiteral("OpenAI"));
    EXPECT_EQ(form->TitleBarItemModel()->text(), QStringLiteral("gpt-4o"));

    FService.SetReply({200, ChatAnswer({R"("the answer")"})});
    // One character more than a caption shows: 51 letters are cut to 50 plus "...", while Message
    // keeps the full text.
    const QString question = QString(51, QLatin1Char('q'));
    ASSERT_TRUE(Ask(*form, question));
    record = form->Record(form->ChatsModel()->index(0, 0));
    EXPECT_EQ(record.DisplayMessage, QString(50, QLatin1Char('q')) + QStringLiteral("..."));
    EXPECT_EQ(record.Message, question);
    // The icon tells the state of a row: 1 for an empty conversation, 5 for a user's message, 4
    // for an answer.
    EXPECT_EQ(record.ImageIndex, 5);
    EXPECT_TRUE(record.IsUser);
    // The question became the conversation's own row, so the answer is child 0 of row 0 and not a
    // row beside it.
    const QModelIndex answer = form->ChatsModel()->index(0, 0, form->ChatsModel()->index(0, 0));
    EXPECT_EQ(form->Record(answer).DisplayMessage, QStringLiteral("the answer"));
    EXPECT_EQ(form->Record(answer).ImageIndex, 4);
    EXPECT_EQ(form->Record(answer).MessagePos, 1);

    // A second conversation goes first; an answer arriving for the first one stays with it.
    form->ActionNewChatExecute();
    EXPECT_EQ(Captions(*form), (QStringList{"New chat", QString(50, QLatin1Char('q')) + "...", "  the answer"}));
    TAIChatChatFrame *second = form->GetSelectedChatFrame();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(form->ChatFrames().size(), 2);

    // Clicking the answer shows the first conversation at that message.
    form->VirtualDrawTreeChats()->setCurrentIndex(form->ChatsModel()->index(0, 0, form->ChatsModel()->index(1, 0)));
    form->ShowSelectedChat();
    EXPECT_TRUE(form->GetSelectedChatFrame()->isVisible());
    EXPECT_FALSE(second->isVisible());
    // The selected text carries the number 1, the MessagePos of the clicked answer, which shows
    // that the page was moved to that message and not merely opened.
    EXPECT_EQ(form->GetSelectedChatFrame()->HtmlViewer()->textCursor().selectedText(), QStringLiteral("AIChatDocPos=1#!;"));

    // Delete on a message removes its whole conversation; on the only one, a new empty one follows.
    form->ActionDeleteSelectedConversationExecute();
    EXPECT_EQ(Captions(*form), (QStringList{"New chat"}));
    EXPECT_EQ(form->ChatFrames().size(), 1);
    form->ActionDeleteSelectedConversationExecute();
    EXPECT_EQ(Captions(*form), (QStringList{"New chat"}));
    EXPECT_EQ(form->ChatFrames().size(), 1);
    EXPECT_NE(form->GetSelectedChatFrame(), second);
}

// Pins down the file format byte for byte, then checks that a loaded conversation still serves as
// context for the next question.
TEST_F(AIChatFormTest, TheArchiveHoldsTheConversationsAsText)
{
    FService.SetReply({200, ChatAnswer({R"("answer")"})});
    {
        auto form = Open();
        ASSERT_TRUE(Ask(*form, QStringLiteral("question")));
        form->ActionNewChatExecute();
        // The new conversation stands first: move the answered one up by deleting nothing but
        // writing in list order.
        form->close();
    }
    const QString archive = GetSettingsFileName(0);
    QByteArray listing;
    // Python's zipfile reads the archive, so the format is judged by a reader independent of the
    // library that wrote it.
    ASSERT_TRUE(testsupport::RunPeer(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\ni = z.infolist()\n"
                        "print(len(i), i[0].filename, i[0].compress_type)\nsys.stdout.write(repr(z.read(i[0])))"),
         archive},
        QByteArray(), "python3", listing));
    // One entry, compressed by method 8, which is deflate in ZIP. The newest conversation comes
    // first; being empty, it is a marker and a blank line. In the second, the opening question
    // stands directly under the conversation marker without a user marker of its own, and the
    // texts end with CR LF.
    EXPECT_EQ(listing.toStdString(), "1 Conversations 8\n"
                                     "b'[@#/%&New chat]\\r\\n\\r\\n[@#/%&New chat]\\r\\nquestion\\r\\n[@#/%&Bot]\\r\\nanswer\\r\\n'");

    auto again = Open();
    ASSERT_EQ(again->ChatsModel()->rowCount(), 2);
    EXPECT_EQ(Captions(*again), (QStringList{"New chat", "question", "  answer"}));
    // The loaded conversation goes on where it stopped.
    again->VirtualDrawTreeChats()->setCurrentIndex(again->ChatsModel()->index(1, 0));
    again->ShowSelectedChat();
    ASSERT_TRUE(Ask(*again, QStringLiteral("again")));
    const std::string body = FService.Requests().back().Body;
    // The history goes out before the new question. Loaded texts still carry the CR LF they had in
    // the archive, while the question just typed has none.
    EXPECT_NE(body.find(R"("messages":[{"role":"user","content":"question\r\n"},{"role":"assistant","content":"answer\r\n"},)"
                        R"({"role":"user","content":"again"}])"),
              std::string::npos)
        << body;
}

// Feeds the reader one hand-made text that meets its special cases together: a byte order mark,
// text before any marker, mixed line ends, error answers, an escaped marker, an empty message and
// an empty conversation.
TEST_F(AIChatFormTest, TheReaderKeepsToItsRules)
{
    // The literal is split after the byte order mark because a hex escape takes in as many hex
    // digits as follow, and the d of "dropped" is one.
    WriteArchive("\xEF\xBB\xBF" "dropped before the first marker\r\n"
                 "[@#/%&New chat]\rfirst\nsecond line\r\n"
                 "[@#/%&Bot]\r\nError: refused\r\n"
                 "[@#/%&Bot]\r\nUnsupported value: x\r\n"
                 "[@#/%&Bot]\r\nUnknown error. Status: 500\r\n"
                 "[@#/%&Bot]\r\nerror in lower case\r\n"
                 "[@#/%&User]\r\n[@#/%&]" "[@#/%&User]\r\nescaped\r\n"
                 "[@#/%&Bot]\r\n\r\n"
                 "[@#/%&New chat]\r\n");
    auto form = Open();
    ASSERT_EQ(form->ChatsModel()->rowCount(), 2);
    const QModelIndex first = form->ChatsModel()->index(0, 0);
    // A lone CR ended the marker line and a lone LF split the text; both count as line ends, and
    // the text is rejoined with CR LF.
    EXPECT_EQ(form->Record(first).Message, QStringLiteral("first\r\nsecond line"));
    EXPECT_EQ(form->Record(first).ImageIndex, 5);
    // Six messages follow the first one in the input, but the last answer is empty and gets no
    // row, which leaves five.
    ASSERT_EQ(form->ChatsModel()->rowCount(first), 5);
    std::vector<int> images;
    for (int i = 0; i < 5; ++i)
        images.push_back(form->Record(form->ChatsModel()->index(i, 0, first)).ImageIndex);
    // In the tree an error looks like any other answer, icon 4; the fifth row is the user's
    // message, icon 5.
    EXPECT_EQ(images, (std::vector<int>{4, 4, 4, 4, 5}));
    // The text "[@#/%&]" before a marker makes that marker ordinary text; the escape itself is
    // removed on reading.
    EXPECT_EQ(form->Record(form->ChatsModel()->index(4, 0, first)).Message, QStringLiteral("[@#/%&User]\r\nescaped"));
    // The error rows carry the error icon on the page.
    TAIChatChatFrame *frame = form->ChatFrames().first();
    const QString page = frame->Content().join(QString());
    // Three answers begin with "Error:", "Unsupported value" and "Unknown error" and count as
    // errors. "error in lower case" does not, since case matters, and is the single normal answer
    // counted below.
    EXPECT_EQ(page.count(QStringLiteral("SVG3")), 3);
    EXPECT_EQ(page.count(QStringLiteral("SVG2")), 1);
    // The empty conversation comes back empty.
    EXPECT_EQ(form->Record(form->ChatsModel()->index(1, 0)).ImageIndex, 1);
    // A marker-like message line is written behind its escape again.
    EXPECT_TRUE(form->ConversationsText().contains(QStringLiteral("[@#/%&User]\r\n[@#/%&][@#/%&User]\r\nescaped\r\n")));
    EXPECT_TRUE(FMessages.isEmpty());
}

// An archive the window fails to read may still hold the user's conversations, so it is reported
// once and must not be overwritten when the window closes, even though saving is on.
TEST_F(AIChatFormTest, AnArchiveThatCannotBeReadIsKept)
{
    struct TCase
    {
        const char *Name;
        QByteArray Bytes; // written as the file; empty: an archive with another entry
    };
    const TCase cases[] = {
        {"no ZIP", QByteArray("this is not an archive")},
        {"empty", QByteArray("")},
        {"another entry", QByteArray()},
        {"invalid UTF-8", QByteArray("ZIP")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        FMessages.clear();
        const QString archive = GetSettingsFileName(0);
        QFile::remove(archive);
        // The bytes select how the file is made. "ZIP" is only a tag for a proper archive with
        // invalid UTF-8 inside, a null array asks for an archive with another entry, and other
        // bytes are written raw. QByteArray("") is empty but not null, so it yields a file of
        // length zero.
        if (c.Bytes == "ZIP")
            WriteArchive("[@#/%&New chat]\r\n\xFF\xFE\r\n");
        else if (c.Bytes.isNull())
            WriteArchive("[@#/%&New chat]\r\nq\r\n", "Other");
        else {
            QFile file(archive);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.Bytes);
        }
        // Bytes and time are taken before the window opens, so both its loading and its closing
        // fall under the comparison.
        const QByteArray before = ReadFile(archive);
        const QDateTime written = QFileInfo(archive).lastModified();
        {
            auto form = Open();
            EXPECT_EQ(Captions(*form), (QStringList{"New chat"}));
            // The message comes on opening and names the file, so the user can find it.
            ASSERT_EQ(FMessages.size(), 1);
            EXPECT_TRUE(FMessages.first().contains(archive));
            form->close();
        }
        EXPECT_EQ(ReadFile(archive), before);
        // The time also shows a rewrite that happened to produce the same bytes.
        EXPECT_EQ(QFileInfo(archive).lastModified(), written);
        // Still one: closing adds no second message.
        EXPECT_EQ(FMessages.size(), 1);
    }
}

// With saving off the archive is neither read nor written.
TEST_F(AIChatFormTest, WithoutSavingTheArchiveIsLeftAlone)
{
    WriteArchive("[@#/%&New chat]\r\nkept\r\n");
    const QByteArray before = ReadFile(GetSettingsFileName(0));
    const QDateTime written = QFileInfo(GetSettingsFileName(0)).lastModified();
    OptionsContainer()->SetAIChatSaveConversations(false);
    {
        auto form = Open();
        // The archive holds the question "kept"; its absence from the list shows that the file was
        // not loaded.
        EXPECT_EQ(Captions(*form), (QStringList{"New chat"}));
        form->close();
    }
    EXPECT_EQ(ReadFile(GetSettingsFileName(0)), before);
    EXPECT_EQ(QFileInfo(GetSettingsFileName(0)).lastModified(), written);
}

TEST_F(AIChatFormTest, AnUnwritableFolderIsReportedAndTheOldArchiveStays)
{
    // Root writes into any folder: as root, the test runs again as nobody.
    if (geteuid() == 0) {
        // Permission bits do not stop root, so the failure this test needs could not be provoked
        // here.
        EXPECT_TRUE(testsupport::RunCurrentTestUnprivileged());
        return;
    }
    // Written while the folder still accepts files.
    WriteArchive("[@#/%&New chat]\r\nold\r\n");
    const QByteArray before = ReadFile(GetSettingsFileName(0));
    auto form = Open();
    // The window's conversations now differ from the archive, so a save that went through would
    // change the bytes compared at the end.
    form->ActionNewChatExecute();
    // Without write permission on a folder no file can be created, renamed or replaced in it,
    // while the archive itself stays readable.
    QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    form->close();
    // Given back before the assertions, because a failed ASSERT returns at once and the temporary
    // folder could then not be cleared.
    QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(FMessages.first().contains(QStringLiteral("could not be saved")));
    EXPECT_EQ(ReadFile(GetSettingsFileName(0)), before);
}

TEST_F(AIChatFormTest, TheChosenServiceAndModelTakeTheNextRequest)
{
    // A second fake service with its own address, so it shows which of the two got the question.
    TFakeChatService other;
    OptionsContainer()->SetAIChatAIMLBaseUrl(other.BaseUrl());
    OptionsContainer()->SetAIChatAIMLModel(QStringLiteral("aiml-model"));
    other.SetReply({200, ChatAnswer({R"("from AI/ML")"})});
    auto form = Open();
    // The services with a key only.
    form->PopupAPI()->OnShow(nullptr);
    QStringList offered;
    for (int row = 0; row < form->PopupAPI()->RowCount(); ++row)
        offered << form->PopupAPI()->RowText(row);
    EXPECT_EQ(offered, (QStringList{"OpenAI", "AI/ML"}));

    form->SelectAIChatAPI(QStringLiteral("AI/ML"));
    EXPECT_EQ(OptionsContainer()->AIChatAPI(), QStringLiteral("AI/ML"));
    EXPECT_EQ(form->TitleBarItemModel()->text(), QStringLiteral("aiml-model"));
    // The model is stored for the service chosen at that moment, here AI/ML.
    form->SelectAIChatModel(QStringLiteral("picked"));
    EXPECT_EQ(OptionsContainer()->AIChatAIMLModel(), QStringLiteral("picked"));
    // The option counts tenths: 3 goes into the request as 0.3.
    OptionsContainer()->SetAIChatTemperature(3);
    ASSERT_TRUE(Ask(*form, QStringLiteral("hello")));
    ASSERT_EQ(other.Requests().size(), 1u);
    EXPECT_TRUE(FService.Requests().empty());
    EXPECT_EQ(other.Requests()[0].Authorization, "Bearer sk-aiml");
    EXPECT_NE(other.Requests()[0].Body.find(R"("model":"picked")"), std::string::npos);
    EXPECT_NE(other.Requests()[0].Body.find(R"("temperature":0.3,)"), std::string::npos);
    // TearDown does not reset these options, so the test does it before the next one runs.
    OptionsContainer()->SetAIChatAPI(QStringLiteral("OpenAI"));
    OptionsContainer()->SetAIChatTemperature(10);
    OptionsContainer()->SetAIChatAIMLBaseUrl(QStringLiteral("https://api.aimlapi.com/v1"));
}

// A window already open when the key, the address or the service are changed in the options sends
// its next question with them.
TEST_F(AIChatFormTest, SettingsChangedWhileTheWindowIsOpenTakeTheNextRequest)
{
    TFakeChatService other;
    other.SetReply({200, ChatAnswer({R"("from the new address")"})});
    auto form = Open();
    ASSERT_TRUE(Ask(*form, QStringLiteral("first")));
    ASSERT_EQ(FService.Requests().size(), 1u);

    // The changes are applied one after the other to the same window and add up; after both,
    // requests go to the other service.
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"address and key", [&] {
             OptionsContainer()->SetAIChatOpenAIBaseUrl(other.BaseUrl());
             OptionsContainer()->SetAIChatAPIKeyOpenAI(QStringLiteral("sk-changed"));
         }},
        {"service", [&] {
             OptionsContainer()->SetAIChatAIMLBaseUrl(other.BaseUrl());
             OptionsContainer()->SetAIChatAPI(QStringLiteral("AI/ML"));
         }},
    };
    const char *const keys[] = {"Bearer sk-changed", "Bearer sk-aiml"};
    std::size_t expected = 0;
    for (const auto &[what, change] : changes) {
        change();
        ASSERT_TRUE(Ask(*form, QStringLiteral("next")));
        // The count rises before the comparison: the first round expects 1 request and keys[0],
        // the second 2 requests and keys[1].
        ASSERT_EQ(other.Requests().size(), ++expected) << what;
        EXPECT_EQ(other.Requests().back().Authorization, keys[expected - 1]) << what;
    }
    // Just the question asked before any change reached the first service.
    EXPECT_EQ(FService.Requests().size(), 1u);
    // The title follows a service changed in the options, not only one picked in the window.
    EXPECT_EQ(form->TitleBarItemAPI()->text(), QStringLiteral("AI/ML"));
    OptionsContainer()->SetAIChatAPI(QStringLiteral("OpenAI"));
    OptionsContainer()->SetAIChatAPIKeyOpenAI(QStringLiteral("sk-open"));
    OptionsContainer()->SetAIChatAIMLBaseUrl(QStringLiteral("https://api.aimlapi.com/v1"));
}

// The kept text of a key is Base64 of the key; one that cannot be a key goes nowhere.
TEST_F(AIChatFormTest, AKeptTextThatIsNoKeyIsNotSent)
{
    // Four kept texts with the token expected from them. Base64 is decoded; "sk-open" comes
    // through as it is, its hyphen being outside the standard Base64 alphabet. The last two decode
    // to bytes no key can have and give an empty token: a line break, for one, would start a new
    // header line in the HTTP request.
    const std::pair<QString, QString> keys[] = {
        {QString::fromLatin1(QByteArray("sk-b64").toBase64()), QStringLiteral("sk-b64")},
        {QStringLiteral("sk-open"), QStringLiteral("sk-open")},
        {QString::fromLatin1(QByteArray("\x01\xfe\xff secret").toBase64()), QString()},
        {QString::fromLatin1(QByteArray("sk\r\nX: 1").toBase64()), QString()},
    };
    for (const auto &[kept, token] : keys) {
        OptionsContainer()->SetAIChatAPIKeyOpenAI(kept);
        // A new window for each text, opened after the option is set.
        auto form = Open();
        EXPECT_EQ(form->OpenAI().Token, token) << kept.toStdString();
    }
    OptionsContainer()->SetAIChatAPIKeyOpenAI(QStringLiteral("sk-open"));
}

TEST_F(AIChatFormTest, TheWindowKeepsItsPlace)
{
    {
        auto form = Open();
        form->resize(700, 500);
        form->move(40, 30);
        form->close();
    }
    // Number 2 names the settings file, while number 0 names the archive.
    TIniFile ini(GetSettingsFileName(2));
    QStringList keys;
    ini.ReadSection(QStringLiteral("AIChatPosition"), keys);
    EXPECT_EQ(keys, (QStringList{"Left", "Top"}));
    ini.ReadSection(QStringLiteral("AIChatSize"), keys);
    EXPECT_EQ(keys, (QStringList{"Height", "TreeWidth", "Width"}));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("AIChatSize"), QStringLiteral("Width"), 0), 700);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("AIChatSize"), QStringLiteral("Height"), 0), 500);

    // Without the settings file nothing is written.
    QFile::remove(GetSettingsFileName(2));
    AppParams.UseIni = false;
    {
        auto form = Open();
        form->close();
    }
    EXPECT_FALSE(QFile::exists(GetSettingsFileName(2)));
}

// Random conversations survive a save and a load, and saving again gives the same bytes.
TEST_F(AIChatFormTest, RandomConversationsComeBackAsTheyWereSaved)
{
    // The fixed seed makes a failing run repeatable.
    std::mt19937 random(1216);
    // Pieces chosen to collide with the format: markers, the escape, error prefixes, different
    // line ends and characters of several UTF-8 bytes.
    static const char *const pieces[] = {"a",           "Z",          " ",     "\r\n",          "\n",
                                         "é",           "\xF0\x9F\x98\x80", "Error:", "Unknown error.", "[@#/%&User]",
                                         "[@#/%&Bot]", "[@#/%&New chat]", "[@#/%&]", "\t", "\""};
    auto text = [&] {
        QString result;
        std::uniform_int_distribution<int> count(1, 12), pick(0, int(std::size(pieces)) - 1);
        for (int n = count(random); n > 0; --n)
            result += QString::fromUtf8(pieces[pick(random)]);
        // A blank message would get no row on loading and could not come back, so it becomes "x".
        return result.trimmed().isEmpty() ? QStringLiteral("x") : result;
    };
    QString saved;
    {
        auto form = Open();
        for (int conversation = 0; conversation < 4; ++conversation) {
            if (conversation)
                form->ActionNewChatExecute();
            TAIChatChatFrame *frame = form->GetSelectedChatFrame();
            // Conversations 0 to 3 get 1, 3, 5 and 0 messages; the last covers the empty
            // conversation.
            const int messages = conversation == 3 ? 0 : 1 + conversation * 2;
            // A user's message that began with an error prefix would come back as an answer (the
            // format keeps no kinds): the user's texts here begin otherwise.
            for (int m = 0; m < messages; ++m)
                frame->NewMessage(m % 2 ? text() : QStringLiteral("u ") + text(),
                                  m % 2 ? TMessageKind::mkAssistant : TMessageKind::mkUser, false);
        }
        form->close();
    }
    // Read before the next window opens, because that window may write the file again when it
    // closes.
    const QByteArray first = ReadFile(GetSettingsFileName(0));
    QString firstText;
    {
        auto form = Open();
        firstText = form->ConversationsText();
        form->close();
    }
    auto form = Open();
    EXPECT_EQ(form->ChatsModel()->rowCount(), 4);
    EXPECT_EQ(form->ConversationsText(), firstText);
    // Closed before the file is read below, so that the last save is included.
    form->close();
    // The bytes of the entry are those of the first save.
    QByteArray entryFirst, entryLast;
    // Entries are compared and not whole archives, since a ZIP also stores a modification time
    // that may differ between saves.
    for (auto [bytes, out] : {std::pair{first, &entryFirst}, std::pair{ReadFile(GetSettingsFileName(0)), &entryLast}}) {
        zip_error_t error;
        // The buffer is not copied, so bytes must outlive the open archive; it does, as zip_close
        // comes in the same round.
        zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        zip_t *zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        ASSERT_NE(zip, nullptr);
        zip_stat_t stat;
        ASSERT_EQ(zip_stat(zip, "Conversations", 0, &stat), 0);
        // stat.size is the uncompressed length, so one read can take the whole entry.
        out->resize(qsizetype(stat.size));
        zip_file_t *file = zip_fopen(zip, "Conversations", 0);
        ASSERT_EQ(zip_fread(file, out->data(), stat.size), zip_int64_t(stat.size));
        zip_fclose(file);
        zip_close(zip);
    }
    EXPECT_EQ(entryLast, entryFirst);
    // The text the window built after loading equals the one first saved, so loading lost nothing
    // that saving had written.
    EXPECT_EQ(QString::fromUtf8(entryFirst), firstText);
}

} // namespace aichatformtest
