// The command processor: the command events, the hooked command handlers, the fold preparation, the
// execution once or at every extra caret, the after-notifications, and the dispatch from command
// number to handler. Also the undo-block brackets, caret moves and the recording helpers.

#include "editor/control/Wrenpad.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

namespace K = TKeyCommands;

using Reason = TWrenpadChangeReason;

// Commands after which the control reports a change of its text.
bool IsTextChangingCommand(TWrenpadCommand ACommand)
{
    // The ranges lean on the numeric order of the command constants, so a new number placed
    // between Backspace and Text counts as text-changing at once. CommandProcessor also asks
    // CommandHasHandler, which keeps unassigned numbers inside the ranges from reporting a change.
    return (ACommand >= K::Backspace && ACommand <= K::Text) || ACommand == K::ImeStr ||
           ACommand == K::Undo || ACommand == K::Redo || ACommand == K::Cut || ACommand == K::Paste ||
           (ACommand >= K::BlockIndent && ACommand <= K::ShiftTab) || (ACommand >= 620 && ACommand <= 630) ||
           ACommand == K::MoveLinesUp || ACommand == K::MoveLinesDown || ACommand == K::LineComment ||
           ACommand == K::BlockComment;
}

// Picks the commands that ExecuteMultiCaretCommand applies to the whole caret list. Undo, and Copy
// or Tab over caret selections, are settled before this test is reached; other commands leave the
// carets where they are.
bool ExecutesAtEveryCaret(TWrenpadCommand ACommand)
{
    switch (ACommand) {
    case K::Left:
    case K::Right:
    case K::LineBegin:
    case K::LineEnd:
    case K::SelectionLeft:
    case K::SelectionRight:
    case K::SelectionLineBegin:
    case K::SelectionLineEnd:
    case K::Backspace:
    case K::Char:
    case K::Cut:
    case K::Paste:
    case K::Tab:
        return true;
    default:
        return false;
    }
}

// Commands that the multi-caret path runs through ExecuteCommand once per caret.
bool ExecutedPerCaret(TWrenpadCommand ACommand)
{
    // The rest of the commands accepted by ExecutesAtEveryCaret just change the stored caret
    // positions and do not touch the text.
    return ACommand == K::Backspace || ACommand == K::Char || ACommand == K::Cut || ACommand == K::Paste ||
           ACommand == K::Tab;
}

} // namespace

// The processor

void TCustomWrenpad::CommandProcessor(TWrenpadCommand ACommand, QChar AChar, void *AData)
{
    // Working copies, because the events and hooked handlers below take them by reference and may
    // swap the command or character. What they leave here is what gets executed.
    TWrenpadCommand command = ACommand;
    QChar character = AChar;
    // Views sharing the lines leave this one's positions to it while the command runs.
    ++FCommandDepth;
    // Runs on leaving the function by any path, including the early return for multiple carets, so
    // the depth stays balanced. It is lowered after DoChange, which therefore still counts as part
    // of the command.
    TCleanup depth([this] { --FCommandDepth; });
    ForgetFollowedLines();
    // An event handler can cancel the command by setting it to None. Hooks, fold work and
    // execution are then skipped, but DoOnCommandProcessed is still called.
    DoOnProcessCommand(command, character, AData);
    if (command != K::None) {
        // First of two passes: the hooked handlers see the command before it runs, and again with
        // true once it has run.
        NotifyHookedCommandHandlers(false, command, character, AData);
        if (!FSimpleMode && FCodeFolding->Visible()) {
            // Both fold steps must come before execution. The rescan test looks at the selection
            // and the text at the caret as they are before the edit, which the command is about to
            // change.
            FCodeFoldings.Rescan = FoldRescanNeeded(command, character);
            PrepareFoldsForCommand(command);
        }
        if (!FMultiEdit.Carets.empty()) {
            // A false result ends the processing here: the after pass of the hooks,
            // DoOnCommandProcessed and DoChange are all left out.
            if (!ExecuteMultiCaretCommand(command, character, AData))
                return;
        } else if (command < K::UserFirst) {
            // Commands from UserFirst upwards have no built-in action, so with a single caret they
            // are served by OnProcessUserCommand and the hooked handlers alone.
            ExecuteCommand(command, character, AData);
        }
        NotifyHookedCommandHandlers(true, command, character, AData);
    }
    DoOnCommandProcessed(command, character, AData);
    if (IsTextChangingCommand(command) && CommandHasHandler(command))
        DoChange();
}

