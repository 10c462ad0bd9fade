// Search-all over a real control, stepping through the hits and replacing them.

#include "editor/control/Wrenpad.h"
#include "platform/MessageDialog.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace {

using Opt = TWrenpadSearchOption;
using ROpt = TWrenpadReplaceOption;

// Message boxes answer from a script and record what they said.
class TScriptedDialogs
{
public:
    // The installed lambda captures this, so the object must stay at one address while the factory
    // is in place. Each box takes its answer from the front of Answers; once the list is empty the
    // answer is mrOk, so a test that scripts nothing still gets past an unexpected box and can
    // find its text in Messages.
    TScriptedDialogs()
    {
        FPrevious = SetMessageDialogFactory([this](const QString &AMessage, TMsgDlgType, TMsgDlgButtons,
                                                   TMsgDlgBtn) -> std::unique_ptr<TMessageDialogForm> {
            Messages << AMessage;
            TModalResult answer = mrOk;
            if (!Answers.empty()) {
                answer = Answers.front();
                Answers.erase(Answers.begin());
            }
            // The answer is fixed when the form is built, and ShowModal merely returns it, so no
            // event loop runs and a test cannot hang on a box.
            return std::make_unique<TForm>(answer);
        });
    }
    // Puts back the factory that was there before, so the lambda with its pointer to this object
    // does not outlive it.
    ~TScriptedDialogs() { SetMessageDialogFactory(FPrevious); }
    QStringList Messages;
    std::vector<TModalResult> Answers;

private:
    class TForm : public TMessageDialogForm
    {
    public:
        explicit TForm(TModalResult AResult) : FResult(AResult) {}
        void SetHelpContext(int) override {}
        void SetHelpFile(const QString &) override {}
        void CentreOnMainForm() override {}
        TModalResult ShowModal() override { return FResult; }

    private:
        TModalResult FResult;
    };
    TMessageDialogFactory FPrevious;
};

class WrenpadFindTest : public ::testing::Test
{
protected:
    // Replaces the beep by a counter, which lets a test check for a beep without making a sound.
    // The lambda refers to the fixture, which owns the editor.
    void SetUp() override
    {
        Editor.resize(600, 400);
        Editor.show();
        Editor.MessageBeep = [this] { ++Beeps; };
    }
    void SetText(const QString &AText) { Editor.SetText(AText); }
    // Sets the search text without the control's own reaction (which finds the first hit).
    void Search(const QString &AText)
    {
        // The handler is copied before it is cleared, because it has to be put back after the text
        // is set. With it off, setting the text does not move the caret, and the hits come from
        // the explicit SearchAll at the end.
        TWrenpadSearchChangeEvent handler = Editor.Search().OnChange;
        Editor.Search().SetOnChange(nullptr);
        Editor.Search().SetSearchText(AText);
        Editor.Search().SetOnChange(handler);
        Editor.SearchAll();
    }
    // A reference to the control's own list, not a copy: it shows whatever the latest search or
    // edit left there.
    std::vector<TWrenpadSearchItem> &Items() { return Editor.Search().Items(); }
    // "Char,Line-Char,Line" of every hit.
    QStringList Hits()
    {
        // Char counts from 1, Line from 0, and the end is the position after the last character. A
        // hit on "ab" at the very start of the text reads "1,0-3,0".
        QStringList result;
        for (const TWrenpadSearchItem &item : Items())
            result << QStringLiteral("%1,%2-%3,%4")
                          .arg(item.BeginTextPosition.Char)
                          .arg(item.BeginTextPosition.Line)
                          .arg(item.EndTextPosition.Char)
                          .arg(item.EndTextPosition.Line);
        return result;
    }
    // Replaces the whole option set: an option from an earlier call that is not named again is
    // off.
    void SetSearchOptions(TWrenpadSearchOptions AOptions) { Editor.Search().SetOptions(AOptions); }

    // The editor is declared before Dialogs and so destroyed after it. By then the previous dialog
    // factory is back in place.
    TWrenpad Editor;
    TScriptedDialogs Dialogs;
    int Beeps = 0;
};

TEST_F(WrenpadFindTest, NearQueryBecomesOneExpressionOverBothOrders)
{
    // The operator must be enabled before the search. The first text then gives no hit because the
    // {1,5} in the expression asks for at least one word between the two, and here they are
    // adjacent.
    Editor.Search().NearOperator().SetEnabled(true);
    SetText(QStringLiteral("alpha beta"));
    Search(QStringLiteral("alpha NEAR:5 beta"));
    EXPECT_TRUE(Items().empty());
    // Words between may stand on other lines.
    SetText(QStringLiteral(
        "alpha beta\nalpha one two beta\nbeta x alpha\nalpha 1 2 3 4 5 6 beta\nalpha a b c d e beta"));
    Search(QStringLiteral("alpha NEAR:5 beta"));
    EXPECT_EQ(Editor.SearchEngine()->Pattern(),
              QStringLiteral("\\b(?:alpha(?:\\W+\\w+){1,5}?\\W+beta|beta(?:\\W+\\w+){1,5}?\\W+alpha)\\b"));
    // The test did not choose this engine: the near query itself switched to it.
    EXPECT_EQ(Editor.SearchEngine()->Engine(), TWrenpadSearchEngine::seRegularExpression);
    // Adjacent words and six words between are not near; both orders with one to five are.
    EXPECT_EQ(Hits(), QStringList({"1,0-19,1", "1,2-13,2", "1,4-21,4"}));

    // The small operator word, the default distance (3).
    Search(QStringLiteral("alpha near beta"));
    EXPECT_EQ(Hits(), QStringList({"1,1-19,1", "1,2-13,2"}));

    // Four words are searched as written with the search engine.
    SetText(QStringLiteral("x alpha NEAR beta y\nalpha beta"));
    Search(QStringLiteral("alpha NEAR beta y"));
    // The near queries before ran as regular expressions, so this also checks that the engine goes
    // back to the normal one for a query that is not a near query.
    EXPECT_EQ(Editor.SearchEngine()->Engine(), TWrenpadSearchEngine::seNormal);
    EXPECT_EQ(Hits(), QStringList({"3,0-20,0"}));
}

