// The scroll bars' arithmetic and requests, the paint lock, dropped files, the wheel, clicks in each
// region, middle-button scrolling and the map clicks.

#include "editor/control/Wrenpad.h"

#include "editor/control/Wrenpad.CodeFolding.Hint.Form.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <climits>

namespace {

using Values = TCustomWrenpad::TWrenpadScrollBarValues;
using Code = TCustomWrenpad::TScrollCode;

QString MouseNumberedLines(int ACount)
{
    QStringList lines;
    for (int i = 1; i <= ACount; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    return lines.join(QLatin1Char('\n'));
}

// The buffer reads from the byte array without copying it, so both have to live until
// LoadFromStream returns. It must be open before the load.
void LoadMouseTestDefinition(TCustomWrenpad &AEditor, const char *ADefinition)
{
    QByteArray bytes(ADefinition);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    AEditor.HighlighterDefinition().LoadFromStream(&buffer, QStringLiteral("Test"));
}

// Each test gets a new, visible editor of a fixed size. The helpers turn rows and characters into
// viewport points and send mouse events there, so tests depend on the measured font and margin and
// not on fixed pixels.
class MouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(500, 400);
        Editor.show();
        // Lets the pending show and resize events run before a test measures rows or margins.
        QApplication::processEvents();
    }
    int RowY(int ARow)
    {
        const int ruler = Editor.Ruler().Visible() ? Editor.Ruler().Height() : 0;
        return ruler + (ARow - Editor.TopLine()) * Editor.LineHeight() + Editor.LineHeight() / 2;
    }
    // The x of the gap before character AChar (1-based) of a line without tabs.
    int CharX(int AChar) { return Editor.LeftMarginWidth() + (AChar - 1) * Editor.CharWidth() + 1; }
    // AButton is the button that caused the event and AButtons are those held down after it, as Qt
    // defines them. A move therefore passes Qt::NoButton first and tells a drag from a hover by
    // AButtons. The handler has finished when this returns, because sendEvent does not queue.
    void Send(QEvent::Type AType, QPoint APoint, Qt::MouseButton AButton, Qt::MouseButtons AButtons,
              Qt::KeyboardModifiers AModifiers)
    {
        QMouseEvent event(AType, QPointF(APoint), Editor.viewport()->mapToGlobal(QPointF(APoint)), AButton,
                          AButtons, AModifiers);
        QApplication::sendEvent(Editor.viewport(), &event);
    }
    void Click(QPoint APoint, Qt::KeyboardModifiers AModifiers = Qt::NoModifier,
               Qt::MouseButton AButton = Qt::LeftButton)
    {
        Send(QEvent::MouseButtonPress, APoint, AButton, AButton, AModifiers);
        Send(QEvent::MouseButtonRelease, APoint, AButton, Qt::NoButton, AModifiers);
    }
    // Follows the order in which Qt reports a double click: press, release, double click, release.
    // The second press arrives as MouseButtonDblClick and not as another press.
    void DoubleClick(QPoint APoint)
    {
        Click(APoint);
        Send(QEvent::MouseButtonDblClick, APoint, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        Send(QEvent::MouseButtonRelease, APoint, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    }

    TWrenpad Editor;
};

// Checks the static calculations alone, without a window. Values holds the maximum, the page and
// the position, in that order.
TEST(ScrollBarArithmetic, SixteenBitScaling)
{
    struct Case
    {
        int Rows, Visible, TopLine;
        Values Expected;
    };
    const Case cases[] = {
        {40000, 40, 20001, {32767, 33, 16384}}, {100, 40, 1, {100, 40, 0}},
        {100, 40, 21, {100, 40, 20}},           {32767, 40, 5, {32767, 40, 4}},
        {32768, 40, 32768, {32767, 40, 32767}}, {0, 40, 1, {0, 40, 0}},
    };
    for (const Case &c : cases) {
        const Values values = TCustomWrenpad::VerticalScrollBarValues(c.Rows, c.Visible, c.TopLine);
        EXPECT_EQ(values.Maximum, c.Expected.Maximum) << c.Rows;
        EXPECT_EQ(values.Page, c.Expected.Page) << c.Rows;
        EXPECT_EQ(values.Position, c.Expected.Position) << c.Rows;
    }
    // The horizontal bar keeps its position inside the maximum.
    EXPECT_EQ(TCustomWrenpad::HorizontalScrollBarValues(500, 300, 900), (Values{500, 300, 500}));
    // Twice the limit halves everything: the page 300 becomes 150, and the position 32767 becomes
    // 16383.5, which rounds up to 16384.
    EXPECT_EQ(TCustomWrenpad::HorizontalScrollBarValues(65534, 300, 32767), (Values{32767, 150, 16384}));
    // A thumb stands for the top line itself until the rows are scaled, then for its share of them.
    EXPECT_EQ(TCustomWrenpad::ThumbToTopLine(21, 100), 21);
    // 16384 * 40000 / 32767 is 20000.6 and the fraction is dropped. Going from top line to thumb
    // and back is thus not exact once rows are scaled: 20001 gives thumb 16384, which gives 20000.
    EXPECT_EQ(TCustomWrenpad::ThumbToTopLine(16384, 40000), 20000);
    EXPECT_EQ(TCustomWrenpad::ThumbToTopLine(-1, 40000), 1);
}

TEST_F(MouseTest, VerticalBarFollowsRowsAndThumb)
{
    Editor.SetText(MouseNumberedLines(100));
    QApplication::processEvents();
    const int visible = Editor.VisibleLineCount();
    ASSERT_GT(visible, 5);
    ASSERT_LT(visible, 80);
    EXPECT_EQ(Editor.VerticalBarValues(), (Values{100, visible, 0}));
    EXPECT_TRUE(Editor.VerticalScrollBarNeeded());

    int scrolls = 0;
    // Counts the notifications, which are compared with the number of requests at the end of the
    // sequence.
    Editor.OnScroll = [&scrolls](TCustomWrenpad *, TScrollBarKind AKind) {
        EXPECT_EQ(AKind, TScrollBarKind::sbVertical);
        ++scrolls;
    };
    Editor.Scroll().SetOption(TWrenpadScrollOption::soShowVerticalScrollHint, true);
    Editor.Scroll().Hint().SetFormat(TWrenpadScrollHintFormat::shfTopToBottom);
    Editor.VerticalScroll(Code::scThumbTrack, 21);
    EXPECT_TRUE(Editor.IsScrolling());
    EXPECT_EQ(Editor.TopLine(), 21);
    EXPECT_EQ(Editor.VerticalBarValues().Position, 20);
    // The 79 is 100 - 21, the rows left below the top line, so the shown range cannot run past the
    // last line. With 20 visible rows the hint reads "21 - 41".
    EXPECT_EQ(Editor.HintText(), QStringLiteral("21 - %1").arg(21 + qMin(visible, 79)));
    // The end request finishes what the thumb began: it clears the scrolling state and the hint
    // but leaves the top line where it is.
    Editor.VerticalScroll(Code::scEndScroll);
    EXPECT_FALSE(Editor.IsScrolling());
    EXPECT_TRUE(Editor.HintText().isEmpty());
    Editor.Scroll().Hint().SetFormat(TWrenpadScrollHintFormat::shfTopLineOnly);
    Editor.VerticalScroll(Code::scThumbTrack, 30);
    EXPECT_EQ(Editor.HintText(), QStringLiteral("Top line: 30"));
    Editor.VerticalScroll(Code::scEndScroll);

    const struct
    {
        Code Request;
        int Expected;
    } requests[] = {
        {Code::scLineDown, 31}, {Code::scLineUp, 30}, {Code::scPageDown, 30 + visible},
        {Code::scPageUp, 30},   {Code::scTop, 1},     {Code::scBottom, 100 - visible + 1},
    };
    for (const auto &request : requests) {
        Editor.VerticalScroll(request.Request);
        EXPECT_EQ(Editor.TopLine(), request.Expected) << int(request.Request);
    }
    // Two thumb moves and two end requests, then the six from the table. Ending a scroll is
    // reported as well, although the top line does not change.
    EXPECT_EQ(scrolls, 4 + 6);

    // Past the end of the text the bar reaches one page further.
    Editor.Scroll().SetOption(TWrenpadScrollOption::soPastEndOfFileMarker, true);
    Editor.UpdateScrollBars();
    // The added visible - 1 rows let the last line become the top line. With 20 visible rows the
    // maximum grows from 100 to 119.
    EXPECT_EQ(Editor.VerticalBarValues().Maximum, 100 + visible - 1);
}

TEST_F(MouseTest, ShortLinesHideTheHorizontalBar)
{
    Editor.SetText(QString(400, QLatin1Char('x')) + QStringLiteral("\nshort"));
    QApplication::processEvents();
    EXPECT_TRUE(Editor.HorizontalScrollBarNeeded());
    // The horizontal position is in pixels, not characters, which is why one line step adds a
    // character width.
    Editor.SetHorizontalScrollPosition(50);
    ASSERT_EQ(Editor.HorizontalScrollPosition(), 50);
    Editor.HorizontalScroll(Code::scLineDown);
    EXPECT_EQ(Editor.HorizontalScrollPosition(), 50 + Editor.CharWidth());
    Editor.SetText(QStringLiteral("short\nlines"));
    Editor.UpdateScrollBars();
    EXPECT_FALSE(Editor.HorizontalScrollBarNeeded());
    // The position has to go back to 0 together with the bar. Otherwise the short lines would stay
    // shifted to the left with no bar to bring them back.
    EXPECT_EQ(Editor.HorizontalScrollPosition(), 0);
}

// The lock is a counter. Two increments need two decrements, and paint requests made in between
// are held back even when repaint demands them at once.
TEST_F(MouseTest, PaintLockPaintsOnceWhenReleased)
{
    int paints = 0;
    Editor.OnPaint = [&paints](TCustomWrenpad *, QPainter *) { ++paints; };
    Editor.IncPaintLock();
    Editor.IncPaintLock();
    Editor.viewport()->repaint();
    // One of the two locks is still held, so the repaint that follows must not reach OnPaint
    // either.
    Editor.DecPaintLock();
    Editor.viewport()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(paints, 0);
    // Releasing the last lock asks for the paint by itself, as the test sends no repaint of its
    // own after it. The requests held back before are merged into a single one.
    Editor.DecPaintLock();
    QApplication::processEvents();
    EXPECT_EQ(paints, 1);
    // A decrement without a matching increment raises an error, so the counter cannot silently go
    // below zero.
    EXPECT_THROW(Editor.DecPaintLock(), EAssertionFailed);
}

TEST_F(MouseTest, DroppedFilesComeWholeInDropOrder)
{
    Editor.SetOption(TWrenpadOption::eoDropFiles, true);
    Editor.SetText(QStringLiteral("unchanged"));
    std::vector<QStringList> drops;
    Editor.OnDropFiles = [&drops](TCustomWrenpad *, const QPoint &, const QStringList &AFiles) {
        drops.push_back(AFiles);
    };
    // 331 characters in all, with blanks and letters outside ASCII, so a cut name or a lossy
    // conversion would show in the comparison.
    const QString longName = QStringLiteral("/tmp/a folder/") + QString(150, QChar(u'\u00e9')) +
                             QStringLiteral(" with blanks ") + QString(150, QLatin1Char('n')) +
                             QStringLiteral(".txt");
    ASSERT_GT(longName.size(), 300);
    // Deliberately not in alphabetical order, so that a sorted list would fail.
    const QStringList files{QStringLiteral("/tmp/b.txt"), longName, QStringLiteral("/tmp/a.txt")};

    const auto drop = [this](QMimeData *AData) {
        // As the window system delivers it: the drag enters the viewport, then drops there.
        QDragEnterEvent enter(QPoint(60, 20), Qt::CopyAction, AData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Editor.viewport(), &enter);
        QDropEvent event(QPointF(60, 20), Qt::CopyAction, AData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Editor.viewport(), &event);
    };
    QMimeData local;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls.append(QUrl::fromLocalFile(file));
    local.setUrls(urls);
    drop(&local);
    // Three files dropped together arrive in one call, not in three.
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], files);

