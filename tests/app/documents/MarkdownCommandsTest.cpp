// The Markdown toolbar's commands on a document: what each does to the lines, that one undo takes
// back text and caret, what a CommonMark renderer makes of the results, the table dialog's insert,
// images, and the export of the preview as HTML and PDF.

#include "tests/app/documents/DocumentFixture.h"

#include "app/documents/Quillmate.Dialog.Markdown.Table.h"
#include "editor/model/Wrenpad.Lines.h"
#include "platform/HtmlView.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QProcess>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTextDocument>

#include <functional>
#include <random>

using namespace documents;

namespace {

using TMarkdownCommand = std::function<void(TEditor &)>;

// Documents are opened from files written first, so each starts out unmodified and the commands
// run on the active tab as they would from the toolbar.
class MarkdownCommands : public TDocumentFixture
{
protected:
    // OnShown is static and would otherwise act on a table dialog opened by a later test.
    void TearDown() override
    {
        TMarkdownTableDialog::OnShown = nullptr;
        TDocumentFixture::TearDown();
    }

    // Without a name each document gets the next number, doc1.md, doc2.md and so on, so one test
    // can open many without opening the same file twice. The text is written as UTF-8.
    TWrenpad *Document(const QString &AText, const QString &AName = QString())
    {
        const QString name = AName.isEmpty() ? QStringLiteral("doc%1.md").arg(++Documents) : AName;
        TsTabSheet *tab = OpenText(Write(name, AText.toUtf8()));
        // The commands work on the active page, so the new tab has to be made active before one is
        // called.
        Editor->SetActivePage(tab);
        return tab->FEditor;
    }

    // Joins the lines with a single line feed, so the expected texts do not depend on the line
    // ends the document uses. A line break at the end shows up as an empty last line.
    static QString Lines(TWrenpad *AEditor)
    {
        QStringList result;
        for (int i = 0; i < AEditor->Lines()->Count(); ++i)
            result << AEditor->Lines()->Strings(i);
        return result.join(QLatin1Char('\n'));
    }

    static void Select(TWrenpad *AEditor, TWrenpadTextPosition AStart, TWrenpadTextPosition AEnd)
    {
        // The caret is the first argument and goes to the end of the selection, so tests that
        // compare it later expect it there.
        AEditor->SetTextPositionAndSelection(AEnd, AStart, AEnd);
    }

    // The renderer with the extensions the toolbar's results need; fails the test when it did not run.
    static QString Peer(const QString &ASource)
    {
        QByteArray out;
        EXPECT_TRUE(
            testsupport::RunPeer(QStringLiteral("cmark-gfm"),
                                 {QStringLiteral("-e"), QStringLiteral("strikethrough"), QStringLiteral("-e"),
                                  QStringLiteral("tasklist"), QStringLiteral("-e"), QStringLiteral("table")},
                                 ASource.toUtf8(), "cmark-gfm", out));
        return QString::fromUtf8(out);
    }

