/*
 * Exercises the options container through real files in a temporary folder. A test fills a
 * container or gives it its defaults, has it write its files, and then checks the raw bytes, the
 * parsed lines or a second container that reads them back. The fixture points the global AppParams
 * at that folder before a test and puts the old values back afterwards. A new container holds zero
 * and empty values until NoIni or ReadIniFile runs, so most tests call one of them first. The
 * hooks for secrets and ini errors are static, shared by all containers, and have to be cleared
 * after use.
 */
#include "app/framework/Quillmate.Options.Container.h"

#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "platform/Keys.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using testsupport::ReadAll;

// Replaces the whole file, so the test decides each byte, the CRLF line ends included. ASSERT_TRUE
// needs a void function and on failure leaves only this helper; the calling test runs on.
void WriteAll(const QString &AName, const QByteArray &ABytes)
{
    QFile file(AName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ABytes);
}

// The lines of the "Options" section of a file written by the container.
QStringList OptionLines(const QString &AName)
{
    QString text = QString::fromUtf8(ReadAll(AName));
    // A byte order mark left in the text would stick to "[Options]", and the exact match below
    // would miss that line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    const qsizetype start = lines.indexOf(QStringLiteral("[Options]"));
    QStringList result;
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].startsWith(QLatin1Char('[')); ++i)
        if (!lines[i].isEmpty())
            result.append(lines[i]);
    return result;
}

// Settings and snippets files in a folder of their own, the settings file in use.
class OptionsContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FSavedParams = AppParams;
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        AppParams.ApplicationIniFilename = QStringLiteral("settings");
        AppParams.UseIni = true;
        // Asked for after AppParams is set, so that the names lie in the temporary folder and not
        // among the user's own settings.
        FSettings = GetSettingsFileName(2);
        FSnippets = GetSettingsFileName(8);
    }
    void TearDown() override
    {
        // AppParams and the two hooks outlive the fixture object; left as they are, they would
        // carry over into the next test of the same process.
        AppParams = FSavedParams;
        TOptionsContainer::ProtectSecret = nullptr;
        TOptionsContainer::UnprotectSecret = nullptr;
    }

    // GoogleTest builds a new fixture object for each test, so each one starts with an empty
    // folder, which is deleted along with the object.
    QTemporaryDir FDir;
    TAppParams FSavedParams;
    QString FSettings;
    QString FSnippets;
};

// Pins the stored format: byte order mark, line ends, number of lines, and some keys at fixed
// positions. Adding, removing or moving an option in the catalogue means adjusting the counts and
// indexes here.
TEST_F(OptionsContainerTest, FromScratchFileHoldsTheCatalogueInOrder)
{
    TOptionsContainer options;
    options.NoIni();
    options.WriteIniFile();

    const QByteArray bytes = ReadAll(FSettings);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF[Options]\r\n"));
    const QStringList lines = OptionLines(FSettings);
    // Fatal on purpose, because the checks below index the list up to 670.
    ASSERT_EQ(lines.size(), 671);
    EXPECT_EQ(lines[0], "Layout=0");
    EXPECT_EQ(lines[178], "MinimapChecked=False");
    // Keys may be spelled differently from their accessors, as here and in TidyWrapAttibutes.
    // Correcting the spelling would cut off the values in settings files that users already have.
    EXPECT_EQ(lines[212], "FileMinimunShowProgressSize=4194304");
    EXPECT_EQ(lines[613], "TidyWrapAttibutes=False");
    EXPECT_EQ(lines[667], "AIChatMaxTokensOfModel=4096");
    EXPECT_EQ(lines[670], "AIChatAIMLBaseUrl=https://api.aimlapi.com/v1");
    EXPECT_TRUE(lines.contains("CompletionProposalShortcut=Ctrl+Space"));
    EXPECT_TRUE(lines.contains("TextFoldingOutlineCharacter=."));
    EXPECT_TRUE(lines.contains("TidyCSSPrefix=c"));
    EXPECT_TRUE(lines.contains("SearchAutoCompleteDelayInterval=500"));

    // Each member's type follows from its default in the catalogue.
    int booleans = 0, integers = 0, texts = 0;
    for (const auto &member : TOptionsContainer::IniDeclarations().Members()) {
        switch (member.Type.Kind) {
        case TIniTypeKind::tkEnumeration:
            ++booleans;
            break;
        case TIniTypeKind::tkInteger:
            ++integers;
            break;
        // Characters, strings and byte strings all end up in this count.
        default:
            ++texts;
        }
    }
    // The three counts add up to the 671 lines checked above (437 + 162 + 72), one line for each
    // member.
    EXPECT_EQ(booleans, 437);
    EXPECT_EQ(integers, 162);
    EXPECT_EQ(texts, 72);
}

