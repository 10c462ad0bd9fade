#include "editor/control/Wrenpad.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <random>

namespace {

// GoogleTest builds a new fixture, and with it a new editor, for each test, so options, folds or a
// highlighter left switched on by one test do not reach the next.
class WrenpadPositionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tab width of 4 set here is what the expected columns rest on in the tests that set
        // no width of their own: a leading tab puts the next character in column 5.
        Editor.resize(600, 400);
        Editor.show();
        Editor.Tabs().SetWidth(4);
    }
    void SetText(const QString &AText) { Editor.Lines()->SetText(AText); }
    void SetTabColumns(bool AValue)
    {
        // Reads the options, changes one flag and writes them back, so the other tab options keep
        // their values. With the flag on, a tab fills up to the next multiple of the width; with
        // it off, it adds the full width. In "ab\tc" that puts c in column 5 or column 7.
        TWrenpadTabOptions options = Editor.Tabs().Options();
        options.Set(TWrenpadTabOption::toColumns, AValue);
        Editor.Tabs().SetOptions(options);
    }
    // Wraps at ACharacters columns of the right margin.
    void WrapAt(int ACharacters)
    {
        // The limit is set up before wrapping is switched on. Wrapping stays on afterwards, so a
        // test that goes on to an unwrapped case has to switch it off itself.
        Editor.WordWrap().SetWidth(TWrenpadWordWrapWidth::wwwRightMargin);
        Editor.RightMargin().SetPosition(ACharacters);
        Editor.WordWrap().SetActive(true);
    }

    TWrenpad Editor;
};

TEST_F(WrenpadPositionsTest, TextAndViewPositionsWithTabs)
{
    // Text_ and View are the two ends of one conversion and are checked in both directions. A case
    // must therefore have a view column that leads back to the same character, which a column in
    // the middle of a tab does not.
    struct TCase
    {
        const char *Text;
        bool Columns;
        TWrenpadTextPosition Text_;
        TWrenpadViewPosition View;
    };
    // In "ab\t\tc" with tab columns, ab takes 2 columns, the first tab 2 more up to 4 and the
    // second a full 4 up to 8, so c stands in column 9. Without them "ab\tc" gives 2 + 4 columns
    // before c, hence 7.
    const TCase cases[] = {
        {"", false, {1, 0}, {1, 1}},     {"\tx", true, {2, 0}, {5, 1}},    {"\tx", false, {2, 0}, {5, 1}},
        {"ab\tc", true, {4, 0}, {5, 1}}, {"ab\tc", false, {4, 0}, {7, 1}}, {"ab\t\tc", true, {5, 0}, {9, 1}},
        {"ab", false, {5, 0}, {5, 1}}, // past the line end each character counts one column
    };
    for (const TCase &c : cases) {
        SetTabColumns(c.Columns);
        SetText(QString::fromUtf8(c.Text));
        EXPECT_EQ(Editor.TextToViewPosition(c.Text_), c.View) << c.Text << " columns " << c.Columns;
        EXPECT_EQ(Editor.ViewToTextPosition(c.View), c.Text_) << c.Text << " columns " << c.Columns;
    }
}

// A line's "no tab" answer is kept between conversions: a tab put into it later, and a tab width
// changed, must still count.
TEST_F(WrenpadPositionsTest, ConversionsFollowATabAddedAfterTheFirstConversion)
{
    SetTabColumns(false);
    SetText(QStringLiteral("abcdef"));
    // These first conversions run on a line without tabs, where character and column are equal, so
    // that an answer kept for the line exists before the line changes.
    EXPECT_EQ(Editor.TextToViewPosition({4, 0}), (TWrenpadViewPosition{4, 1}));
    EXPECT_EQ(Editor.ViewToTextPosition({4, 1}), (TWrenpadTextPosition{4, 0}));
    Editor.Lines()->SetStrings(0, QStringLiteral("a\tbcdef"));
    EXPECT_EQ(Editor.TextToViewPosition({4, 0}), (TWrenpadViewPosition{7, 1}));
    EXPECT_EQ(Editor.ViewToTextPosition({7, 1}), (TWrenpadTextPosition{4, 0}));
    Editor.Tabs().SetWidth(8);
    EXPECT_EQ(Editor.TextToViewPosition({4, 0}), (TWrenpadViewPosition{11, 1}));
    // Negative and far positions keep their old answers.
    SetText(QStringLiteral("ab"));
    // The two ends are treated differently: character 0 is raised to column 1, but column 9 on a
    // line of two characters runs on to character 9 and is not pulled back to the line end.
    EXPECT_EQ(Editor.TextToViewPosition({0, 0}), (TWrenpadViewPosition{1, 1}));
    EXPECT_EQ(Editor.ViewToTextPosition({9, 1}), (TWrenpadTextPosition{9, 0}));
}

TEST_F(WrenpadPositionsTest, ViewColumnInsideATabGivesTheCharacterAfterIt)
{
    SetTabColumns(false);
    SetText(QStringLiteral("a\tb"));
    // The tab covers columns 2 to 5 and b stands in column 6. Columns 3 to 5 lie inside the tab
    // and give the character after it, the same answer as column 6, while the tab's own first
    // column 2 still gives the tab.
    for (int column = 3; column <= 6; ++column)
        EXPECT_EQ(Editor.ViewToTextPosition({column, 1}), (TWrenpadTextPosition{3, 0})) << column;
    EXPECT_EQ(Editor.ViewToTextPosition({2, 1}), (TWrenpadTextPosition{2, 0}));
}

TEST_F(WrenpadPositionsTest, CombiningMarksAreSteppedOver)
{
    // The e and its two marks share one column, so x is character 4 in column 2. Column 1 must
    // give the e itself and not one of its marks.
    SetText(QStringLiteral("e\u0301\u0302x"));
    EXPECT_EQ(Editor.ViewToTextPosition({2, 1}), (TWrenpadTextPosition{4, 0}));
    EXPECT_EQ(Editor.ViewToTextPosition({1, 1}), (TWrenpadTextPosition{1, 0}));
}

TEST_F(WrenpadPositionsTest, CollapsedFoldHidesItsLines)
{
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QStringLiteral("line %1").arg(i);
    SetText(lines.join(QLatin1Char('\n')));
    Editor.CodeFolding().SetVisible(true);
    // The cast below relies on this call having installed a TWrenpadFoldRangeList; with another
    // kind of store it would be undefined behaviour.
    Editor.SetFoldStore(std::make_unique<TWrenpadFoldRangeList>());
    auto &store = static_cast<TWrenpadFoldRangeList &>(Editor.AllCodeFoldingRanges());
    IWrenpadFoldRange *range = store.Add(2, 10);
    IWrenpadFoldRange *inner = store.Add(4, 6);
    // The ranges were added straight to the store, so the lookup by line is refreshed before a
    // range is asked for by its line number.
    Editor.UpdateFoldRangeLookup();
    EXPECT_EQ(Editor.GetCollapsableFoldRange(2), range);
    Editor.CollapseCodeFoldingRange(range);
    EXPECT_TRUE(inner->ParentCollapsed());
    EXPECT_EQ(Editor.RowToLineNumber(3), 11);
    EXPECT_EQ(Editor.LineNumberToRow(11), 3);
    EXPECT_EQ(Editor.LineNumbersCount(), 12);
    EXPECT_EQ(Editor.TextToViewPosition({1, 10}), (TWrenpadViewPosition{1, 3}));
    EXPECT_EQ(Editor.ViewToTextPosition({1, 3}), (TWrenpadTextPosition{1, 10}));
    // A hidden line has no row of its own: the answer is the line itself.
    EXPECT_EQ(Editor.LineNumberToRow(5), 5);
    Editor.ExpandAll();
    EXPECT_FALSE(inner->ParentCollapsed());
    EXPECT_EQ(Editor.RowToLineNumber(3), 3);
    EXPECT_EQ(Editor.LineNumbersCount(), 20);
}

