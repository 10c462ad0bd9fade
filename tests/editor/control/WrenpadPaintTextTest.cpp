// The text rows of the paint pass, read as pixel facts from the back buffer: colours in regions of
// the rows, never whole images.

#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.SpellCheck.h"
#include "tests/editor/control/PaintPixels.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSet>

#include <climits>

using namespace paintpixels;

namespace {

// These colours are set for one feature each and differ from the expected text and row colours, so
// an exact count can be put down to that feature alone.
constexpr TColor SpecialColor = ColorValue(0x000080FF);
constexpr TColor LineBreakColor = ColorValue(0x00FF00FF);
constexpr TColor UnderlineColor = ColorValue(0x000000C0);

// Reduces the editor to its text rows in a known font, so that a rectangle can be worked out from
// row and character numbers. The caret's row has its own background, which is why many tests put
// the caret on a line they do not measure.
class WrenpadPaintTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(600, 300);
        Editor.LeftMargin().SetVisible(false);
        Editor.CodeFolding().SetVisible(false);
        // The rows alone: no right-margin line or search map over them.
        Editor.RightMargin().SetVisible(false);
        Editor.Search().Map().SetVisible(false);
        // A font of fixed width is what lets Cells() multiply by one character width; the
        // proportional font test replaces it and measures the text instead.
        Editor.Fonts().Text().SetName(QStringLiteral("DejaVu Sans Mono"));
        Editor.Fonts().Text().SetSize(10);
        Editor.Tabs().SetWidth(4);
        Editor.show();
        // Comes after show(), and makes the focused colours the starting point for every test.
        Focus(true);
    }

    // The active line has one colour with focus and another without, so tests need both states on
    // demand.
    void Focus(bool AFocused)
    {
        if (AFocused) {
            QApplication::setActiveWindow(&Editor);
            Editor.setFocus();
        } else {
            Editor.clearFocus();
            QApplication::setActiveWindow(nullptr);
        }
        // Delivers the pending activation and focus events now; otherwise the next paint could
        // still see the old state.
        QApplication::processEvents();
    }

    // Paints synchronously and returns the editor's own buffer, not a snapshot. Tests that paint
    // in a loop finish reading one image before they ask for the next.
    const QImage &Paint()
    {
        Editor.Paint();
        return Editor.BackBuffer();
    }

    int CharWidth() { return Editor.CharWidth(); }
    int Height() { return Editor.LineHeight(); }
    // Characters AFirst .. ALast (1-based, inclusive) of a view row (1-based).
    QRect Cells(int ARow, int AFirst, int ALast)
    {
        // Characters 3 to 6 of row 1 start two widths after the left margin and span four widths.
        // The numbers count columns from the left edge of the view: scrolling is not taken into
        // account, and a tab takes as many columns as it is wide.
        return QRect(Editor.LeftMarginWidth() + (AFirst - 1) * CharWidth(), (ARow - 1) * Height(),
                     (ALast - AFirst + 1) * CharWidth(), Height());
    }
    // Runs from the given character to the right edge of the buffer, so it also covers the part of
    // the row that holds no text.
    QRect RestOfRow(int ARow, int AFromChar)
    {
        const int left = Editor.LeftMarginWidth() + (AFromChar - 1) * CharWidth();
        return QRect(left, (ARow - 1) * Height(), Editor.BackBuffer().width() - left, Height());
    }
    static int Count(const QImage &AImage, const QRect &ARect, TColor AColor)
    {
        return CountColor(AImage, ARect, AColor);
    }
    static bool Only(const QImage &AImage, const QRect &ARect, TColor AColor)
    {
        // Clipped first, so that the expected number of pixels is that of the part which lies in
        // the image and can be counted.
        const QRect rect = ARect & AImage.rect();
        return Count(AImage, rect, AColor) == rect.width() * rect.height();
    }
    // Pixels within 40 of the colour in every channel (text is drawn smoothed).
    static int Near(const QImage &AImage, const QRect &ARect, TColor AColor)
    {
        // Smoothing blends a glyph's edges with the background, so few pixels of coloured text may
        // have the exact colour. A channel wanted at 255 is accepted from 216 up, as the
        // difference must stay below 40.
        const QColor wanted = QColor::fromRgb(Rgb(AColor));
        const QRect rect = ARect & AImage.rect();
        int count = 0;
        // The bottom and right edges of a QRect are the last pixels inside it, hence the inclusive
        // loops.
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c = QColor::fromRgb(AImage.pixel(x, y));
                if (qAbs(c.red() - wanted.red()) < 40 && qAbs(c.green() - wanted.green()) < 40 &&
                    qAbs(c.blue() - wanted.blue()) < 40)
                    ++count;
            }
        return count;
    }
    // Counts everything that is not the given background: letters, symbols, lines and fills alike.
    // The caller must pass the colour the row really has, which on the caret's row is the active
    // line's.
    static int Ink(const QImage &AImage, const QRect &ARect, TColor ABackground)
    {
        const QRect rect = ARect & AImage.rect();
        return rect.width() * rect.height() - Count(AImage, rect, ABackground);
    }
    static bool Pixel(const QImage &AImage, int X, int Y, TColor AColor)
    {
        // The alpha byte is forced to opaque before comparing, so only red, green and blue decide.
        return (AImage.pixel(X, Y) | 0xFF000000u) == Rgb(AColor);
    }

    void ShowSpecialChars()
    {
        Editor.SpecialChars().SetVisible(true);
        Editor.SpecialChars().SetColor(SpecialColor);
        // Clears every option, the one that limits symbols to the selection included, so that
        // spaces and tabs show theirs everywhere.
        Editor.SpecialChars().SetOptions({});
        // The line break settings are filled in as one value and handed over together. They get a
        // colour of their own so that a break symbol cannot be mistaken for a space dot or a tab
        // arrow.
        TWrenpadSpecialCharsLineBreak lineBreak;
        lineBreak.SetVisible(true);
        lineBreak.SetColor(LineBreakColor);
        lineBreak.SetStyle(TWrenpadSpecialCharsLineBreakStyle::eolEnter);
        Editor.SpecialChars().SetLineBreak(lineBreak);
    }

    // Changes one flag in a copy of the options and writes the copy back, which keeps the other
    // tab options. With the flag on, a tab ends at the next tab stop instead of taking its full
    // width.
    void TabStops(bool AValue)
    {
        TWrenpadTabOptions options = Editor.Tabs().Options();
        options.Set(TWrenpadTabOption::toColumns, AValue);
        Editor.Tabs().SetOptions(options);
    }

    TWrenpad Editor;
};