    // Web addresses and foreign text are no files: nothing changes, nothing is raised.
    QMimeData foreign;
    foreign.setUrls({QUrl(QStringLiteral("https://example.org/x.txt"))});
    foreign.setText(QStringLiteral("dropped text"));
    drop(&foreign);
    EXPECT_EQ(drops.size(), 1u);
    EXPECT_EQ(Editor.Text(), QStringLiteral("unchanged"));
}

// A notch is 120 units. Smaller amounts are added up until they make a whole notch, and one notch
// moves the three lines set here.
TEST_F(MouseTest, WheelScrollsByWholeNotches)
{
    QApplication::setWheelScrollLines(3);
    Editor.SetText(MouseNumberedLines(300));
    Editor.SetTopLine(20);
    for (int i = 0; i < 3; ++i)
        Editor.DoMouseWheel(ssNone, -40, QPoint());
    // Three times -40 makes -120, one whole notch, so the top line goes from 20 to 23.
    EXPECT_EQ(Editor.TopLine(), 23);
    Editor.DoMouseWheel(ssNone, -80, QPoint());
    EXPECT_EQ(Editor.TopLine(), 23) << "a part of a notch is left over from the first three";
    // Takes back the -80 still waiting, so the sum is 0 again and nothing moves. The page steps
    // below therefore start with no remainder.
    Editor.DoMouseWheel(ssNone, 80, QPoint());
    EXPECT_EQ(Editor.TopLine(), 23);

    const int visible = Editor.VisibleLineCount();
    // With Ctrl a notch moves a whole page in place of the three lines.
    Editor.DoMouseWheel(ssCtrlOnly, -120, QPoint());
    EXPECT_EQ(Editor.TopLine(), 23 + visible);
    Editor.Scroll().SetOption(TWrenpadScrollOption::soHalfPage, true);
    Editor.DoMouseWheel(ssCtrlOnly, 120, QPoint());
    // The half page is rounded down. With 21 visible rows the top line goes from 23 to 44 and then
    // back by 10 to 34.
    EXPECT_EQ(Editor.TopLine(), 23 + visible - visible / 2);

    // The extreme amounts have to end at the last and the first possible top line. INT_MIN needs
    // care in the calculation, since its negative does not fit in an int.
    Editor.DoMouseWheel(ssNone, INT_MIN, QPoint());
    EXPECT_EQ(Editor.TopLine(), 300 - visible + 1);
    Editor.DoMouseWheel(ssNone, INT_MAX, QPoint());
    EXPECT_EQ(Editor.TopLine(), 1);
}

