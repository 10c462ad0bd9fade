/*
 * Drives a real TWrenpad through its public calls and checks state, events and geometry for
 * defaults, update locking, scrolling, the modified flag, settings objects, painting, the caret
 * and search. Most tests work on a shown control that the fixture builds anew for each of them;
 * those that need untouched defaults or a series of controls create local ones. Text goes in
 * through the line store, and results are read back from the control, so each check covers the
 * path from a setting or an edit to its visible effect. The last test uses no fixture and reads
 * the tokenizer directly.
 */
#include "editor/control/Wrenpad.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QColor>
#include <QEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Googletest constructs a new fixture object for each test, so options, text and event handlers
// set on Editor never carry over into the next test.
class WrenpadCoreTest : public ::testing::Test
{
protected:
    void SetUp() override { Editor.show(); }

    // Lines "1" .. "ACount".
    void SetNumberedLines(int ACount)
    {
        // The breaks stand only between the numbers, so the text has exactly ACount lines; a
        // trailing break would add an empty one and shift the scroll limits computed from it.
        QStringList lines;
        for (int i = 1; i <= ACount; ++i)
            lines << QString::number(i);
        Editor.Lines()->SetText(lines.join(QStringLiteral("\r\n")));
    }
    // Makes exactly ARows rows fit in the text area.
    void SetVisibleRows(int ARows)
    {
        // The frame is the height the control needs outside its viewport. Adding it back to ARows
        // * LineHeight leaves exactly that many whole rows for text.
        const int frame = Editor.height() - Editor.viewport()->height();
        Editor.resize(Editor.width(), ARows * Editor.LineHeight() + frame);
        // Makes the control take in the new height before the caller reads VisibleLineCount or
        // sets a top line.
        Editor.SizeOrFontChanged(false);
    }

    TWrenpad Editor;
};

TEST_F(WrenpadCoreTest, NewControlHasItsDefaults)
{
    // A separate control that is never shown, so the values checked are those left by construction
    // and not by SetUp.
    TWrenpad editor;
    EXPECT_EQ(editor.width(), 200);
    EXPECT_EQ(editor.height(), 150);
    // Compares the entire option mask: 2550 is 2048 + 256 + 128 + 64 + 32 + 16 + 4 + 2, so eight
    // bits are set. Changing a default or moving an option to another bit fails here, and the
    // Contains checks below tie three options to their names.
    EXPECT_EQ(editor.Options().ToBits(), 2550u);
    EXPECT_TRUE(editor.Options().Contains(TWrenpadOption::eoAutoIndent));
    EXPECT_TRUE(editor.Options().Contains(TWrenpadOption::eoShowNullCharacters));
    EXPECT_FALSE(editor.Options().Contains(TWrenpadOption::eoDropFiles));
    // 524288 is 512 * 1024 and 4194304 is 4 * 1024 * 1024.
    EXPECT_EQ(editor.FileMaxReadBufferSize(), 524288);
    EXPECT_EQ(editor.FileMinShowProgressSize(), 4194304);
    EXPECT_EQ(editor.ZoomPercentage(), 100);
    EXPECT_TRUE(editor.WantReturns());
    EXPECT_EQ(editor.OvertypeMode(), TWrenpadOvertypeMode::omInsert);
    EXPECT_EQ(editor.TopLine(), 1);
    // Both positions mean the first character. A view position counts from 1 in both parts, while
    // a text position has a 1-based character and a 0-based line, hence {1, 1} against {1, 0}.
    EXPECT_EQ(editor.ViewPosition(), (TWrenpadViewPosition{1, 1}));
    EXPECT_EQ(editor.TextPosition(), (TWrenpadTextPosition{1, 0}));
    ASSERT_EQ(editor.Lines()->Count(), 1);
    EXPECT_TRUE(editor.Lines()->GetTextLines(0).isEmpty());
    EXPECT_EQ(editor.KeyCommands().Count(), 92);
    EXPECT_EQ(editor.SearchEngine()->Engine(), TWrenpadSearchEngine::seNormal);
    EXPECT_FALSE(editor.Modified());
    EXPECT_FALSE(editor.SelectionAvailable());
}