TEST_F(WrenpadPaintTextTest, EmptyDocumentPaintsTheCaretRowAndFillsBelow)
{
    // Everything worked out by Cells() and RestOfRow() rests on this, so a missing font should
    // stop the test here.
    ASSERT_TRUE(Editor.PaintHelper().FixedSizeFont());
    // The colours are not set by the test: they are what the editor is expected to start with, the
    // first for a focused control and the second for an unfocused one.
    const struct
    {
        bool Focused;
        TColor ActiveLine;
    } cases[] = {{true, ColorValue(0x00E6FAFF)}, {false, ColorValue(0x00F0F0F0)}};
    for (const auto &c : cases) {
        Focus(c.Focused);
        // Asserted because a window system that refuses the focus change would otherwise make the
        // colour check fail for another reason.
        ASSERT_EQ(Editor.hasFocus(), c.Focused);
        const QImage &image = Paint();
        // Even with no text there is a first row with the caret in it, and its colour runs the
        // full width.
        EXPECT_TRUE(Only(image, RestOfRow(1, 1), c.ActiveLine)) << c.Focused;
        EXPECT_TRUE(Only(image, QRect(0, Height(), image.width(), image.height() - Height()),
                         Editor.Colors().EditorBackground()))
            << c.Focused;
    }
}

TEST_F(WrenpadPaintTextTest, SelectionInsideATokenSplitsItsRun)
{
    // The caret stays on the second line, so the first line shows plain token colours.
    Editor.SetText(QStringLiteral("abcdefgh ijk\r\nxyz"));
    // The end position is exclusive, so characters 3 to 6 of the eight-letter word are selected.
    // That leaves a plain piece on each side, and the one token has to be drawn in three parts.
    Editor.SetTextPositionAndSelection({1, 1}, {3, 0}, {7, 0});
    const QImage &image = Paint();
    const TColor selection = ColorValue(0x00A56D53);
    // The fill alone would pass the next check too; this one makes sure that text was drawn over
    // it.
    EXPECT_TRUE(Only(image, Cells(1, 3, 6), selection) == false); // white text inside the selection
    EXPECT_GT(Count(image, Cells(1, 3, 6), selection), 0);
    EXPECT_GT(Count(image, Cells(1, 3, 6), clWhite), 0);
    // Both outer pieces need black text and no selection colour. A split in the wrong place would
    // let the colour spill into one of them.
    EXPECT_EQ(Count(image, Cells(1, 1, 2), selection), 0);
    EXPECT_GT(Count(image, Cells(1, 1, 2), clBlack), 0);
    EXPECT_EQ(Count(image, Cells(1, 7, 8), selection), 0);
    EXPECT_GT(Count(image, Cells(1, 7, 8), clBlack), 0);
    // The selection ends before the line break: the rest of the row keeps the editor background.
    EXPECT_TRUE(Only(image, RestOfRow(1, 13), Editor.Colors().EditorBackground()));
}

TEST_F(WrenpadPaintTextTest, SelectedLineBreakFillsTheRowUnlessToEndOfLine)
{
    Editor.SetText(QStringLiteral("abc\r\nxyz\r\nlast"));
    const TColor selection = ColorValue(0x00A56D53);
    for (const bool toEndOfLine : {false, true}) {
        Editor.Selection().SetOption(TWrenpadSelectionOption::soToEndOfLine, toEndOfLine);
        // Runs from character 2 of the first line to just before character 2 of the second, so the
        // first line's break lies inside it. The caret is kept on the third line.
        Editor.SetTextPositionAndSelection({1, 2}, {2, 0}, {2, 1});
        const QImage &image = Paint();
        EXPECT_EQ(Only(image, RestOfRow(1, 4), selection), !toEndOfLine) << toEndOfLine;
        // With the check before it this makes the fill all or nothing: a partly filled rest of the
        // row fails in both cases.
        EXPECT_EQ(Count(image, RestOfRow(1, 4), selection) > 0, !toEndOfLine) << toEndOfLine;
        // The second line is selected up to its first character only.
        EXPECT_GT(Count(image, Cells(2, 1, 1), selection), 0);
        EXPECT_EQ(Count(image, RestOfRow(2, 2), selection), 0);
    }
}

TEST_F(WrenpadPaintTextTest, ColumnBlockPastTheLineEnd)
{
    // In column mode the two positions are opposite corners: columns 2 to 5 on the first two
    // lines, whatever text is there.
    Editor.Selection().SetMode(TWrenpadSelectionMode::smColumn);
    Editor.SetText(QStringLiteral("ab\r\nabcdefghij\r\nx"));
    Editor.SetTextPositionAndSelection({1, 2}, {2, 0}, {6, 1});
    const QImage &image = Paint();
    const TColor selection = ColorValue(0x00A56D53);
    // Row 1 holds "ab": the block goes on past its end, up to column 5, and stops there.
    EXPECT_GT(Count(image, Cells(1, 2, 2), selection), 0);
    // These cells lie past the end of "ab" and hold no letters, so the fill has to cover them
    // completely.
    EXPECT_TRUE(Only(image, Cells(1, 3, 5), selection));
    EXPECT_EQ(Count(image, RestOfRow(1, 6), selection), 0);
    EXPECT_EQ(Count(image, Cells(1, 1, 1), selection), 0);
    // Row 2 is long enough: only its characters 2 to 5 are selected.
    EXPECT_GT(Count(image, Cells(2, 2, 5), selection), 0);
    EXPECT_EQ(Count(image, RestOfRow(2, 6), selection), 0);
}

TEST_F(WrenpadPaintTextTest, SearchHitsAreFilledExceptInsideTheSelection)
{
    Editor.SetText(QStringLiteral("foo bar foo bar\r\nnext"));
    Editor.Search().SetOption(TWrenpadSearchOption::soHighlightResults, true);
    // Characters 1 to 3, 9 to 11, and a hit from character 5 of the first line to character 5 of
    // the second. The last one overlaps the one at 9 and crosses a line break.
    Editor.Search().Items() = {{{1, 0}, {4, 0}}, {{9, 0}, {12, 0}}, {{5, 0}, {6, 1}}};
    // The hits were listed out of order; sorting by begin position puts them at 1, 5 and 9, so
    // that the painter meets them in text order.
    std::sort(Editor.Search().Items().begin(), Editor.Search().Items().end(),
              [](const TWrenpadSearchItem &A, const TWrenpadSearchItem &B) {
                  return A.BeginTextPosition < B.BeginTextPosition;
              });
    // Only the second "foo" is selected. Its cells belong to two hits at once, and neither may
    // show through.
    Editor.SetTextPositionAndSelection({1, 1}, {9, 0}, {12, 0});
    const QImage &image = Paint();
    const TColor hit = ColorValue(0x0078AAFF);
    const TColor selection = ColorValue(0x00A56D53);
    EXPECT_GT(Count(image, Cells(1, 1, 3), hit), 0);
    EXPECT_EQ(Count(image, Cells(1, 1, 3), selection), 0);
    // The second "foo" is selected: the selection colour shows, no hit colour.
    EXPECT_EQ(Count(image, Cells(1, 9, 11), hit), 0);
    EXPECT_GT(Count(image, Cells(1, 9, 11), selection), 0);
    // A hit from "bar" on line 1 over the line break to "next" on line 2.
    EXPECT_GT(Count(image, Cells(1, 5, 7), hit), 0);
    EXPECT_GT(Count(image, Cells(2, 1, 5), hit), 0);
    // The hit ends before character 6, one cell past "next", and nothing beyond that may be
    // filled.
    EXPECT_EQ(Count(image, Cells(2, 6, 8), hit), 0);
    // The space between the first two hits belongs to neither, so a hit that is one character too
    // long shows up here.
    EXPECT_EQ(Count(image, Cells(1, 4, 4), hit), 0);
}

