/*
 * Checks parts of the editor control through its public calls: copying settings, painting shadows,
 * dragging the minimap, carets at search hits, input method queries, cursors and bookmark images,
 * and the completion settings as objects of their own. Tests that need a window share a fixture
 * with a shown editor, set its state by hand, make one call and read the result back. The others
 * work on plain objects. Text positions are column and line, with columns from one and lines from
 * zero, while view positions count rows from one as well.
 */
#include "editor/control/Wrenpad.h"

#include <QApplication>
#include <QInputMethodQueryEvent>

#include <gtest/gtest.h>

namespace {

class WrenpadComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixed size gives the editor a number of visible lines that the minimap test needs to
        // lie between 0 and 100.
        Editor.resize(400, 300);
        Editor.show();
    }
    // There is no line break after the last line, so the text has exactly ACount lines, which the
    // last-page sums depend on.
    void SetNumberedLines(int ACount)
    {
        QStringList lines;
        for (int i = 1; i <= ACount; ++i)
            lines << QStringLiteral("line %1").arg(i);
        Editor.Lines()->SetText(lines.join(QLatin1Char('\n')));
    }

    TWrenpad Editor;
};

TEST_F(WrenpadComponentTest, AssignCopiesSettingsInPlaceAndSharesTheSpellChecker)
{
    TWrenpad source;
    source.Lines()->SetText(QStringLiteral("source text"));
    source.Tabs().SetWidth(7);
    source.SetLineSpacing(3);
    source.SetWantReturns(false);
    source.SetOvertypeMode(TWrenpadOvertypeMode::omOverwrite);
    source.SetOptions(TWrenpadOptions{TWrenpadOption::eoDropFiles, TWrenpadOption::eoTrimTrailingSpaces});
    source.CompletionProposal().SetWidth(333);
    // The address is made up and is only stored and compared. Both editors are set back to null at
    // the end, so neither holds it when it is destroyed.
    auto *spellCheck = reinterpret_cast<TWrenpadSpellCheck *>(std::uintptr_t(0x10));
    source.SetSpellCheck(spellCheck);
    Editor.Lines()->SetText(QStringLiteral("own text"));
    // The address is kept to show that Assign copies into the existing settings object; replacing
    // it would leave earlier pointers to it dangling.
    TWrenpadTabs *tabs = &Editor.Tabs();
    const bool acceptedDrops = Editor.acceptDrops();

    Editor.Assign(source);

    EXPECT_EQ(&Editor.Tabs(), tabs);
    EXPECT_EQ(Editor.Tabs().Width(), 7);
    EXPECT_EQ(Editor.Lines()->TabWidth(), 7) << "the tabs' change handler ran";
    EXPECT_EQ(Editor.LineSpacing(), 3);
    EXPECT_FALSE(Editor.WantReturns());
    EXPECT_EQ(Editor.OvertypeMode(), TWrenpadOvertypeMode::omOverwrite);
    EXPECT_EQ(Editor.Options(), source.Options());
    EXPECT_EQ(Editor.acceptDrops(), acceptedDrops) << "options are stored without switching drop files";
    EXPECT_EQ(Editor.CompletionProposal().Width(), 333);
    EXPECT_EQ(Editor.SpellCheck(), spellCheck);
    EXPECT_EQ(Editor.Lines()->Text(), QStringLiteral("own text"));
    source.SetSpellCheck(nullptr);
    Editor.SetSpellCheck(nullptr);
}

