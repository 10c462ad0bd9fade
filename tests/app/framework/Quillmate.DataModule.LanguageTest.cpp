/*
 * Checks the language data module: texts looked up by name or position, the streams of highlighter
 * and theme definitions, and the loading of ".lng" files. The tests work on one shared
 * LanguageDataModule, so a text changed in one test would be seen by the next. A load writes the
 * file's values into the module's holders, and from there they reach the resource string slots
 * such as SWrenpadTopLine, which is why many tests look at both. Tests that load files use the
 * fixture, which puts the English texts back after each of them; the others restore the item or
 * the folder they touch.
 */
#include "app/framework/Quillmate.DataModule.Language.h"

#include "app/framework/Quillmate.DataModule.Language.Texts.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "platform/ResourceStrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace {

// Language files lie in the program's own "Languages" folder; each test writes files of its own name
// there and removes them afterwards.
class LanguageFileTest : public ::testing::Test
{
protected:
    // Has to run before Write or WriteBytes, which build their paths from FFolder and FPrefix.
    void SetUp() override
    {
        // "Languages/" is joined on without a separator, so the application path has to end with
        // one.
        FFolder = GetApplicationPath() + QStringLiteral("Languages/");
        QDir().mkpath(FFolder);
        // The process id keeps the files of test programs running at the same time apart, as they
        // share this folder.
        FPrefix = QStringLiteral("test%1-").arg(QCoreApplication::applicationPid());
    }
    // Runs after a failed assertion too, so neither files nor translated texts leak into the next
    // test. The "Languages" folder itself stays.
    void TearDown() override
    {
        for (const QString &name : FWritten)
            QFile::remove(FFolder + name + QStringLiteral(".lng"));
        // Only AReadErrorReachesTheCaller makes this folder. In the other tests rmdir finds
        // nothing, returns false and does no harm.
        QDir(FFolder).rmdir(FFolder + FPrefix + QStringLiteral("dir.lng"));
        RestoreEnglish();
    }

    // Writes a language file in UTF-16 LE with byte-order mark and returns its language name.
    QString Write(const QString &AName, const QString &AText)
    {
        // The mark's length is given explicitly, and the text is counted in bytes: QString::size()
        // counts 16-bit units, hence the factor 2. "No" becomes ff fe 4e 00 6f 00. The units are
        // copied in the machine's own byte order, which is little-endian only on a little-endian
        // machine.
        return WriteBytes(AName, QByteArray("\xff\xfe", 2) +
                                     QByteArray(reinterpret_cast<const char *>(AText.utf16()), AText.size() * 2));
    }
    // Writes the bytes unchanged, so a test can also make a file in a wrong encoding. The returned
    // name has the prefix but not ".lng", the form LoadLanguageFile takes.
    QString WriteBytes(const QString &AName, const QByteArray &ABytes)
    {
        const QString language = FPrefix + AName;
        QFile file(FFolder + language + QStringLiteral(".lng"));
        // EXPECT and not ASSERT, because ASSERT macros return without a value and so compile only
        // in functions returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        // TearDown deletes just the names noted here. The file itself is closed when the QFile
        // goes out of scope, so its content is complete before the caller loads it.
        FWritten << language;
        return language;
    }