TEST_F(WrenpadPaintTextTest, SpaceDotsAndTabArrows)
{
    ShowSpecialChars();
    TabStops(true);
    Editor.SetText(QStringLiteral("a  b\r\nab\tc\r\nz"));
    Editor.SetTextPosition({1, 2});
    const QImage &image = Paint();
    const int cw = CharWidth();
    const int h = Height();
    // One 2 x 2 dot in the middle of each space's cell, nothing else of that colour.
    for (int space : {2, 3}) {
        const QRect cell = Cells(1, space, space);
        // Exactly four pixels in the cell, and the check below fixes where they stand. Together
        // they leave no room for stray pixels.
        EXPECT_EQ(Count(image, cell, SpecialColor), 4) << space;
        const int x = cell.left() + cw / 2;
        const int y = cell.top() + h / 2;
        EXPECT_TRUE(Only(image, QRect(x, y, 2, 2), SpecialColor)) << space;
    }
    // The tab after "ab" reaches the stop at column 5; its arrow ends 2 pixels before it.
    const int stop = Editor.LeftMarginWidth() + 4 * cw;
    const int middle = h + h / 2;
    EXPECT_TRUE(Pixel(image, stop - 2, middle, SpecialColor));
    EXPECT_FALSE(Pixel(image, stop - 1, middle, SpecialColor));
    EXPECT_EQ(Count(image, QRect(stop - 1, h, cw, h), SpecialColor), 0);
    // More than the tip alone, so a shaft must have been drawn in the tab's two columns.
    EXPECT_GT(Count(image, Cells(2, 3, 4), SpecialColor), 2);
}

TEST_F(WrenpadPaintTextTest, InvisibleCharactersShowTheirNamesOnInvertedColours)
{
    const struct
    {
        // The character as it is put into the text; the option beside it is the one that makes it
        // visible.
        char16_t Char;
        TWrenpadOption Option;
    } cases[] = {{1, TWrenpadOption::eoShowControlCharacters},
                 {27, TWrenpadOption::eoShowControlCharacters},
                 {0, TWrenpadOption::eoShowNullCharacters}, // held as 26 in the line
                 {160, TWrenpadOption::eoShowNonBreakingSpaces},
                 {8203, TWrenpadOption::eoShowZeroWidthSpaces}};
    for (const auto &c : cases) {
        // Replaces the whole set of options, so only the option under test is on and no earlier
        // case carries over.
        Editor.SetOptions({c.Option});
        Editor.SetText(QStringLiteral("a") + QChar(c.Char) + QStringLiteral("b\r\nz"));
        Editor.SetTextPosition({1, 1});
        const QImage &image = Paint();
        const int x = Editor.LeftMarginWidth() + CharWidth();
        // Read back from the line because a null character is stored as another one, and the width
        // below must be that of the character which is painted.
        const QChar held = Editor.Lines()->GetTextLines(0)[1];
        const int width = Editor.GetTokenWidth(QString(held), 1, 1, false, false);
        // Drawn in by a pixel on each side, so the box's outer edge does not matter to the counts.
        const QRect cell(x + 1, 1, width - 2, Height() - 2);
        // Black (the editor foreground) behind white letters, wider than one character.
        EXPECT_GT(Count(image, cell, clBlack), cell.width() * cell.height() / 3) << int(c.Char);
        EXPECT_GT(Count(image, cell, clWhite), 10) << int(c.Char);
        // A name needs several letters, so a box of one or two columns would mean that the name
        // was not drawn.
        EXPECT_GT(width, 2 * CharWidth()) << int(c.Char);
    }
}

TEST_F(WrenpadPaintTextTest, SpaceDotsFollowTheSelectionOptions)
{
    constexpr TColor selectionSymbols = ColorValue(0x0000A0A0);
    ShowSpecialChars();
    // Unselected spaces show dots unless symbols are limited to the selection. Selected ones show
    // dots only when the selection's own symbols are visible, and then in that colour, not the
    // general one.
    const struct
    {
        bool OnlyInSelection;
        bool SelectionVisible;
        bool Selected;
        TColor Dots; // clNone: no dots
    } cases[] = {
        {false, false, false, SpecialColor},  {true, false, false, clNone},
        {false, false, true, clNone},         {false, true, true, selectionSymbols},
        {true, true, true, selectionSymbols},
    };
    Editor.SetText(QStringLiteral("a  b\r\nz"));
    for (const auto &c : cases) {
        // Set in every round, as the same editor runs through all cases and would keep the value
        // of the one before.
        Editor.SpecialChars().SetOption(TWrenpadSpecialCharsOption::scoShowOnlyInSelection,
                                        c.OnlyInSelection);
        TWrenpadSpecialCharsSelection selection;
        selection.SetVisible(c.SelectionVisible);
        selection.SetColor(selectionSymbols);
        Editor.SpecialChars().SetSelection(selection);
        if (c.Selected)
            Editor.SetTextPositionAndSelection({1, 1}, {2, 0}, {4, 0});
        else
            Editor.SetTextPositionAndSelection({1, 1}, {1, 1}, {1, 1});
        const QImage &image = Paint();
        const QRect spaces = Cells(1, 2, 3);
        // Two spaces with one dot of 2 x 2 pixels each make 8. A failure prints the index of the
        // case in the table.
        EXPECT_EQ(Count(image, spaces, SpecialColor), c.Dots == SpecialColor ? 8 : 0) << &c - cases;
        EXPECT_EQ(Count(image, spaces, selectionSymbols), c.Dots == selectionSymbols ? 8 : 0) << &c - cases;
    }
}

TEST_F(WrenpadPaintTextTest, SimilarTermsAreFramed)
{
    constexpr TColor border = ColorValue(0x00008000);
    const TColor hit = ColorValue(0x0078AAFF);
    // A border colour has to be given here, so that the frame can be told from the hit's fill.
    Editor.Colors().SetSearchHighlighterBorder(border);
    Editor.Selection().SetOption(TWrenpadSelectionOption::soHighlightSimilarTerms, true);
    Editor.SetText(QStringLiteral("foo bar FOO fog\r\nz"));
    for (const bool caseSensitive : {false, true}) {
        Editor.Selection().SetOption(TWrenpadSelectionOption::soTermsCaseSensitive, caseSensitive);
        // Selects the first "foo". "FOO" is the candidate at characters 9 to 11 and matches only
        // while case is ignored; "fog" shares two letters and must never match.
        Editor.SetTextPositionAndSelection({4, 0}, {1, 0}, {4, 0});
        const QImage &image = Paint();
        const QRect other = Cells(1, 9, 11);
        EXPECT_EQ(Count(image, other, hit) > 0, !caseSensitive) << caseSensitive;
        // A frame: its top and bottom rows in the border colour.
        EXPECT_EQ(Count(image, QRect(other.left(), other.top(), other.width(), 1), border),
                  caseSensitive ? 0 : other.width())
            << caseSensitive;
        EXPECT_EQ(Count(image, QRect(other.left(), other.bottom(), other.width(), 1), border) > 0,
                  !caseSensitive)
            << caseSensitive;
        EXPECT_EQ(Count(image, Cells(1, 13, 15), hit), 0) << caseSensitive;
        // The word between the two terms must not be framed, which also rules out a single frame
        // drawn across both.
        EXPECT_EQ(Count(image, Cells(1, 5, 7), border), 0) << caseSensitive;
    }
}

