/*
 * Checks the text commands of the document manager by running them on small documents and
 * comparing the resulting lines, or the saved bytes where line breaks matter. The fixture replaces
 * the manager's static text and number questions with hooks that log what was asked and answer
 * from values set by the test, so no window has to be operated. A test opens a document, which
 * becomes the active one, calls the command on the manager and reads the lines back from the
 * editor. With no answer prepared, a question counts as cancelled.
 */
#include "tests/app/documents/DocumentFixture.h"

#include <functional>

using namespace documents;

namespace {

class EditorTransforms : public TDocumentFixture
{
protected:
    void SetUp() override
    {
        TDocumentFixture::SetUp();
        // The hooks are static and so outlive the test; the old ones are kept here before they are
        // replaced.
        OldTextQuery = TEditor::TextQuery;
        OldIntegerQuery = TEditor::IntegerQuery;
        TEditor::TextQuery = [this](QWidget *, const QString &ACaption, QString &AValue) {
            Asked << ACaption;
            // An empty queue is a cancelled question: the value stays untouched and the caller
            // gets false.
            if (TextAnswers.empty())
                return false;
            AValue = TextAnswers.front();
            TextAnswers.pop_front();
            return true;
        };
        TEditor::IntegerQuery = [this](QWidget *, const QString &ACaption, int &AValue, int, int) {
            // Caption and offered value are logged as one string, such as "Width=8", so a single
            // comparison checks both. The two limits passed to the hook are ignored.
            Asked << ACaption + QStringLiteral("=") + QString::number(AValue);
            if (!IntegerAnswer)
                return false;
            AValue = *IntegerAnswer;
            return true;
        };
    }

    void TearDown() override
    {
        // Both hooks captured this fixture, so they have to be replaced before it is destroyed; a
        // later question would otherwise run on a dead object.
        TEditor::TextQuery = OldTextQuery;
        TEditor::IntegerQuery = OldIntegerQuery;
        TDocumentFixture::TearDown();
    }

    TWrenpad *Document(const QString &AText)
    {
        // The file on disk is empty and the text goes in as a modification, so the tab starts out
        // marked as modified. The counter keeps the names apart when a test opens several
        // documents.
        TsTabSheet *tab = Modified(Write(QStringLiteral("doc%1.txt").arg(++Documents), QByteArray()), AText);
        // The commands take no editor and work on the active page, so the new tab has to be in
        // front before the command runs.
        Editor->SetActivePage(tab);
        return tab->FEditor;
    }

    static QStringList Lines(TWrenpad *AEditor)
    {
        QStringList result;
        for (int i = 0; i < AEditor->Lines()->Count(); ++i)
            result << AEditor->Lines()->Strings(i);
        return result;
    }

    // A position is a column counted from 1 and a line counted from 0, and the end is exclusive:
    // {1, 0} to {6, 0} covers the first five characters of the first line.
    static void Select(TWrenpad *AEditor, TWrenpadTextPosition AStart, TWrenpadTextPosition AEnd)
    {
        AEditor->SetSelectionStartPosition(AStart);
        AEditor->SetSelectionEndPosition(AEnd);
    }

