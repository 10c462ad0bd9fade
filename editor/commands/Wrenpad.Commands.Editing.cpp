// The editing commands: typing, line breaks, deleting, inserting text and dropping dragged text,
// snippets typed by their keyword, and the public editing methods that share their recording.

#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Utils.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

namespace {

namespace K = TKeyCommands;

using Reason = TWrenpadChangeReason;
using Mode = TWrenpadSelectionMode;

// The break flags of one line copied to another.
void CopyLineBreak(TWrenpadLines &ALines, int AFrom, int ATo)
{
    const TWrenpadStringFlags flags = ALines.GetFlags(AFrom);
    // Both flags are cleared before they are set, so CR, LF, the pair of them and no break at all
    // are each copied exactly, whatever the target line had before.
    ALines.ExcludeFlag(ATo, TWrenpadStringFlag::sfLineBreakCR);
    ALines.ExcludeFlag(ATo, TWrenpadStringFlag::sfLineBreakLF);
    if (flags.Contains(TWrenpadStringFlag::sfLineBreakCR))
        ALines.IncludeFlag(ATo, TWrenpadStringFlag::sfLineBreakCR);
    if (flags.Contains(TWrenpadStringFlag::sfLineBreakLF))
        ALines.IncludeFlag(ATo, TWrenpadStringFlag::sfLineBreakLF);
}

} // namespace

// Recording and upkeep

void TCustomWrenpad::AddPasteUndoChange(const TWrenpadTextPosition &ACaret,
                                        const TWrenpadTextPosition &ABegin, const TWrenpadTextPosition &AEnd,
                                        const QString &AText, TWrenpadSelectionMode AMode, int ABlockNumber)
{
    NoteUnchangedState();
    // AText is counted as well as recorded. DoInsertText passes an empty text and counts the
    // inserted one itself, so that it is not counted twice.
    IncCharacterCount(AText);
    FUndoList->AddChange(Reason::crPaste, ACaret, ABegin, AEnd, AText, AMode, ABlockNumber);
}

// Repeats the whole search when the line held the search text before the change or holds it now,
// since either can alter the list of hits. ABefore is the line's text before the change. Case is
// ignored, so a case-sensitive search may be repeated without need, but a hit is not missed
// because of case.
void TCustomWrenpad::SearchUpkeep(int ALine, const QString &ABefore)
{
    if (!FSearch->Enabled() || FSearch->SearchText().isEmpty() || ALine < 0 || ALine >= FLines->Count())
        return;
    const QString &text = FSearch->SearchText();
    if (ABefore.contains(text, Qt::CaseInsensitive) ||
        FLines->GetTextLines(ALine).contains(text, Qt::CaseInsensitive))
        SearchAll();
}

// Copies the word being edited to its other occurrences after each change. The caller must already
// have moved EditEndPosition to the new end of the word, while EditWidth still holds the old
// width. SyncItems must hold the other occurrences alone, in order along each line: the edited
// word itself would be replaced a second time.
void TCustomWrenpad::DoSyncEdit()
{
    if (!FSyncEdit->Visible())
        return;
    TWrenpadSyncEdit &sync = *FSyncEdit;
    const int editLine = sync.EditBeginPosition.Line;
    if (editLine < 0 || editLine >= FLines->Count())
        return;
    TWrenpadTextPosition pos = TextPosition();
    const QString word = FLines->GetTextLines(editLine).mid(
        sync.EditBeginPosition.Char - 1, sync.EditEndPosition.Char - sync.EditBeginPosition.Char);
    // Growth of the word since the last call: "foo" turned into "food" gives 4 - 3 = 1. The other
    // occurrences still have the old width.
    const int delta = int(word.size()) - sync.EditWidth;
    FLines->BeginUpdate();
    TCleanup update([this] { FLines->EndUpdate(); });
    std::vector<TWrenpadTextPosition> &items = sync.SyncItems;
    for (std::size_t i = 0; i < items.size(); ++i) {
        TWrenpadTextPosition p = items[i];
        if (p.Line < 0 || p.Line >= FLines->Count())
            continue;
        // Replacing an occurrence left of the edited word pushes that word, its limits and the
        // caret along by delta. One to the right has already been pushed by the typing itself, so
        // its stored position is corrected before it is used.
        if (p.Line == editLine && p.Char < sync.EditBeginPosition.Char) {
            sync.MoveBeginPositionChar(delta);
            sync.MoveEndPositionChar(delta);
            pos.Char += delta;
        } else if (p.Line == editLine && p.Char > sync.EditBeginPosition.Char) {
            p.Char += delta;
            items[i] = p;
        }
        const QString line = FLines->GetTextLines(p.Line);
        const QString old = line.mid(p.Char - 1, sync.EditWidth);
        AddDeleteUndoChange(pos, p, {p.Char + sync.EditWidth, p.Line}, QString(), FSelection->ActiveMode());
        AddInsertUndoChange(pos, p, {p.Char + int(word.size()), p.Line}, old, FSelection->ActiveMode());
        FLines->SetStrings(p.Line, line.left(p.Char - 1) + word + line.mid(p.Char - 1 + sync.EditWidth));
        // Later occurrences on the same line move with each replacement. With delta 1, the edited
        // word at 10 and others at 1 and 20, the last goes to 21 here and to 22 by the correction
        // above, once for each of the two words that grew before it.
        for (std::size_t j = i + 1; j < items.size(); ++j)
            if (items[j].Line == p.Line)
                items[j].Char += delta;
    }
    // The new width becomes the old one for the next call. Without this step the next change would
    // replace too few or too many characters.
    sync.EditWidth = sync.EditEndPosition.Char - sync.EditBeginPosition.Char;
    SetTextPosition(pos);
}