// The helpers count characters and rows from 1, while in a text position the character counts from
// 1 and the line from 0. A click at character 3 of row 2 is thus expected as {3, 1}.
TEST_F(MouseTest, ClicksPlaceTheCaretAndSelect)
{
    Editor.SetText(QStringLiteral("alpha beta\ngamma delta\nepsilon"));
    Click({CharX(3), RowY(2)});
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{3, 1}));

    // Dragging with the button down selects.
    Send(QEvent::MouseButtonPress, {CharX(1), RowY(1)}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // From the gap before character 1 to the gap before character 6 lie the five letters of
    // "alpha".
    Send(QEvent::MouseMove, {CharX(6), RowY(1)}, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, {CharX(6), RowY(1)}, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(Editor.SelectedText(), QStringLiteral("alpha"));

    // Shift extends from the selection start.
    Click({CharX(4), RowY(2)}, Qt::ShiftModifier);
    EXPECT_EQ(Editor.SelectionStartPosition(), (TWrenpadTextPosition{1, 0}));
    EXPECT_EQ(Editor.SelectionEndPosition(), (TWrenpadTextPosition{4, 1}));

    // Below the last line: its end, nothing selected, whichever the button.
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
        // Set again for each button, so that both clicks have a selection to remove and a caret to
        // move. The expected {8, 2} is the gap after the seven letters of "epsilon".
        Editor.SetTextPositionAndSelection({2, 0}, {1, 0}, {3, 0});
        Click({CharX(2), RowY(10)}, Qt::NoModifier, button);
        EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{8, 2})) << button;
        EXPECT_FALSE(Editor.SelectionAvailable()) << button;
    }

    // Four pixels left of the text is neither text nor margin.
    ASSERT_GT(Editor.LeftMarginWidth(), 8);
    int marginClicks = 0;
    Editor.OnLeftMarginClick = [&marginClicks](TCustomWrenpad *, TMouseButton, int, int, int,
                                               TWrenpadMark *) { ++marginClicks; };
    Click({Editor.LeftMarginWidth() - 4, RowY(1)});
    // The caret is still where the loop above left it, so the click in the gap has moved nothing.
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{8, 2}));
    EXPECT_EQ(marginClicks, 0);
    // Two pixels further left the click belongs to the margin. It is reported once and puts the
    // caret at the start of the clicked row.
    Click({Editor.LeftMarginWidth() - 6, RowY(2)});
    EXPECT_EQ(marginClicks, 1);
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{1, 1}));
}

