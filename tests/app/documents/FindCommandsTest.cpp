/*
 * Drives searching, replacing, bookmarks, going to a line and spell checking through the document
 * manager and its replace dialog, then compares text, selection and search state. Tests open their
 * documents in tabs, set the dialog's choices and trigger its actions; the manager carries them
 * out on the active tab or on all open ones. Confirmation windows are modal, so timers set up
 * beforehand click their buttons from inside the running call. Two tests take sed as the reference
 * for what a global replacement must give. The dialog is shared by the whole test and has to be
 * freed before the base fixture is torn down.
 */
#include "tests/app/documents/DocumentFixture.h"

#include "app/documents/Quillmate.Dialog.Replace.h"
#include "app/framework/Vimbrel.Dialog.ConfirmReplace.h"
#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.SpellCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTimer>

using namespace documents;

namespace {

class FindCommands : public TDocumentFixture
{
protected:
    void TearDown() override
    {
        // The dialog keeps saved search settings for the editors it was used on, so it goes before
        // the base fixture is torn down.
        FreeReplaceDialog();
        // The line number test installs a hook that refers to its own local variables; putting the
        // old one back keeps it from being called after they are gone.
        TEditor::IntegerQuery = SavedQuery;
        TDocumentFixture::TearDown();
    }

    TsTabSheet *TextTab(const QString &AText)
    {
        TsTabSheet *tab = Modified(Path(QStringLiteral("find%1.txt").arg(++Documents)), AText);
        Editor->SetActivePage(tab);
        return tab;
    }

    // The replace dialog opened on the active document with its choices.
    TReplaceDialog *OpenReplace(const QString &ASearch, const QString &AReplace, bool APrompt, bool AAllFiles)
    {
        // Replace() runs first and the fields are filled afterwards, so the choices made here are
        // the ones that stand when an action is triggered.
        Editor->Replace();
        TReplaceDialog *dialog = ReplaceDialog();
        dialog->SetSearchFor(ASearch);
        dialog->SetReplaceWith(AReplace);
        dialog->CheckBoxPromptOnReplace->setChecked(APrompt);
        (AAllFiles ? dialog->RadioButtonAllOpenFiles : dialog->RadioButtonActiveFile)->setChecked(true);
        return dialog;
    }

