// The AI-chat settings of the chosen service and the model names offered for it.

#include "app/framework/Quillmate.Options.Container.h"

#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace aichattest {

// Each test gets a settings file in a temporary folder of its own and an options object on which
// NoIni was called, so the user's real settings are neither read nor changed.
class AIChatSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // AppParams is global, so it is saved whole and put back in TearDown.
        FSavedParams = AppParams;
        // QTemporaryDir gives its path without a closing separator, and the file name is meant to
        // follow directly.
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        AppParams.ApplicationIniFilename = QStringLiteral("settings");
        AppParams.UseIni = true;
        FOptions.NoIni();
    }
    void TearDown() override { AppParams = FSavedParams; }

    QStringList Models()
    {
        // The entry put in beforehand must be gone from the result: the lists expected below do
        // not contain it, which shows that the call replaces the content instead of adding to it.
        QStringList items{QStringLiteral("left over")};
        FOptions.GetAIChatModelStrings(items);
        return items;
    }

    QTemporaryDir FDir;
    TAppParams FSavedParams;
    TOptionsContainer FOptions;
};

TEST_F(AIChatSettingsTest, OnlyTheExactNamesChooseOpenAIOrDeepSeek)
{
    // The comparison is exact in letter case and blanks, and anything unknown, the empty name
    // included, falls back to caAIML.
    const std::pair<const char *, TAIChatAPI> cases[] = {
        {"OpenAI", TAIChatAPI::caOpenAI}, {"DeepSeek", TAIChatAPI::caDeepSeek}, {"AI/ML", TAIChatAPI::caAIML},
        {"openai", TAIChatAPI::caAIML},   {"DEEPSEEK", TAIChatAPI::caAIML},     {"", TAIChatAPI::caAIML},
        {" OpenAI", TAIChatAPI::caAIML},
    };
    for (const auto &[name, api] : cases) {
        FOptions.SetAIChatAPI(QString::fromUtf8(name));
        EXPECT_EQ(FOptions.GetAIChatAPI(), api) << name;
    }
}

TEST_F(AIChatSettingsTest, KeyModelAndAddressesFollowTheChosenService)
{
    FOptions.SetAIChatAPI(QStringLiteral("DeepSeek"));
    // The setters without a service name write to the service chosen at that moment, so the order
    // matters: the service first, then model and key. The other two services must keep "gpt-5" and
    // an empty key.
    FOptions.SetAIChatModel(QStringLiteral("deepseek-reasoner"));
    FOptions.SetAIChatAPIKey(QStringLiteral("a2V5"));
    EXPECT_EQ(FOptions.AIChatDeepSeekModel(), QStringLiteral("deepseek-reasoner"));
    EXPECT_EQ(FOptions.AIChatOpenAIModel(), QStringLiteral("gpt-5"));
    EXPECT_EQ(FOptions.AIChatAIMLModel(), QStringLiteral("gpt-5"));
    EXPECT_EQ(FOptions.AIChatAPIKeyDeepSeek(), QStringLiteral("a2V5"));
    EXPECT_EQ(FOptions.AIChatAPIKeyOpenAI(), QString());
    EXPECT_EQ(FOptions.AIChatAPIKeyAIML(), QString());

    QStringList bases, pages;
    for (const char *name : {"OpenAI", "DeepSeek", "AI/ML"}) {
        FOptions.SetAIChatAPI(QString::fromUtf8(name));
        EXPECT_TRUE(FOptions.AIChatBaseUrl().startsWith(QStringLiteral("https://"))) << name;
        EXPECT_TRUE(FOptions.AIChatBaseUrl().endsWith(QStringLiteral("/v1"))) << name;
        EXPECT_TRUE(FOptions.AIChatAPIKeyUrl().startsWith(QStringLiteral("https://"))) << name;
        bases << FOptions.AIChatBaseUrl();
        pages << FOptions.AIChatAPIKeyUrl();
    }
    // Three entries left after removing duplicates mean that no two services share an address.
    bases.removeDuplicates();
    pages.removeDuplicates();
    EXPECT_EQ(bases.size(), 3);
    EXPECT_EQ(pages.size(), 3);
    // The loop ended on "AI/ML", so these read that service's values, which the DeepSeek settings
    // above must not have touched.
    EXPECT_EQ(FOptions.AIChatAPIKey(), QString());
    EXPECT_EQ(FOptions.AIChatModel(), QStringLiteral("gpt-5"));
}

