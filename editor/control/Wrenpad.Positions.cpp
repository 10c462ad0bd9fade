// Text and view positions, pixels and character indexes; the caret and selection positions, the
// selected text and the word functions.

#include "editor/control/Wrenpad.h"

#include <QCursor>

#include <algorithm>
#include <climits>

namespace {

// Tells whether the character combines with the one before it. No combining mark lies below
// U+0300, so ordinary Latin text is answered without a category look-up.
bool IsMark(QChar AChar)
{
    if (AChar.unicode() < 0x300)
        return false;
    const QChar::Category category = AChar.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

} // namespace

// The underscore (95), the digits and the letters fall between the listed ranges and so belong to
// words. Everything up to 47 breaks a word, which takes in the control characters, the space and
// the null character; nothing above 255 does.
bool IsDefaultWordBreakChar(char16_t AChar)
{
    if (AChar > 255)
        return false;
    if (AChar <= 47)
        return true;
    return (AChar >= 58 && AChar <= 64) || (AChar >= 91 && AChar <= 94) || AChar == 96 ||
           (AChar >= 123 && AChar <= 126) || AChar == 167 || AChar == 176 || AChar == 180;
}

// Looks at the characters before the position, but at no more than ALength of them and never past
// the text: Char 5 with ALength 10 checks indexes 0 to 3. Control characters count as whitespace,
// and a position with nothing before it gives true.
bool IsOnlyWhitespaceBeforeChar(const TWrenpadTextPosition &ATextPosition, const QString &AText, int ALength)
{
    if (ALength == 0 || ATextPosition.Char == 1)
        return true;
    const int limit = std::min({ATextPosition.Char - 1, ALength, int(AText.size())});
    for (int i = 0; i < limit; ++i)
        if (AText[i].unicode() > 32)
            return false;
    return true;
}

// Gives the index of the first CR, LF or null character from AFrom on, or the text's size when
// there is none. For a CR LF pair that is the index of the CR, so the caller has to step over the
// LF itself.
int FindLineBreak(QStringView AText, int AFrom)
{
    for (qsizetype i = qMax(0, AFrom); i < AText.size(); ++i) {
        const char16_t c = AText[i].unicode();
        if (c == u'\r' || c == u'\n' || c == 0)
            return int(i);
    }
    return int(AText.size());
}

// AColumn is the number of columns before the text, needed because a tab's width depends on where
// it starts. Each other UTF-16 unit is one column, so a surrogate pair counts as two and a
// combining mark as one; the conversions below count in the same way.
int TCustomWrenpad::ExpandedWidth(QStringView AText, int AColumn) const
{
    int columns = 0;
    for (QChar c : AText)
        columns += c.unicode() == u'\t' ? ExpandedWidthOfTab(AColumn + columns) : 1;
    return columns;
}

// Runs the highlighter over the row's line and hands the visitor each token, or the part of it
// that lies on this row, with its place in columns and pixels. AColumns and APixels end as the
// row's totals, or as the start of the piece at which the visitor returned false. The walk uses
// the shared highlighter and the current font style, so a visitor must not move the highlighter.
void TCustomWrenpad::WalkRow(int ARow, const QString *ALineText,
                             const std::function<bool(const TRowPiece &)> &AVisit, int &AColumns,
                             int &APixels)
{
    AColumns = 0;
    APixels = 0;
    const int line = RowToLineNumber(ARow);
    if (line < 1 || line > FLines->Count())
        return;
    const QString &text = ALineText ? *ALineText : FLines->GetTextLines(line - 1);
    int skip = 0;
    // INT_MAX stands for no limit: an unwrapped row and the last row of a wrapped line both run to
    // the end of the line.
    int rowChars = INT_MAX;
    if (WordWrapActive() && WrapRowStartKnown(ARow)) {
        skip = FRows.Wrap(ARow).CharsBefore;
        // The last row of a line takes what is left of it.
        if (ARow < FRows.Count() && FRows.Line(ARow + 1) == line)
            rowChars = FRows.Wrap(ARow).Length;
    }
    SetHighlighterRangeForLine(line - 1);
    FHighlighter->SetLine(text);
    int lineColumn = 0;
    int taken = 0;
    int column = 0;
    int x = 0;
    while (!FHighlighter->EndOfLine()) {
        const QStringView token = FHighlighter->TokenView();
        const int tokenStart = FHighlighter->TokenPosition();
        QStringView piece = token;
        // Tokens before the row are not visited, but their columns still count in lineColumn, or
        // the tabs on this row would expand wrongly. With skip 10, a token of 5 characters at 7
        // loses its first 3 and the other 2 begin the row.
        if (tokenStart < skip) {
            const int before = qMin<int>(skip - tokenStart, int(token.size()));
            lineColumn += ExpandedWidth(token.left(before), lineColumn);
            piece = token.mid(before);
            if (piece.isEmpty()) {
                FHighlighter->Next();
                continue;
            }
        }
        if (taken >= rowChars)
            break;
        bool cut = false;
        // A token that reaches over the row's end is cut there: with rowChars 10 and 8 taken, a
        // piece of 5 keeps 2. The rest is left to the walk of the next row.
        if (rowChars != INT_MAX && taken + piece.size() > rowChars) {
            piece = piece.left(rowChars - taken);
            cut = true;
        }
        // The style has to be set before GetTokenWidth measures, as a bold or italic token may
        // have another width. Each way out after this sets the empty style again.
        UseStyle(FHighlighter->TokenFontStyles());
        TRowPiece rowPiece;
        rowPiece.Text = piece;
        // Column and X count from the start of the row, LineColumn from the start of the line.
        // They differ on a continuation row, where only LineColumn gives the right tab widths.
        rowPiece.Column = column;
        rowPiece.Columns = ExpandedWidth(piece, lineColumn);
        rowPiece.X = x;
        rowPiece.RightToLeft = FHighlighter->RightToLeftToken();
        rowPiece.Width = GetTokenWidth(piece, int(piece.size()), lineColumn, false, rowPiece.RightToLeft);
        rowPiece.LineColumn = lineColumn;
        if (!AVisit(rowPiece)) {
            AColumns = column;
            APixels = x;
            UseStyle({});
            return;
        }
        column += rowPiece.Columns;
        x += rowPiece.Width;
        lineColumn += rowPiece.Columns;
        taken += int(piece.size());
        if (cut)
            break;
        FHighlighter->Next();
    }
    UseStyle({});
    AColumns = column;
    APixels = x;
}

// Caret and selection

void TCustomWrenpad::SetViewPosition(TWrenpadViewPosition AValue)
{
    // Brings the position into the document, stores it and scrolls it into view under one paint
    // lock. The lock is counted, so it has to be released on the throwing path as well.
    IncPaintLock();
    try {
        const int rows = FLineNumbers.Count > 0 ? FLineNumbers.Count : FLines->Count();
        // A row past the last one goes to the end of the last line, whatever column was asked for.
        // In an empty document rows is 0 and the caret goes to row 1.
        if (AValue.Row > rows) {
            AValue.Row = qMax(1, rows);
            const int line = RowToLineNumber(AValue.Row) - 1;
            const int length = line >= 0 && line < FLines->Count() ? FLines->StringLength(line) : 0;
            AValue.Column = TextToViewPosition({length + 1, qMax(0, line)}).Column;
        } else if (AValue.Row <= 0) {
            AValue.Row = 1;
        }
        if (AValue.Column < 1) {
            AValue.Column = 1;
        } else if (!FScroll->Options().Contains(TWrenpadScrollOption::soPastEndOfLine)) {
            // The limit is checked in characters, not columns, since tabs make the two differ. In
            // a line of 5 characters without tabs, column 9 becomes Char 9, which is past 6, so
            // the column is set to 6.
            const TWrenpadTextPosition text = ViewToTextPosition(AValue);
            const int length =
                text.Line >= 0 && text.Line < FLines->Count() ? FLines->StringLength(text.Line) : 0;
            if (text.Char > length + 1)
                AValue.Column = TextToViewPosition({length + 1, text.Line}).Column;
        }
        FViewPosition = AValue;
        EnsureCursorPositionVisible(false, false);
        FState.Flags.Include(TWrenpadStateFlag::sfCaretChanged);
    } catch (...) {
        DecPaintLock();
        throw;
    }
    DecPaintLock();
}

// The view position is the one the caret is kept in; the text position is worked out from it at
// each call and stored in FPosition.Text. Code that reads FPosition.Text directly may see an older
// value.
TWrenpadTextPosition TCustomWrenpad::TextPosition()
{
    FPosition.Text = ViewToTextPosition(FViewPosition);
    return FPosition.Text;
}

// The value is stored as given, while SetViewPosition may move the caret to a valid place. The
// next call of TextPosition replaces the stored value by the one that belongs to the caret's real
// place.
void TCustomWrenpad::SetTextPosition(const TWrenpadTextPosition &AValue)
{
    FPosition.Text = AValue;
    SetViewPosition(TextToViewPosition(AValue));
}

void TCustomWrenpad::SetTextPositionChar(int AChar)
{
    TWrenpadTextPosition position = TextPosition();
    position.Char = AChar;
    SetTextPosition(position);
}

void TCustomWrenpad::SetTextPositionLine(int ALine)
{
    TWrenpadTextPosition position = TextPosition();
    position.Line = ALine;
    SetTextPosition(position);
}

// The order matters: setting the start also moves the end onto it, so the end has to be set last.
// Both setters reset the active mode to the configured one, which is why the mode found at entry
// is put back afterwards, also when something throws.
void TCustomWrenpad::SetTextPositionAndSelection(const TWrenpadTextPosition &ATextPosition,
                                                 const TWrenpadTextPosition &ABlockBeginPosition,
                                                 const TWrenpadTextPosition &ABlockEndPosition)
{
    const TWrenpadSelectionMode mode = FSelection->ActiveMode();
    IncPaintLock();
    try {
        SetTextPosition(ATextPosition);
        SetSelectionStartPosition(ABlockBeginPosition);
        SetSelectionEndPosition(ABlockEndPosition);
    } catch (...) {
        FSelection->SetActiveMode(mode);
        DecPaintLock();
        throw;
    }
    FSelection->SetActiveMode(mode);
    DecPaintLock();
}

// The two stored ends may be in either order, depending on the direction of the selection; this
// gives the lesser one. In normal mode a character past the end of its line is brought back to one
// after the last. In the other modes it stays, as a block may reach beyond short lines.
TWrenpadTextPosition TCustomWrenpad::SelectionStartPosition()
{
    TWrenpadTextPosition result = qMin(FPosition.SelectionStart, FPosition.SelectionEnd);
    if (FSelection->ActiveMode() == TWrenpadSelectionMode::smNormal && result.Line >= 0 &&
        result.Line < FLines->Count())
        result.Char = qMin(result.Char, FLines->StringLength(result.Line) + 1);
    return result;
}

// The greater of the two stored ends, with the same limit at the line's end as the start. The
// stored values themselves are not changed.
TWrenpadTextPosition TCustomWrenpad::SelectionEndPosition()
{
    TWrenpadTextPosition result = qMax(FPosition.SelectionStart, FPosition.SelectionEnd);
    if (FSelection->ActiveMode() == TWrenpadSelectionMode::smNormal && result.Line >= 0 &&
        result.Line < FLines->Count())
        result.Char = qMin(result.Char, FLines->StringLength(result.Line) + 1);
    return result;
}

bool TCustomWrenpad::SelectionAvailable() const
{
    return FSelection->Visible() && (FPosition.SelectionStart.Char != FPosition.SelectionEnd.Char ||
                                     (FPosition.SelectionStart.Line != FPosition.SelectionEnd.Line &&
                                      FSelection->ActiveMode() == TWrenpadSelectionMode::smNormal));
}

// Starts a new, empty selection: both ends go to the position once it is brought into the
// document. Any end that is to be kept must be set after this call.
void TCustomWrenpad::SetSelectionStartPosition(TWrenpadTextPosition AValue)
{
    FSelection->SetActiveMode(FSelection->Mode());
    const int count = FLines->Count();
    AValue.Line = count < 2 ? 0 : qBound(0, AValue.Line, count - 1);
    if (FSelection->ActiveMode() == TWrenpadSelectionMode::smNormal) {
        const int length = count > 0 ? FLines->StringLength(AValue.Line) : 0;
        AValue.Char = qBound(1, AValue.Char, length + 1);
    } else {
        // A block may start to the right of a short line's text, so only the lower limit holds
        // here.
        AValue.Char = qMax(1, AValue.Char);
    }
    FPosition.SelectionStart = AValue;
    FPosition.SelectionEnd = AValue;
    Repaint();
}

// Moves only the free end and leaves the other where it is. When the selection is not visible
// nothing is stored and no event is sent, though the active mode has been reset by then.
void TCustomWrenpad::SetSelectionEndPosition(TWrenpadTextPosition AValue)
{
    FSelection->SetActiveMode(FSelection->Mode());
    if (!FSelection->Visible())
        return;
    const int count = FLines->Count();
    if (AValue.Line < 0)
        AValue.Line = 0;
    // A line past the last one means the end of the document, so the character is replaced too,
    // not just the line.
    if (count > 0 && AValue.Line > count - 1)
        AValue = {FLines->StringLength(count - 1) + 1, count - 1};
    if (count == 0)
        AValue.Line = 0;
    if (FSelection->ActiveMode() == TWrenpadSelectionMode::smNormal) {
        const int length = count > 0 ? FLines->StringLength(AValue.Line) : 0;
        AValue.Char = qBound(1, AValue.Char, length + 1);
    } else {
        AValue.Char = qMax(1, AValue.Char);
    }
    // Only a real change repaints, whereas the event below is sent at every call that gets this
    // far.
    if (AValue != FPosition.SelectionEnd) {
        FPosition.SelectionEnd = AValue;
        Repaint();
    }
    if (OnSelectionChanged)
        OnSelectionChanged(this);
    // The automatic copy runs only while a selection command is being executed, not for positions
    // set from code outside one. An empty selection leaves the clipboard as it was.
    if (FState.ExecutingSelectionCommand &&
        FSelection->Options().Contains(TWrenpadSelectionOption::soAutoCopyToClipboard)) {
        const TWrenpadTextPosition start = FPosition.SelectionStart;
        const TWrenpadTextPosition end = FPosition.SelectionEnd;
        const QString text = SelectedText();
        if (!text.isEmpty())
            SetClipboardText(WrenpadLineTextToText(text));
        FPosition.SelectionStart = start;
        FPosition.SelectionEnd = end;
    }
}

void TCustomWrenpad::ClearSelection()
{
    if (SelectionAvailable())
        SetSelectionEndPosition(SelectionStartPosition());
}

// Taken from character indexes, so the line breaks between the two ends count with their own
// lengths.
int TCustomWrenpad::SelectionLength()
{
    return TextPositionToCharIndex(SelectionEndPosition()) -
           TextPositionToCharIndex(SelectionStartPosition());
}

void TCustomWrenpad::SetSelectionLength(int AValue)
{
    SetSelectionEndPosition(CharIndexToTextPosition(AValue, SelectionStartPosition(), false));
}

int TCustomWrenpad::SelectionLineCount()
{
    if (!SelectionAvailable())
        return 0;
    return SelectionEndPosition().Line - SelectionStartPosition().Line + 1;
}

int TCustomWrenpad::SelectionStart()
{
    return TextPositionToCharIndex(SelectionStartPosition());
}

// The index is zero-based and counts line breaks. The selection is empty afterwards, as the start
// setter moves both ends.
void TCustomWrenpad::SetSelectionStart(int AValue)
{
    SetSelectionStartPosition(CharIndexToTextPosition(AValue, {1, 0}, true));
}

// The end is not part of the selection: with Char 3 to 6 on one line, 3, 4 and 5 are inside. An
// empty selection contains nothing.
bool TCustomWrenpad::IsTextPositionInSelection(const TWrenpadTextPosition &ATextPosition)
{
    const TWrenpadTextPosition start = SelectionStartPosition();
    const TWrenpadTextPosition end = SelectionEndPosition();
    if (start == end)
        return false;
    if (FSelection->ActiveMode() == TWrenpadSelectionMode::smNormal)
        return start <= ATextPosition && ATextPosition < end;
    return ATextPosition.Line >= start.Line && ATextPosition.Line <= end.Line &&
           ATextPosition.Char >= qMin(start.Char, end.Char) &&
           ATextPosition.Char < qMax(start.Char, end.Char);
}

qsizetype TWrenpadTextParts::Length() const
{
    qsizetype length = Short.size();
    for (const TLong &part : Longs)
        length += part.Text.size();
    return length;
}

// Each long part goes in after the first ShortEnd characters of Short: with Short "abcd" and a
// part "XX" at ShortEnd 2 the result is "abXXcd". The ShortEnd values must not fall from one part
// to the next nor pass the size of Short, or the slices would have invalid bounds.
QString TWrenpadTextParts::Join() const
{
    if (Longs.empty())
        return Short;
    // A single long part with nothing around it is returned as it is. QString shares its data, so
    // the characters are not copied.
    if (Longs.size() == 1 && Short.isEmpty())
        return Longs.front().Text;
    // In one allocation of the whole length.
    QString result;
    result.reserve(Length());
    qsizetype done = 0;
    for (const TLong &part : Longs) {
        result += QStringView(Short).sliced(done, part.ShortEnd - done);
        result += part.Text;
        done = part.ShortEnd;
    }
    result += QStringView(Short).sliced(done);
    return result;
}

QString TCustomWrenpad::SelectedText()
{
    return SelectedTextParts().Join();
}

// Collects the selection as one string of short pieces plus a list of long lines held apart, each
// with its place in that string. Long lines thus stay shared with the document until Join puts
// everything together. In normal mode the text runs from start to end; otherwise it is cut out row
// by row as a block.
TWrenpadTextParts TCustomWrenpad::SelectedTextParts()
{
    if (!SelectionAvailable())
        return {};
    const TWrenpadTextPosition start = SelectionStartPosition();
    const TWrenpadTextPosition end = SelectionEndPosition();
    const int count = FLines->Count();
    const auto lineBreak = [this](int ALine) {
        return FLines->LineBreakLength(ALine) == 0 ? QString() : FLines->GetLineBreak(ALine);
    };
    TWrenpadTextParts parts;
    QString &result = parts.Short;
    if (FSelection->ActiveMode() == TWrenpadSelectionMode::smNormal) {
        if (start.Line >= count)
            return {};
        const QString &first = FLines->GetTextLines(start.Line);
        if (start.Line == end.Line) {
            result = first.mid(start.Char - 1, end.Char - start.Char);
            return parts;
        }
        // The length first: the short pieces are put in one allocation, never copied as it grows (a
        // large selection would be copied again at each doubling, into fresh memory each time).
        const auto isLong = [](const QString &AText) { return AText.size() >= TWrenpadTextParts::LongPart; };
        // Only a line selected from its first character can be taken as a shared whole; a start
        // further in needs a copy of the rest, however long that is.
        const bool firstWhole = start.Char <= 1 && isLong(first);
        qsizetype length = (firstWhole ? 0 : qMax<qsizetype>(0, first.size() - (start.Char - 1))) +
                           FLines->LineBreakLength(start.Line);
        // This loop adds up just what the filling loop below appends to the short text. A
        // condition changed in one has to change in the other, or the reserved length no longer
        // fits.
        for (int line = start.Line + 1; line < end.Line && line < count; ++line) {
            const QString &text = FLines->GetTextLines(line);
            length += (isLong(text) ? 0 : text.size()) +
                      (FLines->GetFlags(line).Contains(TWrenpadStringFlag::sfEmptyLine)
                           ? 0
                           : FLines->LineBreakLength(line));
        }
        // The last line up to the end, taken whole when the end is past it and it is long.
        const QString *last = end.Line < count ? &FLines->GetTextLines(end.Line) : nullptr;
        // With the end at Char 1 nothing of the last line is taken, only the break before it. The
        // end is also limited to the line's size, so a position beyond the text adds nothing.
        const qsizetype lastTaken = last ? qMin<qsizetype>(qMax(0, end.Char - 1), last->size()) : 0;
        const bool lastWhole = last && lastTaken == last->size() && isLong(*last);
        if (!lastWhole)
            length += lastTaken;
        result.reserve(length);
        // The first line from its start on, taken whole when it is long.
        if (firstWhole)
            parts.Longs.push_back({0, first});
        else
            result += first.mid(start.Char - 1);
        result += lineBreak(start.Line);
        for (int line = start.Line + 1; line < end.Line && line < count; ++line) {
            const QString &text = FLines->GetTextLines(line);
            // The size of the short text at this moment is the place where the long line belongs,
            // so it must be recorded before the line break is appended.
            if (isLong(text))
                parts.Longs.push_back({result.size(), text});
            else
                result += text;
            if (!FLines->GetFlags(line).Contains(TWrenpadStringFlag::sfEmptyLine))
                result += lineBreak(line);
        }
        if (lastWhole)
            parts.Longs.push_back({result.size(), *last});
        else if (last)
            result += last->left(lastTaken);
        return parts;
    }
    // The sides of the block are view columns, so that it stays straight on the screen when tabs
    // give its lines different character positions. Each row turns the two columns back into
    // characters of its own line.
    const TWrenpadViewPosition startView = TextToViewPosition(start);
    const TWrenpadViewPosition endView = TextToViewPosition(end);
    const int leftColumn = qMin(startView.Column, endView.Column);
    const int rightColumn = qMax(startView.Column, endView.Column);
    const bool trim = FOptions.Contains(TWrenpadOption::eoTrimTrailingSpaces);
    for (int row = startView.Row; row <= endView.Row; ++row) {
        const TWrenpadTextPosition left = ViewToTextPosition({leftColumn, row});
        const TWrenpadTextPosition right = ViewToTextPosition({rightColumn, row});
        if (left.Line < 0 || left.Line >= count)
            continue;
        const QString &text = FLines->GetTextLines(left.Line);
        const int width = right.Char - left.Char;
        const QString part = text.mid(left.Char - 1, width);
        result += part;
        // A row that ends inside the block is filled with spaces to the full width. For columns 3
        // to 8 over "abcde", width is 5 and the part is "cde", so 2 spaces follow. A row with no
        // text in the block gets none, nor does any row when trailing spaces are trimmed.
        if (!trim && !part.isEmpty() && part.size() < width)
            result += QString(width - int(part.size()), QLatin1Char(' '));
        result += lineBreak(left.Line);
    }
    return parts;
}

// The range is written over the selection's two positions and read back through SelectedText, so
// those positions hold the range afterwards; only the mode is put back. As with any selected text,
// the result is empty while the selection is not visible.
QString TCustomWrenpad::GetTextBetween(const TWrenpadTextPosition &ATextBeginPosition,
                                       const TWrenpadTextPosition &ATextEndPosition)
{
    const TWrenpadSelectionMode mode = FSelection->Mode();
    FSelection->SetMode(TWrenpadSelectionMode::smNormal);
    FPosition.SelectionStart = ATextBeginPosition;
    FPosition.SelectionEnd = ATextEndPosition;
    const QString result = SelectedText();
    FSelection->SetMode(mode);
    return result;
}

int TCustomWrenpad::TextPositionToCharIndex(const TWrenpadTextPosition &ATextPosition)
{
    int result = 0;
    const int lines = qMin(ATextPosition.Line, FLines->Count());
    for (int i = 0; i < lines; ++i)
        result += FLines->StringLength(i) + FLines->LineBreakLength(i);
    return result + ATextPosition.Char - 1;
}

TWrenpadTextPosition TCustomWrenpad::CharIndexToTextPosition(int AIndex, const TWrenpadTextPosition &AStart,
                                                             bool ACountLineBreaks)
{
    const int count = FLines->Count();
    int line = qMax(0, AStart.Line);
    int character = qMax(1, AStart.Char);
    int remaining = qMax(0, AIndex);
    while (true) {
        // Past the end of the text the result is Char 0 on the line after the last, which is not a
        // place in the document. A caller that needs a real position has to limit it.
        if (line >= count)
            return {0, count};
        const int length = FLines->StringLength(line);
        const int rest = qMax(0, length + 1 - character);
        // An index that falls exactly on the end of a line stays there and does not move to the
        // start of the next one.
        if (remaining <= rest)
            return {character + remaining, line};
        remaining -= rest;
        if (ACountLineBreaks) {
            const int lineBreak = FLines->LineBreakLength(line);
            // An index inside a line break gives a Char beyond the line's end, so that it still
            // converts back to the same index. After "abc" with a break of 2, index 4 becomes Char
            // 5.
            if (remaining < lineBreak)
                return {length + 1 + remaining, line};
            remaining -= lineBreak;
        }
        ++line;
        character = 1;
    }
}

int TCustomWrenpad::CaretIndex()
{
    return TextPositionToCharIndex(TextPosition());
}

void TCustomWrenpad::SetCaretIndex(int AValue)
{
    SetTextPosition(CharIndexToTextPosition(AValue, {1, 0}, true));
}

// Gives the null character for a position outside the text. With ASelect the two ends are written
// directly around that one character, without the limits, the repaint and the event of the
// selection setters.
QChar TCustomWrenpad::GetCharAtTextPosition(const TWrenpadTextPosition &ATextPosition, bool ASelect)
{
    QChar result(0);
    if (ATextPosition.Line >= 0 && ATextPosition.Line < FLines->Count()) {
        const QString &text = FLines->GetTextLines(ATextPosition.Line);
        if (ATextPosition.Char >= 1 && ATextPosition.Char <= text.size())
            result = text[ATextPosition.Char - 1];
    }
    if (ASelect) {
        FPosition.SelectionStart = ATextPosition;
        FPosition.SelectionEnd = {ATextPosition.Char + 1, ATextPosition.Line};
    }
    return result;
}

QChar TCustomWrenpad::CharAtCursor()
{
    return GetCharAtTextPosition(TextPosition());
}

// Char is one-based, so the character before the caret is at index Char - 2: with the caret at
// Char 4 it is the third one. A caret just after the text gives the last character, one further
// out the null character.
QChar TCustomWrenpad::PreviousCharAtCursor()
{
    const TWrenpadTextPosition position = TextPosition();
    if (position.Char <= 1 || position.Line < 0 || position.Line >= FLines->Count())
        return QChar(0);
    const QString &text = FLines->GetTextLines(position.Line);
    if (text.isEmpty() || position.Char - 1 > text.size())
        return QChar(0);
    return text[position.Char - 2];
}

bool TCustomWrenpad::IsCaretOnFirstLine()
{
    return TextPosition().Line == 0;
}

bool TCustomWrenpad::IsCaretOnLastLine()
{
    return TextPosition().Line == FLines->Count() - 1;
}

// A single line of nothing but what TextTrim removes counts as empty; two lines never do, even
// when both have no text.
bool TCustomWrenpad::IsEmpty() const
{
    const int count = FLines->Count();
    return count == 0 || (count == 1 && TextTrim(FLines->GetTextLines(0)).isEmpty());
}

// Conversions

bool TCustomWrenpad::LineHasNoTabs(int ALine)
{
    // A line outside the document has no tabs to expand, so callers may then count one column per
    // character.
    if (ALine < 0 || ALine >= FLines->Count())
        return true;
    const TWrenpadStringFlags flags = FLines->GetFlags(ALine);
    if (flags.Contains(TWrenpadStringFlag::sfHasNoTabs))
        return true;
    // The mark for tabs is relied on only while the expanded length is known; otherwise the text
    // is searched. Only the answer "no tabs" is stored here, so whatever changes a line's text has
    // to clear that flag.
    if (flags.Contains(TWrenpadStringFlag::sfHasTabs) &&
        !flags.Contains(TWrenpadStringFlag::sfExpandedLengthUnknown))
        return false;
    const bool noTabs = !FLines->GetTextLines(ALine).contains(u'\t');
    if (noTabs)
        FLines->IncludeFlag(ALine, TWrenpadStringFlag::sfHasNoTabs);
    return noTabs;
}

// Keeps the tab places of one long line, the last one asked for, and gives null for a short line.
// The result points into that single entry, so it must not be used after a call for another line.
const TWrenpadTabStops *TCustomWrenpad::TabStopsOf(const QString &AText)
{
    // Below this a scan of the line costs no more than a look-up.
    constexpr qsizetype shortLine = 4096;
    if (AText.size() < shortLine)
        return nullptr;
    const int tabWidth = qMax(1, FLines->TabWidth());
    const bool columns = FLines->Columns();
    TWrenpadTabStops &stops = FTabStops;
    // The same data is the same text: a string shared with the one kept here cannot change.
    if (stops.Text.constData() == AText.constData() && stops.Text.size() == AText.size() &&
        stops.TabWidth == tabWidth && stops.Columns == columns)
        return &stops;
    stops.Text = AText;
    stops.TabWidth = tabWidth;
    stops.Columns = columns;
    stops.Chars.clear();
    stops.ColumnsBefore.clear();
    const QChar *characters = AText.constData();
    int column = 0;
    // Chars gets the index of each tab and ColumnsBefore the columns in front of it, both rising,
    // as the binary searches need. If the tab in "ab", tab, "c" fills 2 columns, both lists hold 2
    // and the "c" begins after 4 columns.
    for (qsizetype i = 0, length = AText.size(); i < length; ++i)
        if (characters[i].unicode() == u'\t') {
            stops.Chars.push_back(int(i));
            stops.ColumnsBefore.push_back(column);
            column += ExpandedWidthOfTab(column);
        } else {
            ++column;
        }
    return &stops;
}

// Gives the columns taken by the first AChars characters, with one column for each character asked
// for beyond the text. On a long line a binary search for the last tab replaces the walk.
int TCustomWrenpad::ExpandedColumnOfLine(const QString &AText, int AChars)
{
    const TWrenpadTabStops *stops = TabStopsOf(AText);
    if (!stops)
        return ExpandedColumnOf(AText, AChars);
    const int length = int(AText.size());
    const int walked = qMin(AChars, length);
    int columns = 0;
    if (walked > 0) {
        // The last tab before the walked characters; each character after it is one column.
        const auto tabs =
            std::lower_bound(stops->Chars.begin(), stops->Chars.end(), walked) - stops->Chars.begin();
        if (tabs == 0) {
            columns = walked;
        } else {
            const int before = stops->ColumnsBefore[std::size_t(tabs - 1)];
            // Columns before the tab, the tab itself, then one for each character after it. With a
            // tab at index 2, 2 columns before it, a tab width there of 2 and 4 characters walked:
            // 2 + 2 + 4 - 2 - 1 = 5.
            columns = before + ExpandedWidthOfTab(before) + walked - stops->Chars[std::size_t(tabs - 1)] - 1;
        }
    }
    if (AChars > length)
        columns += AChars - length;
    return columns;
}

// Rows are counted from 1. This has to hold before FRows.Wrap is asked for a row number that came
// from outside.
bool TCustomWrenpad::WrapRowStartKnown(int ARow) const
{
    return FRows.Wrapped() && ARow >= 1 && ARow <= FRows.Count();
}

// Plain cells are the codes 32 to 126 and 161 to 255. A tab, a control character, the no-break
// space or anything above 255 makes the line a measured one. Either answer is kept as a flag, so
// the scan runs once until the flags are cleared.
bool TCustomWrenpad::LineHasPlainCells(int ALine)
{
    if (ALine < 0 || ALine >= FLines->Count())
        return false;
    const TWrenpadStringFlags flags = FLines->GetFlags(ALine);
    if (flags.Contains(TWrenpadStringFlag::sfPlainCells))
        return true;
    if (flags.Contains(TWrenpadStringFlag::sfOtherCells))
        return false;
    const QString &text = FLines->GetTextLines(ALine);
    const QChar *characters = text.constData();
    bool plain = true;
    for (qsizetype i = 0, length = text.size(); i < length && plain; ++i) {
        const char16_t c = characters[i].unicode();
        plain = (c >= 32 && c < 127) || (c > 160 && c < 256);
    }
    FLines->IncludeFlag(ALine, plain ? TWrenpadStringFlag::sfPlainCells : TWrenpadStringFlag::sfOtherCells);
    return plain;
}

// Tells whether pixels can be had by multiplying, without running the highlighter. The flags
// describe the stored line only, so a text passed in is accepted just when it is that very string
// object, not merely an equal one.
bool TCustomWrenpad::RowIsCellArithmetic(int ALine, const QString *ALineText)
{
    if (!FPaintHelper->FixedSizeFont() || CharWidth() <= 0 || ALine < 0 || ALine >= FLines->Count())
        return false;
    if (ALineText && ALineText != &FLines->GetTextLines(ALine))
        return false;
    return LineHasPlainCells(ALine);
}

// Uses the same row limits as WalkRow, so that the short way and the walk agree. A line of 25
// characters with a row of 8 starting after 10 gives 8; its last row, starting after 18, gives 7.
// The line must exist, which RowIsCellArithmetic checks beforehand.
int TCustomWrenpad::RowCharacterCount(int ARow, int ALine)
{
    const int length = FLines->StringLength(ALine);
    int skip = 0;
    int rowChars = INT_MAX;
    if (WordWrapActive() && WrapRowStartKnown(ARow)) {
        const int line = ALine + 1;
        const TWrenpadRowWrap &wrap = FRows.Wrap(ARow);
        skip = wrap.CharsBefore;
        if (ARow < FRows.Count() && FRows.Line(ARow + 1) == line)
            rowChars = wrap.Length;
    }
    return qMax(0, qMin(length - skip, rowChars));
}

// Turns a zero-based line and one-based character into a one-based row and column, both with tabs
// expanded and, when wrapped, with the row found inside the line. Neither the line nor the
// character has to exist: text beyond the line's end counts one column per character.
TWrenpadViewPosition TCustomWrenpad::TextToViewPosition(const TWrenpadTextPosition &ATextPosition)
{
    int row = LineNumberToRow(ATextPosition.Line + 1);
    static const QString empty;
    const QString &text = ATextPosition.Line >= 0 && ATextPosition.Line < FLines->Count()
                              ? FLines->GetTextLines(ATextPosition.Line)
                              : empty;
    const int chars = ATextPosition.Char - 1;
    if (IsControlVisible() && WordWrapActive() && GetWordWrapWidth() > 0 && FRows.Count() > 0 &&
        FRows.Wrapped()) {
        // Rows are walked by their lengths, so that only the position's own row is expanded. A
        // position one past a row's last character stays at the end of that row.
        row = qMin(row, FRows.Count());
        // With one row for each line the row is the line's only one: nothing of the table is read.
        const bool rowsAreLines = row >= 1 && RowsAreLines();
        int charsBefore = 0;
        int columnsBefore = 0;
        if (row >= 1) {
            // The row by the rows' starts: the first whose end reaches the position, else the last.
            const int start = row;
            // The line's last row, found from its first through the table's blocks.
            const int last = rowsAreLines ? start : FRows.LastRowOfLine(start);
            // CharsBefore is taken relative to the line's first row, so the search compares
            // offsets from the row where the line begins.
            const int startBefore = last == start ? 0 : FRows.Wrap(start).CharsBefore;
            int low = start;
            int high = last;
            // Finds the first row whose end is not before the position. With rows of 10, 10 and 5
            // characters, 10 characters before the position give the first row, column 11; 11 give
            // the second row, column 2.
            while (low < high) {
                const int middle = low + (high - low) / 2;
                const TWrenpadRowWrap &wrap = FRows.Wrap(middle);
                if (chars > wrap.CharsBefore - startBefore + wrap.Length)
                    low = middle + 1;
                else
                    high = middle;
            }
            row = low;
            // On the line's first row nothing comes before: its starts need not be read.
            if (row != start) {
                const TWrenpadRowWrap &first = FRows.Wrap(start);
                const TWrenpadRowWrap &found = FRows.Wrap(row);
                charsBefore = found.CharsBefore - first.CharsBefore;
                columnsBefore = found.ColumnsBefore - first.ColumnsBefore;
            }
        }
        // Only the characters between the row's start and the position are expanded; a position
        // past the text stops at the text's end here.
        const int walked = qBound(0, qMin(chars, int(text.size())) - charsBefore, int(text.size()));
        int columns = LineHasNoTabs(ATextPosition.Line)
                          ? walked
                          : ExpandedWidth(QStringView(text).mid(charsBefore, walked), columnsBefore);
        // The part beyond the text is added as single columns. With 25 characters, a row starting
        // after 20 and 30 characters before the position, 5 columns are walked and 5 added, which
        // gives column 11.
        if (chars > int(text.size()))
            columns += chars - qMax(int(text.size()), charsBefore);
        return {1 + columns, row};
    }
    if (LineHasNoTabs(ATextPosition.Line))
        return {1 + qMax(0, chars), row};
    return {1 + ExpandedColumnOfLine(text, chars), row};
}

// The reverse of TextToViewPosition: finds the row's first character and goes on from there until
// the column is reached. Three ways do the same, a direct step without tabs, a search in the tab
// list of a long line and a walk for the rest.
TWrenpadTextPosition TCustomWrenpad::ViewToTextPosition(const TWrenpadViewPosition &AViewPosition)
{
    const int line = RowToLineNumber(AViewPosition.Row);
    static const QString empty;
    const QString &text = line >= 1 && line <= FLines->Count() ? FLines->GetTextLines(line - 1) : empty;
    int charsBefore = 0;
    int columnsBefore = 0;
    bool added = false;
    if (WordWrapActive() && WrapRowStartKnown(AViewPosition.Row)) {
        if (RowsAreLines()) {
            // Every row starts its line: nothing before it, no row of the line above it.
        } else {
            const int row = AViewPosition.Row;
            const TWrenpadRowWrap &wrap = FRows.Wrap(row);
            charsBefore = wrap.CharsBefore;
            columnsBefore = wrap.ColumnsBefore;
            added = row > 1 && FRows.Line(row - 1) == line;
        }
    }
    // Walk the characters from the row start; a column inside a tab's expansion gives the character
    // after the tab. On a continuation row the column stops at the line end.
    const int target = columnsBefore + AViewPosition.Column;
    // Columns are counted from the start of the line, not of the row, so that tabs expand as they
    // do in the whole line. On a row with 10 characters and 10 columns before it, column 2 gives
    // target 12, current 11 and first character 11.
    const int length = int(text.size());
    const QChar *characters = text.constData();
    int current = columnsBefore + 1;
    int character = qMin(charsBefore, length) + 1;
    if (current < target && LineHasNoTabs(line - 1)) {
        // One column per character: step there at once.
        character += target - current;
        // A continuation row must not run past its line's end; a row that begins a line may, which
        // lets the caret stand beyond the text.
        if (added)
            character = qMin(character, length + 1);
        current = target;
    }
    const TWrenpadTabStops *stops = nullptr;
    // The tab list counts from the start of the line, so it serves only rows with nothing before
    // them. Short lines give no list and fall through to the walk.
    if (current < target && charsBefore == 0 && columnsBefore == 0 && !added && (stops = TabStopsOf(text))) {
        // The first character whose columns before it reach the target: past the last tab that
        // starts before the target, one column per character (beyond the line end as well).
        const int wanted = target - 1;
        const auto tabs = std::lower_bound(stops->ColumnsBefore.begin(), stops->ColumnsBefore.end(), wanted) -
                          stops->ColumnsBefore.begin();
        int chars = wanted;
        if (tabs > 0) {
            const int tab = stops->Chars[std::size_t(tabs - 1)];
            const int before = stops->ColumnsBefore[std::size_t(tabs - 1)];
            const int after = before + ExpandedWidthOfTab(before);
            // With a tab at index 2 that fills columns 3 and 4, column 4 lies inside it and gives
            // Char 4, the character after the tab. Column 6 gives 2 + 1 + 5 - 4 = 4 characters
            // before it, so Char 5. Column 3 is the tab itself and is not counted as past it.
            chars = after >= wanted ? tab + 1 : tab + 1 + wanted - after;
        }
        character = chars + 1;
        current = target;
    }
    while (current < target) {
        if (character <= length && characters[character - 1].unicode() == u'\t')
            current += ExpandedWidthOfTab(current - 1);
        else if (character > length && added)
            break;
        else
            ++current;
        ++character;
    }
    // A position must not fall between a character and the marks that combine with it, so it moves
    // on to the next base character or the line's end.
    while (character <= length && IsMark(characters[character - 1]))
        ++character;
    return {character, line - 1};
}

// Gives the left edge of the column and the top of the row, after scrolling. The point may lie
// outside the visible area, with negative values for rows above the top line or columns scrolled
// away.
QPoint TCustomWrenpad::ViewPositionToPixels(const TWrenpadViewPosition &AViewPosition,
                                            const QString *ALineText)
{
    const int cw = CharWidth();
    int y = (AViewPosition.Row - FLineNumbers.TopLine) * LineHeight();
    if (FSimpleMode) {
        int x = (AViewPosition.Column - 1) * cw + FLeftMarginWidth;
        const int h = FScrollHelper.HorizontalPosition;
        // In simple mode the scroll offset is rounded down to whole characters: with h 25 and a
        // character width of 10 the text moves by 20.
        if (h != 0 && cw > 0)
            x = x - h + (h % cw);
        return {x, y};
    }
    if (FRuler->Visible())
        y += FRuler->Height();
    const int target = AViewPosition.Column - 1;
    if (RowIsCellArithmetic(RowToLineNumber(AViewPosition.Row) - 1, ALineText)) {
        // Every character is one cell of the fixed font.
        return {FLeftMarginWidth + qMax(0, target) * cw - FScrollHelper.HorizontalPosition, y};
    }
    int x = 0;
    bool found = false;
    int columns = 0;
    int pixels = 0;
    WalkRow(
        AViewPosition.Row, ALineText,
        [&](const TRowPiece &APiece) {
            if (target < APiece.Column + APiece.Columns) {
                // Outside a tab each character is one column, so the columns into the piece also
                // serve as a character count for measuring.
                const int inside = target - APiece.Column;
                if (APiece.Text[0].unicode() == u'\t') {
                    x = APiece.X + inside * cw;
                } else if (APiece.RightToLeft) {
                    // Right-to-left text begins at the piece's right edge, so the width of the
                    // characters before the position is taken off there: X 100, width 60 and 20
                    // before give 140.
                    x = APiece.X + APiece.Width -
                        GetTokenWidth(APiece.Text, inside, APiece.LineColumn, false, true);
                } else {
                    x = APiece.X + GetTokenWidth(APiece.Text, inside, APiece.LineColumn, false, false);
                }
                found = true;
                return false;
            }
            return true;
        },
        columns, pixels);
    // No piece held the column, so it lies after the row's text and is reached in whole character
    // widths from there.
    if (!found)
        x = pixels + qMax(0, target - columns) * cw;
    return {FLeftMarginWidth + x - FScrollHelper.HorizontalPosition, y};
}

// Finds the column boundary nearest to a pixel in the given row. It has the same short way for
// plain cells and the same row walk as ViewPositionToPixels, and the two have to stay in step for
// a click to land where the caret is drawn.
TWrenpadViewPosition TCustomWrenpad::PixelsToViewColumn(int X, int ARow, const QString *ALineText)
{
    TWrenpadViewPosition result{1, ARow};
    const int h = FScrollHelper.HorizontalPosition;
    if (h == 0 && X < FLeftMarginWidth)
        return result;
    const int cw = qMax(1, CharWidth());
    // Half a character is added so that the point rounds to the nearer boundary. With width 10 and
    // no margin or scrolling, X 14 gives 19 and column 2, X 15 gives 20 and column 3.
    const int p = X + h + cw / 2 - FLeftMarginWidth;
    if (FSimpleMode) {
        result.Column = (p + 1) / cw + 1;
        return result;
    }
    const int line = RowToLineNumber(ARow) - 1;
    if (RowIsCellArithmetic(line, ALineText)) {
        // Every character is one cell: the point falls on the character whose right edge is the
        // first to reach it, as the walk below finds it.
        const qint64 chars = RowCharacterCount(ARow, line);
        // The product is made in 64 bits, as a very long line could overflow an int.
        if (chars > 0 && chars * cw >= qint64(p) + 1) {
            result.Column = 1 + (p > 0 ? p / cw : 0);
        } else {
            result.Column = 1 + int(chars);
            // Beyond the text, whole cells are counted without the half added above: 5 characters
            // of width 10 and X 75 give 6 + 2 = 8. A wrapped row stops at its end instead, since
            // what follows belongs to the next row.
            if (!WordWrapActive())
                result.Column += int(qMax<qint64>(0, (qint64(X) + h - FLeftMarginWidth - chars * cw) / cw));
        }
        return result;
    }
    bool found = false;
    int columns = 0;
    int pixels = 0;
    WalkRow(
        ARow, ALineText,
        [&](const TRowPiece &APiece) {
            // A token whose right edge only reaches the point is not passed yet: the point may round
            // to the boundary before its last character, as inside the token.
            if (APiece.X + APiece.Width < p + 1)
                return true;
            int inside = 0;
            if (APiece.Text[0].unicode() == u'\t') {
                // A tab is one character but several columns, so it is stepped through column by
                // column.
                while (inside < APiece.Columns && APiece.X + (inside + 1) * cw < p + 1)
                    ++inside;
            } else {
                // The characters before the first cluster at which the width reaches the point.
                const QStringView text = APiece.Text;
                qsizetype i = 0;
                while (i < text.size()) {
                    qsizetype end = i + 1;
                    // A surrogate pair and the marks after a character are measured as one
                    // cluster, so the found column never splits them.
                    if (text[i].isHighSurrogate() && end < text.size() && text[end].isLowSurrogate())
                        ++end;
                    while (end < text.size() && IsMark(text[end]))
                        ++end;
                    const int width =
                        GetTokenWidth(text, int(end), APiece.LineColumn, false, APiece.RightToLeft);
                    if (APiece.X + width >= p + 1)
                        break;
                    i = end;
                }
                // In right-to-left text the clusters passed from the left edge are the last ones
                // in reading order, so the count is turned round.
                inside = APiece.RightToLeft ? int(text.size() - i) : int(i);
            }
            result.Column = 1 + APiece.Column + inside;
            found = true;
            return false;
        },
        columns, pixels);
    if (!found) {
        result.Column = 1 + columns;
        if (!WordWrapActive())
            result.Column += qMax(0, (X + h - FLeftMarginWidth - pixels) / cw);
    }
    return result;
}

// The offset counts from the top visible row and is not limited. The ruler takes its height off
// only outside simple mode, as in ViewPositionToPixels.
int TCustomWrenpad::GetRowOffsetAtY(int Y)
{
    if (FRuler->Visible() && !FSimpleMode)
        Y -= FRuler->Height();
    return Y / qMax(1, LineHeight());
}

int TCustomWrenpad::GetRowAtY(int Y)
{
    // The upper limit is applied first, so that a count of 0 still gives row 1.
    return qMax(1, qMin(FLineNumbers.TopLine + GetRowOffsetAtY(Y), LineNumbersCount()));
}

TWrenpadViewPosition TCustomWrenpad::PixelsToViewPosition(int X, int Y)
{
    return PixelsToViewColumn(X, GetRowAtY(Y));
}

// The row is limited to the document before its wrap data is read.
TWrenpadTextPosition TCustomWrenpad::PixelsToTextPosition(int X, int Y)
{
    TWrenpadViewPosition position = PixelsToViewPosition(X, Y);
    position.Row = qBound(1, position.Row, qMax(1, FLineNumbers.Count));
    if (WordWrapActive() && WrapRowStartKnown(position.Row)) {
        const int viewLength = FRows.Wrap(position.Row).ViewLength;
        // A click to the right of a wrapped row stays at that row's end, one after its last
        // column; without the limit it could count as text of the next row. A stored length of 0
        // sets no limit.
        if (viewLength != 0)
            position.Column = qBound(1, position.Column, viewLength + 1);
    }
    return ViewToTextPosition(position);
}

// Gives false when the mouse is outside the control or to the right of the text in the last line.
// In the second case ATextPosition has been written already, so only the result tells whether it
// may be used.
bool TCustomWrenpad::GetTextPositionOfMouse(TWrenpadTextPosition &ATextPosition)
{
    const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
    if (point.x() < 0 || point.y() < 0 || point.x() > width() || point.y() > height())
        return false;
    ATextPosition = PixelsToTextPosition(point.x(), point.y());
    const int count = FLines->Count();
    return !(count > 0 && ATextPosition.Line == count - 1 &&
             ATextPosition.Char > FLines->StringLength(count - 1));
}

// With wrapping at the right margin, the margin sets the count and the window's width has no say.
// Otherwise it is the column at the right edge; QRect::right is the last pixel inside, hence the 1
// added.
int TCustomWrenpad::GetVisibleChars(int ARow, const QString *ALineText)
{
    if (WordWrapActive() && FWordWrap->Width() == TWrenpadWordWrapWidth::wwwRightMargin)
        return FRightMargin->Position();
    return PixelsToViewColumn(TextAreaRect().right() + 1, ARow, ALineText).Column;
}

// Words

bool TCustomWrenpad::IsWordBreakChar(QChar AChar)
{
    // The highlighter can take characters out of the default set, so that they belong to words in
    // its language. Its set is asked only for codes up to 255.
    const char16_t c = AChar.unicode();
    if (c > 255)
        return false;
    return IsDefaultWordBreakChar(c) && !FHighlighter->ExcludedWordBreakCharacters().test(c);
}

// Widens from the position to both sides while word characters follow; end is one past the last.
// In "foo bar" Char 5 gives start 5 and end 8, so "bar". A break character at the position gives
// an empty text, unless the caller allowed it.
QString TCustomWrenpad::WordAtTextPosition(const TWrenpadTextPosition &ATextPosition, bool ASelect,
                                           const TWrenpadCharSet &AAllowedBreakChars)
{
    if (ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
        return {};
    const QString &text = FLines->GetTextLines(ATextPosition.Line);
    const int length = int(text.size());
    const auto isWordChar = [&](QChar AChar) {
        return !IsWordBreakChar(AChar) || (AChar.unicode() < 256 && AAllowedBreakChars.test(AChar.unicode()));
    };
    // An allowed break character counts as a word character at the position too, so that a position
    // on the "#" of "#1a2B3c" finds the same word as one inside it.
    if (length == 0 || ATextPosition.Char < 1 || ATextPosition.Char > length ||
        !isWordChar(text[ATextPosition.Char - 1]))
        return {};
    int end = ATextPosition.Char;
    while (end <= length && isWordChar(text[end - 1]))
        ++end;
    int start = ATextPosition.Char;
    while (start > 1 && isWordChar(text[start - 2]))
        --start;
    const TWrenpadSelectionOptions options = FSelection->Options();
    // Only the start moves here: in "3.14" a position on the "1" has start 3, and going back over
    // the point and the "3" brings it to 1.
    if (options.Contains(TWrenpadSelectionOption::soExpandRealNumbers))
        while (start > 1) {
            const QChar c = text[start - 2];
            if (c == u'.' || c.isDigit() || c == u'E' || c == u'e')
                --start;
            else
                break;
        }
    if (options.Contains(TWrenpadSelectionOption::soExpandPrefix))
        while (start > 1 && FSelection->PrefixCharacters().contains(text[start - 2]))
            --start;
    // The ends are written directly, without the repaint and the event of the selection setters; a
    // caller that wants them has to see to it.
    if (ASelect) {
        FPosition.SelectionStart = {start, ATextPosition.Line};
        FPosition.SelectionEnd = {end, ATextPosition.Line};
    }
    return text.mid(start - 1, end - start);
}

QString TCustomWrenpad::WordAtCursor()
{
    return WordAtTextPosition(TextPosition());
}

QString TCustomWrenpad::WordAtMouse(bool ASelect)
{
    TWrenpadTextPosition position;
    if (!GetTextPositionOfMouse(position))
        return {};
    return WordAtTextPosition(position, ASelect);
}

QString TCustomWrenpad::GetWordAtPixels(int X, int Y)
{
    return WordAtTextPosition(PixelsToTextPosition(X, Y));
}

// Finds the first word end at or after the position and returns the place just after it. In "foo
// bar" Char 2 gives 4, and Char 4, the space, gives 8. With no word left the result is the end of
// the line; a position outside the text comes back unchanged.
TWrenpadTextPosition TCustomWrenpad::WordEnd(const TWrenpadTextPosition &ATextPosition)
{
    if (ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
        return ATextPosition;
    const QString &text = FLines->GetTextLines(ATextPosition.Line);
    const int length = int(text.size());
    if (ATextPosition.Char < 1 || ATextPosition.Char > length)
        return ATextPosition;
    for (int k = ATextPosition.Char; k <= length; ++k)
        if (!IsWordBreakChar(text[k - 1]) && (k == length || IsWordBreakChar(text[k])))
            return {k + 1, ATextPosition.Line};
    return {length + 1, ATextPosition.Line};
}

// Goes back to the nearest place where a word character follows a break. In "foo bar" Char 7 gives
// 5 and Char 4, the space, gives 1. A position past the text starts from the last character, and
// Char 1 is the result when no such place is found.
TWrenpadTextPosition TCustomWrenpad::WordStart(const TWrenpadTextPosition &ATextPosition)
{
    if (ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
        return ATextPosition;
    const QString &text = FLines->GetTextLines(ATextPosition.Line);
    const int character = qMin(ATextPosition.Char, int(text.size()));
    for (int r = character; r > 1; --r)
        if (IsWordBreakChar(text[r - 2]) && !IsWordBreakChar(text[r - 1]))
            return {r, ATextPosition.Line};
    return {1, ATextPosition.Line};
}

// Selects the word around the position and puts the caret at its end. A position just after a word
// takes that word, as the start looks at the character before it: Char 4 in "foo bar" selects
// "foo".
void TCustomWrenpad::SelectWordAtTextPosition(TWrenpadTextPosition ATextPosition)
{
    const int count = FLines->Count();
    ATextPosition.Char = qMax(1, ATextPosition.Char);
    ATextPosition.Line = qBound(0, ATextPosition.Line, qMax(0, count - 1));
    const QString text = count > 0 ? FLines->GetTextLines(ATextPosition.Line) : QString();
    const int length = int(text.size());
    // To the right of the text no word is chosen; the caret just goes to the line's end.
    if (ATextPosition.Char > length + 1) {
        SetTextPosition({length + 1, ATextPosition.Line});
        return;
    }
    // Outside a selection command neither the caret nor the selection is touched.
    if (!FState.ExecutingSelectionCommand)
        return;
    int end = ATextPosition.Char;
    while (end <= length && !IsWordBreakChar(text[end - 1]))
        ++end;
    int start = ATextPosition.Char;
    while (start > 1 && !IsWordBreakChar(text[start - 2]))
        --start;
    const TWrenpadSelectionOptions options = FSelection->Options();
    const auto isNumberChar = [](QChar c) { return c == u'.' || c.isDigit() || c == u'E' || c == u'e'; };
    // A word that begins with a digit grows both ways over digits, points and exponent letters: on
    // the "1" of "3.14" start goes from 3 to 1, while from the "3" end goes from 2 to 5.
    if (options.Contains(TWrenpadSelectionOption::soExpandRealNumbers) && start <= length &&
        text[start - 1].isDigit()) {
        while (start > 1 && isNumberChar(text[start - 2]))
            --start;
        end = qMax(end, start);
        while (end <= length && isNumberChar(text[end - 1]))
            ++end;
    }
    if (options.Contains(TWrenpadSelectionOption::soExpandPrefix))
        while (start > 1 && FSelection->PrefixCharacters().contains(text[start - 2]))
            --start;
    SetTextPositionAndSelection({end, ATextPosition.Line}, {start, ATextPosition.Line},
                                {end, ATextPosition.Line});
    Repaint();
}

void TCustomWrenpad::SelectWordAtCaret()
{
    SelectWordAtTextPosition(TextPosition());
}

// Selects the line's text without its line break and leaves the caret at the end of the line.
void TCustomWrenpad::SelectCaretLine()
{
    const TWrenpadTextPosition caret = TextPosition();
    const int length = caret.Line < FLines->Count() ? FLines->StringLength(caret.Line) : 0;
    SetTextPositionAndSelection({length + 1, caret.Line}, {1, caret.Line}, {length + 1, caret.Line});
    FLast.DblClick = 0;
    if (OnCaretChanged)
        OnCaretChanged(this, caret.Char, caret.Line, 0);
}

// Reads the stored ends in either order and looks for a break character between them. Equal ends
// leave nothing to check and give true, so the result does not tell whether anything is selected.
bool TCustomWrenpad::IsWordSelected()
{
    const TWrenpadTextPosition start = FPosition.SelectionStart;
    const TWrenpadTextPosition end = FPosition.SelectionEnd;
    if (start.Line != end.Line || start.Line < 0 || start.Line >= FLines->Count())
        return false;
    const QString &text = FLines->GetTextLines(start.Line);
    const int from = qMin(start.Char, end.Char);
    const int to = qMin(qMax(start.Char, end.Char), int(text.size()) + 1);
    for (int i = from; i < to; ++i)
        if (IsWordBreakChar(text[i - 1]))
            return false;
    return true;
}

// Gives the start of the word the position is in: Char 6 in "foo bar" goes back to the space at 4
// and returns 5. On a break character or outside the text the position is returned as it came.
TWrenpadTextPosition TCustomWrenpad::GetPreviousBreakPosition(TWrenpadTextPosition ATextPosition)
{
    if (ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
        return ATextPosition;
    const QString &text = FLines->GetTextLines(ATextPosition.Line);
    const auto charAt = [&text](int AChar) {
        return AChar >= 1 && AChar <= text.size() ? text[AChar - 1] : QChar(0);
    };
    if (ATextPosition.Char < 1 || ATextPosition.Char > text.size() ||
        IsWordBreakChar(charAt(ATextPosition.Char)))
        return ATextPosition;
    int position = ATextPosition.Char;
    while (position >= 1 && !IsWordBreakChar(charAt(position)))
        --position;
    return {position + 1, ATextPosition.Line};
}

// Judges by the character before the position, so at the start of a line or right after a break it
// stays where it is. Char 2 in "foo bar" returns 4, the space.
TWrenpadTextPosition TCustomWrenpad::GetNextBreakPosition(TWrenpadTextPosition ATextPosition)
{
    if (ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
        return ATextPosition;
    const QString &text = FLines->GetTextLines(ATextPosition.Line);
    const int length = int(text.size());
    if (ATextPosition.Char <= 1 || ATextPosition.Char - 1 > length ||
        IsWordBreakChar(text[ATextPosition.Char - 2]))
        return ATextPosition;
    int position = ATextPosition.Char;
    while (position < length && !IsWordBreakChar(text[position - 1]))
        ++position;
    if (position <= length && IsWordBreakChar(text[position - 1]))
        return {position, ATextPosition.Line};
    // The loop stops at the last character without testing it; when that one is no break either,
    // the word runs to the line's end. Char 6 in "foo bar" gives 8.
    return {length + 1, ATextPosition.Line};
}

// Without a loaded highlighter no character counts. The set is asked only for codes up to 255.
bool TCustomWrenpad::IsCommentChar(QChar AChar)
{
    return FHighlighter->Loaded() && AChar.unicode() <= 255 &&
           FHighlighter->CommentCharacters().test(AChar.unicode());
}

// Takes the unbroken run of comment characters around the position, not the comment's text. If "/"
// is one and the space is not, Char 3 in "a // b" gives "//".
QString TCustomWrenpad::GetCommentAtTextPosition(const TWrenpadTextPosition &ATextPosition)
{
    if (ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
        return {};
    const QString &text = FLines->GetTextLines(ATextPosition.Line);
    const int length = int(text.size());
    if (ATextPosition.Char < 1 || ATextPosition.Char > length || !IsCommentChar(text[ATextPosition.Char - 1]))
        return {};
    int start = ATextPosition.Char;
    while (start > 1 && IsCommentChar(text[start - 2]))
        --start;
    int end = ATextPosition.Char;
    while (end <= length && IsCommentChar(text[end - 1]))
        ++end;
    return text.mid(start - 1, end - start);
}

// Runs the highlighter from the line's start until the run that holds the position, so the cost
// grows with the line. AStart is one-based: a run from index 4 up to 9 holds Char 5 to 9 and gives
// 5. On failure the token is empty and the attribute null, while ATokenType and AStart keep the
// caller's values.
bool TCustomWrenpad::GetTokenAtTextPosition(const TWrenpadTextPosition &ATextPosition, QString &AToken,
                                            TWrenpadRangeType &ATokenType, int &AStart,
                                            TWrenpadHighlighterAttribute *&AAttribute)
{
    AToken.clear();
    AAttribute = nullptr;
    if (FSimpleMode || ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
        return false;
    const QString &text = FLines->GetTextLines(ATextPosition.Line);
    SetHighlighterRangeForLine(ATextPosition.Line);
    FHighlighter->SetLine(text);
    while (!FHighlighter->EndOfLine()) {
        // Consecutive tokens of one type form one run.
        const int runStart = FHighlighter->TokenPosition();
        const TWrenpadRangeType type = FHighlighter->TokenType();
        // The attribute is read before the highlighter moves on, so a run made of several tokens
        // reports that of its first one.
        TWrenpadHighlighterAttribute *attribute = FHighlighter->TokenAttribute();
        int runEnd = runStart + FHighlighter->TokenLength();
        FHighlighter->Next();
        while (!FHighlighter->EndOfLine() && FHighlighter->TokenType() == type) {
            runEnd = FHighlighter->TokenPosition() + FHighlighter->TokenLength();
            FHighlighter->Next();
        }
        if (ATextPosition.Char - 1 >= runStart && ATextPosition.Char - 1 < runEnd) {
            AToken = text.mid(runStart, runEnd - runStart);
            ATokenType = type;
            AStart = runStart + 1;
            AAttribute = attribute;
            return true;
        }
    }
    return false;
}