// Uses Python's configparser as a second opinion, so that a mistake shared by the container's own
// writer and reader cannot hide. The pairs are compared in file order.
TEST_F(OptionsContainerTest, AnIniReaderOfAnotherMakeReadsTheSamePairs)
{
    TOptionsContainer options;
    options.NoIni();
    options.WriteIniFile();
    // Three defaults of configparser have to be turned off: interpolation would treat a percent
    // sign as special, optionxform would turn keys into lower case, and plain utf-8 would leave
    // the byte order mark in front of the first header. A key that occurred twice would make the
    // parser raise an error, and the comparison would fail.
    const QString script = QStringLiteral(
        "import configparser,sys\n"
        "c=configparser.ConfigParser(interpolation=None)\n"
        "c.optionxform=str\n"
        "c.read(sys.argv[1],encoding='utf-8-sig')\n"
        "sys.stdout.write('\\n'.join(k+'='+v for k,v in c['Options'].items()))\n");
    QProcess python;
    python.start(testsupport::PeerPath(QStringLiteral("python3")), {QStringLiteral("-c"), script, FSettings});
    ASSERT_TRUE(python.waitForFinished(20000));
    if (python.error() == QProcess::FailedToStart)
        GTEST_FAIL()
            << "python3 is not installed: install the Debian package \"python3\" (scripts/install-deps)";
    const QStringList pairs = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    EXPECT_EQ(pairs, OptionLines(FSettings));
}

// The constructor does not apply the declared defaults. Code that uses a container before NoIni or
// ReadIniFile sees a tab width of 0 instead of 2 and a null character instead of a dot.
TEST_F(OptionsContainerTest, DefaultsExistOnlyAfterNoIniOrReadIniFile)
{
    TOptionsContainer options;
    EXPECT_EQ(options.DefaultHighlighter(), "");
    EXPECT_EQ(options.TabWidth(), 0);
    EXPECT_FALSE(options.ShowCodeFolding());
    EXPECT_TRUE(options.TextFoldingOutlineCharacter().isNull());

    options.NoIni();
    EXPECT_EQ(options.TabWidth(), 2);
    EXPECT_EQ(options.RightMarginPosition(), 120);
    EXPECT_EQ(options.DefaultHighlighter(), "Text");
    EXPECT_EQ(options.DefaultColor(), "Windows 11 Dark");
    EXPECT_EQ(options.TextFontName(), "Consolas");
    EXPECT_EQ(options.CompletionProposalShortcut(), "Ctrl+Space");
    EXPECT_EQ(options.TextFoldingOutlineCharacter(), QChar('.'));
    EXPECT_EQ(options.TidyCSSPrefix(), QByteArray("c"));
    EXPECT_EQ(options.CodeFoldingDelayInterval(), 300u);

    TOptionsContainer fresh;
    fresh.ReadIniFile(); // no settings file yet: the declared defaults
    EXPECT_EQ(fresh.TabWidth(), 2);
    EXPECT_EQ(fresh.DefaultHighlighter(), "Text");
}

