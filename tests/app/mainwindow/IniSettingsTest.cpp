// The main window's own sections of the settings file: the item lists and their stored forms, the
// placement per monitor set, the carry-over of the former AI chat's keys and the "-noini" values.

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/mainwindow/Quillmate.Form.Main.IniSettings.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "tests/app/PrivateSettings.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFrame>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace mainsettings;

// Fixture for tests that run a whole main window against a settings file in a private directory.
// The usual path is UseIni to write the file, MakeForm to have a window read it, changes through
// the options container, and Form.reset() to have the window write the file back. The options
// container, its secret hooks and AppParams are shared by the process, so TearDown puts the hooks
// and AppParams back.
class IniSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works on settings that
        // were not redirected into Dir.
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
    }

    void TearDown() override
    {
        // The window goes first: it still writes its settings while it is destroyed, and needs the
        // test's hooks and AppParams for that.
        Form.reset();
        TOptionsContainer::ProtectSecret = OldProtect;
        TOptionsContainer::UnprotectSecret = OldUnprotect;
        AppParams = TAppParams();
    }

    // The settings file in use, holding AText before the window is made.
    void UseIni(const QByteArray &AText)
    {
        // A test that never calls UseIni keeps the default parameters and so runs without a
        // settings file.
        AppParams.UseIni = true;
        // Opening with WriteOnly truncates, so a second call replaces the whole text instead of
        // adding to it. The file is closed when the function returns, before a window reads it.
        QFile file(GetSettingsFileName(2));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText);
    }

    // The monitors are set only after the window is made, so placement tests must call show()
    // afterwards to see their effect.
    void MakeForm(const QList<TMonitorInfo> *AMonitors = nullptr)
    {
        // The new window is built before the assignment destroys an old one. With an old one still
        // alive, the new window would read the file before the old one had written it, so tests
        // call Form.reset() first.
        Form = std::make_unique<TMainForm>(QStringList());
        Form->ConfirmSaveChanges = [] { return 7; };
        // A copy: the window asks again when it writes its placement at its end, after the test's
        // own list may be gone.
        if (AMonitors)
            Form->OnGetMonitors = [monitors = *AMonitors] { return monitors; };
    }

    // A file that cannot be opened gives an empty text. A check that something is absent would
    // then pass as well, so it needs a positive check beside it.
    static QByteArray SettingsText()
    {
        QFile file(GetSettingsFileName(2));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
    // Both hooks are captured when the fixture is constructed, before SetUp or a test body can
    // replace them.
    decltype(TOptionsContainer::ProtectSecret) OldProtect = TOptionsContainer::ProtectSecret;
    decltype(TOptionsContainer::UnprotectSecret) OldUnprotect = TOptionsContainer::UnprotectSecret;
};

TEST_F(IniSettingsTest, ToolValuesSplitOnTheSeparatorAndWriteTheirBooleansAsNumbers)
{
    // A stored value may end early: with three fields only the file name, directory and parameters
    // are set, and the other four stay empty or false.
    const TExecuteFileLine three = ExecuteItemFromValue(QStringLiteral("/usr/bin/make@#/%&/src@#/%&-j4"));
    EXPECT_EQ(three.Item.Filename, QStringLiteral("/usr/bin/make"));
    EXPECT_EQ(three.Item.WorkingDirectory, QStringLiteral("/src"));
    EXPECT_EQ(three.Item.Parameters, QStringLiteral("-j4"));
    EXPECT_TRUE(three.Item.Shortcut.isEmpty());
    EXPECT_TRUE(three.Name.isEmpty());
    EXPECT_FALSE(three.Item.ShowOutput);
    EXPECT_FALSE(three.Item.SaveActiveFile);

    TExecuteFileLine tool;
    tool.Name = QStringLiteral("Build");
    tool.Item.Filename = QStringLiteral("make");
    tool.Item.ShowOutput = true;
    // The field order is file name, directory, parameters, shortcut, name, ShowOutput,
    // SaveActiveFile. Empty fields keep their separators, hence four of them between "make" and
    // "Build"; true is written as -1 and false as 0.
    EXPECT_EQ(ExecuteItemValue(tool), QStringLiteral("make@#/%&@#/%&@#/%&@#/%&Build@#/%&-1@#/%&0"));

    // Any non-zero number and "True" read as true; the last field is the whole rest.
    for (const char *flag : {"-1", "1", "7", "True"})
        EXPECT_TRUE(ExecuteItemFromValue(QStringLiteral("a@#/%&@#/%&@#/%&@#/%&b@#/%&%1@#/%&0").arg(QLatin1String(flag)))
                        .Item.ShowOutput)
            << flag;
    // The seventh field is "-1@#/%&x" as a whole, which is neither a number nor "True". Splitting
    // it once more would give -1 and so true.
    EXPECT_FALSE(ExecuteItemFromValue(QStringLiteral("a@#/%&@#/%&@#/%&@#/%&b@#/%&0@#/%&-1@#/%&x")).Item.SaveActiveFile);
}