TEST_F(MouseTest, AltDragSelectsAColumnAndAPlainPressLeavesIt)
{
    Editor.Selection().SetOption(TWrenpadSelectionOption::soALTSetsColumnMode, true);
    Editor.SetText(QStringLiteral("abcdef\nabcdef\nabcdef"));
    std::uint16_t key = VK_MENU;
    // The key has to come first: it is what switches to column mode, and the drag then selects in
    // the mode it finds.
    Editor.KeyDown(key, ssAltOnly);
    ASSERT_EQ(Editor.Selection().Mode(), TWrenpadSelectionMode::smColumn);
    Send(QEvent::MouseButtonPress, {CharX(2), RowY(1)}, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    Send(QEvent::MouseMove, {CharX(4), RowY(3)}, Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
    Send(QEvent::MouseButtonRelease, {CharX(4), RowY(3)}, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    // The block spans characters 2 and 3 of three rows, and its rows are joined by line breaks.
    EXPECT_EQ(Editor.SelectedText(), QStringLiteral("bc\nbc\nbc"));
    Click({CharX(1), RowY(2)});
    EXPECT_EQ(Editor.Selection().Mode(), TWrenpadSelectionMode::smNormal);
    // Column mode must not leave the caret free to stand past the end of a line once normal mode
    // is back.
    EXPECT_FALSE(Editor.Scroll().Options().Contains(TWrenpadScrollOption::soPastEndOfLine));
    EXPECT_FALSE(Editor.SelectionAvailable());
}

// Both parts follow the same course: a press starts the move, moves update the hint, and the
// release ends the move and clears the hint. Moving tells whether a drag is under way.
TEST_F(MouseTest, TheRightMarginAndTheRulerMoveWithTheirHints)
{
    Editor.SetText(QStringLiteral("0123456789012345678901234567890"));
    Editor.RightMargin().SetVisible(true);
    Editor.RightMargin().SetPosition(20);
    int released = 0;
    Editor.OnRightMarginMouseUp = [&released](TCustomWrenpad *) { ++released; };
    // The margin line stands 20 character widths right of the text's left edge. The press lands
    // one pixel beside it and still has to grab it.
    const int marginX = Editor.LeftMarginWidth() + 20 * Editor.CharWidth();
    const int y = RowY(1);
    Send(QEvent::MouseButtonPress, {marginX + 1, y}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(Editor.RightMargin().Moving);
    // The new place is exactly 12 character widths from the text's edge, so both the hint and the
    // final position read 12.
    const int newX = Editor.LeftMarginWidth() + 12 * Editor.CharWidth();
    Send(QEvent::MouseMove, {newX, y}, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(Editor.HintText(), QStringLiteral("Position: 12"));
    Send(QEvent::MouseButtonRelease, {newX, y}, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(Editor.RightMargin().Moving);
    EXPECT_EQ(Editor.RightMargin().Position(), 12);
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(Editor.HintText().isEmpty());
    EXPECT_EQ(Editor.Text(), QStringLiteral("0123456789012345678901234567890"))
        << "grabbing the margin is no click";

    // A press on the ruler puts the caret in that column of its line and shows the column.
    Editor.RightMargin().SetVisible(false);
    Editor.Ruler().SetVisible(true);
    // Showing the ruler changes the layout, so pending events run before its height is used.
    QApplication::processEvents();
    Editor.SetTextPosition({3, 0});
    const int rulerY = Editor.Ruler().Height() / 2;
    Send(QEvent::MouseButtonPress, {CharX(8), rulerY}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{8, 0}));
    EXPECT_TRUE(Editor.Ruler().Moving);
    // The hint counts the columns to the left of the caret, one less than the caret's character:
    // character 8 shows 7, and character 11 shows 10.
    EXPECT_EQ(Editor.HintText(), QStringLiteral("Position: 7"));
    Send(QEvent::MouseMove, {CharX(11), rulerY}, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(Editor.HintText(), QStringLiteral("Position: 10"));
    Send(QEvent::MouseButtonRelease, {CharX(11), rulerY}, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{11, 0}));
    EXPECT_FALSE(Editor.Ruler().Moving);
    EXPECT_TRUE(Editor.HintText().isEmpty());
}

// The definition makes the parentheses symbols and names them as a pair. Both the tokens and the
// pair have to be known before the click can find a match.
TEST_F(MouseTest, AClickBesideABracketFindsItsPair)
{
    LoadMouseTestDefinition(Editor, R"json({
      "Highlighter": {"MainRules": {"SubRules": {
        "KeyList": [{"Type": "Symbol", "Words": ["(", ")"], "Attributes": {"Element": "Symbol"}}]}}},
      "MatchingPair": {"Pairs": [{"OpenToken": "(", "CloseToken": ")"}]}
    })json");
    Editor.MatchingPairs().SetActive(true);
    Editor.SetText(QStringLiteral("a (b) c"));
    // In "a (b) c" the opening bracket is character 3 and the closing one character 5, so the
    // caret stands directly before the opening one.
    Click({CharX(3), RowY(1)});
    ASSERT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{3, 0}));
    EXPECT_NE(Editor.MatchingPair().Current, TWrenpadMatchingTokenResult::trNotFound);
    EXPECT_EQ(Editor.MatchingPair().CurrentMatch.CloseTokenPos, (TWrenpadTextPosition{5, 0}));
    // The gap after the last character touches no bracket, so the earlier match has to be dropped.
    Click({CharX(8), RowY(1)});
    EXPECT_EQ(Editor.MatchingPair().Current, TWrenpadMatchingTokenResult::trNotFound);
}

TEST_F(MouseTest, EachRegionShowsItsCursor)
{
    // The search map, the margin and the text have three different cursors, so the shape alone
    // tells which region answered.
    Editor.Search().Map().SetAlign(TWrenpadSearchMapAlign::saRight);
    Editor.Search().Map().SetVisible(true);
    Editor.Search().Map().SetCursor(crSizeAll);
    Editor.LeftMargin().SetCursor(crCross);
    Editor.SetText(MouseNumberedLines(50));
    QApplication::processEvents();
    const int searchMap = Editor.Search().Map().GetWidth();
    ASSERT_GT(searchMap, 4);
    // The order matters: the last point returns to the text, which shows that the search map's
    // cursor does not stick.
    const struct
    {
        const char *Name;
        QPoint Point;
        Qt::CursorShape Expected;
    } cases[] = {
        {"left margin", {2, RowY(1)}, Qt::CrossCursor},
        {"text", {CharX(3), RowY(1)}, Qt::IBeamCursor},
        {"search map", {Editor.viewport()->width() - searchMap / 2, RowY(1)}, Qt::SizeAllCursor},
        {"text again", {CharX(5), RowY(2)}, Qt::IBeamCursor},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The real pointer is moved to the same point as the event, so both sources of the
        // position agree.
        QCursor::setPos(Editor.viewport()->mapToGlobal(c.Point));
        Send(QEvent::MouseMove, c.Point, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        EXPECT_EQ(Editor.viewport()->cursor().shape(), c.Expected);
    }
}

// A Ctrl click keeps the caret that is already there as the first of the list and adds the clicked
// place, which is why one such click gives two carets. View positions count rows from 1.
TEST_F(MouseTest, MultiCaretClicks)
{
    Editor.SetText(QStringLiteral("one\ntwo\nthree\nfour\nfive"));
    Editor.Caret().MultiEdit().SetActive(true);
    Click({CharX(2), RowY(1)});
    Click({CharX(3), RowY(3)}, Qt::ControlModifier);
    ASSERT_EQ(Editor.MultiCarets().size(), 2u);
    EXPECT_EQ(Editor.MultiCarets()[0].ViewPosition, (TWrenpadViewPosition{2, 1}));
    EXPECT_EQ(Editor.MultiCarets()[1].ViewPosition, (TWrenpadViewPosition{3, 3}));
    // With Shift as well, the rows between the last caret and the click are filled: from row 3 to
    // row 5 this adds carets in rows 4 and 5, making four.
    Click({CharX(3), RowY(5)}, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(Editor.MultiCarets().size(), 4u);
    EXPECT_EQ(Editor.MultiCarets()[2].ViewPosition, (TWrenpadViewPosition{3, 4}));
    EXPECT_EQ(Editor.MultiCarets()[3].ViewPosition, (TWrenpadViewPosition{3, 5}));
    // A plain click ends multi-caret editing. The list becomes empty, not a list of one, and the
    // ordinary caret takes the clicked place.
    Click({CharX(1), RowY(2)});
    EXPECT_TRUE(Editor.MultiCarets().empty());
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{1, 1}));
}

TEST_F(MouseTest, CtrlShiftMovesShowTheGhostCaretUntilAKeyIsReleased)
{
    Editor.SetText(QStringLiteral("one\ntwo\nthree"));
    Editor.Caret().MultiEdit().SetActive(true);
    Editor.activateWindow();
    Editor.setFocus();
    QApplication::processEvents();
    // A platform may refuse focus to a window in a test run. The test is then skipped, since its
    // result would say nothing about the control.
    if (!Editor.hasFocus())
        GTEST_SKIP() << "the platform gives the control no focus";
    const auto move = [this](QPoint APoint, Qt::KeyboardModifiers AModifiers) {
        Send(QEvent::MouseMove, APoint, Qt::NoButton, Qt::NoButton, AModifiers);
    };
    move({CharX(3), RowY(2)}, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Editor.MultiEditGhostPosition(), (TWrenpadViewPosition{3, 2}));
    // Without Ctrl the ghost stays where it was; letting go of a key hides it.
    move({CharX(2), RowY(3)}, Qt::ShiftModifier);
    EXPECT_EQ(Editor.MultiEditGhostPosition(), (TWrenpadViewPosition{3, 2}));
    std::uint16_t key = VK_SHIFT;
    // Shift is released while Ctrl is still held, so a single key is enough to hide the ghost. Row
    // -1 stands for no ghost.
    Editor.KeyUp(key, ssCtrlOnly);
    EXPECT_EQ(Editor.MultiEditGhostPosition().Row, -1);
}

TEST_F(MouseTest, DoubleAndTripleClicks)
{
    // A short interval keeps the wait in the second half short while the clicks sent back to back
    // still fall inside it.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(100);
    Editor.Selection().SetOption(TWrenpadSelectionOption::soTripleClickRowSelect, true);
    Editor.SetText(QStringLiteral("alpha beta gamma\nsecond"));
    // Character 8 is the "e" of "beta", well inside the word.
    const QPoint word{CharX(8), RowY(1)};
    DoubleClick(word);
    EXPECT_EQ(Editor.SelectedText(), QStringLiteral("beta"));
    // Follows the double click at once and counts as its third click, so the selection grows from
    // the word to the row, without the line break.
    Click(word);
    EXPECT_EQ(Editor.SelectedText(), QStringLiteral("alpha beta gamma"));

    DoubleClick(word);
    // 250 ms is longer than the interval of 100 ms, so the next click stands alone: it drops the
    // selection and places the caret.
    QThread::msleep(250);
    Click(word);
    EXPECT_FALSE(Editor.SelectionAvailable());
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{8, 0}));
}

