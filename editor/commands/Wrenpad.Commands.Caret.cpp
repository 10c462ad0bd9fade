// Caret commands: character, word, line, page and document moves with and without selection,
// scrolling by one row, bookmarks and marks, the matching pair and links. Every move ends in
// MoveCaretAndSelection, which records it for undo.

#include "editor/control/Wrenpad.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

namespace K = TKeyCommands;

using Reason = TWrenpadChangeReason;

// The test is a range check, so it holds as long as the selecting commands are numbered without
// gaps from SelectionLeft to SelectionGoToXY. A selecting command numbered outside that range
// would move the caret without extending the selection.
bool IsSelectingCommand(TWrenpadCommand ACommand)
{
    return ACommand >= K::SelectionLeft && ACommand <= K::SelectionGoToXY;
}

} // namespace

// Answers whether the command belongs to this group, not whether the caret moved: a move held back
// by sync edit, or a bookmark key while the shortcuts are off, still returns true. The default
// branch returns false and changes nothing.
bool TCustomWrenpad::ExecuteCaretCommand(TWrenpadCommand ACommand, void *AData)
{
    Q_UNUSED(AData);
    const bool select = IsSelectingCommand(ACommand);
    switch (ACommand) {
    case K::Left:
    case K::SelectionLeft:
        // While sync edit is open the caret may not leave the edited word on the left. With
        // EditBeginPosition.Char at 5, a caret at 6 still steps, and one at 5 stays where it is.
        if (!FSyncEdit->Visible() || TextPosition().Char > FSyncEdit->EditBeginPosition.Char)
            MoveCaretHorizontally(-1, select);
        return true;
    case K::Right:
    case K::SelectionRight:
        // The mirror of the left limit: the place right after the word's last character,
        // EditEndPosition.Char, can be reached but not passed.
        if (!FSyncEdit->Visible() || TextPosition().Char < FSyncEdit->EditEndPosition.Char)
            MoveCaretHorizontally(1, select);
        return true;
    case K::Up:
    case K::SelectionUp:
        MoveCaretVertically(-1, select);
        return true;
    case K::Down:
    case K::SelectionDown:
        MoveCaretVertically(1, select);
        return true;
    case K::WordLeft:
    case K::SelectionWordLeft:
        DoWordLeft(ACommand);
        return true;
    case K::WordRight:
    case K::SelectionWordRight:
        DoWordRight(ACommand);
        return true;
    case K::LineBegin:
    case K::SelectionLineBegin:
        DoLineBegin(select);
        return true;
    case K::LineEnd:
    case K::SelectionLineEnd:
        DoLineEnd(select);
        return true;
    case K::PageUp:
    case K::PageDown:
    case K::SelectionPageUp:
    case K::SelectionPageDown:
        DoPageUpDown(ACommand);
        return true;
    case K::PageLeft:
    case K::PageRight:
    case K::SelectionPageLeft:
    case K::SelectionPageRight:
        DoPageLeftRight(ACommand);
        return true;
    case K::PageTop:
    case K::PageBottom:
    case K::SelectionPageTop:
    case K::SelectionPageBottom:
        DoPageTopBottom(ACommand);
        return true;
    case K::EditorTop:
    case K::SelectionEditorTop:
        DoEditorTop(ACommand);
        return true;
    case K::EditorBottom:
    case K::SelectionEditorBottom:
        DoEditorBottom(ACommand);
        return true;
    case K::ScrollUp:
    case K::ScrollDown:
        DoScroll(ACommand);
        return true;
    case K::GoToBookmark1:
    case K::GoToBookmark2:
    case K::GoToBookmark3:
    case K::GoToBookmark4:
    case K::GoToBookmark5:
    case K::GoToBookmark6:
    case K::GoToBookmark7:
    case K::GoToBookmark8:
    case K::GoToBookmark9:
        // The nine commands map to the indexes 0 to 8, which relies on their numbers being
        // consecutive. DoToggleBookmark hands out numbers from 10 upwards, so its bookmarks do not
        // clash with these.
        if (FLeftMargin->Bookmarks().ShortCuts())
            GoToBookmark(ACommand - K::GoToBookmark1);
        return true;
    case K::GoToMatchingPair:
        GoToMatchingPair();
        return true;
    case K::GoToNextBookmark:
        GoToNextBookmark();
        return true;
    case K::GoToPreviousBookmark:
        GoToPreviousBookmark();
        return true;
    default:
        return false;
    }
}

