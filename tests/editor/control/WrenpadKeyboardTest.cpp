// Keys and the input method: bindings and chords, the key-down steps, typing and composed text.

#include "editor/control/Wrenpad.CompletionProposal.PopupWindow.h"
#include "editor/control/Wrenpad.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace K = TKeyCommands;

// Drives a real, shown editor control with synthetic key and input-method events and checks the
// text, caret and commands that result. Click wraps a press and a release, Type turns a string
// into clicks, and both go through QApplication::sendEvent, which returns after delivery, so
// checks can follow at once. SetUp hooks OnCommandProcessed, which appends what the editor reports
// to Commands; a test that cares about the list clears it after its preparation and compares
// afterwards. GoogleTest builds a new fixture for each test, so bindings and options set in one do
// not reach the next.
class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(400, 300);
        Editor.show();
        // None is left out so that a keystroke that runs no command does not show up in the exact
        // list comparisons.
        Editor.OnCommandProcessed = [this](TCustomWrenpad *, TWrenpadCommand &ACommand, QChar, void *) {
            if (ACommand != K::None)
                Commands.push_back(ACommand);
        };
    }
    // A key press and release as the window system delivers them.
    void Click(int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier, const QString &AText = QString())
    {
        QKeyEvent press(QEvent::KeyPress, AKey, AModifiers, AText);
        QApplication::sendEvent(&Editor, &press);
        QKeyEvent release(QEvent::KeyRelease, AKey, AModifiers, AText);
        QApplication::sendEvent(&Editor, &release);
    }
    void Type(const QString &AText)
    {
        // A letter's key code is its distance from A added to Key_A, so x gives Key_A + 23, which
        // is Key_X. Other characters use their own code as the key, which matches Qt's codes for
        // printable ASCII only. The case of the letter survives in the event text alone, since no
        // Shift is sent.
        for (QChar c : AText)
            Click(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : c.unicode(), Qt::NoModifier,
                  QString(c));
    }
    QString Text() { return Editor.Text(); }

    TWrenpad Editor;
    std::vector<TWrenpadCommand> Commands;
};

// Positions are written as character and line, with characters counted from 1 and lines from 0.
// After abc the caret is at 4, two steps left bring it to 2, and the x goes in between a and b and
// leaves it at 3.
TEST_F(KeyboardTest, TypingAndMovingTheCaret)
{
    Type(QStringLiteral("abc"));
    Click(Qt::Key_Left);
    Click(Qt::Key_Left);
    Type(QStringLiteral("x"));
    EXPECT_EQ(Text(), QStringLiteral("axbc"));
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{3, 0}));
    // A bound key types nothing of its own, nor do Alt characters.
    Click(Qt::Key_End, Qt::NoModifier, QStringLiteral("e"));
    Click(Qt::Key_Q, Qt::AltModifier, QStringLiteral("q"));
    Click(Qt::Key_Backspace, Qt::AltModifier, QStringLiteral("\b"));
    EXPECT_EQ(Text(), QStringLiteral("axbc"));
    // Position 5 lies behind the fourth character, so End did move the caret although its event
    // text e was dropped.
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{5, 0}));
}