TEST_F(WrenpadFindTest, BadExpressionsGiveNoHitsAndTheirStatus)
{
    // No "a" stands at the end of a line here, so "(a+)+$" has no true match. An empty hit list
    // alone would therefore prove nothing; the status text is what tells a failed search from a
    // plain miss.
    SetText(QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!\n(x)"));
    Editor.Search().SetEngine(TWrenpadSearchEngine::seRegularExpression);
    // The first pattern has an unclosed group and does not compile. The second compiles, but the
    // nested repeats can split the run of "a" before the "!" in a number of ways that doubles with
    // each letter, so the matcher has to give up rather than try them all.
    for (const QString &pattern : {QStringLiteral("(a"), QStringLiteral("(a+)+$")}) {
        Search(pattern);
        EXPECT_TRUE(Items().empty()) << pattern.toStdString();
        EXPECT_FALSE(Editor.SearchStatus().isEmpty()) << pattern.toStdString();
    }
    // NEAR words enter the expression as written: a bracket breaks it, and that is reported.
    Editor.Search().NearOperator().SetEnabled(true);
    Search(QStringLiteral("(x NEAR y"));
    EXPECT_TRUE(Items().empty());
    EXPECT_FALSE(Editor.SearchStatus().isEmpty());
}

TEST_F(WrenpadFindTest, HitPositionsEqualANaiveScanOverMixedBreaks)
{
    // A fixed seed: the standard defines the numbers of mt19937, so a failing round comes back on
    // the next run.
    std::mt19937 random(7);
    // Pieces join at random: "a" and "b" side by side make a hit, "\r" followed by "\n" makes one
    // break instead of two, and the emoji takes two UTF-16 units, which shifts the positions
    // behind it by two.
    const QStringList pieces = {"ab", "a", "b", "x", "\r\n", "\n", "\r", QString::fromUtf16(u"\U0001F600"),
                                "AB", " "};
    for (int round = 0; round < 40; ++round) {
        QString text;
        for (int i = 0; i < 60; ++i)
            text += pieces[random() % pieces.size()];
        SetText(text);
        Editor.Search().SetOptions({Opt::soCaseSensitive});
        Search(QStringLiteral("ab"));
        // The naive scan: split the text at its breaks, find "ab" in each line.
        QStringList expected;
        int line = 0;
        // "\r\n" comes first in the alternation, so the pair counts as one break. With "\r" first
        // it would split twice, and every later line number would be one too high.
        for (const QString &piece : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
            for (qsizetype at = piece.indexOf(QLatin1String("ab")); at >= 0;
                 at = piece.indexOf(QLatin1String("ab"), at + 2))
                expected << QStringLiteral("%1,%2-%3,%2").arg(at + 1).arg(line).arg(at + 3);
            ++line;
        }
        // An ASSERT inside the loop ends the test at the first differing round, with its text in
        // the message.
        ASSERT_EQ(Hits(), expected) << text.toStdString();
    }
}

// The number of lines a command line tool prints for a file, or -1 when it did not run.
int PeerLineCount(const QString &AProgram, const QStringList &AArguments)
{
    QProcess process;
    process.start(AProgram, AArguments);
    // Exit code 1 is accepted because grep tools use it for "no match", which is a valid count of
    // zero; higher codes mean an error. A program that cannot be started also ends up here, as
    // waitForFinished then returns false.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() > 1)
        return -1;
    return int(process.readAllStandardOutput().count('\n'));
}

// Random words on random lines, in a temporary file and in the control.
QString WriteWords(QTemporaryFile &AFile, const QStringList &AWords, qsizetype ASize, unsigned ASeed)
{
    std::mt19937 random(ASeed);
    QString text;
    text.reserve(ASize + 64);
    // The loop stops after the word that reaches ASize, so the text runs over by less than a word
    // and its separator; the extra 64 in the reserve covers that. About one separator in nine is a
    // line break.
    while (text.size() < ASize) {
        text += AWords[random() % AWords.size()];
        text += random() % 9 == 0 ? u'\n' : u' ';
    }
    EXPECT_TRUE(AFile.open());
    AFile.write(text.toUtf8());
    // Another process reads the file by its name, so the data must have left this object's buffer
    // first. The caller has to keep AFile alive until then, since its destructor removes the file.
    AFile.flush();
    return text;
}

TEST_F(WrenpadFindTest, CountsEqualThoseOfTheCommandLineTools)
{
    // A near query: its expression, run by the library's own grep over the lines (a match may run on
    // over a break), finds as many hits.
    {
        // This file belongs to the inner block only; the larger one below has its own.
        QTemporaryFile file;
        SetText(
            WriteWords(file, {"alpha", "beta", "Alpha", "one", "two", "x", "y", "z", "betas"}, 200'000, 3));
        Editor.Search().NearOperator().SetEnabled(true);
        Search(QStringLiteral("alpha NEAR:2 beta"));
        // Without this check, two empty results would compare equal and prove nothing.
        ASSERT_FALSE(Items().empty());
        // With --file-offsets the tool prints one line for each match, not for each matching line,
        // so its line count can stand for the number of hits. -M lets a match run over a line
        // break, as the control's near search does.
        EXPECT_EQ(int(Items().size()),
                  PeerLineCount(QStringLiteral("pcre2grep"),
                                {QStringLiteral("-M"), QStringLiteral("-i"), QStringLiteral("--file-offsets"),
                                 Editor.SearchEngine()->Pattern(), file.fileName()}));
        Editor.Search().NearOperator().SetEnabled(false);
    }
    // Plain text over 10 MB, with and without case.
    QTemporaryFile file;
    // "swordfish" and "words" contain the search text and count as hits, while "wor" followed by
    // "d" does not, because a separator stands between them.
    SetText(WriteWords(file, {"word", "Word", "WORD", "swordfish", "wor", "d", "lorem", "ipsum", "words"},
                       10'000'000, 5));
    // The two-argument arg fills both places in one pass: %1 is replaced by the text "%1" and so
    // stays open for the case option set in the loop, while %2 takes the path. grep -o prints each
    // match on its own line, so wc -l counts matches even where a line has several.
    const QString shell = QStringLiteral("grep -o %1 -F -- word '%2' | wc -l").arg("%1", file.fileName());
    for (const bool caseSensitive : {true, false}) {
        SetSearchOptions(caseSensitive ? TWrenpadSearchOptions{Opt::soCaseSensitive}
                                       : TWrenpadSearchOptions{});
        Search(QStringLiteral("word"));
        // Makes sure the comparison covers a large number of hits; a tool that printed nothing
        // would otherwise read as 0 and could agree with an empty list.
        ASSERT_GT(Items().size(), 100'000u);
        QProcess process;
        process.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"), shell.arg(caseSensitive ? QString() : QStringLiteral("-i"))});
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(int(Items().size()), process.readAllStandardOutput().trimmed().toInt()) << caseSensitive;
    }
}

TEST_F(WrenpadFindTest, HitEndingInABreakEndsAtTheNextLineStart)
{
    SetText(QStringLiteral("ab\r\ncd\nef"));
    Editor.Search().SetEngine(TWrenpadSearchEngine::seRegularExpression);
    Search(QStringLiteral("b\\r\\n"));
    EXPECT_EQ(Hits(), QStringList({"2,0-1,1"}));
    Search(QStringLiteral("d\\ne"));
    EXPECT_EQ(Hits(), QStringList({"2,1-2,2"}));
}

TEST_F(WrenpadFindTest, SearchBlockKeepsHitsInsideInBothModes)
{
    // Line 0 "a a a a", line 1 "a a a a", line 2 "a a a a"; the block from (3,0) to (5,2).
    SetText(QStringLiteral("a a a a\na a a a\na a a a"));
    struct TCase
    {
        TWrenpadSelectionMode Mode;
        QStringList Expected;
    } cases[] = {
        // Normal: from (3,0) to the end position (5,2), which a hit may end on.
        {TWrenpadSelectionMode::smNormal,
         {"3,0-4,0", "5,0-6,0", "7,0-8,0", "1,1-2,1", "3,1-4,1", "5,1-6,1", "7,1-8,1", "1,2-2,2", "3,2-4,2"}},
        // Column: the characters 3 to 4 of lines 0 to 2, and every hit ending on the line between.
        {TWrenpadSelectionMode::smColumn, {"3,0-4,0", "1,1-2,1", "3,1-4,1", "5,1-6,1", "7,1-8,1", "3,2-4,2"}},
    };
    for (const TCase &c : cases) {
        // The mode is set before the block gets its positions and becomes active, so that the
        // search already sees the block in the mode of this case.
        Editor.Selection().SetActiveMode(c.Mode);
        TWrenpadSearchInSelection &block = Editor.Search().InSelection();
        block.SetSelectionStartPosition({3, 0});
        block.SetSelectionEndPosition({5, 2});
        // The handler stays off for the rest of the test: Search saves and restores what it finds,
        // which is now the empty one.
        Editor.Search().SetOnChange(nullptr);
        block.SetActive(true);
        Search(QStringLiteral("a"));
        EXPECT_EQ(Hits(), c.Expected) << int(c.Mode);
        // Switched off so that the next case sets its mode and positions on an inactive block.
        block.SetActive(false);
    }
    // The column test of a single position: the end column is outside.
    Editor.Selection().SetActiveMode(TWrenpadSelectionMode::smColumn);
    // The block is inactive by now, but its positions (3,0) and (5,2) from the loop still count
    // for this test.
    EXPECT_TRUE(Editor.IsTextPositionInSearchBlock({3, 1}));
    EXPECT_TRUE(Editor.IsTextPositionInSearchBlock({4, 2}));
    EXPECT_FALSE(Editor.IsTextPositionInSearchBlock({5, 1}));
    EXPECT_FALSE(Editor.IsTextPositionInSearchBlock({2, 1}));
}

TEST_F(WrenpadFindTest, IgnoreCommentsDropsHitsInLineAndBlockComments)
{
    QByteArray json = R"json({"Highlighter": {"MainRules": {"SubRules": {"Range": [
        {"Type": "LineComment", "TokenRange": {"Open": "//", "Close": ""}, "Properties": {"CloseOnEndOfLine": true},
         "Attributes": {"Element": "Comment"}},
        {"Type": "BlockComment", "TokenRange": {"Open": "/*", "Close": "*/"}, "Attributes": {"Element": "Comment"}}]}}}})json";
    // The buffer works on json itself and does not copy it, so json must live until the definition
    // is loaded.
    QBuffer buffer(&json);
    buffer.open(QIODevice::ReadOnly);
    Editor.HighlighterDefinition().LoadFromStream(&buffer, QStringLiteral("Comments"));
    // Without a loaded definition there are no comment ranges, and the hit lists below would
    // differ for a reason that has nothing to do with searching.
    ASSERT_TRUE(Editor.Highlighter().Loaded());
    SetText(QStringLiteral("x // x\n/* x\nx */x x\nend //x"));
    Editor.Search().SetOptions({Opt::soIgnoreComments});
    Search(QStringLiteral("x"));
    // Kept: before the line comment, right after "*/", the next word; the comment's last character
    // is inside it.
    EXPECT_EQ(Hits(), QStringList({"1,0-2,0", "5,2-6,2", "7,2-8,2"}));
    Editor.Search().SetOptions({});
    Search(QStringLiteral("x"));
    EXPECT_EQ(Items().size(), 7u);
}