    int Documents = 0;
};

// Positions are {character, line}, with characters counted from 1 and lines from 0: {4, 0} in "a
// word b" is the place between "o" and "w" of the first line's word.
struct TCommandCase
{
    const char *Name;
    QString Before;
    // Also the start of the selection when there is one.
    TWrenpadTextPosition Caret;
    // A selection from Caret to SelectionEnd when SelectionEnd.Line >= 0.
    TWrenpadTextPosition SelectionEnd;
    // Takes the editor as its argument, so a plain member function fits as well as a lambda that
    // adds a heading level.
    TMarkdownCommand Command;
    QString After;
};

// Each case opens its own document, places the caret or selection, runs the command and then
// undoes it once.
TEST_F(MarkdownCommands, EachCommandChangesTheLinesAndUndoesInOneStep)
{
    using E = TEditor;
    // Line -1 marks a case without a selection, as real lines start at 0.
    const TWrenpadTextPosition none{1, -1};
    // The end of a selection is the place after its last character: in "a **word** b" the range 3
    // to 11 covers the eight characters of **word**. Increasing the indentation adds four blanks
    // to a line that has none, one to a line with one, two to a line with two and four to a line
    // with four. Numbering counts lines that lose their number as well, so "1. a" and "b" become
    // "a" and "2. b".
    const std::vector<TCommandCase> cases = {
        {"bold wraps the word at the caret", "a word b", {4, 0}, none, &E::MarkdownBold, "a **word** b"},
        {"bold again unwraps the selection", "a **word** b", {3, 0}, {11, 0}, &E::MarkdownBold, "a word b"},
        {"italic wraps asterisks in its own marker", "*x*", {1, 0}, {4, 0}, &E::MarkdownItalic, "_*x*_"},
        {"italic removes one character each end", "_x_", {1, 0}, {4, 0}, &E::MarkdownItalic, "x"},
        {"strike-through", "word", {2, 0}, none, &E::MarkdownStrikethrough, "~~word~~"},
        {"inline code", "word", {2, 0}, none, &E::MarkdownInlineCode, "`word`"},
        {"code block wraps in fences on their own lines",
         "x",
         {1, 0},
         {2, 0},
         &E::MarkdownCodeBlock,
         "```\nx\n```"},
        {"code block loses three backticks each side",
         "```\ncode\n```",
         {1, 0},
         {4, 2},
         &E::MarkdownCodeBlock,
         "\ncode\n"},
        {"heading 2 drops every hash sign",
         "# Title #1",
         {3, 0},
         none,
         [](E &A) { A.MarkdownHeading(2); },
         "## Title 1"},
        {"heading 0 leaves plain text",
         "### Notes",
         {3, 0},
         none,
         [](E &A) { A.MarkdownHeading(0); },
         "Notes"},
        {"the rule goes above the caret line", "a\nb", {2, 1}, none, &E::MarkdownHorizontalRule, "a\n---\nb"},
        {"a quote sign before a line", "q", {1, 0}, none, &E::MarkdownBlockquote, "> q"},
        {"one more quote sign without a blank", "> q", {1, 0}, none, &E::MarkdownBlockquote, ">> q"},
        {"bullets on the selected lines, indentation dropped",
         "a\n  b",
         {1, 0},
         {2, 1},
         &E::MarkdownBulletList,
         "- a\n- b"},
        {"bullet off", "- item", {1, 0}, none, &E::MarkdownBulletList, "item"},
        {"only the exact task marker is one",
         "- [x] done",
         {1, 0},
         none,
         &E::MarkdownTaskList,
         "- [ ] - [x] done"},
        {"task off", "- [ ] todo", {1, 0}, none, &E::MarkdownTaskList, "todo"},
        {"numbers go on from the item above",
         "4. four\na\nb\nc",
         {1, 1},
         {2, 3},
         &E::MarkdownNumberList,
         "4. four\n5. a\n6. b\n7. c"},
        {"N grows on numbered lines too", "1. a\nb", {1, 0}, {2, 1}, &E::MarkdownNumberList, "a\n2. b"},
        {"indent on no blank adds four", "x", {1, 0}, none, &E::MarkdownIndentIncrease, "    x"},
        {"indent on one blank adds one", " x", {1, 0}, none, &E::MarkdownIndentIncrease, "  x"},
        {"indent on two blanks adds two", "  x", {1, 0}, none, &E::MarkdownIndentIncrease, "    x"},
        {"indent on four blanks adds four", "    x", {1, 0}, none, &E::MarkdownIndentIncrease, "        x"},
        {"an indented item restarts at 1 and the items below follow",
         "1. a\n2. b\n3. c\n4. d\ntext\n7. e",
         {1, 1},
         none,
         &E::MarkdownIndentIncrease,
         "1. a\n    1. b\n2. c\n3. d\ntext\n7. e"},
        {"outdent takes a tab or up to four blanks",
         "\tx\n      y",
         {1, 0},
         {2, 1},
         &E::MarkdownIndentDecrease,
         "x\n  y"},
        {"the link template at the caret",
         "ab",
         {2, 0},
         none,
         &E::MarkdownLink,
         "a[label](https://example.com/)b"},
    };
    for (const TCommandCase &c : cases) {
        TWrenpad *editor = Document(c.Before);
        if (c.SelectionEnd.Line >= 0)
            Select(editor, c.Caret, c.SelectionEnd);
        else
            editor->SetTextPosition(c.Caret);
        // Read after the selection is set, because that moves the caret to its end, and undo has
        // to bring it back to exactly this place.
        const TWrenpadTextPosition caret = editor->TextPosition();
        c.Command(*Editor);
        EXPECT_EQ(Lines(editor), c.After) << c.Name;
        EXPECT_TRUE(editor->Modified()) << c.Name;
        // A tilde at the end of the tab's caption marks a modified document.
        EXPECT_TRUE(Editor->GetActivePage()->Caption().endsWith(QLatin1Char('~'))) << c.Name;
        // Undo is called once only. A command that recorded its changes as several steps would
        // leave part of them in the text and fail below.
        editor->DoUndo();
        EXPECT_EQ(Lines(editor), c.Before) << c.Name << ": one undo";
        EXPECT_EQ(editor->TextPosition(), caret) << c.Name << ": one undo";
    }
}

TEST_F(MarkdownCommands, CaretAfterLinkRuleAndQuote)
{
    TWrenpad *editor = Document(QStringLiteral("ab\ncd"));
    // The caret stands between "c" and "d" and has to stay there while text is put in above and
    // before it.
    editor->SetTextPosition({2, 1});
    Editor->MarkdownHorizontalRule();
    // The rule is a new line above the caret's, so the line goes from 1 to 2 and the character
    // stays 2.
    EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{2, 2}));
    Editor->MarkdownBlockquote();
    // The quote sign and its blank are two characters at the start of the line, so the caret moves
    // from 2 to 4.
    EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{4, 2}));
    Editor->MarkdownLink();
    // The whole template is 29 characters long, and the caret ends behind it, before "d".
    EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{4 + 29, 2}));
    EXPECT_EQ(Lines(editor), QStringLiteral("ab\n---\n> c[label](https://example.com/)d"));
}

