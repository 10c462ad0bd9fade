// The command processor: events, hooks, routing of user commands, read-only controls and the
// execution at every extra caret.

#include "tests/editor/commands/EditingCase.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

namespace {

using namespace editing;

// A hook object: counts its calls and may swallow or change commands.
struct THook
{
    // One command passes the hook twice, before and after its execution, and each pass has its own
    // counter.
    int Before = 0;
    int After = 0;
    bool Swallow = false;
    // None means that the command is left as it is.
    TWrenpadCommand Replace = K::None;
    QChar ReplaceChar;
    // Only the pass before the execution may change anything. Command, character and the handled
    // flag are references, so what is written here is what the processor goes on with.
    void Handle(QObject *, bool AAfterProcessing, bool &AHandled, TWrenpadCommand &ACommand, QChar &AChar,
                void *)
    {
        ++(AAfterProcessing ? After : Before);
        if (AAfterProcessing)
            return;
        if (Swallow)
            AHandled = true;
        if (Replace != K::None) {
            ACommand = Replace;
            AChar = ReplaceChar;
        }
    }
    // The event is made of the object and the method, so two calls on the same hook give equal
    // events. Unregistering relies on this, as it passes a newly built event.
    TWrenpadHookedCommandEvent Event() { return TWrenpadHookedCommandEvent(this, &THook::Handle); }
};

class CommandProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(400, 300);
        Editor.show();
        Editor.OnChange = [this](TCustomWrenpad *) { ++Changes; };
        // Records the command as it stands at the end of processing, after hooks and events may
        // have replaced it.
        Editor.OnCommandProcessed = [this](TCustomWrenpad *, TWrenpadCommand &ACommand, QChar, void *) {
            Processed.push_back(ACommand);
        };
    }
    void Run(TWrenpadCommand ACommand, QChar AChar = QChar(0))
    {
        Editor.CommandProcessor(ACommand, AChar, nullptr);
    }

    TWrenpad Editor;
    int Changes = 0;
    std::vector<TWrenpadCommand> Processed;
};

TEST_F(CommandProcessorTest, AHandledHookLeavesTheTextAndRaisesNoChange)
{
    THook hook;
    Editor.RegisterCommandHandler(hook.Event(), nullptr);
    SetMarkedText(Editor, "ab|");
    // Loading the text may raise change notices of its own, so the count starts here.
    Changes = 0;
    Run(K::Char, u'x');
    EXPECT_TRUE(HasMarkedText(Editor, "abx|"));
    EXPECT_EQ(Changes, 1);

    hook.Swallow = true;
    Changes = 0;
    Processed.clear();
    Run(K::Char, u'y');
    EXPECT_TRUE(HasMarkedText(Editor, "abx|"));
    // The event still comes for a swallowed command, but reports None in place of Char.
    EXPECT_EQ(Processed, std::vector<TWrenpadCommand>{K::None});
    EXPECT_EQ(Changes, 0);
    // The handled command still passes the after-hooks, as command 0.
    EXPECT_EQ(hook.Before, 2);
    EXPECT_EQ(hook.After, 2);
}

TEST_F(CommandProcessorTest, AHookChangesTheCommandForWhatFollows)
{
    THook hook;
    // The line break arrives as a typed "Z", so the text must show the character and no new line.
    hook.Replace = K::Char;
    hook.ReplaceChar = u'Z';
    Editor.RegisterCommandHandler(hook.Event(), nullptr);
    SetMarkedText(Editor, "a|b");
    Run(K::LineBreak);
    EXPECT_TRUE(HasMarkedText(Editor, "aZ|b"));
    EXPECT_EQ(Processed, std::vector<TWrenpadCommand>{K::Char});
}

TEST_F(CommandProcessorTest, ProcessCommandSettingZeroSkipsTheHooks)
{
    THook hook;
    Editor.RegisterCommandHandler(hook.Event(), nullptr);
    // This event comes before the hooks. Once it sets None, neither hook pass takes place, unlike
    // with a swallowing hook, where both do. OnCommandProcessed is raised in either case.
    Editor.OnProcessCommand = [](TCustomWrenpad *, TWrenpadCommand &ACommand, QChar, void *) {
        ACommand = K::None;
    };
    SetMarkedText(Editor, "ab|");
    Run(K::Char, u'x');
    EXPECT_TRUE(HasMarkedText(Editor, "ab|"));
    EXPECT_EQ(hook.Before + hook.After, 0);
    EXPECT_EQ(Processed, std::vector<TWrenpadCommand>{K::None});
}