TEST_F(WrenpadCoreTest, FileSizesAreClampedTo1024)
{
    // 10 and 0 lie below the lower limit and come back as 1024, without an error; 4096 lies above
    // it and is kept as given.
    Editor.SetFileMaxReadBufferSize(10);
    EXPECT_EQ(Editor.FileMaxReadBufferSize(), 1024);
    Editor.SetFileMinShowProgressSize(0);
    EXPECT_EQ(Editor.FileMinShowProgressSize(), 1024);
    Editor.SetFileMaxReadBufferSize(4096);
    EXPECT_EQ(Editor.FileMaxReadBufferSize(), 4096);
}

TEST_F(WrenpadCoreTest, FullFilenameSplitsIntoPathAndName)
{
    // The path keeps its trailing slash, so path and name put together give the full name again.
    Editor.SetFullFilename(QStringLiteral("/tmp/folder/notes.txt"));
    EXPECT_EQ(Editor.FilePath(), QStringLiteral("/tmp/folder/"));
    EXPECT_EQ(Editor.Filename(), QStringLiteral("notes.txt"));
}

TEST_F(WrenpadCoreTest, NestedUpdateBracketsRaiseOnChangeOnce)
{
    int changes = 0;
    Editor.OnChange = [&changes](TCustomWrenpad *) { ++changes; };
    Editor.BeginUpdate();
    // The second bracket takes the lock to 2. The first EndUpdate brings it to 1 and stays silent;
    // only the step to 0 raises OnChange, once for the line added in between.
    Editor.BeginUpdate();
    Editor.Lines()->Add(QStringLiteral("x"));
    Editor.EndUpdate();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Editor.PaintLock(), 1);
    Editor.EndUpdate();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Editor.PaintLock(), 0);
}

TEST_F(WrenpadCoreTest, UpdateInsideAnUndoBlockLeavesTheRefreshToTheBlock)
{
    int changes = 0;
    Editor.OnChange = [&changes](TCustomWrenpad *) { ++changes; };
    // The block is opened first, so the outermost EndUpdate runs while it is still open. That is
    // the case in which reaching lock 0 must not raise OnChange.
    Editor.UndoList()->BeginBlock();
    Editor.BeginUpdate();
    Editor.EndUpdate();
    EXPECT_EQ(changes, 0);
    Editor.UndoList()->EndBlock();
}

TEST_F(WrenpadCoreTest, UnbalancedDecPaintLockIsAProgrammingError)
{
    // The call throws at lock 0 and must leave the counter there. Had it gone to -1, the following
    // IncPaintLock would only bring it back to 0 and the balanced DecPaintLock would throw as
    // well.
    EXPECT_THROW(Editor.DecPaintLock(), EAssertionFailed);
    EXPECT_EQ(Editor.PaintLock(), 0);
    Editor.IncPaintLock();
    EXPECT_NO_THROW(Editor.DecPaintLock());
    EXPECT_THROW(Editor.DecPaintLock(), EAssertionFailed);
}

TEST_F(WrenpadCoreTest, TopLineIsClampedWithAndWithoutPastEndOfFile)
{
    SetNumberedLines(100);
    // With 100 lines and 20 visible rows the last top line that still fills the area is 100 - 20 +
    // 1 = 81, so 95 is cut to 81 and 0 is raised to 1.
    SetVisibleRows(20);
    ASSERT_EQ(Editor.VisibleLineCount(), 20);
    ASSERT_EQ(Editor.LineNumbersCount(), 100);
    Editor.SetTopLine(0);
    EXPECT_EQ(Editor.TopLine(), 1);
    Editor.SetTopLine(95);
    EXPECT_EQ(Editor.TopLine(), 81);
    // With this option the limit is the last line itself: 95 is now accepted and 1000 becomes 100,
    // which leaves one line of text at the top.
    Editor.Scroll().SetOption(TWrenpadScrollOption::soPastEndOfFileMarker, true);
    Editor.SetTopLine(95);
    EXPECT_EQ(Editor.TopLine(), 95);
    Editor.SetTopLine(1000);
    EXPECT_EQ(Editor.TopLine(), 100);
}