// Character and row moves

bool TCustomWrenpad::IsInvisibleCaretStop(QChar AChar) const
{
    const char16_t c = AChar.unicode();
    // The caret never stands between the halves of a surrogate pair.
    if (AChar.isLowSurrogate())
        return true;
    // A combining mark is drawn on the character before it, so a caret between the two would seem
    // to stand inside one glyph. Marks are skipped whatever the options say, unlike the characters
    // tested below.
    switch (AChar.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        break;
    }
    // The line store holds a NUL as 26, so this value follows the option for null characters and
    // is left out of the control range below.
    if (c == 26)
        return !FOptions.Contains(TWrenpadOption::eoShowNullCharacters);
    // The ranges leave out tab (9), line feed (10) and carriage return (13), which stay ordinary
    // caret stops whatever the option says.
    if ((c >= 1 && c <= 8) || c == 11 || c == 12 || (c >= 14 && c <= 25) || (c >= 27 && c <= 31))
        return !FOptions.Contains(TWrenpadOption::eoShowControlCharacters);
    if (c == 0x200B)
        return !FOptions.Contains(TWrenpadOption::eoShowZeroWidthSpaces);
    if (c == 0x00A0)
        return !FOptions.Contains(TWrenpadOption::eoShowNonBreakingSpaces);
    return false;
}

// A step of exactly 1 or -1 can cross to the neighbouring line. A larger step, as DoPageLeftRight
// passes, stays within the line. ASelect keeps the present selection start as the anchor, and
// without a selection the caret's own place becomes the anchor.
void TCustomWrenpad::MoveCaretHorizontally(int X, bool ASelect)
{
    const TWrenpadTextPosition pos = TextPosition();
    if (!SelectionAvailable()) {
        FPosition.SelectionStart = pos;
        FPosition.SelectionEnd = pos;
    }
    if (!FUndo->Options().Contains(TWrenpadUndoOption::uoGroupUndo) && FUndoList->CanUndo())
        FUndoList->AddGroupBreak();
    // With wrap set, the place after the last character is the furthest the caret may go. Without
    // it the caret can move on into the empty space right of the text, and a step to the right
    // does not change line.
    const bool wrap = !FScroll->Options().Contains(TWrenpadScrollOption::soPastEndOfLine) || WordWrapActive();
    const int count = FLines->Count();
    auto lineText = [this, count](int ALine) {
        return ALine >= 0 && ALine < count ? FLines->GetTextLines(ALine) : QString();
    };
    const QString line = lineText(pos.Line);
    const int length = int(line.size());
    TWrenpadTextPosition target = pos;
    if (wrap && X == -1 && pos.Char == 1 && pos.Line > 0) {
        target = {FLines->StringLength(pos.Line - 1) + 1, pos.Line - 1};
    } else if (wrap && X == 1 && pos.Char > length) {
        // At the end of the last line there is nowhere to go. Leaving here, before the undo block
        // opens, means no empty move is recorded.
        if (pos.Line >= count - 1)
            return;
        target = {1, pos.Line + 1};
    } else {
        // Columns count from 1 and length + 1 is the place after the text. On a line of 10
        // characters, a step of 20 from column 8 gives 28, which wrap cuts back to 11.
        target.Char = qMax(1, pos.Char + X);
        if (wrap && X > 0)
            target.Char = qMin(target.Char, length + 1);
        const int step = X < 0 ? -1 : 1;
        // Goes on in the direction of the move until the caret stands before a visible character.
        // In a text of e, a combining accent and x, a step right from column 1 passes 2 and stops
        // at 3, and a step left from 3 returns to 1. At the right end the loop stops at length +
        // 1, at the left end the break holds it at column 1.
        while (target.Char >= 1 && target.Char <= length && IsInvisibleCaretStop(line[target.Char - 1])) {
            if (target.Char + step < 1)
                break;
            target.Char += step;
        }
    }
    const bool trim =
        !ASelect && target.Line != pos.Line && TrimsTrailingSpaces();
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    // The list is emptied first so that RecordTrimmedBlanks records the blanks of this move alone.
    // Being in the same undo block as the move, they come back together with the caret.
    if (trim) {
        FTrimmedBlanks.clear();
        TrimTrailingSpacesOfLine(pos.Line);
        TrimTrailingSpacesOfLine(target.Line);
        RecordTrimmedBlanks(pos);
    }
    MoveCaretAndSelection(FPosition.SelectionStart, target, ASelect);
}