TEST_F(WrenpadFindTest, FindNextAndPreviousHandleTheEnds)
{
    SetText(QStringLiteral("one x two x three"));
    // A single hit behind the caret: found, and the caret stays.
    Search(QStringLiteral("three"));
    // (18,0) is the end of the text and also the end of the only hit, "three" at 13 to 18.
    // FindNext counts this as found, so neither of the two message options opens a box.
    Editor.SetTextPosition({18, 0});
    SetSearchOptions({Opt::soShowSearchMatchNotFound, Opt::soShowSearchStringNotFound});
    EXPECT_TRUE(Editor.FindNext());
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{18, 0}));
    EXPECT_TRUE(Dialogs.Messages.isEmpty());

    // Two hits behind the caret: one question; Yes restarts at the top and selects the first hit.
    Search(QStringLiteral("x"));
    // The hits on "x" are at 5 to 6 and 11 to 12, both before the caret, so going forward finds
    // nothing until the search restarts.
    Editor.SetTextPosition({18, 0});
    Dialogs.Answers = {mrYes};
    EXPECT_TRUE(Editor.FindNext());
    ASSERT_EQ(Dialogs.Messages.size(), 1);
    EXPECT_EQ(
        Dialogs.Messages[0],
        QStringLiteral("Search match not found.\r\n\r\nRestart search from the beginning of the file?"));
    // Going forward leaves the caret at the end of the hit: the first "x" covers 5 to 6.
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{6, 0}));
    EXPECT_EQ(Editor.SelectedText(), QStringLiteral("x"));
    // No: nothing moves.
    Editor.SetTextPosition({18, 0});
    Dialogs.Answers = {mrNo};
    EXPECT_FALSE(Editor.FindNext());
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{18, 0}));

    // Backwards from the top: no question; a wrap only with the option, and no beep then.
    Dialogs.Messages.clear();
    Editor.SetTextPosition({1, 0});
    SetSearchOptions({Opt::soShowSearchMatchNotFound, Opt::soBeepIfStringNotFound});
    // Cleared here so that only the call below is counted.
    Beeps = 0;
    EXPECT_FALSE(Editor.FindPrevious());
    EXPECT_EQ(Beeps, 1);
    SetSearchOptions({Opt::soWrapAround});
    Editor.SetTextPosition({1, 0});
    EXPECT_TRUE(Editor.FindPrevious());
    // Going backwards leaves the caret at the start of the hit: 11, where the last "x" begins, not
    // 12.
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{11, 0}));
    EXPECT_TRUE(Dialogs.Messages.isEmpty());

    // No hits at all.
    SetSearchOptions({Opt::soShowSearchStringNotFound});
    Search(QStringLiteral("zzz"));
    EXPECT_FALSE(Editor.FindNext());
    EXPECT_EQ(Dialogs.Messages, QStringList({"Search string 'zzz' not found"}));

    // Nothing to search for: false and no box.
    Dialogs.Messages.clear();
    // The option for the not-found box is still on from the step before, so a missing box is due
    // to the empty search text alone.
    Search(QString());
    EXPECT_FALSE(Editor.FindNext());
    EXPECT_FALSE(Editor.FindPrevious());
    EXPECT_TRUE(Dialogs.Messages.isEmpty());
}