TEST_F(WrenpadCoreTest, ModifiedTrueRaisesOnModified)
{
    int raised = 0;
    Editor.OnModified = [&raised](TCustomWrenpad *) { ++raised; };
    Editor.SetModified(true);
    // Setting the flag again while it is already true raises nothing, and neither does clearing it
    // below, so the count stays at 1.
    Editor.SetModified(true);
    EXPECT_EQ(raised, 1);
    Editor.SetModified(false);
    EXPECT_EQ(raised, 1);
}

TEST_F(WrenpadCoreTest, ModifiedFalseMarksLinesSavedAndBreaksTheUndoGroup)
{
    SetNumberedLines(3);
    Editor.Lines()->SetLineState(1, TWrenpadLineState::lsModified);
    Editor.UndoList()->AddChange(TWrenpadChangeReason::crInsert, {1, 0}, {1, 0}, {2, 0}, QStringLiteral("1"),
                                 TWrenpadSelectionMode::smNormal);
    Editor.SetModified(true);
    Editor.SetModified(false);
    EXPECT_EQ(Editor.Lines()->GetLineState(1), TWrenpadLineState::lsNormal);
    EXPECT_EQ(Editor.Lines()->GetLineState(0), TWrenpadLineState::lsNone);
    ASSERT_NE(Editor.UndoList()->PeekItem(), nullptr);
    // The break now lies on top of the insert, so a later insert is not grouped with the one made
    // before the flag was cleared.
    EXPECT_EQ(Editor.UndoList()->PeekItem()->ChangeReason(), TWrenpadChangeReason::crGroupBreak);

    // Without group undo no break is added.
    TWrenpad other;
    other.Undo().SetOption(TWrenpadUndoOption::uoGroupUndo, false);
    other.UndoList()->AddChange(TWrenpadChangeReason::crInsert, {1, 0}, {1, 0}, {2, 0}, QStringLiteral("1"),
                                TWrenpadSelectionMode::smNormal);
    other.SetModified(true);
    other.SetModified(false);
    EXPECT_EQ(other.UndoList()->PeekItem()->ChangeReason(), TWrenpadChangeReason::crInsert);
}

TEST_F(WrenpadCoreTest, AnUndoItemMarksTheControlModifiedAndClearsRedo)
{
    // The redo item has to go in first, because adding to the undo list is what empties the redo
    // list.
    Editor.RedoList()->AddChange(TWrenpadChangeReason::crInsert, {1, 0}, {1, 0}, {1, 0}, QString(),
                                 TWrenpadSelectionMode::smNormal);
    Editor.UndoList()->AddChange(TWrenpadChangeReason::crInsert, {1, 0}, {1, 0}, {2, 0}, QStringLiteral("a"),
                                 TWrenpadSelectionMode::smNormal);
    EXPECT_TRUE(Editor.Modified());
    EXPECT_FALSE(Editor.RedoList()->CanUndo());
}