// Bad input: an empty document, no active tab, the caret on line 0 with nothing above.
TEST_F(MarkdownCommands, EmptyDocumentsAndNoTabChangeNothingWrong)
{
    // Only commands that open no dialog are listed, so they can run one after another without
    // prepared answers.
    const std::vector<TMarkdownCommand> commands = {
        &TEditor::MarkdownBold,           &TEditor::MarkdownItalic,
        &TEditor::MarkdownStrikethrough,  &TEditor::MarkdownInlineCode,
        &TEditor::MarkdownCodeBlock,      &TEditor::MarkdownHorizontalRule,
        &TEditor::MarkdownBlockquote,     &TEditor::MarkdownBulletList,
        &TEditor::MarkdownNumberList,     &TEditor::MarkdownTaskList,
        &TEditor::MarkdownIndentIncrease, &TEditor::MarkdownIndentDecrease,
        &TEditor::MarkdownLink,           [](TEditor &A) { A.MarkdownHeading(3); }};
    // No document is open yet, so each command has to cope with a missing tab.
    for (const TMarkdownCommand &command : commands)
        command(*Editor);
    EXPECT_EQ(Pages->count(), 1) << "no tab: nothing is made";
    // A new document for each command keeps the changes of one away from the next.
    for (const TMarkdownCommand &command : commands) {
        TWrenpad *editor = Document(QString());
        command(*Editor);
        // Some commands may add text to an empty document and others may not. After one undo it
        // has to be empty either way.
        editor->DoUndo();
        EXPECT_EQ(Lines(editor), QString());
    }
    TWrenpad *editor = Document(QStringLiteral("a"));
    // The caret is on the first line, so there is no item above to count on from and the numbers
    // start at 1.
    Editor->MarkdownNumberList();
    EXPECT_EQ(Lines(editor), QStringLiteral("1. a"));
}