TEST_F(OptionsContainerTest, ThemeAndHighlighterNamesAreNormalised)
{
    TOptionsContainer options;
    // The setters clean the names: each trailing " [TM]" goes, so "Dark [TM] [TM]" loses both, and
    // the highlighter name "MS-DOS Batch" becomes "Batch".
    options.SetDefaultColor("Monokai [TM]");
    options.SetCompareColor("Dark [TM] [TM]");
    options.SetDefaultHighlighter("MS-DOS Batch");
    EXPECT_EQ(options.DefaultColor(), "Monokai");
    EXPECT_EQ(options.CompareColor(), "Dark");
    EXPECT_EQ(options.DefaultHighlighter(), "Batch");

    // The same cleaning has to happen to values that come from a file, not just to those passed to
    // a setter.
    WriteAll(FSettings, "[Options]\r\nDefaultColor=Ocean [TM]\r\nCompareColor=Blue [TM]\r\n"
                        "DefaultHighlighter=MS-DOS Batch\r\n");
    TOptionsContainer loaded;
    loaded.ReadIniFile();
    EXPECT_EQ(loaded.DefaultColor(), "Ocean");
    EXPECT_EQ(loaded.CompareColor(), "Blue");
    EXPECT_EQ(loaded.DefaultHighlighter(), "Batch");
    // Saving stores the cleaned name, so one load and save brings an older settings file up to
    // date.
    loaded.WriteIniFile();
    EXPECT_TRUE(OptionLines(FSettings).contains("DefaultHighlighter=Batch"));
}

TEST_F(OptionsContainerTest, StoredKeysAndBadTexts)
{
    // Each line tries one rule of the reader; the expectations below follow the same order.
    WriteAll(FSettings, "[Options]\r\n"
                        "MinimapVisible=True\r\n"
                        "FileMinimumShowProgressSize=1\r\n"
                        "FileMinimunShowProgressSize=777\r\n"
                        "TabWidth=abc\r\n"
                        "RightMarginPosition=\r\n"
                        "ShowCodeFolding=maybe\r\n"
                        "TextFoldingOutlineCharacter=ab\r\n"
                        "SearchAutoCompleteDelayInterval=-5\r\n"
                        "AutoIndent=0\r\n"
                        "HotExit=false\r\n"
                        "StayOnTop=1\r\n"
                        "LeftMarginWidth=True\r\n"
                        "MinimapWidth=  64 \r\n"
                        "Language=Deutsch\r\n");
    TOptionsContainer options;
    options.ReadIniFile();
    EXPECT_FALSE(options.MinimapVisible());                // only "MinimapChecked" counts
    EXPECT_EQ(options.FileMinimumShowProgressSize(), 777); // the stored spelling
    // A text that does not convert leaves the declared default in place: "abc" gives 2, an empty
    // value gives 120, "maybe" keeps True, and the two characters "ab" are not taken as one.
    EXPECT_EQ(options.TabWidth(), 2);
    EXPECT_EQ(options.RightMarginPosition(), 120);
    EXPECT_TRUE(options.ShowCodeFolding());
    EXPECT_EQ(options.TextFoldingOutlineCharacter(), QChar('.'));
    // This member is unsigned, so -5 is out of its range and counts as a bad text; it is neither
    // wrapped round to a huge number nor cut to 0.
    EXPECT_EQ(options.SearchAutoCompleteDelayInterval(), 500u);
    // Booleans are read from 0 and 1 as well as from words, and the word may be in lower case.
    EXPECT_FALSE(options.AutoIndent());
    EXPECT_FALSE(options.HotExit());
    EXPECT_TRUE(options.StayOnTop());
    // The other way round, an integer member accepts the word True as 1.
    EXPECT_EQ(options.LeftMarginWidth(), 1);
    // Blanks around a number are ignored.
    EXPECT_EQ(options.MinimapWidth(), 64);
    EXPECT_EQ(options.Language(), "Deutsch");
}