// A middle click switches the mode on and it stays on after the release. The distance from the
// start point then sets direction and speed.
TEST_F(MouseTest, MiddleButtonDirections)
{
    Editor.SetText(MouseNumberedLines(200));
    Editor.Scroll().SetOption(TWrenpadScrollOption::soWheelClickMove, true);
    const QPoint start{CharX(20), RowY(10)};
    Click(start, Qt::NoModifier, Qt::MiddleButton);
    ASSERT_TRUE(Editor.MouseScrolling());
    const int w = Editor.Scroll().Indicator().Width();
    const int h = Editor.Scroll().Indicator().Height();
    // Larger than the start mark in both directions, whatever the size of the font or the picture,
    // so each far point lies clearly outside it.
    const int far = 3 * Editor.LineHeight() + w + h + 20;
    // The index runs clockwise in eighths from 0 for up: 2 is right, 4 down and 6 left, with the
    // diagonals between them. The last case lies inside the start mark and also gives 0.
    const struct
    {
        int DX, DY, Index;
    } cases[] = {
        {0, -far, 0},   {far, -far, 1}, {far, 0, 2},     {far, far, 3}, {0, far, 4},
        {-far, far, 5}, {-far, 0, 6},   {-far, -far, 7}, {2, 2, 0},
    };
    for (const auto &c : cases) {
        const QPoint point = start + QPoint(c.DX, c.DY);
        EXPECT_EQ(Editor.GetMouseScrollCursorIndex(point), c.Index) << c.DX << "," << c.DY;
        Editor.ComputeScrollDelta(point);
        const QPoint delta = Editor.ScrollDelta();
        // The signs of the scroll delta have to agree with the index: 1 to 3 go right, 5 to 7
        // left, 3 to 5 down, and 7, 0 and 1 up. A straight direction has no part along the other
        // axis, since both comparisons for it must be false.
        EXPECT_EQ(delta.x() > 0, c.Index >= 1 && c.Index <= 3) << c.Index;
        EXPECT_EQ(delta.x() < 0, c.Index >= 5 && c.Index <= 7) << c.Index;
        EXPECT_EQ(delta.y() > 0, c.Index >= 3 && c.Index <= 5) << c.Index;
        EXPECT_EQ(delta.y() < 0, c.Index == 0 || c.Index == 1 || c.Index == 7) << c.Index;
    }
    // Held in the middle of the start mark: up by one row a tick.
    Editor.ComputeScrollDelta(start + QPoint(2, 2));
    EXPECT_EQ(Editor.ScrollDelta(), QPoint(0, -1));
    Editor.SetTopLine(50);
    // The handler is called directly, so the test does not wait for a timer. One tick takes the
    // top line from 50 to 49.
    Editor.MouseScrollTimerHandler();
    EXPECT_EQ(Editor.TopLine(), 49);
    // Any press ends it.
    Click(start);
    EXPECT_FALSE(Editor.MouseScrolling());
}