TEST_F(MarkdownCommands, RenderedByCommonMarkPeer)
{
    // "4.x" is a paragraph to the renderer and the number above to the command; the blank line
    // between them is skipped by both.
    TWrenpad *editor =
        Document(QStringLiteral("bold italic strike\nTitle\ncode\n4.x\n \na\nb\n\nquote\n\ntask"));
    // The three places are all on the first line and allow for the markers added before them. Bold
    // turns the line into "**bold** italic strike", so 11 lies inside "italic"; the two
    // underscores then move "strike" to 19, and 20 lies inside it.
    editor->SetTextPosition({2, 0});
    Editor->MarkdownBold();
    editor->SetTextPosition({11, 0});
    Editor->MarkdownItalic();
    editor->SetTextPosition({20, 0});
    Editor->MarkdownStrikethrough();
    editor->SetTextPosition({1, 1});
    Editor->MarkdownHeading(2);
    Select(editor, {1, 2}, {5, 2});
    Editor->MarkdownCodeBlock();
    Select(editor, {1, 7}, {1, 8});
    // The selection ends before the first character of "b", but that line is numbered too. The
    // items become 5 and 6, counted on from the "4." above the blank line.
    Editor->MarkdownNumberList();
    editor->SetTextPosition({1, 10});
    Editor->MarkdownBlockquote();
    editor->SetTextPosition({1, 12});
    Editor->MarkdownTaskList();
    editor->MoveCaretToEnd();
    // Only the alignment is changed, and index 1 is centred. The numbers of rows and columns
    // checked below are those the dialog starts with.
    TMarkdownTableDialog::OnShown = [](TMarkdownTableDialog &ADialog) {
        ADialog.ComboBoxAlign->setCurrentIndex(1);
        ADialog.done(mrOk);
    };
    // Puts an empty line between the task item and the table, so that the renderer does not read
    // the table as part of the item.
    editor->SetSelectedText(QStringLiteral("\r\n\r\n"));
    Editor->MarkdownTable();
    const QString html = Peer(editor->Text());
    for (const char *tag : {"<strong>bold</strong>", "<em>italic</em>", "<del>strike</del>", "<h2>Title</h2>",
                            "<pre><code>code\n</code></pre>", "<ol start=\"5\">", "<blockquote>",
                            "<input type=\"checkbox\" disabled=\"\" /> task",
                            "<th align=\"center\">Header 3</th>", "<td align=\"center\"></td>"})
        EXPECT_TRUE(html.contains(QLatin1String(tag))) << tag << "\n" << html.toStdString();
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 3) << "a header row and two body rows";
}

// Random lines and ranges: each list toggle twice gives the lines back (without their indentation
// and outer blanks), an emphasis toggle on its own result gives the word back, and every command
// undoes in one step to the exact text and caret.
TEST_F(MarkdownCommands, RandomTogglesGoBackAndUndoExactly)
{
    // The pool mixes lines that already carry a marker with lines that have blanks before or after
    // the text, a tab in front, or nothing at all.
    const QStringList pool = {
        QStringLiteral("plain words"), QStringLiteral("  indented"), QString(),
        QStringLiteral("- item"),      QStringLiteral("> quote"),    QStringLiteral("\ttabbed"),
        QStringLiteral("# head"),      QStringLiteral("word  ")};
    // The fixed seed gives the same rounds in each run, so the round number in a failure message
    // is enough to find the case again.
    std::mt19937 random(82);
    // Returns 0 to ACount - 1. The count must be above zero, as it is used as a divisor.
    const auto pick = [&](int ACount) { return int(random() % unsigned(ACount)); };
    struct TToggle
    {
        TMarkdownCommand Command;
        bool Numbered;
    };
    const std::vector<TToggle> toggles = {{&TEditor::MarkdownBulletList, false},
                                          {&TEditor::MarkdownTaskList, false},
                                          {&TEditor::MarkdownNumberList, true}};
    for (int round = 0; round < 40; ++round) {
        QStringList lines;
        const int count = 1 + pick(6);
        for (int i = 0; i < count; ++i)
            lines << pool.at(pick(pool.size()));
        const int first = pick(count);
        // Keeps first <= last < count: with 5 lines and first = 3, pick(2) adds 0 or 1, so last is
        // 3 or 4.
        const int last = first + pick(count - first);
        const TToggle &toggle = toggles.at(pick(int(toggles.size())));
        TWrenpad *editor = Document(lines.join(QLatin1Char('\n')));
        const QString before = Lines(editor);
        // Both ends are at the first character of a line. When first equals last the selection is
        // empty and the command works on the caret's line.
        Select(editor, {1, first}, {1, last});
        const TWrenpadTextPosition caret = editor->TextPosition();
        toggle.Command(*Editor);
        editor->DoUndo();
        ASSERT_EQ(Lines(editor), before) << round;
        ASSERT_EQ(editor->TextPosition(), caret) << round;
        // The undo above brought the original text back, so the two toggles that follow start from
        // it.
        Select(editor, {1, first}, {1, last});
        toggle.Command(*Editor);
        // The first toggle may have moved or resized the selection, so the same lines are selected
        // again for the second.
        Select(editor, {1, first}, {1, last});
        toggle.Command(*Editor);
        // Two toggles cancel each other whichever way the first one goes: a single "- item" loses
        // its bullet and gets it back. Only the blanks around the selected lines are lost for
        // good, so "  indented" comes back as "indented", while lines outside the range keep
        // theirs.
        QStringList expected = lines;
        for (int i = first; i <= last; ++i)
            expected[i] = expected[i].trimmed();
        EXPECT_EQ(Lines(editor), expected.join(QLatin1Char('\n'))) << round << " " << before.toStdString();
    }
    for (int round = 0; round < 20; ++round) {
        TWrenpad *editor = Document(QStringLiteral("alpha beta gamma"));
        const int word = pick(3);
        // The first characters of the words in "alpha beta gamma", counted from 1, with their
        // lengths below.
        const int starts[] = {1, 7, 12};
        const int lengths[] = {5, 4, 5};
        // Puts the caret before any one of the word's letters: for "beta" that is 7 to 10.
        editor->SetTextPosition({starts[word] + pick(lengths[word]), 0});
        const TMarkdownCommand commands[] = {&TEditor::MarkdownBold, &TEditor::MarkdownItalic,
                                             &TEditor::MarkdownStrikethrough, &TEditor::MarkdownInlineCode};
        const TMarkdownCommand &command = commands[pick(4)];
        const QString before = Lines(editor);
        command(*Editor);
        // The number of marker characters added at both ends together, 4 for bold and 2 for
        // italic.
        const int grown = int(Lines(editor).size() - before.size());
        // Selects the word with its markers, so the second call has to remove them. For "beta" in
        // bold the selection runs from 7 to 7 + 4 + 4 = 15.
        Select(editor, {starts[word], 0}, {starts[word] + lengths[word] + grown, 0});
        command(*Editor);
        EXPECT_EQ(Lines(editor), before) << round;
    }
}