TEST_F(WrenpadFindTest, FirstLastAndSelectSearchItem)
{
    SetText(QStringLiteral("ab\nxab ab"));
    Search(QStringLiteral("ab"));
    // Last comes before first, so that FindFirst has to move back over the earlier hits and cannot
    // pass by staying where it is.
    EXPECT_TRUE(Editor.FindLast());
    EXPECT_EQ(Editor.SelectionStartPosition(), (TWrenpadTextPosition{5, 1}));
    EXPECT_TRUE(Editor.FindFirst());
    EXPECT_EQ(Editor.SelectionStartPosition(), (TWrenpadTextPosition{1, 0}));
    // There are three hits, at (1,0), (2,1) and (5,1), with the indexes 0 to 2. So 3 is the first
    // index past the end, and -1 the one before the start.
    EXPECT_FALSE(Editor.SelectSearchItem(3));
    EXPECT_FALSE(Editor.SelectSearchItem(-1));
}

// After every edit the hits equal those of a whole new search over the text, whether the control
// follows them (engines whose hits stay in their lines) or searches the whole text again (hits that
// can span lines): typed characters, line breaks, deletions, pastes and replaced ranges, undo and
// redo, lines changed through the store directly, and changes the store reports to nobody (sorting,
// swapped lines).
TEST_F(WrenpadFindTest, HitsAfterEachEditEqualAWholeSearch)
{
    namespace K = TKeyCommands;
    using E = TWrenpadSearchEngine;
    // Follows says whether the control is expected to carry the hits along with edits. It is
    // checked before and after the edits, since equal hits alone do not show which way was taken.
    struct TCase
    {
        E Engine;
        QString Pattern;
        TWrenpadSearchOptions Options;
        bool Follows;
    };
    const QString grin = QString::fromUtf16(u"\U0001F600");
    // What counts is whether a hit can contain a line break. "^b|a$" looks at line ends but stays
    // in its line; "b\s*a" can match a "b" and an "a" on two lines, because \s also takes line
    // breaks.
    const TCase cases[] = {
        {E::seNormal, QStringLiteral("ab"), {}, true},
        {E::seNormal, QStringLiteral("ab"), {Opt::soCaseSensitive, Opt::soWholeWordsOnly}, true},
        // A surrogate pair lowers as one character: the lines are lower-cased copies then.
        {E::seNormal, grin + QStringLiteral("B"), {}, true},
        {E::seExtended, QStringLiteral("a\\tb"), {}, true},
        {E::seRegularExpression, QStringLiteral("a[bx]+"), {Opt::soCaseSensitive}, true},
        {E::seRegularExpression, QStringLiteral("^b|a$"), {}, true},
        {E::seWildcard, QStringLiteral("a?b"), {}, true},
        // Hits across line breaks: searched whole after every edit.
        {E::seExtended, QStringLiteral("b\\r\\na"), {}, false},
        {E::seRegularExpression, QStringLiteral("b\\s*a"), {}, false},
    };
    const QStringList pieces = {"ab", "AB", "a", "b", "x", " ", "\t", "\r\n", grin, QString(QChar(0)), "aB"};
    const QStringList inserts = {"a", "b", "ab", "b\r\na", "\r\n", "x\r\nab\r\n\r\nAB", grin + "b", "\tb"};
    std::mt19937 random(23);
    // Both ends are included. The standard leaves the algorithm of uniform_int_distribution open,
    // so the same seed can give another series of steps with another standard library.
    auto pick = [&random](int ALow, int AHigh) {
        return std::uniform_int_distribution<int>(ALow, AHigh)(random);
    };
    // A random valid position, the one behind the last character included: a line of length 4
    // gives 1 to 5. It needs at least one line in the store, or pick would get an empty range.
    auto somewhere = [&] {
        const int line = pick(0, Editor.Lines()->Count() - 1);
        return TWrenpadTextPosition{pick(1, Editor.Lines()->StringLength(line) + 1), line};
    };
    for (const TCase &c : cases) {
        QString text;
        for (int i = 0; i < 400; ++i)
            text += pieces[random() % pieces.size()];
        SetText(text);
        Editor.Search().SetEngine(c.Engine);
        SetSearchOptions(c.Options);
        Search(c.Pattern);
        EXPECT_EQ(Editor.Search().FollowingText(), c.Follows) << c.Pattern.toStdString();
        for (int step = 0; step < 250; ++step) {
            const int kind = pick(0, 11);
            const TWrenpadTextPosition at = somewhere();
            // Moves the caret and runs the command inside one update bracket. The position goes in
            // through a pointer to non-const, so a copy is passed and at stays as it was drawn.
            auto command = [&](TWrenpadCommand ACommand) {
                Editor.BeginUpdate();
                TWrenpadTextPosition target = at;
                Editor.CommandProcessor(K::GoToXY, QChar(0), &target);
                Editor.CommandProcessor(
                    ACommand, ACommand == K::Char ? QChar(u"abAB\t x"[pick(0, 6)]) : QChar(0), nullptr);
                Editor.EndUpdate();
            };
            switch (kind) {
            case 0:
            case 1:
                command(K::Char);
                break;
            case 2:
                command(K::LineBreak);
                break;
            case 3:
                command(K::Backspace);
                break;
            case 4:
                command(K::DeleteChar);
                break;
            case 5:
                command(K::DeleteLine);
                break;
            case 6:
                Editor.SetClipboardText(inserts[pick(0, int(inserts.size()) - 1)]);
                command(K::Paste);
                break;
            case 7: {
                TWrenpadTextPosition begin = at;
                // The second position is drawn independently and may lie before the first, so the
                // two are put in order. They may also be equal, which makes the call a plain
                // insertion.
                TWrenpadTextPosition end = somewhere();
                if (end < begin)
                    std::swap(begin, end);
                Editor.SetTextBetween(begin, end, inserts[pick(0, int(inserts.size()) - 1)]);
                break;
            }
            case 8:
                Editor.CommandProcessor(pick(0, 1) ? K::Undo : K::Redo, QChar(0), nullptr);
                break;
            // SetStrings sets a single line, so the breaks are taken out of the inserted text
            // first. The deletion is skipped when only one line is left, which keeps a line for
            // the positions drawn later.
            case 9:
                // Straight into the store, outside any update.
                if (pick(0, 1))
                    Editor.Lines()->SetStrings(
                        at.Line, QString(inserts[pick(0, 6)]).remove(u'\r').remove(u'\n') + "ab");
                else if (pick(0, 1))
                    Editor.Lines()->Insert(at.Line, QStringLiteral("xab AB"));
                else if (Editor.Lines()->Count() > 1)
                    Editor.Lines()->Delete(at.Line);
                break;
            case 10:
                // Changes the store reports to nobody.
                if (pick(0, 1))
                    Editor.Lines()->SwapLines(at.Line, somewhere().Line);
                else
                    Editor.Sort({});
                break;
            // Only moves the caret: the hits must come through a step without an edit unchanged.
            default:
                Editor.SetTextPosition(at);
                break;
            }
            Editor.SearchAll();
            std::vector<TWrenpadSearchItem> expected;
            // A new engine for each step, so that nothing the control's engine has kept from
            // earlier searches can get into the expected hits.
            const std::unique_ptr<TWrenpadSearchBase> engine = CreateSearchEngineOfKind(c.Engine);
            TWrenpadSearchAllRequest request;
            // Reads the same store as the control, in its state after the edit. Only the two
            // options used in the cases are passed on; a case with another option needs it set
            // here as well.
            request.Lines = Editor.Lines();
            request.Engine = engine.get();
            request.Pattern = c.Pattern;
            request.CaseSensitive = c.Options.Contains(Opt::soCaseSensitive);
            request.WholeWordsOnly = c.Options.Contains(Opt::soWholeWordsOnly);
            TWrenpadEngineSearchAll().SearchAll(request, expected);
            // The step and the kind of edit in the message show which case of the switch led to
            // the difference.
            ASSERT_EQ(Items(), expected) << c.Pattern.toStdString() << ", step " << step << ", kind " << kind;
        }
        // If the control had given up following during the steps, whole searches would still give
        // the right hits. This check would notice.
        EXPECT_EQ(Editor.Search().FollowingText(), c.Follows) << c.Pattern.toStdString();
    }
}