TEST_F(WrenpadPaintTextTest, LineBreakSymbolsOnlyBeforeAWrittenLineBreak)
{
    ShowSpecialChars();
    for (const bool trailing : {false, true}) {
        // Says whether a line break is written after the last line. It is set before the text, and
        // only the third row's symbol depends on it.
        Editor.SetOption(TWrenpadOption::eoTrailingLineBreak, trailing);
        // Three lines, the second empty and the last without a break of its own. The empty one
        // must show its symbol at the very start of the row.
        Editor.SetText(QStringLiteral("one\r\n\r\nlast"));
        Editor.SetTextPosition({1, 0});
        const QImage &image = Paint();
        EXPECT_GT(Count(image, RestOfRow(1, 4), LineBreakColor), 0) << trailing;
        EXPECT_EQ(Count(image, Cells(1, 1, 3), LineBreakColor), 0) << trailing;
        EXPECT_GT(Count(image, RestOfRow(2, 1), LineBreakColor), 0) << trailing;
        EXPECT_EQ(Count(image, RestOfRow(3, 5), LineBreakColor) > 0, trailing) << trailing;
        // No fourth line comes into being through the option, so no symbol may stand below the
        // last one.
        EXPECT_EQ(Count(image, RestOfRow(4, 1), LineBreakColor), 0) << trailing;
    }
}

TEST_F(WrenpadPaintTextTest, LetterSymbolsNameEachLinesOwnBreak)
{
    ShowSpecialChars();
    TWrenpadSpecialCharsLineBreak lineBreak;
    lineBreak.SetVisible(true);
    // This style spells the break out in letters instead of drawing an arrow, and it does so from
    // the break each line really has.
    lineBreak.SetStyle(TWrenpadSpecialCharsLineBreakStyle::eolCRLF);
    Editor.SpecialChars().SetLineBreak(lineBreak);
    // One line each with both characters, line feed only, carriage return only, and none at all.
    Editor.SetText(QStringLiteral("a\r\nb\nc\rd"));
    Editor.SetTextPosition({1, 3});
    const QImage &image = Paint();
    // The letters stand on the editor foreground, as wide as their letters and 2 pixels more.
    const auto boxWidth = [&](int ARow) {
        const QRect rest = RestOfRow(ARow, 2);
        int left = INT_MAX;
        int right = -1;
        for (int x = rest.left(); x <= rest.right(); ++x)
            if (Pixel(image, x, rest.top() + Height() / 2, clBlack)) {
                left = qMin(left, x);
                right = x;
            }
        return right < 0 ? 0 : right - left + 1;
    };
    const int cw = CharWidth();
    // Four letters name the two-character break; a single character has a name of two letters, so
    // the next two rows give half as many columns plus the same 2 pixels.
    EXPECT_EQ(boxWidth(1), 4 * cw + 2);
    EXPECT_EQ(boxWidth(2), 2 * cw + 2);
    EXPECT_EQ(boxWidth(3), 2 * cw + 2);
    // The last line has no break, so there is no box to measure.
    EXPECT_EQ(boxWidth(4), 0);
}

// What the after-line handler draws lies over everything of its row, the line-break letters too.
TEST_F(WrenpadPaintTextTest, AfterLineHandlerDrawsOverTheWholeRow)
{
    ShowSpecialChars();
    TWrenpadSpecialCharsLineBreak lineBreak;
    lineBreak.SetVisible(true);
    lineBreak.SetStyle(TWrenpadSpecialCharsLineBreakStyle::eolCRLF);
    Editor.SpecialChars().SetLineBreak(lineBreak);
    Editor.SetText(QStringLiteral("ab cd\r\nef gh"));
    Editor.SetTextPosition({1, 1});
    // The handler gets the line index from 0 and the row's rectangle. Filling that rectangle
    // erases whatever was painted before it, so any leftover pixel means that something was drawn
    // later.
    Editor.OnAfterLinePaint = [](TCustomWrenpad *, QPainter *ACanvas, const QRect &ARect, int ALine, bool) {
        if (ALine == 0)
            ACanvas->fillRect(ARect, QColor(Qt::green));
    };
    const QImage &image = Paint();
    // Pure green under another name, expected without a gap from the left margin to the right
    // edge.
    EXPECT_TRUE(Only(image, RestOfRow(1, 1), clLime));
    // The second row keeps its text, so the fill stays inside the row it was called for.
    EXPECT_GT(Ink(image, Cells(2, 1, 5), Editor.Colors().EditorBackground()), 0);
    Editor.OnAfterLinePaint = nullptr;
}

TEST_F(WrenpadPaintTextTest, UnderlineStyles)
{
    Editor.SetText(QStringLiteral("word more\r\nz"));
    Editor.SetTextPosition({1, 1});
    TWrenpadUnderline style = TWrenpadUnderline::ulNone;
    // Holds style by reference, so assigning it between paints changes the result without a new
    // handler. Tokens other than "word" keep no underline.
    Editor.OnCustomTokenAttribute = [&](TCustomWrenpad *, const QString &AText, int, int, TColor &, TColor &,
                                        TFontStyles &, TWrenpadUnderline &AUnderline, TColor &AColor) {
        if (AText == QStringLiteral("word")) {
            AUnderline = style;
            AColor = UnderlineColor;
        }
    };
    const int left = Editor.LeftMarginWidth();
    const int right = left + 4 * CharWidth();
    // The first pixel line below row 1, so b - 1 is the bottom line of the row.
    const int b = Height();
    const auto row = [&](const QImage &AImage, int Y) {
        return Count(AImage, QRect(left, Y, right - left, 1), UnderlineColor);
    };
    style = TWrenpadUnderline::ulDoubleUnderline;
    {
        const QImage &image = Paint();
        EXPECT_EQ(row(image, b - 1), right - left);
        // The two lines stand two pixels apart, and the check after this wants the pixel line
        // between them clear.
        EXPECT_EQ(row(image, b - 3), right - left);
        EXPECT_EQ(row(image, b - 2), 0);
        EXPECT_EQ(Count(image, Cells(1, 5, 9), UnderlineColor), 0);
    }
    style = TWrenpadUnderline::ulWaveLine;
    {
        const QImage &image = Paint();
        // Three pixels up, three down, with the steps between them in the middle row.
        for (int x = left; x < right; ++x) {
            // The pattern has a period of 6 and starts at the token's left edge. Pixels 0 to 2 are
            // up and 3 to 5 down, so x = left + 7 is up again.
            const int phase = (x - left) % 6;
            EXPECT_EQ(Pixel(image, x, b - 3, UnderlineColor), phase < 3) << x;
            EXPECT_EQ(Pixel(image, x, b - 1, UnderlineColor), phase >= 3) << x;
        }
        EXPECT_GT(row(image, b - 2), 0);
        EXPECT_EQ(Count(image, Cells(1, 5, 9), UnderlineColor), 0);
    }
    style = TWrenpadUnderline::ulWavyZigzag;
    {
        const QImage &image = Paint();
        EXPECT_GT(row(image, b - 1), 0);
        // Begins three pixels before the end of the word, so the zigzag has to stop short of it
        // and must not run on into the next token.
        EXPECT_EQ(Count(image, QRect(right - 3, b - 3, 20, 3), UnderlineColor), 0);
    }
}