TEST_F(IniSettingsTest, ListsLeaveGapsForEmptyEntriesAndKeepLineBreaksOut)
{
    const QString name = Dir.filePath(QStringLiteral("lists.ini"));
    {
        // The block ends the writer's life before the file is read back as raw bytes.
        TIniFile ini(name);
        // The key is the entry's position in the list. Of the six entries, number 2 is empty and
        // numbers 4 and 5 hold a line break, so just the keys 0, 1 and 3 are written.
        WriteListSection(ini, QStringLiteral("FileReopenFiles"),
                         {QStringLiteral("/a.txt"), QStringLiteral("/b.txt"), QString(), QStringLiteral("/d.txt"),
                          QStringLiteral("/x\n[Options]\nEnableSkinEngine=False"), QStringLiteral("/y\r.txt")});
    }
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("0=/a.txt\r\n1=/b.txt\r\n3=/d.txt\r\n"))) << text.toStdString();
    // Written as it stands, entry 4 would end its own line and open a section that changes an
    // option.
    EXPECT_FALSE(text.contains(QStringLiteral("[Options]")));
    EXPECT_FALSE(text.contains(QStringLiteral("/y")));
    TIniFile ini(name);
    // Reading closes the gap: the keys 0, 1 and 3 become the positions 0, 1 and 2.
    EXPECT_EQ(ReadListSection(ini, QStringLiteral("FileReopenFiles")),
              (QStringList{QStringLiteral("/a.txt"), QStringLiteral("/b.txt"), QStringLiteral("/d.txt")}));
    EXPECT_TRUE(ReadListSection(ini, QStringLiteral("Missing")).isEmpty());
}

TEST_F(IniSettingsTest, CommandListsGetTheirDefaultsOnlyWhenTheirSectionIsMissing)
{
    // Three cases in one file: a section that is there but empty, a section whose single key is 5
    // rather than 0, and no section at all for the PowerShell items.
    UseIni("[CommandPromptItems]\r\n\r\n[ExecuteFileItems]\r\n5=cc@#/%&/w@#/%&-v\r\n");
    MakeForm();
    TOptionsContainer *options = OptionsContainer();
    EXPECT_TRUE(options->CommandPromptStrings().isEmpty());
    ASSERT_EQ(options->PowerShellStrings().size(), 6);
    EXPECT_EQ(options->PowerShellStrings().first(), QStringLiteral("Get-Process"));
    ASSERT_EQ(options->ExecuteFileStrings().size(), 1);
    EXPECT_EQ(options->ExecuteFileStrings()[0].Item.Parameters, QStringLiteral("-v"));
    // The window must be gone before the next UseIni, or its closing write would replace the new
    // text.
    Form.reset();

    UseIni("");
    MakeForm();
    const QStringList prompts = OptionsContainer()->CommandPromptStrings();
    // With no section in the file the built-in list applies. The quotes in its last line show that
    // they are not stripped on the way.
    ASSERT_EQ(prompts.size(), 10);
    EXPECT_EQ(prompts.filter(QStringLiteral("(admin)")).size(), 2);
    EXPECT_EQ(prompts.last().count(QLatin1Char('"')), 2);
    EXPECT_EQ(prompts.first(), QStringLiteral("df -h"));
}