// One replacement of the selected hit, as the replace dialog's Replace makes it: the hits are
// those of the changed text, so the next one is found where it now stands.
TEST_F(WrenpadFindTest, ReplacingTheSelectedHitLeavesTheHitsOfTheNewText)
{
    for (const bool matchCase : {true, false}) {
        SetText(QStringLiteral("aaa bbb aaa bbb aaa"));
        SetSearchOptions(matchCase ? TWrenpadSearchOptions{Opt::soCaseSensitive, Opt::soWrapAround}
                                   : TWrenpadSearchOptions{Opt::soWrapAround});
        // Set directly here, not through Search, so the control's own reaction runs and may select
        // the first hit. The caret therefore goes back to the start before FindNext.
        Editor.Search().SetSearchText(QStringLiteral("aaa"));
        Editor.SetTextPosition({1, 0});
        ASSERT_TRUE(Editor.FindNext(true));
        QStringList texts;
        for (int i = 0; i < 2; ++i) {
            // Works on the selection, so a hit must be selected first: by the FindNext before the
            // loop, then by the one at the end of each pass.
            ASSERT_TRUE(Editor.ReplaceSelectedText(QStringLiteral("X"), QStringLiteral("aaa"),
                                                   TWrenpadReplaceTextAction::rtaReplace));
            // Hits is read with no SearchAll in between, so the control must have updated them
            // itself. "aaa" became "X", two characters shorter: the hit that began at 9 now begins
            // at 7, and the one at 17 at 15.
            texts << Editor.Text() << Hits().join(u' ');
            Editor.FindNext(true);
        }
        EXPECT_EQ(texts, QStringList({"X bbb aaa bbb aaa", "7,0-10,0 15,0-18,0", "X bbb X bbb aaa", "13,0-16,0"}))
            << matchCase;
    }
}