// A value of each member's type that differs from its default, with texts that an ini file must
// carry without harm.
void Randomise(TOptionsContainer &AOptions, QRandomGenerator &ARandom)
{
    const QStringList pieces = {"ä", "=", ";", "x", "Ω", " ", "[", "é", "#", "€"};
    auto text = [&](bool ASingleByte) {
        // The leading "v" and the closing "z" keep blanks away from both ends, where an ini reader
        // may trim them, and keep the text from being empty.
        QString s = QStringLiteral("v");
        const int length = 1 + ARandom.bounded(8);
        for (int i = 0; i < length; ++i) {
            const QString piece = pieces[ARandom.bounded(static_cast<int>(pieces.size()))];
            // The texts of the Tidy members are byte strings, as TidyCSSPrefix shows. Omega has no
            // place in a single-byte Western code page such as Windows-1252, whereas the other
            // pieces, the euro sign included, do.
            if (!ASingleByte || piece != "Ω")
                s += piece;
        }
        return s + QStringLiteral("z");
    };
    for (const auto &member : TOptionsContainer::IniDeclarations().Members()) {
        TIniValue value;
        switch (member.Type.Kind) {
        case TIniTypeKind::tkEnumeration:
            // Takes the opposite of the default: a default of True gives ordinal 0, otherwise 1. A
            // value that was never written or never read then shows up as a difference.
            value.Ordinal = member.Attribute.DefaultValue == "True" ? 0 : 1;
            break;
        case TIniTypeKind::tkInteger:
            // A negative minimum marks a signed member, which gets -100000 to 99999, as the upper
            // bound is excluded. The others get a full 32-bit number; the cast to 64 bits keeps
            // values from 2147483648 upwards positive.
            value.Ordinal = member.Type.Min < 0 ? ARandom.bounded(-100000, 100000)
                                                : static_cast<qint64>(ARandom.generate());
            break;
        case TIniTypeKind::tkChar:
            value.Text = QStringLiteral("ß");
            break;
        default:
            value.Text = text(member.Attribute.Name.startsWith("Tidy"));
        }
        member.Set(AOptions, value);
    }
    // The walk's setter of a secret takes its stored form; these take the plain text.
    AOptions.SetAIChatAPIKeyOpenAI(text(false));
    AOptions.SetAIChatAPIKeyDeepSeek(text(false));
    AOptions.SetAIChatAPIKeyAIML(text(false));
}

TEST_F(OptionsContainerTest, EveryMemberSurvivesAWriteAndARead)
{
    // A reversible stand-in for the secret store.
    TOptionsContainer::ProtectSecret = [](const QString &AKey, const QString &APlain) {
        // The stored form is the key name, a colon and the Base64 of the UTF-8 text. The reader
        // cuts off the name and the colon by length: for AIChatAPIKeyAIML that is 16 + 1 = 17
        // characters. Base64 is plain ASCII, so going through Latin-1 loses nothing.
        return AKey + QLatin1Char(':') + QString::fromLatin1(APlain.toUtf8().toBase64());
    };
    TOptionsContainer::UnprotectSecret = [](const QString &AKey, const QString &AStored) {
        return QString::fromUtf8(QByteArray::fromBase64(AStored.mid(AKey.size() + 1).toLatin1()));
    };
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    QRandomGenerator random(20261215);
    for (int round = 0; round < 3; ++round) {
        TOptionsContainer written;
        Randomise(written, random);
        written.WriteIniFile();
        TOptionsContainer read;
        read.ReadIniFile();
        // Compares through the same walk that set the values, so a new catalogue member is covered
        // without a change here. The member name in the message tells which one failed.
        for (const auto &member : TOptionsContainer::IniDeclarations().Members()) {
            const TIniValue a = member.Get(written), b = member.Get(read);
            EXPECT_EQ(a.Ordinal, b.Ordinal) << member.Attribute.Name.toStdString();
            EXPECT_EQ(a.Text, b.Text) << member.Attribute.Name.toStdString();
        }
        // The walk handles secrets in their stored form, so the plain texts are compared
        // separately through the accessors.
        EXPECT_EQ(read.AIChatAPIKeyOpenAI(), written.AIChatAPIKeyOpenAI());
        EXPECT_EQ(read.AIChatAPIKeyAIML(), written.AIChatAPIKeyAIML());
        // Looks at the file itself to show that the hook's output was stored, and not the plain
        // key.
        EXPECT_EQ(OptionLines(FSettings).filter("AIChatAPIKeyOpenAI=").join(""), "AIChatAPIKeyOpenAI=AIChatAPIKeyOpenAI:" + written.AIChatAPIKeyOpenAI().toUtf8().toBase64());
    }

    const QByteArray before = ReadAll(FSettings);
    const QDateTime stamp = QFileInfo(FSettings).lastModified();
    // Lets the clock move on, so that rewriting the file, even with the same bytes, would show in
    // its modification time. Saving unchanged options must leave the file alone.
    QThread::msleep(20);
    TOptionsContainer again;
    again.ReadIniFile();
    again.WriteIniFile();
    EXPECT_EQ(ReadAll(FSettings), before);
    EXPECT_EQ(QFileInfo(FSettings).lastModified(), stamp);
}