// Returns the text to put behind the typed character, or an empty string for none. ALine is the
// line before the character is inserted. The pairs come from the own highlighter's definition, so
// with another highlighter nothing is closed. The first pair that fits decides.
QString TCustomWrenpad::AutoCloseText(QChar AChar, const TWrenpadTextPosition &APos, const QString &ALine)
{
    if (!FMatchingPairs->AutoComplete() || FHighlighter != FOwnHighlighter.get())
        return QString();
    const QString typed(AChar);
    const QStringView before = QStringView(ALine).left(qMax(0, APos.Char - 1));
    for (const TWrenpadMatchingPairToken &pair : FOwnHighlighter->Definition().MatchingPairs()) {
        if (pair.OpenToken == typed && pair.CloseToken == typed) {
            // A symmetric pair: after an odd number of them the typed one closes the last.
            int count = 0;
            // The highlighter must be given the state at the start of this line before it scans
            // it, or a line inside a longer construct would be split into the wrong tokens.
            SetHighlighterRangeForLine(APos.Line);
            FHighlighter->SetLine(ALine);
            while (!FHighlighter->EndOfLine()) {
                // Token positions count from 0 and columns from 1, so this takes the tokens that
                // end at or before the caret. None or two of them lead to a closing text; with
                // one, the typed character is itself the closing one.
                if (FHighlighter->TokenPosition() + FHighlighter->TokenLength() <= APos.Char - 1 &&
                    FHighlighter->TokenView() == typed)
                    ++count;
                FHighlighter->Next();
            }
            if (count % 2 == 1)
                continue;
            return pair.CloseToken;
        }
        if (pair.OpenToken == typed)
            return pair.CloseToken;
        if (pair.OpenToken.size() >= 2 && pair.OpenToken.endsWith(AChar)) {
            // The word typed so far, with this character, makes the open token.
            const QStringView head = QStringView(pair.OpenToken).chopped(1);
            if (before.endsWith(head)) {
                const qsizetype at = before.size() - head.size();
                const bool wordHead = !IsWordBreakChar(head.front());
                // An open token that begins like a word must stand as a word of its own. For
                // "begin", the final n after "begi" closes the pair, but after "xbegi" it does
                // not. A token that begins with a break character needs no such boundary.
                if (at == 0 || !wordHead || IsWordBreakChar(before[at - 1]))
                    return pair.CloseToken;
            }
        }
    }
    return QString();
}

// Typing and line breaks

void TCustomWrenpad::DoChar(QChar AChar)
{
    TWrenpadTextPosition pos = TextPosition();
    // A space may expand the snippet whose keyword stands before the caret, and is then not typed
    // itself. While undo or redo is at work this is skipped, so that a recorded space stays a
    // space.
    if (AChar == u' ' && FApplyingUndoItem == 0 &&
        AutoInsertSnippet(TWrenpadCompletionProposalSnippetItem::ExecuteWithSpace, pos))
        return;
    if (AChar.unicode() > 32)
        ++FCharacterCount.Value;
    const bool hasSelection = SelectionAvailable() || FMultiEdit.SelectionAvailable;
    if (hasSelection)
        BeginUpdate();
    // Declared before the cleanup of the undo block, so it runs after it: the block is closed
    // while the update is still held.
    TCleanup update([this, hasSelection] {
        if (hasSelection)
            EndUpdate();
    });
    FUndoList->BeginBlock(3);
    TCleanup close([this] { FUndoList->EndBlock(); });
    if (hasSelection) {
        // The typed character takes the place of the selection, so the edited word changes by 1
        // less the selected length: columns 4 to 7 give -2.
        if (FSyncEdit->Visible())
            FSyncEdit->MoveEndPositionChar(SelectionStartPosition().Char - SelectionEndPosition().Char + 1);
        SetSelectedTextEmpty(QString(AChar));
        return;
    }
    if (FLines->Count() == 0)
        FLines->Add(QString());
    // The caret may stand below the text or in a document without lines. The line added above and
    // this bound make sure there is a line to write to.
    pos.Line = qBound(0, pos.Line, FLines->Count() - 1);
    // Past the right margin the line is broken at the caret before the character goes in, so the
    // character starts the new line's text. The caret is read again since the break moved it.
    if (FRightMargin->Options().Contains(TWrenpadRightMarginOption::rmoAutoLineBreak) &&
        FRightMargin->Position() < TextToViewPosition(pos).Column) {
        DoLineBreak(true);
        pos = TextPosition();
    }
    if (FSyncEdit->Visible())
        FSyncEdit->MoveEndPositionChar(1);
    const QString line = FLines->GetTextLines(pos.Line);
    const int length = int(line.size());
    QString fill;
    // The caret stands in the empty space right of the text, and the gap has to be filled. With 4
    // characters and the caret at 8 the gap is 3. Spaces are used behind text or when tabs are
    // unwanted, otherwise an indent text, which may hold fewer characters than the gap has
    // columns.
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
    // Overwriting needs a character under the caret. At the end of the line and beyond it,
    // overwrite mode inserts like insert mode.
    if (FOvertypeMode == TWrenpadOvertypeMode::omOverwrite && length >= pos.Char) {
        // The overwritten character is recorded as deleted, so that redo puts back exactly the typed one.
        const QString overwritten = line.mid(pos.Char - 1, 1);
        FLines->SetStrings(pos.Line, line.left(pos.Char - 1) + AChar + line.mid(pos.Char));
        ++pos.Char;
        AddDeleteUndoChange(old, old, pos, overwritten, TWrenpadSelectionMode::smNormal);
        AddInsertUndoChange(pos, old, pos, QString(), TWrenpadSelectionMode::smNormal);
    } else {
        // Overwriting past the end of the line closes no pair.
        const QString closing =
            FOvertypeMode == TWrenpadOvertypeMode::omInsert ? AutoCloseText(AChar, pos, line) : QString();
        const int closingLength = int(closing.size());
        IncCharacterCount(closing);
        if (fill.isEmpty()) {
            FLines->SetStrings(pos.Line, line.left(pos.Char - 1) + AChar + closing + line.mid(pos.Char - 1));
            ++pos.Char;
            // The recorded range takes in the closing text, so one undo removes both, although the
            // caret moves past the typed character alone.
            AddInsertUndoChange(old, old, {pos.Char + closingLength, pos.Line}, QString(),
                                TWrenpadSelectionMode::smNormal);
        } else {
            FLines->SetStrings(pos.Line, line + fill + AChar + closing);
            // Counted from the real size of the fill, not from the gap. With 4 characters and 3 of
            // fill, the typed character stands at 8 and the caret goes to 9.
            pos.Char = length + int(fill.size()) + 2;
            AddInsertUndoChange({length + 1, pos.Line}, {length + 1, pos.Line},
                                {pos.Char + closingLength, pos.Line}, QString(),
                                TWrenpadSelectionMode::smNormal);
        }
    }
    FUndoList->AddChange(Reason::crSelection, pos, old, old, QString(), TWrenpadSelectionMode::smNormal);
    // The caret stays left of the closing text.
    SetTextPosition(pos);
    FPosition.SelectionStart = FPosition.SelectionEnd = pos;
    // Sync edit comes last: it reads the edited word from the finished line and shifts the caret
    // that was set above.
    SearchUpkeep(pos.Line, QString());
    DoSyncEdit();
}