class WrenpadReplaceTest : public WrenpadFindTest
{
protected:
    // Replace-all over the entire text without questions.
    int ReplaceAll(const QString &ASearch, const QString &AReplace, TWrenpadSearchEngine AEngine,
                   TWrenpadReplaceOptions AOptions = {ROpt::roEntireScope, ROpt::roReplaceAll})
    {
        // Replacing has an engine and options of its own, apart from those of the search. They
        // stay set after the call, as does the action, which this helper leaves alone.
        Editor.Replace().SetEngine(AEngine);
        Editor.Replace().SetOptions(AOptions);
        return Editor.ReplaceText(ASearch, AReplace, true, 0);
    }
};

TEST_F(WrenpadReplaceTest, ReplacementTextsByEngine)
{
    // In the extended engine "\t" becomes a tab and "\\t" a backslash and a "t"; the normal engine
    // inserts both characters as they are. In the case with the named group, ${w} gives "home", \1
    // gives "joe", $$ a dollar sign, the doubled backslash a single one, and $9 nothing, as there
    // is no such group.
    struct TCase
    {
        TWrenpadSearchEngine Engine;
        QString Text, Search, Replace, Expected;
    } cases[] = {
        {TWrenpadSearchEngine::seExtended, "a-b", "-", "\\t", "a\tb"},
        {TWrenpadSearchEngine::seExtended, "a-b", "-", "\\\\t", "a\\tb"},
        {TWrenpadSearchEngine::seNormal, "a-b", "-", "\\t", "a\\tb"},
        {TWrenpadSearchEngine::seRegularExpression, "joe@home ann@work", "(\\w+)@(\\w+)", "$2 at $1",
         "home at joe work at ann"},
        {TWrenpadSearchEngine::seRegularExpression, "joe@home", "(\\w+)@(?<w>\\w+)", "${w}\\1 $$\\\\ $9",
         "homejoe $\\ "},
        // The expression sees the hit where it stands: look-behind and anchors keep their context.
        {TWrenpadSearchEngine::seRegularExpression, "ab cb ab", "(?<=a)b", "X", "aX cb aX"},
        {TWrenpadSearchEngine::seRegularExpression, "ab\nab", "^a", "X", "Xb\nXb"},
        {TWrenpadSearchEngine::seRegularExpression, "ab ab", "b$", "X", "ab aX"},
    };
    for (const TCase &c : cases) {
        SetText(c.Text);
        ReplaceAll(c.Search, c.Replace, c.Engine);
        EXPECT_EQ(Editor.Text(), c.Expected) << c.Search.toStdString() << " -> " << c.Replace.toStdString();
    }
}

TEST_F(WrenpadReplaceTest, LineActionsAndTheLineBreakStyle)
{
    // The second line has three hits but may be deleted only once; a deletion for each hit would
    // also take lines that follow it.
    SetText(QStringLiteral("keep\nx x x\nkeep x\nlast"));
    Editor.Replace().SetAction(TWrenpadReplaceTextAction::rtaDeleteLine);
    ReplaceAll(QStringLiteral("x"), QString(), TWrenpadSearchEngine::seNormal);
    EXPECT_EQ(Editor.Text(), QStringLiteral("keep\nlast"));

    // The action stays set from the step before, so it must go back to replacing or the line would
    // be deleted.
    Editor.Replace().SetAction(TWrenpadReplaceTextAction::rtaReplace);
    SetText(QStringLiteral("a;b;c"));
    // The store's own style is set to CRLF, so the check at the end can tell the two apart: a "\n"
    // written in the replacement stays a bare "\n" and does not take on the style of the store.
    Editor.Lines()->SetLineBreakFlags(TWrenpadLineBreak::lbCRLF);
    ReplaceAll(QStringLiteral(";"), QStringLiteral("\\n"), TWrenpadSearchEngine::seExtended);
    ASSERT_EQ(Editor.Lines()->Count(), 3);
    EXPECT_EQ(Editor.Lines()->GetLineBreak(0), QStringLiteral("\n"));
}