    // Taken when the fixture is constructed, before a test body can install its own hook.
    TEditor::TIntegerQuery SavedQuery = TEditor::IntegerQuery;
    int Documents = 0;
};

TEST_F(FindCommands, ReplaceQuestionAndItsAnswers)
{
    TWrenpadReplaceTextParams params;
    params.SearchText = QStringLiteral("a");
    params.ReplaceText = QStringLiteral("b");
    struct Case
    {
        int Answer;
        TWrenpadReplaceAction Action;
    } cases[] = {{mrYes, TWrenpadReplaceAction::raReplace},
                 {mrNo, TWrenpadReplaceAction::raSkip},
                 {mrYesToAll, TWrenpadReplaceAction::raReplaceAll},
                 {mrCancel, TWrenpadReplaceAction::raCancel}};
    // The confirmation window answers through the button of each result; the question it showed is kept.
    QStringList asked;
    auto answer = [&asked](int AResult) {
        // Queued before the question is asked, because EditorReplaceText does not return until the
        // window closes. The timer fires inside the window's own event loop and finds it as the
        // active modal widget.
        QTimer::singleShot(0, [&asked, AResult] {
            auto *dialog = qobject_cast<TConfirmReplaceDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            asked << dialog->LabelConfirmation->text();
            QPushButton *button = AResult == mrYes ? dialog->ButtonYes
                                  : AResult == mrNo ? dialog->ButtonNo
                                  : AResult == mrYesToAll ? dialog->ButtonYesToAll
                                                          : dialog->ButtonCancel;
            button->click();
        });
    };
    for (const Case &c : cases) {
        asked.clear();
        answer(c.Answer);
        // The action starts as raReplace, so the other three results must have been written by the
        // call. For the yes answer the logged question shows that the window really came up.
        TWrenpadReplaceAction action = TWrenpadReplaceAction::raReplace;
        Editor->EditorReplaceText(nullptr, params, action);
        EXPECT_EQ(action, c.Action) << c.Answer;
        EXPECT_EQ(asked, QStringList{QStringLiteral("Replace this occurence of ''a'' to \"b\"?")});
    }
    // The same text on both sides is never asked about.
    asked.clear();
    params.ReplaceText = params.SearchText;
    TWrenpadReplaceAction action = TWrenpadReplaceAction::raReplace;
    // No answer is queued this time, so a window would block the test. The action still has to
    // change from raReplace to raSkip.
    Editor->EditorReplaceText(nullptr, params, action);
    EXPECT_EQ(action, TWrenpadReplaceAction::raSkip);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(FindCommands, ReplaceAfterReplaceAllReplacesOneHit)
{
    TsTabSheet *tab = TextTab(QStringLiteral("a a a a"));
    TReplaceDialog *dialog = OpenReplace(QStringLiteral("a"), QStringLiteral("b"), false, false);
    dialog->ActionReplaceAll->trigger();
    EXPECT_EQ(tab->FEditor->Text(), QStringLiteral("b b b b"));
    // One undo takes back all four replacements.
    tab->FEditor->DoUndo();
    ASSERT_EQ(tab->FEditor->Text(), QStringLiteral("a a a a"));
    // The search starts again at the top, as a change of the dialog's search text makes it.
    Editor->ReplaceDialogSearch(dialog);
    dialog->ActionReplace->trigger();
    EXPECT_EQ(tab->FEditor->Text(), QStringLiteral("b a a a"));
    // If the option for replacing all were left over from the first action, the single replacement
    // would have changed all four letters and not just the first.
    EXPECT_FALSE(tab->FEditor->Replace().Options().Contains(TWrenpadReplaceOption::roReplaceAll));
    EXPECT_FALSE(Editor->Processing());
}

// What sed's global substitution makes of a text.
QString SedReplaceAll(const QString &AText, const QString &AScript, bool AExtended)
{
    QProcess sed;
    QStringList arguments;
    if (AExtended)
        arguments << QStringLiteral("-E");
    arguments << AScript;
    sed.start(QStringLiteral("sed"), arguments);
    // The text returned on failure cannot match an expected result, so a sed that does not start
    // shows up as a failed comparison.
    if (!sed.waitForStarted(10000))
        return QStringLiteral("<sed did not start>");
    sed.write(AText.toUtf8());
    // sed reads its input to the end; closing the channel lets it finish, where an open one would
    // keep it waiting for more.
    sed.closeWriteChannel();
    sed.waitForFinished(10000);
    return QString::fromUtf8(sed.readAllStandardOutput());
}

// Replace pressed in the dialog until no hit is left gives sed's global replacement, for literal
// texts, whole words, either case and expressions with back-references; undo gives the text back.
TEST_F(FindCommands, ReplacePressedUntilNoHitIsLeftEqualsSed)
{
    // The fixed seed gives the same texts and patterns in each run, so a round named in a failure
    // message can be repeated.
    QRandomGenerator random(63);
    const QStringList pieces = {"a", "b", "A", "B", "ab", " ", " ", "\n", "-"};
    // The six modes take turns, so 48 rounds run each of them eight times.
    struct TMode
    {
        TWrenpadSearchEngine Engine;
        bool MatchCase, WholeWords;
    } modes[] = {{TWrenpadSearchEngine::seNormal, true, false},
                 {TWrenpadSearchEngine::seNormal, false, false},
                 {TWrenpadSearchEngine::seNormal, true, true},
                 {TWrenpadSearchEngine::seNormal, false, true},
                 {TWrenpadSearchEngine::seRegularExpression, true, false},
                 {TWrenpadSearchEngine::seRegularExpression, false, false}};
    // The replacements hold nothing a pattern can match, so each pass has sed's hits.
    const QStringList replacements = {"X", "YZ", "-", "<>"};
    for (int round = 0; round < 48; ++round) {
        const TMode &mode = modes[round % std::size(modes)];
        QString text;
        // A text has 10 to 49 pieces of at most two characters, so it stays under 100 characters.
        const int count = 10 + int(random.bounded(40));
        for (int i = 0; i < count; ++i)
            text += pieces[int(random.bounded(int(pieces.size())))];
        // The editor's text holds no break after its last line.
        if (text.endsWith(u'\n'))
            text += u'-';
        QString pattern, replace, script;
        const QString flags = mode.MatchCase ? QStringLiteral("g") : QStringLiteral("gI");
        const QString with = replacements[int(random.bounded(int(replacements.size())))];
        if (mode.Engine == TWrenpadSearchEngine::seRegularExpression) {
            const QStringList patterns = {"(a)(b)", "([ab]) ([ab])", "(a)(b+)", "^(a|b)", "(b)$"};
            // The first three patterns have two groups, which are put back in reverse order:
            // "(a)(b)" with "X" turns "ab" into "<bXa>". The last two have one group and an
            // anchor; the brackets then stand at the edge of the line, so the anchored pattern
            // finds no second hit there.
            const int chosen = int(random.bounded(int(patterns.size())));
            pattern = patterns[chosen];
            // Brackets keep the groups put back from joining the text after them into a new hit.
            replace = chosen < 3 ? QStringLiteral("<\\2") + with + QStringLiteral("\\1>")
                                 : QStringLiteral("<\\1") + with + QStringLiteral(">");
            script = QStringLiteral("s/%1/%2/%3").arg(pattern, replace, flags);
        } else {
            // Literal patterns are one to three letters. They hold no slash or special character,
            // so they go into the sed script unescaped and mean the same with extended syntax.
            const int length = 1 + int(random.bounded(3));
            for (int i = 0; i < length; ++i)
                pattern += QStringLiteral("abAB")[int(random.bounded(4))];
            replace = with;
            // A whole word is expressed for sed by a word boundary on both sides of the pattern.
            script = mode.WholeWords ? QStringLiteral("s/\\b%1\\b/%2/%3").arg(pattern, replace, flags)
                                     : QStringLiteral("s/%1/%2/%3").arg(pattern, replace, flags);
        }
        // sed works on lines that end in a break, so one is added for it and the last character of
        // its output is taken off again.
        const QString expected = SedReplaceAll(text + u'\n', script, true).chopped(1);
        TsTabSheet *tab = TextTab(text);
        TWrenpad *editor = tab->FEditor;
        // Read back from the editor and not taken from the generated text, because the editor may
        // hold its breaks as a carriage return and a line feed.
        const QString original = editor->Text();
        TReplaceDialog *dialog = OpenReplace(pattern, replace, false, false);
        dialog->SetSearchEngine(mode.Engine);
        dialog->CheckBoxMatchCase->setChecked(mode.MatchCase);
        dialog->CheckBoxWholeWords->setChecked(mode.WholeWords);
        // The options have just changed, so the hits are searched again before the loop below
        // relies on them.
        Editor->ReplaceDialogSearch(dialog);
        int presses = 0;
        // One press replaces one hit. With fewer than 100 characters there are never 200 hits to
        // begin with, so the limit just ends the loop if replacements keep producing new ones.
        for (; !editor->Search().Items().empty() && presses < 200; ++presses)
            dialog->ActionReplace->trigger();
        const QString context = QStringLiteral("round %1, /%2/ -> %3 in \"%4\"")
                                    .arg(round)
                                    .arg(pattern, replace, QString(text).replace(u'\n', QStringLiteral("\\n")));
        ASSERT_EQ(QString(editor->Text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), expected)
            << context.toStdString();
        // As many undo steps as presses must lead back to the original, so a press may record no
        // more and no less than one step.
        for (int i = 0; i < presses; ++i)
            editor->DoUndo();
        EXPECT_EQ(editor->Text(), original) << context.toStdString();
        dialog->close();
    }
}

// Replace on a dialog already shown searches again, as showing it does: the count is there at once.
TEST_F(FindCommands, ReplaceOnTheShownDialogSearchesAgain)
{
    TsTabSheet *tab = TextTab(QStringLiteral("a a a"));
    TReplaceDialog *dialog = OpenReplace(QStringLiteral("a"), QStringLiteral("b"), false, false);
    dialog->show();
    Editor->ReplaceDialogSearch(dialog);
    dialog->ActionReplace->trigger();
    ASSERT_EQ(tab->FEditor->Text(), QStringLiteral("b a a"));
    // The status bar is emptied so that the text checked below can only come from the new call of
    // Replace().
    dialog->StatusBar()->clear();
    Editor->Replace();
    // After the first replacement the text is "b a a"; the two hits left are at columns 3 and 5,
    // and the first of them is selected.
    EXPECT_EQ(dialog->StatusBar()->text(), QStringLiteral("1 of 2 matches found"));
    EXPECT_EQ(tab->FEditor->SelectionStartPosition(), (TWrenpadTextPosition{3, 0}));
}

TEST_F(FindCommands, ReplaceAllOverOpenFilesAsksPerTabAndStopsOnCancel)
{
    TsTabSheet *first = TextTab(QStringLiteral("a1 a2"));
    TsTabSheet *second = TextTab(QStringLiteral("a3 a4"));
    TsTabSheet *third = TextTab(QStringLiteral("a5"));
    Editor->SetActivePage(first);
    TReplaceDialog *dialog = OpenReplace(QStringLiteral("a"), QStringLiteral("b"), true, true);
    QList<TsTabSheet *> askedOn;
    // The first tab uses up yes and no, which gives "b1 a2". The second uses yes and cancel, which
    // gives "b3 a4" and ends the run before the third tab is asked about.
    std::deque<int> answers{mrYes, mrNo, mrYes, mrCancel};
    // Each confirmation window is answered as soon as it shows.
    QTimer answering;
    // A repeating timer is needed because all the windows come up during the one trigger() call
    // below; each tick answers at most one.
    answering.setInterval(5);
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto *question = qobject_cast<TConfirmReplaceDialog *>(QApplication::activeModalWidget());
        if (!question || !question->isVisible() || answers.empty())
            return;
        // Noting the active page shows that the manager brings a tab to the front before asking
        // about its hits.
        askedOn << Editor->GetActivePage();
        const int answer = answers.front();
        answers.pop_front();
        EXPECT_TRUE(Editor->Processing());
        (answer == mrYes ? question->ButtonYes : answer == mrNo ? question->ButtonNo : question->ButtonCancel)->click();
    });
    answering.start();
    dialog->ActionReplaceAll->trigger();
    answering.stop();
    EXPECT_EQ(askedOn, (QList<TsTabSheet *>{first, first, second, second}));
    EXPECT_EQ(first->FEditor->Text(), QStringLiteral("b1 a2"));
    EXPECT_EQ(second->FEditor->Text(), QStringLiteral("b3 a4"));
    EXPECT_EQ(third->FEditor->Text(), QStringLiteral("a5"));
    EXPECT_FALSE(Editor->Processing());
}