TEST(WrenpadShadow, FillShadowBitmapPremultipliesEachColumn)
{
    QImage bitmap(3, 1, QImage::Format_ARGB32);
    bitmap.fill(qRgb(200, 100, 50));
    // The rectangle sets the new height, so the single row becomes four. Each column has its own
    // factor and alpha: the first gives 200 * 0.5 = 100, 50 and 25 with alpha 128, and the last,
    // with factor 0, ends up fully transparent.
    TCustomWrenpad::FillShadowBitmap(QRect(0, 0, 3, 4), bitmap, {0.5f, 1.0f, 0.0f}, {128, 255, 0});
    ASSERT_EQ(bitmap.height(), 4);
    ASSERT_EQ(bitmap.width(), 3);
    ASSERT_EQ(bitmap.format(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 4; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(bitmap.constScanLine(y));
        EXPECT_EQ(row[0], qRgba(100, 50, 25, 128)) << y;
        EXPECT_EQ(row[1], qRgba(200, 100, 50, 255)) << y;
        EXPECT_EQ(row[2], qRgba(0, 0, 0, 0)) << y;
    }
}

TEST_F(WrenpadComponentTest, DraggingOverTheMinimapMovesTheTopLine)
{
    SetNumberedLines(300);
    // The minimap's measures are set by hand, so a row is 2 pixels high and 100 lines fit whatever
    // the font. The visible lines of the text still depend on the font, hence the sums below that
    // use them.
    Editor.Minimap().SetVisible(true);
    Editor.Minimap().CharHeight = 2;
    Editor.Minimap().VisibleLineCount = 100;
    Editor.MinimapHelper().ClickOffsetY = 0;
    const int visible = Editor.VisibleLineCount();
    ASSERT_GT(visible, 0);
    // The shift below divides by 100 - visible, which must stay above zero.
    ASSERT_LT(visible, 100);

    // At the top: nothing moves.
    Editor.SetTopLineFromMinimap(0);
    EXPECT_EQ(Editor.TopLine(), 1);
    // Past the minimap's end the minimap stops at its last page and the text shows its last page.
    Editor.SetTopLineFromMinimap(100000);
    EXPECT_EQ(Editor.TopLine(), 300 - visible + 1);
    EXPECT_GE(Editor.Minimap().TopLine, 1);
    EXPECT_LE(Editor.Minimap().TopLine, 300 - 100 + 1);
    // Ten minimap rows down from a click at the top scrolls by ten lines and the minimap's shift.
    Editor.SetTopLine(1);
    Editor.SetTopLineFromMinimap(20);
    const int shift = qMax(1, int(double(300 - 100) / (100 - visible) * 10));
    EXPECT_EQ(Editor.TopLine(), 10 + shift);
}

TEST_F(WrenpadComponentTest, FindAllPutsACaretAtEveryHitOnlyUnderMultiEdit)
{
    Editor.Lines()->SetText(QStringLiteral("ab ab\n\tab"));
    // The hits are set directly instead of by a search. Each is a start and an end, the end being
    // the column after the last character.
    Editor.Search().Items() = {{{1, 0}, {3, 0}}, {{4, 0}, {6, 0}}, {{2, 1}, {4, 1}}};
    Editor.SetSelectionStartPosition({1, 0});
    Editor.SetSelectionEndPosition({3, 0});

    Editor.Caret().MultiEdit().SetActive(false);
    Editor.FindAll();
    EXPECT_TRUE(Editor.MultiCarets().empty());
    EXPECT_TRUE(Editor.SelectionAvailable());

    Editor.Caret().MultiEdit().SetActive(true);
    Editor.FindAll();
    // A tab takes one text column but several view columns, so the expected column is asked for
    // rather than written down.
    const int tabEnd = Editor.TextToViewPosition({2, 1}).Column;
    const std::vector<TWrenpadMultiCaretRecord> expected{{{1, 1}}, {{4, 1}}, {{tabEnd, 2}}};
    EXPECT_EQ(Editor.MultiCarets(), expected);
    // The carets replace the selection, which collapses to the position where it began.
    EXPECT_FALSE(Editor.SelectionAvailable());
    EXPECT_EQ(Editor.SelectionStartPosition(), (TWrenpadTextPosition{1, 0}));
}

TEST_F(WrenpadComponentTest, InputMethodWindowFollowsTheCaret)
{
    Editor.Lines()->SetText(QStringLiteral("hello world"));
    Editor.setFocus();
    QApplication::processEvents();
    // The platform may not give a test window the focus, so the caret is set to show regardless.
    Editor.SetAlwaysShowCaret(true);
    Editor.SetTextPosition({1, 0});
    const QRect first = Editor.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    Editor.SetTextPosition({7, 0});
    const QRect second = Editor.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(second.x() - first.x(), 6 * Editor.CharWidth());
    EXPECT_EQ(second.y(), first.y());
    EXPECT_EQ(second.size(), Editor.CaretRect().size());
    // Qt counts the cursor position from zero, so text column 7 is reported as 6.
    EXPECT_EQ(Editor.inputMethodQuery(Qt::ImCursorPosition).toInt(), 6);
    EXPECT_EQ(Editor.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("hello world"));
}

TEST_F(WrenpadComponentTest, MouseScrollCursorsAreDrawnPerDirection)
{
    for (int i = 0; i < 8; ++i) {
        const QCursor &cursor = Editor.MouseScrollCursor(i);
        ASSERT_FALSE(cursor.pixmap().isNull()) << i;
        EXPECT_EQ(cursor.hotSpot(), QPoint(16, 16)) << i;
        if (i > 0) {
            EXPECT_NE(cursor.pixmap().toImage(), Editor.MouseScrollCursor(i - 1).pixmap().toImage()) << i;
        }
    }
    const QCursor replacement(Qt::CrossCursor);
    // The valid indexes are 0 to 7. The calls with 8 and -1 must return normally, and the one with
    // 3 must leave its neighbour as a bitmap cursor.
    Editor.SetMouseScrollCursors(8, replacement);
    Editor.SetMouseScrollCursors(-1, replacement);
    Editor.SetMouseScrollCursors(3, replacement);
    EXPECT_EQ(Editor.MouseScrollCursor(3).shape(), Qt::CrossCursor);
    EXPECT_EQ(Editor.MouseScrollCursor(4).shape(), Qt::BitmapCursor);
}

TEST_F(WrenpadComponentTest, BookmarkImagesAreMadeOnFirstUseAndAgainAfterBeingFreed)
{
    EXPECT_FALSE(Editor.BookmarkImagesMade());
    const TWrenpadInternalImage &images = Editor.BookmarkImages();
    EXPECT_TRUE(Editor.BookmarkImagesMade());
    EXPECT_EQ(&Editor.BookmarkImages(), &images);
    EXPECT_EQ(images.Count(), 14);
    EXPECT_NE(images.Images(), nullptr) << "the built-in strip is found";
    // The reference taken above is not used from here on; the last check asks the editor for the
    // images again, which makes them anew.
    Editor.FreeBookmarkImages();
    EXPECT_FALSE(Editor.BookmarkImagesMade());
    EXPECT_EQ(Editor.BookmarkImages().Count(), 14);
}

TEST(WrenpadCompletionProposal, DefaultsAndWhatAssignCopies)
{
    TWrenpadCompletionProposal source;
    EXPECT_TRUE(source.Active());
    EXPECT_EQ(source.CloseChars(), QStringLiteral("()[]. "));
    EXPECT_EQ(source.KeywordCase(), TWrenpadCompletionProposalKeywordCase::kcLowerCase);
    EXPECT_EQ(source.Options().ToBits(), 246u);
    EXPECT_EQ(source.ShortCut(), TShortCut(scCtrl | 0x20));
    EXPECT_EQ(source.VisibleLines(), 8);
    EXPECT_EQ(source.Width(), 260);
    EXPECT_EQ(source.Trigger().Chars(), QStringLiteral("."));
    EXPECT_EQ(source.Trigger().Interval(), 300);
    EXPECT_TRUE(source.Snippets().Active());

    // The values differ from the defaults checked above, so a copied one can be told from one left
    // alone. Keyword case and minimum width are set as well, and the target keeps its own defaults
    // for them.
    source.SetCloseChars(QStringLiteral("()"));
    source.SetKeywordCase(TWrenpadCompletionProposalKeywordCase::kcUpperCase);
    source.SetMinWidth(50);
    source.SetOption(TWrenpadCompletionProposalOption::cpoAutoInvoke, true);
    source.Trigger().SetInterval(10);
    TWrenpadCompletionProposalSnippetItem &item = source.Snippets().Items().Add();
    item.Keyword = QStringLiteral("For");
    item.Snippet = {QStringLiteral("for ()"), QStringLiteral("{}")};
    item.Position.Active = true;
    item.Position.Row = 2;

    TWrenpadCompletionProposal target;
    int changes = 0;
    // Assign changes many values but must report them with a single call.
    target.OnChange = [&changes](TWrenpadPersistent *) { ++changes; };
    target.Assign(source);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(target.CloseChars(), QStringLiteral("()"));
    EXPECT_TRUE(target.Options().Contains(TWrenpadCompletionProposalOption::cpoAutoInvoke));
    EXPECT_EQ(target.Trigger().Interval(), 10);
    EXPECT_EQ(target.KeywordCase(), TWrenpadCompletionProposalKeywordCase::kcLowerCase) << "not copied";
    EXPECT_EQ(target.MinWidth(), 0) << "not copied";
    ASSERT_EQ(target.Snippets().Items().Count(), 1);
    EXPECT_NE(&target.Snippets().Item(0), &item) << "items are copied, not shared";
    EXPECT_EQ(target.Snippets().Item(0).Snippet, item.Snippet);
    EXPECT_EQ(target.Snippets().Item(0).Position.Row, 2);
    // Keywords are compared without regard to case but as a whole, so "fOR" finds "For" and "fo"
    // does not.
    EXPECT_TRUE(target.Snippets().Items().DoesKeywordExist(QStringLiteral("fOR")));
    EXPECT_FALSE(target.Snippets().Items().DoesKeywordExist(QStringLiteral("fo")));

    TWrenpadScroll other;
    EXPECT_THROW(target.Assign(other), EConvertError);
}

TEST(WrenpadCompletionProposal, SnippetItemsInsertAtAnIndexAndNameThemselves)
{
    TWrenpadCompletionProposalSnippetItems items;
    items.Add().Keyword = QStringLiteral("a");
    items.Add().Keyword = QStringLiteral("c");
    // Inserting at 1 moves "c" to index 2. An index past the end, like 99, appends the item, which
    // becomes index 3 and has no keyword.
    items.Insert(1).Keyword = QStringLiteral("b");
    items.Insert(99);
    ASSERT_EQ(items.Count(), 4);
    EXPECT_EQ(items.Item(1).Keyword, QStringLiteral("b"));
    EXPECT_EQ(items.Item(2).Keyword, QStringLiteral("c"));
    EXPECT_EQ(items.Item(3).DisplayName(), QStringLiteral("(unnamed)"));
    EXPECT_EQ(items.Item(0).DisplayName(), QStringLiteral("a"));
    // With four items the last index is 3, so 4 is the first one that Delete must refuse.
    EXPECT_THROW(items.Delete(4), EListError);
}

} // namespace