TEST_F(WrenpadPaintTextTest, SpellingErrorIsUnderlinedInItsColour)
{
    TWrenpadSpellCheck spellCheck;
    spellCheck.SetUnderline(TWrenpadUnderline::ulUnderline);
    spellCheck.SetUnderlineColor(UnderlineColor);
    // The first error stands inside a token: it must not hide the one after it.
    spellCheck.Items().push_back(std::make_unique<TWrenpadTextPosition>(TWrenpadTextPosition{3, 0}));
    // The position is where "wrnog" begins: "right" takes 1 to 5 and a space 6. The earlier error
    // at 3 starts no token and so gets no line of its own.
    spellCheck.Items().push_back(std::make_unique<TWrenpadTextPosition>(TWrenpadTextPosition{7, 0}));
    Editor.SetSpellCheck(&spellCheck);
    Editor.SetText(QStringLiteral("right wrnog right\r\nz"));
    Editor.SetTextPosition({1, 1});
    const int b = Height() - 1;
    // The same text and errors are painted with the option off first, so the line can only come
    // from switching it on.
    for (const bool on : {false, true}) {
        Editor.SetOption(TWrenpadOption::eoSpellCheck, on);
        const QImage &image = Paint();
        // The whole width of five characters on the bottom pixel line, without a gap.
        EXPECT_EQ(Count(image, QRect(Cells(1, 7, 11).left(), b, 5 * CharWidth(), 1), UnderlineColor),
                  on ? 5 * CharWidth() : 0);
        EXPECT_EQ(Count(image, Cells(1, 1, 6), UnderlineColor), 0);
        EXPECT_EQ(Count(image, Cells(1, 12, 17), UnderlineColor), 0);
    }
    // The editor outlives the local spellCheck and was given its address, so the link is cut
    // before the object goes away.
    Editor.SetSpellCheck(nullptr);
}

// A run of blanks draws no glyphs, only its fill; a font that underlines or strikes out still draws
// its line through them.
TEST_F(WrenpadPaintTextTest, BlankRunsShowTheirFillAndTheLinesOfTheirFont)
{
    const TColor blankBackground = ColorValue(0x0000C0C0);
    // Bold and italic change how letters look but must leave blanks empty; underline and
    // strike-out have a line to draw even where there is no letter.
    const struct
    {
        TFontStyles Style;
        bool OwnBackground;
        bool Ink;
    } cases[] = {
        {{}, false, false},
        {{TFontStyle::fsBold}, false, false},
        {{TFontStyle::fsItalic}, false, false},
        {{}, true, false},
        {{TFontStyle::fsBold}, true, false},
        {{TFontStyle::fsUnderline}, false, true},
        {{TFontStyle::fsStrikeOut}, false, true},
        {{TFontStyle::fsUnderline}, true, true},
    };
    Editor.SetText(QStringLiteral("ab    cd\r\nz"));
    // On the caret's row the line's colour would replace the token's own background, so the caret
    // stays on the other line.
    Editor.SetTextPosition({1, 2});
    const TColor background = Editor.Colors().EditorBackground();
    for (const auto &c : cases) {
        // Set anew for each case because it refers to that round's c. Runs of blanks are the only
        // ones it changes.
        Editor.OnCustomTokenAttribute = [&](TCustomWrenpad *, const QString &AText, int, int, TColor &,
                                            TColor &ABackground, TFontStyles &AStyle, TWrenpadUnderline &,
                                            TColor &) {
            if (AText.trimmed().isEmpty()) {
                AStyle = c.Style;
                if (c.OwnBackground)
                    ABackground = blankBackground;
            }
        };
        const QImage &image = Paint();
        // Ink is measured against the fill the blanks should have; the wrong fill would count as
        // ink everywhere.
        const TColor fill = c.OwnBackground ? blankBackground : background;
        // The middle blanks: clear of the letters' overhang on either side.
        const QRect blanks = Cells(1, 4, 5);
        if (c.Ink)
            EXPECT_GT(Ink(image, blanks, fill), 0) << int(c.Style.ToBits()) << " " << c.OwnBackground;
        else
            EXPECT_TRUE(Only(image, blanks, fill)) << int(c.Style.ToBits()) << " " << c.OwnBackground;
        // The letters on both sides must still be drawn, so skipping the glyphs of blanks does not
        // skip their neighbours.
        EXPECT_GT(Ink(image, Cells(1, 1, 2), background), 0)
            << int(c.Style.ToBits()) << " " << c.OwnBackground;
        EXPECT_GT(Ink(image, Cells(1, 7, 8), background), 0)
            << int(c.Style.ToBits()) << " " << c.OwnBackground;
    }
}

// After the last run, the row shows its own colour (the active line's on the caret's row),
// whatever the runs before it were drawn in.
TEST_F(WrenpadPaintTextTest, RestOfARowShowsTheRowsColour)
{
    const TColor own = ColorValue(0x0000C000);
    const TColor active = ColorValue(0x00E0F0F0);
    // The cases mix slanted or bold text with and without a background of its own, as either could
    // leave its colour or an overhanging stroke in the rest of the row.
    const struct
    {
        TFontStyles Style;
        bool OwnBackground;
        bool ActiveLine;
    } cases[] = {
        {{}, false, false},
        {{TFontStyle::fsItalic}, true, false},
        {{TFontStyle::fsBold}, true, false},
        {{TFontStyle::fsItalic}, false, true},
        {{TFontStyle::fsBold}, true, true},
    };
    Editor.SetText(QStringLiteral("ab word\r\nz"));
    Editor.Colors().SetActiveLineBackground(active);
    for (const auto &c : cases) {
        Editor.OnCustomTokenAttribute = [&](TCustomWrenpad *, const QString &AText, int, int, TColor &,
                                            TColor &ABackground, TFontStyles &AStyle, TWrenpadUnderline &,
                                            TColor &) {
            if (AText == QStringLiteral("word")) {
                AStyle = c.Style;
                if (c.OwnBackground)
                    ABackground = own;
            }
        };
        Editor.ActiveLine().SetVisible(c.ActiveLine);
        // The caret goes to the measured line only for the active line cases, and to the second
        // line otherwise.
        Editor.SetTextPosition({1, c.ActiveLine ? 0 : 1});
        const QImage &image = Paint();
        const TColor row = c.ActiveLine ? active : Editor.Colors().EditorBackground();
        // "ab word" ends at character 7. Measuring from 9 leaves one cell for the overhang of
        // slanted letters.
        EXPECT_TRUE(Only(image, RestOfRow(1, 9), row))
            << int(c.Style.ToBits()) << " " << c.OwnBackground << " " << c.ActiveLine;
        // On the caret's line the line's colour stands under every token.
        const bool ownShown = c.OwnBackground && !c.ActiveLine;
        // Checks that the word itself was drawn, against the background that really lies under it.
        EXPECT_GT(Ink(image, Cells(1, 4, 7), ownShown ? own : row), 0);
        EXPECT_EQ(Count(image, Cells(1, 4, 7), own) > 0, ownShown);
    }
}