TEST_F(KeyboardTest, Chords)
{
    const std::uint16_t keyK = 'K', keyC = 'C';
    const TWrenpadCommand chord = K::UpperCase;
    // Both bindings start from Ctrl+K here, and Ctrl+C alone gives Copy in this control. The chord
    // therefore needs a command other than Copy, or the cases could not tell a finished chord from
    // a broken one.
    Editor.AddKeyCommand(chord, ssCtrlOnly, keyK, ssCtrlOnly, keyC);
    struct
    {
        const char *Name;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> Keys;
        TWrenpadCommand Expected;
    } const cases[] = {
        {"chord", {{Qt::Key_K, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier}}, chord},
        {"escape between",
         {{Qt::Key_K, Qt::ControlModifier},
          {Qt::Key_Escape, Qt::NoModifier},
          {Qt::Key_C, Qt::ControlModifier}},
         K::Copy},
        {"ctrl pressed again",
         {{Qt::Key_K, Qt::ControlModifier},
          {Qt::Key_Control, Qt::ControlModifier},
          {Qt::Key_C, Qt::ControlModifier}},
         K::Copy},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Commands.clear();
        for (const auto &[key, modifiers] : c.Keys)
            Click(key, modifiers);
        // Calling back on an empty vector is undefined, so this has to stop the test. Only the
        // last command is compared, which leaves open what the first strokes report.
        ASSERT_FALSE(Commands.empty());
        EXPECT_EQ(Commands.back(), c.Expected);
    }
    // A one-stroke binding of the first key runs at once and starts no chord.
    Editor.AddKeyCommand(K::LowerCase, ssCtrlOnly, keyK);
    Commands.clear();
    Click(Qt::Key_K, Qt::ControlModifier);
    Click(Qt::Key_C, Qt::ControlModifier);
    // The chord is still bound at this point. Comparing the whole list shows that LowerCase ran on
    // the first stroke and that Ctrl+C was then read on its own.
    EXPECT_EQ(Commands, (std::vector<TWrenpadCommand>{K::LowerCase, K::Copy}));
}

TEST_F(KeyboardTest, AltSwitchesToColumnSelectionUntilAPlainKey)
{
    Editor.Selection().SetOption(TWrenpadSelectionOption::soALTSetsColumnMode, true);
    Editor.SetText(QStringLiteral("abcd\r\nefgh\r\nijkl"));
    // The caret sits inside the selection, at 2 between 1 and 3. A start of 1 or 3 after the key
    // would mean that the old selection had been extended, while 2 means it began anew at the
    // caret.
    Editor.SetTextPositionAndSelection({2, 0}, {1, 0}, {3, 0});
    std::uint16_t key = VK_DOWN;
    Editor.KeyDown(key, ssAltOnly);
    EXPECT_EQ(Editor.Selection().ActiveMode(), TWrenpadSelectionMode::smColumn);
    EXPECT_TRUE(Editor.Scroll().Options().Contains(TWrenpadScrollOption::soPastEndOfLine));
    // The selection grows from the caret, not from the old selection.
    EXPECT_EQ(Editor.SelectionStartPosition(), (TWrenpadTextPosition{2, 0}));
    EXPECT_EQ(Editor.SelectionEndPosition(), (TWrenpadTextPosition{2, 1}));
    // A plain arrow has to undo both effects of the Alt key: the column mode and the scrolling
    // past the end of a line.
    key = VK_RIGHT;
    Editor.KeyDown(key, ssNone);
    EXPECT_EQ(Editor.Selection().ActiveMode(), TWrenpadSelectionMode::smNormal);
    EXPECT_FALSE(Editor.Scroll().Options().Contains(TWrenpadScrollOption::soPastEndOfLine));
}

// Alt alone enters the menu bar, which takes the keyboard with the key-up: the column mode ends with
// the focus, and a command chosen in the menu replaces the text as lines, not as a column block.
TEST_F(KeyboardTest, AltColumnModeEndsWhenTheFocusLeaves)
{
    Editor.Selection().SetOption(TWrenpadSelectionOption::soALTSetsColumnMode, true);
    Editor.SetText(QStringLiteral("{\"a\":1}"));
    std::uint16_t key = VK_MENU;
    Editor.KeyDown(key, ssAltOnly);
    // Without column mode being active first, the checks after the focus change would pass without
    // proving anything.
    ASSERT_EQ(Editor.Selection().ActiveMode(), TWrenpadSelectionMode::smColumn);
    // No key-up for Alt is sent, so the focus event alone has to end the mode.
    QFocusEvent out(QEvent::FocusOut, Qt::MenuBarFocusReason);
    QApplication::sendEvent(&Editor, &out);
    EXPECT_EQ(Editor.Selection().Mode(), TWrenpadSelectionMode::smNormal);
    EXPECT_EQ(Editor.Selection().ActiveMode(), TWrenpadSelectionMode::smNormal);
    EXPECT_FALSE(Editor.Scroll().Options().Contains(TWrenpadScrollOption::soPastEndOfLine));
    Editor.SelectAll();
    Editor.SetSelectedText(QStringLiteral("<a>\r\n1\r\n</a>\r\n"));
    // Three line breaks give four lines, the last one empty.
    EXPECT_EQ(Editor.Lines()->Count(), 4);
    EXPECT_EQ(Text(), QStringLiteral("<a>\r\n1\r\n</a>\r\n"));
}