TEST_F(FindCommands, ClosedTabIsNeverTouchedByTheDialog)
{
    TsTabSheet *kept = TextTab(QStringLiteral("keep"));
    // The editor's own options are noted before the dialog writes its choices into them.
    const TWrenpadSearchOptions own = kept->FEditor->Search().Options();
    TsTabSheet *closed = TextTab(QStringLiteral("gone"));
    TReplaceDialog *dialog = OpenReplace(QStringLiteral("o"), QStringLiteral("0"), false, false);
    Editor->SetActivePage(kept);
    dialog->CheckBoxMatchCase->setChecked(true);
    // Applying the dialog's options to the second editor makes the dialog keep settings for two
    // editors.
    dialog->GetSearchOptions(kept->FEditor);
    EXPECT_EQ(dialog->SavedEditorCount(), 2);
    Editor->SetEditorModified(closed->FEditor, false);
    // Closing the tab must drop its entry from the dialog; otherwise closing the dialog would try
    // to put settings back into an editor that is gone.
    Editor->Close(closed->PageIndex());
    EXPECT_EQ(dialog->SavedEditorCount(), 1);
    dialog->close();
    // The remaining editor has its own settings back.
    EXPECT_EQ(kept->FEditor->Search().Options(), own);
}

TEST_F(FindCommands, ToggleBookmarkWithFirstFreeNumber)
{
    struct Case
    {
        std::vector<int> Set;
        int Expected; // -1: nothing placed
    } cases[] = {{{}, 0}, {{0, 1, 2}, 3}, {{0, 2}, 1}, {{0, 1, 2, 3, 4, 5, 6, 7, 8}, -1}};
    for (const Case &c : cases) {
        TsTabSheet *tab = TextTab(QStringLiteral("l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10"));
        for (int number : c.Set) {
            tab->FEditor->SetTextPosition({1, number});
            Editor->ToggleBookmark(number);
        }
        tab->FEditor->SetTextPosition({1, 10});
        // 99 is not a bookmark of its own but asks for the first free number.
        Editor->ToggleBookmark(99);
        for (int number = 0; number <= 8; ++number) {
            TWrenpadTextPosition position;
            const bool set = tab->FEditor->GetBookmark(number, position);
            const bool expected = std::find(c.Set.begin(), c.Set.end(), number) != c.Set.end() || number == c.Expected;
            EXPECT_EQ(set, expected) << "bookmark " << number << " of case " << c.Expected;
            if (number == c.Expected) {
                EXPECT_EQ(position.Line, 10);
            }
        }
    }
}