// Works in view rows, not text lines, so with word wrap a move can stay inside one long line. Y
// may be a whole page, as from DoPageUpDown, and is cut off at both ends of the document.
void TCustomWrenpad::MoveCaretVertically(int Y, bool ASelect)
{
    TWrenpadViewPosition view = FViewPosition;
    // A run of vertical moves keeps the column it started in, across shorter lines.
    if (FVerticalGoal.After == view)
        view.Column = FVerticalGoal.Column;
    const int goalColumn = view.Column;
    int row = view.Row + Y;
    TWrenpadTextPosition target;
    const int rows = FLineNumbers.Count;
    // Below the last row the caret goes to the end of the text instead of staying put: with 100
    // rows, a move of 30 from row 95 asks for row 125 and ends after the last character. An empty
    // document gives {1, 0}.
    if (Y >= 0 && row > rows) {
        const int line = qMax(0, FLines->Count() - 1);
        target = {FLines->Count() > 0 ? FLines->StringLength(line) + 1 : 1, line};
    } else {
        if (Y < 0 && row < 1)
            row = 1;
        target = ViewToTextPosition({view.Column, row});
    }
    if (!SelectionAvailable()) {
        FPosition.SelectionStart = TextPosition();
        FPosition.SelectionEnd = FPosition.SelectionStart;
    }
    const bool trim = !ASelect && target.Line != FPosition.SelectionStart.Line &&
                      TrimsTrailingSpaces();
    FUndoList->BeginBlock();
    {
        TCleanup close([this] { FUndoList->EndBlock(); });
        if (trim) {
            FTrimmedBlanks.clear();
            TrimTrailingSpacesOfLine(FPosition.SelectionStart.Line);
            TrimTrailingSpacesOfLine(target.Line);
            RecordTrimmedBlanks(TextPosition());
        }
        MoveCaretAndSelection(FPosition.SelectionStart, target, ASelect);
    }
    // Stores the wanted column with the place the caret really reached. The next vertical move
    // uses the column if the caret still stands there, so a click or a sideways move in between
    // drops it.
    FVerticalGoal = {goalColumn, FViewPosition};
}

// Word moves

TWrenpadTextPosition TCustomWrenpad::NextWordPosition(const TWrenpadTextPosition &ATextPosition)
{
    // Leaves the rest of the current word, then the break characters after it: in "foo  bar"
    // column 1 leads to 6. The end of a line is a stop of its own. From there the search goes to
    // the next line, past empty lines and leading break characters, to the first word.
    TWrenpadTextPosition p = ATextPosition;
    const int count = FLines->Count();
    for (;;) {
        // The search ran past the last line. Without a selection it wraps to the start of the
        // document; with one it returns the position it reached, so that the selection does not
        // jump back to the top.
        if (p.Line < 0 || p.Line >= count)
            return SelectionAvailable() ? p : TWrenpadTextPosition{1, 0};
        const QString &line = FLines->GetTextLines(p.Line);
        const int length = int(line.size());
        if (p.Char > length) {
            p = {1, p.Line + 1};
            if (p.Line >= count)
                continue;
            const QString &next = FLines->GetTextLines(p.Line);
            if (next.isEmpty() || IsWordBreakChar(next[0]))
                continue;
            return p;
        }
        int i = qMax(1, p.Char);
        while (i <= length && !IsWordBreakChar(line[i - 1]))
            ++i;
        while (i <= length && IsWordBreakChar(line[i - 1]))
            ++i;
        return {i, p.Line};
    }
}

