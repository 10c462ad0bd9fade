// The text rows of the paint pass: tokens cut into runs with their colours, selection, search hits
// and fold marks. Only the visible rows are laid out, and of a long line only the tokens up to the
// right edge of the text area.

#include "editor/control/Wrenpad.h"

#include "editor/highlighting/Wrenpad.CodeFolding.Regions.h"
#include "editor/highlighting/Wrenpad.Highlighter.Rules.h"
#include "editor/model/Wrenpad.SpellCheck.h"
#include "platform/Encoding.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <climits>

namespace {

// Classes a character by how it is shown when it has no ink of its own. Codes 0, 10 and 13 fall
// through to esNone like ordinary text. AddTokenToRun asks only about the first character of a
// token and takes the answer for the whole of it.
TWrenpadEmptySpace EmptySpaceOf(char16_t AChar)
{
    switch (AChar) {
    case 9:
        return TWrenpadEmptySpace::esTab;
    case 26:
        return TWrenpadEmptySpace::esNull;
    case 32:
        return TWrenpadEmptySpace::esSpace;
    case 160:
        return TWrenpadEmptySpace::esNonBreakingSpace;
    case 8203:
        return TWrenpadEmptySpace::esZeroWidthSpace;
    default:
        break;
    }
    if ((AChar >= 1 && AChar <= 8) || AChar == 11 || AChar == 12 || (AChar >= 14 && AChar <= 25) ||
        (AChar >= 27 && AChar <= 31))
        return TWrenpadEmptySpace::esControlCharacter;
    return TWrenpadEmptySpace::esNone;
}

// Similar terms compare with these letters folded together.
char16_t FoldTermChar(char16_t AChar)
{
    if (AChar >= u'a' && AChar <= u'z')
        return char16_t(AChar - 32);
    // The dotted capital and the dotless small i both become I, as the plain i does above, so all
    // forms of that letter compare equal.
    switch (AChar) {
    case 0x00C7:
    case 0x00E7:
        return u'C';
    case 0x011E:
    case 0x011F:
        return u'G';
    case 0x0130:
    case 0x0131:
        return u'I';
    case 0x015E:
    case 0x015F:
        return u'S';
    default:
        return AChar;
    }
}

// The folding turns one character into one character, so terms of different length can be told
// apart without folding.
bool SameTerm(QStringView A, QStringView B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (FoldTermChar(A[i].unicode()) != FoldTermChar(B[i].unicode()))
            return false;
    return true;
}

// The characters of the ANSI code page above 127 that an unknown-character check must keep.
bool IsAnsiHighChar(char16_t AChar)
{
    static const char16_t chars[] = {338,  339,  352,  353,  376,  381,  382,  402,  710,
                                     732,  8211, 8212, 8216, 8217, 8220, 8221, 8222, 8224,
                                     8225, 8226, 8240, 8249, 8250, 8364, 8482};
    return std::find(std::begin(chars), std::end(chars), AChar) != std::end(chars);
}

// The selected characters of an extra caret on ALine, from its selection start to its column; only
// for carets that keep a selection start.
template <typename TCaret> bool CaretSelectionOnLine(const TCaret &ACaret, int ALine, int &AStart, int &AEnd)
{
    // Decided at compile time: for a caret type without a selection start the function still
    // compiles and reports no selection.
    if constexpr (requires {
                      ACaret.SelectionStart.Line;
                      ACaret.SelectionStart.Char;
                  }) {
        if (ACaret.SelectionStart.Line != ALine)
            return false;
        // The caret may stand on either side of its selection start, so the two are ordered here.
        // The end is exclusive.
        AStart = qMin(ACaret.SelectionStart.Char, ACaret.ViewPosition.Column);
        AEnd = qMax(ACaret.SelectionStart.Char, ACaret.ViewPosition.Column);
        return true;
    } else {
        Q_UNUSED(ACaret);
        Q_UNUSED(ALine);
        Q_UNUSED(AStart);
        Q_UNUSED(AEnd);
        return false;
    }
}

} // namespace

