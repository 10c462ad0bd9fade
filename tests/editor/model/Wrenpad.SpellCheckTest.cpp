/*
 * Checks a Hunspell-based spell checker from opening a dictionary to walking through the errors
 * found. The en_US fixture opens one shared checker from the system dictionary, and its tests ask
 * that checker about words or compare its answers with the hunspell command-line tool. The
 * remaining tests build checkers of their own, since they make opening fail, write a small
 * dictionary in another encoding, or fill the error list by hand. Opening has to come before
 * asking for suggestions, which raises on a closed checker, while the error list works with no
 * dictionary at all.
 */
#include "editor/model/Wrenpad.SpellCheck.h"

#include "platform/Encoding.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

const QString SystemEnUS = QStringLiteral("/usr/share/hunspell/en_US");

bool HaveEnUS()
{
    return QFileInfo::exists(SystemEnUS + QStringLiteral(".aff")) &&
           QFileInfo::exists(SystemEnUS + QStringLiteral(".dic"));
}

// Sets QUILLMATE_WITHOUT for one test and puts the previous value back.
class TWithout
{
public:
    explicit TWithout(const char *AValue)
    {
        // An unset variable has to be told apart from one set to an empty value. FSaved stays
        // without a value only when the variable was unset, and the destructor then removes it
        // instead of leaving it set but empty.
        if (qEnvironmentVariableIsSet("QUILLMATE_WITHOUT"))
            FSaved = qgetenv("QUILLMATE_WITHOUT");
        qputenv("QUILLMATE_WITHOUT", AValue);
    }
    ~TWithout()
    {
        if (FSaved)
            qputenv("QUILLMATE_WITHOUT", *FSaved);
        else
            qunsetenv("QUILLMATE_WITHOUT");
    }

private:
    std::optional<QByteArray> FSaved;
};

// The checker is static, built once before the first test of the suite and shared by the later
// ones. Tests may query it, but one that opened another dictionary on it or changed its items
// would alter what the following tests see.
class WrenpadSpellCheckEnUSTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // When a dictionary file is absent the pointer stays null, which SetUp turns into a
        // failure with an installation hint instead of an exception from SetFilename.
        if (HaveEnUS()) {
            FChecker = new TWrenpadSpellCheck;
            FChecker->SetFilename(SystemEnUS);
        }
    }
    static void TearDownTestSuite()
    {
        delete FChecker;
        // The suite can be set up again in the same process when gtest repeats the tests, so no
        // stale pointer may remain for SetUp to accept.
        FChecker = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // FChecker without checking it for null.
        ASSERT_TRUE(FChecker) << "the en_US dictionary is not in /usr/share/hunspell: install the Debian "
                                 "package \"hunspell-en-us\" (scripts/install-deps)";
    }

    static TWrenpadSpellCheck *FChecker;
};
TWrenpadSpellCheck *WrenpadSpellCheckEnUSTest::FChecker = nullptr;

// 2,000 words: letters-only entries of the dictionary, two of every three changed by swapping two
// letters or doubling one, so that both answers occur often.
QStringList WordList()
{
    QFile file(SystemEnUS + QStringLiteral(".dic"));
    // An empty list is enough to report the failure: the caller asserts that it got exactly 2,000
    // words.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Three letters or more keep index 1 and the last index apart for the swap below. Plain
    // letters leave no apostrophe or hyphen at which the tool could divide a word differently.
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]{3,}$"));
    QStringList entries;
    // The first line of a .dic file holds the entry count, not a word, so reading starts at the
    // second.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Affix flags follow a slash, so an entry such as "walk/SDG" yields "walk".
        const QString word = lines[i].section(QLatin1Char('/'), 0, 0).trimmed();
        if (letters.match(word).hasMatch())
            entries << word;
    }
    QStringList words;
    // Spreads the picks over the whole dictionary: 50,000 entries give a step of 25. The division
    // rounds down, so 2,000 or more entries always fill the list. The minimum of 1 matters for
    // smaller dictionaries, where a step of 0 would pick the first entry again and again.
    const qsizetype step = std::max<qsizetype>(1, entries.size() / 2000);
    for (qsizetype i = 0; i < entries.size() && words.size() < 2000; i += step) {
        QString word = entries[i];
        // The count of words picked so far chooses the change: the first stays as it is, the
        // second gets a swap, the third a doubled letter, and so on.
        switch (words.size() % 3) {
        case 1:
            // "hello" becomes "holle". Two equal letters leave the word unchanged, and a changed
            // word can still be a real one, so the test takes its expectation from the tool and
            // not from this switch.
            std::swap(word[1], word[word.size() - 1]);
            break;
        case 2:
            // "hello" has its middle at 5 / 2 = 2 and becomes "helllo".
            word.insert(word.size() / 2, word[word.size() / 2]);
            break;
        default:
            break;
        }
        words << word;
    }
    return words;
}

} // namespace