TEST_F(WrenpadPositionsTest, LongWordsSplitAtClusterBoundaries)
{
    // Thirty pairs of a letter and its mark make 60 characters but 30 columns. With the 26 letters
    // the word has no blank to break at and is far wider than a row of 10, so it has to be split
    // inside, and characters and columns must be counted separately.
    const QString word =
        QStringLiteral("e\u0301").repeated(30) + QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    SetText(QStringLiteral("short ") + word + QStringLiteral(" end"));
    WrapAt(10);
    // Rebuilds the row table before the row arrays are read. The arrays are indexed by row number,
    // so their useful entries start at 1.
    Editor.CreateLineNumbersCache(true);
    const TWrenpadWordWrapLine &rows = Editor.WordWrapLine();
    const int count = Editor.LineNumbersCount();
    ASSERT_GT(count, 5);
    const QString &text = Editor.Lines()->GetTextLines(0);
    int total = 0;
    for (int row = 1; row <= count; ++row) {
        const int length = rows.Length[std::size_t(row)];
        EXPECT_GE(length, 1) << row;
        EXPECT_LE(rows.ViewLength[std::size_t(row)], 10) << row;
        // Before the current row is added, total is the index of that row's first character. That
        // character must not be a mark, or the split would have cut a letter from its accent. The
        // first row and the position at the text's end are left out, the latter because there is
        // no character to look at.
        if (total > 0 && total < text.size()) {
            EXPECT_NE(text[total].category(), QChar::Mark_NonSpacing) << "row " << row << " starts on a mark";
        }
        total += length;
    }
    // Together with the minimum length of 1 per row, the sum shows that the rows cover the line
    // without a gap or an overlap.
    EXPECT_EQ(total, text.size());
}

TEST_F(WrenpadPositionsTest, WordWrapRowsAndPositionsOnThem)
{
    SetText(QStringLiteral("aaaa bbbb cccc dddd"));
    // "aaaa bbbb " takes 10 columns and the next word would need 14, so the limit of 11 breaks the
    // line there. A limit of 14 or more would change the rows this test expects.
    WrapAt(11);
    ASSERT_EQ(Editor.RowToLineNumber(2), 1);
    // Rows "aaaa bbbb " and "cccc dddd".
    EXPECT_EQ(Editor.LineNumbersCount(), 2);
    // Ten characters stand on the first row, so character 12 is the second on row 2. Character 11
    // has exactly those ten before it and still counts as the end of row 1, as the checks below
    // show.
    EXPECT_EQ(Editor.TextToViewPosition({12, 0}), (TWrenpadViewPosition{2, 2}));
    EXPECT_EQ(Editor.ViewToTextPosition({2, 2}), (TWrenpadTextPosition{12, 0}));
    // The first character of the second row is the end of the first.
    EXPECT_EQ(Editor.TextToViewPosition({11, 0}), (TWrenpadViewPosition{11, 1}));
    EXPECT_EQ(Editor.ViewToTextPosition({11, 1}), (TWrenpadTextPosition{11, 0}));
}

// View -> text -> view is the identity on random texts, with and without wrapping and tab columns;
// so is CaretIndex := CaretIndex.
TEST_F(WrenpadPositionsTest, ConversionsRoundTripOnRandomTexts)
{
    std::mt19937 random(16);
    // The tab and the blank each appear twice in the alphabet of 12, so each makes up about a
    // sixth of the characters and rows get places to break.
    const QString alphabet = QStringLiteral("abc \t\t xyz_.");
    // A break is drawn for each line separately, so one text can mix all three kinds. Caret
    // indexes must then count two characters for some breaks and one for others.
    const QString breaks[] = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")};
    for (int round = 0; round < 24; ++round) {
        QString text;
        const int lines = 1 + int(random() % 6);
        for (int line = 0; line < lines; ++line) {
            const int length = int(random() % 40);
            for (int i = 0; i < length; ++i)
                text += alphabet[int(random() % alphabet.size())];
            if (line + 1 < lines)
                text += breaks[random() % 3];
        }
        // Four rounds in a row cover the four combinations: tab columns unwrapped, tab columns
        // wrapped, full-width tabs unwrapped, full-width tabs wrapped. The 24 rounds go through
        // them six times.
        const bool wrap = round % 2 == 1;
        SetTabColumns(round % 4 < 2);
        Editor.WordWrap().SetActive(false);
        SetText(text);
        if (wrap)
            WrapAt(9);
        for (int line = 0; line < Editor.Lines()->Count(); ++line) {
            const int length = Editor.Lines()->StringLength(line);
            // Runs one past the last character, because the place after it is a valid caret
            // position, and on an empty line the sole one.
            for (int character = 1; character <= length + 1; ++character) {
                const TWrenpadTextPosition position{character, line};
                const TWrenpadViewPosition view = Editor.TextToViewPosition(position);
                ASSERT_EQ(Editor.ViewToTextPosition(view), position)
                    << "round " << round << " line " << line << " char " << character;
                ASSERT_EQ(Editor.TextToViewPosition(Editor.ViewToTextPosition(view)), view)
                    << "round " << round;
                // The caret goes from a position to an index and back. If a line break were
                // counted with a different length in the two directions, the caret would land on
                // another character from the second line on.
                Editor.SetTextPosition(position);
                const int index = Editor.CaretIndex();
                Editor.SetCaretIndex(index);
                ASSERT_EQ(Editor.TextPosition(), position) << "round " << round;
            }
        }
    }
}

TEST_F(WrenpadPositionsTest, PixelsAndViewPositionsMeetOnCellBoundaries)
{
    SetTabColumns(false);
    // With full-width tabs the tab covers columns 3 to 6, c and d take 7 and 8, and column 9 is
    // the line end. The loop thus also crosses columns inside the tab, which must lie on cell
    // boundaries like the rest.
    SetText(QStringLiteral("ab\tcd\r\nxyz"));
    const int cw = Editor.CharWidth();
    for (int column = 1; column <= 9; ++column) {
        const QPoint pixels = Editor.ViewPositionToPixels({column, 1});
        EXPECT_EQ(pixels.x(), Editor.LeftMarginWidth() + (column - 1) * cw) << column;
        EXPECT_EQ(Editor.PixelsToViewColumn(pixels.x(), 1).Column, column) << column;
        // Just short of half a character further still rounds back to the same cell boundary.
        EXPECT_EQ(Editor.PixelsToViewColumn(pixels.x() + (cw - 1) / 2, 1).Column, column) << column;
    }
    // Row 1 starts at height 0, so row 2 starts one line height down. The extra pixel in the check
    // below moves the point inside the row, off its upper edge.
    const QPoint second = Editor.ViewPositionToPixels({2, 2});
    EXPECT_EQ(second.y(), Editor.LineHeight());
    EXPECT_EQ(Editor.PixelsToTextPosition(second.x(), second.y() + 1), (TWrenpadTextPosition{2, 1}));
    // Left of the text area is column 1.
    EXPECT_EQ(Editor.PixelsToViewColumn(0, 1).Column, 1);
}