TEST_F(MarkdownCommands, IndentingALongListStaysQuick)
{
    // The list is this long because indenting the second item changes the number of each item
    // below it, 99,998 lines in all.
    QStringList lines;
    for (int i = 1; i <= 100000; ++i)
        lines << QStringLiteral("%1. item").arg(i);
    // A plain text tab: the commands work there too, without a preview to render.
    TWrenpad *editor = Document(lines.join(QLatin1Char('\n')), QStringLiteral("long.txt"));
    // The caret is on "2. item", which becomes the first item of a nested list and starts again at
    // 1.
    editor->SetTextPosition({1, 1});
    Editor->MarkdownIndentIncrease();
    EXPECT_EQ(editor->Lines()->Strings(1), QStringLiteral("    1. item"));
    EXPECT_EQ(editor->Lines()->Strings(2), QStringLiteral("2. item"));
    EXPECT_EQ(editor->Lines()->Strings(99999), QStringLiteral("99999. item"));
    // All the renumbered lines have to come back with this one step.
    editor->DoUndo();
    EXPECT_EQ(editor->Lines()->Strings(99999), QStringLiteral("100000. item"));
}

TEST_F(MarkdownCommands, TableDialogInsertsItsTableAndCancelInsertsNothing)
{
    TWrenpad *editor = Document(QStringLiteral("x"));
    editor->SetTextPosition({2, 0});
    // The hook runs once the dialog is shown and closes it from inside, so the test does not wait
    // for a user.
    TMarkdownTableDialog::OnShown = [](TMarkdownTableDialog &ADialog) { ADialog.done(mrCancel); };
    Editor->MarkdownTable();
    EXPECT_EQ(Lines(editor), QStringLiteral("x"));
    TMarkdownTableDialog::OnShown = [](TMarkdownTableDialog &ADialog) {
        ADialog.SpinEditRows->setValue(2);
        ADialog.SpinEditColumns->setValue(2);
        // Without a header only the two body rows are written.
        ADialog.CheckBoxShowHeader->setChecked(false);
        ADialog.done(mrOk);
    };
    Editor->MarkdownTable();
    // The table goes in exactly at the caret, here on the same line as the "x", and each of its
    // rows ends with a line break.
    EXPECT_EQ(Lines(editor), QStringLiteral("x|  |  |\n|  |  |\n"));
    editor->DoUndo();
    EXPECT_EQ(Lines(editor), QStringLiteral("x"));
}