TEST_F(IniSettingsTest, GeneratedListsComeBackEqualAndPythonReadsTheSameValues)
{
    UseIni("");
    MakeForm();
    TOptionsContainer *options = OptionsContainer();
    QList<TExecuteFileLine> tools;
    QStringList reopen, favourites, macros, prompts;
    // Twelve entries take the keys past 9, so an order by text (0, 1, 10, 11, 2) would show up.
    // The values hold "=", ";", quotes and non-ASCII letters; the remainders by 2 and 3 vary the
    // optional fields: tool 0 has neither directory nor shortcut, tool 5 has both.
    for (int i = 0; i < 12; ++i) {
        TExecuteFileLine tool;
        tool.Name = QStringLiteral("Tool %1; a=b ü€").arg(i);
        tool.Item.Filename = QStringLiteral("/opt/tool %1/run=%1").arg(i);
        tool.Item.WorkingDirectory = i % 3 ? QStringLiteral("/work/ö;%1").arg(i) : QString();
        tool.Item.Parameters = QStringLiteral("\"$(File)\" -n %1").arg(i);
        tool.Item.Shortcut = i % 2 ? QStringLiteral("Ctrl+Shift+%1").arg(i) : QString();
        tool.Item.ShowOutput = i % 2;
        tool.Item.SaveActiveFile = i % 3 == 0;
        tools << tool;
        reopen << QStringLiteral("/home/ü/file;%1=x.txt").arg(i);
        favourites << QStringLiteral("/f/%1 日本.md").arg(i);
        macros << QStringLiteral("/m/%1.macro").arg(i);
        prompts << QStringLiteral("echo \"%1\"; ls -l=").arg(i);
    }
    options->ExecuteFileStrings() = tools;
    options->ReopenFileStrings() = reopen;
    options->FavouriteFileStrings() = favourites;
    options->MacroReopenFileStrings() = macros;
    options->CommandPromptStrings() = prompts;
    options->PowerShellStrings() = {};
    // Destroying the window is what writes the lists to the file.
    Form.reset();

    // The container outlives the window, so the lists are emptied by hand. Otherwise the old
    // values could pass for values read from the file.
    options->ExecuteFileStrings().clear();
    options->ReopenFileStrings().clear();
    MakeForm();
    ASSERT_EQ(options->ExecuteFileStrings().size(), tools.size());
    for (int i = 0; i < tools.size(); ++i) {
        const TExecuteFileLine &back = options->ExecuteFileStrings()[i];
        EXPECT_EQ(back.Name, tools[i].Name);
        EXPECT_EQ(back.Item.Filename, tools[i].Item.Filename);
        EXPECT_EQ(back.Item.WorkingDirectory, tools[i].Item.WorkingDirectory);
        EXPECT_EQ(back.Item.Parameters, tools[i].Item.Parameters);
        EXPECT_EQ(back.Item.Shortcut, tools[i].Item.Shortcut);
        EXPECT_EQ(back.Item.ShowOutput, tools[i].Item.ShowOutput);
        EXPECT_EQ(back.Item.SaveActiveFile, tools[i].Item.SaveActiveFile);
    }
    EXPECT_EQ(options->ReopenFileStrings(), reopen);
    EXPECT_EQ(options->FavouriteFileStrings(), favourites);
    EXPECT_EQ(options->MacroReopenFileStrings(), macros);
    EXPECT_EQ(options->CommandPromptStrings(), prompts);
    // An emptied list stays empty rather than coming back as the defaults.
    EXPECT_TRUE(options->PowerShellStrings().isEmpty());

    // Another reader of the format sees the same values.
    QByteArray output;
    // The parser is set to take the text literally: "=" is the sole delimiter, "%" has no meaning
    // and the case of keys is kept. The encoding "utf-8-sig" accepts the file with or without a
    // byte order mark.
    const QByteArray script =
        "import configparser,sys\n"
        "c=configparser.ConfigParser(interpolation=None,delimiters=('=',),strict=False)\n"
        "c.optionxform=str\n"
        "c.read_string(open(sys.argv[1],encoding='utf-8-sig').read())\n"
        "sys.stdout.buffer.write('\\n'.join(v for k,v in c.items('FileReopenFiles')).encode())\n";
    ASSERT_TRUE(testsupport::RunPeer(QStringLiteral("python3"),
                                     {QStringLiteral("-c"), QString::fromUtf8(script), GetSettingsFileName(2)}, {},
                                     "python3", output));
    EXPECT_EQ(QString::fromUtf8(output), reopen.join(QLatin1Char('\n')));
}