// Runs one paint pass over the rows AFirstRow to ALastRow. Each line's tokens go through
// PaintToken to AddTokenToRun, which gathers equal-looking ones into a run and has PaintRun draw
// it when the look changes. State shared along that way lives in FLinePaint and FTokenHelper, so
// the order of rows and tokens matters. The helper's style and colours are set back at the end.
void TCustomWrenpad::PaintLines(const QRect &ARect, int AFirstRow, int ALastRow, bool AMinimap)
{
    TWrenpadLinePaint &s = FLinePaint;
    // Everything the last pass left is cleared first: the positions reached in the hit and error
    // lists, the selection and the brush colour.
    s = TWrenpadLinePaint();
    s.Minimap = AMinimap;
    s.Focused = HasFocus();
    const bool rulerShown = FRuler->Visible() && !FSimpleMode;
    const int rulerHeight = rulerShown ? FRuler->Height() : 0;
    const int rowHeight = AMinimap ? FMinimap->CharHeight : LineHeight();
    if (rowHeight <= 0 || FPaintHelper->Handle() == nullptr)
        return;
    const TPaintRect area{ARect.left(), ARect.top(), ARect.left() + ARect.width(),
                          ARect.top() + ARect.height()};
    if (FHighlighter == FOwnHighlighter.get() && FHighlighter->Loaded() &&
        HighlighterDefinition().MainRules())
        s.MainAttribute = HighlighterDefinition().MainRules()->Attribute();

    const int topLine = FLineNumbers.TopLine;
    if (!AMinimap) {
        const std::vector<TWrenpadSearchItem> &items = FSearch->Items();
        const auto item = std::lower_bound(items.begin(), items.end(), topLine,
                                           [](const TWrenpadSearchItem &AItem, int ATop) {
                                               return AItem.BeginTextPosition.Line + 1 < ATop;
                                           });
        if (item != items.end())
            s.SearchIndex = int(item - items.begin());
        // The same search for spelling errors. The position is copied as well, so PaintToken can
        // compare each token with it without going to the list.
        if (FSpellCheck && FOptions.Contains(TWrenpadOption::eoSpellCheck)) {
            const auto &errors = FSpellCheck->Items();
            const auto error = std::lower_bound(errors.begin(), errors.end(), topLine,
                                                [](const std::unique_ptr<TWrenpadTextPosition> &AItem,
                                                   int ATop) { return AItem->Line + 1 < ATop; });
            if (error != errors.end()) {
                s.SpellIndex = int(error - errors.begin());
                s.SpellPosition = **error;
            }
        }
    }

    // The colours of the runs are the helper's until the rows are done.
    const TColor previousForeground = FPaintHelper->Color();
    const TColor previousBackground = FPaintHelper->BackgroundColor();
    // Only this first rectangle is computed; each later row starts where the one before ended, so
    // every row passed has to move it on, drawn or not.
    s.RowRect = {area.Left, area.Top, area.Right,
                 AMinimap ? (AFirstRow - FMinimap->TopLine + 1) * rowHeight : rowHeight + rulerHeight};
    // Depends on s.Minimap and has to come before the first GetRowSelectionRange, which reads the
    // positions it stores.
    PrepareSelection();

    const bool wordWrap = WordWrapActive();
    const bool folding = !AMinimap && !FSimpleMode && FCodeFolding->Visible();
    const int lineCount = FLines->Count();
    const int caretLine = FMultiEdit.Carets.empty() ? TextPosition().Line : -1;
    const bool multiEditLine =
        !FMultiEdit.Carets.empty() &&
        FCaret->MultiEdit().Options().Contains(TWrenpadCaretMultiEditOption::meoShowActiveLine);
    const TWrenpadRowTable &table = FRows;
    const bool wrapTable = wordWrap && table.Wrapped();
    // LineText is a pointer, so a row past the last line needs an empty string that outlives the
    // loop.
    static const QString empty;

    int row = AFirstRow;
    while (row <= ALastRow) {
        const int lineNumber = RowToLineNumber(row);
        s.Line = lineNumber - 1;
        s.MarkBackground = AMinimap ? clNone : GetMarkBackgroundColor(lineNumber);
        s.BookmarkOnLine = false;
        if (AMinimap && FMinimap->Options().Contains(TWrenpadMinimapOption::moShowBookmarks)) {
            QList<TWrenpadMark *> marks;
            FBookmarkList->GetMarksForLine(s.Line, marks);
            s.BookmarkOnLine = !marks.isEmpty();
        }
        s.LineText = s.Line >= 0 && s.Line < lineCount ? &FLines->GetTextLines(s.Line) : &empty;
        s.Skipped = 0;
        s.SkippedColumns = 0;
        // The row table keeps where each row starts in its line.
        if (wrapTable && row >= 1 && row <= table.Count()) {
            const TWrenpadRowWrap &wrap = table.Wrap(row);
            s.Skipped = wrap.CharsBefore;
            s.SkippedColumns = wrap.ColumnsBefore;
        }
        // Keeps the start within the text, so that LineLength below cannot become negative.
        s.Skipped = qMin(s.Skipped, int(s.LineText->size()));
        // Of a wrapped line only the characters of the rows to paint are read, unless its last
        // row is among them.
        int taken = -1;
        if (wrapTable && row >= 1 && row <= table.Count()) {
            taken = 0;
            // Adds up the rows to be painted. If rows 3 to 5 of a long line hold 80 characters
            // each, 240 are read; if the line's last row is among them, -1 means read to the end.
            for (int r = row; r <= ALastRow && r <= table.Count() && table.Line(r) == lineNumber; ++r) {
                if (r == table.Count() || table.Line(r + 1) != lineNumber) {
                    taken = -1;
                    break;
                }
                taken += table.Wrap(r).Length;
            }
        }
        if (taken >= 0)
            s.Text = s.LineText->mid(s.Skipped, taken);
        else
            s.Text = s.Skipped > 0 ? s.LineText->mid(s.Skipped) : *s.LineText;
        // Counts to the end of the line even when less was read, so that a text cut short is not
        // taken for the line's end by the line-break and selection tests.
        s.LineLength = int(s.LineText->size()) - s.Skipped;
        // Stays unlimited with word wrap, where rowLimit bounds each row instead.
        int charLimit = INT_MAX;
        if (!wordWrap)
            charLimit =
                AMinimap ? FMinimap->GetWidth() / qMax(1, CharWidth()) + 1 : GetVisibleChars(row, s.LineText);

        // Needs Skipped and Line as set above, and has to come before CollapsedTitle, which may
        // move the selection's end.
        GetRowSelectionRange();

        IWrenpadFoldRange *range = nullptr;
        bool collapsed = false;
        if (folding) {
            range = GetCollapsableFoldRange(lineNumber);
            // A range inside another collapsed one does not count: only the outermost one changes
            // the row's text.
            collapsed = range && range->Collapsed() && !range->ParentCollapsed();
            if (collapsed) {
                s.Text = CollapsedTitle(range, s.Text);
                s.LineLength = int(s.Text.size());
            }
        }

        // Has to follow CollapsedTitle, which sets the highlighter to a line of its own while it
        // looks for the open token's end.
        SetHighlighterRangeForLine(s.Line);
        FHighlighter->SetLine(s.Text);
        // The rest of a token that a wrapped row cut; the highlighter stays on that token.
        QStringView pending;
        int pendingPosition = 0;
        // Set once a line and then advanced by AddTokenToRun across its wrapped rows, so tabs on
        // later rows are still measured from the start of the line.
        s.Columns = s.SkippedColumns;
        const int firstRowOfLine = row;
        int rowStart = 0;

        // One turn for each row of the line. The highlighter is not restarted between rows; it
        // goes on from the token where the last row stopped.
        do {
            s.Row = row;
            // An italic spill at the end of one row must not shift the first run of the next.
            FItalic.Offset = 0;
            s.ActiveLine = multiEditLine ? std::any_of(FMultiEdit.Carets.begin(), FMultiEdit.Carets.end(),
                                                       [&](const TWrenpadMultiCaretRecord &ACaret) {
                                                           return ACaret.ViewPosition.Row == lineNumber;
                                                       })
                                         : s.Line == caretLine;
            s.InSyncEditBlock = false;
            s.InSearchBlock = false;
            s.Foreground = FColors->EditorForeground();
            // Asked for after the two block flags are cleared, so the row gets its own colour and
            // the block colours come in token by token.
            s.Background = GetLineBackground();
            s.UseHighlightColors = false;
            if (FHighlightLine->Active() && !s.Text.isEmpty())
                if (const TWrenpadHighlightLineItem *item = FHighlightLine->FindMatch(s.Text)) {
                    s.HighlightForeground = item->Foreground();
                    s.HighlightBackground = item->Background();
                    s.UseHighlightColors = true;
                }
            // The handler comes after the highlight rules, so it has the last word on the line's
            // colours.
            if (OnCustomLineColors)
                OnCustomLineColors(this, s.Line, s.UseHighlightColors, s.HighlightForeground,
                                   s.HighlightBackground);

            s.RunRect = s.RowRect;
            // RowFill is what TextOutClipped and FillRestOfRow compare with to skip fills, so it
            // must be exactly the colour the row is filled with below. The later choices win: a
            // line highlight goes over the minimap's tint.
            s.RowFill = s.Background;
            if (s.Minimap &&
                !FMinimap->Indicator().Options().Contains(TWrenpadMinimapIndicatorOption::ioUseBlending) &&
                FLineNumbers.TopLine <= row && row < FLineNumbers.TopLine + FLineNumbers.VisibleCount)
                s.RowFill = FColors->MinimapVisibleRows();
            if (s.UseHighlightColors && s.HighlightBackground != clNone)
                s.RowFill = s.HighlightBackground;
            // Nothing is drawn on the row yet, so at first no run in the row's own colour needs a
            // fill.
            s.FillDirtyRight = INT_MIN;
            s.InkRight = INT_MIN;
            FPaintHelper->SetBackgroundColor(s.RowFill);
            FillRect(s.RowRect.ToQRect());
            s.LineBreakRect = s.RowRect;
            // For a row with text the symbol starts out hidden at -100, and PaintRun brings it
            // into view once the line's last character is drawn. On an empty line it stays at the
            // row's start.
            if (!s.Text.isEmpty())
                s.LineBreakRect.Left = -100;
            FTokenHelper.Length = 0;
            FTokenHelper.Text.resize(0);
            FTokenHelper.EmptySpace = TWrenpadEmptySpace::esNone;
            // Needed for a row on which no token starts a run: PaintRun still computes character
            // positions from this value when it fills the row.
            FTokenHelper.CharsBefore = rowStart;

            // A wrapped row holds the characters the row table gives it; the last row of a line
            // takes what is left.
            int rowLimit = INT_MAX;
            if (wrapTable && !collapsed && row >= 1 && row < table.Count() &&
                table.Line(row + 1) == lineNumber)
                rowLimit = table.Wrap(row).Length;
            // A collapsed line shows its title on one row; any further row gets no characters and
            // is only filled.
            if (collapsed && row != firstRowOfLine)
                rowLimit = 0;
            int rowTaken = 0;
            while (!pending.isEmpty() || !FHighlighter->EndOfLine()) {
                QStringView token = pending.isEmpty() ? FHighlighter->TokenView() : pending;
                const int position = pending.isEmpty() ? FHighlighter->TokenPosition() : pendingPosition;
                // Positions in the document count characters from 1: with 80 skipped and a token
                // at 4 in the text, the token starts at character 85.
                const TWrenpadTextPosition tokenPosition{s.Skipped + position + 1, s.Line};
                s.InSyncEditBlock =
                    FSyncEdit->BlockSelected && FSyncEdit->IsTextPositionInBlock(tokenPosition);
                s.InSearchBlock =
                    FSearch->InSelection().Active() && IsTextPositionInSearchBlock(tokenPosition);
                bool whole = true;
                if (wordWrap) {
                    // No room left: the token is kept as it is for the next row, and the
                    // highlighter is not advanced.
                    const int room = rowLimit - rowTaken;
                    if (room <= 0) {
                        pending = token;
                        pendingPosition = position;
                        break;
                    }
                    // A token longer than the room is split: with room 5 and 12 characters, 5 are
                    // painted and 7 wait at position + 5. Next is called only after the last
                    // piece.
                    if (token.size() > room) {
                        PaintToken(token.left(room), position, room);
                        pending = token.mid(room);
                        pendingPosition = position + room;
                        rowTaken += room;
                        break;
                    }
                } else {
                    // Tokens past the right edge are not drawn: the rest of the line is off screen.
                    if (position > charLimit)
                        break;
                    // The sum is made in 64 bits so that a very large limit cannot overflow. With
                    // a limit of 100, a token of 20 at position 95 is cut to 6 characters, those
                    // at 95 to 100.
                    if (qint64(position) + token.size() > qint64(charLimit) + 1) {
                        token = token.left(charLimit + 1 - position);
                        whole = false;
                    }
                }
                PaintToken(token, position, int(token.size()));
                rowTaken += int(token.size());
                pending = {};
                // Advanced only after PaintToken, which reads the token's attribute and direction
                // from the highlighter's present state.
                FHighlighter->Next();
                if (!whole)
                    break;
            }
            // AddTokenToRun draws a run only when the next one begins, so the last run of the row
            // is still waiting here. The call also fills the rest of the row, and is needed on
            // empty rows too.
            PaintRun(true);
            DrawPendingGlyphs();
            rowStart += rowTaken;

            if (!AMinimap) {
                if (collapsed)
                    PaintCodeFoldingHintIndicator(range, s.RowRect);
                // The line break counts as the character after the last one. In a line of 10 it is
                // 11: a selection that ends at 11 leaves it out, one that runs on to the next line
                // takes it in.
                const int afterLine = s.LineLength + 1;
                const bool breakSelected =
                    s.SelectionExists &&
                    (s.RowWholeSelected || (s.RowSelectionStart > 0 && s.RowSelectionStart <= afterLine &&
                                            afterLine < s.RowSelectionEnd));
                PaintLineBreakSymbol(lineNumber, s.LineBreakRect, breakSelected);
                // Drawn last of the row's own marks, so that the hint and the line-break symbol
                // cannot cover it.
                if (collapsed)
                    PaintCollapsedLine(range, s.RowRect);
            }
            // The row's own drawing is done before the handler draws on it.
            DrawPendingGlyphs();
            if (OnAfterLinePaint)
                OnAfterLinePaint(this, FPaintHelper->Handle(), s.RowRect.ToQRect(), s.Line, AMinimap);

            s.RowRect.Top = s.RowRect.Bottom;
            s.RowRect.Bottom += rowHeight;
            ++row;
            if (row <= ALastRow && RowToLineNumber(row) == lineNumber)
                GetRowSelectionRange();
        } while (row <= ALastRow && RowToLineNumber(row) == lineNumber &&
                 row - firstRowOfLine <= FLineNumbers.VisibleCount);
        // A line whose rows outnumber the visible rows ends the pass's rows with it.
        while (row <= ALastRow && RowToLineNumber(row) == lineNumber) {
            // These rows are not drawn, but the rectangle has to keep step with the row number for
            // whatever follows.
            s.RowRect.Top = s.RowRect.Bottom;
            s.RowRect.Bottom += rowHeight;
            ++row;
        }
    }

    DrawPendingGlyphs();
    // The first pixel below the rows. With the top row 1, the last row 20, a row height of 18 and
    // no ruler it is 360; from there to the bottom the area gets the editor background.
    const int fillTop = AMinimap ? qMin(FMinimap->VisibleLineCount, FLineNumbers.Count) * FMinimap->CharHeight
                                 : (ALastRow - topLine + 1) * rowHeight + rulerHeight;
    if (fillTop < area.Bottom) {
        FPaintHelper->SetBackgroundColor(FColors->EditorBackground());
        FillRect(QRect(area.Left, fillTop, area.Right - area.Left, area.Bottom - fillTop));
    }
    // Later drawing on the same helper expects the plain text style and the colours it had before
    // the pass.
    UseStyle(FFonts->Text().Style());
    FPaintHelper->SetForegroundColor(previousForeground);
    FPaintHelper->SetBackgroundColor(previousBackground);
    if (QPainter *canvas = FPaintHelper->Handle())
        canvas->setBrush(ColorToQColor(FColors->EditorBackground()));
}