// Each settings object's notification reaches the control's handler for it.
TEST_F(WrenpadCoreTest, ChangeHandlersReachTheControl)
{
    // Change alters one settings object and Reached reads the effect from the control or its line
    // store, not from the object that was set. Name is printed when a case fails.
    struct TCase
    {
        const char *Name;
        std::function<void(TWrenpad &)> Change;
        std::function<bool(TWrenpad &)> Reached;
    };
    // Declared before the table because a case captures it by reference, and shared by all the
    // controls made in the loop, which is why the loop sets it back to 0.
    int engineChanges = 0;
    const TCase cases[] = {
        {"tab width reaches the line store", [](TWrenpad &E) { E.Tabs().SetWidth(8); },
         [](TWrenpad &E) { return E.Lines()->TabWidth() == 8; }},
        {"tab columns reach the line store",
         [](TWrenpad &E) {
             // Takes toColumns out of the current set and leaves the other tab options as they
             // are.
             E.Tabs().SetOptions(E.Tabs().Options() - TWrenpadTabOptions{TWrenpadTabOption::toColumns});
         },
         [](TWrenpad &E) { return !E.Lines()->Columns(); }},
        {"search engine is replaced",
         [](TWrenpad &E) { E.Search().SetEngine(TWrenpadSearchEngine::seRegularExpression); },
         [&engineChanges](TWrenpad &E) {
             // The count must be exactly 1: the engine is exchanged and the event raised once for
             // one setting.
             return E.SearchEngine()->Engine() == TWrenpadSearchEngine::seRegularExpression &&
                    engineChanges == 1;
         }},
        {"replace engine is replaced",
         [](TWrenpad &E) { E.Replace().SetEngine(TWrenpadSearchEngine::seWildcard); },
         [](TWrenpad &E) { return E.SearchEngine()->Engine() == TWrenpadSearchEngine::seWildcard; }},
        {"code folding widens the margin", [](TWrenpad &E) { E.CodeFolding().SetVisible(true); },
         [](TWrenpad &E) {
             return E.LeftMarginWidth() == E.LeftMargin().GetWidth() + E.CodeFolding().GetWidth();
         }},
        {"left margin visibility", [](TWrenpad &E) { E.LeftMargin().SetVisible(false); },
         [](TWrenpad &E) { return E.LeftMarginWidth() == 0; }},
        {"word wrap rebuilds the rows", [](TWrenpad &E) { E.WordWrap().SetActive(true); },
         [](TWrenpad &E) { return E.LineNumbersCount() > 1; }},
        {"caret style resets the caret",
         [](TWrenpad &E) { E.Caret().Styles().SetInsert(TWrenpadCaretStyle::csBlock); },
         [](TWrenpad &E) { return E.CaretRect().width() == E.CharWidth(); }},
        {"search in selection widens to words",
         [](TWrenpad &E) {
             // In "word word" character 3 lies inside the first word, so the start of the search
             // range moves back to 1. The selection itself is given up once the range has been
             // taken over.
             E.SetSelectionStartPosition({3, 0});
             E.SetSelectionEndPosition({6, 0});
             E.Search().InSelection().SetActive(true);
         },
         [](TWrenpad &E) {
             return E.Search().InSelection().SelectionStartPosition() == TWrenpadTextPosition{1, 0} &&
                    !E.SelectionAvailable();
         }},
    };
    for (const TCase &c : cases) {
        TWrenpad editor;
        editor.show();
        // Keeps the caret shown whether or not the control has the focus, since one case measures
        // CaretRect.
        editor.SetAlwaysShowCaret(true);
        editor.OnSearchEngineChanged = [&engineChanges](TCustomWrenpad *) { ++engineChanges; };
        // One line of 1000 characters, far wider than the default control, so that word wrap has
        // to produce more than one row.
        editor.Lines()->SetText(QString(QStringLiteral("word ")).repeated(200));
        // Reset after the setup, so that only notifications raised by Change are counted.
        engineChanges = 0;
        c.Change(editor);
        EXPECT_TRUE(c.Reached(editor)) << c.Name;
    }
}

TEST_F(WrenpadCoreTest, RightMarginMovesTheWrapUnderRightMarginWrapping)
{
    // The run of 100 letters has no blank to break at. It needs at least three rows of 40 columns
    // but five of 20, so a margin moved from 40 to 20 must raise the row count.
    Editor.Lines()->SetText(QString(100, QLatin1Char('a')) + QStringLiteral(" b"));
    Editor.WordWrap().SetWidth(TWrenpadWordWrapWidth::wwwRightMargin);
    Editor.RightMargin().SetPosition(40);
    Editor.WordWrap().SetActive(true);
    const int rows = Editor.LineNumbersCount();
    Editor.RightMargin().SetPosition(20);
    // The table is stale now; the next conversion rebuilds it.
    Editor.RowToLineNumber(1);
    EXPECT_GT(Editor.LineNumbersCount(), rows);
}