// Walks left over break characters first and then over the word: in "foo bar" column 8 leads to 5,
// and 5 leads to 1. A caret beyond the end of the line starts from the last character.
TWrenpadTextPosition TCustomWrenpad::PreviousWordPosition(const TWrenpadTextPosition &ATextPosition)
{
    TWrenpadTextPosition p = ATextPosition;
    const int count = FLines->Count();
    for (;;) {
        if (p.Line < 0 || p.Line >= count)
            return p;
        const QString &line = FLines->GetTextLines(p.Line);
        int i = qMin(p.Char - 1, int(line.size()));
        // Nothing stands before the caret on this line. The end of the previous line is a stop of
        // its own. At the start of the document the move wraps to the end of the text, unless
        // there is a selection, which stays at {1, 0}.
        if (i < 1) {
            if (p.Line > 0)
                return {FLines->StringLength(p.Line - 1) + 1, p.Line - 1};
            if (SelectionAvailable())
                return {1, 0};
            return {FLines->StringLength(count - 1) + 1, count - 1};
        }
        while (i >= 1 && IsWordBreakChar(line[i - 1]))
            --i;
        // Only break characters stood before the caret, so the search goes on from the end of the
        // previous line.
        if (i == 0 && p.Line > 0) {
            p = {FLines->StringLength(p.Line - 1) + 1, p.Line - 1};
            continue;
        }
        while (i > 1 && !IsWordBreakChar(line[i - 1]))
            --i;
        // The word starts after the break character the walk stopped on, also at the line's start
        // (an indented line's first word is not at column 1).
        if (i >= 1 && IsWordBreakChar(line[i - 1]))
            return {i + 1, p.Line};
        return {qMax(1, i), p.Line};
    }
}

void TCustomWrenpad::DoWordLeft(TWrenpadCommand ACommand)
{
    const TWrenpadTextPosition caret = TextPosition();
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    FUndoList->AddChange(Reason::crCaret, caret, caret, caret, QString(), FSelection->ActiveMode());
    TWrenpadTextPosition target = WordStart(caret);
    // The plain command goes straight to the previous word. The selecting one first extends to the
    // start of the word under the caret, and moves on to the previous word once it already stands
    // there.
    if (ACommand == K::WordLeft || target == caret)
        target = PreviousWordPosition(caret);
    MoveCaretAndSelection(caret, target, ACommand == K::SelectionWordLeft);
}

void TCustomWrenpad::DoWordRight(TWrenpadCommand ACommand)
{
    const TWrenpadTextPosition caret = TextPosition();
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    FUndoList->AddChange(Reason::crCaret, caret, caret, caret, QString(), FSelection->ActiveMode());
    TWrenpadTextPosition target = WordEnd(caret);
    // Right after a word the word at the caret ends at the caret, not at the end of the next one.
    if (caret.Line >= 0 && caret.Line < FLines->Count()) {
        const QString &line = FLines->GetTextLines(caret.Line);
        // Example: in "foo bar" with the caret at 4, column 3 holds a word character and column 4
        // a break. The target becomes the caret itself, which sends the move on to
        // NextWordPosition and column 5.
        if (caret.Char > 1 && caret.Char - 1 <= line.size() && !IsWordBreakChar(line[caret.Char - 2]) &&
            (caret.Char > line.size() || IsWordBreakChar(line[caret.Char - 1])))
            target = caret;
    }
    if (ACommand == K::WordRight || target == caret)
        target = NextWordPosition(caret);
    MoveCaretAndSelection(caret, target, ACommand == K::SelectionWordRight);
}

// Line, page and document moves

void TCustomWrenpad::DoLineBegin(bool ASelect)
{
    const TWrenpadTextPosition caret = TextPosition();
    TWrenpadTextPosition target = caret;
    // With word wrap, Home goes to the start of the row on screen, which may lie in the middle of
    // a text line.
    if (WordWrapActive()) {
        target = ViewToTextPosition({1, FViewPosition.Row});
    } else {
        const QString line =
            caret.Line >= 0 && caret.Line < FLines->Count() ? FLines->GetTextLines(caret.Line) : QString();
        // Column of the first non-blank, or length + 1 on a blank line. For four blanks followed
        // by abc it is 5: from column 1 or 7 the caret goes to 5, from 3 or 5 to 1.
        int first = 1;
        while (first <= line.size() && line[first - 1].isSpace())
            ++first;
        // Home toggles: from the text (or from column 1) to the first non-blank, from there to column 1.
        target.Char = caret.Char > first || caret.Char == 1 ? first : 1;
    }
    MoveCaretAndSelection(caret, target, ASelect);
}