TEST_F(WrenpadPaintTextTest, RunsMergeUpTo128CharactersAndStopAtChanges)
{
    // Longer than two full runs, so the limit is reached twice and a shorter third run takes the
    // rest.
    const QString parens(300, QChar(u'('));
    const struct
    {
        // The expected number of runs comes from splitting the text wherever the look or the kind
        // of character changes. "((( (((" gives brackets, blank, brackets: 3.
        QString Text;
        bool TabStops;
        int Runs;
    } cases[] = {
        {parens, false, 3},                       // 128 + 128 + 44
        {QStringLiteral("((x(("), false, 1},      // tokens that look alike
        {QStringLiteral("((( ((("), false, 3},    // a blank is a kind of its own
        {QStringLiteral("((\u011F(("), false, 3}, // a first character above 255
        {QStringLiteral("((\t\t(("), false, 3},   // tabs merge with each other
        {QStringLiteral("((\t\t(("), true, 4},    // but not at tab stops
        {QStringLiteral("((red(("), false, 3},    // a colour change
    };
    Editor.OnCustomTokenAttribute = [](TCustomWrenpad *, const QString &AText, int, int, TColor &AForeground,
                                       TColor &, TFontStyles &, TWrenpadUnderline &, TColor &) {
        if (AText == QStringLiteral("red"))
            AForeground = clRed;
    };
    // Wide enough for all 300 characters. Text outside the view is not drawn, so a narrow control
    // would lower the count for the long line.
    Editor.resize(3000, 300);
    for (const auto &c : cases) {
        TabStops(c.TabStops);
        Editor.SetText(c.Text);
        Paint();
        // Compared with an absolute number after every paint, so it has to stand for the latest
        // paint and not for a running total.
        EXPECT_EQ(Editor.RunTextOutCount(), c.Runs) << c.Text.toStdString() << " " << c.TabStops;
    }
}

TEST_F(WrenpadPaintTextTest, LongLineDrawsOnlyItsVisiblePart)
{
    Editor.SetText(QString(100000, QChar(u'(')) + QStringLiteral("\r\nz"));
    Editor.SetTextPosition({1, 1});
    const TColor background = Editor.Colors().EditorBackground();
    for (const int scrolled : {0, 5000}) {
        // The scroll position is in pixels, so 5000 columns are turned into widths first. It is a
        // whole number of columns, which puts the first visible character flush with the left
        // margin.
        Editor.SetHorizontalScrollPosition(scrolled * CharWidth());
        // A position cut back to a smaller maximum would paint another part of the line, so it is
        // confirmed before measuring.
        ASSERT_EQ(Editor.HorizontalScrollPosition(), scrolled * CharWidth());
        const QImage &image = Paint();
        // 75 columns fit: one run, or two where the view starts inside one.
        EXPECT_LE(Editor.RunTextOutCount(), 2) << scrolled;
        // The first two and the last two visible columns must hold ink. That shows the part left
        // out was only what cannot be seen.
        EXPECT_GT(Ink(image, Cells(1, 1, 2), background), 0) << scrolled;
        EXPECT_GT(
            Ink(image, QRect(image.width() - 2 * CharWidth(), 0, 2 * CharWidth(), Height()), background), 0)
            << scrolled;
    }
}

TEST_F(WrenpadPaintTextTest, ProportionalFontRowsAreDrawnWithinTheirText)
{
    Editor.Fonts().Text().SetName(QStringLiteral("DejaVu Sans"));
    ASSERT_FALSE(Editor.PaintHelper().FixedSizeFont());
    // A slanted word in the middle forces a change of style within the row, so later words depend
    // on where the earlier ones ended.
    Editor.OnCustomTokenAttribute = [](TCustomWrenpad *, const QString &AText, int, int, TColor &, TColor &,
                                       TFontStyles &AStyles, TWrenpadUnderline &, TColor &) {
        if (AText == QStringLiteral("slanted"))
            AStyles = TFontStyles{TFontStyle::fsItalic};
    };
    Editor.SetText(QStringLiteral("Wide slanted words\r\nz"));
    Editor.SetTextPosition({1, 1});
    const QImage &image = Paint();
    const TColor background = Editor.Colors().EditorBackground();
    // Back to the plain style before measuring, since the paint may have left another one
    // selected.
    Editor.PaintHelper().SetStyle({});
    const int width = Editor.PaintHelper().TextWidth(QStringLiteral("Wide slanted words"));
    const int left = Editor.LeftMarginWidth();
    // There are no fixed cells to look at with this font, so the measured width is cut into thirds
    // and each third has to hold some ink.
    EXPECT_GT(Ink(image, QRect(left, 0, width / 3, Height()), background), 0);
    EXPECT_GT(Ink(image, QRect(left + width / 3, 0, width / 3, Height()), background), 0);
    EXPECT_GT(Ink(image, QRect(left + 2 * width / 3, 0, width / 3, Height()), background), 0);
    // Six pixels of slack allow for overhang and for the slanted word, which was measured as plain
    // text. Beyond that the row must be empty.
    EXPECT_EQ(Ink(image, QRect(left + width + 6, 0, image.width(), Height()), background), 0);
}