TEST_F(IniSettingsTest, EachMonitorSetKeepsItsOwnPlacement)
{
    const QList<TMonitorInfo> two = {{96, true, QRect(0, 0, 1920, 1080)}, {144, false, QRect(1920, 0, 2560, 1440)}};
    // Each monitor adds its index, DPI, primary flag, left, top, width and height, and ":" joins
    // the monitors. A change to any of these therefore selects another section.
    EXPECT_EQ(MonitorSetSection(two), QStringLiteral("0=96DPI(True,0,0,1920,1080):1=144DPI(False,1920,0,2560,1440)"));

    // The offscreen screen is the only real one: the fake sets differ by name only, so that the
    // placement stays within the work area that the window is fitted to.
    QList<TMonitorInfo> monitors = {{96, true, QRect(0, 0, 800, 600)}};
    UseIni("");
    MakeForm(&monitors);
    Form->show();
    Form->setGeometry(40, 30, 500, 400);
    // The geometry is read back instead of assuming 500x400, since the window may adjust what it
    // was given.
    const QRect placed = Form->geometry();
    Form.reset();
    EXPECT_TRUE(SettingsText().contains("[0=96DPI(True,0,0,800,600)]"));

    // A new set starts centred at 80 % of the primary monitor.
    monitors = {{96, true, QRect(0, 0, 800, 600)}, {120, false, QRect(800, 0, 1000, 700)}};
    MakeForm(&monitors);
    Form->show();
    // 80 % of 800x600 is 640x480; centring leaves (800-640)/2 = 80 on the left and (600-480)/2 =
    // 60 at the top.
    EXPECT_EQ(Form->geometry(), QRect(80, 60, 640, 480));
    Form->setGeometry(10, 20, 300, 250);
    Form.reset();

    monitors = {{96, true, QRect(0, 0, 800, 600)}};
    MakeForm(&monitors);
    Form->show();
    // The first set gets its own placement back, not the 300x250 that was written last under the
    // other set.
    EXPECT_EQ(Form->geometry(), placed);
    Form.reset();

    monitors = {{96, true, QRect(0, 0, 800, 600)}, {120, false, QRect(800, 0, 1000, 700)}};
    MakeForm(&monitors);
    Form->show();
    EXPECT_EQ(Form->geometry(), QRect(10, 20, 300, 250));
}

TEST_F(IniSettingsTest, BadPlacementsGiveAVisibleWindow)
{
    QList<TMonitorInfo> monitors = {{96, true, QRect(0, 0, 800, 600)}};
    // Left and Top lie far off the screen, Width is no number and Height is negative, so each
    // value fails in its own way.
    UseIni("[0=96DPI(True,0,0,800,600)]\r\nLeft=-5000\r\nTop=9000\r\nWidth=wide\r\nHeight=-3\r\n"
           "[Options]\r\nDirectoryWidth=x\r\nOutputPanelHeight=-20\r\n");
    MakeForm(&monitors);
    Form->show();
    const QRect work = Form->screen()->availableGeometry();
    EXPECT_TRUE(work.intersects(Form->geometry())) << Form->x() << "," << Form->y();
    // Both unusable sizes give way to the 80 % default of the 800x600 monitor.
    EXPECT_EQ(Form->size(), QSize(640, 480));
    EXPECT_GT(Form->PanelOutput->height(), 20);
}