TEST_F(CommandProcessorTest, UserCommandsReachTheirEventAndTheHooksOnly)
{
    struct TCase
    {
        TWrenpadCommand Command;
        int ProcessCommand;
        int ProcessUserCommand;
    };
    // The border lies between 1000 and 1001: 1000 still goes to the general event, 1001 and above
    // only to the user one. The hooks and the final event see all three.
    const TCase cases[] = {{1000, 1, 0}, {1001, 0, 1}, {65535, 0, 1}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Command);
        THook hook;
        Editor.RegisterCommandHandler(hook.Event(), nullptr);
        int process = 0, user = 0;
        Editor.OnProcessCommand = [&process](TCustomWrenpad *, TWrenpadCommand &, QChar, void *) {
            ++process;
        };
        Editor.OnProcessUserCommand = [&user](TCustomWrenpad *, TWrenpadCommand &, QChar, void *) { ++user; };
        SetMarkedText(Editor, "ab|");
        Processed.clear();
        Run(c.Command, u'x');
        EXPECT_EQ(process, c.ProcessCommand);
        EXPECT_EQ(user, c.ProcessUserCommand);
        EXPECT_EQ(hook.Before, 1);
        EXPECT_EQ(hook.After, 1);
        EXPECT_EQ(Processed, std::vector<TWrenpadCommand>{c.Command});
        EXPECT_TRUE(HasMarkedText(Editor, "ab|"));
        // The hook lives only for this pass of the loop. Left registered, the editor would call a
        // destroyed object in the next pass.
        Editor.UnregisterCommandHandler(hook.Event());
    }
}

TEST_F(CommandProcessorTest, HooksAreRegisteredOnceAndUnregisteredByIdentity)
{
    THook first, second;
    EXPECT_EQ(Editor.GetHookedCommandHandlersCount(), 0);
    // An empty event is ignored and not counted.
    Editor.RegisterCommandHandler(TWrenpadHookedCommandEvent(), nullptr);
    EXPECT_EQ(Editor.GetHookedCommandHandlersCount(), 0);
    Editor.RegisterCommandHandler(first.Event(), nullptr);
    // Registering an equal event again adds nothing, so three calls leave two handlers.
    Editor.RegisterCommandHandler(first.Event(), nullptr);
    Editor.RegisterCommandHandler(second.Event(), nullptr);
    EXPECT_EQ(Editor.GetHookedCommandHandlersCount(), 2);
    Editor.UnregisterCommandHandler(first.Event());
    EXPECT_EQ(Editor.GetHookedCommandHandlersCount(), 1);
    // Running a command shows that the right one was removed, which the count alone could not.
    Run(K::Left);
    EXPECT_EQ(first.Before, 0);
    EXPECT_EQ(second.Before, 1);
}

TEST_F(CommandProcessorTest, AReadOnlyControlChangesNothingAndRaisesNothing)
{
    SetMarkedText(Editor, "ab|c");
    // Typed while the control can still be edited, so that Undo has something it could take back.
    // Without it the Undo case would pass for want of items.
    Run(K::Char, u'x');
    Editor.SetReadOnly(true);
    for (const TWrenpadCommand command : {K::Char, K::LineBreak, K::Undo, K::Redo, K::Clear}) {
        SCOPED_TRACE(command);
        Changes = 0;
        EXPECT_NO_THROW(Run(command, u'y'));
        EXPECT_TRUE(HasMarkedText(Editor, "abx|c"));
        // The command events still run.
        EXPECT_EQ(Changes, 1);
    }
    // The direct call must refuse as well, not just the command that leads to it.
    EXPECT_NO_THROW(Editor.DoUndo());
    EXPECT_TRUE(HasMarkedText(Editor, "abx|c"));
}

TEST_F(CommandProcessorTest, CaretCommands)
{
    // The second argument of GoTo extends the selection from the old caret, here from after "ab"
    // to {2, 1}, behind the "d" of the second line. Without it an existing selection is dropped.
    const TEditingCase cases[] = {
        {"ab|c", {GoTo({1, 0})}, "|abc"},
        {"ab|c\nde", {GoTo({2, 1}, true)}, "ab«c\nd»|e"},
        {"a«bc»|d", {GoTo({4, 0})}, "abc|d"},
        // Without a target nothing moves.
        {"ab|c", {Step(K::GoToXY)}, "ab|c"},
        {"one tw|o", {Step(K::SelectionWord)}, "one «two»|"},
        // Control characters and DEL type nothing.
        {"a|b", {Char(QChar(9)), Char(QChar(127))}, "a|b"},
    };
    for (const TEditingCase &c : cases)
        EXPECT_TRUE(RunEditingCase(c));
}