TEST_F(WrenpadSpellCheckEnUSTest, SpellsAndSuggests)
{
    EXPECT_TRUE(FChecker->IsOpen());
    // 65001 is the code page number of UTF-8.
    EXPECT_EQ(FChecker->CodePage(), 65001);
    EXPECT_TRUE(FChecker->IsCorrectlyWritten(QStringLiteral("hello")));
    EXPECT_FALSE(FChecker->IsCorrectlyWritten(QStringLiteral("helo")));
    const std::vector<QString> suggestions = FChecker->GetSuggestions(QStringLiteral("helo"));
    // Only the presence of the word counts; its rank among the suggestions is left open.
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), QStringLiteral("hello")), suggestions.end());
    // Beyond the library's word length the word is given as empty and never crashes the library.
    EXPECT_NO_THROW(FChecker->IsCorrectlyWritten(QString(2000, QLatin1Char('a'))));
}

TEST_F(WrenpadSpellCheckEnUSTest, MisspeltWordsAreThoseTheHunspellToolReports)
{
    const QStringList words = WordList();
    ASSERT_EQ(words.size(), 2000);

    QByteArray output;
    // With -l the tool prints just the misspelt words. It is given the same dictionary path as the
    // checker, so both answer from the same data.
    ASSERT_TRUE(testsupport::RunPeer(QStringLiteral("hunspell"), {QStringLiteral("-l"), QStringLiteral("-d"), SystemEnUS},
                                     words.join(QLatin1Char('\n')).toUtf8() + '\n', "hunspell", output));
    // Sets make the comparison independent of order and of words that occur twice in the list.
    QSet<QString> expected;
    for (const QString &line : QString::fromUtf8(output).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            expected.insert(line.trimmed());

    QSet<QString> misspelt;
    for (const QString &word : words)
        if (!FChecker->IsCorrectlyWritten(word))
            misspelt.insert(word);
    // Both answers must be frequent: more than 300 distinct misspelt words, yet fewer than 1,700.
    // Otherwise a checker and a tool that both rejected or both accepted everything would agree
    // and pass.
    EXPECT_GT(misspelt.size(), 300);
    EXPECT_LT(misspelt.size(), words.size() - 300);
    EXPECT_EQ(misspelt, expected);
}

TEST_F(WrenpadSpellCheckEnUSTest, DictionaryIsFoundInTheSystemFolderByItsName)
{
    // The application names its own "Dictionaries" folder; a dictionary only the system has is
    // found there by its base name.
    TWrenpadSpellCheck checker;
    // The test puts no dictionary into this folder, so the checker can only open by falling back
    // to the system one.
    checker.SetFilename(testsupport::TempDir() + QStringLiteral("/Dictionaries/en_US"));
    EXPECT_TRUE(checker.IsOpen());
    EXPECT_TRUE(checker.IsCorrectlyWritten(QStringLiteral("world")));
    EXPECT_TRUE(TWrenpadSpellCheck::DictionaryNames().contains(QStringLiteral("en_US")));
}

TEST(WrenpadSpellCheckTest, MissingDictionaryRaisesAndLeavesTheCheckerClosed)
{
    TWrenpadSpellCheck checker;
    // Where the dictionary is installed, the checker is already open when the second SetFilename
    // fails. The test then also shows that a failed opening closes the previous dictionary instead
    // of keeping it.
    if (HaveEnUS())
        checker.SetFilename(SystemEnUS);
    try {
        checker.SetFilename(testsupport::TempDir() + QStringLiteral("/no_such_dictionary"));
        // FAIL records the failure and returns from the test, so the checks after the try block
        // run only when the exception was raised.
        FAIL() << "no exception";
    } catch (const EWrenpadSpellCheckException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can't initialize spell check engine."));
    }
    EXPECT_FALSE(checker.IsOpen());
    // A closed checker answers false for a correct word without raising, unlike GetSuggestions
    // below.
    EXPECT_FALSE(checker.IsCorrectlyWritten(QStringLiteral("hello")));
    try {
        checker.GetSuggestions(QStringLiteral("helo"));
        FAIL() << "no exception";
    } catch (const EWrenpadSpellCheckException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Operation requires a dictionary to be loaded first"));
    }
}

TEST(WrenpadSpellCheckTest, WithoutTheLibraryOpeningRaises)
{
    // The variable must be set before the checker tries to open, and it stays set until the end of
    // the test because this object is destroyed after the checker.
    const TWithout without("hunspell");
    TWrenpadSpellCheck checker;
    try {
        checker.SetFilename(SystemEnUS);
        FAIL() << "no exception";
    } catch (const EWrenpadSpellCheckException &e) {
        // Only the start of the message is fixed, so text may follow it.
        EXPECT_TRUE(
            e.Message().startsWith(QStringLiteral("Can't load spell check dynamic link library (DLL).")));
    }
    EXPECT_FALSE(checker.IsOpen());
}

TEST(WrenpadSpellCheckTest, EncodingNamesToCodePages)
{
    // The fallback differs between systems, so the expected value is asked for instead of written
    // into the table.
    const int ansi = TEncoding::ANSI()->CodePage();
    // Case and the hyphen after "ISO" make no difference. An ISO 8859 part is added to 28590, so
    // part 13 gives 28603, but parts 10 and 14 fall back to the ANSI code page. So do names with a
    // malformed or absent number, and the empty name.
    const struct
    {
        const char *Name;
        int CodePage;
    } cases[] = {
        {"UTF-8", 65001},           {"utf8", 65001},        {"ISO8859-1", 28591},
        {"ISO8859-2", 28592},       {"iso-8859-9", 28599},  {"ISO8859-13", 28603},
        {"ISO8859-15", 28605},      {"KOI8-R", 20866},      {"koi8-u", 21866},
        {"microsoft-cp1251", 1251}, {"windows-1250", 1250}, {"Windows-1257", 1257},
        {"TIS620-2533", ansi},      {"ISO8859-10", ansi},   {"ISO-8859-14", ansi},
        {"windows-12x0", ansi},     {"microsoft-cp", ansi}, {"", ansi},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TWrenpadSpellCheck::EncodingNameToCodePage(QString::fromLatin1(c.Name)), c.CodePage)
            << c.Name;
}

TEST(WrenpadSpellCheckTest, WordsGoInTheDictionarysOwnEncoding)
{
    // A small ISO 8859-2 dictionary: its words hold letters that UTF-8 would write differently.
    const QString base = testsupport::TempDir() + QStringLiteral("/pl_test");
    TEncoding *latin2 = TEncoding::GetEncoding(28592);
    ASSERT_NE(latin2, nullptr);
    {
        // The inner scope closes both files, which writes out their buffers before the checker
        // reads them.
        QFile aff(base + QStringLiteral(".aff"));
        ASSERT_TRUE(aff.open(QIODevice::WriteOnly));
        // SET names the encoding and TRY the letters used in building suggestions, so the letters
        // outside ASCII are given as single bytes of that same encoding.
        aff.write("SET ISO8859-2\nTRY aeiouzlwso\xbf\xf3\xb3\n");
        QFile dic(base + QStringLiteral(".dic"));
        ASSERT_TRUE(dic.open(QIODevice::WriteOnly));
        // The leading 2 is the entry count. The words pass through the encoding explicitly, as the
        // file must hold ISO 8859-2 bytes.
        dic.write("2\n" + latin2->GetBytes(QStringLiteral("\u017C\u00F3\u0142w")) + "\n" +
                  latin2->GetBytes(QStringLiteral("g\u0119\u015B")) + "\n");
    }
    TWrenpadSpellCheck checker;
    checker.SetFilename(base);
    EXPECT_EQ(checker.CodePage(), 28592);
    EXPECT_TRUE(checker.IsCorrectlyWritten(QStringLiteral("\u017C\u00F3\u0142w")));
    EXPECT_TRUE(checker.IsCorrectlyWritten(QStringLiteral("g\u0119\u015B")));
    // The same word without its diacritics is not an entry, so it must not pass.
    EXPECT_FALSE(checker.IsCorrectlyWritten(QStringLiteral("zolw")));
    // Only the middle letter differs from the entry. Finding the entry among the suggestions shows
    // that the library's bytes are converted back on the way out.
    const std::vector<QString> suggestions = checker.GetSuggestions(QStringLiteral("\u017Co\u0142w"));
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), QStringLiteral("\u017C\u00F3\u0142w")),
              suggestions.end());
}