// Goes in two stages, first behind the last visible character and then behind the trailing blanks.
// With abc and two blanks, column 2 leads to 4 and 4 leads to 6. A caret in the space beyond the
// text comes back to 6.
void TCustomWrenpad::DoLineEnd(bool ASelect)
{
    const TWrenpadTextPosition caret = TextPosition();
    const QString line =
        caret.Line >= 0 && caret.Line < FLines->Count() ? FLines->GetTextLines(caret.Line) : QString();
    const int end = int(line.size()) + 1;
    int last = int(line.size());
    while (last >= 1 && line[last - 1].unicode() <= 32)
        --last;
    const int afterText = last + 1;
    TWrenpadTextPosition target = caret;
    target.Char = caret.Char < afterText ? afterText : end;
    MoveCaretAndSelection(caret, target, ASelect);
}

void TCustomWrenpad::DoPageUpDown(TWrenpadCommand ACommand)
{
    int rows = FLineNumbers.VisibleCount;
    if (FScroll->Options().Contains(TWrenpadScrollOption::soHalfPage))
        rows /= 2;
    if (ACommand == K::PageUp || ACommand == K::SelectionPageUp)
        rows = -rows;
    // The view and the caret move by the same number of rows, so the caret keeps its height on
    // screen unless one of them meets an end of the document. With soHalfPage and 25 visible rows,
    // both move by 12.
    SetTopLine(FLineNumbers.TopLine + rows);
    MoveCaretVertically(rows, ACommand == K::SelectionPageUp || ACommand == K::SelectionPageDown);
}

void TCustomWrenpad::DoPageLeftRight(TWrenpadCommand ACommand)
{
    const int columns = GetVisibleChars(FViewPosition.Row);
    const bool left = ACommand == K::PageLeft || ACommand == K::SelectionPageLeft;
    MoveCaretHorizontally(left ? -columns : columns,
                          ACommand == K::SelectionPageLeft || ACommand == K::SelectionPageRight);
}

void TCustomWrenpad::DoPageTopBottom(TWrenpadCommand ACommand)
{
    const bool top = ACommand == K::PageTop || ACommand == K::SelectionPageTop;
    // The last visible row counts from the top one: with TopLine 10 and 30 visible rows it is 39.
    const int row = top ? FLineNumbers.TopLine : FLineNumbers.TopLine + FLineNumbers.VisibleCount - 1;
    const TWrenpadTextPosition target = ViewToTextPosition({FViewPosition.Column, qMax(1, row)});
    MoveCaretAndSelection(TextPosition(), target,
                          ACommand == K::SelectionPageTop || ACommand == K::SelectionPageBottom);
}

void TCustomWrenpad::DoEditorTop(TWrenpadCommand ACommand)
{
    MoveCaretAndSelection(TextPosition(), {1, 0}, ACommand == K::SelectionEditorTop);
}

void TCustomWrenpad::DoEditorBottom(TWrenpadCommand ACommand)
{
    TWrenpadTextPosition target{1, 0};
    if (FLines->Count() > 0)
        target = {FLines->StringLength(FLines->Count() - 1) + 1, FLines->Count() - 1};
    MoveCaretAndSelection(TextPosition(), target, ACommand == K::SelectionEditorBottom);
}

// A caret that is in view is carried along when its row scrolls out. One that is already out of
// view leads to no scrolling by a row: the call at the end brings it back into view.
void TCustomWrenpad::DoScroll(TWrenpadCommand ACommand)
{
    const int row = FViewPosition.Row;
    const int top = FLineNumbers.TopLine;
    const int visible = FLineNumbers.VisibleCount;
    if (row >= top && row < top + visible) {
        if (ACommand == K::ScrollUp) {
            SetTopLine(top - 1);
            // TopLine is read again because SetTopLine may not have gone as far as asked. With top
            // 10, 20 visible rows and the caret on row 29, scrolling up makes the last row 28 and
            // the caret moves up by one.
            const int last = FLineNumbers.TopLine + visible - 1;
            if (row > last)
                MoveCaretVertically(last - row, false);
        } else {
            SetTopLine(top + 1);
            if (row < FLineNumbers.TopLine)
                MoveCaretVertically(FLineNumbers.TopLine - row, false);
        }
    }
    EnsureCursorPositionVisible();
}