// The order of the tests is the order of rank, and the first colour that is set wins. The answer
// can change along a row: PaintLines updates the block flags before each token, and the
// highlighter's range moves with the tokens.
TColor TCustomWrenpad::GetLineBackground()
{
    const TWrenpadLinePaint &s = FLinePaint;
    if (s.Minimap && FMinimap->Options().Contains(TWrenpadMinimapOption::moShowBookmarks) && s.BookmarkOnLine)
        return FColors->MinimapBookmark();
    // An active line whose colour for the present focus state is not set falls through to the
    // lower ranks.
    if (s.ActiveLine && FActiveLine->Visible()) {
        if (s.Focused && FColors->ActiveLineBackground() != clNone)
            return FColors->ActiveLineBackground();
        if (!s.Focused && FColors->ActiveLineBackgroundUnfocused() != clNone)
            return FColors->ActiveLineBackgroundUnfocused();
    }
    if (s.MarkBackground != clNone)
        return s.MarkBackground;
    if (s.InSyncEditBlock)
        return FColors->SyncEditBackground();
    if (s.InSearchBlock)
        return FColors->SearchInSelectionBackground();
    if (s.Minimap && FColors->MinimapBackground() != clNone)
        return FColors->MinimapBackground();
    if (TWrenpadRange *range = FHighlighter->Range())
        if (const TWrenpadHighlighterAttribute *attribute = range->Attribute();
            attribute && attribute->Background() != clNone)
            return attribute->Background();
    return FColors->EditorBackground();
}

// Tells whether a token equals the selected text. The selection is read at the first question of a
// pass and kept; PrepareSelection clears SimilarTermsRead so that the next pass reads it anew.
bool TCustomWrenpad::IsSimilarTerm(QStringView AToken)
{
    TWrenpadLinePaint &s = FLinePaint;
    if (!s.SimilarTermsRead) {
        s.SimilarTermsRead = true;
        const TWrenpadTextPosition start = s.SelectionStart;
        const TWrenpadTextPosition end = s.SelectionEnd;
        if (start.Line >= 0 && start.Line < FLines->Count()) {
            const QString &text = FLines->GetTextLines(start.Line);
            const int from = qMin(start.Char, end.Char);
            const int to = qMax(start.Char, end.Char);
            // Positions count from 1 and the end is exclusive: from 3 to 7 takes 4 characters
            // starting at index 2.
            s.SelectedText = text.mid(qMax(0, from - 1), qMax(0, to - from));
            if (start.Line == end.Line)
                s.WordAtSelectionEnd = WordAtTextPosition({end.Char - 1, end.Line});
        }
    }
    // A selection of blanks only would otherwise mark every equal blank token.
    if (s.SelectedText.trimmed().isEmpty())
        return false;
    // The case-sensitive comparison also asks that the selection be the whole word at its end; the
    // other one folds letters and compares the text alone.
    if (FSelection->Options().Contains(TWrenpadSelectionOption::soTermsCaseSensitive))
        return AToken == s.SelectedText && AToken == s.WordAtSelectionEnd;
    return SameTerm(AToken, s.SelectedText);
}

