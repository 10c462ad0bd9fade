// Typing, line breaks and deleting: each case also undoes to the text it started from and redoes
// to its result; commands whose preconditions fail change nothing and record nothing.

#include "tests/editor/commands/EditingCase.h"

#include <gtest/gtest.h>

namespace {

using namespace editing;

// Runs the case with tabs four columns wide, then undoes everything (back to Before) and redoes
// everything (to After).
::testing::AssertionResult RunUndoableCase(const TEditingCase &ACase)
{
    TWrenpad editor;
    editor.resize(400, 300);
    editor.show();
    editor.Tabs().SetWidth(4);
    if (ACase.Setup)
        ACase.Setup(editor);
    SetMarkedText(editor, ACase.Before, ACase.Marks);
    RunSteps(editor, ACase.Steps);
    if (::testing::AssertionResult done = HasMarkedText(editor, ACase.After, ACase.Marks); !done)
        return done << "  before: " << ACase.Before.toStdString();
    const QString before = ParseMarkedText(ACase.Before, ACase.Marks).Lines.join(u'\n');
    for (int guard = 0; editor.CanUndo() && guard < 100; ++guard)
        editor.DoUndo();
    QStringList lines;
    for (int i = 0; i < editor.Lines()->Count(); ++i)
        lines << editor.Lines()->GetTextLines(i);
    if (lines.join(u'\n') != before)
        return ::testing::AssertionFailure()
               << "undo gave " << lines.join(u'\n').toStdString() << " for " << ACase.Before.toStdString();
    if (editor.TextPosition() != ParseMarkedText(ACase.Before, ACase.Marks).Caret)
        return ::testing::AssertionFailure()
               << "undo left the caret elsewhere for " << ACase.Before.toStdString();
    for (int guard = 0; editor.CanRedo() && guard < 100; ++guard)
        editor.DoRedo();
    QStringList redone;
    for (int i = 0; i < editor.Lines()->Count(); ++i)
        redone << editor.Lines()->GetTextLines(i);
    if (redone.join(u'\n') != ParseMarkedText(ACase.After, ACase.Marks).Lines.join(u'\n'))
        return ::testing::AssertionFailure()
               << "redo gave " << redone.join(u'\n').toStdString() << " for " << ACase.Before.toStdString();
    return ::testing::AssertionSuccess();
}

void AutoComplete(TCustomWrenpad &AEditor)
{
    AEditor.MatchingPairs().SetAutoComplete(true);
    AEditor.HighlighterDefinition().MatchingPairs() = {{QStringLiteral("("), QStringLiteral(")")},
                                                       {QStringLiteral("\""), QStringLiteral("\"")},
                                                       {QStringLiteral("/*"), QStringLiteral("*/")}};
}

void AutoIndent(TCustomWrenpad &AEditor)
{
    AEditor.SetOption(TWrenpadOption::eoAutoIndent, true);
}

void NoAutoIndent(TCustomWrenpad &AEditor)
{
    AEditor.SetOption(TWrenpadOption::eoAutoIndent, false);
}

void IndentWithSpaces(TCustomWrenpad &AEditor)
{
    AEditor.SetOption(TWrenpadOption::eoAutoIndent, true);
    AEditor.Tabs().SetOption(TWrenpadTabOption::toTabsToSpaces, true);
}

TEST(EditingCommands, Typing)
{
    auto autoBreak = [](TCustomWrenpad &AEditor) {
        AEditor.RightMargin().SetPosition(3);
        AEditor.RightMargin().SetOptions(
            TWrenpadRightMarginOptions{TWrenpadRightMarginOption::rmoAutoLineBreak});
    };
    auto pastEnd = [](TCustomWrenpad &AEditor) {
        AEditor.Scroll().SetOption(TWrenpadScrollOption::soPastEndOfLine, true);
    };
    const TEditingCase cases[] = {
        {"a|b", {Char('(')}, "a(|)b", AutoComplete},
        {"a|b", {Char('(')}, "a(|b"},
        // A quote after an odd number of quotes closes the open one.
        {"x = |", {Char('"')}, "x = \"|\"", AutoComplete},
        {"x = \"ab|", {Char('"')}, "x = \"ab\"|", AutoComplete},
        {"x = \"a\" |", {Char('"')}, "x = \"a\" \"|\"", AutoComplete},
        // A longer open token completes on its last character.
        {"a /|", {Char('*')}, "a /*|*/", AutoComplete},
        // Beyond the end: tabs and spaces only where nothing but white space stands before.
        {"ab··|", {Char('x')}, "ab  x|", pastEnd},
        {"·····|", {Char('x')}, "\t x|", pastEnd},
        {"\t·····|", {Char('x')}, "\t\t x|", pastEnd},
        // The typed character goes on a new line once the caret passes the right margin.
        {"abc|", {Char('d')}, "abc\nd|", autoBreak},
        {"ab|", {Char('c')}, "abc|", autoBreak},
    };
    for (const TEditingCase &c : cases)
        EXPECT_TRUE(RunUndoableCase(c));
}

TEST(EditingCommands, OverwriteReplacesOneCharacter)
{
    auto overwrite = [](TCustomWrenpad &AEditor) {
        AEditor.SetOvertypeMode(TWrenpadOvertypeMode::omOverwrite);
    };
    const TEditingCase cases[] = {
        {"a|bc", {Char('X')}, "aX|c", overwrite},
        {"a|bc", Typed("XYZ"), "aXYZ|", overwrite},
    };
    for (const TEditingCase &c : cases)
        EXPECT_TRUE(RunUndoableCase(c));
}

TEST(EditingCommands, SnippetsByKeyword)
{
    auto snippets = [](TCustomWrenpad &AEditor) {
        TWrenpadCompletionProposalSnippetItem &item = AEditor.CompletionProposal().Snippets().Items().Add();
        item.Keyword = QStringLiteral("fn");
        item.ExecuteWith = TWrenpadCompletionProposalSnippetItem::ExecuteWithSpace;
        item.Snippet = QStringList{QStringLiteral("function()"), QStringLiteral("end")};
        item.Position.Active = true;
        item.Position.Row = 1;
        item.Position.Column = 10;
        TWrenpadCompletionProposalSnippetItem &onBreak =
            AEditor.CompletionProposal().Snippets().Items().Add();
        onBreak.Keyword = QStringLiteral("if");
        onBreak.ExecuteWith = TWrenpadCompletionProposalSnippetItem::ExecuteWithLineBreak;
        onBreak.Snippet = QStringList{QStringLiteral("if {SelectedText} then"), QStringLiteral("end")};
        onBreak.Position.Active = true;
        onBreak.Position.Row = 2;
        onBreak.Position.Column = 1;
    };
    const TEditingCase cases[] = {
        {"fn|", {Char(' ')}, "function(|)\nend", snippets},
        // The second line takes the indent of the start: one tab for four columns.
        {"\tfn|", {Char(' ')}, "\tfunction(|)\n\tend", snippets},
        {"a fn|", {Char(' ')}, "a function(|)\n  end", snippets},
        {"\t\tfn|", {Char(' ')}, "\t\tfunction(|)\n\t\tend", snippets},
        // Only the snippet made for the key runs; others leave the key its own meaning.
        {"if|", {Char(' ')}, "if |", snippets},
        {"fn|", {Step(K::LineBreak)}, "fn\n|", snippets},
        {"if|", {Step(K::LineBreak)}, "if if then\n|end", snippets},
        {"xfn|", {Char(' ')}, "xfn |", snippets},
    };
    for (const TEditingCase &c : cases)
        EXPECT_TRUE(RunUndoableCase(c));
}

TEST(EditingCommands, LineBreaks)
{
    const TEditingCase cases[] = {
        {"    abc|def", {Step(K::LineBreak)}, "    abc\n    |def", IndentWithSpaces},
        {"    abc|def", {Step(K::LineBreak)}, "    abc\n\t|def", AutoIndent},
        {"    abc|def", {Step(K::LineBreak)}, "    abc\n|def", NoAutoIndent},
        {"|abc", {Step(K::LineBreak)}, "\n|abc", AutoIndent},
        {"  abc|", {Step(K::LineBreak)}, "  abc\n  |", IndentWithSpaces},
        {"|", {Step(K::LineBreak)}, "\n|"},
        {"a«bc»|d", {Step(K::LineBreak)}, "a\n|d"},
        {"ab|cd", {Step(K::InsertLine)}, "ab|cd\n"},
        {"ab\nc|d", {Step(K::InsertLine)}, "ab\nc|d\n"},
    };
    for (const TEditingCase &c : cases)
        EXPECT_TRUE(RunUndoableCase(c));
}

TEST(EditingCommands, Backspace)
{
    auto pastEnd = [](TCustomWrenpad &AEditor) {
        AEditor.Scroll().SetOption(TWrenpadScrollOption::soPastEndOfLine, true);
    };
    const TEditingCase cases[] = {
        {"ab|c", {Step(K::Backspace)}, "a|c"},
        {"ab\n|cd", {Step(K::Backspace)}, "ab|cd"},
        {"a«bc»|d", {Step(K::Backspace)}, "a|d"},
        // A surrogate pair goes as a whole.
        {"a\U0001D11E|b", {Step(K::Backspace)}, "a|b"},
        // Right after the indent: to the indent of the nearest less-indented line above...
        {"  a\n      |b", {Step(K::Backspace)}, "  a\n  |b"},
        {"    a\n      x\n        |b", {Step(K::Backspace)}, "    a\n      x\n      |b"},
        // ... else to the previous tab stop.
        {"a\n      |b", {Step(K::Backspace)}, "a\n    |b"},
        {"a\n    |b", {Step(K::Backspace)}, "a\n|b"},
        // Inside the indent or after text, one character.
        {"  a|  b", {Step(K::Backspace)}, "  |  b"},
        // Beyond the end of a line only the caret moves.
        {"ab···|", {Step(K::Backspace)}, "ab|", pastEnd},
    };
    for (const TEditingCase &c : cases)
        EXPECT_TRUE(RunUndoableCase(c));
}

TEST(EditingCommands, Deleting)
{
    auto pastEnd = [](TCustomWrenpad &AEditor) {
        AEditor.Scroll().SetOption(TWrenpadScrollOption::soPastEndOfLine, true);
    };
    const TEditingCase cases[] = {
        {"a|bc", {Step(K::DeleteChar)}, "a|c"},
        {"a|\U0001D11Eb", {Step(K::DeleteChar)}, "a|b"},
        {"ab|\ncd", {Step(K::DeleteChar)}, "ab|cd"},
        // The virtual columns before the caret become spaces.
        {"ab··|\ncd", {Step(K::DeleteChar)}, "ab  |cd", pastEnd},
        {"a«b\nc»|d", {Step(K::DeleteChar)}, "a|d"},
        {"ab\nc|d\nef", {Step(K::DeleteLine)}, "ab\nef|"},
        // The last line takes the break before it.
        {"ab\ncd|", {Step(K::DeleteLine)}, "ab|"},
        {"a|b", {Step(K::DeleteLine)}, "|"},
        {"a|bc def", {Step(K::DeleteWord)}, "a| def"},
        {"ab|  \ncd", {Step(K::DeleteWord)}, "ab|cd"},
        {"ab|cd", {Step(K::DeleteEndOfLine)}, "ab|"},
        {"ab|cd", {Step(K::DeleteBeginningOfLine)}, "|cd"},
        {"a  |b", {Step(K::DeleteWhitespaceBackward)}, "a|b"},
        {"a|  b", {Step(K::DeleteWhitespaceForward)}, "a|b"},
        {"ab cd|ef", {Step(K::DeleteWordBackward)}, "ab |ef"},
        {"ab cd|ef", {Step(K::DeleteWordForward)}, "ab cd|"},
    };
    for (const TEditingCase &c : cases)
        EXPECT_TRUE(RunUndoableCase(c));
}

// Failed preconditions: no change and no undo item.
TEST(EditingCommands, CommandsThatCannotRunRecordNothing)
{
    auto pastEnd = [](TCustomWrenpad &AEditor) {
        AEditor.Scroll().SetOption(TWrenpadScrollOption::soPastEndOfLine, true);
    };
    const TEditingCase cases[] = {
        {"|ab", {Step(K::Backspace)}, "|ab"},
        {"ab\ncd|", {Step(K::DeleteChar)}, "ab\ncd|"},
        {"ab··|", {Step(K::DeleteEndOfLine)}, "ab··|", pastEnd},
        {"ab|", {Step(K::DeleteWord)}, "ab|"},
        {"ab|", {Step(K::DeleteWhitespaceForward)}, "ab|"},
        {"ab|", {Char(QChar(31))}, "ab|"},
        {"ab|", {Char(QChar(127))}, "ab|"},
    };
    for (const TEditingCase &c : cases) {
        TWrenpad editor;
        editor.resize(400, 300);
        editor.show();
        if (c.Setup)
            c.Setup(editor);
        SetMarkedText(editor, c.Before);
        RunSteps(editor, c.Steps);
        EXPECT_TRUE(HasMarkedText(editor, c.After));
        EXPECT_FALSE(editor.CanUndo()) << c.Before.toStdString();
        EXPECT_FALSE(editor.Modified()) << c.Before.toStdString();
    }
}

TEST(EditingCommands, EditingMethods)
{
    TWrenpad editor;
    SetMarkedText(editor, "a\nb\nc\nd");
    editor.DeleteLines(2, 2);
    EXPECT_TRUE(HasMarkedText(editor, "a\n|d"));
    SetMarkedText(editor, "a\nb\nc\nd");
    editor.DeleteLines(3, 2);
    EXPECT_TRUE(HasMarkedText(editor, "a\nb|"));

    SetMarkedText(editor, "a b\n c\t");
    editor.DeleteWhitespace();
    EXPECT_TRUE(HasMarkedText(editor, "|abc"));
    editor.DoUndo();
    EXPECT_EQ(editor.Text(), QStringLiteral("a b\r\n c\t"));

    SetMarkedText(editor, "a  \nb\t|");
    editor.TrimTrailingSpaces();
    EXPECT_EQ(editor.Text(), QStringLiteral("a\r\nb"));
    // What was trimmed comes back with undo, so that older steps still find their text.
    editor.DoUndo();
    EXPECT_EQ(editor.Text(), QStringLiteral("a  \r\nb\t"));

    SetMarkedText(editor, "a|b");
    QString ime = QStringLiteral("x\u00e9");
    editor.CommandProcessor(K::ImeStr, QChar(0), ime.data());
    EXPECT_TRUE(HasMarkedText(editor, "ax\u00e9|b"));
    editor.InsertText(QStringLiteral("1\r\n2"));
    EXPECT_TRUE(HasMarkedText(editor, "ax\u00e91\n2|b"));

    editor.SetReadOnly(true);
    editor.DeleteWhitespace();
    editor.InsertText(QStringLiteral("z"));
    EXPECT_TRUE(HasMarkedText(editor, "ax\u00e91\n2|b"));
}

TEST(EditingCommands, DropsOfDraggedText)
{
    TWrenpad editor;
    editor.resize(400, 300);
    editor.show();
    auto pointOf = [&editor](TWrenpadTextPosition APosition) {
        return editor.ViewPositionToPixels(editor.TextToViewPosition(APosition));
    };
    auto drop = [&](TWrenpadTextPosition AAt, bool AMove) {
        const QPoint point = pointOf(AAt);
        editor.DragDrop(&editor, point.x() + 1, point.y() + 1, AMove);
    };
    // Moving into its own selection changes nothing.
    SetMarkedText(editor, "a«bcd»|e");
    drop({3, 0}, true);
    EXPECT_TRUE(HasMarkedText(editor, "a«bcd»|e"));
    EXPECT_FALSE(editor.CanUndo());
    // Moving behind itself on its line: the drop point follows the text taken out.
    SetMarkedText(editor, "a«bc»|def");
    drop({6, 0}, true);
    EXPECT_TRUE(HasMarkedText(editor, "ade«bc»|f"));
    editor.DoUndo();
    EXPECT_EQ(editor.Text(), QStringLiteral("abcdef"));
    // Copying before itself.
    SetMarkedText(editor, "ab«cd»|");
    drop({1, 0}, false);
    EXPECT_TRUE(HasMarkedText(editor, "«cd»|abcd"));

    // From another control the text is copied and the caret stays at the drop point.
    TWrenpad other;
    SetMarkedText(other, "«xy»|z");
    SetMarkedText(editor, "ab");
    const QPoint point = pointOf({2, 0});
    editor.DragDrop(&other, point.x() + 1, point.y() + 1, false);
    EXPECT_EQ(editor.Text(), QStringLiteral("axyb"));
    EXPECT_EQ(other.Text(), QStringLiteral("xyz"));
}

} // namespace