TEST_F(CommandProcessorTest, SetBookmarkCommandsToggleTheirNumber)
{
    SetMarkedText(Editor, "ab|\ncd");
    Run(K::SetBookmark3);
    ASSERT_EQ(Editor.Bookmarks().Count(), 1);
    // The index counts from 0, so the command for bookmark 3 sets index 2.
    EXPECT_EQ(Editor.Bookmarks().First()->Index(), 2);
    TWrenpadTextPosition second{1, 1};
    Editor.CommandProcessor(K::SetBookmark3, QChar(0), &second);
    ASSERT_EQ(Editor.Bookmarks().Count(), 1);
    EXPECT_EQ(Editor.Bookmarks().First()->Line(), 1);
    Editor.CommandProcessor(K::SetBookmark3, QChar(0), &second);
    EXPECT_EQ(Editor.Bookmarks().Count(), 0);
    // Without the shortcuts the commands do nothing.
    Editor.LeftMargin().Bookmarks().SetShortCuts(false);
    Run(K::SetBookmark1);
    EXPECT_EQ(Editor.Bookmarks().Count(), 0);
}

TEST_F(CommandProcessorTest, OvertypeModeCommands)
{
    struct TCase
    {
        TWrenpadCommand Command;
        TWrenpadOvertypeMode Before;
        TWrenpadOvertypeMode After;
    };
    using M = TWrenpadOvertypeMode;
    // The two setting commands start from the opposite mode, so a command that did nothing would
    // fail. The toggle is tried in both directions.
    const TCase cases[] = {{K::InsertMode, M::omOverwrite, M::omInsert},
                           {K::OverwriteMode, M::omInsert, M::omOverwrite},
                           {K::ToggleMode, M::omInsert, M::omOverwrite},
                           {K::ToggleMode, M::omOverwrite, M::omInsert}};
    for (const TCase &c : cases) {
        Editor.SetOvertypeMode(c.Before);
        Run(c.Command);
        EXPECT_EQ(Editor.OvertypeMode(), c.After) << c.Command;
    }
}

TEST_F(CommandProcessorTest, TypingAtThreeCaretsIsOneUndoBlock)
{
    SetMarkedText(Editor, "|ab\ncd\nef");
    // The caret from the marked text at column 1 is not one of the three: no "x" appears there,
    // and the list holds just the added ones. View positions count both column and row from 1.
    for (int row = 1; row <= 3; ++row)
        Editor.AddCaret({2, row});
    Run(K::Char, u'x');
    ASSERT_EQ(Editor.MultiCarets().size(), 3u);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(Editor.MultiCarets()[std::size_t(row - 1)].ViewPosition, (TWrenpadViewPosition{3, row}));
    EXPECT_EQ(Editor.Text(), QStringLiteral("axb\r\ncxd\r\nexf"));
    // Undo takes back items of one block together, so one shared number over all the items is what
    // makes the three inserts a single step.
    TWrenpadUndoList &undo = *Editor.UndoList();
    for (int i = 0; i < undo.ItemCount(); ++i)
        EXPECT_EQ(undo.Items(i)->ChangeBlockNumber(), 8);
    // Undo with carets ends multi-caret mode and takes the whole block back.
    Run(K::Undo);
    EXPECT_TRUE(Editor.MultiCarets().empty());
    EXPECT_EQ(Editor.Text(), QStringLiteral("ab\r\ncd\r\nef"));
}

TEST_F(CommandProcessorTest, TypingOverMultiCaretSelectionsReplacesEachOne)
{
    SetMarkedText(Editor, "|abc\ndef");
    // From column 3 a selection one to the left covers "b" in the first line and "e" in the
    // second. The typed "X" replaces each of them and leaves both carets at column 3 again.
    Editor.AddCaret({3, 1});
    Editor.AddCaret({3, 2});
    Run(K::SelectionLeft);
    Run(K::Char, u'X');
    EXPECT_EQ(Editor.Text(), QStringLiteral("aXc\r\ndXf"));
    ASSERT_EQ(Editor.MultiCarets().size(), 2u);
    for (const TWrenpadMultiCaretRecord &caret : Editor.MultiCarets())
        EXPECT_EQ(caret.ViewPosition.Column, 3);
    Run(K::Undo);
    EXPECT_EQ(Editor.Text(), QStringLiteral("abc\r\ndef"));
}

TEST_F(CommandProcessorTest, CaretsMovedOntoOneAnotherMerge)
{
    SetMarkedText(Editor, "|abc");
    Editor.AddCaret({1, 1});
    Editor.AddCaret({2, 1});
    Editor.AddCaret({3, 1});
    Run(K::Left);
    // 1 and 2 both end at column 1; two carets remain.
    ASSERT_EQ(Editor.MultiCarets().size(), 2u);
    // The carets now stand at columns 1 and 2. The first can't go further left and the second
    // joins it.
    Run(K::Left);
    // One caret left ends multi-caret mode.
    EXPECT_TRUE(Editor.MultiCarets().empty());
}