TEST_F(MouseTest, MinimapClickGlidesThenLands)
{
    Editor.SetText(MouseNumberedLines(1000));
    // Fixed by hand so that the click's height converts to rows without depending on the font.
    Editor.Minimap().CharHeight = 2;
    Editor.Minimap().TopLine = 1;
    const int visible = Editor.VisibleLineCount();
    std::vector<int> tops;
    Editor.OnPaint = [&tops](TCustomWrenpad *ASender, QPainter *) { tops.push_back(ASender->TopLine()); };
    // The target less half the visible rows is 50 rows below the top line 1.
    Editor.MinimapClick(2 * (50 + visible / 2));
    // The 50 rows are covered in steps of 10. These paints have happened before MinimapClick
    // returns, as no events are processed here. The final 51 is set without being painted within
    // the call.
    EXPECT_EQ(tops, (std::vector<int>{11, 21, 31, 41}));
    EXPECT_EQ(Editor.TopLine(), 51);
}

TEST_F(MouseTest, SearchMapClickCentresTheProportionalLine)
{
    Editor.SetText(MouseNumberedLines(1000));
    Editor.SearchMapClick(Editor.viewport()->height() / 2);
    const int line =
        qRound(double(Editor.viewport()->height() / 2) / (double(Editor.viewport()->height()) / 1000));
    const int caretRow = Editor.ViewPosition().Row;
    // Rounding, the half page and the change from rows counted from 1 to lines counted from 0 may
    // each shift the result, hence a tolerance of one.
    EXPECT_NEAR(caretRow - Editor.TopLine(), Editor.VisibleLineCount() / 2, 1);
    EXPECT_NEAR(Editor.TextPosition().Line, line, 1);
}

