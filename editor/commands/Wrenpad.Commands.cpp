// The command processor: the command events, the hooked command handlers, the fold preparation, the
// execution once or at every extra caret, the after-notifications, and the dispatch from command
// number to handler. Also the undo-block brackets and the typing and line-break handlers that undo
// and redo rely on.

#include "editor/control/Wrenpad.h"

#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>

#include <algorithm>

namespace {

namespace K = TKeyCommands;

using Reason = TWrenpadChangeReason;

// Commands after which the control reports a change of its text.
bool IsTextChangingCommand(TWrenpadCommand ACommand)
{
    return (ACommand >= K::Backspace && ACommand <= K::Text) || ACommand == K::ImeStr ||
           ACommand == K::Undo || ACommand == K::Redo || ACommand == K::Cut || ACommand == K::Paste ||
           (ACommand >= K::BlockIndent && ACommand <= K::ShiftTab) || (ACommand >= 620 && ACommand <= 630) ||
           ACommand == K::MoveLinesUp || ACommand == K::MoveLinesDown || ACommand == K::LineComment ||
           ACommand == K::BlockComment;
}

// Commands whose edit may reach into a collapsed fold, which is opened first.
bool EditsFoldedText(TWrenpadCommand ACommand)
{
    switch (ACommand) {
    case K::Backspace:
    case K::Clear:
    case K::DeleteChar:
    case K::DeleteLine:
    case K::DeleteWord:
    case K::DeleteWordBackward:
    case K::DeleteWordForward:
    case K::LineBreak:
    case K::Char:
    case K::Text:
    case K::ImeStr:
    case K::Cut:
    case K::Paste:
    case K::BlockIndent:
    case K::BlockUnindent:
    case K::Tab:
        return true;
    default:
        return false;
    }
}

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
    return ACommand == K::Backspace || ACommand == K::Char || ACommand == K::Cut || ACommand == K::Paste ||
           ACommand == K::Tab;
}