void TCustomWrenpad::DoOnProcessCommand(TWrenpadCommand &ACommand, QChar &AChar, void *AData)
{
    // User commands and built-in ones go to separate events, so a handler on OnProcessCommand does
    // not see numbers from UserFirst upwards.
    if (ACommand >= K::UserFirst) {
        if (OnProcessUserCommand)
            OnProcessUserCommand(this, ACommand, AChar, AData);
    } else if (OnProcessCommand) {
        OnProcessCommand(this, ACommand, AChar, AData);
    }
    // The recorder gets the command as the event left it, but before the hooked handlers have had
    // their turn. A replacement made by a hook is thus not what the macro holds.
    if (FMacroRecorder && FMacroRecorder->State() == TWrenpadMacroState::msRecording)
        FMacroRecorder->AddEvent(ACommand, AChar, AData);
}

// Hooked command handlers

void TCustomWrenpad::RegisterCommandHandler(const TWrenpadHookedCommandEvent &AHookedCommandEvent,
                                            void *AHandlerData)
{
    if (!AHookedCommandEvent.Assigned())
        return;
    // The list is created with the first registration, so the other methods have to cope with a
    // null pointer when nothing was ever registered.
    if (!FHookedCommandHandlers)
        FHookedCommandHandlers = std::make_unique<TWrenpadHookedCommandHandlers>();
    FHookedCommandHandlers->Register(AHookedCommandEvent, AHandlerData);
}

void TCustomWrenpad::UnregisterCommandHandler(const TWrenpadHookedCommandEvent &AHookedCommandEvent)
{
    if (!AHookedCommandEvent.Assigned() || !FHookedCommandHandlers)
        return;
    FHookedCommandHandlers->Unregister(AHookedCommandEvent);
}

int TCustomWrenpad::GetHookedCommandHandlersCount() const
{
    return FHookedCommandHandlers ? FHookedCommandHandlers->Count() : 0;
}

int TCustomWrenpad::FindHookedCommandEvent(const TWrenpadHookedCommandEvent &AEvent) const
{
    // Gives -1 while no list exists; 0 would be a valid index.
    return FHookedCommandHandlers ? FHookedCommandHandlers->Find(AEvent) : -1;
}

void TCustomWrenpad::NotifyHookedCommandHandlers(bool AAfterProcessing, TWrenpadCommand &ACommand,
                                                 QChar &AChar, void *AData)
{
    // The references are passed on, so a handler in the first pass can change the command that
    // CommandProcessor then executes.
    if (FHookedCommandHandlers)
        FHookedCommandHandlers->Notify(this, AAfterProcessing, ACommand, AChar, AData);
}

// Fold preparation

bool TCustomWrenpad::FoldRescanNeeded(TWrenpadCommand ACommand, QChar AChar)
{
    // These commands ask for a rescan whatever the caret stands on, as they can take out or bring
    // in whole stretches of text.
    if (ACommand == K::Cut || ACommand == K::Paste || ACommand == K::DeleteLine)
        return true;
    // With a selection these commands replace the selected text, which may hold the start or end
    // of a fold.
    if (SelectionAvailable() && (ACommand == K::LineBreak || ACommand == K::Backspace || ACommand == K::Char))
        return true;
    // An edit beside a keyword can break it or complete it: deleting one letter is enough to stop
    // it from opening or closing a range.
    if ((ACommand == K::Char || ACommand == K::Backspace || ACommand == K::Tab || ACommand == K::DeleteChar ||
         ACommand == K::LineBreak) &&
        IsKeywordAtCaretPosition())
        return true;
    if (ACommand == K::Backspace && IsCommentAtCaretPosition())
        return true;
    // The limit of 255 is tested before the character is used as an index into the character sets.
    // The sets come from the control's own highlighter, so they count for nothing while another
    // highlighter is active.
    if (ACommand == K::Char && AChar.unicode() <= 255 && FHighlighter == FOwnHighlighter.get()) {
        const TWrenpadHighlighter &definition = FOwnHighlighter->Definition();
        if ((definition.SkipOpenKeyChars() | definition.SkipCloseKeyChars()).test(AChar.unicode()))
            return true;
    }
    return false;
}