// Settles the look of one token and hands it to AddTokenToRun; nothing is drawn here. The sources
// are applied in turn and the later ones override: attribute, active line, the handler, matching
// pair, edit and search blocks, similar terms, line mark, spelling. APosition counts from 0 within
// s.Text.
void TCustomWrenpad::PaintToken(QStringView AText, int APosition, int ALength)
{
    TWrenpadLinePaint &s = FLinePaint;
    const TWrenpadHighlighterAttribute *attribute = FHighlighter->TokenAttribute();
    if (InDesignState()) {
        AddTokenToRun(AText, APosition, ALength, s.Foreground, s.Background, clNone, FFonts->Text().Style(),
                      TWrenpadUnderline::ulNone, clNone, false);
        return;
    }
    // A token without an attribute of its own (plain text) paints as one with no colours of its
    // own, so that marks, matching pairs, similar terms and spelling errors still show on it.
    TColor foreground = attribute ? attribute->Foreground() : clNone;
    if (foreground == clNone)
        foreground = s.Foreground;
    const bool activeLineColors = !s.Minimap && s.ActiveLine && FActiveLine->Visible();
    // The active line's text colour replaces even a colour the token's attribute sets.
    if (activeLineColors && FColors->ActiveLineForeground() != clNone)
        foreground = FColors->ActiveLineForeground();
    TColor background = attribute ? attribute->Background() : clNone;
    if (s.Minimap && FColors->MinimapBackground() != clNone)
        background = FColors->MinimapBackground();
    TFontStyles style = attribute ? attribute->FontStyles() : FFonts->Text().Style();
    TWrenpadUnderline underline = TWrenpadUnderline::ulNone;
    TColor underlineColor = clNone;
    TColor border = clNone;
    // The handler sees the colours settled so far; the marks below can still replace what it sets.
    if (OnCustomTokenAttribute)
        OnCustomTokenAttribute(this, AText.toString(), s.Line, s.Skipped + APosition, foreground, background,
                               style, underline, underlineColor);

    // Says that the background was chosen for this token on purpose. AddTokenToRun then does not
    // replace it with the active line's colour, nor PaintRun with a line highlight.
    bool custom = false;
    const TWrenpadTextPosition position{s.Skipped + APosition + 1, s.Line};
    if (FMatchingPairs->Active() && !FSyncEdit->Visible() &&
        FMatchingPair.Current != TWrenpadMatchingTokenResult::trNotFound &&
        (position == FMatchingPair.CurrentMatch.OpenTokenPos ||
         position == FMatchingPair.CurrentMatch.CloseTokenPos)) {
        const TWrenpadMatchingPairOptions options = FMatchingPairs->Options();
        // With the underline option on, the pair is underlined and its background is left alone.
        const bool useColor = options.Contains(TWrenpadMatchingPairOption::mpoUseMatchedColor) &&
                              !options.Contains(TWrenpadMatchingPairOption::mpoUnderline);
        const TWrenpadMatchingTokenResult current = FMatchingPair.Current;
        const bool unmatched = current == TWrenpadMatchingTokenResult::trOpenTokenFound ||
                               current == TWrenpadMatchingTokenResult::trCloseTokenFound;
        if (unmatched) {
            if (options.Contains(TWrenpadMatchingPairOption::mpoHighlightUnmatched)) {
                if (useColor) {
                    // Text in the very colour of the highlight would vanish on it, so it takes the
                    // editor background instead.
                    if (foreground == FColors->MatchingPairUnmatched())
                        foreground = FColors->EditorBackground();
                    background = FColors->MatchingPairUnmatched();
                    custom = true;
                }
                if (options.Contains(TWrenpadMatchingPairOption::mpoUnderline)) {
                    underline = TWrenpadUnderline::ulUnderline;
                    underlineColor = FColors->MatchingPairUnderline();
                }
            }
        } else {
            if (useColor) {
                if (foreground == FColors->MatchingPairMatched())
                    foreground = FColors->EditorBackground();
                if (!s.Minimap && FColors->ActiveLineForeground() != clNone)
                    foreground = FColors->ActiveLineForeground();
                background = FColors->MatchingPairMatched();
                custom = true;
            }
            if (options.Contains(TWrenpadMatchingPairOption::mpoUnderline)) {
                underline = TWrenpadUnderline::ulUnderline;
                underlineColor = FColors->MatchingPairUnderline();
            }
        }
    }
    if (FSyncEdit->BlockSelected && s.InSyncEditBlock)
        background = FColors->SyncEditBackground();
    if (s.InSearchBlock)
        background = FColors->SearchInSelectionBackground();
    if (!FSyncEdit->Visible() && s.SelectionExists &&
        FSelection->Options().Contains(TWrenpadSelectionOption::soHighlightSimilarTerms)) {
        const bool similar = IsSimilarTerm(AText.left(ALength));
        if (similar) {
            if (FColors->SearchHighlighterForeground() != clNone)
                foreground = FColors->SearchHighlighterForeground();
            background = FColors->SearchHighlighterBackground();
            border = FColors->SearchHighlighterBorder();
        }
        custom = similar;
    }
    // A line mark covers the token's background, but gives way where the active line shows a
    // colour of its own.
    if (s.MarkBackground != clNone &&
        (!s.ActiveLine || !FActiveLine->Visible() || FColors->ActiveLineBackground() == clNone)) {
        background = s.MarkBackground;
        custom = true;
    }
    // An error that no token starts at (on a row not painted, or inside a token) is passed over,
    // so that it does not hide the errors after it.
    while (s.SpellIndex >= 0 && s.SpellPosition < position) {
        const auto &errors = FSpellCheck->Items();
        if (++s.SpellIndex < int(errors.size()))
            s.SpellPosition = *errors[std::size_t(s.SpellIndex)];
        else
            s.SpellIndex = -1;
    }
    if (s.SpellIndex >= 0 && s.SpellPosition == position) {
        if (s.Minimap) {
            background = clRed;
            custom = true;
        } else {
            underline = FSpellCheck->Underline();
            underlineColor = FSpellCheck->UnderlineColor();
        }
        // Moves on to the next error so that this one is not compared again, and refreshes the
        // copied position. An index of -1 ends the checks for the rest of the pass.
        const auto &errors = FSpellCheck->Items();
        ++s.SpellIndex;
        if (s.SpellIndex < int(errors.size()))
            s.SpellPosition = *errors[std::size_t(s.SpellIndex)];
        else
            s.SpellIndex = -1;
    }
    AddTokenToRun(AText, APosition, ALength, foreground, background, border, style, underline, underlineColor,
                  custom);
}

// The middle option comes before the text option, and the fixed colour is used when neither is
// set. Both options start from the main rules' colours and fall back to the editor's where those
// are not set.
TColor TCustomWrenpad::SpecialCharsColor()
{
    const TWrenpadSpecialCharsOptions options = FSpecialChars->Options();
    const TWrenpadHighlighterAttribute *main = FLinePaint.MainAttribute;
    TColor background =
        main && main->Background() != clNone ? main->Background() : FColors->EditorBackground();
    TColor foreground =
        main && main->Foreground() != clNone ? main->Foreground() : FColors->EditorForeground();
    if (options.Contains(TWrenpadSpecialCharsOption::scoMiddleColor)) {
        const TColor b = ColorToRGB(background);
        const TColor f = ColorToRGB(foreground);
        // Averages each channel by itself: 0 and 255 give 127.
        return RGB((GetRValue(b) + GetRValue(f)) / 2, (GetGValue(b) + GetGValue(f)) / 2,
                   (GetBValue(b) + GetBValue(f)) / 2);
    }
    if (options.Contains(TWrenpadSpecialCharsOption::scoTextColor))
        return foreground;
    return FSpecialChars->Color();
}