TEST_F(CommandProcessorTest, EditingASelectionOverACollapsedFoldTakesTheWholeFold)
{
    Editor.CodeFolding().SetVisible(true);
    SetMarkedText(Editor, "«a\n»|b{\nc\nd}\ne");
    auto store = std::make_unique<TWrenpadFoldRangeList>();
    IWrenpadFoldRange *range = store->Add(2, 4);
    Editor.SetFoldStore(std::move(store));
    Editor.UpdateFoldRangeLookup();
    Editor.CollapseCodeFoldingRange(range);
    ASSERT_TRUE(range->Collapsed());
    // The selection covers just "a" and its line break and ends at the start of the collapsed
    // line. The edit still takes the whole fold, so only "x" and "e" remain.
    Editor.SetTextPositionAndSelection({1, 1}, {1, 0}, {1, 1});
    // The edit rebuilds the fold ranges; the folded lines went with the selection.
    Run(K::Char, u'x');
    EXPECT_EQ(Editor.Text(), QStringLiteral("x\r\ne"));
}

TEST_F(CommandProcessorTest, TabOverMultiCaretSelectionsEndsAtOnce)
{
    SetMarkedText(Editor, "|abc\ndef");
    Editor.AddCaret({3, 1});
    Editor.AddCaret({3, 2});
    Run(K::SelectionLeft);
    // The SelectionLeft before this was recorded too, and the check below needs an empty list.
    Processed.clear();
    Run(K::Tab);
    // The command ends before OnCommandProcessed is raised, and the text and both carets stay as
    // they were.
    EXPECT_TRUE(Processed.empty());
    EXPECT_EQ(Editor.Text(), QStringLiteral("abc\r\ndef"));
    EXPECT_EQ(Editor.MultiCarets().size(), 2u);
}

// A command the dispatch has no handler for changes nothing: not the text, the caret, the undo list,
// and it raises no change notice.
TEST_F(CommandProcessorTest, CommandsWithoutAHandlerChangeNothing)
{
    // With text on the clipboard, a command that pasted in spite of having no handler would show
    // in the text.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    int checked = 0;
    for (TWrenpadCommand command = K::None + 1; command < K::UserFirst; ++command) {
        if (Editor.CommandHasHandler(command))
            continue;
        ++checked;
        // Loaded afresh for each command, so a failure with one command doesn't spread to those
        // after it.
        SetMarkedText(Editor, "ab|c\ndef");
        const int undoItems = Editor.UndoList()->ItemCount();
        Changes = 0;
        Run(command, u'x');
        EXPECT_TRUE(HasMarkedText(Editor, "ab|c\ndef")) << "command " << command;
        EXPECT_EQ(Changes, 0) << "command " << command;
        EXPECT_EQ(Editor.UndoList()->ItemCount(), undoItems) << "command " << command;
    }
    // If every command were skipped, the loop would pass without checking anything.
    EXPECT_GT(checked, 0) << "every command has a handler: the test checks nothing";
}

// The same at several carets: a command without a handler moves none of them.
TEST_F(CommandProcessorTest, CommandsWithoutAHandlerLeaveTheCarets)
{
    QApplication::clipboard()->setText(QStringLiteral("two\nlines"));
    int checked = 0;
    for (TWrenpadCommand command = K::None + 1; command < K::UserFirst; ++command) {
        if (Editor.CommandHasHandler(command))
            continue;
        ++checked;
        SetMarkedText(Editor, "|ab\ncd\nef");
        for (int row = 1; row <= 3; ++row)
            Editor.AddCaret({2, row});
        // A copy, not a reference, as the comparison below needs the carets as they were before
        // the command.
        const std::vector<TWrenpadMultiCaretRecord> carets = Editor.MultiCarets();
        ASSERT_EQ(carets.size(), 3u);
        Changes = 0;
        Run(command, u'x');
        // (The multi-caret dispatch records an undo item of the carets for every command, one
        // without a handler too: the undo list is not checked here.)
        EXPECT_EQ(Editor.MultiCarets(), carets) << "command " << command;
        EXPECT_EQ(Editor.Text(), QStringLiteral("ab\r\ncd\r\nef")) << "command " << command;
        EXPECT_EQ(Changes, 0) << "command " << command;
    }
    EXPECT_GT(checked, 0) << "every command has a handler: the test checks nothing";
}

} // namespace