TEST_F(WrenpadPositionsTest, TokenWidthsOfBlanksAndControlCharacters)
{
    const int cw = Editor.CharWidth();
    SetTabColumns(true);
    // The third argument is the number of columns in front of the token. Starting after 1 column,
    // the first tab needs 3 cells to reach 4 and the second a full 4; a token measured without its
    // start would come out as 8 cells.
    EXPECT_EQ(Editor.GetTokenWidth(u"\t\t", 2, 1, false, false), 3 * cw + 4 * cw);
    EXPECT_EQ(Editor.GetTokenWidth(u"   ", 3, 0, false, false), 3 * cw);
    // The control character is measured as three cells and three extra pixels, so with cells wider
    // than three pixels its width is not a whole number of cells. Code that turns columns into
    // pixels cannot just multiply on such a line.
    EXPECT_EQ(Editor.GetTokenWidth(QString(QChar(2)), 1, 0, false, false), 3 * cw + 3);
    EXPECT_EQ(Editor.GetTokenWidth(u"", 0, 0, false, false), 0);
    // This result is in columns, not pixels. The blank takes the first column and the tab, with
    // tab columns still on, fills the remaining 3 up to column 4.
    EXPECT_EQ(Editor.GetLeadingBlankWidth(u" \tx", 0), 4);
}

TEST_F(WrenpadPositionsTest, WordBreakCharacters)
{
    // The characters are held in an array with its own length, so the zero among them is tested
    // like the others and does not end the list. Above 127 both answers occur: 167, 176 and 180
    // break a word, while the letters in the second list do not.
    const char16_t breaks[] = {u' ', u'\t', 0, u'.', u'-', u'@', u'[', u'`', u'{', u'~', 167, 176, 180};
    for (char16_t c : breaks)
        EXPECT_TRUE(Editor.IsWordBreakChar(QChar(c))) << int(c);
    const char16_t words[] = {u'_', u'a', u'Z', u'0', u'9', 0xE9, 0x100, 0x4E2D};
    for (char16_t c : words)
        EXPECT_FALSE(Editor.IsWordBreakChar(QChar(c))) << int(c);
}

TEST_F(WrenpadPositionsTest, WordsAtPositions)
{
    SetText(QStringLiteral("say foo_bar now\r\nx 12.5e3"));
    EXPECT_EQ(Editor.WordAtTextPosition({4, 0}), QString());
    EXPECT_EQ(Editor.WordAtTextPosition({8, 0}), QStringLiteral("foo_bar"));
    EXPECT_EQ(Editor.WordAtTextPosition({100, 0}), QString());
    // Character 6 is the digit after the point. The point breaks words, so without the option for
    // real numbers the word starts there and the 12 is left out.
    EXPECT_EQ(Editor.WordAtTextPosition({6, 1}), QStringLiteral("5e3"));
    TWrenpadSelectionOptions options = Editor.Selection().Options();
    options.Include(TWrenpadSelectionOption::soExpandRealNumbers);
    Editor.Selection().SetOptions(options);
    // The second argument also selects the word that is found, which the check of the selected
    // text after it depends on. The text is unchanged, so the longer answer comes from the option.
    EXPECT_EQ(Editor.WordAtTextPosition({6, 1}, true), QStringLiteral("12.5e3"));
    EXPECT_EQ(Editor.SelectedText(), QStringLiteral("12.5e3"));
    EXPECT_EQ(Editor.WordStart({9, 0}), (TWrenpadTextPosition{5, 0}));
    EXPECT_EQ(Editor.WordEnd({5, 0}), (TWrenpadTextPosition{12, 0}));
    EXPECT_EQ(Editor.GetPreviousBreakPosition({7, 0}), (TWrenpadTextPosition{5, 0}));
    EXPECT_EQ(Editor.GetNextBreakPosition({7, 0}), (TWrenpadTextPosition{12, 0}));
}

TEST_F(WrenpadPositionsTest, SelectionEndsAndText)
{
    SetText(QStringLiteral("abcdef\r\nab\r\nabcdef"));
    // The ends are set in reverse order on purpose: the later position goes in as the start, and
    // the getters must still give the earlier one first.
    Editor.SetSelectionStartPosition({5, 2});
    Editor.SetSelectionEndPosition({3, 0});
    EXPECT_EQ(Editor.SelectionStartPosition(), (TWrenpadTextPosition{3, 0}));
    EXPECT_EQ(Editor.SelectionEndPosition(), (TWrenpadTextPosition{5, 2}));
    // The end position is exclusive: {5, 2} takes four characters of the last line. The length
    // counts both characters of each CR LF, 4 + 2 + 2 + 2 + 4 = 14, and for the same reason {5, 2}
    // itself is not in the selection.
    EXPECT_EQ(Editor.SelectedText(), QStringLiteral("cdef\r\nab\r\nabcd"));
    EXPECT_EQ(Editor.SelectionLength(), 14);
    EXPECT_EQ(Editor.SelectionLineCount(), 3);
    EXPECT_TRUE(Editor.IsTextPositionInSelection({1, 1}));
    EXPECT_FALSE(Editor.IsTextPositionInSelection({5, 2}));

    // Column mode: the middle line ends before the block's left column.
    Editor.Selection().SetMode(TWrenpadSelectionMode::smColumn);
    // The block covers characters 3 and 4 of each line. The line "ab" has nothing there but still
    // gives its line break, so the result keeps one part for each line of the block.
    Editor.SetSelectionStartPosition({3, 0});
    Editor.SetSelectionEndPosition({5, 2});
    EXPECT_EQ(Editor.SelectedText(), QStringLiteral("cd\r\n\r\ncd"));
    Editor.Selection().SetMode(TWrenpadSelectionMode::smNormal);

    // Out of range ends are clamped into the store.
    Editor.SetSelectionStartPosition({50, 9});
    EXPECT_EQ(Editor.SelectionStartPosition(), (TWrenpadTextPosition{7, 2}));
    EXPECT_EQ(Editor.GetTextBetween({2, 0}, {2, 1}), QStringLiteral("bcdef\r\na"));
}