// Appends a token to the waiting run if the two can be drawn alike; otherwise it has the run drawn
// and starts a new one with this token. Drawing is therefore always one run behind, and whoever
// feeds the last token must call PaintRun.
void TCustomWrenpad::AddTokenToRun(QStringView AText, int APosition, int ALength, TColor AForeground,
                                   TColor ABackground, TColor ABorder, TFontStyles AStyle,
                                   TWrenpadUnderline AUnderline, TColor AUnderlineColor,
                                   bool ACustomBackground)
{
    TWrenpadLinePaint &s = FLinePaint;
    TWrenpadTokenHelper &run = FTokenHelper;
    if (ALength <= 0 || AText.isEmpty())
        return;
    // On an active line with its own colour an ordinary token background gives way to the line's,
    // while one marked as custom stays.
    if (ABackground == clNone ||
        (s.ActiveLine && FColors->ActiveLineBackground() != clNone && !ACustomBackground))
        ABackground = GetLineBackground();
    if (AForeground == clNone)
        AForeground = FColors->EditorForeground();

    QStringView text = AText.left(ALength);
    char16_t first = text[0].unicode();
    bool nbspAsSpace = false;
    // When no-break blanks are not to be shown, one is classed and coloured as an ordinary blank
    // from here on, and its character is replaced once it is in the run's text.
    if (first == 160 && !FOptions.Contains(TWrenpadOption::eoShowNonBreakingSpaces)) {
        nbspAsSpace = true;
        first = u' ';
    }
    const TWrenpadEmptySpace kind = EmptySpaceOf(first);
    // Tokens of blanks and control characters take the symbol colour, so neighbouring ones with
    // different text colours can still join.
    if (kind != TWrenpadEmptySpace::esNone && FSpecialChars->Visible())
        AForeground = SpecialCharsColor();

    if (run.Length > 0) {
        // A slash opening a longer token stays with the run before it.
        if (text.size() > 2 && text[0] == u'/' && text[1] != u'/') {
            run.Text += u'/';
            ++run.Length;
            ++s.Columns;
            text = text.mid(1);
            // Position and column move past the slash, so that CharsBefore is right if the rest
            // starts a new run: "/div" after "<" leaves "</" in the run and "div" to be placed.
            ++APosition;
            first = text[0].unicode();
        }
        // The length is tested before the token is added, so a run can pass 128 by its last token:
        // 120 and 50 make 170.
        bool joins = run.Length < 128 && run.Background == ABackground && run.Foreground == AForeground;
        if (joins && s.Minimap)
            joins = run.FontStyle == AStyle;
        else if (joins) {
            const TWrenpadEmptySpace runKind = run.EmptySpace;
            // Characters above 255, no-break and zero-width blanks, and tabs in column mode each
            // stay in runs of their own. Blanks of different font styles may join, since the style
            // shows on them only through an underline.
            joins = run.Text[0].unicode() <= 255 && first <= 255 && !(first == u'\t' && FLines->Columns()) &&
                    kind == runKind && kind != TWrenpadEmptySpace::esNonBreakingSpace &&
                    kind != TWrenpadEmptySpace::esZeroWidthSpace && run.Underline == AUnderline &&
                    (run.FontStyle == AStyle || (kind != TWrenpadEmptySpace::esNone &&
                                                 !run.FontStyle.Contains(TFontStyle::fsUnderline) &&
                                                 !AStyle.Contains(TFontStyle::fsUnderline)));
        }
        if (!joins) {
            PaintRun(false);
            // PaintRun empties the run's text and length but not its kind.
            run.EmptySpace = TWrenpadEmptySpace::esNone;
        }
    }
    run.EmptySpace = kind;

    // The token's characters go straight into the run's text, which keeps its buffer from run to
    // run; only the shown forms of a no-break blank and of unknown characters are written over.
    const bool fresh = run.Length <= 0;
    if (fresh)
        run.Text.resize(0);
    const qsizetype tokenStart = run.Text.size();
    run.Text.append(text);
    if (nbspAsSpace)
        run.Text[tokenStart] = u' ';
    // A high limit of 0 turns the replacement off for the whole text.
    const std::uint8_t unknownHigh = FLines->UnknownCharHigh();
    if (FUnknownChars->Visible() && unknownHigh != 0) {
        const bool ansi = FLines->Encoding() == TEncoding::ANSI();
        for (qsizetype i = tokenStart; i < run.Text.size(); ++i) {
            const char16_t c = run.Text[i].unicode();
            // With a limit of 127 the letter of code 233 is replaced. For ANSI text the listed
            // characters above the limit, such as the euro sign 8364, are kept.
            if (c > unknownHigh && !(ansi && IsAnsiHighChar(c)))
                run.Text[i] = QChar(QLatin1Char(FUnknownChars->ReplaceChar()));
        }
    }
    // Each replacement puts one character for one, so the length is still the token's own.
    const int tokenLength = int(run.Text.size() - tokenStart);

    if (!fresh) {
        run.Length += tokenLength;
    } else {
        // The look of a run comes from its first token; tokens that join only add to its length.
        run.Length = tokenLength;
        run.CharsBefore = APosition;
        run.CustomBackgroundColor = ACustomBackground;
        run.ExpandedCharsBefore = s.Columns;
        run.Foreground = AForeground;
        run.Background = ABackground;
        run.Border = ABorder;
        run.FontStyle = AStyle;
        // Italic or proportional glyphs can reach past their advance; DrawRunText then gives the
        // run extra room and passes the spill on. The minimap does without this.
        run.Overhang =
            !s.Minimap && (AStyle.Contains(TFontStyle::fsItalic) || !FPaintHelper->FixedSizeFont());
        run.Underline = AUnderline;
        run.UnderlineColor = AUnderlineColor;
        run.RightToLeftToken = FHighlighter->RightToLeftToken();
    }
    // A tab's width depends on the column where it starts, so it is worked out from the present
    // column; other text counts one column a character.
    s.Columns += first == u'\t' ? ExpandedWidth(text, s.Columns) : int(text.size());
}

// Puts the colours for the next piece into the paint helper, starting from RunForeground and
// RunBackground, which PaintRun must have set. AForceFocused uses the focused selection colour
// whether or not the control has the focus.
void TCustomWrenpad::SetRunColors(bool ASelected, bool AForceFocused)
{
    TWrenpadLinePaint &s = FLinePaint;
    TColor foreground = s.RunForeground;
    TColor background = s.RunBackground;
    // In the minimap a bookmarked line keeps the bookmark colour even where it is selected.
    if (s.Minimap && FMinimap->Options().Contains(TWrenpadMinimapOption::moShowBookmarks) &&
        s.BookmarkOnLine) {
        background = FColors->MinimapBookmark();
    } else if (ASelected) {
        if (FColors->SelectionForeground() != clNone)
            foreground = FColors->SelectionForeground();
        background = AForceFocused || s.Focused ? FColors->SelectionBackground()
                                                : FColors->SelectionBackgroundUnfocused();
    }
    s.RunSelected = ASelected;
    FPaintHelper->SetForegroundColor(foreground);
    FPaintHelper->SetBackgroundColor(background);
    // s.Brush remembers the colour last set, so the canvas brush is changed only when the colour
    // does.
    if (QPainter *canvas = FPaintHelper->Handle(); canvas && s.Brush != background) {
        canvas->setBrush(ColorToQColor(background));
        s.Brush = background;
    }
    const TColor rgb = ColorToRGB(background);
    s.RunRed = std::uint8_t(GetRValue(rgb));
    s.RunGreen = std::uint8_t(GetGValue(rgb));
    s.RunBlue = std::uint8_t(GetBValue(rgb));
}