void TCustomWrenpad::PrepareFoldsForCommand(TWrenpadCommand ACommand)
{
    // Commands that do not edit at the caret leave collapsed ranges closed.
    if (!EditsTextAtCarets(ACommand))
        return;
    // The collapsed range that starts on the 1-based line, if any.
    auto collapsedAt = [this](int ALine) -> IWrenpadFoldRange * {
        // RangeFromLine is indexed by 1-based lines while text positions count from 0, hence the +
        // 1 at the calls. A line outside the table is treated as having no fold.
        if (ALine < 0 || std::size_t(ALine) >= FCodeFoldings.RangeFromLine.size())
            return nullptr;
        IWrenpadFoldRange *range = FCodeFoldings.RangeFromLine[std::size_t(ALine)];
        return range && range->Collapsed() ? range : nullptr;
    };
    if (SelectionAvailable()) {
        const TWrenpadTextPosition start = SelectionStartPosition();
        TWrenpadTextPosition end = SelectionEndPosition();
        int span = 0;
        for (int line = start.Line; line <= end.Line; ++line) {
            // Cleared for each line, so that after the loop span is non-zero only if a collapsed
            // range starts on the last selected line. Folds further up lie inside the selection
            // already and need no correction.
            span = 0;
            if (IWrenpadFoldRange *range = collapsedAt(line + 1)) {
                span = range->ToLine() - range->FromLine();
                ExpandCodeFoldingRange(range);
            }
        }
        // Both ends are written back from the copies taken before the loop, so the selection does
        // not depend on what the expansions did to it.
        FPosition.SelectionStart = start;
        FPosition.SelectionEnd = end;
        if (span != 0) {
            end.Line = qMin(end.Line + span, qMax(0, FLines->Count() - 1));
            end.Char = FLines->StringLength(end.Line) + 1;
            FPosition.SelectionEnd = end;
        }
    } else if (IWrenpadFoldRange *range = collapsedAt(TextPosition().Line + 1)) {
        // Without a selection just the fold starting on the caret's line is opened.
        ExpandCodeFoldingRange(range);
    }
}

// Multiple carets