// Selections over texts with long lines (first, inside, last, partly selected) and short ones, with
// each kind of line break: the parts join to the selected stretch of the text, and a long line
// selected whole is the line's own string, not a copy of it.
TEST_F(WrenpadPositionsTest, SelectedTextPartsJoinToTheSelectionAndShareLongLines)
{
    // A line of exactly LongPart characters is the shortest that the cases below expect to be
    // shared, so this length tests the limit itself.
    const QString longLine(TWrenpadTextParts::LongPart, u'x');
    const QString longer = longLine + QStringLiteral("yz");
    // Shared is the number of parts that must be a line's own string. A line counts when it is
    // long and selected whole within a selection over several lines. In the fourth case the first
    // line is cut by two characters, which leaves exactly LongPart of them, and it is still a
    // piece of its own; a single selected line is not shared even when whole.
    const struct
    {
        QStringList Lines;
        QString Break;
        TWrenpadTextPosition Start;
        TWrenpadTextPosition End;
        int Shared;
    } cases[] = {
        {{QStringLiteral("ab"), longLine, QStringLiteral("cd")}, QStringLiteral("\r\n"), {2, 0}, {2, 2}, 1},
        {{longLine, QStringLiteral("ab"), longer}, QStringLiteral("\n"), {1, 0}, {3, 2}, 1},
        {{longLine, longer, QString(), longLine}, QStringLiteral("\r"), {1, 0}, {1, 3}, 2},
        // The first line from inside it and the last line up to inside it are pieces of their own.
        {{longer, longLine, longer}, QStringLiteral("\r\n"), {3, 0}, {5, 2}, 1},
        {{QStringLiteral("ab"), QStringLiteral("cd")}, QStringLiteral("\n"), {2, 0}, {2, 1}, 0},
        // To the end of a long last line, and to inside it.
        {{QStringLiteral("ab"), longLine}, QStringLiteral("\n"), {1, 0}, {int(longLine.size()) + 1, 1}, 1},
        {{QStringLiteral("ab"), longLine}, QStringLiteral("\n"), {1, 0}, {int(longLine.size()), 1}, 0},
        // One line, whole and in part.
        {{longLine}, QStringLiteral("\n"), {1, 0}, {int(longLine.size()) + 1, 0}, 0},
        {{longer}, QStringLiteral("\n"), {2, 0}, {5, 0}, 0},
    };
    for (const auto &c : cases) {
        const QString text = c.Lines.join(c.Break);
        SetText(text);
        Editor.SetSelectionStartPosition(c.Start);
        Editor.SetSelectionEndPosition(c.End);
        // The text taken between the two positions serves as the reference for the parts, for
        // their joined length and for the plain selected text.
        const QString selected = Editor.GetTextBetween(c.Start, c.End);
        const TWrenpadTextParts parts = Editor.SelectedTextParts();
        EXPECT_EQ(parts.Join(), selected) << c.Start.Line << ":" << c.Start.Char;
        EXPECT_EQ(parts.Length(), selected.size());
        EXPECT_EQ(Editor.SelectedText(), selected);
        ASSERT_EQ(int(parts.Longs.size()), c.Shared) << c.Start.Line << ":" << c.Start.Char;
        for (const TWrenpadTextParts::TLong &part : parts.Longs) {
            // Equal characters would prove nothing, so the addresses of the character data are
            // compared. Under Qt's implicit sharing a QString that shares a line's buffer has the
            // same address, while a real copy has another.
            bool own = false;
            for (int line = 0; line < Editor.Lines()->Count(); ++line)
                own = own || part.Text.constData() == Editor.Lines()->GetTextLines(line).constData();
            EXPECT_TRUE(own) << "a long line was copied";
        }
    }
    // Column mode: the block's text, nothing shared.
    SetText(longer + QStringLiteral("\n") + longer);
    Editor.Selection().SetMode(TWrenpadSelectionMode::smColumn);
    Editor.SetSelectionStartPosition({2, 0});
    Editor.SetSelectionEndPosition({4, 1});
    EXPECT_EQ(Editor.SelectedTextParts().Join(), QStringLiteral("xx\nxx"));
    EXPECT_TRUE(Editor.SelectedTextParts().Longs.empty());
}

TEST_F(WrenpadPositionsTest, CharacterIndexesCountLineBreaks)
{
    SetText(QStringLiteral("ab\r\ncd\nef"));
    // CR LF counts as two characters and LF as one: ab and its break are 0 to 3, so c is 4; d is
    // 5, the break 6 and e 7.
    EXPECT_EQ(Editor.TextPositionToCharIndex({1, 1}), 4);
    EXPECT_EQ(Editor.TextPositionToCharIndex({1, 2}), 7);
    EXPECT_EQ(Editor.CharIndexToTextPosition(4, {1, 0}), (TWrenpadTextPosition{1, 1}));
    // Inside a line break: past the line end.
    EXPECT_EQ(Editor.CharIndexToTextPosition(3, {1, 0}), (TWrenpadTextPosition{4, 0}));
    EXPECT_EQ(Editor.CharIndexToTextPosition(100, {1, 0}), (TWrenpadTextPosition{0, 3}));
    // Without line breaks a count ending at a line end stays there.
    EXPECT_EQ(Editor.CharIndexToTextPosition(2, {1, 0}, false), (TWrenpadTextPosition{3, 0}));
    EXPECT_EQ(Editor.CharIndexToTextPosition(3, {1, 0}, false), (TWrenpadTextPosition{2, 1}));
    // SelectionStart := SelectionStart at a line start after CR LF.
    Editor.SetSelectionStartPosition({1, 1});
    Editor.SetSelectionStart(Editor.SelectionStart());
    EXPECT_EQ(Editor.SelectionStartPosition(), (TWrenpadTextPosition{1, 1}));
    // The length set here leaves line breaks out: 3 covers c, d and e, and the break between them
    // comes along, giving four characters of text. Reading the length counts breaks, as the 14 in
    // the selection test shows.
    Editor.SetSelectionLength(3);
    EXPECT_EQ(Editor.SelectedText(), QStringLiteral("cd\ne"));
}

TEST_F(WrenpadPositionsTest, CharactersAtPositions)
{
    SetText(QStringLiteral("abc\r\n"));
    // A zero character is the answer where there is none: past the line end, on a line that does
    // not exist, and before the first character of the text. A caller cannot tell these cases
    // apart from the value.
    EXPECT_EQ(Editor.GetCharAtTextPosition({2, 0}), QChar(u'b'));
    EXPECT_EQ(Editor.GetCharAtTextPosition({4, 0}), QChar(0));
    EXPECT_EQ(Editor.GetCharAtTextPosition({1, 5}), QChar(0));
    Editor.SetTextPosition({1, 0});
    EXPECT_EQ(Editor.PreviousCharAtCursor(), QChar(0));
    EXPECT_TRUE(Editor.IsCaretOnFirstLine());
    Editor.SetTextPosition({3, 0});
    EXPECT_EQ(Editor.PreviousCharAtCursor(), QChar(u'b'));
    EXPECT_EQ(Editor.CharAtCursor(), QChar(u'c'));
    // Past the line end the caret stays at the end.
    Editor.SetTextPosition({9, 0});
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{4, 0}));
}

} // namespace

