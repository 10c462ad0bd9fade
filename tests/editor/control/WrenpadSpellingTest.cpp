// The spelling scan of a control: which tokens are checked, how the error list follows line edits,
// and the steps between errors; with the real dictionary and with a checker of fixed answers.

#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.SpellCheck.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The path has no extension: UseDictionary adds ".dic" to look for the file, and the command-line
// checker takes the same path after -d, so both sides of that comparison read one dictionary.
const QString SystemEnGB = QStringLiteral("/usr/share/hunspell/en_GB");

// Rejects a fixed set of words and counts what it is asked.
class TFixedChecker : public TWrenpadSpellCheck
{
public:
    // The question is counted before the verdict, so accepted words show up in Asked too. A word
    // that was never asked has no entry, which lets a test prove that the scan skipped it.
    bool IsCorrectlyWritten(const QString &AWord) override
    {
        ++Asked[AWord];
        return !Wrong.contains(AWord);
    }
    std::set<QString> Wrong{QStringLiteral("bad"), QStringLiteral("worse"), QStringLiteral("wrongly")};
    std::map<QString, int> Asked;
};

using Positions = std::vector<TWrenpadTextPosition>;

// Copies the positions out of the pointers in Items, so that a result can still be compared after
// a later scan has changed the list.
Positions ErrorsOf(const TWrenpadSpellCheck &AChecker)
{
    Positions result;
    for (const auto &item : AChecker.Items())
        result.push_back(*item);
    return result;
}

class SpellingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(400, 300);
        // The option alone names no checker; each test picks one with UseFixed or UseDictionary
        // before it scans.
        Editor.SetOption(TWrenpadOption::eoSpellCheck, true);
    }
    void UseFixed() { Editor.SetSpellCheck(&Fixed); }
    // Returns false when the dictionary file is absent and leaves the editor without a checker, so
    // the caller can fail with a message that names the missing package.
    bool UseDictionary()
    {
        if (!QFileInfo::exists(SystemEnGB + QStringLiteral(".dic")))
            return false;
        Dictionary.SetFilename(SystemEnGB);
        Editor.SetSpellCheck(&Dictionary);
        return true;
    }
    void LoadC()
    {
        Editor.HighlighterDefinition().LoadFromFile(
            QDir::cleanPath(testsupport::SourceDir() + QStringLiteral("/resources/Highlighters/C.json")));
        ASSERT_TRUE(Editor.Highlighter().Loaded());
    }
    // The misspelt words as the control found them.
    QStringList Words()
    {
        // Each word is read back from the editor at its stored position, so the text must be the
        // one the positions belong to.
        QStringList result;
        for (const auto &item : Editor.SpellCheck()->Items())
            result << Editor.WordAtTextPosition(*item);
        return result;
    }

    TWrenpad Editor;
    TFixedChecker Fixed;
    TWrenpadSpellCheck Dictionary;
};

TEST_F(SpellingTest, CodeIsNotCheckedProseIs)
{
    ASSERT_TRUE(UseDictionary()) << "hunspell-en-gb is not installed";
    LoadC();
    // The same kind of misspelling stands in an identifier, a comment and a string; only the last
    // two are expected. "mispeltcomment" takes characters 27 to 40 of the first line, so the caret
    // ends at 41.
    Editor.Lines()->SetText(QStringLiteral("int mispeltword = 1; // a mispeltcomment\r\n"
                                           "char *s = \"mispeltstring\";"));
    Editor.DoSpellCheck();
    EXPECT_EQ(Words(), (QStringList{"mispeltcomment", "mispeltstring"}));
    // The caret stands after the first error.
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{41, 0}));
}

TEST_F(SpellingTest, PlainTextChecksEveryWordButCodesAndSingleLetters)
{
    UseFixed();
    // "bad1" is skipped whole because of its digit, while the hyphen splits "worse-ok", so "worse"
    // is reported at character 10. On the second line "b" is too short and "worse" starts at 3.
    Editor.Lines()->SetText(QStringLiteral("bad bad1 worse-ok x wrongly\r\nb worse"));
    Editor.DoSpellCheck();
    EXPECT_EQ(ErrorsOf(Fixed), (Positions{{1, 0}, {10, 0}, {21, 0}, {3, 1}}));
    // count() is used because operator[] would add the entry it looks for.
    EXPECT_EQ(Fixed.Asked.count(QStringLiteral("bad1")), 0u);
    EXPECT_EQ(Fixed.Asked.count(QStringLiteral("x")), 0u);
    EXPECT_EQ(Fixed.Asked.count(QStringLiteral("b")), 0u);
    // Switched off, the scan leaves the list empty.
    Editor.SetOption(TWrenpadOption::eoSpellCheck, false);
    Editor.DoSpellCheck();
    EXPECT_TRUE(Fixed.Items().empty());
}

TEST_F(SpellingTest, ReportsWhatTheCommandLineCheckerReports)
{
    ASSERT_TRUE(UseDictionary()) << "hunspell-en-gb is not installed";
    const QString text = QStringLiteral("The colour of the sea is wonderfull today\r\n"
                                        "Recieve this mesage and aknowledge it quickly\r\n"
                                        "Nothing is wrong on this line at all\r\n"
                                        "Seperate the definately misspelt wurds please");
    Editor.Lines()->SetText(text);
    Editor.DoSpellCheck();
    QByteArray output;
    // With -l hunspell prints only the words it rejects, one to a line. It gets plain line feeds
    // so that no carriage return sticks to a word.
    ASSERT_TRUE(testsupport::RunPeer(
        QStringLiteral("hunspell"), {"-l", "-d", SystemEnGB},
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8(), "hunspell", output));
    std::set<QString> peer;
    // The control checks only words of two or more letters, so anything else the peer prints is
    // dropped before the comparison.
    static const QRegularExpression letters(QStringLiteral("^\\p{L}{2,}$"));
    for (const QString &word : QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts))
        if (letters.match(word.trimmed()).hasMatch())
            peer.insert(word.trimmed());
    const QStringList words = Words();
    // Sets are compared, so neither the order nor a repeated word matters.
    const std::set<QString> ours(words.begin(), words.end());
    EXPECT_EQ(ours, peer);
}