// Bookmarks and marks

void TCustomWrenpad::DoToggleBookmark(int AImageIndex)
{
    const TWrenpadTextPosition caret = TextPosition();
    QList<TWrenpadMark *> marks;
    FBookmarkList->GetMarksForLine(caret.Line, marks);
    // An image index of -1 is a plain toggle: bookmarks on the line are removed and that is all.
    // With another index the old ones are replaced by a new bookmark carrying that image.
    if (!marks.isEmpty()) {
        for (TWrenpadMark *mark : marks)
            DeleteBookmark(mark);
        if (AImageIndex == -1)
            return;
    }
    // Takes one more than the highest number in use, but at least 10: bookmarks 3 and 12 give 13.
    // Numbers below 10 are thus left to bookmarks set by other means.
    int number = 10;
    for (const auto &mark : *FBookmarkList)
        number = qMax(number, mark->Index() + 1);
    SetBookmark(number, caret, AImageIndex);
}

// Removes one mark for each call, the first on the line, where DoToggleBookmark removes them all.
// New numbers start at 1 and follow the highest in use, so gaps are not filled: 2 and 5 give 6.
void TCustomWrenpad::DoToggleMark()
{
    const TWrenpadTextPosition caret = TextPosition();
    QList<TWrenpadMark *> marks;
    FMarkList->GetMarksForLine(caret.Line, marks);
    if (!marks.isEmpty()) {
        DeleteMark(marks.first());
        return;
    }
    int number = 1;
    for (const auto &mark : *FMarkList)
        number = qMax(number, mark->Index() + 1);
    SetMark(number, caret, FLeftMargin->Marks().DefaultImageIndex(), clNone);
}

void TCustomWrenpad::GoToNextBookmark()
{
    if (FBookmarkList->Count() == 0)
        return;
    const TWrenpadTextPosition caret = TextPosition();
    // The first bookmark is the answer when none lies behind the caret, which makes the command go
    // round. The loop takes the first hit in list order, so it finds the nearest one as long as
    // the list is sorted by position.
    TWrenpadMark *target = FBookmarkList->First();
    for (const auto &mark : *FBookmarkList) {
        if (mark->Line() > caret.Line || (mark->Line() == caret.Line && mark->Char() > caret.Char)) {
            target = mark.get();
            break;
        }
    }
    GoToLineAndSetPosition(target->Line(), target->Char(), TWrenpadResultPosition::rpMiddle);
}

void TCustomWrenpad::GoToPreviousBookmark()
{
    if (FBookmarkList->Count() == 0)
        return;
    const TWrenpadTextPosition caret = TextPosition();
    TWrenpadMark *target = FBookmarkList->Last();
    for (int i = FBookmarkList->Count() - 1; i >= 0; --i) {
        TWrenpadMark *mark = FBookmarkList->Items(i);
        if (mark->Line() < caret.Line || (mark->Line() == caret.Line && mark->Char() < caret.Char)) {
            target = mark;
            break;
        }
    }
    GoToLineAndSetPosition(target->Line(), target->Char(), TWrenpadResultPosition::rpMiddle);
}

void TCustomWrenpad::GoToBookmark(int AIndex)
{
    TWrenpadMark *bookmark = FBookmarkList->Find(AIndex);
    if (!bookmark)
        return;
    GoToLineAndSetPosition(bookmark->Line(), bookmark->Char(), TWrenpadResultPosition::rpMiddle);
}