// Tells four cases apart: an empty line, a caret at or beyond the end, one at column 1 and one
// inside the text. Each records its own changes for undo and leaves the new caret in pos. The new
// line is indented if both AAddIndent and eoAutoIndent ask for it.
void TCustomWrenpad::DoLineBreak(bool AAddIndent)
{
    TWrenpadTextPosition pos = TextPosition();
    // Redo makes a recorded break again; only a typed one expands a snippet.
    if (FApplyingUndoItem == 0 &&
        AutoInsertSnippet(TWrenpadCompletionProposalSnippetItem::ExecuteWithLineBreak, pos))
        return;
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
    const bool trim = TrimsTrailingSpaces();
    FTrimmedBlanks.clear();
    const bool autoIndent = FOptions.Contains(TWrenpadOption::eoAutoIndent);
    auto indentText = [this, autoIndent, AAddIndent](int AWidth) {
        return autoIndent && AAddIndent ? GetIndentText(AWidth) : QString();
    };
    // A second empty line is put in at the caret's line and the caret goes below it. There is no
    // text to move and no indent to take over.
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
        // The upper part ends with the document's own kind of break: CR unless it is LF, LF unless
        // it is CR, and so both for the pair. If the last line, which has no break, is split, the
        // upper part gains one and the lower part stays without.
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
            // The indent is taken from the copy of the line made before trimming, so a line of
            // blanks still passes its indent on even if its own blanks are removed below.
            const QString indent = indentText(autoIndent ? GetLeadingExpandedLength(line) : 0);
            const QStringList added{indent};
            FLines->InsertLines(pos.Line + 1, 1, true, &added);
            keepBreak(pos.Line + 1);
            // Empty space between the text and the caret is not filled: the break is recorded at
            // the end of the text.
            pos.Char = qMin(pos.Char, length + 1);
            if (trim)
                TrimTrailingSpacesOfLine(pos.Line);
            FUndoList->AddChange(Reason::crLineBreak, pos, pos, {1, pos.Line + 1}, QString(),
                                 TWrenpadSelectionMode::smNormal);
            RecordTrimmedBlanks(pos);
            pos = {int(indent.size()) + 1, pos.Line + 1};
            // The indent is recorded as an insertion of its own after the break, so undo takes the
            // indent out before it joins the lines.
            AddInsertUndoChange(pos, {1, pos.Line}, {int(indent.size()) + 1, pos.Line}, indent,
                                TWrenpadSelectionMode::smNormal);
            FUndoList->AddChange(Reason::crCaret, pos, pos, pos, QString(), TWrenpadSelectionMode::smNormal);
        } else if (pos.Char < 2) {
            // At column 1 the text stays whole: an empty line goes in above it, the text moves
            // down, and the caret stays in front of it. No indent is added, because the text keeps
            // its own.
            FLines->InsertLines(pos.Line, 1, true);
            FLines->ExcludeFlag(pos.Line, TWrenpadStringFlag::sfLineBreakCR);
            FLines->ExcludeFlag(pos.Line, TWrenpadStringFlag::sfLineBreakLF);
            if (lineBreak != TWrenpadLineBreak::lbLF)
                FLines->IncludeFlag(pos.Line, TWrenpadStringFlag::sfLineBreakCR);
            if (lineBreak != TWrenpadLineBreak::lbCR)
                FLines->IncludeFlag(pos.Line, TWrenpadStringFlag::sfLineBreakLF);
            // The text now stands one line lower and gets back the break it had, which was
            // overwritten above before this line was inserted.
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
            // The tail is recorded as deleted here, then the break, then the tail with its indent
            // as inserted. Undo goes through these backwards and arrives at the unsplit line.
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
            // Example: two blanks and abcd, split at column 5 with an indent of two spaces. The
            // upper line keeps the blanks and ab, the lower one holds two blanks and cd, the
            // recorded range runs from column 1 to 5, and the caret goes to 3.
            AddInsertUndoChange({int(indent.size()) + 1, next}, {1, next}, {int(rest.size()) + 1, next}, rest,
                                TWrenpadSelectionMode::smNormal);
            pos = {int(indent.size()) + 1, next};
            FUndoList->AddChange(Reason::crCaret, pos, pos, pos, QString(), TWrenpadSelectionMode::smNormal);
        }
    }
    FPosition.SelectionStart = FPosition.SelectionEnd = pos;
    SetTextPosition(pos);
    EnsureCursorPositionVisible();
    // The handler runs with the caret in its final place and the undo block still open, so changes
    // it makes belong to the same undo step as the break.
    if (OnAfterLineBreak)
        OnAfterLineBreak(this);
}

void TCustomWrenpad::DoInsertLine()
{
    if (FLines->Count() == 0)
        FLines->Add(QString());
    const TWrenpadTextPosition caret = TextPosition();
    const int line = qBound(0, caret.Line, FLines->Count() - 1);
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    NoteUnchangedState();
    FUndoList->AddChange(Reason::crCaret, caret, FPosition.SelectionStart, FPosition.SelectionEnd, QString(),
                         FSelection->ActiveMode());
    FLines->InsertLines(line + 1, 1, true);
    // Both lines end as the caret line did, so that undo joins them to what it was.
    CopyLineBreak(*FLines, line, line + 1);
    AddInsertUndoChange(caret, {FLines->StringLength(line) + 1, line}, {1, line + 1}, QString(),
                        Mode::smNormal);
    Repaint();
}

// Deleting