TEST_F(MarkdownCommands, ImagePathsThatEndALinkGoInAngleBrackets)
{
    // In CommonMark a blank ends a link's target and a parenthesis can be taken for the link's
    // own, so paths with either need the brackets.
    const struct
    {
        QString Name;
        bool Bracketed;
    } cases[] = {{QStringLiteral("logo.png"), false},
                 {QStringLiteral("my logo.png"), true},
                 {QStringLiteral("logo(1).png"), true}};
    for (const auto &c : cases) {
        // The content is no real picture; only the path matters here.
        const QString image = Write(c.Name, "png");
        TWrenpad *editor = Document(QString());
        OpenDialog.Answers.push_back({image});
        Editor->MarkdownImage();
        const QString path = c.Bracketed ? QLatin1Char('<') + image + QLatin1Char('>') : image;
        EXPECT_EQ(Lines(editor), QStringLiteral("![image](") + path + QLatin1Char(')'))
            << c.Name.toStdString();
        EXPECT_EQ(OpenDialog.windowTitle(), QStringLiteral("Open"));
        const QString html = Peer(Lines(editor));
        // The renderer has to read the bracketed path as one target. It writes a blank as %20 in
        // the attribute, so "my logo.png" appears there as "my%20logo.png".
        EXPECT_TRUE(html.contains(QStringLiteral("src=\"") +
                                  image.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("%20")) +
                                  QLatin1Char('"')))
            << html.toStdString();
    }
    TWrenpad *editor = Document(QStringLiteral("x"));
    // No answer is waiting in the open dialog this time, which counts as cancelling it.
    Editor->MarkdownImage();
    EXPECT_EQ(Lines(editor), QStringLiteral("x")) << "a cancelled dialog changes nothing";
}

TEST_F(MarkdownCommands, ExportWritesThePreviewAsHtmlWithByteOrderMark)
{
    TWrenpad *editor = Document(QStringLiteral("# Title\n\ntext *em*\n"), QStringLiteral("note.md"));
    (void)editor;
    const QString target = Path(QStringLiteral("out.html"));
    SaveDialog.Answers.push_back({target});
    Editor->MarkdownExport();
    // The proposed name is the document's own, in the same folder, with the extension changed to
    // html.
    EXPECT_EQ(SaveDialog.Proposed, Path(QStringLiteral("note.html")));
    const auto *view = dynamic_cast<THtmlView *>(Editor->GetActivePage()->FMarkdownPreviewHtmlViewer);
    ASSERT_NE(view, nullptr);
    // The file has to start with the UTF-8 byte order mark, EF BB BF.
    QByteArray expected("\xEF\xBB\xBF");
    QString html = view->Html();
    // The expected bytes are built line by line, so line ends are first made equal. An HTML text
    // "a\nb\n" splits into "a", "b" and an empty rest, which is dropped, and gives "a\r\nb\r\n". A
    // text without a line break at its end gets one.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = html.split(QLatin1Char('\n'));
    if (lines.constLast().isEmpty())
        lines.removeLast();
    for (const QString &line : lines)
        expected += line.toUtf8() + "\r\n";
    const QByteArray written = Read(target);
    EXPECT_EQ(written, expected);
    // The comparison above would also hold for an empty preview, so the heading is looked for as
    // well.
    EXPECT_TRUE(written.contains("Title</h1>")) << written.constData();

    // A folder that cannot be written: the error reaches the caller and no file is left.
    const QString locked = Path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // Skipping ends the test at this point, so the checks below run only where a folder can be
    // locked.
    if (!testsupport::MakeUnwritable(locked))
        GTEST_SKIP() << "no folder can be made unwritable here";
    const QString unwritable = locked + QStringLiteral("/out.html");
    SaveDialog.Answers.push_back({unwritable});
    EXPECT_THROW(Editor->MarkdownExport(), Exception);
    // Hidden files are listed too, so a temporary file left by the failed export would be found.
    EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
    testsupport::MakeWritable(locked);
    // An empty answer means the dialog was cancelled.
    SaveDialog.Answers.push_back({});
    Editor->MarkdownExport();
    // Only out.html may be there: neither the failed export nor the cancelled one has added a
    // file.
    EXPECT_EQ(QDir(Path(QString())).entryList({QStringLiteral("*.html")}, QDir::Files).size(), 1);
}