bool TCustomWrenpad::ExecuteMultiCaretCommand(TWrenpadCommand ACommand, QChar AChar, void *AData)
{
    if (ExecutedPerCaret(ACommand) && !CommandHasHandler(ACommand)) {
        // Nothing to run at the carets: they stay, and nothing is recorded for undo. Tab over
        // selections still ends the processing at once.
        return !(FMultiEdit.SelectionAvailable && ACommand == K::Tab);
    }
    // Captured by reference in the cleanup below, because it is set later, once Undo has run.
    bool rescan = false;
    FUndoList->BeginBlock(8);
    {
        // Closes the undo block on the early return as well. The rescan follows EndBlock, so folds
        // are rebuilt from the finished text and outside the block.
        TCleanup close([this, &rescan] {
            FUndoList->EndBlock();
            if (rescan) {
                RescanPendingHighlighterRanges();
                InitCodeFolding();
            }
        });
        // The caller guarantees at least one caret, which front() needs. This change goes in ahead
        // of the edits, so it stands first in the block.
        const TWrenpadTextPosition first = ViewToTextPosition(FMultiEdit.Carets.front().ViewPosition);
        FUndoList->AddChange(Reason::crMultiCaret, first, first, first, QString(),
                             TWrenpadSelectionMode::smNormal);
        // Copy runs once for all caret selections together, and Tab over selections does nothing.
        // Both return false, so CommandProcessor stops there.
        if (FMultiEdit.SelectionAvailable && (ACommand == K::Copy || ACommand == K::Tab)) {
            if (ACommand == K::Copy)
                ExecuteCommand(ACommand, AChar, AData);
            return false;
        }
        if (ACommand == K::Undo) {
            // The extra carets go first, so that the undo runs as an ordinary single-caret
            // command. From here on the list is empty.
            FreeMultiCarets();
            ExecuteCommand(ACommand, AChar, AData);
            rescan = true;
        } else if (ExecutesAtEveryCaret(ACommand)) {
            std::vector<TWrenpadMultiCaretRecord> &carets = FMultiEdit.Carets;
            // Typing over selections gets no advance here, because the loop that collapses the
            // selections already moves each caret past the new character.
            int advance = FMultiEdit.SelectionAvailable ? 0 : 1;
            int lineBreaks = 0;
            if (ACommand == K::Paste && CanPaste()) {
                const QString text = GetClipboardText();
                // The pair \r\n stands first in the pattern so that it counts as one break and not
                // two. Pasting "ab\ncde" gives two lines, thus lineBreaks 1 and advance 3, the
                // length of the last line.
                const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
                if (!text.trimmed().isEmpty()) {
                    lineBreaks = int(lines.size()) - 1;
                    advance = int(lines.last().size());
                }
            }
            // Keeps the number of breaks in one paste, while lineBreaks itself grows from caret to
            // caret in the second pass.
            const int rowStep = lineBreaks;
            if (ACommand == K::SelectionLeft || ACommand == K::SelectionRight ||
                ACommand == K::SelectionLineBegin || ACommand == K::SelectionLineEnd) {
                // The first selecting move fixes each caret's current position as its anchor,
                // before any column changes. Later selecting moves keep those anchors and just
                // extend.
                if (!FMultiEdit.SelectionAvailable) {
                    FMultiEdit.SelectionAvailable = true;
                    for (TWrenpadMultiCaretRecord &caret : carets)
                        caret.SelectionStart = ViewToTextPosition(caret.ViewPosition);
                }
            } else if (ACommand == K::Left || ACommand == K::Right) {
                // A plain move drops the selections; the carets go on from where they stand.
                FMultiEdit.SelectionAvailable = false;
            }
            int delta = 0;
            bool collapsed = false;
            // Runs from the last caret to the first. With the carets held from top to bottom, an
            // edit that adds or removes lines then does not shift the rows still to be handled.
            for (int i = int(carets.size()) - 1; i >= 0; --i) {
                TWrenpadViewPosition &position = carets[std::size_t(i)].ViewPosition;
                if (ACommand == K::Left || ACommand == K::SelectionLeft) {
                    // Column 1 is the lowest, and a caret there stays put instead of going to the
                    // end of the row above.
                    if (position.Column > 1)
                        --position.Column;
                } else if (ACommand == K::Right || ACommand == K::SelectionRight) {
                    ++position.Column;
                } else if (ACommand == K::Backspace || ACommand == K::Char || ACommand == K::Cut ||
                           ACommand == K::Paste || ACommand == K::Tab) {
                    // ExecuteCommand acts at the control's own caret, so that caret is first put
                    // on the position being handled.
                    SetViewPosition(position);
                    const int column = FViewPosition.Column;
                    ExecuteCommand(ACommand, AChar, AData);
                    // Positive when the command moved the caret left: Backspace from column 6 to 5
                    // gives 1. The second pass uses it to shift the stored carets.
                    delta = column - FViewPosition.Column;
                    if (FMultiEdit.SelectionAvailable) {
                        // The command replaced every caret's selection at once.
                        for (TWrenpadMultiCaretRecord &caret : carets) {
                            // Each caret falls back to the left edge of its selection. With the
                            // anchor at 3 and the caret at 7 it goes to 3, and a typed character
                            // then takes it to 4.
                            caret.ViewPosition.Column =
                                qMin(caret.ViewPosition.Column, caret.SelectionStart.Char);
                            if (ACommand == K::Char || ACommand == K::Tab)
                                ++caret.ViewPosition.Column;
                            else if (ACommand == K::Paste)
                                caret.ViewPosition.Column += advance;
                        }
                        FMultiEdit.SelectionAvailable = false;
                        // Tells the second pass that Backspace has already been accounted for.
                        // Leaving the loop matters too: another round would delete or insert a
                        // second time.
                        collapsed = true;
                        break;
                    }
                }
            }
            // Second pass, after the text edits are done. It goes from first to last because Paste
            // adds up the rows inserted above each caret.
            if (!carets.empty() &&
                (ACommand == K::LineBegin || ACommand == K::LineEnd || ACommand == K::SelectionLineBegin ||
                 ACommand == K::SelectionLineEnd || ACommand == K::Backspace || ACommand == K::Char ||
                 ACommand == K::Paste || ACommand == K::Tab)) {
                for (TWrenpadMultiCaretRecord &caret : carets) {
                    TWrenpadViewPosition &position = caret.ViewPosition;
                    const TWrenpadTextPosition text = ViewToTextPosition(position);
                    // A caret outside the text gets an empty line, so line begin and line end
                    // still have something to work on.
                    const QString line = text.Line >= 0 && text.Line < FLines->Count()
                                             ? FLines->GetTextLines(text.Line)
                                             : QString();
                    switch (ACommand) {
                    case K::LineBegin: {
                        // Goes to the first non-blank character, or to column 1 when the caret is
                        // there already or before it. With four leading spaces, 9 leads to 5,
                        // while 5 and 3 lead to 1.
                        const int lead = GetLeadingExpandedLength(line);
                        position.Column = text.Char > lead + 1 ? lead + 1 : 1;
                        break;
                    }
                    case K::SelectionLineBegin:
                        // The selecting form goes straight to column 1 and does not stop at the
                        // indent.
                        position.Column = 1;
                        break;
                    case K::LineEnd:
                    case K::SelectionLineEnd:
                        position.Column = ExpandedColumnOf(line, int(line.size())) + 1;
                        break;
                    case K::Backspace:
                        if (!collapsed && position.Column > 1)
                            position.Column -= delta;
                        break;
                    case K::Char:
                    case K::Tab:
                        position.Column += advance;
                        break;
                    case K::Paste:
                        // After a paste with line breaks the caret stands behind the last pasted
                        // line, so its old column no longer counts. Pasting "ab\ncde" at rows 2
                        // and 5 puts the carets at column 4 of rows 3 and 7: the second one is
                        // moved by its own break and by the one inserted above it.
                        position.Column = rowStep > 0 ? advance + 1 : position.Column + advance;
                        position.Row += lineBreaks;
                        lineBreaks += rowStep;
                        break;
                    default:
                        break;
                    }
                }
                if (OnMultiCaretChanged)
                    OnMultiCaretChanged(this);
            }
        }
    }
    // Carets can meet after a move: Left at columns 1 and 2 of one row leaves both at 1. Keeping
    // the two would apply the next command twice at the same place.
    RemoveDuplicateMultiCarets();
    Repaint();
    return true;
}