TEST_F(WrenpadCoreTest, BackBufferIsFilledWithTheEditorBackground)
{
    Editor.Colors().SetEditorBackground(RGB(10, 200, 30));
    // The grabbed picture is not used; grabbing renders the viewport at once, and that paint fills
    // the back buffer read next.
    Editor.viewport()->grab();
    const QImage &buffer = Editor.BackBuffer();
    ASSERT_FALSE(buffer.isNull());
    EXPECT_EQ(buffer.size(), Editor.viewport()->size());
    // The bottom right pixel is far from the margin and the empty first line, so it shows the
    // plain background.
    EXPECT_EQ(QColor(buffer.pixel(buffer.width() - 1, buffer.height() - 1)), QColor(10, 200, 30));
}

TEST_F(WrenpadCoreTest, CaretSizeFollowsTheStyleAndBlinks)
{
    Editor.SetAlwaysShowCaret(true);
    Editor.Caret().Styles().SetOverwrite(TWrenpadCaretStyle::csBlock);
    Editor.SetOvertypeMode(TWrenpadOvertypeMode::omOverwrite);
    EXPECT_EQ(Editor.CaretRect().size(), QSize(Editor.CharWidth(), Editor.LineHeight()));
    // The style changes while overwrite mode is already active, so the caret must be resized
    // without another change of mode.
    Editor.Caret().Styles().SetOverwrite(TWrenpadCaretStyle::csHalfBlock);
    EXPECT_EQ(Editor.CaretRect().height(), Editor.LineHeight() / 2);
    // Top and height are both half a line, so the half block fills the lower half of the first
    // row: with a line height of 16 it covers pixels 8 to 15.
    EXPECT_EQ(Editor.CaretRect().top(), Editor.LineHeight() / 2);
    EXPECT_TRUE(Editor.CaretShown());
    // Qt's flash time covers one full cycle of shown and hidden, so the timer runs at half of it.
    // A value of 0 or less means no blinking, and then there is no interval to check.
    if (QApplication::cursorFlashTime() > 0) {
        EXPECT_TRUE(Editor.CaretBlinkTimer().Enabled());
        EXPECT_EQ(Editor.CaretBlinkTimer().Interval(), QApplication::cursorFlashTime() / 2);
    }
    Editor.SetAlwaysShowCaret(false);
    EXPECT_FALSE(Editor.CaretShown());
}

// A shown caret that stays where it is costs a paint per blink at most, with a blinking caret and
// with one drawn into the text: a paint pass that asked for the next would keep a processor busy.
TEST_F(WrenpadCoreTest, AnIdleCaretPaintsOnlyAsItBlinks)
{
    // Counts the paint events sent to the viewport. The filter returns false so that the events
    // still arrive and the control really paints.
    struct TPaintCounter : QObject
    {
        int Paints = 0;
        bool eventFilter(QObject *, QEvent *AEvent) override
        {
            if (AEvent->type() == QEvent::Paint)
                ++Paints;
            return false;
        }
    };
    for (const bool nonBlinking : {false, true}) {
        SCOPED_TRACE(nonBlinking ? "non-blinking" : "blinking");
        TWrenpad editor;
        editor.Caret().NonBlinking().SetActive(nonBlinking);
        editor.SetAlwaysShowCaret(true);
        editor.Lines()->SetText(QStringLiteral("abc\r\ndef"));
        editor.SetTextPosition({2, 1});
        editor.show();
        // Lets the paints caused by showing the window run out before the filter is installed;
        // otherwise they would be counted as idle ones.
        testsupport::TurnEventLoop(100);
        TPaintCounter counter;
        editor.viewport()->installEventFilter(&counter);
        const int flash = QApplication::cursorFlashTime();
        // One and a half cycles: with a flash time of 1000 the span is 1500 ms, the caret toggles
        // every 500 ms, and 1500 / 500 + 1 = 4 paints are allowed. Without blinking, 600 ms may
        // bring one paint at most.
        const int span = flash > 0 ? flash * 3 / 2 : 600;
        testsupport::TurnEventLoopFor(span);
        EXPECT_LE(counter.Paints, nonBlinking || flash <= 0 ? 1 : span / (flash / 2) + 1);
        if (!nonBlinking && flash > 0) {
            EXPECT_GE(counter.Paints, 1) << "the caret never blinked";
        }
    }
}