TEST_F(WrenpadPaintTextTest, WrappedRowsShowTheirPartOfTheLine)
{
    Editor.WordWrap().SetWidth(TWrenpadWordWrapWidth::wwwRightMargin);
    // The fixture hides the right margin's line, but its position still sets the wrap width, here
    // 10 columns.
    Editor.RightMargin().SetPosition(10);
    Editor.WordWrap().SetActive(true);
    // 25 letters without a blank to break at give rows of 10, 10 and 5. The "z" then stands on the
    // fourth row.
    Editor.SetText(QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaa\r\nz"));
    Editor.SetTextPosition({1, 1});
    ASSERT_GE(Editor.LineNumbersCount(), 4);
    const QImage &image = Paint();
    // Each row of the long line holds ink in its first cells; the last one ends early.
    const TColor background = Editor.Colors().EditorBackground();
    for (int row = 1; row <= 3; ++row)
        EXPECT_GT(Ink(image, Cells(row, 1, 2), background), 0) << row;
    // Nothing is drawn past the wrap column, although the view is much wider.
    EXPECT_EQ(Ink(image, RestOfRow(1, 11), background), 0);
    EXPECT_EQ(Ink(image, RestOfRow(3, 8), background), 0);
    // The caret is on this row, so its ink is measured against the active line's colour.
    EXPECT_GT(Ink(image, Cells(4, 1, 1), ColorValue(0x00E6FAFF)), 0);
}

// A view that starts inside a wrapped line shows the characters of its rows, also after an edit
// above them moved where each row starts.
TEST_F(WrenpadPaintTextTest, ViewStartingInsideAWrappedLineShowsItsRowsCharacters)
{
    Editor.OnCustomTokenAttribute = [](TCustomWrenpad *, const QString &AText, int, int, TColor &AForeground,
                                       TColor &, TFontStyles &, TWrenpadUnderline &, TColor &) {
        if (AText == QStringLiteral("red"))
            AForeground = clRed;
    };
    Editor.WordWrap().SetWidth(TWrenpadWordWrapWidth::wwwRightMargin);
    // Ten columns per row make the five-character words fall in pairs, so the row on which each
    // word starts can be counted by hand.
    Editor.RightMargin().SetPosition(10);
    Editor.WordWrap().SetActive(true);
    // Rows of ten columns: "aaaa bbbb ", "cccc dddd ", "red eeee ", ...
    // Lines after it, so that the view can start on any of its rows.
    Editor.SetText(QStringLiteral("aaaa bbbb cccc dddd red eeee ffff gggg hhhh") +
                   QStringLiteral("\r\nz").repeated(40));
    Editor.SetTextPosition({1, 1});
    // Returns the row of the view, from 1, that begins with red text, 0 if none does, and -1 if
    // more than one does. A word painted twice is therefore not taken for a correct result.
    const auto redRow = [&]() {
        const QImage &image = Paint();
        int found = 0;
        for (int row = 1; row <= 4; ++row)
            if (Near(image, Cells(row, 1, 3), clRed) > 0)
                found = found == 0 ? row : -1;
        return found;
    };
    // "red" starts the line's third row, so with that row on top it is the first one in view; with
    // the second on top, as below, it is the second.
    Editor.SetTopLine(3);
    EXPECT_EQ(redRow(), 1);
    Editor.SetTopLine(2);
    EXPECT_EQ(redRow(), 2);
    // Ten more characters at the line's start push "red" one row down.
    Editor.SetTextPosition({1, 0});
    Editor.InsertText(QStringLiteral("iiii jjjj "));
    // The line now goes "iiii jjjj ", "aaaa bbbb ", "cccc dddd ", "red eeee ", so "red" is on row
    // 4. With row 3 on top it is the second in view, and with row 4 on top the first.
    Editor.SetTopLine(3);
    EXPECT_EQ(redRow(), 2);
    Editor.SetTopLine(4);
    EXPECT_EQ(redRow(), 1);
}

// The first paint with word wrap on draws the wrap indicators' picture; making it is no change of
// the settings: the lines are not wrapped again and the view stays where it was scrolled to.
TEST_F(WrenpadPaintTextTest, FirstWrappedPaintLeavesTheViewWhereItWas)
{
    // The indicators stand in the left margin, which the fixture had hidden.
    Editor.LeftMargin().SetVisible(true);
    Editor.WordWrap().SetWidth(TWrenpadWordWrapWidth::wwwRightMargin);
    Editor.RightMargin().SetPosition(10);
    // Ten characters repeated 200 times fill 200 rows of one line, so row 100 lies well inside it.
    Editor.SetText(QStringLiteral("aaaa bbbb ").repeated(200) + QStringLiteral("\r\nz"));
    Editor.SetTextPosition({1, 0});
    Editor.WordWrap().SetActive(true);
    ASSERT_GE(Editor.LineNumbersCount(), 200);
    // The picture does not exist before the first paint. Without this check the test could pass
    // without ever meeting the moment when it is made.
    ASSERT_TRUE(Editor.WordWrap().IndicatorBitmap().isNull());
    Editor.SetTopLine(100);
    Paint();
    EXPECT_FALSE(Editor.WordWrap().IndicatorBitmap().isNull());
    // Had making the picture counted as a settings change, the line would have been wrapped again
    // and the view could have moved.
    EXPECT_EQ(Editor.TopLine(), 100);
    // The rows after the first one of the line show the indicator in the margin.
    const TColor arrow = Editor.Colors().WordWrapIndicatorArrow();
    // The topmost row in view is row 100 of the line, a continuation, so its part of the margin
    // has to hold the arrow.
    EXPECT_GT(Count(Editor.BackBuffer(), QRect(0, 0, Editor.LeftMarginWidth(), Height()), arrow), 0);
}

TEST_F(WrenpadPaintTextTest, WrappedRowsKeepWordsWholeAndTheSelectionInPlace)
{
    Editor.WordWrap().SetWidth(TWrenpadWordWrapWidth::wwwRightMargin);
    Editor.RightMargin().SetPosition(10);
    Editor.WordWrap().SetActive(true);
    Editor.SetText(QStringLiteral("aaaa bbbbbbbb cc\r\nz"));
    // Confirms that the first line really takes a second row, which all positions below rely on.
    ASSERT_EQ(Editor.RowToLineNumber(2), 1);
    // Characters 3 to 8: "aa b" on the first row, "bbb" on the second.
    Editor.SetTextPositionAndSelection({1, 1}, {3, 0}, {9, 0});
    const QImage &image = Paint();
    const TColor background = Editor.Colors().EditorBackground();
    const TColor selection = ColorValue(0x00A56D53);
    // "bbbbbbbb" does not fit after "aaaa ": it starts the second row whole, and the selection
    // going on to the second row fills the rest of the first.
    EXPECT_TRUE(Only(image, RestOfRow(1, 6), selection));
    EXPECT_GT(Ink(image, Cells(2, 1, 1), background), 0);
    // "aaaa " keeps its first two letters plain and has the other two and the blank selected. The
    // second row then starts with character 6 of the line.
    EXPECT_EQ(Count(image, Cells(1, 1, 2), selection), 0);
    EXPECT_GT(Count(image, Cells(1, 3, 5), selection), 0);
    EXPECT_GT(Count(image, Cells(2, 1, 3), selection), 0);
    // The selection ends before character 9, after three letters of the second row, so neither the
    // rest of that row nor the third one is coloured.
    EXPECT_EQ(Count(image, RestOfRow(2, 4), selection), 0);
    EXPECT_EQ(Count(image, RestOfRow(3, 1), selection), 0);
}

TEST_F(WrenpadPaintTextTest, MarksAndHighlightLinesColourTheirRows)
{
    constexpr TColor mark = ColorValue(0x0000C000);
    constexpr TColor early = ColorValue(0x00C00000);
    constexpr TColor late = ColorValue(0x00C0C000);
    Editor.SetText(QStringLiteral("caret\r\nmarked\r\nTODO later\r\nplain"));
    Editor.SetTextPosition({1, 0});
    // The caret's line and the next one get the same mark, so the two rows differ only in the
    // active line's colour.
    Editor.SetMark(0, {1, 0}, 0, mark);
    Editor.SetMark(1, {1, 1}, 0, mark);
    TWrenpadHighlightLineItem &first = Editor.HighlightLine().Items().Add();
    // The third line matches this anchored pattern and also the second item's, so the order of the
    // items decides its colour.
    first.SetPattern(QStringLiteral("^TODO"));
    first.SetBackground(early);
    TWrenpadHighlightLineItem &second = Editor.HighlightLine().Items().Add();
    second.SetPattern(QStringLiteral("later"));
    second.SetBackground(late);
    Editor.HighlightLine().SetActive(true);
    const QImage &image = Paint();
    // The active line keeps its own colour over the mark; the other marked line shows the mark.
    EXPECT_EQ(Count(image, RestOfRow(1, 1), mark), 0);
    EXPECT_GT(Count(image, RestOfRow(1, 1), ColorValue(0x00E6FAFF)), 0);
    // "marked" has six letters, so from character 7 on there is nothing but the mark's colour to
    // the right edge.
    EXPECT_TRUE(Only(image, RestOfRow(2, 7), mark));
    EXPECT_GT(Count(image, Cells(2, 1, 6), mark), 0);
    // Both items match the third line: the later one wins.
    EXPECT_TRUE(Only(image, RestOfRow(3, 11), late));
    // Checked over the whole row: the losing colour may not show behind the text either.
    EXPECT_EQ(Count(image, RestOfRow(3, 1), early), 0);
    EXPECT_TRUE(Only(image, RestOfRow(4, 6), Editor.Colors().EditorBackground()));
}

TEST_F(WrenpadPaintTextTest, CollapsedRangeShowsItsFirstLineWithAMarkAndALine)
{
    Editor.CodeFolding().SetVisible(true);
    Editor.CodeFolding().SetOption(TWrenpadCodeFoldingOption::cfoShowCollapsedLine, true);
    Editor.SetText(QStringLiteral("head\r\ninner\r\ninner\r\ntail\r\nafter"));
    // The caret waits on "after", outside the range, so collapsing does not hide its line.
    Editor.SetTextPosition({1, 4});
    Editor.SetFoldStore(std::make_unique<TWrenpadFoldRangeList>());
    // The installed store is fetched back as its concrete type to add a range to it. A cast of a
    // reference throws if the type is another one, so a wrong store ends the test here.
    auto &ranges = dynamic_cast<TWrenpadFoldRangeList &>(Editor.AllCodeFoldingRanges());
    IWrenpadFoldRange *range = ranges.Add(1, 4);
    // The range was added after the store was installed, so the lookup is refreshed before the
    // range is collapsed and painted.
    Editor.UpdateFoldRangeLookup();
    Editor.CollapseCodeFoldingRange(range);
    ASSERT_TRUE(range->Collapsed());
    ASSERT_EQ(Editor.RowToLineNumber(2), 5);
    const QImage &image = Paint();
    const TColor background = Editor.Colors().EditorBackground();
    const TColor line = Editor.Colors().CodeFoldingCollapsedLine();
    // The collapsed line runs along the bottom of the first row, up to the control's width.
    EXPECT_TRUE(Only(
        image, QRect(Editor.LeftMarginWidth(), Height() - 1, image.width() - Editor.LeftMarginWidth(), 1),
        line));
    // The hint mark sits after the text, with room for one more column.
    const QRect mark = Cells(1, 5, 12).adjusted(0, 0, 0, -1);
    EXPECT_GT(Ink(image, mark, background), 0);
    // "head" ends at column 4 and column 5 stays blank, so the mark starts at column 6 at the
    // earliest.
    EXPECT_EQ(Ink(image, Cells(1, 5, 5).adjusted(0, 0, 0, -1), background), 0);
    EXPECT_GT(Ink(image, Cells(2, 1, 5), ColorValue(0x00E6FAFF)), 0);
    // Nothing below the first row may carry the line's colour, so the line is drawn once and only
    // for the collapsed row.
    EXPECT_EQ(Count(image, QRect(0, Height(), image.width(), image.height() - Height()), line), 0);
}

TEST_F(WrenpadPaintTextTest, ScreenshotOfAHighlightedSample)
{
    // A small definition with two ranges and one word list, enough to give the sample comments,
    // strings and reserved words of different colours.
    const char *const definition = R"json({
  "Highlighter": {
    "MainRules": {
      "Attributes": {"Element": "Editor"},
      "SubRules": {
        "Range": [{"Type": "BlockComment", "TokenRange": {"Open": "{", "Close": "}"}, "Attributes": {"Element": "Comment"}},
                  {"Type": "String", "TokenRange": {"Open": "'", "Close": "'"}, "Attributes": {"Element": "String"}}],
        "KeyList": [{"Type": "ReservedWord", "Words": ["begin", "end", "procedure", "var", "if", "then"],
                     "Attributes": {"Element": "ReservedWord"}}]
      }
    }
  }
})json";
    QByteArray bytes(definition);
    // The buffer reads straight from bytes, which therefore has to live until loading is done.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Editor.HighlighterDefinition().LoadFromStream(&buffer, QStringLiteral("Sample"));
    QFile theme(QDir::cleanPath(testsupport::SourceDir() +
                                QStringLiteral("/tests/editor/highlighting/data/DefaultTheme.json")));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    // The definition is loaded first and the theme second, so the colours are imported into a
    // highlighter that already has its rules.
    TWrenpadHighlighterImportJSON(&Editor.HighlighterDefinition()).ImportColorsFromStream(&theme);
    ShowSpecialChars();
    Editor.SetText(QStringLiteral("procedure Sample;\r\nvar\r\n\tName: string; { a comment }\r\nbegin\r\n"
                                  "  if Name = 'text' then\r\n    Name := Name + ' more';\r\nend;"));
    // Selects characters 3 to 11 of the sixth line, so the picture also shows a selection and the
    // symbols around it.
    Editor.SetTextPositionAndSelection({3, 5}, {3, 5}, {12, 5});
    const QImage &image = Paint();
    EXPECT_GT(Near(image, Cells(1, 1, 9), Editor.Colors().EditorReservedWordForeground()), 0);
    // "Sample" is no listed word. The check keeps the whole line from passing as reserved.
    EXPECT_EQ(Near(image, Cells(1, 11, 16), Editor.Colors().EditorReservedWordForeground()), 0);
    // Columns, not characters: the tab takes 4, so "Name: string;" ends at column 17 and the
    // comment starts at 19.
    EXPECT_GT(Near(image, Cells(3, 18, 30), Editor.Colors().EditorCommentForeground()), 0);
    // Gathers the different colours of the seven text rows, taking every second pixel across. A
    // row drawn without highlighting or smoothing would give only a few.
    QSet<QRgb> colours;
    for (int y = 0; y < 7 * Height(); ++y)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    // The pictures go into a folder beside the test program, which is made here if need be.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(image.save(folder + QStringLiteral("/control.png")));

    // The same with every region around the text shown, for a person to look at.
    Editor.LeftMargin().SetVisible(true);
    Editor.CodeFolding().SetVisible(true);
    Editor.RightMargin().SetVisible(true);
    Editor.Ruler().SetVisible(true);
    Editor.Minimap().SetVisible(true);
    Editor.Search().Map().SetVisible(true);
    Editor.SetBookmark(1, {1, 2});
    // Gives the search map something to show; the bookmark above does the same for the left
    // margin.
    Editor.SearchAll(QStringLiteral("Name"));
    // Nothing is measured in this paint: with margins and side panels shown, the cell arithmetic
    // above is not used. Only saving the picture can fail.
    const QImage &whole = Paint();
    EXPECT_TRUE(whole.save(folder + QStringLiteral("/control-with-margins.png")));
}

} // namespace