TEST_F(KeyboardTest, KeyDownSteps)
{
    // Past the length limit letters are eaten, Backspace still works.
    Editor.SetText(QStringLiteral("abcdefghijk"));
    // The limit is set after the text, which already has eleven characters, and does not cut it.
    // Position 12 is the end of that text; Backspace there removes the k and leaves ten.
    Editor.SetMaxLength(10);
    Editor.SetTextPosition({12, 0});
    Type(QStringLiteral("x"));
    EXPECT_EQ(Text(), QStringLiteral("abcdefghijk"));
    Click(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(Text(), QStringLiteral("abcdefghij"));
    // The steps below use the same control, so the limit is taken away before they start.
    Editor.SetMaxLength(0);

    // Escape removes the extra carets and goes no further.
    Editor.SetText(QStringLiteral("a\r\nb\r\nc"));
    // Rows passed to AddCaret run from 1 to 3 for the three lines, unlike text positions, whose
    // lines start at 0.
    for (int row = 1; row <= 3; ++row)
        Editor.AddCaret({1, row});
    ASSERT_EQ(Editor.MultiCarets().size(), 3u);
    Commands.clear();
    Click(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_TRUE(Editor.MultiCarets().empty());

    // The completion shortcut opens the proposal and types no space.
    bool opened = false;
    Editor.OnCompletionProposalExecute = [&opened](TCustomWrenpad *, TCompletionProposalParams &) {
        opened = true;
    };
    Editor.CompletionProposal().SetShortCut(TShortCut(scCtrl | VK_SPACE));
    Editor.SetText(QStringLiteral("ab"));
    // The event carries a space as text, as a real keystroke may, so the unchanged ab shows that
    // the shortcut consumed it.
    Click(Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
    EXPECT_TRUE(opened);
    EXPECT_EQ(Text(), QStringLiteral("ab"));
}

TEST_F(KeyboardTest, SnippetShortcutsInsertEveryBoundSnippet)
{
    auto &items = Editor.CompletionProposal().Snippets().Items();
    // Two snippets share this shortcut, and one press inserts both in list order. The item without
    // a shortcut and the one on Ctrl+L are there to show that neither is picked up.
    const TShortCut bound = TShortCut(scCtrl | 'J');
    const struct
    {
        const char *Keyword;
        const char *Snippet;
        TShortCut Key;
    } snippets[] = {{"one", "[1]", bound},
                    {"none", "x", 0},
                    {"two", "[2]", bound},
                    {"other", "y", TShortCut(scCtrl | 'L')}};
    for (const auto &snippet : snippets) {
        TWrenpadCompletionProposalSnippetItem &item = items.Add();
        item.Keyword = QString::fromLatin1(snippet.Keyword);
        item.Snippet = QStringList{QString::fromLatin1(snippet.Snippet)};
        item.ShortCut = snippet.Key;
    }
    Editor.SetText(QStringLiteral("a "));
    Editor.SetTextPosition({3, 0});
    // The event text is the control character for Ctrl+J, a line feed, and it must not reach the
    // text either.
    Click(Qt::Key_J, Qt::ControlModifier, QStringLiteral("\x0a"));
    EXPECT_EQ(Text(), QStringLiteral("a [1][2]"));
    // Read-only text takes no snippet.
    Editor.SetReadOnly(true);
    Click(Qt::Key_J, Qt::ControlModifier, QStringLiteral("\x0a"));
    EXPECT_EQ(Text(), QStringLiteral("a [1][2]"));
}

TEST_F(KeyboardTest, SyncEditLetsOnlyEditingKeysThrough)
{
    // The word occurs twice, which gives sync edit a second place to keep in step with the
    // selected one.
    Editor.SetText(QStringLiteral("ab ab"));
    // Sync edit starts on a selected word.
    Editor.SetTextPositionAndSelection({3, 0}, {1, 0}, {3, 0});
    Editor.SyncEdit().SetVisible(true);
    ASSERT_TRUE(Editor.SyncEdit().Visible());
    // The clipboard belongs to the whole application, so this text stays there after the test.
    QApplication::clipboard()->setText(QStringLiteral("x\ny"));
    Commands.clear();
    Click(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    // Only Paste is counted, because other commands may be reported without failing the test.
    EXPECT_EQ(std::count(Commands.begin(), Commands.end(), K::Paste), 0);
    EXPECT_EQ(Text(), QStringLiteral("ab ab"));
    Commands.clear();
    Click(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // Return closes sync edit and is still reported as a single LineBreak.
    EXPECT_FALSE(Editor.SyncEdit().Visible());
    EXPECT_EQ(Commands, std::vector<TWrenpadCommand>{K::LineBreak});
}

// Each row compares the complete command list, so a key that reached its command twice, or ran a
// second one besides, would fail too. Qt reports Shift+Tab and the keypad's Enter under key codes
// of their own, which have to end at the same commands as the ordinary keys.
TEST_F(KeyboardTest, KeysOfTheWindowSystemReachTheirCommands)
{
    const struct
    {
        const char *Name;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        QString Text;
        TWrenpadCommand Expected;
    } cases[] = {
        {"Backtab is Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, QString(), K::ShiftTab},
        {"keypad Enter is Return", Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), K::LineBreak},
        {"Return", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), K::LineBreak},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), K::Tab},
        {"a letter", Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), K::Char},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Commands.clear();
        Click(c.Key, c.Modifiers, c.Text);
        EXPECT_EQ(Commands, std::vector<TWrenpadCommand>{c.Expected});
    }
}

TEST_F(KeyboardTest, TabAndEnterStayInTheControlUnlessLeftToTheDialog)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(&Editor, &tab);
    // An accepted key event goes no further. An ignored one is passed on to the parent widget,
    // which is how a dialog gets to see Enter when WantReturns is off.
    EXPECT_TRUE(tab.isAccepted());
    EXPECT_EQ(Commands, std::vector<TWrenpadCommand>{K::Tab});
    Editor.SetWantReturns(false);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&Editor, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // The count is still the one left by Tab, so the refused Enter ran no command.
    EXPECT_EQ(Commands.size(), 1u);
}