TEST_F(WrenpadCoreTest, CaretFollowsTheTextPosition)
{
    Editor.SetAlwaysShowCaret(true);
    Editor.Lines()->SetText(QStringLiteral("abcdef\r\nxyz"));
    Editor.SetTextPosition({3, 1});
    const QPoint pixels = Editor.ViewPositionToPixels(Editor.ViewPosition());
    EXPECT_EQ(Editor.CaretRect().topLeft(), pixels);
    // Character 3 has two characters before it, so it starts two character widths past the margin;
    // line index 1 is the second row and starts one line height down.
    EXPECT_EQ(pixels.x(), Editor.LeftMarginWidth() + 2 * Editor.CharWidth());
    EXPECT_EQ(pixels.y(), Editor.LineHeight());
}

TEST_F(WrenpadCoreTest, SearchAllFillsTheHitsInTextOrder)
{
    Editor.Lines()->SetText(QStringLiteral("one two\r\ntwo one two"));
    ASSERT_TRUE(Editor.SearchAll(QStringLiteral("two")));
    const auto &items = Editor.Search().Items();
    // Stops the test before the indexing below if hits are lacking.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].BeginTextPosition, (TWrenpadTextPosition{5, 0}));
    // The end position lies just behind the hit: "two" covers characters 5 to 7 and ends at 8.
    EXPECT_EQ(items[0].EndTextPosition, (TWrenpadTextPosition{8, 0}));
    EXPECT_EQ(items[1].BeginTextPosition, (TWrenpadTextPosition{1, 1}));
    EXPECT_EQ(items[2].BeginTextPosition, (TWrenpadTextPosition{9, 1}));
    // Disabling makes SearchAll return false and also drops the three hits found before, so no
    // stale hits are left to draw.
    Editor.Search().SetEnabled(false);
    EXPECT_FALSE(Editor.SearchAll(QStringLiteral("two")));
    EXPECT_TRUE(Editor.Search().Items().empty());
}

} // namespace

namespace {

TEST(WrenpadHighlighterSeam, TheControlOwnsTheHighlighterOverItsLines)
{
    TWrenpad editor;
    EXPECT_EQ(editor.HighlighterDefinition().Lines(), editor.Lines());
    // Editor() hands out the interface pointer, and the cast gives the address of that base within
    // the control, which need not equal the control's own address.
    EXPECT_EQ(editor.HighlighterDefinition().Editor(), static_cast<IWrenpadHighlighterEditor *>(&editor));
    // Without a definition the plain tokenizer cuts the line, and no range rescans run.
    EXPECT_FALSE(editor.Highlighter().Loaded());
    const QString text = QStringLiteral("ab  c\td");
    editor.Highlighter().SetLine(text);
    // SetLine already stands on the first token, so the loop reads before it calls Next. The two
    // blanks come out as one token and the tab as another.
    QStringList tokens;
    for (; !editor.Highlighter().EndOfLine(); editor.Highlighter().Next())
        tokens << editor.Highlighter().TokenView().toString();
    EXPECT_EQ(tokens, QStringList({"ab", "  ", "c", "\t", "d"}));
}

} // namespace