// The hint list needs three things at once: a collapsed range, the pointer on its mark and no
// button held. Leaving the mark or the control takes the list away.
TEST_F(MouseTest, RestingOnACollapsedMarkShowsItsLines)
{
    LoadMouseTestDefinition(
        Editor,
        R"json({"CodeFolding": {"Ranges": [{"FoldRegion": [{"OpenToken": "{", "CloseToken": "}"}]}]}})json");
    Editor.CodeFolding().SetVisible(true);
    Editor.CodeFolding().Hint().Indicator().SetVisible(true);
    Editor.Lines()->SetText(QStringLiteral("a {\n  b\n}\nc"));
    auto *range = dynamic_cast<TWrenpadCodeFoldingRange *>(Editor.GetCollapsableFoldRange(1));
    ASSERT_NE(range, nullptr);
    Editor.CollapseCodeFoldingRange(range);
    // Painted at once so that the mark's rectangle is read after the collapse has been drawn. The
    // check below stops the test if it is empty, because the pointer's position is derived from
    // it.
    Editor.viewport()->repaint();
    ASSERT_FALSE(range->CollapseMarkRect.isEmpty());
    // The stored mark counts from the text's left edge; the pointer from the control's.
    const QPoint onMark = range->CollapseMarkRect.center() - QPoint(Editor.LeftMarginWidth(), 0);
    const auto move = [this](QPoint APoint, Qt::MouseButtons AButtons = Qt::NoButton) {
        Send(QEvent::MouseMove, APoint, Qt::NoButton, AButtons, Qt::NoModifier);
    };
    EXPECT_TRUE(Editor.viewport()->hasMouseTracking()) << "moves without a button must arrive";
    move(onMark, Qt::LeftButton);
    EXPECT_EQ(Editor.CodeFoldingHintForm(), nullptr) << "not while a button is held";
    move(onMark);
    ASSERT_NE(Editor.CodeFoldingHintForm(), nullptr);
    // The list holds the folded lines in full, including the first, which stays visible, and the
    // closing one.
    EXPECT_EQ(Editor.CodeFoldingHintForm()->ItemList(), (QStringList{"a {", "  b", "}"}));
    EXPECT_TRUE(Editor.CodeFolding().MouseOverHint);
    move({CharX(1), RowY(2)});
    EXPECT_EQ(Editor.CodeFoldingHintForm(), nullptr);
    EXPECT_FALSE(Editor.CodeFolding().MouseOverHint);
    move(onMark);
    ASSERT_NE(Editor.CodeFoldingHintForm(), nullptr);
    QEvent leave(QEvent::Leave);
    // The pointer is still on the mark as far as the last move tells, so the leave event alone has
    // to close the list.
    QApplication::sendEvent(&Editor, &leave);
    EXPECT_EQ(Editor.CodeFoldingHintForm(), nullptr);
}

// The plain tokenizer, with every token of a blank-separated word that has a scheme taken as a web
// link: the highlighter's link rules reduced to what the mouse needs.
class TLinkHighlighter final : public IWrenpadHighlighter
{
public:
    void ResetRange() override { FPlain.ResetRange(); }
    void SetRange(TWrenpadRange *ARange) override { FPlain.SetRange(ARange); }
    TWrenpadRange *Range() const override { return FPlain.Range(); }
    // Keeps the whole line next to the tokenizer, because TokenType has to look beyond the current
    // token. Both must be given the same text, or token positions would point into the wrong line.
    void SetLine(const QString &AText) override
    {
        FLine = AText;
        FPlain.SetLine(AText);
    }
    void Next() override { FPlain.Next(); }
    bool EndOfLine() const override { return FPlain.EndOfLine(); }
    QStringView TokenView() const override { return FPlain.TokenView(); }
    int TokenPosition() const override { return FPlain.TokenPosition(); }
    int TokenLength() const override { return FPlain.TokenLength(); }
    TWrenpadHighlighterAttribute *TokenAttribute() const override { return nullptr; }
    TFontStyles TokenFontStyles() const override { return {}; }
    TWrenpadRangeType TokenType() const override
    {
        const int at = FPlain.TokenPosition();
        // The position may stand at the end of the line, where there is no character to read, so
        // the size is checked first.
        if (at >= FLine.size() || FLine[at].isSpace())
            return TWrenpadRangeType::ttUnspecified;
        const int begin = int(FLine.lastIndexOf(u' ', at)) + 1;
        const int end = FLine.indexOf(u' ', at) < 0 ? int(FLine.size()) : int(FLine.indexOf(u' ', at));
        return FLine.mid(begin, end - begin).contains(u':') ? TWrenpadRangeType::ttWebLink
                                                            : TWrenpadRangeType::ttUnspecified;
    }
    bool RightToLeftToken() const override { return false; }
    bool Loaded() const override { return true; }
    bool Loading() const override { return false; }
    bool Changed() const override { return false; }
    bool BreakTokenOnCharsetChange() const override { return false; }
    void SetBreakTokenOnCharsetChange(bool) override {}
    void SetOption(TWrenpadHighlighterOption, bool) override {}
    void LoadFromJSON() override {}
    TWrenpadCharSet ExcludedWordBreakCharacters() const override { return {}; }
    TWrenpadCharSet CommentCharacters() const override { return {}; }
    bool HasComments() const override { return false; }
    void GetKeywords(QStringList &) const override {}

private:
    TWrenpadPlainTextHighlighter FPlain;
    QString FLine;
};

// Collects what the desktop is asked to open.
class DesktopRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> Opened;
public Q_SLOTS:
    // QDesktopServices calls this slot by its name, so it has to remain a slot called Open that
    // takes a URL.
    void Open(const QUrl &AUrl) { Opened << AUrl; }
};