TEST_F(KeyboardTest, KeyUpMarksTheBlockOfTheKeywordAtTheCaret)
{
    // The highlighter must know begin and end as reserved words, and the folding rules must name
    // the same pair as open and close tokens, for the caret's keyword to have a block.
    QByteArray bytes(R"json({
      "Highlighter": {"MainRules": {"SubRules": {"KeyList": [{"Type": "ReservedWord", "Words": ["begin", "end"]}]}}},
      "CodeFolding": {"Ranges": [{"FoldRegion": [{"OpenToken": "BEGIN", "CloseToken": "END"}]}]}
    })json");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Editor.HighlighterDefinition().LoadFromStream(&buffer, QStringLiteral("Blocks"));
    Editor.Lines()->SetText(QStringLiteral("BEGIN\nx\nEND"));
    // The hidden column comes first, so its null result cannot be a leftover or a clearing of an
    // earlier mark.
    for (const bool column : {false, true}) {
        SCOPED_TRACE(column ? "folding column shown" : "folding column hidden");
        Editor.CodeFolding().SetVisible(column);
        Editor.SetTextPosition({2, 1});
        Click(Qt::Key_Up);
        ASSERT_EQ(Editor.TextPosition().Line, 0);
        EXPECT_EQ(Editor.HighlightedFoldRange() != nullptr, column);
        Click(Qt::Key_Down);
        // The caret is back on x, which is no keyword, so the mark has to go again.
        EXPECT_EQ(Editor.HighlightedFoldRange(), nullptr);
    }
}