namespace {

// Under a fixed font a row of plain cells (printable Latin-1, no tabs) is converted by arithmetic.
// The same text passed in as a copy takes the measured walk through the tokens: both must agree on
// every column and pixel, with and without the highlighter's styles, wrapped or not, scrolled.
TEST_F(WrenpadPositionsTest, CellArithmeticAgreesWithTheMeasuredWalk)
{
    // Without a fixed font the arithmetic would not apply, and the test would compare the measured
    // walk with itself and pass without showing anything. Hence an assertion, not a skip.
    ASSERT_TRUE(Editor.PaintHelper().FixedSizeFont());
    Editor.resize(900, 400);
    const QString lines[] = {
        QString(),
        QStringLiteral("x"),
        QStringLiteral("int main(void) { return 0; } // caf\u00e9 na\u00efve \u00a7\u00b1\u00bf"),
        QStringLiteral("  \"string\" 'c' 12.5e3 /* comment */ while(i<10)i++;"),
        QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz"),
        QStringLiteral("for (;;) { if (a) break; else continue; } ").repeated(3)};
    QStringList text;
    for (const QString &line : lines)
        text << line;
    const int cw = Editor.CharWidth();
    // Keeps the first mismatch as text. The inner loops stop on it and one assertion after the
    // rows reports it, so the message is built on failure alone and not for every pixel.
    std::string mismatch;
    int checked = 0;
    // The run without a highlighter has to come first: once the definition is loaded it stays
    // loaded for the rest of the test.
    for (const bool highlighted : {false, true}) {
        if (highlighted) {
            Editor.HighlighterDefinition().LoadFromFile(
                QDir::cleanPath(testsupport::SourceDir() + QStringLiteral("/resources/Highlighters/C.json")));
            ASSERT_TRUE(Editor.Highlighter().Loaded());
        }
        for (const int wrap : {0, 1, 7, 40}) {
            // The scrolled offset of five cells and two pixels does not fall on a cell boundary,
            // so a conversion that rounds the offset to whole cells shows up. It is tried without
            // wrapping only.
            for (const int scrolled : {0, 5 * cw + 2}) {
                if (wrap > 0 && scrolled > 0)
                    continue;
                Editor.WordWrap().SetActive(false);
                SetText(text.join(QLatin1Char('\n')));
                if (wrap > 0)
                    WrapAt(wrap);
                Editor.SetHorizontalScrollPosition(scrolled);
                // The scroll position must have been accepted as given; if it were limited to a
                // smaller value, the loops below would test a case other than the one named in the
                // message.
                ASSERT_EQ(Editor.HorizontalScrollPosition(), scrolled);
                for (int row = 1; row <= Editor.LineNumbersCount(); ++row) {
                    const int line = Editor.RowToLineNumber(row) - 1;
                    // A copy: the same characters, not the line's own text.
                    const QString copy(Editor.Lines()->GetTextLines(line).constData(),
                                       Editor.Lines()->StringLength(line));
                    const int columns = Editor.Lines()->StringLength(line) + 3;
                    const auto where = [&](const char *AWhat, int AValue) {
                        return std::string(AWhat) + " " + std::to_string(AValue) + " row " +
                               std::to_string(row) + " wrap " + std::to_string(wrap) + " scrolled " +
                               std::to_string(scrolled) + (highlighted ? " highlighted" : "");
                    };
                    // Starts below column 1 and ends three columns past the line, so both paths
                    // must also agree on positions without a character. The pixel loop does the
                    // same, from one cell left of the control through the margin to three cells
                    // past the end.
                    for (int column = -1; column <= columns && mismatch.empty(); ++column) {
                        const QPoint fast = Editor.ViewPositionToPixels({column, row});
                        if (fast != Editor.ViewPositionToPixels({column, row}, &copy))
                            mismatch = where("column", column);
                        ++checked;
                    }
                    for (int x = -cw; x <= Editor.LeftMarginWidth() + columns * cw && mismatch.empty(); ++x) {
                        const int fast = Editor.PixelsToViewColumn(x, row).Column;
                        if (fast != Editor.PixelsToViewColumn(x, row, &copy).Column)
                            mismatch = where("x", x);
                        ++checked;
                    }
                }
                ASSERT_EQ(mismatch, std::string());
            }
        }
    }
    // Guards against loops that compare nothing, for example if no rows were reported, which would
    // otherwise pass.
    EXPECT_GT(checked, 0);
}

// A plain line that changes to one with a tab, a wide character or a character shown by its name
// leaves the arithmetic: the answers stay those of the measured walk.
TEST_F(WrenpadPositionsTest, PixelsFollowALineThatStopsBeingPlain)
{
    SetTabColumns(false);
    const int cw = Editor.CharWidth();
    const int left = Editor.LeftMarginWidth();
    const struct
    {
        const char16_t *Text;
        int Column; // a view column past the changed character
        bool Named; // the character is drawn as its name, wider than a cell
    } cases[] = {
        {u"ab\tcdef", 6, false},
        {u"\u65e5\u65e5xcdef", 4, false},
        {u"ab\u0002cdef", 4, true},
        {u"ab\u00a0cdef", 4, true},
    };
    // The cases marked Named need these options: with them the control character and the
    // non-breaking space are drawn as names, wider than a cell.
    Editor.SetOptions({TWrenpadOption::eoShowControlCharacters, TWrenpadOption::eoShowNonBreakingSpaces});
    for (const auto &c : cases) {
        const std::string name = QString::fromUtf16(c.Text).toStdString();
        SetText(QStringLiteral("abxcdef"));
        EXPECT_EQ(Editor.ViewPositionToPixels({4, 1}).x(), left + 3 * cw);
        Editor.Lines()->SetStrings(0, QString::fromUtf16(c.Text));
        const QString copy = QString::fromUtf16(c.Text);
        const int x = Editor.ViewPositionToPixels({c.Column, 1}).x();
        EXPECT_EQ(x, Editor.ViewPositionToPixels({c.Column, 1}, &copy).x()) << name;
        // Agreement with the copy would not notice both paths counting cells. A character drawn as
        // its name must push the following column to the right of where plain cells put it: beyond
        // left + 3 * cw for column 4.
        if (c.Named) {
            EXPECT_GT(x, left + (c.Column - 1) * cw) << name;
        }
        EXPECT_EQ(Editor.PixelsToViewColumn(x, 1).Column, c.Column) << name;
    }
}

// A long line with tabs converts through its tab index: the answers must be those of a walk over
// the line, for both tab modes and several widths, and follow the line and the tab width when they
// change (the same text is kept while the tab settings change).
TEST_F(WrenpadPositionsTest, LongLinesWithTabsConvertAsAWalkDoes)
{
    std::mt19937 random(11);
    // Takes the generator by reference, so the second call goes on with the sequence and gives a
    // different line. Each line ends up with at least 6000 characters, with single tabs, double
    // tabs and words in a ratio of 1 : 1 : 3.
    const auto longLine = [&random] {
        QString line;
        while (line.size() < 6000) {
            const unsigned piece = random() % 5;
            line += piece == 0   ? QStringLiteral("\t")
                    : piece == 1 ? QStringLiteral("\t\tab")
                                 : QStringLiteral("word ");
        }
        return line;
    };
    for (int version = 0; version < 2; ++version) {
        const QString line = longLine();
        if (version == 0)
            SetText(line + QStringLiteral("\nshort"));
        else
            Editor.Lines()->SetStrings(0, line);
        for (const bool columns : {false, true}) {
            // The text stays as it is while mode and width change, so six settings run over one
            // line. At width 1 a tab takes one column in both modes, just as a letter does.
            for (const int tabWidth : {4, 1, 8}) {
                SetTabColumns(columns);
                Editor.Tabs().SetWidth(tabWidth);
                // Columns before each character count, the walk's way; past the end one per character.
                std::vector<int> before(std::size_t(line.size()) + 4, 0);
                for (std::size_t n = 1; n < before.size(); ++n) {
                    const bool tab = n - 1 < std::size_t(line.size()) && line[qsizetype(n - 1)] == u'\t';
                    const int column = before[n - 1];
                    before[n] = column + (tab ? (columns ? tabWidth - column % tabWidth : tabWidth) : 1);
                }
                const std::string where = "version " + std::to_string(version) + " tab width " +
                                          std::to_string(tabWidth) + (columns ? " columns" : "");
                for (std::size_t n = 0; n < before.size(); ++n) {
                    ASSERT_EQ(Editor.TextToViewPosition({int(n) + 1, 0}).Column, before[n] + 1)
                        << where << " char " << n;
                    ASSERT_EQ(Editor.ViewToTextPosition({before[n] + 1, 1}),
                              (TWrenpadTextPosition{int(n) + 1, 0}))
                        << where << " char " << n;
                }
                // A column inside a tab's expansion gives the character after the tab.
                std::size_t n = 0;
                // Columns and entries both rise, so n moves forward across the whole loop and the
                // check needs one pass. It stops at the first entry reaching view - 1: for "a\tb"
                // at full width 4 the entries are 0, 1, 5, 6, and column 4 stops at 5, character
                // 3. The loop's limit keeps n within the table.
                for (int view = 1; view <= before.back(); ++view) {
                    while (before[n] < view - 1)
                        ++n;
                    ASSERT_EQ(Editor.ViewToTextPosition({view, 1}).Char, int(n) + 1)
                        << where << " column " << view;
                }
            }
        }
    }
}

// The plain tokenizer without its plain-text mark, so that the control measures every token.
class TMeasuredPlainHighlighter final : public IWrenpadHighlighter
{
public:
    // The calls that move through a line or read its tokens are passed to FPlain, so both editors
    // compared below get the same tokens and differ in how these are measured.
    void ResetRange() override { FPlain.ResetRange(); }
    void SetRange(TWrenpadRange *ARange) override { FPlain.SetRange(ARange); }
    TWrenpadRange *Range() const override { return FPlain.Range(); }
    void SetLine(const QString &AText) override { FPlain.SetLine(AText); }
    void Next() override { FPlain.Next(); }
    bool EndOfLine() const override { return FPlain.EndOfLine(); }
    QStringView TokenView() const override { return FPlain.TokenView(); }
    int TokenPosition() const override { return FPlain.TokenPosition(); }
    int TokenLength() const override { return FPlain.TokenLength(); }
    // The remaining answers are fixed: no attribute, no styles, no comments, no keywords, nothing
    // loaded. The switch for breaking tokens on a charset change is the exception and is passed on
    // both ways, so a value set from outside reaches the tokenizer.
    TWrenpadHighlighterAttribute *TokenAttribute() const override { return nullptr; }
    TFontStyles TokenFontStyles() const override { return {}; }
    TWrenpadRangeType TokenType() const override { return TWrenpadRangeType::ttUnspecified; }
    bool RightToLeftToken() const override { return false; }
    bool Loaded() const override { return false; }
    bool Loading() const override { return false; }
    bool Changed() const override { return false; }
    bool BreakTokenOnCharsetChange() const override { return FPlain.BreakTokenOnCharsetChange(); }
    void SetBreakTokenOnCharsetChange(bool AValue) override { FPlain.SetBreakTokenOnCharsetChange(AValue); }
    void SetOption(TWrenpadHighlighterOption, bool) override {}
    void LoadFromJSON() override {}
    TWrenpadCharSet ExcludedWordBreakCharacters() const override { return {}; }
    TWrenpadCharSet CommentCharacters() const override { return {}; }
    bool HasComments() const override { return false; }
    void GetKeywords(QStringList &) const override {}

private:
    // Holds the whole tokenizing state, the current line and position included; the class around
    // it adds none.
    TWrenpadPlainTextHighlighter FPlain;
};

} // namespace