void TCustomWrenpad::DoBackspace()
{
    const TWrenpadTextPosition pos = TextPosition();
    const bool selection = SelectionAvailable() || FMultiEdit.SelectionAvailable;
    // Nothing before the start of the text: no change and nothing recorded.
    if (!selection && pos.Line <= 0 && pos.Char <= 1)
        return;
    // The caret can stand on a line that does not exist, for instance in an empty document. There
    // is no text to take anything from.
    if (!selection && (pos.Line < 0 || pos.Line >= FLines->Count()))
        return;
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    NoteUnchangedState();
    FUndoList->AddChange(Reason::crCaret, pos, FPosition.SelectionStart, FPosition.SelectionEnd, QString(),
                         FSelection->ActiveMode());
    TWrenpadSyncEdit &sync = *FSyncEdit;
    if (selection) {
        // In sync edit a caret left of the edited word leaves the text as it is, as does backspace
        // at the word's first column below. Otherwise characters outside the word would go and its
        // stored limits would no longer fit.
        if (sync.Visible() && pos.Char < sync.EditBeginPosition.Char)
            return;
        if (sync.Visible())
            sync.MoveEndPositionChar(SelectionStartPosition().Char - SelectionEndPosition().Char);
        SetSelectedTextEmpty();
        DoSyncEdit();
        return;
    }
    if (sync.Visible() && sync.EditBeginPosition.Char >= pos.Char)
        return;
    if (sync.Visible())
        sync.MoveEndPositionChar(-1);
    const QString line = FLines->GetTextLines(pos.Line);
    const int length = int(line.size());
    TWrenpadTextPosition caret = pos;
    if (length + 1 < pos.Char) {
        // Beyond the end of the text: only the caret moves.
        if (length == 0) {
            const int target = pos.Char - 1;
            int found = 0;
            // On an empty line the caret goes back to the nearest narrower indent above. From
            // column 9, with indents of 8 and then 4 above, 8 is not less than 8, so the 4 decides
            // and the caret goes to column 5. With none narrower it goes to column 1.
            for (int above = pos.Line - 1; target > 0 && above >= 0; --above) {
                const int width = GetLeadingExpandedLength(FLines->GetTextLines(above));
                if (width < target) {
                    found = width == target ? 0 : width;
                    break;
                }
            }
            caret.Char = found + 1;
        } else {
            caret.Char = length + 1;
        }
    } else if (pos.Char <= 1) {
        // Joins the line to the previous one.
        const int previous = pos.Line - 1;
        const TWrenpadTextPosition join{FLines->StringLength(previous) + 1, previous};
        FTrimmedBlanks.clear();
        TrimTrailingSpacesOfLine(pos.Line, false);
        RecordTrimmedBlanks(pos);
        // The break is read and recorded before CopyLineBreak replaces the flags of the previous
        // line, so that undo puts back the break that really stood there.
        AddDeleteUndoChange(pos, join, pos, FLines->GetLineBreak(previous), Mode::smNormal);
        const QString joined = FLines->GetTextLines(previous) + FLines->GetTextLines(pos.Line);
        // The joined line ends as the caret line did.
        CopyLineBreak(*FLines, pos.Line, previous);
        FLines->SetStrings(previous, joined);
        FLines->Delete(pos.Line);
        caret = join;
    } else {
        const int leading = GetLeadingExpandedLength(line);
        const QChar before = line[pos.Char - 2];
        // A blank right behind the indent is the special case handled below. Anything else,
        // visible text or blanks further along the line, goes one character at a time.
        if (before.unicode() > 32 || leading + 1 != pos.Char) {
            int n = 1;
            // A character stored as a surrogate pair takes two places and is removed whole, since
            // half of it would be left as an invalid character.
            if (before.isLowSurrogate() && pos.Char >= 3 && line[pos.Char - 3].isHighSurrogate())
                n = 2;
            const TWrenpadTextPosition from{pos.Char - n, pos.Line};
            AddDeleteUndoChange(pos, from, pos, line.mid(from.Char - 1, n), Mode::smNormal);
            FLines->SetStrings(pos.Line, line.left(from.Char - 1) + line.mid(pos.Char - 1));
            if (!QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier))
                caret.Char = from.Char;
        } else {
            // Right after the indent: back to the indent of the nearest less-indented line above,
            // else to the previous tab stop.
            const int tabWidth = qMax(1, FTabs->Width());
            const int current = GetLeadingBlankWidth(line, 0);
            int previousWidth = 0;
            int found = 0;
            for (int above = pos.Line - 1; above >= 0; --above) {
                const QString &text = FLines->GetTextLines(above);
                previousWidth = GetLeadingBlankWidth(text, 0);
                if (previousWidth < current) {
                    found = GetLeadingExpandedLength(text);
                    break;
                }
            }
            if (found == leading)
                found = 0;
            // The width to go back to. Six blanks with an indent of 2 above give 2. With no
            // indented line to follow, a tab width of 4 takes 6 to 4 and 8 to 4. An unindented
            // line above also ends the search and leads to the tab stop.
            const int stop = found > 0 ? previousWidth
                                       : qMax(0, current % tabWidth == 0 ? current - tabWidth
                                                                         : current - current % tabWidth);
            auto widthOf = [this, &line](int AChars) {
                return AChars == 0 ? 0 : GetLeadingBlankWidth(QStringView(line).left(AChars), 0);
            };
            // Counts characters while stop is a width, since a tab is one character but several
            // columns. At least the character before the caret goes.
            int k = pos.Char - 2;
            while (k > 0 && widthOf(k) > stop)
                --k;
            const QString removed = line.mid(k, pos.Char - 1 - k);
            const TWrenpadTextPosition from{k + 1, pos.Line};
            AddDeleteUndoChange(pos, from, pos, removed, Mode::smNormal);
            // Removing a tab can go further back than wanted, and spaces make up the rest. With
            // two tabs of width 4 and a stop of 6, one tab of width 4 remains, two spaces are
            // added, and the caret goes to column 4.
            const int spaces = found > 0 ? qMax(0, stop - widthOf(k)) : 0;
            FLines->SetStrings(pos.Line, line.left(k) + QString(spaces, u' ') + line.mid(pos.Char - 1));
            // The blanks that fill up to the indent go back with the undo as well.
            if (spaces > 0)
                AddInsertUndoChange(pos, from, {k + 1 + spaces, pos.Line}, QString(), Mode::smNormal);
            caret.Char = k + spaces + 1;
        }
    }
    SetTextPosition(caret);
    FPosition.SelectionStart = FPosition.SelectionEnd = caret;
    FUndoList->AddChange(Reason::crSelection, caret, caret, caret, QString(), Mode::smNormal);
    SearchUpkeep(qMin(caret.Line, FLines->Count() - 1), line);
    // Runs after the caret is set, because it shifts the current caret when an occurrence to the
    // left on the same line changes too.
    DoSyncEdit();
}

// Removes the selection, else the character under the caret, else the break at the end of the
// line. At the end of the last line nothing is changed and nothing recorded.
void TCustomWrenpad::DoDeleteChar()
{
    if (SelectionAvailable()) {
        SetSelectedTextEmpty();
        return;
    }
    const TWrenpadTextPosition caret = TextPosition();
    if (caret.Line < 0 || caret.Line >= FLines->Count())
        return;
    const QString line = FLines->GetTextLines(caret.Line);
    const int length = int(line.size());
    if (length >= caret.Char) {
        FUndoList->BeginBlock();
        TCleanup close([this] { FUndoList->EndBlock(); });
        // Undo puts the caret back without selecting the character it restores.
        NoteUnchangedState();
        FUndoList->AddChange(Reason::crCaret, caret, FPosition.SelectionStart, FPosition.SelectionEnd,
                             QString(), FSelection->ActiveMode());
        // A surrogate pair goes as a whole: half of one is no character.
        int n = 1;
        if (line[caret.Char - 1].isHighSurrogate() && caret.Char < length &&
            line[caret.Char].isLowSurrogate())
            n = 2;
        AddDeleteUndoChange(caret, caret, {caret.Char + n, caret.Line}, line.mid(caret.Char - 1, n),
                            Mode::smNormal);
        FLines->SetStrings(caret.Line, line.left(caret.Char - 1) + line.mid(caret.Char - 1 + n));
        FTrimmedBlanks.clear();
        TrimTrailingSpacesOfLine(caret.Line, false);
        RecordTrimmedBlanks(caret);
    } else if (caret.Line < FLines->Count() - 1) {
        FUndoList->BeginBlock();
        TCleanup close([this] { FUndoList->EndBlock(); });
        NoteUnchangedState();
        FUndoList->AddChange(Reason::crCaret, caret, FPosition.SelectionStart, FPosition.SelectionEnd,
                             QString(), FSelection->ActiveMode());
        // Beyond the end of the line the space up to the caret is filled, so that the next line's
        // text arrives exactly there. With 4 characters and the caret at 8, three blanks go in,
        // and they are recorded first.
        const int gap = caret.Char - length - 1;
        if (gap > 0)
            AddInsertUndoChange(caret, {caret.Char - gap, caret.Line}, caret, QString(), Mode::smNormal);
        const int next = caret.Line + 1;
        AddDeleteUndoChange({1, next}, {length + gap + 1, caret.Line}, {1, next},
                            FLines->GetLineBreak(caret.Line), Mode::smNormal);
        const QString joined = line + QString(gap, u' ') + FLines->GetTextLines(next);
        // The joined line ends where the next one ended and so takes over its break. The old break
        // has been recorded just above, before this overwrites it.
        CopyLineBreak(*FLines, next, caret.Line);
        FLines->SetStrings(caret.Line, joined);
        FLines->Delete(next);
        SetTextPosition(caret);
        FUndoList->AddChange(Reason::crSelection, caret, caret, caret, QString(), Mode::smNormal);
    } else {
        return;
    }
    SearchUpkeep(caret.Line, line);
}