void TCustomWrenpad::GoToLineAndSetPosition(int ALine, int AChar, TWrenpadResultPosition AResultPosition)
{
    // Collapsed folds are opened before the caret is set, so that the view row read below belongs
    // to a line that is shown. FromLine counts from 1 and ALine from 0, hence the + 1. The break
    // relies on the ranges being sorted by their first line.
    if (!FSimpleMode && FCodeFolding->Visible()) {
        IWrenpadFoldStore &ranges = *FCodeFoldings.AllRanges;
        for (int i = 0; i < ranges.AllCount(); ++i) {
            IWrenpadFoldRange *range = ranges.Items(i);
            if (!range)
                continue;
            if (range->FromLine() > ALine + 1)
                break;
            if (range->Collapsed())
                ExpandCodeFoldingRange(range);
        }
    }
    SetTextPosition({AChar, ALine});
    const int row = FViewPosition.Row;
    int rows = FLineNumbers.VisibleCount;
    // With no row count known yet, it is worked out from the height: 600 pixels at 20 a line give
    // 30 rows, or 29 with the ruler. The lower bound of 1 guards the division.
    if (rows == 0) {
        rows = ClientHeight() / qMax(1, LineHeight());
        if (FRuler->Visible() && !FSimpleMode)
            --rows;
        FLineNumbers.VisibleCount = qMax(0, rows);
    }
    // For row 100 and 30 visible rows the top line becomes 71 for the bottom, 86 for the middle
    // and 100 for the top position.
    switch (AResultPosition) {
    case TWrenpadResultPosition::rpBottom:
        SetTopLine(qMax(row - rows + 1, 1));
        break;
    case TWrenpadResultPosition::rpMiddle:
        SetTopLine(qMax(row - rows / 2 + 1, 1));
        break;
    case TWrenpadResultPosition::rpTop:
        SetTopLine(row);
        break;
    }
    const TWrenpadTextPosition caret = TextPosition();
    FPosition.SelectionStart = caret;
    FPosition.SelectionEnd = caret;
    Repaint();
}

// Matching pairs and links

void TCustomWrenpad::GoToMatchingPair()
{
    if (!FMatchingPairs->Active() || FSyncEdit->Visible() ||
        FMatchingPair.Current == TWrenpadMatchingTokenResult::trNotFound)
        return;
    const TWrenpadTextPosition caret = TextPosition();
    const TWrenpadMatchingPairMatch &match = FMatchingPair.CurrentMatch;
    // From the opening token the caret goes to the closing one, and from any other place in the
    // match to the opening one, so repeating the command goes back and forth.
    MoveCaretAndSelection(caret, caret == match.OpenTokenPos ? match.CloseTokenPos : match.OpenTokenPos,
                          false);
}

bool TCustomWrenpad::OpenLink(const QString &ALink)
{
    // The text comes from the document: only web and mail links are handed to the desktop, never a
    // file, a path or a program.
    QString text = ALink.trimmed();
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A web link needs a host. A mail link has none and carries its recipient in the path, so each
    // kind is tested on the part it must have.
    const bool web =
        (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    const bool mail = scheme == QLatin1String("mailto") && !url.path().isEmpty();
    if (!web && !mail)
        return false;
    return QDesktopServices::openUrl(url);
}

// Gives the horizontal range of the minimap in client coordinates. A search map on the same side
// lies outside it and pushes it inwards: with a width of 800, a minimap of 100 and a search map of
// 20, both on the right, the range is 680 to 780. A hidden map counts as width 0.
void TCustomWrenpad::GetMinimapLeftRight(int &ALeft, int &ARight)
{
    const int minimap = FMinimap->Visible() ? FMinimap->GetWidth() : 0;
    const int searchMap = FSearch->Map().Visible() ? FSearch->Map().GetWidth() : 0;
    if (FMinimap->Align() == TWrenpadMinimapAlign::maRight) {
        ALeft = ClientWidth() - minimap;
        ARight = ClientWidth();
        if (FSearch->Map().Align() == TWrenpadSearchMapAlign::saRight) {
            ALeft -= searchMap;
            ARight -= searchMap;
        }
    } else {
        ALeft = 0;
        ARight = minimap;
        if (FSearch->Map().Align() == TWrenpadSearchMapAlign::saLeft) {
            ALeft += searchMap;
            ARight += searchMap;
        }
    }
}

// The pointer leaving the control. Touch gestures need nothing here: Qt delivers them to any widget
// that grabs them, so there is no gesture-manager notification to follow.
void TCustomWrenpad::leaveEvent(QEvent *AEvent)
{
    QAbstractScrollArea::leaveEvent(AEvent);
    FMouse.OverURI = false;
    // The hint of a collapsed fold belongs to the pointer resting on its mark.
    FreeCodeFoldingHintForm();
}