TEST_F(MarkdownCommands, ExportAsPdfIsA4WithPageNumbers)
{
    QString text = QStringLiteral("# First heading\n\n");
    // Sixty paragraphs are more than one A4 page holds, so there is a last page that differs from
    // the first.
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Paragraph %1 of the exported document.\n\n").arg(i);
    text += QStringLiteral("## Second heading\n\n| a | b |\n|---|---|\n| 1 | 2 |\n");
    Document(text, QStringLiteral("long.md"));
    const QString target = Path(QStringLiteral("long.pdf"));
    SaveDialog.Answers.push_back({target});
    Editor->MarkdownExport();
    ASSERT_TRUE(QFile::exists(target));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {target});
    // False when the tool cannot be started or needs more than 20 seconds.
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString facts = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(facts.contains(QStringLiteral("595 x 842 pts"))) << facts.toStdString();
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(facts);
    ASSERT_TRUE(pages.hasMatch());
    // The exact number of pages depends on the fonts of the machine, so it is read from the file
    // and only a minimum of two is required.
    const int count = pages.captured(1).toInt();
    EXPECT_GE(count, 2);
    QProcess text2;
    text2.start(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
    ASSERT_TRUE(text2.waitForFinished(20000));
    const QString words = QString::fromUtf8(text2.readAllStandardOutput());
    // The page texts are built from the count just read. One arg() call fills both %1 marks, so
    // three pages give "Page 3/3" for the last one.
    for (const QString &expected :
         {QStringLiteral("First heading"), QStringLiteral("Second heading"),
          QStringLiteral("Page 1/%1").arg(count), QStringLiteral("Page %1/%1").arg(count)})
        EXPECT_TRUE(words.contains(expected)) << expected.toStdString();
    // Files named .export-* are the export's temporary ones and must be gone once it is done.
    EXPECT_TRUE(
        QDir(Path(QString())).entryList({QStringLiteral(".export-*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// The export lays out a page of its own: the pictures the page shows are in the PDF, and the
// preview still shows the whole page afterwards, as a second export of it does.
TEST_F(MarkdownCommands, ExportAsPdfKeepsPicturesAndLeavesThePreview)
{
    // The two sides differ in length, and both numbers are looked for in the list of the PDF's
    // pictures below.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(Path(QStringLiteral("picture.png"))));
    const QString text = QStringLiteral("# Pictures\n\n![picture](") + Path(QStringLiteral("picture.png")) +
                         QStringLiteral(")\n\nAfter the picture.\n");
    Document(text, QStringLiteral("pictures.md"));
    TsTabSheet *tab = Editor->GetActivePage();
    ASSERT_NE(tab, nullptr);
    // The second round repeats the export on the same tab, so anything the first one did to the
    // preview would show in it.
    for (const QString name : {QStringLiteral("first.pdf"), QStringLiteral("second.pdf")}) {
        SCOPED_TRACE(name.toStdString());
        const QString target = Path(name);
        SaveDialog.Answers.push_back({target});
        Editor->MarkdownExport();
        ASSERT_TRUE(QFile::exists(target));
        auto *preview = dynamic_cast<QTextBrowser *>(tab->FMarkdownPreviewHtmlViewer);
        ASSERT_NE(preview, nullptr);
        // Read after the export, since the preview on screen must still hold the page from its
        // heading to its last line.
        const QString shown = preview->document()->toPlainText();
        EXPECT_TRUE(shown.contains(QStringLiteral("Pictures")) &&
                    shown.contains(QStringLiteral("After the picture.")))
            << shown.toStdString();
        QProcess images;
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), target});
        ASSERT_TRUE(images.waitForFinished(20000));
        // A heading line, a rule, then one line per picture.
        const QStringList rows =
            QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Three rows mean exactly one picture; a PDF that lost it would give only the two heading
        // rows.
        ASSERT_EQ(rows.size(), 3) << rows.join(QLatin1Char('\n')).toStdString();
        // The blanks around the numbers keep 40 from matching inside a longer number such as 400.
        EXPECT_TRUE(rows[2].contains(QStringLiteral(" 40 ")) && rows[2].contains(QStringLiteral(" 30 ")))
            << rows[2].toStdString();
        QProcess words;
        words.start(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
        ASSERT_TRUE(words.waitForFinished(20000));
        const QString printed = QString::fromUtf8(words.readAllStandardOutput());
        // The last line of the text and a count of one page show that nothing was cut off or moved
        // to a second page.
        EXPECT_TRUE(printed.contains(QStringLiteral("After the picture.")) &&
                    printed.contains(QStringLiteral("Page 1/1")))
            << printed.toStdString();
    }
}

} // namespace