// Each command sets one end of a range around the caret, and the code after the switch removes
// that range. The positions come from the unchanged text, so the range is settled before any
// change is made.
void TCustomWrenpad::DoDeleteText(TWrenpadCommand ACommand)
{
    const TWrenpadTextPosition caret = TextPosition();
    if (caret.Line < 0 || caret.Line >= FLines->Count())
        return;
    const QString line = FLines->GetTextLines(caret.Line);
    const int length = int(line.size());
    TWrenpadTextPosition begin = caret;
    TWrenpadTextPosition end = caret;
    switch (ACommand) {
    case K::DeleteBeginningOfLine:
        begin.Char = 1;
        break;
    case K::DeleteEndOfLine:
        // With the caret beyond the text the end is held at the caret, which makes the range empty
        // instead of reaching backwards.
        end.Char = qMax(caret.Char, length + 1);
        break;
    case K::DeleteWhitespaceBackward: {
        // Starts from the text when the caret stands beyond it. After ab and three blanks, with
        // the caret at 6, the walk stops at 2 and columns 3 to 5 go.
        int i = qMin(caret.Char - 1, length);
        while (i > 0 && line[i - 1].isSpace())
            --i;
        if (i < caret.Char - 1)
            begin.Char = i + 1;
        break;
    }
    case K::DeleteWhitespaceForward: {
        int i = caret.Char;
        while (i <= length && line[i - 1].isSpace())
            ++i;
        end.Char = i;
        break;
    }
    case K::DeleteWord:
        if (caret.Char <= length) {
            // Removes a run of the same kind from the caret on: in "foo bar" column 1 takes foo
            // and column 4 takes the blank alone. A run of break characters that reaches the end
            // of the line takes the line break too.
            const bool breaks = IsWordBreakChar(line[caret.Char - 1]);
            int i = caret.Char;
            while (i <= length && IsWordBreakChar(line[i - 1]) == breaks)
                ++i;
            end.Char = i;
            if (breaks && i > length && caret.Line + 1 < FLines->Count())
                end = {1, caret.Line + 1};
        }
        break;
    case K::DeleteWordBackward:
        begin = WordStart(caret);
        break;
    case K::DeleteWordForward:
        end = WordEnd(caret);
        break;
    default:
        break;
    }
    if (end < begin)
        std::swap(begin, end);
    // A range that lies wholly beyond the end of the line holds no text.
    if (begin == end || (begin.Line == end.Line && begin.Char > length))
        return;
    // Within one line the range ends with the text, so that undo does not record columns that hold
    // no characters.
    if (begin.Line == end.Line)
        end.Char = qMin(end.Char, length + 1);
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    NoteUnchangedState();
    FUndoList->AddChange(Reason::crCaret, caret, FPosition.SelectionStart, FPosition.SelectionEnd, QString(),
                         FSelection->ActiveMode());
    const Mode active = FSelection->ActiveMode();
    // The range is removed as a normal selection, since a column selection would cover a block and
    // not running text. The mode in use before is put back afterwards.
    FSelection->SetActiveMode(Mode::smNormal);
    FPosition.SelectionStart = begin;
    FPosition.SelectionEnd = end;
    // The text must be read while the selection still covers it, because the next steps remove it
    // and undo needs it.
    const QString text = SelectedText();
    SetTextPosition(begin);
    TWrenpadTextPosition at = begin;
    SetSelectedTextPrimitive(Mode::smNormal, QString(), false, at, 0);
    AddDeleteUndoChange(begin, begin, end, text, Mode::smNormal);
    FSelection->SetActiveMode(active);
    SetTextPosition(begin);
    FPosition.SelectionStart = FPosition.SelectionEnd = begin;
    FUndoList->AddChange(Reason::crSelection, begin, begin, begin, QString(), Mode::smNormal);
}

void TCustomWrenpad::DoDeleteLine()
{
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    const TWrenpadTextPosition caret = TextPosition();
    NoteUnchangedState();
    FUndoList->AddChange(Reason::crCaret, caret, FPosition.SelectionStart, FPosition.SelectionEnd, QString(),
                         FSelection->ActiveMode());
    const int count = FLines->Count();
    const int line = qBound(0, caret.Line, count - 1);
    QString text = FLines->GetTextLines(line);
    TWrenpadTextPosition begin{1, line};
    TWrenpadTextPosition end{int(text.size()) + 1, line};
    // The line goes with a line break: its own, or on the last line the one before it. The
    // recorded break is the stored one, so that undo gives back a mixed text as it was.
    if (count == 1) {
        // Only the text goes.
    } else if (line < count - 1) {
        end = {1, line + 1};
        text += FLines->GetLineBreak(line);
    } else {
        begin = {FLines->StringLength(line - 1) + 1, line - 1};
        text = FLines->GetLineBreak(line - 1) + text;
    }
    if (line == count - 1 && count > 1) {
        // The line before becomes the last one and ends as the deleted one did.
        CopyLineBreak(*FLines, line, line - 1);
    }
    // The only line is emptied, not removed, so that undo finds the line to put its text back in.
    if (count == 1)
        FLines->SetStrings(0, QString());
    else
        FLines->Delete(line);
    // The caret goes to the end of the line that moved up into the gap, or of the new last line if
    // the last one was deleted.
    const int now = qMin(line, FLines->Count() - 1);
    const TWrenpadTextPosition position{now >= 0 ? FLines->StringLength(now) + 1 : 1, qMax(0, now)};
    AddDeleteUndoChange(position, begin, end, text, Mode::smNormal);
    SetTextPosition(position);
    FPosition.SelectionStart = FPosition.SelectionEnd = position;
    FUndoList->AddChange(Reason::crSelection, position, position, position, QString(), Mode::smNormal);
    // Called with the undo block and the update still open, so what the handler changes joins the
    // same undo step.
    if (OnAfterDeleteLine)
        OnAfterDeleteLine(this);
}