// The hooks are null here. The three key lines stay in the file with empty values, so the number
// and order of lines do not change, while the plain keys stay out of it.
TEST_F(OptionsContainerTest, ApiKeysAreWrittenEmptyWithoutASecretStore)
{
    TOptionsContainer options;
    options.NoIni();
    options.SetAIChatAPIKeyOpenAI("sk-open");
    options.SetAIChatAPIKeyDeepSeek("sk-deep");
    options.SetAIChatAPIKeyAIML("sk-aiml");
    options.WriteIniFile();
    const QStringList lines = OptionLines(FSettings);
    EXPECT_TRUE(lines.contains("AIChatAPIKeyOpenAI="));
    EXPECT_TRUE(lines.contains("AIChatAPIKeyDeepSeek="));
    EXPECT_TRUE(lines.contains("AIChatAPIKeyAIML="));
    EXPECT_FALSE(ReadAll(FSettings).contains("sk-"));
    EXPECT_EQ(options.AIChatAPIKeyOpenAI(), "sk-open"); // memory keeps the key
}

TEST_F(OptionsContainerTest, HighlightLinesCutDownLeaveOnlyTheirSectionsAtTheEnd)
{
    TOptionsContainer options;
    options.NoIni();
    options.WriteIniFile();
    // Gives three entries p0, p1 and p2; only the first has no highlighter, and only the middle
    // one ignores case, so the entry that moves up can be told from the one removed.
    for (int i = 0; i < 3; ++i)
        options.HighlightLineList().append(
            {"clRed", "clWhite", i == 0 ? QString() : QStringLiteral("JSON"), i == 1, QStringLiteral("p%1").arg(i)});
    options.WriteHighlightLine();
    // Entry p2 moves from index 2 to 1. The second write must therefore put it into HighlightLine1
    // and also remove HighlightLine2, which would otherwise come back as a third entry at the next
    // read.
    options.HighlightLineList().removeAt(1);
    options.WriteHighlightLine();

    TIniFile ini(FSettings);
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, (QStringList{"Options", "HighlightLine0", "HighlightLine1"}));
    QStringList keys;
    ini.ReadSection("HighlightLine1", keys);
    // The order of the keys is part of the file format and is not the order of the fields in the
    // record.
    EXPECT_EQ(keys, (QStringList{"HighlighterName", "Pattern", "Background", "Foreground", "IgnoreCase"}));

    TOptionsContainer read;
    read.ReadIniFile();
    ASSERT_EQ(read.HighlightLineList().size(), 2);
    EXPECT_EQ(read.HighlightLineList()[1].Pattern, "p2");
    EXPECT_EQ(read.HighlightLineList()[1].HighlighterName, "JSON");
    EXPECT_FALSE(read.HighlightLineList()[1].IgnoreCase);
}