void TCustomWrenpad::RemoveDuplicateMultiCarets()
{
    std::vector<TWrenpadMultiCaretRecord> &carets = FMultiEdit.Carets;
    // Of equal carets the one with the lowest index stays. The inner loop runs backwards, so
    // erasing an entry does not make it skip the next one. An empty list does not enter the outer
    // loop, so size() - 1 cannot wrap around.
    for (std::size_t i = 0; i < carets.size(); ++i)
        for (std::size_t j = carets.size() - 1; j > i; --j)
            if (carets[j].ViewPosition == carets[i].ViewPosition)
                carets.erase(carets.begin() + std::ptrdiff_t(j));
    // Carets below the last row are dropped as well, since the rows may have become fewer.
    const int rows = FLineNumbers.Count;
    std::erase_if(carets,
                  [rows](const TWrenpadMultiCaretRecord &ACaret) { return ACaret.ViewPosition.Row > rows; });
    // A single caret is no longer multi-caret editing. Emptying the list sends the next command
    // down the ordinary path of CommandProcessor.
    if (carets.size() <= 1)
        FreeMultiCarets();
}

void TCustomWrenpad::FreeMultiCarets()
{
    // Can be called when there are no extra carets: the flag is cleared and the caret reset all
    // the same. Clearing the list invalidates references into it, so callers must not hold on to
    // one.
    FMultiEdit.SelectionAvailable = false;
    if (!FMultiEdit.Carets.empty()) {
        if (FMultiEdit.Timer)
            FMultiEdit.Timer->SetEnabled(false);
        FMultiEdit.Carets.clear();
        FMultiEdit.Draw = false;
    }
    ResetCaret();
}

// Dispatch

