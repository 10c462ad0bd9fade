// The web translation client against a service on loopback, and the translate window over it.

#include "tests/app/services/TranslateServiceFixture.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "editor/control/Wrenpad.h"
#include "tests/app/PrivateSettings.h"
#include "app/services/Quillmate.Form.Translate.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using TPairs = TTranslateService::TPairs;

QString Pair(const QString &AName, const QString &AValue)
{
    return AName + QLatin1Char('=') + AValue;
}

QStringList Flat(const TPairs &APairs)
{
    QStringList list;
    for (const auto &[name, value] : APairs)
        list << Pair(name, value);
    return list;
}

class TranslateClient : public ::testing::Test
{
protected:
    TTranslateService FService;
};

TEST_F(TranslateClient, SendsTheTenPairsInOrderAndPreparesTheText)
{
    EXPECT_EQ(TranslateText(QStringLiteral("Hello"), QStringLiteral("en"), QStringLiteral("de")),
              QStringLiteral("de:Hello"));
    ASSERT_EQ(FService.Requests().size(), 1u);
    EXPECT_EQ(Flat(FService.Requests()[0]),
              (QStringList{"client=gtx", "sl=en", "tl=de", "dt=t", "dt=bd", "dj=1", "ie=UTF-8", "oe=UTF-8",
                           "source=icon", "q=Hello"}));

    struct TCase
    {
        QString Text;
        QString Sent;
    };
    for (const TCase &c :
         {TCase{"a...b", "ab"}, TCase{"one\r\ntwo", "one two"}, TCase{"lone\rbreak\n", "lone\rbreak\n"},
          TCase{QStringLiteral("a&b=c+d é 你好"), QStringLiteral("a&b=c+d é 你好")}}) {
        SCOPED_TRACE(c.Text.toStdString());
        const size_t before = FService.Requests().size();
        EXPECT_EQ(TranslateText(c.Text, QStringLiteral("en"), QStringLiteral("fr")),
                  QStringLiteral("fr:") + c.Sent);
        ASSERT_EQ(FService.Requests().size(), before + 1);
        EXPECT_EQ(TTranslateService::Value(FService.Requests().back(), QStringLiteral("q")), c.Sent);
    }

    // An empty text asks nothing.
    const size_t before = FService.Requests().size();
    QString error = QStringLiteral("stale");
    EXPECT_EQ(TranslateText(QString(), QStringLiteral("en"), QStringLiteral("de"), &error), QString());
    EXPECT_EQ(FService.Requests().size(), before);
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(TranslateClient, JoinsEverySentenceAndFailsOnEveryBadAnswer)
{
    FService.SetAnswer(200, R"({"sentences":[{"trans":"Hallo"},{"trans":" Welt"},{"translit":"x"}]})");
    EXPECT_EQ(TranslateText(QStringLiteral("Hello world"), QStringLiteral("en"), QStringLiteral("de")),
              QStringLiteral("Hallo Welt"));

    struct TCase
    {
        const char *Name;
        int Status;
        std::string Body;
    };
    const TCase cases[] = {
        {"not JSON", 200, "<html>busy</html>"},
        {"status 500", 500, R"({"sentences":[{"trans":"Hallo"}]})"},
        {"no sentences", 200, R"({"src":"en"})"},
        {"sentences not an array", 200, R"({"sentences":{"trans":"Hallo"}})"},
        {"trans not a text", 200, R"({"sentences":[{"trans":"Hallo"},{"trans":7}]})"},
        {"no translation at all", 200, R"({"sentences":[]})"},
        {"invalid UTF-8", 200, "{\"sentences\":[{\"trans\":\"Hal\xC3\x28lo\"}]}"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        FService.SetAnswer(c.Status, c.Body);
        QString error;
        EXPECT_EQ(TranslateText(QStringLiteral("Hello"), QStringLiteral("en"), QStringLiteral("de"), &error),
                  QString());
        EXPECT_FALSE(error.isEmpty());
    }

    // Nobody listening.
    FService.Stop();
    QString error;
    EXPECT_EQ(TranslateText(QStringLiteral("Hello"), QStringLiteral("en"), QStringLiteral("de"), &error),
              QString());
    EXPECT_FALSE(error.isEmpty());
}

TEST(TranslateEndpoint, IsThePublicServiceOverHttpsAndTakesOnlySafeReplacements)
{
    qunsetenv(TranslateServiceVariable);
    EXPECT_EQ(TranslateEndpoint(), QStringLiteral("https://translate.googleapis.com/translate_a/single"));
    struct TCase
    {
        const char *Value;
        const char *Endpoint; // empty: refused
    };
    for (const TCase &c :
         {TCase{"http://127.0.0.1:8080/", "http://127.0.0.1:8080/translate_a/single"},
          TCase{"http://[::1]:81", "http://[::1]:81/translate_a/single"},
          TCase{"https://translate.example.org", "https://translate.example.org/translate_a/single"},
          TCase{"http://translate.example.org", ""}, TCase{"ftp://127.0.0.1", ""},
          TCase{"not an address", ""}}) {
        SCOPED_TRACE(c.Value);
        qputenv(TranslateServiceVariable, c.Value);
        QString error;
        EXPECT_EQ(TranslateEndpoint(&error), QString::fromLatin1(c.Endpoint));
        EXPECT_EQ(error.isEmpty(), *c.Endpoint != 0);
        if (!*c.Endpoint) {
            EXPECT_EQ(TranslateText(QStringLiteral("Hello"), QStringLiteral("en"), QStringLiteral("de")),
                      QString());
        }
    }
    qunsetenv(TranslateServiceVariable);
}

// The window over the service, with a settings file of its own and the message boxes caught.
class TranslateWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        UsePrivateSettings(FDir);
        AppParams.UseIni = true;
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        FPrevious =
            SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
                FMessages << AText;
                return mrOk;
            });
        FForm = TranslateForm(nullptr, [this](int ALeft, int ARight) {
            FChanges.push_back({ALeft, ARight});
        });
        FForm->Open();
    }
    void TearDown() override
    {
        if (FForm)
            delete FForm.data();
        SetMessageBoxHook(FPrevious);
        AppParams = TAppParams();
    }
    static int Index(const char *AName)
    {
        const int count = LanguageDataModule->MultiStringHolderGoogleLanguages->MultipleStrings().Count();
        for (int i = 0; i < count; ++i)
            if (LanguageDataModule->GetGoogleLanguageNameByIndex(i) == QLatin1String(AName))
                return i;
        return -1;
    }
    void Pick(const char *ALeft, const char *ARight)
    {
        FForm->ComboBoxLanguageLeft->setCurrentIndex(Index(ALeft));
        FForm->ComboBoxLanguageRight->setCurrentIndex(Index(ARight));
    }
    void CloseForm()
    {
        FForm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Triggers a translate action and waits for its answer, the event loop turning meanwhile.
    bool Translate(QAction *AAction)
    {
        AAction->trigger();
        return testsupport::TurnEventLoopUntil([this] { return !FForm->Translating(); }, 15000);
    }
    QString Ini() const
    {
        QFile file(GetSettingsFileName(2));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TTranslateService FService;
    QTemporaryDir FDir;
    QPointer<TTranslateForm> FForm;
    TMessageBoxHook FPrevious;
    QStringList FMessages;
    std::vector<std::pair<int, int>> FChanges;
};

TEST_F(TranslateWindow, TranslatesEitherWayWithThePickersCodes)
{
    ASSERT_EQ(FForm->ComboBoxLanguageLeft->count(), 134);
    EXPECT_EQ(FForm->ComboBoxLanguageRight->itemText(17), QStringLiteral("Chinese (Simplified)"));
    // Both pickers must name a language.
    EXPECT_FALSE(FForm->ActionTranslateLeftToRight->isEnabled());
    FForm->ComboBoxLanguageLeft->setCurrentIndex(Index("English"));
    EXPECT_FALSE(FForm->ActionTranslateLeftToRight->isEnabled());

    Pick("English", "Chinese (Simplified)");
    EXPECT_TRUE(FForm->ActionTranslateLeftToRight->isEnabled());
    FForm->WrenpadLeft->SetText(QStringLiteral("Hello"));
    ASSERT_TRUE(Translate(FForm->ActionTranslateLeftToRight));
    EXPECT_EQ(FForm->WrenpadRight->Text(), QStringLiteral("zh-CN:Hello"));
    EXPECT_EQ(TTranslateService::Value(FService.Requests().back(), QStringLiteral("sl")),
              QStringLiteral("en"));

    Pick("English", "French");
    FForm->WrenpadRight->SetText(QStringLiteral("Bonjour"));
    ASSERT_TRUE(Translate(FForm->ActionTranslateRightToLeft));
    EXPECT_EQ(TTranslateService::Value(FService.Requests().back(), QStringLiteral("sl")),
              QStringLiteral("fr"));
    EXPECT_EQ(TTranslateService::Value(FService.Requests().back(), QStringLiteral("tl")),
              QStringLiteral("en"));
    EXPECT_EQ(FForm->WrenpadLeft->Text(), QStringLiteral("en:Bonjour"));

    // An empty source asks nothing and empties the target.
    const size_t before = FService.Requests().size();
    FForm->WrenpadLeft->SetText(QString());
    FForm->ActionTranslateLeftToRight->trigger();
    EXPECT_EQ(FService.Requests().size(), before);
    EXPECT_EQ(FForm->WrenpadRight->Text(), QString());
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(TranslateWindow, AFailedTranslationKeepsTheTargetPaneAndIsShown)
{
    Pick("English", "German");
    FForm->WrenpadLeft->SetText(QStringLiteral("Hello"));
    FForm->WrenpadRight->SetText(QStringLiteral("kept"));
    FService.SetAnswer(500, "{}");
    ASSERT_TRUE(Translate(FForm->ActionTranslateLeftToRight));
    EXPECT_EQ(FForm->WrenpadRight->Text(), QStringLiteral("kept"));
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(FMessages[0].startsWith(QStringLiteral("The translation failed: ")))
        << FMessages[0].toStdString();
}

// While the service thinks the window takes input and paints, its translate buttons are off; the
// answer then fills the target pane. Closing the window while it waits ends the request.
TEST_F(TranslateWindow, TheWindowWorksWhileTheServiceThinksAndClosingItEndsTheRequest)
{
    std::atomic<bool> release{false};
    FService.SetAnswer([&](const TTranslateService::TPairs &, httplib::Response &AResponse) {
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        AResponse.set_content(R"({"sentences":[{"trans":"Hallo"}]})", "application/json");
    });
    Pick("English", "German");
    FForm->WrenpadLeft->SetText(QStringLiteral("Hello"));
    FForm->ActionTranslateLeftToRight->trigger();
    // The call came back at once: the window is free while the service has not answered.
    ASSERT_TRUE(testsupport::TurnEventLoopUntil([&] { return FService.Requests().size() == 1; }, 15000));
    EXPECT_TRUE(FForm->Translating());
    EXPECT_FALSE(FForm->ActionTranslateLeftToRight->isEnabled());
    FForm->WrenpadRight->SetText(QStringLiteral("typed meanwhile"));
    EXPECT_EQ(FForm->WrenpadRight->Text(), QStringLiteral("typed meanwhile"));
    release = true;
    ASSERT_TRUE(testsupport::TurnEventLoopUntil([&] { return !FForm->Translating(); }, 15000));
    EXPECT_EQ(FForm->WrenpadRight->Text(), QStringLiteral("Hallo"));
    EXPECT_TRUE(FForm->ActionTranslateLeftToRight->isEnabled());

    // Closed while waiting: the window goes, nothing is shown, and the request stops.
    release = false;
    FForm->ActionTranslateLeftToRight->trigger();
    ASSERT_TRUE(testsupport::TurnEventLoopUntil([&] { return FService.Requests().size() == 2; }, 15000));
    QElapsedTimer timer;
    timer.start();
    CloseForm();
    EXPECT_TRUE(FForm.isNull());
    EXPECT_LT(timer.elapsed(), 5000);
    release = true;
    testsupport::TurnEventLoopFor(300);
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(TranslateWindow, ReportsPickerChangesAndKeepsItsKeysUnlessClosedMaximised)
{
    Pick("English", "German");
    ASSERT_FALSE(FChanges.empty());
    EXPECT_EQ(FChanges.back(), (std::pair{Index("English"), Index("German")}));
    CloseForm();
    ASSERT_TRUE(FForm.isNull());
    {
        TIniFile ini(GetSettingsFileName(2));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Translate"), QStringLiteral("LeftIndex"), -1),
                  Index("English"));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Translate"), QStringLiteral("RightIndex"), -1),
                  Index("German"));
        EXPECT_GT(ini.ReadInteger(QStringLiteral("TranslateSize"), QStringLiteral("Width"), 0), 0);
    }

    // Restored without a change event; closed maximised, nothing is written.
    FChanges.clear();
    FForm = TranslateForm(nullptr, [this](int ALeft, int ARight) { FChanges.push_back({ALeft, ARight}); });
    FForm->Open();
    EXPECT_EQ(FForm->ComboBoxLanguageRight->currentIndex(), Index("German"));
    EXPECT_TRUE(FChanges.empty());
    const QString before = Ini();
    Pick("French", "Italian");
    FForm->setWindowState(Qt::WindowMaximized);
    CloseForm();
    EXPECT_EQ(Ini(), before);
}

} // namespace