    // The module's translatable texts and the component texts back to English, so that every test
    // starts from there even when the tests share one process.
    static void RestoreEnglish()
    {
        // The module is shared by the whole process, so the reset works on the very items that the
        // loads changed.
        TLanguageDataModule &m = *LanguageDataModule;
        // Finds each item by its name and replaces its whole list of lines by a single one. The
        // found item is used without a check, so each name in the text tables has to exist in the
        // holder it is paired with.
        auto reset = [](TMyMultiStringHolder &AHolder, const auto &ATexts) {
            for (const auto &text : ATexts)
                AHolder.GetItemByName(QString::fromUtf16(text.Name))->Strings() =
                    QStringList{QString::fromUtf16(text.Text)};
        };
        // These nine holders are the ones RoundTripOfEveryTranslatableText translates. A further
        // translatable holder needs a line here as well, or its translation would last into later
        // tests.
        reset(*m.MultiStringHolderYesOrNo, languagetexts::YesOrNo);
        reset(*m.MultiStringHolderMessage, languagetexts::Message);
        reset(*m.MultiStringHolderErrorMessage, languagetexts::ErrorMessage);
        reset(*m.MultiStringHolderWarningMessage, languagetexts::WarningMessage);
        reset(*m.MultiStringHolderConstant, languagetexts::Constant);
        reset(*m.MultiStringHolderConvertConstant, languagetexts::ConvertConstant);
        reset(*m.MultiStringHolderFileTypes, languagetexts::FileTypes);
        reset(*m.MultiStringHolderColorConstant, languagetexts::ColorConstant);
        reset(*m.MultiStringHolderDialogConstant, languagetexts::DialogConstant);
        // The resets above assign only to the holders' items. NothingChangesWithoutAFile also
        // expects the slots back at their own texts, and this last call is what remains to bring
        // that about.
        m.FreeHookedConstants();
    }

    // Ends with a slash, so file names are appended directly.
    QString FFolder;
    QString FPrefix;
    // Language names with prefix but without ".lng", in the order written.
    QStringList FWritten;
};