TEST_F(IniSettingsTest, TheFormerChatKeysMoveOnceInOrderAndTheKeyNeverGoesUnwritten)
{
    TOptionsContainer::ProtectSecret = [](const QString &AKey, const QString &APlain) {
        return APlain.isEmpty() ? QString() : QStringLiteral("ref:%1:%2").arg(AKey, APlain);
    };
    TOptionsContainer::UnprotectSecret = [](const QString &AKey, const QString &AStored) {
        // The 5 covers "ref:" and the colon after the key. For AIChatAPIKeyOpenAI, 18 characters
        // long, the text from position 23 on is "sk-old".
        return AStored.startsWith(QStringLiteral("ref:%1:").arg(AKey)) ? AStored.mid(AKey.size() + 5) : QString();
    };
    UseIni("[Options]\r\nChatGPTProjectAPIKey=sk-old\r\nChatGPTShowInTab=True\r\nChatGPTModel=gpt-3\r\n"
           "ChatGPTTemperature=3\r\nChatGPTMaxTokensOfModel=8000\r\n");
    {
        // A file under the former name lets the test see it renamed from name 1 to name 0. The
        // block closes it before the window starts.
        QFile former(GetSettingsFileName(1));
        ASSERT_TRUE(former.open(QIODevice::WriteOnly));
        former.write("{}");
    }
    MakeForm();
    TOptionsContainer *options = OptionsContainer();
    EXPECT_EQ(options->AIChatAPIKeyOpenAI(), QStringLiteral("sk-old"));
    EXPECT_TRUE(options->AIChatShowInTab());
    EXPECT_EQ(options->AIChatTemperature(), 3);
    EXPECT_EQ(options->AIChatMaxTokensOfModel(), 8000);
    // No former key was given for this value or the timeout, so both show their defaults.
    EXPECT_EQ(options->AIChatTopP(), 10);
    EXPECT_EQ(options->AIChatConnectionTimeout(), 60000);
    EXPECT_TRUE(QFile::exists(GetSettingsFileName(0)));
    EXPECT_FALSE(QFile::exists(GetSettingsFileName(1)));
    // Before any later write (a crash now loses nothing): the key's reference stands, the old keys are gone.
    const QByteArray text = SettingsText();
    EXPECT_TRUE(text.contains("AIChatAPIKeyOpenAI=ref:AIChatAPIKeyOpenAI:sk-old")) << text.toStdString();
    EXPECT_FALSE(text.contains("ChatGPT"));
    // Once moved, a second start changes nothing.
    options->SetAIChatTemperature(5);
    Form.reset();
    MakeForm();
    // The changed value 5 comes back instead of the former 3, so the old keys were not carried
    // over again.
    EXPECT_EQ(options->AIChatTemperature(), 5);
    EXPECT_EQ(options->AIChatAPIKeyOpenAI(), QStringLiteral("sk-old"));
}

TEST_F(IniSettingsTest, AKeyThatCannotBeStoredStaysWhereItWas)
{
    // With no function to protect a secret, the key cannot be stored in its new form. The old line
    // must then survive, or the user's key would be lost.
    TOptionsContainer::ProtectSecret = nullptr;
    UseIni("[Options]\r\nChatGPTProjectAPIKey=sk-old\r\nChatGPTTopP=4\r\n");
    MakeForm();
    EXPECT_TRUE(SettingsText().contains("ChatGPTProjectAPIKey=sk-old"));
}