TEST_F(MouseTest, CtrlClickOnALinkOpensOnlyWebAndMailLinks)
{
    // Every token with a scheme is a link to the tokenizer; only web and mail links reach the desktop.
    Editor.SetHighlighter(std::make_unique<TLinkHighlighter>());
    DesktopRecorder desktop;
    // "file" is registered too, so that a file link passed on by mistake would be recorded here
    // and fail the comparison, not start a program.
    const char *const schemes[] = {"http", "mailto", "file"};
    for (const char *scheme : schemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "Open");
    Editor.SetURIOpener(true);
    Editor.SetText(QStringLiteral("see http://example.org/x\nfile:///etc/passwd\nmailto:me@example.org"));
    // Plays the whole gesture: Ctrl down, a click that carries the modifier, Ctrl up. The key is
    // set anew before the release, so KeyUp gets Ctrl whatever KeyDown did to the variable.
    const auto ctrlClick = [this](QPoint APoint) {
        QCursor::setPos(Editor.viewport()->mapToGlobal(APoint));
        std::uint16_t key = VK_CONTROL;
        Editor.KeyDown(key, ssCtrlOnly);
        Click(APoint, Qt::ControlModifier);
        key = VK_CONTROL;
        Editor.KeyUp(key, ssNone);
    };
    // Character 10 lies inside the link in all three lines; in the first one, the link starts at
    // character 5.
    const QPoint web{CharX(10), RowY(1)}, file{CharX(10), RowY(2)}, mail{CharX(10), RowY(3)};
    for (const QPoint point : {web, file, mail})
        ctrlClick(point);
    // Three links were clicked and two arrive, in the order of the clicks. The file link is left
    // out although the tokenizer marks it as a link like the others.
    EXPECT_EQ(desktop.Opened, (QList<QUrl>{QUrl(QStringLiteral("http://example.org/x")),
                                           QUrl(QStringLiteral("mailto:me@example.org"))}));
    EXPECT_TRUE(Editor.MultiCarets().empty()) << "a link click adds no caret";

    // A handler of its own takes every link, and the desktop sees none.
    QStringList clicked;
    Editor.OnLinkClick = [&clicked](TCustomWrenpad *, const QString &ALink) { clicked << ALink; };
    ctrlClick(web);
    ctrlClick(file);
    EXPECT_EQ(clicked, (QStringList{"http://example.org/x", "file:///etc/passwd"}));
    // Still the two from before: a link given to the handler is not passed to the desktop as well.
    EXPECT_EQ(desktop.Opened.size(), 2);

    // Without Ctrl, or with links switched off, a click only places the caret.
    Editor.OnLinkClick = nullptr;
    Click(web);
    Editor.SetURIOpener(false);
    ctrlClick(web);
    EXPECT_EQ(desktop.Opened.size(), 2);
    // The recorder is a local object, so the desktop has to forget it before the test ends.
    for (const char *scheme : schemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST_F(MouseTest, TheBookmarkColourMenuTogglesABookmarkOfThatColour)
{
    Editor.SetText(MouseNumberedLines(5));
    Editor.LeftMargin().MarksPanel().SetOption(
        TWrenpadLeftMarginBookmarkPanelOption::bpoShowBookmarkColorsPopup, true);
    // The click at x = 2 has to fall on the bookmark panel, so the panel must be wider than that.
    ASSERT_GT(Editor.LeftMargin().MarksPanel().Width(), 4);
    Click({2, RowY(3)}, Qt::NoModifier, Qt::RightButton);
    // The click returns while the menu is still open, and the menu is a child of the editor, which
    // is how it can be found here.
    QMenu *menu = Editor.findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction *action : menu->actions())
        captions << action->text();
    EXPECT_EQ(captions, (QStringList{"Yellow", "Red", "Green", "Blue", "Purple"}));
    // Entry 1 is "Red". Triggering the action stands for choosing it and does not close the menu,
    // so the test does that at the end.
    menu->actions().at(1)->trigger();
    ASSERT_EQ(Editor.Bookmarks().Count(), 1);
    const TWrenpadMark *mark = Editor.Bookmarks().Items(0);
    // Row 3 was clicked, and lines count from 0.
    EXPECT_EQ(mark->Line(), 2);
    EXPECT_EQ(mark->ImageIndex(), 10);
    menu->close();
}

TEST_F(MouseTest, DraggingBelowTheViewScrollsAndExtendsTheSelection)
{
    Editor.SetText(MouseNumberedLines(300));
    const QPoint start{CharX(2), RowY(2)};
    Send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    const QPoint below{CharX(3), Editor.viewport()->height() + 3 * Editor.LineHeight()};
    // ScrollTimerHandler takes no point, so the real pointer is put where the move event says it
    // is.
    QCursor::setPos(Editor.viewport()->mapToGlobal(below));
    Send(QEvent::MouseMove, below, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_GT(Editor.ScrollDelta().y(), 0) << "the pointer below the rows scrolls down";
    EXPECT_EQ(Editor.ScrollDelta().x(), 0);
    const int top = Editor.TopLine();
    // Called directly in place of waiting for the timer; one call has to scroll and to extend the
    // selection.
    Editor.ScrollTimerHandler();
    EXPECT_GT(Editor.TopLine(), top);
    // The selection reaches the last visible row.
    EXPECT_EQ(Editor.SelectionStartPosition(), (TWrenpadTextPosition{2, 1}));
    EXPECT_EQ(Editor.SelectionEndPosition().Line, Editor.TopLine() + Editor.VisibleLineCount() - 2);
    Send(QEvent::MouseButtonRelease, below, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Released, the pointer's moves select nothing more.
    const TWrenpadTextPosition end = Editor.SelectionEndPosition();
    // Sent without a held button to a row near the top. If the drag were still active, the
    // selection's end would jump there.
    Send(QEvent::MouseMove, {CharX(1), RowY(Editor.TopLine() + 1)}, Qt::NoButton, Qt::NoButton,
         Qt::NoModifier);
    EXPECT_EQ(Editor.SelectionEndPosition(), end);
}

TEST_F(MouseTest, PressesOutsideAnythingDoNothing)
{
    // An empty text, and a control without height.
    Click({CharX(3), RowY(3)});
    EXPECT_TRUE(Editor.Text().isEmpty());
    // The click at character 3 of row 3 has no text to land on, so the caret stays at the first
    // position, which exists even in an empty text.
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{1, 0}));
    Editor.SetText(QStringLiteral("abc"));
    Editor.SetTextPosition({2, 0});
    Editor.resize(500, 0);
    QApplication::processEvents();
    // Calls the handler directly, as a control of height 0 has no point to click. Character 3
    // differs from the caret's place at 2, so a caret that moved would be noticed.
    Editor.MouseDown(TMouseButton::mbLeft, TShiftState{TShiftStateItem::ssLeft}, CharX(3), 0);
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{2, 0}));
}

} // namespace

#include "WrenpadMouseTest.moc"