bool TCustomWrenpad::CommandHasHandler(TWrenpadCommand ACommand) const
{
    // The cases of ExecuteCommand, ExecuteCaretCommand and ExecuteBlockCommand: a command added there is
    // added here (the test of commands without a handler finds one that is missing).
    switch (ACommand) {
    // Says just that a case exists, not that the command will have an effect: read-only state and
    // selection are not looked at. CommandProcessor uses it to decide on DoChange, so a command
    // missing here would change the text without reporting it.
    case K::GoToXY:
    case K::SelectionGoToXY:
    case K::SelectionWord:
    case K::ScrollLeft:
    case K::ScrollRight:
    case K::InsertMode:
    case K::OverwriteMode:
    case K::ToggleMode:
    case K::ToggleBookmark:
    case K::SetBookmark1:
    case K::SetBookmark2:
    case K::SetBookmark3:
    case K::SetBookmark4:
    case K::SetBookmark5:
    case K::SetBookmark6:
    case K::SetBookmark7:
    case K::SetBookmark8:
    case K::SetBookmark9:
    case K::Clear:
    case K::Backspace:
    case K::DeleteBeginningOfLine:
    case K::DeleteEndOfLine:
    case K::DeleteWhitespaceBackward:
    case K::DeleteWhitespaceForward:
    case K::DeleteWord:
    case K::DeleteWordBackward:
    case K::DeleteWordForward:
    case K::DeleteChar:
    case K::DeleteLine:
    case K::LineBreak:
    case K::InsertLine:
    case K::Char:
    case K::ImeStr:
    case K::Copy:
    case K::Cut:
    case K::Paste:
    case K::Undo:
    case K::Redo:
    case K::Left:
    case K::SelectionLeft:
    case K::Right:
    case K::SelectionRight:
    case K::Up:
    case K::SelectionUp:
    case K::Down:
    case K::SelectionDown:
    case K::WordLeft:
    case K::SelectionWordLeft:
    case K::WordRight:
    case K::SelectionWordRight:
    case K::LineBegin:
    case K::SelectionLineBegin:
    case K::LineEnd:
    case K::SelectionLineEnd:
    case K::PageUp:
    case K::PageDown:
    case K::SelectionPageUp:
    case K::SelectionPageDown:
    case K::PageLeft:
    case K::PageRight:
    case K::SelectionPageLeft:
    case K::SelectionPageRight:
    case K::PageTop:
    case K::PageBottom:
    case K::SelectionPageTop:
    case K::SelectionPageBottom:
    case K::EditorTop:
    case K::SelectionEditorTop:
    case K::EditorBottom:
    case K::SelectionEditorBottom:
    case K::ScrollUp:
    case K::ScrollDown:
    case K::GoToBookmark1:
    case K::GoToBookmark2:
    case K::GoToBookmark3:
    case K::GoToBookmark4:
    case K::GoToBookmark5:
    case K::GoToBookmark6:
    case K::GoToBookmark7:
    case K::GoToBookmark8:
    case K::GoToBookmark9:
    case K::GoToMatchingPair:
    case K::GoToNextBookmark:
    case K::GoToPreviousBookmark:
    case K::BlockIndent:
    case K::BlockUnindent:
    case K::Tab:
    case K::ShiftTab:
    case K::MoveLinesUp:
    case K::MoveLinesDown:
    case K::LineComment:
    case K::BlockComment:
    case K::FoldingCollapseLine:
    case K::FoldingExpandLine:
    case K::FoldingGoToNext:
    case K::FoldingGoToPrevious:
    case K::SelectAll:
        return true;
    default:
        // The case commands, run by ExecuteBlockCommand.
        return ACommand >= K::UpperCase && ACommand <= 630;
    }
}