TEST_F(OptionsContainerTest, HighlightLinesReadDefaultsAndStopAtAGap)
{
    // Sections are read by counting up from 0 until a number is missing. HighlightLine2 is absent,
    // so reading ends after two entries and HighlightLine3 is not reached. A missing IgnoreCase
    // counts as True, a missing Background as empty.
    WriteAll(FSettings, "[HighlightLine0]\r\nPattern=TODO\r\n[HighlightLine1]\r\nPattern=FIXME\r\nIgnoreCase=False\r\n"
                        "[HighlightLine3]\r\nPattern=lost\r\n");
    TOptionsContainer options;
    options.ReadIniFile();
    ASSERT_EQ(options.HighlightLineList().size(), 2);
    EXPECT_TRUE(options.HighlightLineList()[0].IgnoreCase);
    EXPECT_EQ(options.HighlightLineList()[0].Background, "");
    EXPECT_FALSE(options.HighlightLineList()[1].IgnoreCase);
}

TSnippetRecord ThreeLineSnippet()
{
    TSnippetRecord snippet;
    snippet.Description = "For loop";
    snippet.ExecuteWith = 1;
    snippet.GroupName = "Loops";
    snippet.HighlighterName = "C";
    snippet.Keyword = "for";
    snippet.PositionActive = true;
    // Positions are given as column, then row. The two numbers of each pair differ, so a mix-up of
    // column and row would be noticed.
    snippet.Position = {5, 2};
    snippet.SelectionActive = true;
    snippet.SelectionFrom = {2, 1};
    snippet.SelectionTo = {4, 3};
    snippet.ShortCut = TextToShortCut("Ctrl+Shift+F");
    // The middle line carries leading blanks, double quotes and a letter outside ASCII, which all
    // have to come back unchanged.
    snippet.Snippet = QStringList{"for (;;) {", "  x = \"ä\";", "}"};
    return snippet;
}

TEST_F(OptionsContainerTest, SnippetsFileRoundTrip)
{
    TOptionsContainer options;
    options.SnippetList().append(ThreeLineSnippet());
    options.WriteSnippets();

    const QByteArray bytes = ReadAll(FSnippets);
    // Unlike the settings file, which is UTF-8, the snippets file is UTF-16 in little-endian order
    // with its mark in front; the ini object below has to be given that encoding.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    TIniFile ini(FSnippets, TEncoding::Unicode());
    QStringList keys;
    ini.ReadSection("Snippet0", keys);
    // The lines of the snippet come last, numbered from 0 after their count. The name Snippet0 is
    // thus both the section and the key of its first line.
    EXPECT_EQ(keys, (QStringList{"Description", "ExecuteWith", "GroupName", "HighlighterName", "Keyword",
                                 "ShortCut", "PositionActive", "PositionColumn", "PositionRow", "SelectionActive",
                                 "SelectionFromColumn", "SelectionFromRow", "SelectionToColumn", "SelectionToRow",
                                 "SnippetCount", "Snippet0", "Snippet1", "Snippet2"}));
    EXPECT_EQ(ini.ReadString("Snippet0", "SnippetCount", ""), "3");
    EXPECT_EQ(ini.ReadString("Snippet0", "ShortCut", ""), ShortCutToText(ThreeLineSnippet().ShortCut));

    TOptionsContainer read;
    // NoIni gives the options their defaults but still loads the snippets file, which is how the
    // list gets its entry.
    read.NoIni();
    ASSERT_EQ(read.SnippetList().size(), 1);
    const TSnippetRecord &r = read.SnippetList()[0];
    const TSnippetRecord w = ThreeLineSnippet();
    EXPECT_EQ(r.Description, w.Description);
    EXPECT_EQ(r.ExecuteWith, w.ExecuteWith);
    EXPECT_EQ(r.GroupName, w.GroupName);
    EXPECT_EQ(r.HighlighterName, w.HighlighterName);
    EXPECT_EQ(r.Keyword, w.Keyword);
    EXPECT_EQ(r.ShortCut, w.ShortCut);
    EXPECT_TRUE(r.PositionActive);
    EXPECT_EQ(r.Position.Column, 5);
    EXPECT_EQ(r.Position.Row, 2);
    EXPECT_EQ(r.SelectionFrom.Column, 2);
    EXPECT_EQ(r.SelectionTo.Row, 3);
    EXPECT_EQ(r.Snippet, w.Snippet);
}