// Inserting text

void TCustomWrenpad::DoInsertText(const QString &AText)
{
    if (FMultiEdit.SelectionAvailable) {
        SetSelectedTextEmpty(AText);
        return;
    }
    // An empty text still counts when there is a selection: inserting it then means deleting what
    // is selected.
    if (AText.isEmpty() && !SelectionAvailable())
        return;
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    const TWrenpadTextPosition pos = TextPosition();
    const TWrenpadTextPosition start = SelectionStartPosition();
    const TWrenpadTextPosition end = SelectionEndPosition();
    NoteUnchangedState();
    FUndoList->AddChange(Reason::crCaret, pos, FPosition.SelectionStart, FPosition.SelectionEnd, QString(),
                         FSelection->ActiveMode());
    // Kept in a variable because the insertion below replaces the selection, while the starting
    // point still depends on whether there was one.
    const bool selection = SelectionAvailable();
    if (selection) {
        // Recorded before the text changes, since the removed text can no longer be read
        // afterwards. On undo it comes back after the inserted text has been taken out.
        AddDeleteUndoChange(pos, start, end, RemovedSelectedText(), FSelection->ActiveMode());
        // The edited word changes by the new length less the selected one: five characters over
        // columns 3 to 6 give 3 + 5 - 6 = 2.
        if (FSyncEdit->Visible())
            FSyncEdit->MoveEndPositionChar(start.Char + int(AText.size()) - end.Char);
    } else {
        FSelection->SetActiveMode(FSelection->Mode());
        if (FSyncEdit->Visible())
            FSyncEdit->MoveEndPositionChar(int(AText.size()));
    }
    const Mode mode = FSelection->Mode();
    const TWrenpadTextPosition from = selection ? start : pos;
    TWrenpadTextPosition at = from;
    FTrimmedBlanks.clear();
    SetSelectedTextPrimitive(mode, AText, false, at, 0);
    // The insertion leaves the caret behind the new text, so reading it back gives the true end,
    // even for a text of several lines.
    const TWrenpadTextPosition after = TextPosition();
    // A fill of virtual space before the text is recorded apart; the text begins after it.
    const TWrenpadTextPosition begin =
        mode == Mode::smNormal && !AText.isEmpty() ? FPosition.SelectionStart : from;
    FPosition.SelectionStart = FPosition.SelectionEnd = after;
    if (!AText.isEmpty())
        AddPasteUndoChange(pos, begin, after, QString(), mode);
    IncCharacterCount(AText);
    RecordTrimmedBlanks(after);
    FUndoList->AddChange(Reason::crSelection, after, after, after, QString(), Mode::smNormal);
    EnsureCursorPositionVisible();
    DoSyncEdit();
}

// The check for read-only is made here because DoInsertText makes none. Code that calls
// DoInsertText directly, such as DragDrop, has to check for itself.
void TCustomWrenpad::InsertText(const QString &AText)
{
    if (GetReadOnly())
        return;
    DoInsertText(AText);
}

// AData must point to UTF-16 text that ends in a zero, since no length is passed along. A null
// pointer is ignored.
void TCustomWrenpad::DoImeStr(const void *AData)
{
    if (AData)
        InsertText(QString::fromUtf16(static_cast<const char16_t *>(AData)));
}

// Public editing methods

void TCustomWrenpad::DeleteLines(int ALineNumber, int ACount)
{
    const int count = FLines->Count();
    if (ACount <= 0 || ALineNumber < 1 || ALineNumber > count)
        return;
    TWrenpadTextPosition start, end;
    // ALineNumber counts from 1. Of 10 lines, 3 with a count of 2 gives {1, 2} to {1, 4}, up to
    // the start of the next line left. When the range reaches the end of the document, it starts
    // behind the line before it, so that line's break goes too. A count that is too large ends at
    // the last line.
    if (ALineNumber - 1 + ACount < count) {
        start = {1, ALineNumber - 1};
        end = {1, ALineNumber - 1 + ACount};
    } else {
        start = ALineNumber == 1
                    ? TWrenpadTextPosition{1, 0}
                    : TWrenpadTextPosition{FLines->StringLength(ALineNumber - 2) + 1, ALineNumber - 2};
        end = {FLines->StringLength(count - 1) + 1, count - 1};
    }
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    // In column mode the positions would mark a block instead of whole lines, so normal mode is
    // set until the lines are gone.
    const Mode active = FSelection->ActiveMode();
    FSelection->SetActiveMode(Mode::smNormal);
    TCleanup restore([this, active] { FSelection->SetActiveMode(active); });
    SetTextPositionAndSelection(start, start, end);
    SetSelectedTextEmpty();
}

void TCustomWrenpad::DeleteWhitespace()
{
    if (GetReadOnly())
        return;
    FUndoList->BeginBlock();
    {
        TCleanup close([this] { FUndoList->EndBlock(); });
        // Without a selection the whole document is selected first, from {1, 0} to the end of the
        // last line, so the one replacement below serves both cases.
        if (!SelectionAvailable()) {
            const int last = qMax(0, FLines->Count() - 1);
            const TWrenpadTextPosition end{FLines->Count() > 0 ? FLines->StringLength(last) + 1 : 1, last};
            FSelection->SetActiveMode(Mode::smNormal);
            SetTextPositionAndSelection(end, {1, 0}, end);
        }
        SetSelectedText(RemoveWhiteSpace(SelectedText()));
        MoveCaretToBeginning();
    }
    // Called after the inner scope has closed the undo block, so a handler of the change finds the
    // undo step complete.
    DoChange();
}

void TCustomWrenpad::TrimTrailingSpaces()
{
    TrimTrailingSpaces(0, FLines->Count() - 1);
}

// Both bounds count from 0 and are included. Lines outside the document are left out, so for an
// empty document the loop does not run.
void TCustomWrenpad::TrimTrailingSpaces(int AFirst, int ALast)
{
    // Recorded, so that what undo puts back still stands where it was recorded.
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    FTrimmedBlanks.clear();
    for (int line = qMax(0, AFirst); line <= ALast && line < FLines->Count(); ++line)
        TrimTrailingSpacesOfLine(line, true);
    RecordTrimmedBlanks(TextPosition());
    Repaint();
}

// Snippets