TEST_F(KeyboardTest, InputMethod)
{
    std::vector<QString> data;
    // This replaces the hook from SetUp, so Commands stays empty in this test. For ImeStr the data
    // pointer is read as a zero-terminated QChar array, and the QString built from it keeps its
    // own copy.
    Editor.OnCommandProcessed = [&data](TCustomWrenpad *, TWrenpadCommand &ACommand, QChar, void *AData) {
        if (ACommand == K::ImeStr)
            data.push_back(QString(static_cast<const QChar *>(AData)));
    };
    QInputMethodEvent preedit(QStringLiteral("にほ"), {});
    QApplication::sendEvent(&Editor, &preedit);
    EXPECT_TRUE(Editor.Text().isEmpty());
    EXPECT_TRUE(data.empty());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本語"));
    QApplication::sendEvent(&Editor, &commit);
    // Three characters arrive as one command with the whole string, not as one command each.
    EXPECT_EQ(data, std::vector<QString>{QStringLiteral("日本語")});
    EXPECT_EQ(Editor.Text(), QStringLiteral("日本語"));
    // The composed text is one undo step.
    Editor.DoUndo();
    EXPECT_TRUE(Editor.Text().isEmpty());
    Editor.DoRedo();
    EXPECT_EQ(Editor.Text(), QStringLiteral("日本語"));

    // A composition in progress leaves the text alone; the input method sees the caret's line.
    QInputMethodEvent composing(QStringLiteral("か"), {});
    QApplication::sendEvent(&Editor, &composing);
    EXPECT_EQ(Editor.Text(), QStringLiteral("日本語"));
    EXPECT_EQ(Editor.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("日本語"));
    // Qt counts the cursor position from 0, so the caret behind the third character is 3 here and
    // 4 as a text position.
    EXPECT_EQ(Editor.inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    EXPECT_TRUE(Editor.inputMethodQuery(Qt::ImEnabled).toBool());

    // An open completion list goes back under its word after input-method input.
    Editor.SetText(QStringLiteral("alpha al"));
    Editor.SetTextPosition({9, 0});
    Editor.DoExecuteCompletionProposal(false);
    ASSERT_NE(Editor.CompletionProposalPopupWindow(), nullptr);
    QWidget *popup = Editor.CompletionProposalPopupWindow();
    const QPoint placed = popup->pos();
    // Moving the window away first makes the later comparison meaningful; otherwise it would pass
    // even if nothing had placed the list again.
    popup->move(placed + QPoint(40, 60));
    QInputMethodEvent moved(QStringLiteral("p"), {});
    QApplication::sendEvent(&Editor, &moved);
    EXPECT_EQ(popup->pos(), placed);
    // The popup pointer must not be used after this call.
    Editor.FreeCompletionProposalPopupWindow();

    // CaretRect is relative to the viewport, while Qt asks for the rectangle in coordinates of the
    // control itself. The expected value is therefore shifted by the viewport's place inside the
    // editor.
    const QRect caret = Editor.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(caret, QRect(Editor.viewport()->mapTo(&Editor, Editor.CaretRect().topLeft()),
                           Editor.CaretRect().size()));
}

} // namespace