TEST_F(OptionsContainerTest, SnippetsMissingFileEmptyListAndBadValues)
{
    TOptionsContainer options;
    options.SnippetList().append(ThreeLineSnippet());
    options.ReadIniFile(); // no snippets file: the list keeps what it had
    EXPECT_EQ(options.SnippetList().size(), 1);

    options.WriteSnippets();
    ASSERT_TRUE(QFileInfo::exists(FSnippets));
    options.ClearSnippetList();
    // Writing an empty list removes the file instead of leaving an empty one behind. A missing
    // file does not clear the list when read, as checked above.
    options.WriteSnippets();
    EXPECT_FALSE(QFileInfo::exists(FSnippets));

    // Replaces the error handler with one that does nothing while the file is made by hand; it is
    // reset right after the block. The block also destroys the ini object before ReadIniFile opens
    // the same file.
    TIniFile::OnError = [](const QString &) {};
    {
        TIniFile ini(FSnippets, TEncoding::Unicode());
        ini.WriteString("Snippet0", "Keyword", "k");
        ini.WriteString("Snippet0", "ShortCut", "Ctrl+Nonsense");
        ini.WriteString("Snippet0", "ExecuteWith", "x");
        ini.WriteString("Snippet2", "Keyword", "after a gap");
    }
    TIniFile::OnError = nullptr;
    options.ReadIniFile();
    // Snippet1 is missing, so the entry in Snippet2 is not read.
    ASSERT_EQ(options.SnippetList().size(), 1);
    // Bad or missing values do not reject the snippet: an unknown shortcut becomes 0, a program
    // number that is no number becomes -1, and an absent row becomes 1.
    EXPECT_EQ(options.SnippetList()[0].ShortCut, 0);
    EXPECT_EQ(options.SnippetList()[0].ExecuteWith, -1);
    EXPECT_EQ(options.SnippetList()[0].Position.Row, 1);
}

TEST_F(OptionsContainerTest, AFailedSnippetsWriteKeepsTheOldFile)
{
    TOptionsContainer options;
    options.SnippetList().append(ThreeLineSnippet());
    options.WriteSnippets();
    const QByteArray before = ReadAll(FSnippets);
    // Where the file cannot be made unwritable, the failure cannot be provoked, so the test is
    // skipped and not counted as failed.
    if (!testsupport::MakeUnwritable(FSnippets))
        GTEST_SKIP() << "cannot make a file unwritable here";
    QString reported;
    // The handler refers to a local variable, so it must be removed before this function ends.
    TIniFile::OnError = [&](const QString &AMessage) { reported = AMessage; };
    options.SnippetList()[0].Keyword = "changed";
    options.WriteSnippets();
    TIniFile::OnError = nullptr;
    // Makes the file writable again before it is compared and the temporary folder is removed.
    testsupport::MakeWritable(FSnippets);
    EXPECT_FALSE(reported.isEmpty());
    EXPECT_EQ(ReadAll(FSnippets), before);
}

// With UseIni off, the three write calls without a file name leave the disk alone. A call that
// names its file is a wish of the user and still writes the full set of options.
TEST_F(OptionsContainerTest, WithoutTheSettingsFileNothingIsWrittenButAnExport)
{
    AppParams.UseIni = false;
    TOptionsContainer options;
    options.NoIni();
    options.HighlightLineList().append({"clRed", "clWhite", "", true, "TODO"});
    options.SnippetList().append(ThreeLineSnippet());
    options.WriteIniFile();
    options.WriteHighlightLine();
    options.WriteSnippets();
    EXPECT_FALSE(QFileInfo::exists(FSettings));
    EXPECT_FALSE(QFileInfo::exists(FSnippets));

    const QString exported = FDir.filePath("export.ini");
    options.WriteIniFile(exported);
    EXPECT_EQ(OptionLines(exported).size(), 671);

    // The options dialog's Cancel restores from a copy in memory.
    TOptionsContainer copy;
    // The copy must own its lists: clearing those of the original afterwards may not empty it.
    copy.Assign(options);
    options.SetTabWidth(8);
    options.HighlightLineList().clear();
    options.SnippetList().clear();
    // The copy has no such entry, so Assign has to replace this list as well and not just add to
    // it.
    options.ExecuteFileStrings().append({"tool", {"/bin/true", "", "", "", false, false}});
    options.Assign(copy);
    EXPECT_EQ(options.TabWidth(), 2);
    EXPECT_EQ(options.HighlightLineList().size(), 1);
    EXPECT_EQ(options.SnippetList().size(), 1);
    EXPECT_TRUE(options.ExecuteFileStrings().isEmpty());
}