// Draws the waiting run and empties it. For a partly selected run the unselected pieces come
// first, then the search hits, then the selected piece, so that the selection lies on top. With
// ALastOfRow it also fills from the end of the text to the right edge, even if no run was waiting.
void TCustomWrenpad::PaintRun(bool ALastOfRow)
{
    TWrenpadLinePaint &s = FLinePaint;
    TWrenpadTokenHelper &run = FTokenHelper;
    // c is the run's first character counted from 1 and e the one after its last: 4 characters
    // before and a length of 6 give 5 and 11.
    const int c = run.CharsBefore + 1;
    const int e = c + run.Length;
    bool selected = false;
    bool partly = false;
    int start = s.RowSelectionStart;
    int end = s.RowSelectionEnd;
    if (FMultiEdit.SelectionAvailable && !s.Minimap) {
        selected = false;
        // Only the first caret with a selection on this line is used. Its positions count within
        // the line, so the skipped characters are taken off to match c and e; the fill after the
        // text uses the same start and end.
        for (const TWrenpadMultiCaretRecord &caret : FMultiEdit.Carets)
            if (CaretSelectionOnLine(caret, s.Line, start, end)) {
                start -= s.Skipped;
                end -= s.Skipped;
                const bool before = c < start;
                const bool after = end < e;
                selected = (!before && c < end) || (e >= start && !after) || (before && after);
                partly = selected && (before || after);
                break;
            }
    } else if (s.RowPartSelected) {
        const bool before = c < start;
        // Three ways to overlap: the run starts inside the selection, ends inside it, or encloses
        // it. Partly is set when at least one of the run's ends lies outside.
        selected = (!before && c < end) || (e >= start && end >= e) || (before && end < e);
        partly = selected && (before || end < e);
    } else {
        selected = s.RowWholeSelected;
    }

    s.RunForeground = run.Foreground;
    s.RunBackground = run.Background;
    const bool minimapTint =
        s.Minimap &&
        !FMinimap->Indicator().Options().Contains(TWrenpadMinimapIndicatorOption::ioUseBlending) &&
        FLineNumbers.TopLine <= s.Row && s.Row < FLineNumbers.TopLine + FLineNumbers.VisibleCount;
    // The tint of the visible rows leaves search hits and red marks recognisable.
    if (minimapTint && s.RunBackground != FColors->SearchHighlighterBackground() && s.RunBackground != clRed)
        s.RunBackground = FColors->MinimapVisibleRows();
    if (s.UseHighlightColors) {
        if (s.HighlightForeground != clNone)
            s.RunForeground = s.HighlightForeground;
        // A background set on purpose for a token stands out against the line's highlight.
        if (s.HighlightBackground != clNone && !run.CustomBackgroundColor)
            s.RunBackground = s.HighlightBackground;
    }

    if (run.Length > 0) {
        // Set before any width is taken, so that measuring and drawing use the same style.
        UseStyle(run.FontStyle);
        // DrawRunText moves RunRect.Left on, but the search hits later need the run's starting
        // point.
        const int runLeft = s.RunRect.Left;
        const QStringView text(run.Text);
        // Cleared for each run, so that the last step does not draw a selection left from an
        // earlier one.
        FRunSelectedRect = {};
        if (!partly) {
            SetRunColors(selected, false);
            s.RunRect.Right = s.RunRect.Left + GetTokenWidth(text, run.Length, run.ExpandedCharsBefore,
                                                             s.Minimap, run.RightToLeftToken);
            // An unbroken run is drawn in one piece, in either the selected or the plain colours.
            DrawRunText(text, run.Length, false);
        } else if (run.RightToLeftToken) {
            // A right-to-left run is not cut up. It is drawn whole in plain colours, then whole
            // again in selection colours on a bitmap, of which only the selected stretch is copied
            // back.
            SetRunColors(false, false);
            const int width = GetTokenWidth(text, run.Length, run.ExpandedCharsBefore, s.Minimap, true);
            s.RunRect.Right = s.RunRect.Left + width;
            const int selStart = qBound(0, start - c, run.Length);
            const int selEnd = qBound(selStart, qMin(end, e) - c, run.Length);
            // Right to left: the characters after the selection lie to the left of it.
            const int afterWidth = GetTokenWidth(text.mid(selEnd), run.Length - selEnd,
                                                 run.ExpandedCharsBefore, s.Minimap, true);
            const int selectedWidth = GetTokenWidth(text.mid(selStart), selEnd - selStart,
                                                    run.ExpandedCharsBefore, s.Minimap, true);
            const TPaintRect whole = s.RunRect;
            DrawRunText(text, run.Length, false);
            FRunSelectedRect = {whole.Left + afterWidth, whole.Top, whole.Left + afterWidth + selectedWidth,
                                whole.Bottom};
            // The first drawing moved the left edge to the run's end, so the rectangle is set back
            // before the second.
            s.RunRect = whole;
            SetRunColors(true, false);
            DrawRunText(text, run.Length, true);
        } else {
            // For characters 5 to 10 with a selection from 7 up to 9, head, middle and tail are 2
            // each. The bounds keep the three adding up to the run's length when the selection
            // reaches past it.
            const int head = qBound(0, start - c, run.Length);
            const int middle = qBound(0, qMin(end, e) - qMax(start, c), run.Length - head);
            const int tail = run.Length - head - middle;
            if (head > 0) {
                SetRunColors(false, false);
                s.RunRect.Right =
                    s.RunRect.Left + GetTokenWidth(text, head, run.ExpandedCharsBefore, s.Minimap, false);
                DrawRunText(text, head, false);
            }
            const int middleWidth =
                GetTokenWidth(text.mid(head), middle, run.ExpandedCharsBefore + head, s.Minimap, false);
            // The middle is only measured and stepped over here; its place is kept for the last
            // step, after the search hits.
            FRunSelectedRect = {s.RunRect.Left, s.RunRect.Top, s.RunRect.Left + middleWidth,
                                s.RunRect.Bottom};
            s.RunRect.Left += middleWidth;
            s.RunRect.Right = s.RunRect.Left;
            if (tail > 0) {
                SetRunColors(false, false);
                s.RunRect.Right =
                    s.RunRect.Left + GetTokenWidth(text.mid(head + middle), tail,
                                                   run.ExpandedCharsBefore + head + middle, s.Minimap, false);
                const TWrenpadEmptySpace kind = run.EmptySpace;
                DrawRunText(text.mid(head + middle), tail, false);
                run.EmptySpace = kind;
            }
        }
        // The run holds the line's last character if e is past the length: in a line of 10, a run
        // ending there has e 11. The line-break symbol then goes right behind it.
        if (FSpecialChars->Visible() && e > s.LineLength)
            s.LineBreakRect.Left = s.RunRect.Left;
        const bool wholeSelected = selected && !partly;
        // A run selected as a whole shows no hits; a partly selected one has its hits drawn before
        // the selection goes over them.
        if (!wholeSelected &&
            (!s.Minimap || FMinimap->Options().Contains(TWrenpadMinimapOption::moShowSearchResults)))
            PaintSearchHighlights(text, {runLeft, s.RunRect.Top, s.RunRect.Left, s.RunRect.Bottom});
        // A selection that starts right at the run's end counts as partly but has an empty middle,
        // and nothing more is drawn for it.
        if (partly && !run.RightToLeftToken && FRunSelectedRect.Right > FRunSelectedRect.Left) {
            const TPaintRect after = s.RunRect;
            const int head = qBound(0, start - c, run.Length);
            const int middle = qBound(0, qMin(end, e) - qMax(start, c), run.Length - head);
            SetRunColors(true, true);
            s.RunRect = FRunSelectedRect;
            const TWrenpadEmptySpace kind = run.EmptySpace;
            const int expanded = run.ExpandedCharsBefore;
            // Tab arrows are placed by the columns before the piece, so the head is counted in for
            // this one call and taken out again afterwards.
            run.ExpandedCharsBefore += head;
            DrawRunText(text.mid(head), middle, false);
            run.ExpandedCharsBefore = expanded;
            run.EmptySpace = kind;
            s.RunRect = after;
        }
    }

    if (ALastOfRow && s.RunRect.Left < s.RowRect.Right) {
        TColor background = GetLineBackground();
        if (minimapTint)
            background = FColors->MinimapVisibleRows();
        TColor foreground = s.Foreground;
        if (s.UseHighlightColors) {
            if (s.HighlightBackground != clNone)
                background = s.HighlightBackground;
            if (s.HighlightForeground != clNone)
                foreground = s.HighlightForeground;
        }
        s.RunForeground = foreground;
        s.RunBackground = background;
        const bool runSelected =
            run.Length > 0 ? selected : (s.RowWholeSelected || (s.RowPartSelected && selected));
        TPaintRect rest{s.RunRect.Left, s.RowRect.Top, s.RowRect.Right, s.RowRect.Bottom};
        if (FSelection->Mode() == TWrenpadSelectionMode::smNormal) {
            // In normal mode the rest of the row takes the selection colour when the selection
            // goes on past the text, unless the option limits it to the end of the line.
            const bool fillSelected =
                s.SelectionExists &&
                !FSelection->Options().Contains(TWrenpadSelectionOption::soToEndOfLine) &&
                !FMultiEdit.SelectionAvailable && (s.RowWholeSelected || (runSelected && end > e));
            SetRunColors(fillSelected, false);
            FillRestOfRow(rest);
        } else {
            const int cw = CharWidth();
            // A column selection may start past the text. With e 11, start 14, end 20, a character
            // width of 8 and the text ending at 80, the plain gap runs to 104, the selected block
            // to 152, and the remainder is plain again.
            if (s.SelectionExists && (s.RowPartSelected || s.RowWholeSelected) && start > e) {
                TPaintRect gap = rest;
                gap.Right = int(qMin<qint64>(qint64(gap.Left) + qint64(start - e) * cw, rest.Right));
                SetRunColors(false, false);
                FillRect(gap.ToQRect());
                rest.Left = gap.Right;
            }
            if (s.SelectionExists && (s.RowPartSelected || s.RowWholeSelected) && rest.Left < rest.Right &&
                end > e) {
                // The end may be the far limit set by GetRowSelectionRange, and times the
                // character width it would overflow 32 bits; the product is made in 64 bits and
                // then cut at the row's edge.
                TPaintRect block = rest;
                block.Right =
                    int(qMin<qint64>(qint64(block.Left) + qint64(end - qMax(e, start)) * cw, rest.Right));
                SetRunColors(true, false);
                FillRect(block.ToQRect());
                rest.Left = block.Right;
            }
            if (rest.Left < rest.Right) {
                SetRunColors(false, false);
                FillRestOfRow(rest);
            }
        }
    }
    // An empty run tells AddTokenToRun to start afresh. The text keeps its buffer for the next
    // one.
    run.Length = 0;
    run.Text.resize(0);
}

// Takes the rectangle by value and trims it. In the row's own colour, a rest from 300 to 800 with
// FillDirtyRight 250 and InkRight 316 is filled only from 300 to 316.
void TCustomWrenpad::FillRestOfRow(TPaintRect ARect)
{
    const TWrenpadLinePaint &s = FLinePaint;
    // Past what was drawn since, the row fill of the same colour still shows.
    if (FPaintHelper->BackgroundColor() == s.RowFill)
        ARect.Right = qMin(ARect.Right, qMax(s.FillDirtyRight, s.InkRight));
    if (ARect.Left < ARect.Right)
        FillRect(ARect.ToQRect());
}

