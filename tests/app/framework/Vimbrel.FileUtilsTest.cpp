/*
 * Checks how command-line switches are parsed and how they decide where settings are kept.
 * ReadAppParams fills the global AppParams, and GetSettingsFileName and GetHotSavesPath then build
 * their paths from it, so a test calls ReadAppParams first. A folder given by switch wins over the
 * program's folder, which wins over a folder named after the settings file in the user's
 * configuration folder. The environment and AppParams belong to the whole process, so the fixture
 * saves or resets them around each test.
 */
#include "app/framework/Vimbrel.FileUtils.h"

#include "platform/Rtl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Points HOME and XDG_CONFIG_HOME at a temporary folder for the span of a test.
class FileUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FHome.isValid());
        FOldHome = qgetenv("HOME");
        FOldConfig = qgetenv("XDG_CONFIG_HOME");
        // qgetenv gives an empty array both for an unset and for an empty variable, so whether it
        // was set has to be remembered separately.
        FHadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("HOME", FHome.path().toUtf8());
        // The path is only announced here. The folder is not created, and several tests rely on
        // its absence.
        qputenv("XDG_CONFIG_HOME", Config().toUtf8());
    }
    void TearDown() override
    {
        qputenv("HOME", FOldHome);
        if (FHadConfig)
            qputenv("XDG_CONFIG_HOME", FOldConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
        // Later tests in the same process must not inherit the switches of this one.
        AppParams = TAppParams();
    }

    QString Config() const { return FHome.path() + QStringLiteral("/config"); }
    // The trailing slash is part of the result, so file names can be appended directly.
    static QString ExeFolder() { return QCoreApplication::applicationDirPath() + QLatin1Char('/'); }
    // Only the last suffix is removed: "tool.test.bin" would give "tool.test".
    static QString ExeName() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

    QTemporaryDir FHome;
    QByteArray FOldHome;
    QByteArray FOldConfig;
    bool FHadConfig = false;
};

TEST_F(FileUtilsTest, SwitchesAreParsedCaseInsensitively)
{
    struct Case
    {
        QStringList Params;
        std::function<bool(const TAppParams &)> Check;
    };
    // Besides the plain switches, the table fixes some finer rules. A short form must match as a
    // whole, so "-ab" and "-addfont" are not "-a", and "-mix" is not "-mi". When a switch is
    // repeated, the last one wins. A value starts after the first "=", so "-search=a=b" gives
    // "a=b", and it keeps its case although the switch name ignores case.
    const Case cases[] = {
        {{},
         [](const TAppParams &p) {
             return !p.AllowMultipleInstances && p.UseIni && p.SkinActive && !p.Combine &&
                    !p.ApplicationIniPath && p.IniPath.isEmpty() && p.ApplicationIniFilename.isEmpty() &&
                    p.SearchText.isEmpty();
         }},
        {{"-mi"}, [](const TAppParams &p) { return p.AllowMultipleInstances; }},
        {{"-M"}, [](const TAppParams &p) { return p.AllowMultipleInstances; }},
        {{"-NoIni"}, [](const TAppParams &p) { return !p.UseIni; }},
        {{"-ni"}, [](const TAppParams &p) { return !p.UseIni; }},
        {{"-noskin"}, [](const TAppParams &p) { return !p.SkinActive; }},
        {{"-NS"}, [](const TAppParams &p) { return !p.SkinActive; }},
        {{"-AppIniPath"}, [](const TAppParams &p) { return p.ApplicationIniPath; }},
        {{"-a"}, [](const TAppParams &p) { return p.ApplicationIniPath; }},
        {{"-addfont=Fira.ttf"}, [](const TAppParams &p) { return !p.ApplicationIniPath; }},
        {{"-ab"}, [](const TAppParams &p) { return !p.ApplicationIniPath; }},
        {{"-IniPath=/x/Y"}, [](const TAppParams &p) { return p.IniPath == "/x/Y"; }},
        {{"-ip=/a", "-ip=/b"}, [](const TAppParams &p) { return p.IniPath == "/b"; }},
        {{"-INIFILENAME=Work.ini"},
         [](const TAppParams &p) { return p.ApplicationIniFilename == "Work.ini"; }},
        {{"-if=w"}, [](const TAppParams &p) { return p.ApplicationIniFilename == "w"; }},
        {{"-search=a=b"}, [](const TAppParams &p) { return p.SearchText == "a=b"; }},
        {{"-S=Text"}, [](const TAppParams &p) { return p.SearchText == "Text"; }},
        {{"-combine"}, [](const TAppParams &p) { return p.Combine; }},
        {{"-C", "out.txt", "a.txt"}, [](const TAppParams &p) { return p.Combine; }},
        {{"file.txt", "-runcommand", "x"}, [](const TAppParams &p) { return p.UseIni && !p.Combine; }},
        {{"-mix"}, [](const TAppParams &p) { return !p.AllowMultipleInstances; }},
    };
    for (const Case &c : cases) {
        // Each call must start from the defaults. The row with "-ab" expects ApplicationIniPath to
        // be false right after rows that turned it on.
        ReadAppParams(c.Params);
        EXPECT_TRUE(c.Check(AppParams)) << c.Params.join(' ').toStdString();
    }
}

