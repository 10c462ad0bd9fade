/*
 * Opens the search engine popup, acts on it and checks what it reports. The fixture ties the
 * popup's three handlers to its own fields: Current feeds the entry selected on opening, Chosen
 * takes the picked engine, and Closed takes the flag of the close, true after Esc and false after
 * a choice. A test therefore shows the popup first, then uses its list or close action, then reads
 * those fields. Later tests check its size, where a form popup menu places it, and which other
 * popups it closes.
 */
#include "app/framework/Vimbrel.Dialog.Popup.SearchEngine.h"

#include "app/framework/Vimbrel.Popup.h"
#include "platform/Rtl.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTreeView>

#include <gtest/gtest.h>

#include <optional>

namespace {

class SearchEnginePopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Parent.resize(400, 300);
        Popup.OnGetSelectSearchEngine = [this](TWrenpadSearchEngine &AEngine) { AEngine = Current; };
        Popup.OnSelectSearchEngine = [this](TWrenpadSearchEngine AEngine) { Chosen = AEngine; };
        Popup.OnPopupClose = [this](bool ASkip) { Closed = ASkip; };
    }

    void Show() { ShowPopupForm(&Popup, QPoint(50, 60)); }
    QString SelectedName() const { return Popup.VirtualDrawTree->currentIndex().data().toString(); }

    // Declared before Popup on purpose: members are destroyed in reverse order, so the popup
    // leaves its parent's child list before the parent goes. The other way round, the parent would
    // delete a member object.
    QWidget Parent;
    TMyPopupSearchEngineDialog Popup{&Parent};
    TWrenpadSearchEngine Current = TWrenpadSearchEngine::seRegularExpression;
    // Optional, so that a handler that never ran differs from one that passed a value; Closed
    // works the same way.
    std::optional<TWrenpadSearchEngine> Chosen;
    std::optional<bool> Closed;
};

TEST_F(SearchEnginePopupTest, NamesOfTheEnginesAndOfAnUnknownValue)
{
    EXPECT_EQ(GetSearchEngineName(TWrenpadSearchEngine::seNormal), "Normal");
    EXPECT_EQ(GetSearchEngineName(TWrenpadSearchEngine::seExtended), "Extended - \\n, \\t, \\0");
    EXPECT_EQ(GetSearchEngineName(TWrenpadSearchEngine::seRegularExpression), "Regular expression");
    EXPECT_EQ(GetSearchEngineName(TWrenpadSearchEngine::seWildcard), "Wildcard");
    // 9 lies outside the four engines, so the name function must have a fallback.
    EXPECT_EQ(GetSearchEngineName(static_cast<TWrenpadSearchEngine>(9)), "Unknown search engine");
}

TEST_F(SearchEnginePopupTest, OpensOnTheCurrentEngineAndEscClosesWithTheMark)
{
    Show();
    ASSERT_TRUE(Popup.isVisible());
    EXPECT_EQ(Popup.VirtualDrawTree->model()->rowCount(), 4);
    EXPECT_EQ(SelectedName(), "Regular expression");
    EXPECT_EQ(Popup.ActionClose->shortcut(), QKeySequence(Qt::Key_Escape));

    Popup.ActionClose->trigger(); // what Esc does while the popup is shown
    EXPECT_FALSE(Popup.isVisible());
    EXPECT_EQ(Closed, std::optional<bool>(true));
    EXPECT_FALSE(Chosen.has_value());
    // Esc belongs to the other windows again.
    EXPECT_TRUE(Popup.ActionClose->shortcut().isEmpty());
}