TEST_F(FindCommands, GoToLineRangeFollowsTheFirstLineNumber)
{
    struct Case
    {
        int StartFrom;
        int Offered, Minimum, Maximum;
        int Answer, Line;
    } cases[] = {{0, 2, 0, 4, 4, 4}, {1, 3, 1, 5, 5, 4}, {1, 3, 1, 5, 1, 0}};
    for (const Case &c : cases) {
        TsTabSheet *tab = TextTab(QStringLiteral("0\n1\n2\n3\n4"));
        tab->FEditor->LeftMargin().LineNumbers().SetStartFrom(c.StartFrom);
        tab->FEditor->SetTextPosition({1, 2});
        // The value -1 is expected in no case, so it shows up if the hook was never called.
        int offered = -1, minimum = -1, maximum = -1;
        TEditor::IntegerQuery = [&](QWidget *, const QString &ACaption, int &AValue, int AMin, int AMax) {
            EXPECT_EQ(ACaption, QStringLiteral("Go to line"));
            offered = AValue;
            minimum = AMin;
            maximum = AMax;
            AValue = c.Answer;
            return true;
        };
        Editor->GoToLine();
        EXPECT_EQ(offered, c.Offered) << c.StartFrom;
        EXPECT_EQ(minimum, c.Minimum) << c.StartFrom;
        EXPECT_EQ(maximum, c.Maximum) << c.StartFrom;
        EXPECT_EQ(tab->FEditor->TextPosition().Line, c.Line) << c.StartFrom << " " << c.Answer;
    }
}