TEST_F(WrenpadReplaceTest, PromptAnswersAndTheirCount)
{
    SetText(QStringLiteral("x1 x2 x3 x4 x5"));
    // The handler takes these one by one. It refers to the vector itself, so later parts of the
    // test load new answers by assigning to it.
    std::vector<TWrenpadReplaceAction> answers = {
        TWrenpadReplaceAction::raReplace, TWrenpadReplaceAction::raSkip, TWrenpadReplaceAction::raReplaceAll};
    QStringList asked;
    Editor.OnReplaceText = [&](TCustomWrenpad *, const TWrenpadReplaceTextParams &AParams,
                               TWrenpadReplaceAction &AAction) {
        asked << QStringLiteral("%1,%2").arg(AParams.Char).arg(AParams.Line);
        // When the script runs out, the answer is a cancel, so one question too many ends the run
        // instead of replacing more.
        AAction = answers.empty() ? TWrenpadReplaceAction::raCancel : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
    };
    int counted = -1;
    // The count arrives through this callback, along with the last argument of ReplaceText as the
    // page. counted starts at -1 so that a callback that is not made cannot be taken for a count
    // of zero.
    Editor.OnReplaceSearchCount = [&](TCustomWrenpad *, int ACount, int APage) {
        counted = ACount;
        EXPECT_EQ(APage, 4);
    };
    Editor.Replace().SetOptions({ROpt::roPrompt});
    // Without roEntireScope the run starts at the caret, so it has to stand before the first hit.
    Editor.SetTextPosition({1, 0});
    const int result = Editor.ReplaceText(QStringLiteral("x"), QStringLiteral("y"), false, 4);
    EXPECT_EQ(counted, 5);
    // Yes (+1), No (-1); all the rest from the third hit on is not counted.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Editor.Text(), QStringLiteral("y1 x2 y3 y4 y5"));
    // Three questions for five hits, as the third answer covers the rest. The position given is
    // the end of the hit: "x1" begins at 1 and is reported as 2. The replacement has the same
    // length, so later positions do not shift.
    EXPECT_EQ(asked, QStringList({"2,0", "5,0", "8,0"}));
    EXPECT_FALSE(Editor.ReplaceCanceled());

    // Started as a replace of all hits, Yes to all still leaves the hit answered No.
    answers = {TWrenpadReplaceAction::raSkip, TWrenpadReplaceAction::raReplaceAll};
    // The callback expects page 4, but the next calls pass 0.
    Editor.OnReplaceSearchCount = nullptr;
    SetText(QStringLiteral("x x x"));
    Editor.Replace().SetOptions({ROpt::roPrompt, ROpt::roReplaceAll, ROpt::roEntireScope});
    Editor.ReplaceText(QStringLiteral("x"), QStringLiteral("y"), false, 0);
    EXPECT_EQ(Editor.Text(), QStringLiteral("x y y"));
    Editor.Replace().SetOptions({ROpt::roPrompt});

    // A cancel stops at once.
    Editor.OnReplaceSearchCount = nullptr;
    answers = {TWrenpadReplaceAction::raCancel};
    SetText(QStringLiteral("x x"));
    Editor.ReplaceText(QStringLiteral("x"), QStringLiteral("y"), false, 0);
    EXPECT_TRUE(Editor.ReplaceCanceled());
    EXPECT_EQ(Editor.Text(), QStringLiteral("x x"));
}

TEST_F(WrenpadReplaceTest, AFailingHandlerLeavesNothingOpen)
{
    SetText(QStringLiteral("x x"));
    // Set so that its survival can be checked after the exception: the user's search options must
    // be the same after a run that broke off.
    SetSearchOptions({Opt::soWrapAround});
    Editor.Replace().SetOptions({ROpt::roPrompt});
    Editor.OnReplaceText = [](TCustomWrenpad *, const TWrenpadReplaceTextParams &, TWrenpadReplaceAction &) {
        throw std::runtime_error("handler");
    };
    // The exception must reach the caller, not be swallowed, and the run must still close its undo
    // block and its update on the way out. An open bracket would affect every later edit.
    EXPECT_THROW(Editor.ReplaceText(QStringLiteral("x"), QStringLiteral("y"), false, 0), std::runtime_error);
    EXPECT_TRUE(Editor.Search().Options().Contains(Opt::soWrapAround));
    EXPECT_FALSE(Editor.UndoList()->InsideUndoBlock());
    EXPECT_FALSE(Editor.Lines()->Updating());
    // Without questions: the update bracket is closed again too.
    Editor.OnReplaceText = nullptr;
    // Without roPrompt no question is asked, so this time the exception comes from the counting
    // callback, at another point of the run.
    Editor.Replace().SetOptions({ROpt::roEntireScope});
    Editor.OnReplaceSearchCount = [](TCustomWrenpad *, int, int) { throw std::runtime_error("count"); };
    EXPECT_THROW(Editor.ReplaceText(QStringLiteral("x"), QStringLiteral("y"), true, 0), std::runtime_error);
    EXPECT_FALSE(Editor.Lines()->Updating());
    EXPECT_FALSE(Editor.UndoList()->InsideUndoBlock());
}