TEST_F(IniSettingsTest, WithoutTheSettingsFileNothingIsWrittenAndTheListsStartEmpty)
{
    // A list left by an earlier window must not show in one that runs without a settings file.
    OptionsContainer()->ReopenFileStrings() = {QStringLiteral("/left/over.txt")};
    MakeForm();
    EXPECT_EQ(Form->FSkinSettings.Saturation, 10);
    EXPECT_TRUE(OptionsContainer()->ReopenFileStrings().isEmpty());
    // Here even the built-in commands are missing, unlike a start with an empty settings file,
    // which brings ten of them.
    EXPECT_TRUE(OptionsContainer()->CommandPromptStrings().isEmpty());
    EXPECT_TRUE(OptionsContainer()->ExecuteFileStrings().isEmpty());
    Form->show();
    // Closing is the moment at which a window with a settings file would write it.
    Form.reset();
    EXPECT_FALSE(QFile::exists(GetSettingsFileName(2)));
}

TEST_F(IniSettingsTest, SkinAndMagnifierKeysAreKeptAndWrittenBack)
{
    // OptimizingPriority is the exception among these keys: 5 goes in and 1 is written back. The
    // others return with the value they had.
    UseIni("[Options]\r\nSelectedSkin=Amber\r\nSkinSaturation=33\r\nSkinAllowGlowing=True\r\nArrowStyle=2\r\n"
           "OptimizingPriority=5\r\nMagnifierScaling=8\r\nMagnifierStyle=0\r\n[SkinKeys]\r\n0=a\r\n");
    MakeForm();
    EXPECT_EQ(Form->FSkinSettings.SelectedSkin, QStringLiteral("Amber"));
    EXPECT_EQ(Form->FSkinKeys, QStringList{QStringLiteral("a")});
    Form.reset();
    const QByteArray text = SettingsText();
    for (const char *line : {"SelectedSkin=Amber", "SkinSaturation=33", "SkinAllowGlowing=True", "ArrowStyle=2",
                             "OptimizingPriority=1", "MagnifierScaling=8", "MagnifierStyle=0", "0=a"})
        EXPECT_TRUE(text.contains(line)) << line;
}

} // namespace

namespace {

// What the window settings decide of every named widget.
QStringList WindowState(QWidget *AWindow)
{
    QStringList facts;
    for (QWidget *w : AWindow->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty())
            continue;
        // isVisibleTo reports a widget's state relative to the window, so it does not depend on
        // the window itself being on screen. The last two values go in with one call, so that a
        // "%8" inside the first is not replaced.
        facts << QStringLiteral("%1 %2 %3x%4..%5x%6 %7 %8")
                     .arg(w->objectName())
                     .arg(w->isVisibleTo(AWindow))
                     .arg(w->minimumWidth())
                     .arg(w->minimumHeight())
                     .arg(w->maximumWidth())
                     .arg(w->maximumHeight())
                     .arg(w->property("skinSection").toString(), w->styleSheet());
    }
    return facts;
}

TEST_F(IniSettingsTest, ApplyingTheWindowSettingsTwiceGivesTheSameWindow)
{
    MakeForm();
    Form->show();
    // The window starts from the defaults; these change afterwards, as the options dialog would.
    TOptionsContainer *options = OptionsContainer();
    options->SetSplitterSize(9);
    options->SetToolbarVisible(true);
    options->SetMenuBarIconSizeSmall(true);
    Form->ApplyWindowSettings();
    const QStringList once = WindowState(Form.get());
    // A setting applied as a difference, such as a height reduced again on each call, would drift
    // here and make the two lists differ.
    Form->ApplyWindowSettings();
    EXPECT_EQ(WindowState(Form.get()), once);
    // Every splitter takes the splitter size.
    EXPECT_EQ(Form->SplitterHorizontal->maximumHeight(), 9);
    ASSERT_TRUE(Form->FSplitterDirectory);
    EXPECT_EQ(Form->FSplitterDirectory->maximumWidth(), 9);
    // A small menu bar is 8 lower.
    EXPECT_EQ(Form->PanelMenuBar->maximumHeight(), TOptionsContainer::ScaleInt(77, Form.get()));
}

} // namespace