void TCustomWrenpad::ExecuteCommand(TWrenpadCommand ACommand, QChar AChar, void *AData)
{
    // Set afresh for every command, true for the numbers 100 to 122, and left as it is when the
    // command ends.
    FState.ExecutingSelectionCommand = ACommand >= 100 && ACommand <= 122;
    // Read once per command. The cases below that test it do nothing in a read-only control, and
    // ExecuteBlockCommand receives it as an argument.
    const bool writable = !GetReadOnly();
    switch (ACommand) {
    case K::GoToXY:
    case K::SelectionGoToXY:
        // Without a target there is nowhere to go and the command does nothing. The cast is
        // unchecked, so the sender must pass a TWrenpadTextPosition.
        if (AData)
            MoveCaretAndSelection(TextPosition(), *static_cast<const TWrenpadTextPosition *>(AData),
                                  ACommand == K::SelectionGoToXY);
        break;
    case K::SelectAll:
        SelectAll();
        break;
    case K::SelectionWord:
        SelectWordAtCaret();
        break;
    case K::ScrollLeft:
        SetHorizontalScrollPosition(FScrollHelper.HorizontalPosition - 1);
        // Paints at once instead of waiting for the event loop, so repeated scroll commands show
        // each step.
        viewport()->repaint();
        break;
    case K::ScrollRight:
        SetHorizontalScrollPosition(FScrollHelper.HorizontalPosition + 1);
        viewport()->repaint();
        break;
    case K::InsertMode:
        SetOvertypeMode(TWrenpadOvertypeMode::omInsert);
        break;
    case K::OverwriteMode:
        SetOvertypeMode(TWrenpadOvertypeMode::omOverwrite);
        break;
    case K::ToggleMode:
        SetOvertypeMode(FOvertypeMode == TWrenpadOvertypeMode::omInsert ? TWrenpadOvertypeMode::omOverwrite
                                                                        : TWrenpadOvertypeMode::omInsert);
        break;
    case K::ToggleBookmark:
        ToggleBookmark(-1);
        break;
    case K::SetBookmark1:
    case K::SetBookmark2:
    case K::SetBookmark3:
    case K::SetBookmark4:
    case K::SetBookmark5:
    case K::SetBookmark6:
    case K::SetBookmark7:
    case K::SetBookmark8:
    case K::SetBookmark9:
        // The numbered bookmark commands do nothing while the margin's bookmark shortcuts are
        // switched off.
        if (FLeftMargin->Bookmarks().ShortCuts()) {
            // Setting the number a line holds already takes it away.
            const TWrenpadTextPosition position =
                AData ? *static_cast<const TWrenpadTextPosition *>(AData) : TextPosition();
            // Relies on the nine commands being numbered in sequence: SetBookmark1 gives 0 and
            // SetBookmark3 gives 2.
            const int index = ACommand - K::SetBookmark1;
            if (!DeleteBookmark(position.Line, index))
                SetBookmark(index, position, -1);
        }
        break;
    case K::Clear:
        if (writable)
            Clear();
        break;
    case K::Backspace:
        if (writable)
            DoBackspace();
        break;
    case K::DeleteBeginningOfLine:
    case K::DeleteEndOfLine:
    case K::DeleteWhitespaceBackward:
    case K::DeleteWhitespaceForward:
    case K::DeleteWord:
    case K::DeleteWordBackward:
    case K::DeleteWordForward:
        if (writable)
            DoDeleteText(ACommand);
        break;
    case K::DeleteChar:
        if (writable)
            DoDeleteChar();
        break;
    case K::DeleteLine:
        // An empty document has no line to delete.
        if (writable && FLines->Count() > 0)
            DoDeleteLine();
        break;
    case K::LineBreak:
        if (writable)
            DoLineBreak(true);
        break;
    case K::InsertLine:
        if (writable)
            DoInsertLine();
        break;
    case K::Char:
        // Control characters are not inserted as text; Tab and LineBreak are commands of their
        // own.
        if (writable && AChar.unicode() >= 32 && AChar.unicode() != 127)
            DoChar(AChar);
        break;
    case K::ImeStr:
        if (writable)
            DoImeStr(AData);
        break;
    case K::Copy:
        CopyToClipboard(false);
        break;
    case K::Cut:
        DoCutToClipboard();
        break;
    case K::Paste:
        DoPasteFromClipboard();
        break;
    case K::Undo:
        if (writable)
            DoUndo();
        break;
    case K::Redo:
        if (writable)
            DoRedo();
        break;
    case K::FoldingCollapseLine:
        FoldingCollapseLine();
        break;
    case K::FoldingExpandLine:
        FoldingExpandLine();
        break;
    case K::FoldingGoToNext:
        FoldingGoToNext();
        break;
    case K::FoldingGoToPrevious:
        FoldingGoToPrevious();
        break;
    default:
        // ExecuteCaretCommand reports whether it knew the command, and just the ones it turns down
        // go on to the block commands. A new command in either group needs no case here, but it
        // does need one in CommandHasHandler.
        if (!ExecuteCaretCommand(ACommand, AData))
            ExecuteBlockCommand(ACommand, writable);
        break;
    }
    Repaint();
}

// Undo blocks

void TCustomWrenpad::BeginUndoBlock()
{
    // Nothing here closes the block by itself, so a caller must reach EndUndoBlock on every path,
    // early returns included.
    FUndoList->BeginBlock();
}

void TCustomWrenpad::EndUndoBlock()
{
    FUndoList->EndBlock();
}

// Caret moves