TEST_F(FindCommands, ToggleSearchPrefillsFromTheSelectionOrTheWord)
{
    struct Case
    {
        TWrenpadTextPosition Start, End;
        const char *Expected;
    } cases[] = {{{1, 0}, {5, 0}, "alph"}, {{7, 0}, {3, 1}, "beta"}};
    for (const Case &c : cases) {
        TsTabSheet *tab = TextTab(QStringLiteral("alpha beta\ngamma"));
        tab->FEditor->SetSelectionStartPosition(c.Start);
        tab->FEditor->SetSelectionEndPosition(c.End);
        tab->FEditor->SetTextPosition({8, 0});
        if (c.Start.Line != c.End.Line) {
            // The caret inside "beta" with the two-line selection kept.
            tab->FEditor->SetTextPositionAndSelection({8, 0}, c.Start, c.End);
        } else
            tab->FEditor->SetTextPositionAndSelection(c.End, c.Start, c.End);
        EXPECT_TRUE(Editor->ToggleSearch(true));
        EXPECT_EQ(qobject_cast<QComboBox *>(tab->FComboBoxSearchText)->currentText(), QString::fromLatin1(c.Expected));
        EXPECT_EQ(tab->FEditor->Search().SearchText(), QString::fromLatin1(c.Expected));
    }
}

TEST_F(FindCommands, FindNextAfterANewTextOnlyAppliesIt)
{
    // With searching while typing switched on, the new text could be applied before FindNext is
    // called, and there would be no first step to check.
    OptionsContainer()->SetSearchSearchOnTyping(false);
    TsTabSheet *tab = TextTab(QStringLiteral("b x b x b"));
    Editor->ToggleSearch(true);
    qobject_cast<QComboBox *>(tab->FComboBoxSearchText)->setEditText(QStringLiteral("x"));
    // The first call applies the new text and stays on hit 0, at column 3; the second moves on to
    // hit 1, at column 7.
    Editor->FindNext();
    EXPECT_EQ(tab->FEditor->Search().SearchText(), QStringLiteral("x"));
    EXPECT_EQ(tab->FEditor->Search().ItemIndex, 0);
    Editor->FindNext();
    EXPECT_EQ(tab->FEditor->Search().ItemIndex, 1);
    EXPECT_EQ(tab->FEditor->SelectedText(), QStringLiteral("x"));
    EXPECT_EQ(tab->FEditor->SelectionStartPosition(), (TWrenpadTextPosition{7, 0}));
    Editor->FindPrevious();
    EXPECT_EQ(tab->FEditor->Search().ItemIndex, 0);
}