TEST_F(WrenpadReplaceTest, LongLinesAndNulSearchAndReplace)
{
    QString text(1'000'000, u'a');
    // Index 500,000 counts from 0, so the hit below begins at character 500,001. The NUL in the
    // middle shows that neither searching nor replacing treats it as the end of the text.
    text[500'000] = QChar(0);
    text += QStringLiteral("\nb");
    SetText(text);
    // A string of one NUL character, which is not an empty string.
    Search(QString(QChar(0)));
    EXPECT_EQ(Hits(), QStringList({"500001,0-500002,0"}));
    ReplaceAll(QString(QChar(0)), QStringLiteral("-"), TWrenpadSearchEngine::seNormal);
    EXPECT_EQ(Editor.Lines()->GetStrings(0).indexOf(u'-'), 500'000);
    EXPECT_EQ(Editor.Lines()->GetStrings(0).indexOf(QChar(0)), -1);
}

// Random replace-all runs equal a replacement built from the same hits with QString; one undo gives
// back the text and the caret, one redo the result.
TEST_F(WrenpadReplaceTest, ReplaceAllEqualsAReferenceAndUndoesInOneStep)
{
    std::mt19937 random(11);
    const QStringList pieces = {"ab", "a", "b", "B", "\n", "\r\n", " ", "aB"};
    const TWrenpadSearchEngine engines[] = {TWrenpadSearchEngine::seNormal, TWrenpadSearchEngine::seExtended,
                                            TWrenpadSearchEngine::seRegularExpression};
    // 36 rounds run each of the 12 combinations of engine, direction and scope three times. Round
    // 10, for example, has 10 % 3 = 1, extended; 10 / 3 = 3, odd, backwards; 10 / 6 = 1, entire
    // scope.
    for (int round = 0; round < 36; ++round) {
        QString text;
        for (int i = 0; i < 40; ++i)
            text += pieces[random() % pieces.size()];
        const TWrenpadSearchEngine engine = engines[round % 3];
        const bool backwards = (round / 3) % 2 == 1;
        const bool entire = (round / 6) % 2 == 1;
        SetText(text);
        const TWrenpadTextPosition caret{1, qMin(2, Editor.Lines()->Count() - 1)};
        Editor.SetTextPosition(caret);
        // The expression puts the matched letter back through its group, so "aB" becomes "<B>";
        // the other engines insert a fixed "<b>".
        const QString search = engine == TWrenpadSearchEngine::seRegularExpression ? QStringLiteral("a(b)")
                                                                                   : QStringLiteral("ab");
        const QString replace = engine == TWrenpadSearchEngine::seRegularExpression ? QStringLiteral("<$1>")
                                                                                    : QStringLiteral("<b>");
        TWrenpadReplaceOptions options{};
        if (backwards)
            options.Include(ROpt::roBackwards);
        if (entire)
            options.Include(ROpt::roEntireScope);
        // The reference: the hits in the whole text, case-insensitive, and those the scope takes.
        const QString joined = Editor.Text();
        qsizetype caretOffset = 0;
        for (int line = 0; line < caret.Line; ++line)
            caretOffset += Editor.Lines()->StringLength(line) + Editor.Lines()->LineBreakLength(line);
        std::vector<qsizetype> hits;
        for (qsizetype at = joined.indexOf(QLatin1String("ab"), 0, Qt::CaseInsensitive); at >= 0;
             at = joined.indexOf(QLatin1String("ab"), at + 2, Qt::CaseInsensitive))
            hits.push_back(at);
        // Backwards, the run starts only when a hit ends before the caret.
        const bool anyBefore =
            std::any_of(hits.begin(), hits.end(), [&](qsizetype AAt) { return AAt + 2 <= caretOffset; });
        QString expected;
        qsizetype from = 0;
        for (const qsizetype at : hits) {
            // The caret is at the start of a line. Forwards, hits from there on are taken.
            // Backwards, a hit that begins right at the caret is taken too, but only if another
            // ends before it: with the caret at 4, hits at 0 and 4 are both taken, a lone hit at 4
            // is not.
            const bool taken = entire || (backwards ? anyBefore && at <= caretOffset : at >= caretOffset);
            if (!taken)
                continue;
            expected += joined.mid(from, at - from);
            // Built with the letter as it stands in the text, which is right for the expression.
            // For the other engines the second to last character, that letter, is then overwritten
            // with a small "b".
            expected += QStringLiteral("<") + joined[at + 1] + u'>';
            if (engine != TWrenpadSearchEngine::seRegularExpression)
                expected.replace(expected.size() - 2, 1, QStringLiteral("b"));
            from = at + 2;
        }
        expected += joined.mid(from);
        ReplaceAll(search, replace, engine, options);
        ASSERT_EQ(Editor.Text(), expected) << round << " " << text.toStdString();
        const QString replaced = Editor.Text();
        // A single undo must take back the whole run, however many hits it replaced, and put the
        // caret back where it stood before.
        Editor.DoUndo();
        ASSERT_EQ(Editor.Text(), joined) << round;
        EXPECT_EQ(Editor.TextPosition(), caret) << round;
        Editor.DoRedo();
        ASSERT_EQ(Editor.Text(), replaced) << round;
    }
}

TEST_F(WrenpadReplaceTest, FindWordsFoldsCaseAndKeepsWholeWords)
{
    // With whole words, "word_x" drops out because the underscore counts as part of the word, and
    // so does the "word" inside "sword". Without them and with case, these two count, while "Word"
    // and "WORD" do not.
    SetText(QStringLiteral("Word word_x WORD\nsword word"));
    struct TCase
    {
        bool CaseSensitive, WholeWords;
        std::vector<TWrenpadTextPosition> Expected;
    } cases[] = {
        {false, true, {{1, 0}, {13, 0}, {7, 1}}},
        {true, true, {{7, 1}}},
        {true, false, {{6, 0}, {2, 1}, {7, 1}}},
    };
    for (const TCase &c : cases) {
        std::vector<TWrenpadTextPosition> found;
        Editor.FindWords(QStringLiteral("word"), found, c.CaseSensitive, c.WholeWords);
        EXPECT_EQ(found, c.Expected) << c.CaseSensitive << c.WholeWords;
    }
}

} // namespace