TEST_F(SearchEnginePopupTest, AClickOrEnterChoosesAndTheCloseIsNoEsc)
{
    Current = TWrenpadSearchEngine::seNormal;
    // Without the handler Current is not read, so the selected "Normal" is the popup's own
    // default.
    Popup.OnGetSelectSearchEngine = nullptr; // normal without a handler
    Show();
    EXPECT_EQ(SelectedName(), "Normal");
    const QModelIndex wildcard = Popup.VirtualDrawTree->model()->index(3, 0);
    // Row 3 is the last of the four. The signal is emitted directly, so no mouse position has to
    // be worked out.
    Q_EMIT Popup.VirtualDrawTree->clicked(wildcard);
    EXPECT_EQ(Chosen, std::optional(TWrenpadSearchEngine::seWildcard));
    EXPECT_EQ(Closed, std::optional<bool>(false));
    EXPECT_FALSE(Popup.isVisible());

    // An Esc close before does not stick to the next opening.
    Show();
    // This close leaves Closed at true, so the false expected below can only come from the close
    // that Enter causes.
    Popup.ActionClose->trigger();
    Show();
    Popup.VirtualDrawTree->setCurrentIndex(Popup.VirtualDrawTree->model()->index(1, 0));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Popup.VirtualDrawTree, &enter);
    EXPECT_EQ(Chosen, std::optional(TWrenpadSearchEngine::seExtended));
    EXPECT_EQ(Closed, std::optional<bool>(false));
}

TEST_F(SearchEnginePopupTest, SizeFollowsTheWidestNameAndAShortParentCapsTheHeight)
{
    Show();
    const QFontMetrics metrics(Popup.font());
    const int widest = metrics.horizontalAdvance(GetSearchEngineName(TWrenpadSearchEngine::seExtended));
    EXPECT_EQ(Popup.width(),
              std::max(widest, metrics.horizontalAdvance(QStringLiteral("Regular expression"))) + 80);
    // Four rows, each the font height plus 4, and 2 more for the whole: a font height of 16 gives
    // 4 * 20 + 2 = 82.
    const int fourRows = 4 * (metrics.height() + 4) + 2;
    EXPECT_EQ(Popup.height(), fourRows);
    Popup.hide();

    // Half the wanted height, so the parent's height becomes the limit, 41 in place of 82.
    Parent.resize(400, fourRows / 2);
    Show();
    EXPECT_EQ(Popup.height(), fourRows / 2);
}

TEST_F(SearchEnginePopupTest, FormPopupMenuPlacesTheFormBelowOrAboveAStatusBarPoint)
{
    TFormPopupMenu *below = CreateFormPopupMenu(&Parent, &Popup, &Parent, false);
    below->Popup(100, 200);
    ASSERT_TRUE(Popup.isVisible());
    EXPECT_EQ(Popup.pos(), QPoint(100, 202));
    Popup.hide();

    TFormPopupMenu *above = CreateFormPopupMenu(&Parent, &Popup, &Parent, true);
    EXPECT_TRUE(above->StatusBar());
    above->Popup(100, 400);
    ASSERT_TRUE(Popup.isVisible());
    // Sized by its show handling first, so that its bottom edge lies 28 pixels above the click.
    EXPECT_EQ(Popup.x(), 104);
    // The bottom edge is at 372, so a popup 82 high starts at y = 290. A height not yet settled
    // would shift it.
    EXPECT_EQ(Popup.y() + Popup.height(), 400 - 28);
    EXPECT_TRUE(Parent.updatesEnabled());
    Popup.hide();

    // A menu without a form can be created; the assertion comes only when it is asked to pop up.
    TFormPopupMenu *empty = CreateFormPopupMenu(&Parent, nullptr, &Parent, false);
    EXPECT_THROW(empty->Popup(0, 0), EAssertionFailed);
}

TEST_F(SearchEnginePopupTest, ShowingAPopupClosesAnotherThatIsNotItsOwner)
{
    TMyPopupSearchEngineDialog other(&Parent);
    ShowPopupForm(&other, QPoint(10, 10));
    ASSERT_TRUE(other.isVisible());
    Show();
    EXPECT_FALSE(other.isVisible());
    EXPECT_TRUE(Popup.isVisible());

    // A popup opened from a popup keeps its owner open.
    TMyPopupSearchEngineDialog child(&Popup);
    ShowPopupForm(&child, QPoint(20, 20));
    EXPECT_TRUE(Popup.isVisible());
    EXPECT_TRUE(child.isVisible());
}

} // namespace