// Runs one table over the different getters. It shows that names are found in whatever case they
// are typed, that an unknown or empty name gives an empty string, and that placeholders such as %d
// come back unfilled.
TEST(LanguageDataModule, LookupsByName)
{
    const TLanguageDataModule &m = *LanguageDataModule;
    struct Case
    {
        // A pointer to a const member function, which lets each row choose its getter; it fits
        // because the getters share this signature.
        QString (TLanguageDataModule::*Lookup)(const QString &) const;
        const char *Name;
        const char *Expected;
    };
    const Case cases[] = {
        {&TLanguageDataModule::GetConstant, "sEaRcH", "search"},
        {&TLanguageDataModule::GetConstant, "PreviewPage", "Page: %d of %d"},
        {&TLanguageDataModule::GetConstant, "GoToLine", "Go to line"},
        {&TLanguageDataModule::GetConstant, "Extended", "Extended - \\n, \\t, \\0"},
        {&TLanguageDataModule::GetConstant, "TopLine", "Top Line: %d"},
        {&TLanguageDataModule::GetConstant, "OccurencesFound", "%d occurence(s) have been found in %s"},
        {&TLanguageDataModule::GetConstant, "NoSuchConstant", ""},
        {&TLanguageDataModule::GetConstant, "", ""},
        {&TLanguageDataModule::GetYesOrNoMessage, "searchmatchnotfound",
         "Search Match Not Found.%sRestart search from the beginning of the file?"},
        {&TLanguageDataModule::GetYesOrNoMessage, "ReplaceOccurence", "Replace this occurence of ''%s'' to \"%s\"?"},
        {&TLanguageDataModule::GetMessage, "DuplicatesWereNotFound", "Duplicates were not found"},
        {&TLanguageDataModule::GetErrorMessage, "LengthOfSecretKey", "Length of secret key must be %d for %d bits key size."},
        {&TLanguageDataModule::GetWarningMessage, "FileAccessError", "File %s access error."},
        {&TLanguageDataModule::GetConvertConstant, "UKPottle", "UK Pottles"},
        {&TLanguageDataModule::GetConvertConstant, "NauticalMiles", "Nautical Miles"},
        {&TLanguageDataModule::GetFileTypes, "c", "C files (*.c;*.h)"},
        {&TLanguageDataModule::GetFileTypes, "INI", "INI files (*.ini;*.lng)|*.ini;*.lng"},
        {&TLanguageDataModule::GetGoogleLanguageByName, "chinese (simplified)", "zh-CN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The parentheses around m.*c.Lookup are needed, since a call binds more tightly than the
        // .* operator.
        EXPECT_EQ((m.*c.Lookup)(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Expected));
    }
}

// Callers use these lists by position, so an entry inserted in the middle would shift the ones
// after it. The test pins entries at known places and the bounds: a position outside the list
// throws EListError.
TEST(LanguageDataModule, ListsByPositionKeepTheirOrder)
{
    TLanguageDataModule &m = *LanguageDataModule;
    EXPECT_EQ(m.GetGoogleLanguageNameByIndex(0), QStringLiteral("Afrikaans"));
    // Positions count from 0, so 133 is the last of 134 languages and 134 is already outside.
    EXPECT_EQ(m.GetGoogleLanguageByIndex(133), QStringLiteral("zu"));
    EXPECT_THROW(m.GetGoogleLanguageByIndex(134), EListError);
    // GetPColor and GetPDialog return pointers to UTF-16 text, which would be compared as
    // addresses; fromUtf16 makes it a comparison of contents. The spelling "Gradien" is the stored
    // text and has to match exactly.
    EXPECT_EQ(QString::fromUtf16(m.GetPColor(31)), QStringLiteral("Gradien Inactive Caption"));
    EXPECT_EQ(QString::fromUtf16(m.GetPColor(52)), QStringLiteral("Custom..."));
    EXPECT_THROW(m.GetPColor(53), EListError);
    EXPECT_EQ(QString::fromUtf16(m.GetPDialog(16)), QStringLiteral("Yes to &All"));
    EXPECT_THROW(m.GetPDialog(-1), EListError);
    // The file types end with the six that only other dialogs use, in this order.
    const auto &types = m.MultiStringHolderFileTypes->MultipleStrings();
    QStringList last;
    // Starts seven from the end, one more than the six, so that "Macro" pins the place where they
    // begin.
    for (int i = types.Count() - 7; i < types.Count(); ++i)
        last << types.GetItem(i)->Name();
    EXPECT_EQ(last, QStringList({"Macro", "Language", "Zip", "BSON", "Exe", "MSI", "7Zip"}));
}

TEST(LanguageDataModule, HighlighterNamesInItemOrder)
{
    const QStringList names = LanguageDataModule->GetHighlighters();
    // ASSERT stops the test here on a wrong count, because first() and last() below must not be
    // called on an empty list.
    ASSERT_EQ(names.size(), 113);
    EXPECT_EQ(names.first(), QStringLiteral("ABAP"));
    EXPECT_EQ(names.indexOf(QStringLiteral("Chapel")) + 1, names.indexOf(QStringLiteral("Clojure")));
    // A distance of 10 means that nine more names stand between these two.
    EXPECT_EQ(names.indexOf(QStringLiteral("SQL - Firebird")) + 10, names.indexOf(QStringLiteral("SQL - Transact")));
    EXPECT_EQ(names.last(), QStringLiteral("Zig"));
}

// Each GetP call hands out a separate copy and the module counts it, even when the text is the
// same or the name is unknown.
TEST(LanguageDataModule, CopiesAreNewEveryTime)
{
    TLanguageDataModule &m = *LanguageDataModule;
    // Earlier tests may have left copies behind, so only the difference is checked.
    const int before = m.HookedConstantCount();
    const char16_t *a = m.GetPConstant(QStringLiteral("PreviewPage"));
    const char16_t *b = m.GetPConstant(QStringLiteral("PreviewPage"));
    // Compares the two addresses, not the texts.
    EXPECT_NE(a, b);
    EXPECT_EQ(QString::fromUtf16(a), QStringLiteral("Page: %d of %d"));
    EXPECT_EQ(QString::fromUtf16(b), QString::fromUtf16(a));
    EXPECT_EQ(QString::fromUtf16(m.GetPMessage(QStringLiteral("nothing"))), QString());
    // Three more: two for "PreviewPage" and one for the unknown name, whose copy is an empty text.
    EXPECT_EQ(m.HookedConstantCount(), before + 3);
}

// An unknown name gives an empty stream and not a null one, so a caller may read from the result
// without testing it first.
TEST(LanguageDataModule, StreamsOfUnknownNamesAreEmpty)
{
    EXPECT_EQ(LanguageDataModule->CreateHighlighterStream(QStringLiteral("No such language"))->size(), 0);
    EXPECT_EQ(LanguageDataModule->CreateHighlighterColorStream(QStringLiteral("No such theme"))->size(), 0);
    EXPECT_EQ(LanguageDataModule->CreateHighlighterColorStream(QString())->size(), 0);
}

TEST(LanguageDataModule, BuiltInDefinitionsStreamTheirLinesWithCrLf)
{
    TLanguageDataModule &m = *LanguageDataModule;
    auto *item = m.MultiStringHolderHighlighter->GetItemByName(QStringLiteral("Zig"));
    // A copy taken by value; a reference would show the replaced lines and leave nothing to
    // restore.
    const QStringList saved = item->Strings();
    // The new lines have to be in place before the stream is created. They include a non-ASCII
    // letter, so the check below covers the conversion too: ü has to arrive as the UTF-8 bytes c3
    // bc.
    item->Strings() = QStringList{QStringLiteral("{"), QStringLiteral("  \"Name\": \"Zig ü\""), QStringLiteral("}")};
    auto stream = m.CreateHighlighterStream(QStringLiteral("zig"));
    // Line breaks stand only between the lines, with none after the last. The name was asked for
    // as "zig" and still found the item "Zig".
    EXPECT_EQ(stream->readAll(), QByteArray("{\r\n  \"Name\": \"Zig \xc3\xbc\"\r\n}"));
    item->Strings() = saved;
}

// The themes folder lies beside the program; it is made for this test when missing.
TEST(LanguageDataModule, ThemesFolderFilesJoinTheBuiltInThemes)
{
    const QString folder = GetThemesPath();
    // Has to be asked before mkpath, which creates the themes folder along with the subfolder.
    const bool made = !QDir(folder).exists();
    // A folder named like a theme file, to show that the list takes in files only.
    QDir().mkpath(folder + QStringLiteral("Subfolder.json"));
    // The lambda returns nothing, so ASSERT may be used in it; on failure it leaves only the
    // lambda, and the test itself goes on.
    auto write = [&](const QString &AName, const QByteArray &ABytes) {
        QFile file(folder + AName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
    };
    const QStringList written = {"Blue.json", "Mine.txt", "Wide.json"};
    // Lone LF breaks and a final one, unlike the expected stream below, which has CR LF between
    // the lines and nothing after the last.
    write(written[0], QByteArray("{\n  \"x\": \"\xc3\xa9\"\n}\n"));
    write(written[1], QByteArray("x"));
    const QString wide = QStringLiteral("{\r\n\"w\": 1}");
    // The same kind of content in UTF-16 with a byte-order mark, which has to come out as UTF-8 as
    // well.
    write(written[2], QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2));

    const QStringList names = LanguageDataModule->GetHighlighterColors();
    // The name exists both as a file and as a built-in theme, yet is listed once.
    EXPECT_EQ(names.count(QStringLiteral("Blue")), 1);
    // The list takes the file's name whatever its extension, while the stream further down is
    // filled from ".json" files only.
    EXPECT_TRUE(names.contains(QStringLiteral("Mine")));
    EXPECT_TRUE(names.contains(QStringLiteral("Wide")));
    EXPECT_FALSE(names.contains(QStringLiteral("Subfolder")));
    EXPECT_TRUE(names.contains(QStringLiteral("Windows 11 Dark")));
    // Sorting a copy without regard to case has to change nothing, so files and built-in themes
    // must be merged in one order and not listed one group after the other.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(names, sorted);

    // The file wins over the built-in theme; its lines come joined with CR LF, in UTF-8.
    EXPECT_EQ(LanguageDataModule->CreateHighlighterColorStream(QStringLiteral("Blue"))->readAll(),
              QByteArray("{\r\n  \"x\": \"\xc3\xa9\"\r\n}"));
    EXPECT_EQ(LanguageDataModule->CreateHighlighterColorStream(QStringLiteral("Wide"))->readAll(),
              QByteArray("{\r\n\"w\": 1}"));
    // Only ".json" files stand in for a theme.
    EXPECT_EQ(LanguageDataModule->CreateHighlighterColorStream(QStringLiteral("Mine"))->size(), 0);

    // The files go first, then the subfolder, then the folder, because rmdir removes only empty
    // folders. A themes folder that was there before the test is kept.
    for (const QString &name : written)
        QFile::remove(folder + name);
    QDir().rmdir(folder + QStringLiteral("Subfolder.json"));
    if (made)
        QDir().rmdir(folder);
}

TEST_F(LanguageFileTest, EmptyValuesKeepAndOthersReplace)
{
    // An empty value, "Yes=", counts as untranslated and leaves the old text. A key without a
    // matching item is passed over and does not create one.
    const QString language = Write(QStringLiteral("a"), QStringLiteral("[Constant]\r\n"
                                                                       "Yes=\r\n"
                                                                       "No=Nein\r\n"
                                                                       "NoSuchItem=x\r\n"
                                                                       "TopLine=Oberste Zeile: %d\r\n"
                                                                       "[ColorConstant]\r\n"
                                                                       "SNameBlack=Schwarz\r\n"
                                                                       "[DialogConstant]\r\n"
                                                                       "SMsgDlgYes=&Ja\r\n"));
    LoadLanguageFile(language);
    EXPECT_EQ(LanguageDataModule->GetConstant(QStringLiteral("Yes")), QStringLiteral("Yes"));
    EXPECT_EQ(LanguageDataModule->GetConstant(QStringLiteral("No")), QStringLiteral("Nein"));
    EXPECT_EQ(LanguageDataModule->GetConstant(QStringLiteral("NoSuchItem")), QString());
    // One load serves both sides: the holder item TopLine and the slot SWrenpadTopLine, which is
    // filled from it.
    EXPECT_EQ(SWrenpadTopLine.Text(), QStringLiteral("Oberste Zeile: %d"));
    EXPECT_EQ(SNameBlack.Text(), QStringLiteral("Schwarz"));
    EXPECT_EQ(SMsgDlgYes.Text(), QStringLiteral("&Ja"));
    // Slots whose item the file does not name take the module's current (English) text.
    EXPECT_EQ(SStatusReadOnly.Text(), QStringLiteral("Read only"));
}

// Loads add up: the second file changes only what it names, and "No" keeps the German text of the
// first file without going back to English.
TEST_F(LanguageFileTest, ASecondLoadKeepsWhatItLacks)
{
    const QString a = Write(QStringLiteral("a"), QStringLiteral("[Constant]\r\nNo=Nein\r\nYes=Ja\r\n"));
    const QString b = Write(QStringLiteral("b"), QStringLiteral("[Constant]\r\nYes=Oui\r\n"));
    LoadLanguageFile(a);
    LoadLanguageFile(b);
    EXPECT_EQ(LanguageDataModule->GetConstant(QStringLiteral("No")), QStringLiteral("Nein"));
    EXPECT_EQ(LanguageDataModule->GetConstant(QStringLiteral("Yes")), QStringLiteral("Oui"));
}

// An empty name and a missing file are both ignored without an exception, and not a single copy is
// made.
TEST_F(LanguageFileTest, NothingChangesWithoutAFile)
{
    const int copies = LanguageDataModule->HookedConstantCount();
    LoadLanguageFile(QString());
    LoadLanguageFile(FPrefix + QStringLiteral("missing"));
    EXPECT_EQ(LanguageDataModule->HookedConstantCount(), copies);
    EXPECT_EQ(SNameBlack.Text(), QStringLiteral("Black"));
    // The slot's own text has a small "l", while the module's TopLine item reads "Top Line: %d". A
    // load that went ahead and refreshed the slots would therefore show up here.
    EXPECT_EQ(SWrenpadTopLine.Text(), QStringLiteral("Top line: %d"));
}

TEST_F(LanguageFileTest, OnlyValidlyNamedKeysOfABadFileCount)
{
    // Not UTF-16: read as UTF-16 it names nothing.
    LoadLanguageFile(WriteBytes(QStringLiteral("utf8"), QByteArray("[Constant]\r\nYes=Ja\r\n")));
    EXPECT_EQ(LanguageDataModule->GetConstant(QStringLiteral("Yes")), QStringLiteral("Yes"));
    // Lines that are no ini lines around one good key.
    LoadLanguageFile(Write(QStringLiteral("junk"), QStringLiteral("garbage\r\n=\r\n[Constant\r\n[Constant]\r\n"
                                                                 "\x01\x02\r\nYes=Ja\r\n[]\r\nNo=Nein\r\n")));
    // The broken lines before the key, among them "[Constant" without its closing bracket, do not
    // keep the proper section from being found.
    EXPECT_EQ(LanguageDataModule->GetConstant(QStringLiteral("Yes")), QStringLiteral("Ja"));
    // "[]" ends the Constant section, so this "No" belongs to a section without a name and is not
    // applied.
    EXPECT_EQ(LanguageDataModule->GetConstant(QStringLiteral("No")), QStringLiteral("No"));
}

// Unlike a missing file, one that exists but cannot be read raises an exception, and it does so
// before any text or copy has changed.
TEST_F(LanguageFileTest, AReadErrorReachesTheCaller)
{
    // A folder in the file's place cannot be read.
    ASSERT_TRUE(QDir().mkpath(FFolder + FPrefix + QStringLiteral("dir.lng")));
    const int copies = LanguageDataModule->HookedConstantCount();
    EXPECT_THROW(LoadLanguageFile(FPrefix + QStringLiteral("dir")), Exception);
    EXPECT_EQ(LanguageDataModule->HookedConstantCount(), copies);
    EXPECT_EQ(LanguageDataModule->GetConstant(QStringLiteral("Yes")), QStringLiteral("Yes"));
}

// Every item of the nine sections translated, then every original text back.
TEST_F(LanguageFileTest, RoundTripOfEveryTranslatableText)
{
    TLanguageDataModule &m = *LanguageDataModule;
    // Pairs each holder with its section name in the file; the names differ for the first, whose
    // section is "AskYesOrNo". The module keeps ownership of the holders, and the pointers here
    // are only borrowed.
    const std::pair<TMyMultiStringHolder *, QString> sections[] = {
        {m.MultiStringHolderYesOrNo.get(), "AskYesOrNo"},
        {m.MultiStringHolderMessage.get(), "Message"},
        {m.MultiStringHolderErrorMessage.get(), "ErrorMessage"},
        {m.MultiStringHolderWarningMessage.get(), "WarningMessage"},
        {m.MultiStringHolderConstant.get(), "Constant"},
        {m.MultiStringHolderFileTypes.get(), "FileTypes"},
        {m.MultiStringHolderConvertConstant.get(), "ConvertConstant"},
        {m.MultiStringHolderColorConstant.get(), "ColorConstant"},
        {m.MultiStringHolderDialogConstant.get(), "DialogConstant"},
    };
    // Builds the whole content of a language file from a function that supplies the texts, so the
    // same code writes both the translated file and the one that leads back.
    auto fileOf = [&](const std::function<QString(const QString &, const QString &)> &AText) {
        // AText(section, item name) is the item's text in the file.
        QString text;
        for (const auto &[holder, section] : sections) {
            text += QStringLiteral("[%1]\r\n").arg(section);
            for (int i = 0; i < holder->MultipleStrings().Count(); ++i) {
                const auto *item = holder->MultipleStrings().GetItem(i);
                text += item->Name() + QLatin1Char('=') + AText(section, item->Name()) + QStringLiteral("\r\n");
            }
        }
        return text;
    };
    // Has to be filled before the first load. The key joins section and item name, for example
    // "Constant/Yes", so that equal names in two sections would not overwrite each other.
    std::map<QString, QString> original;
    for (const auto &[holder, section] : sections)
        for (int i = 0; i < holder->MultipleStrings().Count(); ++i)
            original[section + QLatin1Char('/') + holder->MultipleStrings().GetItem(i)->Name()] =
                holder->MultipleStrings().GetItem(i)->Text();
    // Derives the text from the item name alone, so any later check can work out what to expect:
    // "Yes" becomes "«Yes» ü". The letters outside ASCII also test the decoding.
    auto translated = [](const QString &, const QString &AName) { return QStringLiteral("«%1» ü").arg(AName); };

    LoadLanguageFile(Write(QStringLiteral("new"), fileOf(translated)));
    for (const auto &[holder, section] : sections)
        for (int i = 0; i < holder->MultipleStrings().Count(); ++i) {
            const QString name = holder->MultipleStrings().GetItem(i)->Name();
            EXPECT_EQ(TrimBlanksAndControls(holder->GetStringByName(name)), translated({}, name)) << name.toStdString();
        }
    EXPECT_EQ(m.GetYesOrNoMessage(QStringLiteral("SaveChanges")), translated({}, QStringLiteral("SaveChanges")));
    EXPECT_EQ(m.GetFileTypes(QStringLiteral("C++")), translated({}, QStringLiteral("C++")));
    // Slot i and item i of the holder must belong together, so this also checks that both lists
    // have the same order.
    for (int i = 0; i < ColorNameCount; ++i)
        EXPECT_EQ(ColorNameSlot(i).Text(), translated({}, m.MultiStringHolderColorConstant->MultipleStrings().GetItem(i)->Name()));
    for (int i = 0; i < DialogTextCount; ++i)
        EXPECT_EQ(DialogTextSlot(i).Text(), translated({}, m.MultiStringHolderDialogConstant->MultipleStrings().GetItem(i)->Name()));
    // Pairs slots with the names of the items that feed them, for those not reached by a position.
    struct Named
    {
        // A reference, so the loop below reads the text the slot has after the load.
        const TResourceString &Slot;
        const char *Item;
    };
    const Named named[] = {{SFileTreeInvalidName, "InvalidName"}, {SFileTreeRename, "Rename"},
                           {SWrenpadTopLine, "TopLine"}, {SWrenpadSearchMatchNotFound, "SearchMatchNotFound"},
                           {SWrenpadOutOfResources, "OutOfResources"}, {SStatusProcessingFile, "ProcessingFile"},
                           {SWrenpadPurple, "Purple"}, {SStatusAutoSave, "AutoSave"}};
    for (const Named &n : named)
        EXPECT_EQ(n.Slot.Text(), translated({}, QString::fromUtf8(n.Item))) << n.Item;

    // Item names are not touched by a translation, so the keys built here are the ones stored
    // before the first load.
    LoadLanguageFile(Write(QStringLiteral("back"), fileOf([&](const QString &ASection, const QString &AName) {
                               return original[ASection + QLatin1Char('/') + AName];
                           })));
    for (const auto &[holder, section] : sections)
        for (int i = 0; i < holder->MultipleStrings().Count(); ++i) {
            const auto *item = holder->MultipleStrings().GetItem(i);
            // Both sides are trimmed, so blanks or control characters at the ends of an original
            // text do not count as a difference.
            EXPECT_EQ(TrimBlanksAndControls(item->Text()),
                      TrimBlanksAndControls(original[section + QLatin1Char('/') + item->Name()]))
                << item->Name().toStdString();
        }
    EXPECT_EQ(SNameGradientInactiveCaption.Text(), QStringLiteral("Gradien Inactive Caption"));
    EXPECT_EQ(SMsgDlgNoToAll.Text(), QStringLiteral("N&o to All"));
    // Now with a capital "L": after a load the slot holds the module's text and not the one it
    // started with.
    EXPECT_EQ(SWrenpadTopLine.Text(), QStringLiteral("Top Line: %d"));
}

} // namespace