TEST_F(FindCommands, SpellCheckWithTheRealDictionary)
{
    // A missing dictionary fails the test instead of skipping it, so an incomplete setup does not
    // pass unnoticed.
    if (!TWrenpadSpellCheck::DictionaryNames().contains(QStringLiteral("en_GB")))
        GTEST_FAIL()
            << "no en_GB dictionary: install the Debian package \"hunspell-en-gb\" (scripts/install-deps)";
    TWrenpadSpellCheck checker;
    Editor->SetSpellCheck(&checker);
    struct Case
    {
        int Type;
        TWrenpadUnderline Underline;
    } cases[] = {{0, TWrenpadUnderline::ulDoubleUnderline},
                 {1, TWrenpadUnderline::ulUnderline},
                 {2, TWrenpadUnderline::ulWaveLine},
                 {3, TWrenpadUnderline::ulWavyZigzag},
                 {7, TWrenpadUnderline::ulWavyZigzag}};
    for (const Case &c : cases) {
        // The type is set before the toggle, which is the call that carries it over to the
        // checker.
        OptionsContainer()->SetSpellCheckUnderlineType(c.Type);
        TsTabSheet *tab = TextTab(QStringLiteral("The colour of teh sky"));
        Editor->ToggleSpellCheck();
        EXPECT_TRUE(tab->FEditor->Options().Contains(TWrenpadOption::eoSpellCheck));
        EXPECT_EQ(checker.Underline(), c.Underline) << c.Type;
        ASSERT_EQ(checker.Items().size(), 1u) << c.Type;
        // "colour" is right in British spelling, so "teh" is the one error, and it starts at
        // column 15.
        EXPECT_EQ(*checker.Items().front(), (TWrenpadTextPosition{15, 0}));
        Editor->SetEditorModified(tab->FEditor, false);
        Editor->Close(-1);
    }
    // The checker is a local object: the editors go first, then the manager lets go of it before
    // it is destroyed at the end of the test.
    Editor->CloseAll();
    Editor->SetSpellCheck(nullptr);
}

// Replace all over three large documents against the same replacement done by sed on copies.
TEST_F(FindCommands, ReplaceAllOverOpenFilesMatchesSed)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sed")).isEmpty())
        GTEST_FAIL() << "sed is not installed: install the Debian package \"sed\"";
    QRandomGenerator random(40);
    // "loremlorem" holds two hits side by side, and "LOREM" must stay as it is because case is
    // matched.
    const QStringList words{QStringLiteral("lorem"), QStringLiteral("ipsum"), QStringLiteral("dolor"),
                            QStringLiteral("loremlorem"), QStringLiteral("LOREM"), QStringLiteral("sit")};
    QStringList paths, originals;
    for (int file = 0; file < 3; ++file) {
        QByteArray bytes;
        for (int line = 0; line < 10000; ++line) {
            QStringList parts;
            // Between 0 and 5 words, so some lines are empty.
            const int count = int(random.bounded(6));
            for (int i = 0; i < count; ++i)
                parts << words.at(int(random.bounded(qsizetype(words.size()))));
            bytes += parts.join(QLatin1Char(' ')).toUtf8() + '\n';
        }
        const QString path = Write(QStringLiteral("big%1.txt").arg(file), bytes);
        // The same bytes go into a second file, which sed changes while the editor works on the
        // first.
        Write(QStringLiteral("sed%1.txt").arg(file), bytes);
        paths << path;
        originals << QString::fromUtf8(bytes);
    }
    QList<TsTabSheet *> tabs;
    for (const QString &path : paths)
        tabs << OpenText(path);
    Editor->SetActivePage(tabs.first());
    // In a sed replacement the slash ends the text and "&" stands for the hit, so both are escaped
    // in the script below; the editor has to take them literally.
    TReplaceDialog *dialog = OpenReplace(QStringLiteral("lorem"), QStringLiteral("a/b&c"), false, true);
    dialog->CheckBoxMatchCase->setChecked(true);
    dialog->ActionReplaceAll->trigger();
    EXPECT_FALSE(Editor->Processing());
    for (int file = 0; file < 3; ++file) {
        // The replacement is in the editor until the document is saved, so the file can be
        // compared only after this.
        Editor->SaveDocument(tabs.at(file));
        const QString copy = Path(QStringLiteral("sed%1.txt").arg(file));
        ASSERT_EQ(QProcess::execute(QStringLiteral("sed"), {QStringLiteral("-i"), QStringLiteral("s/lorem/a\\/b\\&c/g"), copy}), 0);
        EXPECT_EQ(Read(paths.at(file)), Read(copy)) << file;
    }
    for (int file = 0; file < 3; ++file) {
        // One undo in each tab must bring back the whole text, however many hits were replaced in
        // it.
        tabs.at(file)->FEditor->DoUndo();
        EXPECT_EQ(tabs.at(file)->FEditor->Text(), originals.at(file)) << file;
    }
}

} // namespace