// Draws the parts of the search hits that fall in the run over its finished text. SearchIndex only
// moves forward and is shared by the runs and rows of a pass, so both the hits and the painting
// have to go in text order.
void TCustomWrenpad::PaintSearchHighlights(QStringView ARunText, const TPaintRect &ARunRect)
{
    TWrenpadLinePaint &s = FLinePaint;
    if (!FSearch->Options().Contains(TWrenpadSearchOption::soHighlightResults) || s.SearchIndex < 0)
        return;
    const std::vector<TWrenpadSearchItem> &items = FSearch->Items();
    const int line = s.Line;
    while (s.SearchIndex < int(items.size()) && items[std::size_t(s.SearchIndex)].EndTextPosition.Line < line)
        ++s.SearchIndex;
    if (s.SearchIndex >= int(items.size())) {
        s.SearchIndex = -1;
        return;
    }
    // The next hit lies further down; the index stays on it for a later line.
    if (items[std::size_t(s.SearchIndex)].BeginTextPosition.Line > line)
        return;

    const TColor previousForeground = FPaintHelper->Color();
    const TColor previousBackground = FPaintHelper->BackgroundColor();
    if (FColors->SearchHighlighterForeground() != clNone)
        FPaintHelper->SetForegroundColor(FColors->SearchHighlighterForeground());
    FPaintHelper->SetBackgroundColor(FColors->SearchHighlighterBackground());
    const int fullLength = int(s.LineText->size());
    // The run's characters, 1-based in the line.
    const int runFirst = s.Skipped + FTokenHelper.CharsBefore + 1;
    const int runEnd = runFirst + int(ARunText.size());
    while (s.SearchIndex >= 0 && s.SearchIndex < int(items.size())) {
        const TWrenpadSearchItem &item = items[std::size_t(s.SearchIndex)];
        const TWrenpadTextPosition begin = item.BeginTextPosition;
        const TWrenpadTextPosition endPosition = item.EndTextPosition;
        // The part of the hit on this line: from its start or the line's start, up to its end or
        // the line's end. A hit that covers the line from above to below takes the full length.
        int length = 0;
        if (begin.Line == line && endPosition.Line == line)
            length = endPosition.Char - begin.Char;
        else if (begin.Line < line && endPosition.Line > line)
            length = fullLength;
        else if (begin.Line == line && endPosition.Line > line)
            length = fullLength - begin.Char + 1;
        else if (begin.Line < line && endPosition.Line == line)
            length = endPosition.Char - 1;
        if (length <= 0)
            break;
        // When searching inside a selection, hits outside that block or starting in the current
        // selection are left out; otherwise only those with both ends selected are.
        bool passOver;
        if (FSearch->InSelection().Active())
            passOver = !IsTextPositionInSearchBlock(begin) || IsTextPositionInSelection(begin);
        else
            passOver = IsTextPositionInSelection(begin) && IsTextPositionInSelection(endPosition);
        const int first = begin.Line < line ? 1 : begin.Char;
        const int last = first + length; // exclusive
        if (!passOver && first < runEnd && last > runFirst) {
            // The hit's part inside the run.
            const int from = qMax(first, runFirst) - runFirst;
            // A hit from 8 up to 14 in a run from 5 up to 11 gives the run's characters 3 up to 6;
            // the rest is drawn with the next run.
            const int to = qMin(last, runEnd) - runFirst;
            const int left = ARunRect.Left + GetTokenWidth(ARunText, from, FTokenHelper.ExpandedCharsBefore,
                                                           s.Minimap, false);
            int right = left + GetTokenWidth(ARunText.mid(from), to - from,
                                             FTokenHelper.ExpandedCharsBefore + from, s.Minimap, false);
            // Where the run is exactly the hit, the highlight also takes in the slant of its last
            // glyph.
            if (ARunText.compare(QStringView(*s.LineText).mid(first - 1, length), Qt::CaseInsensitive) == 0)
                right += FItalic.Offset;
            const TPaintRect hit{left, ARunRect.Top, right, ARunRect.Bottom};
            TextOutClipped(left, ARunRect.Top, ARunText.mid(from, to - from), hit);
        }
        // A hit that reaches past this run, or on to the next line, keeps its place so that the
        // next run draws its share. Finished and left-out hits are passed.
        if (!passOver && (first >= runEnd || last > runEnd || endPosition.Line > line))
            break;
        ++s.SearchIndex;
    }
    // -1 spares the runs after the last hit any further look at the list.
    if (s.SearchIndex >= int(items.size()))
        s.SearchIndex = -1;
    FPaintHelper->SetForegroundColor(previousForeground);
    FPaintHelper->SetBackgroundColor(previousBackground);
}

// Reads the selection once for the pass. In the minimap it counts as absent unless the option
// shows it, and the tests of SelectionExists then skip all selection work.
void TCustomWrenpad::PrepareSelection()
{
    TWrenpadLinePaint &s = FLinePaint;
    s.SelectionExists = false;
    if (s.Minimap && !FMinimap->Options().Contains(TWrenpadMinimapOption::moShowSelection))
        return;
    s.SelectionExists = SelectionAvailable() || FMultiEdit.SelectionAvailable;
    if (!s.SelectionExists)
        return;
    s.SimilarTermsRead = false;
    s.SelectionStart = SelectionStartPosition();
    s.SelectionEnd = SelectionEndPosition();
    // A column selection dragged down and to the left has its end character before its start; only
    // the characters are swapped, and the lines keep their order.
    if (FSelection->Mode() == TWrenpadSelectionMode::smColumn && s.SelectionEnd.Char < s.SelectionStart.Char)
        std::swap(s.SelectionStart.Char, s.SelectionEnd.Char);
}

void TCustomWrenpad::GetRowSelectionRange()
{
    TWrenpadLinePaint &s = FLinePaint;
    s.RowSelectionStart = 0;
    s.RowSelectionEnd = 0;
    s.RowWholeSelected = false;
    s.RowPartSelected = false;
    if (!s.SelectionExists || s.Line < s.SelectionStart.Line || s.Line > s.SelectionEnd.Line)
        return;
    // The whole row; the limit of the row is far enough for any character drawn on it.
    constexpr int limit = INT_MAX / 4;
    int start = 1;
    int end = limit + 1;
    const bool column = FSelection->ActiveMode() == TWrenpadSelectionMode::smColumn;
    if (column || s.Line == s.SelectionStart.Line) {
        if (s.SelectionStart.Char > limit)
            return;
        start = s.SelectionStart.Char - s.Skipped;
        s.RowPartSelected = true;
    }
    if (column || s.Line == s.SelectionEnd.Line) {
        if (s.SelectionEnd.Char <= 0)
            return;
        // An end at or past the limit leaves the range open to the right instead of marking an end
        // on this row.
        if (s.SelectionEnd.Char < limit) {
            end = s.SelectionEnd.Char - s.Skipped;
            s.RowPartSelected = true;
        }
    }
    s.RowSelectionStart = start;
    s.RowSelectionEnd = end;
    s.RowWholeSelected = !s.RowPartSelected && start > 0;
}