bool TCustomWrenpad::AutoInsertSnippet(std::uint8_t AExecuteWith, const TWrenpadTextPosition &ATextPosition)
{
    const TWrenpadCompletionProposalSnippetItems &items = FCompletionProposal->Snippets().Items();
    if (items.Count() == 0)
        return false;
    // One column left of the caret, so that the word just typed is found even though the caret
    // already stands behind it.
    const TWrenpadTextPosition q{ATextPosition.Char - 1, ATextPosition.Line};
    QString word = WordAtTextPosition(q).trimmed();
    // No word there: a single character can be a keyword as well, which lets punctuation start a
    // snippet.
    if (word.isEmpty()) {
        const QChar c = GetCharAtTextPosition(q);
        if (c.unicode() != 0)
            word = QString(c).trimmed();
    }
    if (word.isEmpty())
        return false;
    for (int i = 0; i < items.Count(); ++i) {
        const TWrenpadCompletionProposalSnippetItem &item = items.Item(i);
        // Case matters in this comparison, and the first item that fits wins, so the order of the
        // list decides between equal keywords.
        if (item.ExecuteWith == AExecuteWith && item.Keyword.trimmed() == word) {
            InsertSnippet(item, q);
            return true;
        }
    }
    return false;
}

// Works out the text and the positions without touching the document, so it has to run while the
// line of ASelectionStart is still as it was. Caret and selection are left unset when the item
// does not define them.
TCustomWrenpad::TWrenpadSnippetText
TCustomWrenpad::SnippetText(const TWrenpadCompletionProposalSnippetItem &AItem, const QString &AText,
                            const TWrenpadTextPosition &ASelectionStart)
{
    // The indent is the display column of the start: a tab counts a whole tab width, a position
    // beyond the end of the line one column.
    const int tabWidth = qMax(1, FTabs->Width());
    const QString line = ASelectionStart.Line >= 0 && ASelectionStart.Line < FLines->Count()
                             ? FLines->GetTextLines(ASelectionStart.Line)
                             : QString();
    int indent = 0;
    // Example: with a tab width of 4, a line that starts with a tab and column 3 as the start, the
    // tab counts 4 and the character after it 1, which gives an indent of 5.
    for (int i = 0; i < ASelectionStart.Char - 1; ++i)
        indent += i < line.size() && line[i] == u'\t' ? tabWidth : 1;
    const QString indentText = GetIndentText(indent);
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = AText.split(breaks);
    // The first line is left as it is, because it continues the line at the insertion point.
    for (qsizetype i = 1; i < lines.size(); ++i)
        lines[i].prepend(indentText);
    TWrenpadSnippetText result;
    result.Text = lines.join(FLines->DefaultLineBreak());
    auto target = [&](int ARow, int AColumn) {
        // Rows and columns of a snippet count from 1. With the start at {5, 2} and an indent of 4
        // characters, row 1, column 3 gives {7, 2}, and row 2, column 3 gives {7, 3}.
        const int base = ARow == 1 ? ASelectionStart.Char : 1 + int(indentText.size());
        return TWrenpadTextPosition{base + AColumn - 1, ASelectionStart.Line + ARow - 1};
    };
    if (AItem.Position.Active)
        result.Caret = target(AItem.Position.Row, AItem.Position.Column);
    if (AItem.Selection.Active) {
        result.SelectionFrom = target(AItem.Selection.FromRow, AItem.Selection.FromColumn);
        result.SelectionTo = target(AItem.Selection.ToRow, AItem.Selection.ToColumn);
    }
    return result;
}

void TCustomWrenpad::InsertSnippet(const TWrenpadCompletionProposalSnippetItem &AItem,
                                   const TWrenpadTextPosition &ATextPosition)
{
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    NoteUnchangedState();
    FUndoList->AddChange(Reason::crCaret, TextPosition(), FPosition.SelectionStart, FPosition.SelectionEnd,
                         QString(), FSelection->ActiveMode());
    // Read before the selection is changed below, so that the word is the one at the caret when
    // the snippet was called for.
    const QString currentWord = WordAtCursor();
    FSelection->SetActiveMode(Mode::smNormal);
    // Called to get the keyword selected, so that the snippet takes its place. If no word stands
    // there, the single character is tried, as in AutoInsertSnippet.
    if (WordAtTextPosition(ATextPosition, true).isEmpty())
        GetCharAtTextPosition(ATextPosition, true);
    SetTextPosition(FPosition.SelectionEnd);
    const TWrenpadTextPosition start = SelectionStartPosition();
    QString text = AItem.Snippet.join(QStringLiteral("\n"));
    text.replace(QStringLiteral("{CurrentWord}"), currentWord);
    text.replace(QStringLiteral("{SelectedText}"), SelectedText());
    // The whole document is put together only if the snippet asks for it. It is brought into the
    // line store's form first, where a NUL is held as 26.
    if (text.contains(QStringLiteral("{Text}")))
        text.replace(QStringLiteral("{Text}"), WrenpadTextToLineText(Text()));
    const TWrenpadSnippetText snippet = SnippetText(AItem, text, start);
    SetSelectedText(snippet.Text);
    if (isVisible())
        setFocus();
    const bool pastEnd = FScroll->Options().Contains(TWrenpadScrollOption::soPastEndOfLine);
    // A snippet may place the caret beyond the end of a line. The option is switched on while the
    // positions are set, and the cleanup puts the caller's setting back.
    FScroll->SetOption(TWrenpadScrollOption::soPastEndOfLine, true);
    TCleanup restore([this, pastEnd] { FScroll->SetOption(TWrenpadScrollOption::soPastEndOfLine, pastEnd); });
    EnsureCursorPositionVisible();
    const TWrenpadTextPosition end = TextPosition();
    // The snippet's own caret position comes first, then the end of its selection, then the end of
    // the inserted text.
    const TWrenpadTextPosition caret = snippet.Caret         ? *snippet.Caret
                                       : snippet.SelectionTo ? *snippet.SelectionTo
                                                             : end;
    if (snippet.SelectionFrom && snippet.SelectionTo)
        SetTextPositionAndSelection(caret, *snippet.SelectionFrom, *snippet.SelectionTo);
    else
        SetTextPositionAndSelection(caret, caret, caret);
    FUndoList->AddChange(Reason::crSelection, caret, FPosition.SelectionStart, FPosition.SelectionEnd,
                         QString(), Mode::smNormal);
}

// Dropping dragged text

QString TCustomWrenpad::DragDataFormat()
{
    return QStringLiteral("application/x-quillmate-editor-selection");
}

QMimeData *TCustomWrenpad::CreateDragData()
{
    auto data = std::make_unique<QMimeData>();
    data->setText(WrenpadLineTextToText(SelectedText()));
    // The private format names the source editor; the drop itself takes the source from the drag.
    data->setData(DragDataFormat(), objectName().toUtf8());
    return data.release();
}