TEST_F(FileUtilsTest, DefaultFolderIsCreatedInTheUsersConfigFolder)
{
    ReadAppParams({});
    const QString folder = Config() + QLatin1Char('/') + ExeName() + QLatin1Char('/');
    // This has to be checked before the next call, because asking for the settings file name
    // creates the folder.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(GetSettingsFileName(2), folder + ExeName() + ".ini");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(GetHotSavesPath(), folder + "HotSaves/");
    // The path for hot saves is only composed; asking for it does not create that last folder.
    EXPECT_FALSE(QFileInfo::exists(folder + "HotSaves"));
}

TEST_F(FileUtilsTest, WithoutXdgConfigHomeTheFolderIsDotConfig)
{
    // TearDown puts the variable back if it was set before the test.
    qunsetenv("XDG_CONFIG_HOME");
    ReadAppParams({});
    EXPECT_EQ(GetSettingsFileName(2), FHome.path() + "/.config/" + ExeName() + "/" + ExeName() + ".ini");
}

TEST_F(FileUtilsTest, EveryKindHasItsExtension)
{
    ReadAppParams({"-if=work.ini"});
    // The folder is named after the settings file without its extension, so "work.ini" leads to
    // "work/".
    const QString folder = Config() + "/work/";
    // Each kind replaces the extension, and kind 4 also puts "Uni" before it: "work.ini" becomes
    // "workUni.ini".
    const std::pair<int, const char *> kinds[] = {
        {0, "work.aichat"}, {1, "work.chatgpt"},  {2, "work.ini"},      {3, "work.out"},
        {4, "workUni.ini"}, {8, "work.snippets"}, {9, "work.bookmarks"}};
    for (const auto &[kind, name] : kinds)
        EXPECT_EQ(GetSettingsFileName(kind), folder + name) << kind;
    // A number without a file kind raises an exception and does not give an empty name.
    EXPECT_THROW(GetSettingsFileName(5), Exception);
}

TEST_F(FileUtilsTest, BaseNameWithoutExtensionOrWithFolder)
{
    // The folder part "../elsewhere/" is dropped, and "plain" serves as both the folder and the
    // base name.
    ReadAppParams({"-if=../elsewhere/plain"});
    EXPECT_EQ(GetSettingsFileName(4), Config() + "/plain/plainUni.ini");
    EXPECT_EQ(GetSettingsFileName(9), Config() + "/plain/plain.bookmarks");
}

TEST_F(FileUtilsTest, AppIniPathPutsFilesBesideTheProgram)
{
    ReadAppParams({"-a"});
    EXPECT_EQ(GetSettingsFileName(2), ExeFolder() + ExeName() + ".ini");
    EXPECT_EQ(GetSettingsFileName(8), ExeFolder() + ExeName() + ".snippets");
    EXPECT_EQ(GetHotSavesPath(), ExeFolder() + "HotSaves/");
    // When the program's folder is used, nothing may be created in the configuration folder.
    EXPECT_FALSE(QFileInfo::exists(Config()));
}

TEST_F(FileUtilsTest, IniPathWinsAndIsNotCreated)
{
    const QString dir = FHome.path() + "/chosen";
    // All three switches are given together: the path from "-ip" beats "-a", while the file name
    // from "-if" still applies.
    ReadAppParams({"-ip=" + dir, "-a", "-if=work.ini"});
    EXPECT_EQ(GetSettingsFileName(2), dir + "/work.ini");
    EXPECT_EQ(GetSettingsFileName(4), dir + "/workUni.ini");
    EXPECT_FALSE(QFileInfo::exists(dir));
    // A path that already ends in a slash does not get a second one.
    ReadAppParams({"-ip=" + dir + "/"});
    EXPECT_EQ(GetSettingsFileName(2), dir + "/" + ExeName() + ".ini");
}

TEST_F(FileUtilsTest, IniBesideTheProgramSelectsItsFolderEvenWithAnotherName)
{
    const QString beside = ExeFolder() + ExeName() + ".ini";
    // Stops before a settings file that really exists here could be overwritten and then deleted.
    ASSERT_FALSE(QFileInfo::exists(beside));
    {
        QFile f(beside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The file beside the program is found under the program's own name, although the settings
    // file is to be called work.ini.
    ReadAppParams({"-if=work.ini"});
    const QString settings = GetSettingsFileName(2);
    // Removed once both calls are done, so that the file cannot steer the tests that follow.
    QFile::remove(beside);
    // No "-a" was given: finding the file is what sets the flag.
    EXPECT_TRUE(AppParams.ApplicationIniPath);
    EXPECT_EQ(settings, ExeFolder() + "work.ini");
}

TEST_F(FileUtilsTest, UncreatableFolderRaises)
{
    // A file where the configuration folder should be.
    QFile blocker(Config());
    // A folder cannot be created below a plain file, so making the settings folder must fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ReadAppParams({});
    try {
        GetSettingsFileName(2);
        // Reached only if the call returned normally.
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().startsWith("Can't create path " + Config())) << e.Message().toStdString();
    }
}

TEST_F(FileUtilsTest, ApplicationPathIsTheProgramsFolderInTheBuildTree)
{
    EXPECT_EQ(GetApplicationPath(), ExeFolder());
    EXPECT_EQ(GetThemesPath(), ExeFolder() + "Themes/");
}

} // namespace