TEST_F(OptionsContainerTest, ReadingAnotherFileTakesItsOptionsOnly)
{
    {
        TIniFile ini(FSettings);
        ini.WriteString("Options", "TabWidth", "4");
        ini.WriteString("HighlightLine0", "Pattern", "TODO");
    }
    const QString other = FDir.filePath("other.ini");
    {
        TIniFile ini(other);
        ini.WriteString("Options", "TabWidth", "6");
        ini.WriteString("HighlightLine0", "Pattern", "ignored");
    }
    TOptionsContainer options;
    options.ReadIniFile(other);
    EXPECT_EQ(options.TabWidth(), 6);
    ASSERT_EQ(options.HighlightLineList().size(), 1);
    EXPECT_EQ(options.HighlightLineList()[0].Pattern, "TODO");
}

// Needs no fixture, since it touches no files. The container is created at the first call and
// handed out again until it is freed.
TEST(OptionsContainerGlobal, FreeingClearsTheGlobal)
{
    TOptionsContainer *first = OptionsContainer();
    EXPECT_EQ(OptionsContainer(), first);
    first->SetTabWidth(9);
    FreeOptionsContainer();
    TOptionsContainer *second = OptionsContainer();
    // Compares a value and not the pointers, because a new object may get the address of the freed
    // one. The 9 set above must be gone.
    EXPECT_EQ(second->TabWidth(), 0);
    FreeOptionsContainer();
    FreeOptionsContainer(); // nothing left to free
}

} // namespace

// The dialog filters over the real file types of the language module.
TEST_F(OptionsContainerTest, DialogFiltersOfTheRealFileTypes)
{
    TOptionsContainer options;
    options.NoIni();
    EXPECT_EQ(options.FilterCount(), 105);
    struct Case
    {
        const char *Ext;
        const char *Highlighter;
        int Index;
    };
    // The extension is matched without regard to case, and the highlighter name decides when the
    // extension is empty. An unknown extension falls back to 1, the entry for all files.
    const Case cases[] = {{".H", "", 16}, {".xyz", "", 1}, {"", "SQL - MySQL", 89}, {"", "Python", 80}};
    for (const Case &c : cases)
        EXPECT_EQ(options.GetFilterIndex(QString::fromUtf8(c.Ext), QString::fromUtf8(c.Highlighter)), c.Index)
            << c.Ext << c.Highlighter;
    EXPECT_EQ(options.GetFilterExt(1), QString());
    EXPECT_EQ(options.GetFilterExt(16), QStringLiteral("c"));
    // Filter indexes start at 1 and the first is "All files", so the last of the 105 types has
    // index 106.
    EXPECT_EQ(options.GetFilterExt(106), QStringLiteral("mcr"));
    const QString filters = options.Filters();
    EXPECT_TRUE(filters.startsWith(QStringLiteral("All files|*.*|"))) << filters.left(40).toStdString();
    EXPECT_FALSE(filters.endsWith(QLatin1Char('|')));
    // There are 106 entries of a name and a mask, 212 parts in all, joined by 211 bars with none
    // at the end.
    EXPECT_EQ(filters.count(QLatin1Char('|')), 2 * 106 - 1);
}