// Rows of plain lines under a fixed font are counted, not measured: they must break where the
// measured walk breaks, for words longer than a row, tabs in both modes and Latin-1 letters.
TEST_F(WrenpadPositionsTest, CountedRowsOfPlainLinesMatchMeasuredRows)
{
    // The default font is fixed-size when the test fonts are installed (scripts/install-deps).
    ASSERT_TRUE(Editor.PaintHelper().FixedSizeFont());
    // The second editor repeats the fixture's size and tab width. A new setting in SetUp that
    // affects rows has to be repeated here too, or the tables would differ for a reason unrelated
    // to counting.
    TWrenpad measured;
    measured.resize(600, 400);
    measured.show();
    measured.Tabs().SetWidth(4);
    measured.SetHighlighter(std::make_unique<TMeasuredPlainHighlighter>());
    // The last piece has 36 characters: it must be split at widths 1 to 12 and fits in a row of
    // 40. A line gets up to 13 pieces, and one with none stays empty.
    const QString pieces[] = {
        QStringLiteral(" "),      QStringLiteral("  "),
        QStringLiteral("\t"),     QStringLiteral("word"),
        QStringLiteral("café"),   QStringLiteral("a_b9"),
        QStringLiteral("();"),    QStringLiteral("+="),
        QStringLiteral("naïve§"), QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789")};
    std::mt19937 random(7);
    QStringList lines;
    for (int i = 0; i < 300; ++i) {
        QString line;
        const int count = int(random() % 14);
        for (int j = 0; j < count; ++j)
            line += pieces[random() % std::size(pieces)];
        lines << line;
    }
    const QString text = lines.join(QLatin1Char('\n'));
    for (const bool columns : {false, true}) {
        for (const int width : {1, 3, 7, 12, 40}) {
            // Both editors go through the same steps in the same order, ending with a full
            // rebuild, so the tables compared below belong to this text, width and tab mode.
            for (TWrenpad *editor : {&Editor, &measured}) {
                TWrenpadTabOptions options = editor->Tabs().Options();
                options.Set(TWrenpadTabOption::toColumns, columns);
                editor->Tabs().SetOptions(options);
                editor->Lines()->SetText(text);
                editor->WordWrap().SetWidth(TWrenpadWordWrapWidth::wwwRightMargin);
                editor->RightMargin().SetPosition(width);
                editor->WordWrap().SetActive(true);
                editor->CreateLineNumbersCache(true);
            }
            const TWrenpadWordWrapLine &counted = Editor.WordWrapLine();
            const TWrenpadWordWrapLine &walked = measured.WordWrapLine();
            // The table giving each row's line is compared first and ends the test when it
            // differs, since the arrays after it are indexed by row and would then differ almost
            // everywhere.
            ASSERT_EQ(Editor.LineNumbersCache().Cache, measured.LineNumbersCache().Cache)
                << "width " << width << " columns " << columns;
            EXPECT_EQ(counted.ViewLength, walked.ViewLength) << "width " << width << " columns " << columns;
            EXPECT_EQ(counted.Length, walked.Length) << "width " << width << " columns " << columns;
            EXPECT_EQ(counted.Width, walked.Width) << "width " << width << " columns " << columns;
        }
    }
}

// Row lookups after edits agree with the row table itself and with a table built afresh from the
// same text: wrapped with the long lines bunched at the top (rows per line far from even), wrapped
// with short lines (one row each until an edit wraps one, and again after it shrinks) and unwrapped.
TEST_F(WrenpadPositionsTest, RowLookupsAfterEditsAgreeWithTheRowTable)
{
    namespace K = TKeyCommands;
    std::mt19937 random(25);
    // Holds the same text as the edited editor but is given it whole after each step, so its rows
    // do not depend on the history of edits.
    TWrenpad fresh;
    fresh.resize(600, 400);
    fresh.show();
    fresh.Tabs().SetWidth(Editor.Tabs().Width());
    const std::pair<bool, bool> modes[] = {{true, true}, {true, false}, {false, true}};
    for (const auto &[wrap, longLines] : modes) {
        QStringList lines;
        for (int i = 0; i < 400; ++i) {
            // "word " takes 5 columns, so a row of 20 holds four. The first 60 lines get 10 to 39
            // words, about 3 to 10 rows each, while the rest have at most 15 columns and fit on
            // one row.
            const int words = longLines && i < 60 ? 10 + int(random() % 30) : int(random() % 4);
            QString line;
            for (int j = 0; j < words; ++j)
                line += QStringLiteral("word ");
            lines << line;
        }
        const QString text = lines.join(QLatin1Char('\n'));
        for (TWrenpad *editor : {&Editor, &fresh}) {
            editor->WordWrap().SetActive(false);
            editor->Lines()->SetText(text);
            editor->WordWrap().SetWidth(TWrenpadWordWrapWidth::wwwRightMargin);
            editor->RightMargin().SetPosition(20);
            editor->WordWrap().SetActive(wrap);
        }
        static const TWrenpadCommand commands[] = {K::Char,      K::Char,      K::Char,
                                                   K::LineBreak, K::Backspace, K::DeleteChar};
        for (int step = 0; step < 150; ++step) {
            const int lineCount = Editor.Lines()->Count();
            // Most edits at the top, where a line's rows come and go.
            const int line = step % 2 ? int(random() % qMin(lineCount, 70)) : int(random() % lineCount);
            TWrenpadTextPosition target{int(random() % unsigned(Editor.Lines()->StringLength(line) + 1)) + 1,
                                        line};
            const TWrenpadCommand command = commands[random() % std::size(commands)];
            // One character in three is a blank, which gives the wrapping new places to break. A
            // long run of x alone would instead make words to be split.
            const QChar typed = random() % 3 ? QChar(u'x') : QChar(u' ');
            // The caret move and the edits form one update, so the rows have to follow several
            // changes together. The loop's limit is drawn again at each check: the command runs at
            // least once and at most twelve times.
            Editor.BeginUpdate();
            Editor.CommandProcessor(K::GoToXY, QChar(0), &target);
            for (int i = 0; i < 1 + int(random() % 12); ++i)
                Editor.CommandProcessor(command, command == K::Char ? typed : QChar(0), nullptr);
            Editor.EndUpdate();

            fresh.Lines()->SetText(Editor.Lines()->GetText());
            // The text's last line break ends a line of its own only in the edited copy.
            while (fresh.Lines()->Count() < Editor.Lines()->Count())
                fresh.Lines()->Add(QString());
            fresh.CreateLineNumbersCache(true);
            // False here and true for the other editor is the point of the test: this table is
            // brought up to date after the edits, the other is built from nothing, and both must
            // be equal.
            Editor.CreateLineNumbersCache(false);
            const std::vector<int> table = Editor.LineNumbersCache().Cache;
            const int rows = Editor.LineNumbersCount();
            ASSERT_EQ(table, fresh.LineNumbersCache().Cache)
                << "wrap " << wrap << " long lines " << longLines << " step " << step;
            // Sized for line numbers 0 to Count + 1. The rows are walked from the last to the
            // first, so the final write for a line is its first row; an entry left at 0 means the
            // line has no row.
            std::vector<int> firstRow(std::size_t(Editor.Lines()->Count()) + 2, 0);
            for (int row = rows; row >= 1; --row)
                firstRow[std::size_t(table[std::size_t(row)])] = row;
            for (int l = 0; l <= Editor.Lines()->Count() + 1; ++l) {
                const int expected = l >= 1 && l <= Editor.Lines()->Count() && firstRow[std::size_t(l)]
                                         ? firstRow[std::size_t(l)]
                                         : l;
                ASSERT_EQ(Editor.LineNumberToRow(l), expected)
                    << "wrap " << wrap << " long lines " << longLines << " step " << step;
            }
            // The row of a position by a walk over its line's rows: the first whose end reaches it.
            const TWrenpadWordWrapLine &wrapped = Editor.WordWrapLine();
            // Moves on while the next row belongs to the same line and more characters precede the
            // position than end on this row. With 20 characters on a first row, character 21 has
            // 20 before it and stays there as its end; character 22 goes to the second row.
            const auto walkedRow = [&](const TWrenpadTextPosition &APosition) {
                const int first = firstRow[std::size_t(APosition.Line + 1)];
                int row = first;
                while (row < rows && table[std::size_t(row + 1)] == APosition.Line + 1 &&
                       APosition.Char - 1 >
                           wrapped.CharsBefore[std::size_t(row)] + wrapped.Length[std::size_t(row)])
                    ++row;
                return row;
            };
            for (int probe = 0; probe < 20; ++probe) {
                // The first probe takes the line just edited, where a stale row is most likely to
                // show; the others are spread over the text. Each line is tried at its start, its
                // middle and the place after its last character.
                const int l = probe == 0 ? target.Line : int(random() % unsigned(Editor.Lines()->Count()));
                const int length = Editor.Lines()->StringLength(l);
                for (const int character : {1, length / 2 + 1, length + 1}) {
                    const TWrenpadTextPosition position{character, l};
                    const TWrenpadViewPosition view = Editor.TextToViewPosition(position);
                    ASSERT_EQ(view, fresh.TextToViewPosition(position))
                        << "wrap " << wrap << " long lines " << longLines << " step " << step << " line " << l
                        << " char " << character;
                    ASSERT_EQ(view.Row, wrap ? walkedRow(position) : l + 1)
                        << "wrap " << wrap << " long lines " << longLines << " step " << step << " line " << l
                        << " char " << character;
                    ASSERT_EQ(Editor.ViewToTextPosition(view), position)
                        << "wrap " << wrap << " long lines " << longLines << " step " << step << " line " << l
                        << " char " << character;
                }
            }
        }
    }
}

// The same over a text of many row blocks: thousands of lines, some wrapped into dozens of rows (a
// line's rows run across blocks), edited by line breaks, deletes of characters and lines, and pastes
// of several lines, wrapped and unwrapped, with folds hiding runs of lines. After every batch of
// edits the lookups agree with the table itself, and every few batches the table equals a rebuild.
TEST_F(WrenpadPositionsTest, RowLookupsAcrossRowBlocksAfterEdits)
{
    namespace K = TKeyCommands;
    std::mt19937 random(2512);
    struct TMode
    {
        bool Wrap;
        bool Folds;
    };
    for (const TMode mode : {TMode{true, false}, TMode{true, true}, TMode{false, true}}) {
        const std::string where =
            std::string(mode.Wrap ? "wrapped" : "unwrapped") + (mode.Folds ? " folded" : "");
        QStringList lines;
        for (int i = 0; i < 3000; ++i) {
            // One line in 37 gets 60 to 259 words, which at four words a row makes about 15 to 65
            // rows. The others have at most 25 columns.
            const int words = i % 37 == 5 ? 60 + int(random() % 200) : int(random() % 6);
            lines << QStringLiteral("word ").repeated(words);
        }
        Editor.WordWrap().SetActive(false);
        Editor.CodeFolding().SetVisible(mode.Folds);
        Editor.Lines()->SetText(lines.join(QLatin1Char('\n')));
        Editor.WordWrap().SetWidth(TWrenpadWordWrapWidth::wwwRightMargin);
        Editor.RightMargin().SetPosition(20);
        Editor.WordWrap().SetActive(mode.Wrap);
        if (mode.Folds) {
            Editor.SetFoldStore(std::make_unique<TWrenpadFoldRangeList>());
            auto &store = static_cast<TWrenpadFoldRangeList &>(Editor.AllCodeFoldingRanges());
            std::vector<IWrenpadFoldRange *> ranges;
            for (int from = 10; from + 40 < 3000; from += 97)
                ranges.push_back(store.Add(from, from + 5 + int(random() % 40)));
            Editor.UpdateFoldRangeLookup();
            for (IWrenpadFoldRange *range : ranges)
                Editor.CollapseCodeFoldingRange(range);
        }
        Editor.CreateLineNumbersCache(true);
        // Makes sure that the text fills more than four blocks. If the block size grew or the text
        // shrank, the test would otherwise pass without a lookup that crosses a block boundary.
        ASSERT_GT(Editor.LineNumbersCount(), 4 * TWrenpadRowTable::BlockRows) << where;
        static const TWrenpadCommand commands[] = {K::Char,       K::LineBreak,  K::LineBreak, K::Backspace,
                                                   K::DeleteChar, K::DeleteLine, K::Paste};
        for (int step = 0; step < 60; ++step) {
            Editor.BeginUpdate();
            for (int edit = 0; edit < 8; ++edit) {
                // The line count is read again for each edit, since a line break, a deleted line
                // or a paste earlier in the batch may have changed it.
                const int line = int(random() % unsigned(Editor.Lines()->Count()));
                TWrenpadTextPosition target{
                    int(random() % unsigned(Editor.Lines()->StringLength(line) + 1)) + 1, line};
                const TWrenpadCommand command = commands[random() % std::size(commands)];
                // The clipboard is filled before the command runs. The pasted text holds two line
                // breaks and a middle line of 0 to 39 words, so one paste can bring an empty line
                // or one of about ten rows.
                if (command == K::Paste)
                    Editor.SetClipboardText(QStringLiteral("pasted\r\n") +
                                            QStringLiteral("word ").repeated(int(random() % 40)) +
                                            QStringLiteral("\r\nend"));
                Editor.CommandProcessor(K::GoToXY, QChar(0), &target);
                for (int i = 0; i < 1 + int(random() % 4); ++i)
                    Editor.CommandProcessor(command, command == K::Char ? QChar(u'x') : QChar(0), nullptr);
            }
            Editor.EndUpdate();
            Editor.CreateLineNumbersCache(false);
            // Table and row arrays are copied, not referenced, because the rebuild at the end of
            // some steps replaces the originals they are compared with.
            const std::vector<int> table = Editor.LineNumbersCache().Cache;
            const TWrenpadWordWrapLine wrapped = Editor.WordWrapLine();
            const int rows = Editor.LineNumbersCount();
            const int lineCount = Editor.Lines()->Count();
            // One more entry than rows, as rows count from 1 and entry 0 stands for none of them.
            ASSERT_EQ(int(table.size()), rows + 1) << where << " step " << step;
            std::vector<int> firstRow(std::size_t(lineCount) + 2, 0);
            for (int row = rows; row >= 1; --row)
                firstRow[std::size_t(table[std::size_t(row)])] = row;
            for (int l = 0; l <= lineCount + 1; ++l) {
                const int expected =
                    l >= 1 && l <= lineCount && firstRow[std::size_t(l)] ? firstRow[std::size_t(l)] : l;
                ASSERT_EQ(Editor.LineNumberToRow(l), expected) << where << " step " << step << " line " << l;
            }
            for (int row = 1; row <= rows; row += 1 + int(random() % 50))
                ASSERT_EQ(Editor.RowToLineNumber(row), table[std::size_t(row)]) << where << " step " << step;
            // Positions on lines with rows, the long ones among them.
            for (int probe = 0; probe < 30; ++probe) {
                int l = int(random() % unsigned(lineCount));
                // Every third probe goes forward to a line of at least 100 characters, going round
                // at the end of the text, because random picks would seldom hit one. The count
                // limits the search to one round if there is no such line.
                if (probe % 3 == 0)
                    for (int n = 0; n < lineCount && Editor.Lines()->StringLength(l) < 100; ++n)
                        l = (l + 1) % lineCount;
                // A line hidden by a fold has no row, so its position has no place on the view to
                // convert back from.
                if (!firstRow[std::size_t(l + 1)])
                    continue;
                const int length = Editor.Lines()->StringLength(l);
                for (const int character : {1, length / 3 + 1, length / 2 + 1, length + 1}) {
                    const TWrenpadTextPosition position{character, l};
                    int row = firstRow[std::size_t(l + 1)];
                    // Without wrapping each visible line has a single row, so its first row is the
                    // answer; folds above it are already accounted for in the table.
                    if (mode.Wrap)
                        while (row < rows && table[std::size_t(row + 1)] == l + 1 &&
                               character - 1 >
                                   wrapped.CharsBefore[std::size_t(row)] + wrapped.Length[std::size_t(row)])
                            ++row;
                    const TWrenpadViewPosition view = Editor.TextToViewPosition(position);
                    ASSERT_EQ(view.Row, row)
                        << where << " step " << step << " line " << l << " char " << character;
                    ASSERT_EQ(Editor.ViewToTextPosition(view), position)
                        << where << " step " << step << " line " << l << " char " << character;
                }
            }
            // Every fifth step builds the table anew and compares both it and the row arrays with
            // the copies taken before. The next steps go on from the rebuilt table, so an error
            // can build up over five batches at most before this check.
            if (step % 5 == 4) {
                Editor.CreateLineNumbersCache(true);
                ASSERT_EQ(table, Editor.LineNumbersCache().Cache) << where << " step " << step;
                const TWrenpadWordWrapLine rebuilt = Editor.WordWrapLine();
                ASSERT_EQ(wrapped.Length, rebuilt.Length) << where << " step " << step;
                ASSERT_EQ(wrapped.ViewLength, rebuilt.ViewLength) << where << " step " << step;
                ASSERT_EQ(wrapped.Width, rebuilt.Width) << where << " step " << step;
                ASSERT_EQ(wrapped.CharsBefore, rebuilt.CharsBefore) << where << " step " << step;
                ASSERT_EQ(wrapped.ColumnsBefore, rebuilt.ColumnsBefore) << where << " step " << step;
            }
        }
        // Opens the folds that are still collapsed before the next mode replaces the text and the
        // fold store.
        Editor.ExpandAll();
    }
}