bool EndsWithAny(QStringView AText, const QStringList &ATokens)
{
    for (const QString &token : ATokens)
        if (!token.isEmpty() && AText.endsWith(token, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

// The processor

void TCustomWrenpad::CommandProcessor(TWrenpadCommand ACommand, QChar AChar, void *AData)
{
    TWrenpadCommand command = ACommand;
    QChar character = AChar;
    DoOnProcessCommand(command, character, AData);
    if (command != K::None) {
        NotifyHookedCommandHandlers(false, command, character, AData);
        if (!FSimpleMode && FCodeFolding->Visible()) {
            FCodeFoldings.Rescan = FoldRescanNeeded(command, character);
            PrepareFoldsForCommand(command);
        }
        if (!FMultiEdit.Carets.empty()) {
            if (!ExecuteMultiCaretCommand(command, character, AData))
                return;
        } else if (command < K::UserFirst) {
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
    if (ACommand >= K::UserFirst) {
        if (OnProcessUserCommand)
            OnProcessUserCommand(this, ACommand, AChar, AData);
    } else if (OnProcessCommand) {
        OnProcessCommand(this, ACommand, AChar, AData);
    }
}

void TCustomWrenpad::DoOnCommandProcessed(TWrenpadCommand ACommand, QChar AChar, void *AData)
{
    if (!FSimpleMode && FCodeFolding->Visible()) {
        const bool edit = ACommand == K::Char || ACommand == K::Backspace || ACommand == K::DeleteChar ||
                          ACommand == K::LineBreak;
        if (edit && IsKeywordAtCaretPosition())
            FCodeFoldings.Rescan = true;
        if (ACommand == K::Char && AChar == u'>' && FHighlighter == FOwnHighlighter.get() &&
            FOwnHighlighter->Definition().FoldTags())
            FCodeFoldings.Rescan = true;
    }
    if (OnCommandProcessed)
        OnCommandProcessed(this, ACommand, AChar, AData);
}

// Hooked command handlers

void TCustomWrenpad::RegisterCommandHandler(const TWrenpadHookedCommandEvent &AHookedCommandEvent,
                                            void *AHandlerData)
{
    if (!AHookedCommandEvent.Assigned())
        return;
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
    return FHookedCommandHandlers ? FHookedCommandHandlers->Find(AEvent) : -1;
}

void TCustomWrenpad::NotifyHookedCommandHandlers(bool AAfterProcessing, TWrenpadCommand &ACommand,
                                                 QChar &AChar, void *AData)
{
    if (FHookedCommandHandlers)
        FHookedCommandHandlers->Notify(this, AAfterProcessing, ACommand, AChar, AData);
}

// Fold preparation

bool TCustomWrenpad::IsKeywordAtCaretPosition(bool *AOpenKeyword)
{
    if (AOpenKeyword)
        *AOpenKeyword = false;
    if (FSimpleMode || !FCodeFolding->Visible() || FCodeFolding->TextFolding().Active() ||
        FHighlighter != FOwnHighlighter.get() || !FHighlighter->Loaded())
        return false;
    const TWrenpadCodeFoldingRegions &regions = FOwnHighlighter->Definition().CodeFoldingRegions();
    if (regions.empty())
        return false;
    const QString word = WordAtCursor().toUpper();
    if (word.isEmpty())
        return false;
    for (const auto &region : regions) {
        if (!region)
            continue;
        for (int i = 0; i < region->Count(); ++i) {
            const TWrenpadCodeFoldingRegionItem &item = region->Items(i);
            if (item.OpenToken.toUpper() == word) {
                if (AOpenKeyword)
                    *AOpenKeyword = true;
                return true;
            }
            if (item.CloseToken.toUpper() == word)
                return true;
        }
    }
    return false;
}

bool TCustomWrenpad::IsCommentAtCaretPosition()
{
    if (FSimpleMode || !FCodeFolding->Visible() || FCodeFolding->TextFolding().Active() ||
        FHighlighter != FOwnHighlighter.get() || !FHighlighter->Loaded() || !FHighlighter->HasComments())
        return false;
    const TWrenpadTextPosition caret = TextPosition();
    if (caret.Line < 0 || caret.Line >= FLines->Count())
        return false;
    const QStringView before = QStringView(FLines->GetTextLines(caret.Line)).left(qMax(0, caret.Char - 1));
    const TWrenpadHighlighterComments &comments = FOwnHighlighter->Definition().Comments();
    return EndsWithAny(before, comments.BlockComments()) || EndsWithAny(before, comments.LineComments());
}

bool TCustomWrenpad::FoldRescanNeeded(TWrenpadCommand ACommand, QChar AChar)
{
    if (ACommand == K::Cut || ACommand == K::Paste || ACommand == K::DeleteLine)
        return true;
    if (SelectionAvailable() && (ACommand == K::LineBreak || ACommand == K::Backspace || ACommand == K::Char))
        return true;
    if ((ACommand == K::Char || ACommand == K::Backspace || ACommand == K::Tab || ACommand == K::DeleteChar ||
         ACommand == K::LineBreak) &&
        IsKeywordAtCaretPosition())
        return true;
    if (ACommand == K::Backspace && IsCommentAtCaretPosition())
        return true;
    if (ACommand == K::Char && AChar.unicode() <= 255 && FHighlighter == FOwnHighlighter.get()) {
        const TWrenpadHighlighter &definition = FOwnHighlighter->Definition();
        if ((definition.SkipOpenKeyChars() | definition.SkipCloseKeyChars()).test(AChar.unicode()))
            return true;
    }
    return false;
}

void TCustomWrenpad::PrepareFoldsForCommand(TWrenpadCommand ACommand)
{
    if (!EditsFoldedText(ACommand))
        return;
    // The collapsed range that starts on the 1-based line, if any.
    auto collapsedAt = [this](int ALine) -> IWrenpadFoldRange * {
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
            span = 0;
            if (IWrenpadFoldRange *range = collapsedAt(line + 1)) {
                span = range->ToLine() - range->FromLine();
                ExpandCodeFoldingRange(range);
            }
        }
        FPosition.SelectionStart = start;
        FPosition.SelectionEnd = end;
        if (span != 0) {
            end.Line = qMin(end.Line + span, qMax(0, FLines->Count() - 1));
            end.Char = FLines->StringLength(end.Line) + 1;
            FPosition.SelectionEnd = end;
        }
    } else if (IWrenpadFoldRange *range = collapsedAt(TextPosition().Line + 1)) {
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
    bool rescan = false;
    FUndoList->BeginBlock(8);
    {
        TCleanup close([this, &rescan] {
            FUndoList->EndBlock();
            if (rescan) {
                RescanPendingHighlighterRanges();
                InitCodeFolding();
            }
        });
        const TWrenpadTextPosition first = ViewToTextPosition(FMultiEdit.Carets.front().ViewPosition);
        FUndoList->AddChange(Reason::crMultiCaret, first, first, first, QString(),
                             TWrenpadSelectionMode::smNormal);
        if (FMultiEdit.SelectionAvailable && (ACommand == K::Copy || ACommand == K::Tab)) {
            if (ACommand == K::Copy)
                ExecuteCommand(ACommand, AChar, AData);
            return false;
        }
        if (ACommand == K::Undo) {
            FreeMultiCarets();
            ExecuteCommand(ACommand, AChar, AData);
            rescan = true;
        } else if (ExecutesAtEveryCaret(ACommand)) {
            std::vector<TWrenpadMultiCaretRecord> &carets = FMultiEdit.Carets;
            int advance = FMultiEdit.SelectionAvailable ? 0 : 1;
            int lineBreaks = 0;
            if (ACommand == K::Paste && CanPaste()) {
                const QString text = QApplication::clipboard()->text();
                const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
                if (!text.trimmed().isEmpty()) {
                    lineBreaks = int(lines.size()) - 1;
                    advance = int(lines.last().size());
                }
            }
            const int rowStep = lineBreaks;
            if (ACommand == K::SelectionLeft || ACommand == K::SelectionRight ||
                ACommand == K::SelectionLineBegin || ACommand == K::SelectionLineEnd) {
                if (!FMultiEdit.SelectionAvailable) {
                    FMultiEdit.SelectionAvailable = true;
                    for (TWrenpadMultiCaretRecord &caret : carets)
                        caret.SelectionStart = ViewToTextPosition(caret.ViewPosition);
                }
            } else if (ACommand == K::Left || ACommand == K::Right) {
                FMultiEdit.SelectionAvailable = false;
            }
            int delta = 0;
            bool collapsed = false;
            for (int i = int(carets.size()) - 1; i >= 0; --i) {
                TWrenpadViewPosition &position = carets[std::size_t(i)].ViewPosition;
                if (ACommand == K::Left || ACommand == K::SelectionLeft) {
                    if (position.Column > 1)
                        --position.Column;
                } else if (ACommand == K::Right || ACommand == K::SelectionRight) {
                    ++position.Column;
                } else if (ACommand == K::Backspace || ACommand == K::Char || ACommand == K::Cut ||
                           ACommand == K::Paste || ACommand == K::Tab) {
                    SetViewPosition(position);
                    const int column = FViewPosition.Column;
                    ExecuteCommand(ACommand, AChar, AData);
                    delta = column - FViewPosition.Column;
                    if (FMultiEdit.SelectionAvailable) {
                        // The command replaced every caret's selection at once.
                        for (TWrenpadMultiCaretRecord &caret : carets) {
                            caret.ViewPosition.Column =
                                qMin(caret.ViewPosition.Column, caret.SelectionStart.Char);
                            if (ACommand == K::Char || ACommand == K::Tab)
                                ++caret.ViewPosition.Column;
                            else if (ACommand == K::Paste)
                                caret.ViewPosition.Column += advance;
                        }
                        FMultiEdit.SelectionAvailable = false;
                        collapsed = true;
                        break;
                    }
                }
            }
            if (!carets.empty() &&
                (ACommand == K::LineBegin || ACommand == K::LineEnd || ACommand == K::SelectionLineBegin ||
                 ACommand == K::SelectionLineEnd || ACommand == K::Backspace || ACommand == K::Char ||
                 ACommand == K::Paste || ACommand == K::Tab)) {
                for (TWrenpadMultiCaretRecord &caret : carets) {
                    TWrenpadViewPosition &position = caret.ViewPosition;
                    const TWrenpadTextPosition text = ViewToTextPosition(position);
                    const QString line = text.Line >= 0 && text.Line < FLines->Count()
                                             ? FLines->GetTextLines(text.Line)
                                             : QString();
                    switch (ACommand) {
                    case K::LineBegin: {
                        const int lead = GetLeadingExpandedLength(line);
                        position.Column = text.Char > lead + 1 ? lead + 1 : 1;
                        break;
                    }
                    case K::SelectionLineBegin:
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
    RemoveDuplicateMultiCarets();
    Repaint();
    return true;
}

void TCustomWrenpad::RemoveDuplicateMultiCarets()
{
    std::vector<TWrenpadMultiCaretRecord> &carets = FMultiEdit.Carets;
    for (std::size_t i = 0; i < carets.size(); ++i)
        for (std::size_t j = carets.size() - 1; j > i; --j)
            if (carets[j].ViewPosition == carets[i].ViewPosition)
                carets.erase(carets.begin() + std::ptrdiff_t(j));
    const int rows = FLineNumbers.Count;
    std::erase_if(carets,
                  [rows](const TWrenpadMultiCaretRecord &ACaret) { return ACaret.ViewPosition.Row > rows; });
    if (carets.size() <= 1)
        FreeMultiCarets();
}

void TCustomWrenpad::FreeMultiCarets()
{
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
    // The cases of ExecuteCommand below: a command added there is added here.
    switch (ACommand) {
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
    case K::LineBreak:
    case K::Char:
    case K::Undo:
    case K::Redo:
        return true;
    default:
        return false;
    }
}

void TCustomWrenpad::ExecuteCommand(TWrenpadCommand ACommand, QChar AChar, void *AData)
{
    FState.ExecutingSelectionCommand = ACommand >= 100 && ACommand <= 122;
    const bool writable = !GetReadOnly();
    switch (ACommand) {
    case K::GoToXY:
    case K::SelectionGoToXY:
        if (AData)
            MoveCaretAndSelection(TextPosition(), *static_cast<const TWrenpadTextPosition *>(AData),
                                  ACommand == K::SelectionGoToXY);
        break;
    case K::SelectionWord:
        SelectWordAtCaret();
        break;
    case K::ScrollLeft:
        SetHorizontalScrollPosition(FScrollHelper.HorizontalPosition - 1);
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
        if (FLeftMargin->Bookmarks().ShortCuts()) {
            // Setting the number a line holds already takes it away.
            const TWrenpadTextPosition position =
                AData ? *static_cast<const TWrenpadTextPosition *>(AData) : TextPosition();
            const int index = ACommand - K::SetBookmark1;
            if (!DeleteBookmark(position.Line, index))
                SetBookmark(index, position, -1);
        }
        break;
    case K::Clear:
        if (writable)
            Clear();
        break;
    case K::LineBreak:
        if (writable)
            DoLineBreak(true);
        break;
    case K::Char:
        if (writable && AChar.unicode() >= 32 && AChar.unicode() != 127)
            DoChar(AChar);
        break;
    case K::Undo:
        if (writable)
            DoUndo();
        break;
    case K::Redo:
        if (writable)
            DoRedo();
        break;
    default:
        break;
    }
    Repaint();
}

// Undo blocks

void TCustomWrenpad::BeginUndoBlock()
{
    FUndoList->BeginBlock();
}

void TCustomWrenpad::EndUndoBlock()
{
    FUndoList->EndBlock();
}

void TCustomWrenpad::CutToClipboard()
{
    CommandProcessor(K::Cut, QChar(0), nullptr);
}

// Caret moves

void TCustomWrenpad::MoveCaretAndSelection(const TWrenpadTextPosition &AFrom, const TWrenpadTextPosition &ATo,
                                           bool ASelect)
{
    IncPaintLock();
    TCleanup unlock([this] { DecPaintLock(); });
    if (!FUndo->Options().Contains(TWrenpadUndoOption::uoGroupUndo) && FUndoList->CanUndo())
        FUndoList->AddGroupBreak();
    FUndoList->BeginBlock(5);
    TCleanup close([this] { FUndoList->EndBlock(); });
    const bool selection = SelectionAvailable();
    FUndoList->AddChange(selection ? Reason::crSelection : Reason::crCaret, TextPosition(),
                         FPosition.SelectionStart, FPosition.SelectionEnd, QString(),
                         FSelection->ActiveMode());
    if (ASelect) {
        if (!selection)
            SetSelectionStartPosition(AFrom);
        SetSelectionEndPosition(ATo);
    } else {
        SetSelectionStartPosition(ATo);
        if (selection)
            SetSelectionEndPosition(ATo);
    }
    SetTextPosition(ATo);
}

// Recording helpers

void TCustomWrenpad::IncCharacterCount(const QString &AText)
{
    for (QChar c : AText)
        if (c.unicode() > 32)
            ++FCharacterCount.Value;
}

void TCustomWrenpad::AddDeleteUndoChange(const TWrenpadTextPosition &ACaret,
                                         const TWrenpadTextPosition &ABegin, const TWrenpadTextPosition &AEnd,
                                         const QString &AText, TWrenpadSelectionMode AMode, int ABlockNumber)
{
    NoteUnchangedState();
    DecCharacterCount(AText);
    FUndoList->AddChange(Reason::crDelete, ACaret, ABegin, AEnd, AText, AMode, ABlockNumber);
}

void TCustomWrenpad::AddInsertUndoChange(const TWrenpadTextPosition &ACaret,
                                         const TWrenpadTextPosition &ABegin, const TWrenpadTextPosition &AEnd,
                                         const QString &AText, TWrenpadSelectionMode AMode, int ABlockNumber)
{
    NoteUnchangedState();
    IncCharacterCount(AText);
    FUndoList->AddChange(Reason::crInsert, ACaret, ABegin, AEnd, AText, AMode, ABlockNumber);
}

void TCustomWrenpad::NoteUnchangedState()
{
    // The text the undo list leads back to is the unchanged one only when the document was not
    // already marked modified (a recovered copy) as its first change was recorded.
    if (FApplyingUndoItem == 0 && FUndoList->ChangeCount() == 0)
        FModifiedBeforeChanges = FState.Modified;
}

int TCustomWrenpad::GetLeadingExpandedLength(const QString &AText, int ABorder)
{
    const int tabWidth = qMax(1, FTabs->Width());
    const bool columns = FTabs->Options().Contains(TWrenpadTabOption::toColumns);
    const int limit = ABorder > 0 ? qMin(ABorder, int(AText.size())) : int(AText.size());
    int width = 0;
    for (int i = 0; i < limit && AText[i].unicode() <= 32; ++i) {
        if (AText[i] == u'\t')
            width += columns ? tabWidth - width % tabWidth : tabWidth;
        else
            ++width;
    }
    return width;
}

QString TCustomWrenpad::GetIndentText(int AWidth)
{
    if (AWidth <= 0)
        return QString();
    if (FTabs->Options().Contains(TWrenpadTabOption::toTabsToSpaces))
        return QString(AWidth, u' ');
    const int tabWidth = qMax(1, FTabs->Width());
    return QString(AWidth / tabWidth, u'\t') + QString(AWidth % tabWidth, u' ');
}

// Typing

void TCustomWrenpad::DoChar(QChar AChar)
{
    TWrenpadTextPosition pos = TextPosition();
    if (AChar.unicode() > 32)
        ++FCharacterCount.Value;
    const bool hasSelection = SelectionAvailable() || FMultiEdit.SelectionAvailable;
    if (hasSelection)
        BeginUpdate();
    TCleanup update([this, hasSelection] {
        if (hasSelection)
            EndUpdate();
    });
    FUndoList->BeginBlock(3);
    TCleanup close([this] { FUndoList->EndBlock(); });
    if (hasSelection) {
        SetSelectedTextEmpty(QString(AChar));
        return;
    }
    if (FLines->Count() == 0)
        FLines->Add(QString());
    pos.Line = qBound(0, pos.Line, FLines->Count() - 1);
    const QString line = FLines->GetTextLines(pos.Line);
    const int length = int(line.size());
    QString fill;
    if (length < pos.Char - 1) {
        const int gap = pos.Char - length - 1;
        if (FTabs->Options().Contains(TWrenpadTabOption::toTabsToSpaces) ||
            !IsOnlyWhitespaceBeforeChar(pos, line, length))
            fill = QString(gap, u' ');
        else
            fill = GetIndentText(gap);
    }
    const TWrenpadTextPosition old = pos;
    NoteUnchangedState();
    // Undo brings the caret back beyond the line end, where the character was typed.
    if (!fill.isEmpty())
        FUndoList->AddChange(Reason::crCaret, old, old, old, QString(), TWrenpadSelectionMode::smNormal);
    if (FOvertypeMode == TWrenpadOvertypeMode::omOverwrite && length >= pos.Char) {
        // The overwritten character is recorded as deleted, so that redo puts back exactly the typed one.
        const QString overwritten = line.mid(pos.Char - 1, 1);
        FLines->SetStrings(pos.Line, line.left(pos.Char - 1) + AChar + line.mid(pos.Char));
        ++pos.Char;
        AddDeleteUndoChange(old, old, pos, overwritten, TWrenpadSelectionMode::smNormal);
        AddInsertUndoChange(pos, old, pos, QString(), TWrenpadSelectionMode::smNormal);
    } else if (fill.isEmpty()) {
        FLines->SetStrings(pos.Line, line.left(pos.Char - 1) + AChar + line.mid(pos.Char - 1));
        ++pos.Char;
        AddInsertUndoChange(old, old, pos, QString(), TWrenpadSelectionMode::smNormal);
    } else {
        FLines->SetStrings(pos.Line, line + fill + AChar);
        pos.Char = length + int(fill.size()) + 2;
        AddInsertUndoChange({length + 1, pos.Line}, {length + 1, pos.Line}, pos, QString(),
                            TWrenpadSelectionMode::smNormal);
    }
    FUndoList->AddChange(Reason::crSelection, pos, old, old, QString(), TWrenpadSelectionMode::smNormal);
    SetTextPosition(pos);
    FPosition.SelectionStart = FPosition.SelectionEnd = pos;
    if (FSearch->Enabled() && !FSearch->SearchText().isEmpty() &&
        FLines->GetTextLines(pos.Line).contains(FSearch->SearchText(), Qt::CaseInsensitive))
        SearchAll();
}

void TCustomWrenpad::DoLineBreak(bool AAddIndent)
{
    TWrenpadTextPosition pos = TextPosition();
    FUndoList->BeginBlock(4);
    TCleanup close([this] { FUndoList->EndBlock(); });
    if (SelectionAvailable()) {
        SetSelectedTextEmpty();
        pos = TextPosition();
    }
    NoteUnchangedState();
    FUndoList->AddChange(Reason::crCaret, pos, pos, pos, QString(), TWrenpadSelectionMode::smNormal);
    if (FLines->Count() == 0)
        FLines->Add(QString());
    pos.Line = qBound(0, pos.Line, FLines->Count() - 1);
    const QString line = FLines->GetTextLines(pos.Line);
    const int length = int(line.size());
    // The blanks trimmed from the line are recorded after its break, so that undo puts them back
    // before it joins the lines. Split inside the text, the line is written again from its
    // untrimmed text, so trimming it would change nothing.
    const bool trim = FOptions.Contains(TWrenpadOption::eoTrimTrailingSpaces);
    FTrimmedBlanks.clear();
    const bool autoIndent = FOptions.Contains(TWrenpadOption::eoAutoIndent);
    auto indentText = [this, autoIndent, AAddIndent](int AWidth) {
        return autoIndent && AAddIndent ? GetIndentText(AWidth) : QString();
    };
    if (length == 0) {
        FLines->InsertLines(pos.Line, 1, true);
        pos = {1, pos.Line + 1};
        FUndoList->AddChange(Reason::crLineBreak, pos, pos, {1, pos.Line}, QString(),
                             TWrenpadSelectionMode::smNormal);
        FUndoList->AddChange(Reason::crCaret, pos, pos, pos, QString(), TWrenpadSelectionMode::smNormal);
    } else {
        const TWrenpadLineBreak lineBreak = FLines->LineBreak();
        const TWrenpadStringFlags flags = FLines->GetFlags(pos.Line);
        FLines->ExcludeFlag(pos.Line, TWrenpadStringFlag::sfLineBreakCR);
        FLines->ExcludeFlag(pos.Line, TWrenpadStringFlag::sfLineBreakLF);
        if (lineBreak != TWrenpadLineBreak::lbLF)
            FLines->IncludeFlag(pos.Line, TWrenpadStringFlag::sfLineBreakCR);
        if (lineBreak != TWrenpadLineBreak::lbCR)
            FLines->IncludeFlag(pos.Line, TWrenpadStringFlag::sfLineBreakLF);
        // The new line below ends as the split line did.
        auto keepBreak = [this, flags](int ALine) {
            FLines->ExcludeFlag(ALine, TWrenpadStringFlag::sfLineBreakCR);
            FLines->ExcludeFlag(ALine, TWrenpadStringFlag::sfLineBreakLF);
            if (flags.Contains(TWrenpadStringFlag::sfLineBreakCR))
                FLines->IncludeFlag(ALine, TWrenpadStringFlag::sfLineBreakCR);
            if (flags.Contains(TWrenpadStringFlag::sfLineBreakLF))
                FLines->IncludeFlag(ALine, TWrenpadStringFlag::sfLineBreakLF);
        };
        if (length < pos.Char) {
            const QString indent = indentText(autoIndent ? GetLeadingExpandedLength(line) : 0);
            const QStringList added{indent};
            FLines->InsertLines(pos.Line + 1, 1, true, &added);
            keepBreak(pos.Line + 1);
            pos.Char = qMin(pos.Char, length + 1);
            if (trim)
                TrimTrailingSpacesOfLine(pos.Line);
            FUndoList->AddChange(Reason::crLineBreak, pos, pos, {1, pos.Line + 1}, QString(),
                                 TWrenpadSelectionMode::smNormal);
            RecordTrimmedBlanks(pos);
            pos = {int(indent.size()) + 1, pos.Line + 1};
            AddInsertUndoChange(pos, {1, pos.Line}, {int(indent.size()) + 1, pos.Line}, indent,
                                TWrenpadSelectionMode::smNormal);
            FUndoList->AddChange(Reason::crCaret, pos, pos, pos, QString(), TWrenpadSelectionMode::smNormal);
        } else if (pos.Char < 2) {
            FLines->InsertLines(pos.Line, 1, true);
            FLines->ExcludeFlag(pos.Line, TWrenpadStringFlag::sfLineBreakCR);
            FLines->ExcludeFlag(pos.Line, TWrenpadStringFlag::sfLineBreakLF);
            if (lineBreak != TWrenpadLineBreak::lbLF)
                FLines->IncludeFlag(pos.Line, TWrenpadStringFlag::sfLineBreakCR);
            if (lineBreak != TWrenpadLineBreak::lbCR)
                FLines->IncludeFlag(pos.Line, TWrenpadStringFlag::sfLineBreakLF);
            keepBreak(pos.Line + 1);
            if (trim)
                TrimTrailingSpacesOfLine(pos.Line + 1);
            FUndoList->AddChange(Reason::crLineBreak, pos, pos, pos, QString(),
                                 TWrenpadSelectionMode::smNormal);
            ++pos.Line;
            RecordTrimmedBlanks(pos);
        } else {
            const int width = GetLeadingExpandedLength(line);
            FLines->SetStrings(pos.Line, line.left(pos.Char - 1));
            QString rest = line.mid(pos.Char - 1);
            AddDeleteUndoChange(pos, pos, {pos.Char + int(rest.size()), pos.Line}, rest,
                                TWrenpadSelectionMode::smNormal);
            const QString indent = width > 0 ? indentText(width) : QString();
            rest.prepend(indent);
            const QStringList added{rest};
            FLines->InsertLines(pos.Line + 1, 1, true, &added);
            keepBreak(pos.Line + 1);
            const int next = pos.Line + 1;
            FUndoList->AddChange(Reason::crLineBreak, {1, next}, pos, {1, next}, QString(),
                                 TWrenpadSelectionMode::smNormal);
            AddInsertUndoChange({int(indent.size()) + 1, next}, {1, next}, {int(rest.size()) + 1, next}, rest,
                                TWrenpadSelectionMode::smNormal);
            pos = {int(indent.size()) + 1, next};
            FUndoList->AddChange(Reason::crCaret, pos, pos, pos, QString(), TWrenpadSelectionMode::smNormal);
        }
    }
    FPosition.SelectionStart = FPosition.SelectionEnd = pos;
    SetTextPosition(pos);
    EnsureCursorPositionVisible();
    if (OnAfterLineBreak)
        OnAfterLineBreak(this);
}