// Builds the text shown for a collapsed range. With text folding it is the row cut to a set
// length; otherwise it is the first line up to its open token, two dots and the closing line. It
// also moves the highlighter, the selection's end and the matching pair's close position, so the
// caller sets the highlighter again afterwards.
QString TCustomWrenpad::CollapsedTitle(IWrenpadFoldRange *ARange, const QString &AText)
{
    TWrenpadLinePaint &s = FLinePaint;
    if (FCodeFolding->TextFolding().Active()) {
        const int count = FCodeFolding->CollapsedRowCharacterCount();
        return AText.size() > count ? AText.left(count) + QStringLiteral("...") : AText;
    }
    const TWrenpadCodeFoldingRegionItem *region = FoldRangeRegionItem(ARange);
    const int lineCount = FLines->Count();
    const int fromLine = ARange->FromLine();
    const int toLine = ARange->ToLine();
    const QString first = fromLine >= 1 && fromLine <= lineCount ? FLines->GetTextLines(fromLine - 1) : AText;
    const QString last = toLine >= 1 && toLine <= lineCount ? FLines->GetTextLines(toLine - 1) : QString();
    const QString upperFirst = first.toUpper();
    QString title = first;
    int pos = 0; // 1-based, 0 for none
    if (region && !region->OpenTokenEnd.isEmpty()) {
        pos = int(upperFirst.indexOf(region->OpenTokenEnd.toUpper())) + 1;
        if (pos > 0) {
            // An occurrence inside a string or a comment does not end the open token.
            SetHighlighterRangeForLine(fromLine - 1);
            FHighlighter->SetLine(first);
            while (pos > 0) {
                // Steps to the token that holds pos. At pos 12 a token at 8 with length 4 is the
                // right one, as it covers characters 9 to 12.
                while (!FHighlighter->EndOfLine() &&
                       FHighlighter->TokenPosition() + FHighlighter->TokenLength() < pos)
                    FHighlighter->Next();
                const TWrenpadHighlighterAttribute *attribute =
                    FHighlighter->EndOfLine() ? nullptr : FHighlighter->TokenAttribute();
                if (!attribute || (attribute->Element() != QStringLiteral("Comment") &&
                                   attribute->Element() != QStringLiteral("String")))
                    break;
                // pos counts from 1, so used as an index it starts the search one character after
                // the occurrence just refused.
                pos = int(upperFirst.indexOf(region->OpenTokenEnd.toUpper(), pos)) + 1;
            }
        }
    }
    // For "begin { x" with the open token end "{", pos is 7 and the title becomes "begin {".
    // Without such an end the line is cut after the open token itself, and with neither the title
    // is the whole first line.
    if (region && !region->OpenTokenEnd.isEmpty() && pos > 0)
        title = first.left(pos - 1 + region->OpenTokenEnd.size());
    else if (region && !region->OpenToken.isEmpty()) {
        const int open = int(upperFirst.indexOf(region->OpenToken.toUpper()));
        if (open >= 0)
            title = first.left(open + region->OpenToken.size());
    }
    if (region && region->OpenToken.startsWith(u'<'))
        title += u'>';
    if (region && !region->CloseToken.isEmpty() && last.toUpper().contains(region->CloseToken.toUpper())) {
        title += QStringLiteral("..") + TextTrimLeft(last);
        // The title's characters are not those of the line, so a partial selection is made to end
        // right after the title.
        if (s.RowPartSelected)
            s.RowSelectionEnd = int(title.size()) + 1;
    }
    // The close token now stands on the same row behind the dots, and PaintToken finds it by
    // position. In "begin {..}" pos 7, a length of 1 and the 2 dots give character 10, where the
    // brace is.
    if (region && s.Line == FMatchingPair.CurrentMatch.OpenTokenPos.Line) {
        if (!region->OpenTokenEnd.isEmpty() && pos > 0)
            FMatchingPair.CurrentMatch.CloseTokenPos.Char = pos + int(region->OpenTokenEnd.size()) + 2;
        else
            FMatchingPair.CurrentMatch.CloseTokenPos.Char = int(FMatchingPair.CurrentMatch.OpenToken.size()) +
                                                            FMatchingPair.CurrentMatch.OpenTokenPos.Char + 2;
        FMatchingPair.CurrentMatch.CloseTokenPos.Line = FMatchingPair.CurrentMatch.OpenTokenPos.Line;
    }
    return title;
}

// Draws the mark that stands behind a collapsed line's title and records its rectangle with the
// fold range. It is placed by the title in s.Text, so it has to run after CollapsedTitle has set
// that.
void TCustomWrenpad::PaintCodeFoldingHintIndicator(IWrenpadFoldRange *ARange, const TPaintRect &ARowRect)
{
    if (FSimpleMode || !FCodeFolding->Visible() || !FCodeFolding->Hint().Indicator().Visible())
        return;
    QPainter *canvas = FPaintHelper->Handle();
    const TWrenpadCodeFoldingHintIndicator &indicator = FCodeFolding->Hint().Indicator();
    const TWrenpadLinePaint &s = FLinePaint;
    TWrenpadViewPosition position;
    // Columns count from 1, so adding 2 leaves one column free behind the text: a title 10 columns
    // wide puts the mark at 12. Visible special characters take one more for the line-break
    // symbol.
    position.Column = ExpandedWidth(s.Text, s.SkippedColumns) + 2;
    if (FSpecialChars->Visible())
        ++position.Column;
    position.Row = LineNumberToRow(s.Line + 1);
    const int x = ViewPositionToPixels(position, &s.Text).x();
    const auto &padding = indicator.Padding();
    TPaintRect rect;
    rect.Left = x - padding.Left();
    rect.Right = rect.Left + padding.Right() + indicator.Width();
    rect.Top = ARowRect.Top + padding.Top();
    rect.Bottom = ARowRect.Bottom - padding.Bottom();
    // A mark scrolled under the left margin is not drawn, yet its rectangle is still recorded
    // below.
    if (rect.Right > FLeftMarginWidth) {
        canvas->save();
        if (indicator.Glyph().Visible()) {
            indicator.Glyph().Draw(*canvas, rect.Left, ARowRect.Top, ARowRect.Bottom - ARowRect.Top);
        } else {
            if (FColors->CodeFoldingHintIndicatorBackground() != FColors->EditorBackground())
                canvas->fillRect(rect.ToQRect(),
                                 ColorToQColor(FColors->CodeFoldingHintIndicatorBackground()));
            if (indicator.Options().Contains(TWrenpadCodeFoldingHintIndicatorOption::hioShowBorder)) {
                canvas->setPen(ColorToQColor(FColors->CodeFoldingHintIndicatorBorder()));
                canvas->setBrush(Qt::NoBrush);
                canvas->drawRect(rect.Left, rect.Top, rect.Right - rect.Left - 1, rect.Bottom - rect.Top - 1);
            }
            if (indicator.Options().Contains(TWrenpadCodeFoldingHintIndicatorOption::hioShowMark)) {
                const QColor mark = ColorToQColor(FColors->CodeFoldingHintIndicatorMark());
                canvas->setPen(mark);
                canvas->setBrush(mark);
                const int width = rect.Right - rect.Left;
                const int height = rect.Bottom - rect.Top;
                if (indicator.MarkStyle() == TWrenpadCodeFoldingHintIndicatorMarkStyle::imsThreeDots) {
                    // Spreads three dots of 2 pixels evenly. In a width of 20 the step is 3 and
                    // they start at 4, 9 and 14, leaving 4 pixels on each side.
                    const int step = (width - 8) / 4;
                    int left = rect.Left + step + (width - 4 * step - 6) / 2;
                    const int top = rect.Top + height / 2 - 1;
                    for (int i = 0; i < 3; ++i) {
                        canvas->fillRect(left, top, 2, 2, mark);
                        left += step + 2;
                    }
                } else {
                    // d centres the triangle in a box wider than it is high, and f corrects an
                    // even width by a pixel so the tip falls midway: at 20 by 12 the corners are
                    // at 6 and 12 and the tip at 9.
                    const int d = (width - height) / 2;
                    const int f = (width + 1) % 2;
                    const QPolygon triangle({QPoint(rect.Left + d + 2, rect.Top + 2),
                                             QPoint(rect.Right - d - f - 3, rect.Top + 2),
                                             QPoint(rect.Left + width / 2 - f, rect.Bottom - 3)});
                    canvas->drawPolygon(triangle);
                }
            }
        }
        canvas->restore();
    }
    SetFoldRangeCollapseMarkRect(
        ARange, QRect(FLeftMarginWidth + rect.Left, rect.Top, indicator.Width(), rect.Bottom - rect.Top));
}

void TCustomWrenpad::PaintCollapsedLine(IWrenpadFoldRange *ARange, const TPaintRect &ARowRect)
{
    Q_UNUSED(ARange);
    if (FSimpleMode || !FCodeFolding->Visible() ||
        !FCodeFolding->Options().Contains(TWrenpadCodeFoldingOption::cfoShowCollapsedLine))
        return;
    // One pixel high on the last pixel line of the row, from the row's left to the control's right
    // edge.
    FPaintHelper->Handle()->fillRect(
        QRect(ARowRect.Left, ARowRect.Bottom - 1, ClientWidth() - ARowRect.Left, 1),
        ColorToQColor(FColors->CodeFoldingCollapsedLine()));
}