TEST_F(SpellingTest, ErrorsFollowDeletedInsertedAndChangedLines)
{
    UseFixed();
    for (int holder = 0; holder < 3; ++holder) {
        QStringList lines{QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok"),
                          QStringLiteral("ok"), QStringLiteral("end bad")};
        lines[1 + holder] = QStringLiteral("bad here");
        Editor.Lines()->SetText(lines.join(QStringLiteral("\r\n")));
        Editor.DoSpellCheck();
        ASSERT_EQ(ErrorsOf(Fixed).size(), 2u);
        Editor.Lines()->DeleteLines(1, 3);
        EXPECT_EQ(ErrorsOf(Fixed), (Positions{{5, 1}})) << holder;
    }
    // A change checks only its own line again.
    Editor.Lines()->SetText(QStringLiteral("bad one\r\nworse two"));
    Editor.DoSpellCheck();
    // Forgets the questions of the full scan, so the next check sees only what the changed line
    // caused; "bad" and "one" must not be asked again.
    Fixed.Asked.clear();
    Editor.Lines()->SetStrings(1, QStringLiteral("fine two"));
    EXPECT_EQ(Fixed.Asked, (std::map<QString, int>{{"fine", 1}, {"two", 1}}));
    EXPECT_EQ(ErrorsOf(Fixed), (Positions{{1, 0}}));
    Editor.Lines()->Insert(0, QStringLiteral("wrongly"));
    EXPECT_EQ(ErrorsOf(Fixed), (Positions{{1, 0}, {1, 1}}));
}

TEST_F(SpellingTest, NavigationWrapsBothWays)
{
    UseFixed();
    Editor.Lines()->SetText(QStringLiteral("bad a worse\r\nok wrongly"));
    Editor.DoSpellCheck();
    Editor.SetTextPosition({1, 0});
    // The caret starts on "bad" itself, so the first step goes on to "worse". Each step leaves the
    // caret one past the word: "worse" covers 7 to 11, hence 12. The third step wraps to the first
    // line.
    const Positions forward{{12, 0}, {11, 1}, {4, 0}, {12, 0}};
    for (const TWrenpadTextPosition &expected : forward) {
        Editor.SpellCheckFindNextError();
        EXPECT_EQ(Editor.TextPosition(), expected);
        EXPECT_FALSE(Editor.SelectionAvailable());
    }
    // From inside "worse" the step back goes to "bad"; from "bad" it wraps to the last error.
    Editor.SetTextPosition({9, 0});
    Editor.SpellCheckFindPreviousError();
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{4, 0}));
    Editor.SpellCheckFindPreviousError();
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{11, 1}));
}

TEST_F(SpellingTest, ErrorListAfterRandomEditsEqualsAFreshScan)
{
    UseFixed();
    const QStringList words{"bad", "ok", "worse", "fine", "wrongly", "x", "text"};
    // The fixed seed repeats the same edits in each run, so a failing step number can be
    // reproduced.
    QRandomGenerator random(4711);
    const auto line = [&] {
        QStringList parts;
        // The loop also runs for 0, so a line gets one to five words and is never empty.
        for (int i = int(random.bounded(5)); i >= 0; --i)
            parts << words[int(random.bounded(int(words.size())))];
        return parts.join(u' ');
    };
    Editor.Lines()->SetText(QStringLiteral("bad start"));
    Editor.DoSpellCheck();
    for (int step = 0; step < 3000; ++step) {
        const int count = Editor.Lines()->Count();
        switch (random.bounded(3)) {
        case 0:
            Editor.Lines()->Insert(int(random.bounded(count + 1)), line());
            break;
        case 1:
            // The last remaining line is not deleted, which keeps the range for the random line
            // index above zero.
            if (count > 1)
                Editor.Lines()->DeleteLines(int(random.bounded(count)), 1);
            break;
        default:
            Editor.Lines()->SetStrings(int(random.bounded(count)), line());
            break;
        }
        // Checks follow each of the first 50 steps, then come at every hundredth. The fresh scan
        // rebuilds the list, so the wide gaps give errors in the line tracking room to add up.
        if (step % 100 == 99 || step < 50) {
            const Positions kept = ErrorsOf(Fixed);
            Editor.DoSpellCheck();
            ASSERT_EQ(kept, ErrorsOf(Fixed)) << step;
        }
    }
}

TEST_F(SpellingTest, LongLineAndMissingLibrary)
{
    UseFixed();
    // The run of a million letters is one accepted word. With the blank at 1000001, "bad" starts
    // at 1000002.
    Editor.Lines()->SetText(QString(1000000, u'a') + QStringLiteral(" bad"));
    Editor.DoSpellCheck();
    EXPECT_EQ(ErrorsOf(Fixed).back(), (TWrenpadTextPosition{1000002, 0}));
    qputenv("QUILLMATE_WITHOUT", "hunspell");
    Editor.DoSpellCheck();
    // The variable holds for the whole process, so it is removed before the result is judged and
    // before other tests run.
    qunsetenv("QUILLMATE_WITHOUT");
    EXPECT_TRUE(Fixed.Items().empty());
}

} // namespace