void TCustomWrenpad::MoveCaretAndSelection(const TWrenpadTextPosition &AFrom, const TWrenpadTextPosition &ATo,
                                           bool ASelect)
{
    // Holds back painting while caret and selection are changed one after the other. The cleanups
    // run in reverse order, so the undo block is closed before painting is allowed again.
    IncPaintLock();
    TCleanup unlock([this] { DecPaintLock(); });
    // With group undo off, the break keeps this move apart from the changes recorded before it. An
    // empty undo list has nothing to be kept apart from.
    if (!FUndo->Options().Contains(TWrenpadUndoOption::uoGroupUndo) && FUndoList->CanUndo())
        FUndoList->AddGroupBreak();
    FUndoList->BeginBlock(5);
    TCleanup close([this] { FUndoList->EndBlock(); });
    // Read before the setters below, which change the answer.
    const bool selection = SelectionAvailable();
    // Stores the old caret and both selection ends, so it has to come before they are overwritten.
    FUndoList->AddChange(selection ? Reason::crSelection : Reason::crCaret, TextPosition(),
                         FPosition.SelectionStart, FPosition.SelectionEnd, QString(),
                         FSelection->ActiveMode());
    if (ASelect) {
        // An existing selection keeps its start and just gets a new end. From char 4 without a
        // selection, selecting to 9 gives 4 to 9, and a further move to 12 gives 4 to 12.
        if (!selection)
            SetSelectionStartPosition(AFrom);
        SetSelectionEndPosition(ATo);
    } else {
        SetSelectionStartPosition(ATo);
        // With both ends on the target, the old selection collapses to nothing.
        if (selection)
            SetSelectionEndPosition(ATo);
    }
    SetTextPosition(ATo);
}

// Recording helpers

void TCustomWrenpad::AddDeleteUndoChange(const TWrenpadTextPosition &ACaret,
                                         const TWrenpadTextPosition &ABegin, const TWrenpadTextPosition &AEnd,
                                         const QString &AText, TWrenpadSelectionMode AMode, int ABlockNumber)
{
    // Has to come before AddChange, as it recognises the first change by the undo list still being
    // empty.
    NoteUnchangedState();
    DecCharacterCount(AText);
    FUndoList->AddChange(Reason::crDelete, ACaret, ABegin, AEnd, AText, AMode, ABlockNumber);
}

void TCustomWrenpad::AddInsertUndoChange(const TWrenpadTextPosition &ACaret,
                                         const TWrenpadTextPosition &ABegin, const TWrenpadTextPosition &AEnd,
                                         const QString &AText, TWrenpadSelectionMode AMode, int ABlockNumber)
{
    NoteUnchangedState();
    // The counterpart of the delete case: the character count follows the recorded text, so an
    // edit recorded through these two helpers must not adjust the count again.
    IncCharacterCount(AText);
    FUndoList->AddChange(Reason::crInsert, ACaret, ABegin, AEnd, AText, AMode, ABlockNumber);
}

// Acts on the first recorded change and keeps the modified flag of that moment. While an undo item
// is being applied it does nothing, so replaying changes cannot overwrite the stored flag.
void TCustomWrenpad::NoteUnchangedState()
{
    // The text the undo list leads back to is the unchanged one only when the document was not
    // already marked modified (a recovered copy) as its first change was recorded.
    if (FApplyingUndoItem == 0 && FUndoList->ChangeCount() == 0)
        FModifiedBeforeChanges = FState.Modified;
}

int TCustomWrenpad::GetLeadingExpandedLength(const QString &AText, int ABorder)
{
    // At least 1, because the width is used as a divisor below.
    const int tabWidth = qMax(1, FTabs->Width());
    const bool columns = FTabs->Options().Contains(TWrenpadTabOption::toColumns);
    // A border above 0 limits how many characters are looked at; 0 or less means the whole line.
    const int limit = ABorder > 0 ? qMin(ABorder, int(AText.size())) : int(AText.size());
    int width = 0;
    for (int i = 0; i < limit && AText[i].unicode() <= 32; ++i) {
        // With toColumns a tab fills up to the next tab stop, otherwise it adds its full width.
        // For two spaces and a tab at width 4 that makes 2 + 2 = 4 in the first case and 2 + 4 = 6
        // in the second.
        if (AText[i] == u'\t')
            width += columns ? tabWidth - width % tabWidth : tabWidth;
        else
            ++width;
    }
    return width;
}

QString TCustomWrenpad::GetIndentText(int AWidth)
{
    // A zero or negative width gives no indent, which also keeps negative counts away from the
    // QString constructors below.
    if (AWidth <= 0)
        return QString();
    if (FTabs->Options().Contains(TWrenpadTabOption::toTabsToSpaces))
        return QString(AWidth, u' ');
    const int tabWidth = qMax(1, FTabs->Width());
    // As many whole tabs as fit, then spaces for the rest: width 10 at tab width 4 gives two tabs
    // and two spaces.
    return QString(AWidth / tabWidth, u'\t') + QString(AWidth % tabWidth, u' ');
}