    // Answers are taken from the front, one for each text question.
    std::deque<QString> TextAnswers;
    // No value means that the number question is cancelled.
    std::optional<int> IntegerAnswer;
    QStringList Asked;
    int Documents = 0;

private:
    TEditor::TTextQuery OldTextQuery;
    TEditor::TIntegerQuery OldIntegerQuery;
};

TEST_F(EditorTransforms, TransformsComputedByTheManager)
{
    struct Case
    {
        const char *Name;
        QString Text;
        std::function<void(TEditor &)> Run;
        QStringList Expected;
    };
    // In the first case the second "a" and the second "b" go, while "A" stays because case counts.
    // In the wrap cases 25 letters at width 10 give 10, 10 and 5, and a tab counts as one
    // character: "ab", the tab and "cdefghi" make 10, which leaves "jk".
    const std::vector<Case> cases = {
        {"duplicates keep the first, case matters",
         QStringLiteral("a\nb\na\nc\nb\nA"),
         [](TEditor &E) { E.DeleteDuplicateLines(); },
         {"a", "b", "c", "A"}},
        {"duplicates in a run",
         QStringLiteral("x\nx\nx"),
         [](TEditor &E) { E.DeleteDuplicateLines(); },
         {"x"}},
        {"split keeps empty pieces and trims",
         QStringLiteral("x, y,,z"),
         [](TEditor &E) { E.SplitText(","); },
         {"x", "y", "", "z"}},
        {"join the whole document",
         QStringLiteral("one\ntwo\nthree"),
         [](TEditor &E) { E.JoinText("; "); },
         {"one; two; three"}},
        {"wrap at blanks",
         QStringLiteral("abcdef ghijkl mnopqr"),
         [](TEditor &E) { E.LineWrap(10); },
         {"abcdef", "ghijkl", "mnopqr"}},
        {"wrap a long word hard",
         QString(25, QLatin1Char('w')),
         [](TEditor &E) { E.LineWrap(10); },
         {QString(10, QLatin1Char('w')), QString(10, QLatin1Char('w')), QString(5, QLatin1Char('w'))}},
        {"wrap leaves short lines and tabs alone",
         QStringLiteral("short\nab\tcdefghijk"),
         [](TEditor &E) { E.LineWrap(10); },
         {"short", "ab\tcdefghi", "jk"}},
        {"a width below one changes nothing",
         QStringLiteral("abc def"),
         [](TEditor &E) { E.LineWrap(-3); },
         {"abc def"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TWrenpad *editor = Document(c.Text);
        c.Run(*Editor);
        EXPECT_EQ(Lines(editor), c.Expected);
    }
    // Separators and widths were all given, so nothing may be asked. A width of -3 counts as given
    // too; it is 0 that brings up the question.
    EXPECT_TRUE(Asked.isEmpty());
}

TEST_F(EditorTransforms, ReplacementIsOneUndoStepAndMarksTheTab)
{
    TWrenpad *editor = Document(QStringLiteral("one\ntwo\nthree"));
    // The document starts out modified, so the mark is cleared first; the "~" on the caption can
    // then come from the join alone.
    Editor->SetEditorModified(editor, false);
    editor->SetTextPosition({2, 1});
    Editor->JoinText(QStringLiteral(","));
    EXPECT_EQ(Lines(editor), QStringList{"one,two,three"});
    EXPECT_TRUE(Editor->GetActivePage()->Caption().endsWith(QLatin1Char('~')));
    // A single undo must bring back all three lines and the caret at {2, 1}, which shows that the
    // replacement was recorded as one step.
    editor->DoUndo();
    EXPECT_EQ(Lines(editor), (QStringList{"one", "two", "three"}));
    EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{2, 1}));
}

TEST_F(EditorTransforms, JoinReplacesTheWholeLinesOfTheSelection)
{
    struct Case
    {
        const char *Name;
        TWrenpadTextPosition Start, End;
    };
    const Case cases[] = {
        {"whole lines", {1, 1}, {3, 2}},
        {"inside the lines", {2, 1}, {2, 2}},
        {"up to the start of the next line", {1, 1}, {1, 3}},
        {"backwards", {3, 2}, {1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TWrenpad *editor = Document(QStringLiteral("keep\nbb\ncc\nlast"));
        Select(editor, c.Start, c.End);
        Editor->JoinText(QStringLiteral(" + "));
        EXPECT_EQ(Lines(editor), (QStringList{"keep", "bb + cc", "last"}));
    }
}

TEST_F(EditorTransforms, SeparatorIsAskedUntilGivenAndCancelChangesNothing)
{
    TWrenpad *editor = Document(QStringLiteral("a;b"));
    // An empty separator makes the manager ask. With no answer queued the question is cancelled,
    // so it is asked once and not repeated.
    Editor->SplitText(QString());
    EXPECT_EQ(Asked, QStringList{"Separator"});
    EXPECT_EQ(Lines(editor), QStringList{"a;b"});

    Asked.clear();
    // An empty answer is not accepted and leads to the same question again; the third answer ends
    // the loop, hence three entries in the log.
    TextAnswers = {QString(), QString(), QStringLiteral(";")};
    Editor->SplitText(QString());
    EXPECT_EQ(Asked.size(), 3);
    EXPECT_EQ(Lines(editor), (QStringList{"a", "b"}));
}

TEST_F(EditorTransforms, LineWrapAsksForTheWidthWhenNoneIsGiven)
{
    // The right margin is what the width question offers as its starting value.
    OptionsContainer()->SetRightMarginPosition(8);
    TWrenpad *editor = Document(QStringLiteral("aaa bbb ccc"));
    Editor->LineWrap(0);
    EXPECT_EQ(Asked, QStringList{"Width=8"});
    EXPECT_EQ(Lines(editor), QStringList{"aaa bbb ccc"});

    // At width 4 no two words fit on a line, as "aaa bbb" already needs 7.
    IntegerAnswer = 4;
    Editor->LineWrap(0);
    EXPECT_EQ(Lines(editor), (QStringList{"aaa", "bbb", "ccc"}));
}

TEST_F(EditorTransforms, ConvertLineBreaksChangesEveryBreakAndTrims)
{
    struct Case
    {
        TWrenpadLineBreak Break;
        QByteArray Expected;
    };
    // The text mixes both kinds of break and has trailing blanks on the first and last line, so
    // converting must unify the breaks and trim as well.
    for (const Case &c : {Case{TWrenpadLineBreak::lbLF, "a\nb\nc"}, Case{TWrenpadLineBreak::lbCR, "a\rb\rc"},
                          Case{TWrenpadLineBreak::lbCRLF, "a\r\nb\r\nc"}}) {
        SCOPED_TRACE(int(c.Break));
        TWrenpad *editor = Document(QStringLiteral("a  \r\nb\nc "));
        editor->SetTextPosition({2, 2});
        Editor->ConvertLineBreaks(c.Break);
        // The caret was at {2, 2}; converting puts it back to the start of the document.
        EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{1, 0}));
        // The line list shows no break characters, so the result is saved and compared byte by
        // byte. The number of the break kind keeps the three target files apart.
        const QString target = Path(QStringLiteral("converted%1.txt").arg(int(c.Break)));
        Editor->SaveAs(target);
        EXPECT_EQ(Read(target), c.Expected);
    }
}

TEST_F(EditorTransforms, SpacesAndTabsFollowTheTabWidth)
{
    OptionsContainer()->SetTabWidth(4);
    TWrenpad *editor = Document(QStringLiteral("      x\n    y"));
    Editor->SpacesToTabs();
    // At tab width 4 a run of six blanks becomes one tab and two blanks, and a run of four becomes
    // one tab.
    EXPECT_EQ(Lines(editor), (QStringList{"\t  x", "\ty"}));
    Editor->TabsToSpaces();
    EXPECT_EQ(Lines(editor), (QStringList{"      x", "    y"}));

    // The direction and case of the replace settings stay theirs; the run still becomes one tab.
    TWrenpadReplaceOptions options = editor->Replace().Options();
    editor->Replace().SetOptions(options.Include(TWrenpadReplaceOption::roBackwards)
                                     .Include(TWrenpadReplaceOption::roPrompt)
                                     .Include(TWrenpadReplaceOption::roSelectedOnly));
    Editor->SpacesToTabs();
    const QString first = Lines(editor).value(0);
    // Counted instead of compared as a string: with the search going backwards the tab may take
    // the last four of the six blanks, not the first four.
    EXPECT_EQ(first.count(QLatin1Char('\t')), 1) << first.toStdString();
    EXPECT_EQ(first.count(QLatin1Char(' ')), 2) << first.toStdString();
    EXPECT_EQ(Lines(editor).value(1), QStringLiteral("\ty"));
    EXPECT_TRUE(Log.Messages.isEmpty()) << "no prompt for a conversion";
    const TWrenpadReplaceOptions after = editor->Replace().Options();
    EXPECT_TRUE(after.Contains(TWrenpadReplaceOption::roBackwards));
    // The prompt and the limit to the selection would hinder a conversion of the whole text; both
    // are gone from the settings afterwards, while the direction is kept.
    EXPECT_FALSE(after.Contains(TWrenpadReplaceOption::roPrompt));
    EXPECT_FALSE(after.Contains(TWrenpadReplaceOption::roSelectedOnly));
}

TEST_F(EditorTransforms, ControlTransformsActOnTheActiveDocument)
{
    struct Case
    {
        const char *Name;
        QString Text;
        std::function<void(TEditor &)> Run;
        QStringList Expected;
    };
    const std::vector<Case> cases = {
        {"sort ascending",
         QStringLiteral("c\na\nb"),
         [](TEditor &E) { E.Sort({TWrenpadSortOption::soAsc}); },
         {"a", "b", "c"}},
        {"sort descending",
         QStringLiteral("c\na\nb"),
         [](TEditor &E) { E.Sort({TWrenpadSortOption::soDesc}); },
         {"c", "b", "a"}},
        {"trim both", QStringLiteral("  a  \n b "), [](TEditor &E) { E.Trim(0); }, {"a", "b"}},
        {"trim left", QStringLiteral("  a  "), [](TEditor &E) { E.Trim(1); }, {"a  "}},
        {"trim right", QStringLiteral("  a  "), [](TEditor &E) { E.Trim(2); }, {"  a"}},
        {"empty lines", QStringLiteral("a\n\n\nb"), [](TEditor &E) { E.DeleteEmptyLines(); }, {"a", "b"}},
        {"whitespace", QStringLiteral("a b\tc"), [](TEditor &E) { E.DeleteWhitespace(); }, {"abc"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TWrenpad *editor = Document(c.Text);
        // The whole text is selected before the command runs, unlike in the cases computed by the
        // manager, where the test makes no selection.
        editor->SelectAll();
        c.Run(*Editor);
        EXPECT_EQ(Lines(editor), c.Expected);
    }
}

TEST_F(EditorTransforms, ToggleCaseKeepsTheSelection)
{
    TWrenpad *editor = Document(QStringLiteral("hello world"));
    Select(editor, {1, 0}, {6, 0});
    Editor->ToggleCase(0);
    EXPECT_EQ(Lines(editor), QStringList{"HELLO world"});
    EXPECT_TRUE(editor->SelectionAvailable());
    EXPECT_EQ(editor->SelectedText(), QStringLiteral("HELLO"));
}

TEST_F(EditorTransforms, ForwardedEditorCommandsAndSyncEdit)
{
    TWrenpad *editor = Document(QStringLiteral("alpha beta"));
    // Column 7 is the "b" of "beta", so deleting to the end of the line leaves "alpha" and its
    // blank.
    editor->SetTextPosition({7, 0});
    Editor->DeleteEndOfLine();
    EXPECT_EQ(Lines(editor), QStringList{"alpha "});
    Editor->InsertLine();
    EXPECT_EQ(Lines(editor).size(), 2);
    Editor->SetEditorModified(editor, false);
    Editor->DeleteLine();
    EXPECT_EQ(Lines(editor).size(), 1);

    // Sync edit starts on a selected word.
    editor = Document(QStringLiteral("one two one"));
    Select(editor, {1, 0}, {4, 0});
    EXPECT_FALSE(editor->SyncEdit().Visible());
    Editor->ToggleSyncEdit();
    EXPECT_TRUE(editor->SyncEdit().Visible());
    Editor->ToggleSyncEdit();
    EXPECT_FALSE(editor->SyncEdit().Visible());
}

TEST_F(EditorTransforms, NothingHappensWithoutADocument)
{
    // The empty separators and the width of 0 would bring up a question if a document were open.
    // The empty log below shows that the commands look for a document before they ask, and the tab
    // count that none of them opens one.
    const std::vector<std::function<void(TEditor &)>> commands = {
        [](TEditor &E) { E.DeleteDuplicateLines(); },
        [](TEditor &E) { E.SplitText(QString()); },
        [](TEditor &E) { E.JoinText(QString()); },
        [](TEditor &E) { E.LineWrap(0); },
        [](TEditor &E) { E.ConvertLineBreaks(TWrenpadLineBreak::lbLF); },
        [](TEditor &E) { E.SpacesToTabs(); },
        [](TEditor &E) { E.Sort({TWrenpadSortOption::soAsc}); },
        [](TEditor &E) { E.Trim(0); },
        [](TEditor &E) { E.ToggleCase(-1); },
        [](TEditor &E) { E.ToggleSyncEdit(); },
        [](TEditor &E) { E.InsertLine(); },
        [](TEditor &E) { E.MoveSelection(TWrenpadMoveDirection::mdDown); },
    };
    for (const auto &command : commands)
        command(*Editor);
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(Editor->DocumentTabCount(), 0);
}

} // namespace