TEST(WrenpadSpellCheckTest, ErrorNavigationWrapsAroundTheText)
{
    TWrenpadSpellCheck checker;
    // Takes the line first, as positions are read, while the struct holds the character first:
    // at(3, 5) builds {5, 3}.
    const auto at = [](int ALine, int AChar) { return TWrenpadTextPosition{AChar, ALine}; };
    EXPECT_EQ(checker.GetNextErrorItemIndex(at(1, 1)), -1);
    EXPECT_EQ(checker.GetPreviousErrorItemIndex(at(1, 1)), -1);

    // The errors go in by hand in text order, so indexes 0 to 3 in the table follow their
    // positions.
    for (const TWrenpadTextPosition p : {at(3, 5), at(5, 1), at(5, 9), at(7, 2)})
        checker.Items().push_back(std::make_unique<TWrenpadTextPosition>(p));
    // Next is the first error strictly after the position, Previous the last one strictly before
    // it, and each wraps at its end of the list. From 5:5 the neighbours are 5:9 at index 2 and
    // 5:1 at index 1; from 7:2 nothing follows, so Next is 0.
    const struct
    {
        TWrenpadTextPosition Position;
        int Next;
        int Previous;
    } cases[] = {
        {at(1, 1), 0, 3},  // before every error
        {at(3, 5), 1, 3},  // exactly at the first error
        {at(3, 6), 1, 0},  //
        {at(5, 1), 2, 0},  // exactly at an error: the following one, the one before
        {at(5, 5), 2, 1},  //
        {at(5, 9), 3, 1},  //
        {at(7, 2), 0, 2},  // exactly at the last error
        {at(7, 3), 0, 3},  // after every error
        {at(20, 1), 0, 3}, //
    };
    for (const auto &c : cases) {
        EXPECT_EQ(checker.GetNextErrorItemIndex(c.Position), c.Next)
            << c.Position.Line << ":" << c.Position.Char;
        EXPECT_EQ(checker.GetPreviousErrorItemIndex(c.Position), c.Previous)
            << c.Position.Line << ":" << c.Position.Char;
    }

    // With errors at lines 3 and 7 only.
    checker.ClearItems();
    EXPECT_TRUE(checker.Items().empty());
    checker.Items().push_back(std::make_unique<TWrenpadTextPosition>(at(3, 1)));
    checker.Items().push_back(std::make_unique<TWrenpadTextPosition>(at(7, 1)));
    // Standing on the last error wraps forward to index 0, and standing on the first wraps back to
    // index 1, now the last.
    EXPECT_EQ(checker.GetNextErrorItemIndex(at(7, 1)), 0);
    EXPECT_EQ(checker.GetPreviousErrorItemIndex(at(3, 1)), 1);
}

TEST(WrenpadSpellCheckTest, DefaultsAndOwnership)
{
    QObject owner;
    // The parent deletes the checker when it goes out of scope, so the test must not delete it.
    auto *checker = new TWrenpadSpellCheck(&owner);
    EXPECT_EQ(checker->parent(), &owner);
    EXPECT_EQ(checker->Underline(), TWrenpadUnderline::ulWaveLine);
    EXPECT_EQ(checker->UnderlineColor(), clRed);
    EXPECT_FALSE(checker->IsOpen());
}