TEST_F(AIChatSettingsTest, WithoutASectionTheBuiltInListIsOffered)
{
    // "gpt-5" is one of OpenAI's names: nothing is appended.
    FOptions.SetAIChatAPI(QStringLiteral("OpenAI"));
    QStringList models = Models();
    ASSERT_EQ(models.size(), 28);
    EXPECT_EQ(models.first(), QStringLiteral("chatgpt-4o-latest"));
    EXPECT_EQ(models[11], QStringLiteral("gpt-5"));
    EXPECT_EQ(models.last(), QStringLiteral("o4-mini"));
    // Nor in other letter case.
    FOptions.SetAIChatOpenAIModel(QStringLiteral(" GPT-4O "));
    // The blanks around " GPT-4O " are ignored too; otherwise the name would be appended and the
    // count would be 29.
    EXPECT_EQ(Models().size(), 28);

    FOptions.SetAIChatAPI(QStringLiteral("DeepSeek"));
    FOptions.SetAIChatDeepSeekModel(QStringLiteral("my-model"));
    // A model the list lacks goes to its end, while one of blanks only, as below, adds nothing.
    EXPECT_EQ(Models(), (QStringList{"deepseek-chat", "deepseek-reasoner", "my-model"}));
    FOptions.SetAIChatDeepSeekModel(QStringLiteral("  "));
    EXPECT_EQ(Models(), (QStringList{"deepseek-chat", "deepseek-reasoner"}));

    FOptions.SetAIChatAPI(QStringLiteral("AI/ML"));
    FOptions.SetAIChatAIMLModel(QString());
    models = Models();
    // No model is set here, so this is the length of the built-in list alone.
    ASSERT_EQ(models.size(), 275);
    EXPECT_EQ(models.first(), QStringLiteral("aai/slam-1"));
    EXPECT_EQ(models[38], QStringLiteral("BAAI/bge-base-en-v1.5"));
    EXPECT_EQ(models.last(), QStringLiteral("zhipu/glm-4.6"));
    // The return value is the number of entries removed, so 0 means that no name occurs twice.
    EXPECT_EQ(models.removeDuplicates(), 0);
    // The caches stay empty: a section written later is still found.
    EXPECT_TRUE(FOptions.AIChatAIMLModelsStrings().isEmpty());
}

TEST_F(AIChatSettingsTest, TheSectionsNamesAreOfferedAndKeptInTheCache)
{
    {
        // The inner block destroys the ini object before the options read the file.
        TIniFile ini(GetSettingsFileName(2));
        // The section name has to match the one the container looks up letter for letter, "AIChar"
        // included, or the built-in list is offered instead.
        ini.WriteString(QStringLiteral("AICharOpenAIModels"), QStringLiteral("0"),
                        QStringLiteral("model-one"));
        ini.WriteString(QStringLiteral("AICharOpenAIModels"), QStringLiteral("1"),
                        QStringLiteral("model-two"));
        ini.WriteString(QStringLiteral("AICharDeepSeekModels"), QStringLiteral("0"), QStringLiteral("other"));
    }
    FOptions.SetAIChatAPI(QStringLiteral("OpenAI"));
    EXPECT_EQ(Models(), (QStringList{"model-one", "model-two", "gpt-5"}));
    // The chosen "gpt-5" is appended to the offered list only; the cache holds just what the file
    // had.
    EXPECT_EQ(FOptions.AIChatOpenAIModelsStrings(), (QStringList{"model-one", "model-two"}));
    EXPECT_EQ(TOptionsContainer::AIChatModelsSection(TAIChatAPI::caAIML), QStringLiteral("AICharAIMLModels"));

    // Once the cache holds lines, the file is not read again; a line with "=" offers what follows it.
    QFile::remove(GetSettingsFileName(2));
    // The accessor returns a reference, so the cache can be filled directly. With the file gone,
    // these names can come from nowhere else.
    FOptions.AIChatOpenAIModelsStrings() = QStringList{"a=model-a", "model-b"};
    // Matches "model-b" without regard to letter case, so no third name is added.
    FOptions.SetAIChatOpenAIModel(QStringLiteral("MODEL-B"));
    EXPECT_EQ(Models(), (QStringList{"model-a", "model-b"}));
}

} // namespace aichattest