void TCustomWrenpad::DragDrop(TCustomWrenpad *ASource, int X, int Y, bool AMove)
{
    if (GetReadOnly() || !ASource || !ASource->SelectionAvailable())
        return;
    IncPaintLock();
    TCleanup unlock([this] {
        DecPaintLock();
        FState.Flags.Exclude(TWrenpadStateFlag::sfDragging);
    });
    TWrenpadTextPosition drop = PixelsToTextPosition(X, Y);
    TWrenpadTextPosition start = drop;
    TWrenpadTextPosition end = drop;
    bool after = false;
    if (ASource == this) {
        start = SelectionStartPosition();
        end = SelectionEndPosition();
        // Dropping exactly on an edge of the selection is allowed for a copy but changes nothing
        // for a move. With columns 3 to 6 selected, a copy to 6 counts as after, while a move to 6
        // is neither before nor after and ends here.
        after = drop.Line > end.Line ||
                (drop.Line == end.Line && (drop.Char > end.Char || (drop.Char == end.Char && !AMove)));
        const bool before =
            drop.Line < start.Line ||
            (drop.Line == start.Line && (drop.Char < start.Char || (drop.Char == start.Char && !AMove)));
        // A move into its own selection changes nothing.
        if (!after && !before)
            return;
    }
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    NoteUnchangedState();
    FUndoList->AddChange(Reason::crCaret, start, start, end, QString(), FSelection->ActiveMode());
    // Read before a move empties the source, since the selection is gone after that.
    const QString text = ASource->SelectedText();
    if (AMove) {
        ASource->SetSelectedTextEmpty();
        if (ASource != this)
            ASource->DoChange();
    }
    if (AMove && after) {
        // The text taken out before the drop point moves it.
        drop.Line -= end.Line - start.Line;
        if (start.Line == end.Line && drop.Line == end.Line)
            drop.Char -= int(text.size());
        else if (drop.Line == start.Line)
            drop.Char = start.Char + (drop.Char - end.Char);
    }
    const bool pastEnd = FScroll->Options().Contains(TWrenpadScrollOption::soPastEndOfLine);
    // Lets the drop point lie beyond the end of a line. The option is put back before the text
    // goes in.
    FScroll->SetOption(TWrenpadScrollOption::soPastEndOfLine, true);
    SetTextPositionAndSelection(drop, drop, drop);
    FScroll->SetOption(TWrenpadScrollOption::soPastEndOfLine, pastEnd);
    DoInsertText(text);
    if (ASource == this) {
        // Selects the dropped text in its new place. For text from one line the end is the drop
        // column plus its length. For several lines the last one starts at column 1 again, so its
        // end column stays the same.
        const TWrenpadTextPosition to{start.Line == end.Line ? drop.Char + end.Char - start.Char : end.Char,
                                      drop.Line + end.Line - start.Line};
        SetTextPositionAndSelection(to, drop, to);
    } else {
        SetTextPositionAndSelection(drop, drop, drop);
    }
    DoChange();
}

namespace {

// One local file among the links is enough; the others are not looked at further.
bool DropHasLocalFiles(const QMimeData *AData)
{
    if (!AData || !AData->hasUrls())
        return false;
    for (const QUrl &url : AData->urls())
        if (url.isLocalFile())
            return true;
    return false;
}

} // namespace

// A drag from another program has no source widget, so the cast fails and it can be accepted for
// its files alone. Editor text is refused when the control is read-only, while the files depend on
// eoDropFiles.
void TCustomWrenpad::dragEnterEvent(QDragEnterEvent *AEvent)
{
    if (!GetReadOnly() && AEvent->mimeData()->hasFormat(DragDataFormat()) &&
        dynamic_cast<TCustomWrenpad *>(AEvent->source()))
        AEvent->acceptProposedAction();
    else if (FOptions.Contains(TWrenpadOption::eoDropFiles) && DropHasLocalFiles(AEvent->mimeData()))
        AEvent->acceptProposedAction();
    else
        QAbstractScrollArea::dragEnterEvent(AEvent);
}

// The caret follows the pointer over an editor's drag; the source scrolls while it is dragged to
// its edges.
void TCustomWrenpad::dragMoveEvent(QDragMoveEvent *AEvent)
{
    auto *source = dynamic_cast<TCustomWrenpad *>(AEvent->source());
    if (!GetReadOnly() && source && AEvent->mimeData()->hasFormat(DragDataFormat())) {
        AEvent->acceptProposedAction();
        // Drops reach the viewport: the point is in its coordinates.
    const QPoint point = AEvent->position().toPoint();
        // The caret is really moved, which shows where the text would land. dragLeaveEvent puts it
        // back when the control's own drag leaves.
        SetTextPosition(PixelsToTextPosition(point.x(), point.y()));
        if (source == this)
            ComputeScrollDelta(point);
        Repaint();
    } else if (FOptions.Contains(TWrenpadOption::eoDropFiles) && DropHasLocalFiles(AEvent->mimeData())) {
        AEvent->acceptProposedAction();
    } else {
        QAbstractScrollArea::dragMoveEvent(AEvent);
    }
}

void TCustomWrenpad::dragLeaveEvent(QDragLeaveEvent *AEvent)
{
    QAbstractScrollArea::dragLeaveEvent(AEvent);
    // The own drag leaves: the caret goes back to where the drag began.
    if (FState.Flags.Contains(TWrenpadStateFlag::sfDragging)) {
        // The timer is stopped first, so that the view no longer scrolls once the pointer is
        // outside.
        FScrollHelper.Timer->SetEnabled(false);
        SetTextPosition(PixelsToTextPosition(FMouse.Down.x(), FMouse.Down.y()));
        Repaint();
    }
}

void TCustomWrenpad::dropEvent(QDropEvent *AEvent)
{
    auto *source = dynamic_cast<TCustomWrenpad *>(AEvent->source());
    if (!source || !AEvent->mimeData()->hasFormat(DragDataFormat())) {
        // Without an editor as the source, the drop is offered as files. If they are not taken,
        // the base class decides.
        if (FOptions.Contains(TWrenpadOption::eoDropFiles) && DropFiles(AEvent)) {
            AEvent->acceptProposedAction();
            return;
        }
        QAbstractScrollArea::dropEvent(AEvent);
        return;
    }
    // Within one control a drag moves unless Ctrl is held; from another control it copies unless
    // Shift is held.
    const Qt::KeyboardModifiers modifiers = AEvent->modifiers();
    const bool move =
        source == this ? !modifiers.testFlag(Qt::ControlModifier) : modifiers.testFlag(Qt::ShiftModifier);
    // Drops reach the viewport: the point is in its coordinates.
    const QPoint point = AEvent->position().toPoint();
    DragDrop(source, point.x(), point.y(), move);
    // Tells the source which action the keys led to. Plain accept is used after it, since
    // acceptProposedAction would set the proposed action again.
    AEvent->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
    AEvent->accept();
}
