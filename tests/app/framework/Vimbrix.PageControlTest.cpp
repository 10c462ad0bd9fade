/*
 * Drives a tabbed page control with synthetic mouse and drag events and compares captions, the
 * active page and callback counts. Column() builds a control whose last sheet is "+"; Press()
 * makes a tab active, and DragMove() and Drop() then carry that control's active tab, so a page is
 * activated before a drag. Tab positions come from TabRect(), so the window is shown before the
 * first click. A derived fixture repeats the mouse paths with enough tabs to fill several rows.
 */
#include "app/framework/Vimbrix.PageControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with page controls side by side, each holding named document sheets and, last, the
// new-tab sheet, as an editor column does.
class PageControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(900, 300);
        // Constructing the layout with the window as parent installs it there; Column() reaches it
        // through layout().
        new QHBoxLayout(FWindow.get());
    }

    TMyPageControl *Column(const QStringList &ADocuments, int ATag = 0)
    {
        // The window is the parent and deletes the control with itself, unless a test deletes the
        // control earlier.
        auto *control = new TMyPageControl(FWindow.get());
        FWindow->layout()->addWidget(control);
        control->SetTag(ATag);
        control->SetTabDragDrop(true);
        for (const QString &name : ADocuments)
            Sheet(control, name, TTabType::ttTab);
        // Added last, so PageCount() is one more than the number of documents and the last
        // document stands at PageCount() - 2.
        Sheet(control, QStringLiteral("+"), TTabType::ttButton);
        return control;
    }

    static TMyTabSheet *Sheet(TMyPageControl *AControl, const QString &ACaption, TTabType AType)
    {
        auto *sheet = new TMyTabSheet;
        // Type and caption are set before the sheet joins the control, so the control meets it
        // complete when it adds the page.
        sheet->SetTabType(AType);
        sheet->SetCaption(ACaption);
        sheet->SetPageControl(AControl);
        return sheet;
    }

    static QStringList Captions(const TMyPageControl *AControl)
    {
        QStringList list;
        for (int i = 0; i < AControl->PageCount(); ++i)
            list << AControl->Pages(i)->Caption();
        return list;
    }

    static QString ActiveCaption(const TMyPageControl *AControl)
    {
        // The placeholder keeps a missing active page from being dereferenced and makes it
        // readable in a failed comparison.
        return AControl->ActivePage() ? AControl->ActivePage()->Caption() : QStringLiteral("<none>");
    }

    void ShowWindow()
    {
        FWindow->show();
        // Delivers the pending show and layout events, so that TabRect() answers with final
        // positions.
        QApplication::processEvents();
    }

    static QPoint TabCentre(TMyPageControl *AControl, int AIndex) { return AControl->TabRect(AIndex).center(); }

    // A press on the control's tab row as the user makes it.
    static void Press(TMyPageControl *AControl, int AIndex, Qt::MouseButton AButton,
                      Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        QTabBar *bar = AControl->tabBar();
        // TabRect() is in the control's coordinates, while the event goes to the tab bar and needs
        // the bar's own.
        const QPoint p = bar->mapFrom(AControl, TabCentre(AControl, AIndex));
        QMouseEvent press(QEvent::MouseButtonPress, p, bar->mapToGlobal(p), AButton, AButton, AModifiers);
        QApplication::sendEvent(bar, &press);
        // A release lists the buttons still held afterwards, hence NoButton where the press has
        // AButton.
        QMouseEvent release(QEvent::MouseButtonRelease, p, bar->mapToGlobal(p), AButton, Qt::NoButton, AModifiers);
        QApplication::sendEvent(bar, &release);
    }

    // A drag move of a tab from ASource over ATarget at APoint; true when the target accepted it.
    static bool DragMove(TMyPageControl *ASource, TMyPageControl *ATarget, const QPoint &APoint)
    {
        // The events keep only a pointer to the data, so it has to live until both have been
        // handled.
        std::unique_ptr<QMimeData> data(ASource->CreateTabDragData());
        QDragEnterEvent enter(APoint, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ATarget, &enter);
        // The answer is read from the move, not from the enter event. Both go to the control
        // itself, so APoint is in its coordinates.
        QDragMoveEvent move(APoint, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ATarget, &move);
        return move.isAccepted();
    }

    static void Drop(TMyPageControl *ASource, TMyPageControl *ATarget, const QPoint &APoint)
    {
        // No enter or move event precedes the drop, so the control has to judge and place the tab
        // from the drop alone.
        std::unique_ptr<QMimeData> data(ASource->CreateTabDragData());
        QDropEvent drop(APoint, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ATarget, &drop);
    }

    std::unique_ptr<QWidget> FWindow;
};

TEST_F(PageControlTest, ActivePageIsTheControlsOwnAndCodeRaisesNoChange)
{
    TMyPageControl *c = Column({"a", "b"});
    int changes = 0;
    c->OnChange = [&](QObject *) { ++changes; };
    EXPECT_EQ(ActiveCaption(c), "<none>"); // adding pages activates none
    c->SetActivePageIndex(1);
    EXPECT_EQ(ActiveCaption(c), "b");
    EXPECT_EQ(c->currentIndex(), 1);
    c->SetActivePage(nullptr);
    EXPECT_EQ(c->ActivePageIndex(), -1);
    EXPECT_EQ(changes, 0);

    // Freeing the active sheet leaves the next one active.
    c->SetActivePageIndex(0);
    // The sheet takes itself out of the control when deleted; "b" slides from index 1 to index 0
    // and becomes active.
    delete c->Pages(0);
    EXPECT_EQ(Captions(c), QStringList({"b", "+"}));
    EXPECT_EQ(ActiveCaption(c), "b");
}

TEST_F(PageControlTest, OnlyTheNewTabSheetLeftMeansNoActivePage)
{
    TMyPageControl *c = Column({});
    // Index 0 is the "+" sheet here, which does not count as a page that can be active.
    c->SetActivePageIndex(0);
    EXPECT_EQ(c->ActivePage(), nullptr);
}

TEST_F(PageControlTest, ClicksSelectAndRaiseChangeOnlyWhenThePageChanges)
{
    TMyPageControl *c = Column({"a", "b", "c"});
    c->SetRightClickSelect(true);
    c->SetActivePageIndex(0);
    ShowWindow();
    int changes = 0;
    c->OnChange = [&](QObject *ASender) {
        EXPECT_EQ(ASender, c);
        ++changes;
    };

    Press(c, 0, Qt::RightButton); // the active tab
    EXPECT_EQ(changes, 0);
    Press(c, 2, Qt::RightButton);
    EXPECT_EQ(ActiveCaption(c), "c");
    EXPECT_EQ(changes, 1);
    Press(c, 1, Qt::LeftButton);
    EXPECT_EQ(ActiveCaption(c), "b");
    EXPECT_EQ(changes, 2);

    // OnChanging is asked before the page changes; with AAllow false the click leaves "b" active
    // and the count at 2.
    bool allow = false;
    c->OnChanging = [&](QObject *, bool &AAllow) { AAllow = allow; };
    Press(c, 0, Qt::LeftButton);
    EXPECT_EQ(ActiveCaption(c), "b");
    EXPECT_EQ(changes, 2);

    // With the veto gone, only the switched-off right-click selection can keep "b" active in the
    // last press.
    c->OnChanging = nullptr;
    c->SetRightClickSelect(false);
    Press(c, 0, Qt::RightButton);
    EXPECT_EQ(ActiveCaption(c), "b");
}

TEST_F(PageControlTest, DragStartsOnlyWithShiftWhenAskedFor)
{
    TMyPageControl *c = Column({"a", "b"});
    c->SetHoldShiftToDragDrop(true);
    c->SetActivePageIndex(0);
    ShowWindow();

    Press(c, 1, Qt::LeftButton);
    EXPECT_EQ(ActiveCaption(c), "b"); // only selects
    EXPECT_EQ(c->ActiveDragTabSheet(), nullptr);

    Press(c, 0, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(ActiveCaption(c), "a");
    // Press() has already sent the release, so the sheet to be dragged stays known after the
    // button is up.
    EXPECT_EQ(c->ActiveDragTabSheet(), c->Pages(0));
}

TEST_F(PageControlTest, ControlsWithAnotherTagRefuseTheTab)
{
    TMyPageControl *left = Column({"a", "b"}, 1);
    TMyPageControl *right = Column({"c"}, 2);
    ShowWindow();
    Press(left, 0, Qt::LeftButton);
    EXPECT_FALSE(DragMove(left, right, TabCentre(right, 0)));
    // The drop is tried apart from the move, since a refusal in one handler does not prove a
    // refusal in the other.
    Drop(left, right, TabCentre(right, 0));
    EXPECT_EQ(Captions(left), QStringList({"a", "b", "+"}));
    EXPECT_EQ(Captions(right), QStringList({"c", "+"}));

    // Data of a control that no longer exists names no source.
    std::unique_ptr<QMimeData> data(right->CreateTabDragData());
    // The same data is asked before and after its control is deleted: the first answer shows that
    // it did name a source, the second that no dangling pointer comes back.
    EXPECT_EQ(TMyPageControl::DragSource(data.get()), right);
    delete right;
    EXPECT_EQ(TMyPageControl::DragSource(data.get()), nullptr);
}

TEST_F(PageControlTest, ATabMovesToAControlWithTheSameTagOnDragOver)
{
    TMyPageControl *left = Column({"a", "b"}, 7);
    TMyPageControl *right = Column({"c", "d"}, 7);
    ShowWindow();
    QObject *changeSender = nullptr;
    int afterDrops = 0;
    // The handler sits on the control that loses the tab. The press on "d" raises it first with
    // right as sender; the later call from the move has to overwrite that with left, the control
    // that received the tab.
    right->OnChange = [&](QObject *ASender) { changeSender = ASender; };
    left->OnAfterDragDrop = [&](QObject *ASender) {
        EXPECT_EQ(ASender, left);
        ++afterDrops;
    };

    // From the right column to the left one: the tab lands within the row, before the new-tab sheet.
    Press(right, 1, Qt::LeftButton);
    // The move event alone transfers the tab; no drop follows.
    EXPECT_TRUE(DragMove(right, left, TabCentre(left, 0)));
    EXPECT_EQ(Captions(right), QStringList({"c", "+"}));
    EXPECT_EQ(Captions(left).last(), "+");
    EXPECT_TRUE(Captions(left).contains("d"));
    EXPECT_EQ(ActiveCaption(left), "d");
    // The source had "d" active and falls back to the document it still has.
    EXPECT_EQ(ActiveCaption(right), "c");
    EXPECT_EQ(changeSender, left);
    EXPECT_EQ(afterDrops, 1);
    EXPECT_TRUE(left->Pages(left->ActivePageIndex())->TabVisible());

    // From the left column to the right one: the tab goes first.
    Press(left, 0, Qt::LeftButton);
    // Read back instead of written out, because the checks above leave open whether "d" landed
    // before or after the tabs at the left.
    const QString moved = ActiveCaption(left);
    EXPECT_TRUE(DragMove(left, right, TabCentre(right, 0)));
    EXPECT_EQ(Captions(right).first(), moved);
    EXPECT_EQ(ActiveCaption(right), moved);
}

TEST_F(PageControlTest, TheOnlyDocumentDraggedOutLeavesTheNewTabSheetAndNoActivePage)
{
    TMyPageControl *left = Column({"a"}, 3);
    TMyPageControl *right = Column({"b"}, 3);
    ShowWindow();
    Press(left, 0, Qt::LeftButton);
    EXPECT_TRUE(DragMove(left, right, TabCentre(right, 0)));
    EXPECT_EQ(Captions(left), QStringList({"+"}));
    // The remaining "+" sheet is not promoted to active page when the last document leaves.
    EXPECT_EQ(left->ActivePage(), nullptr);
    // The tab takes the index under the mouse: dropped over index 0, "a" pushes "b" to index 1.
    EXPECT_EQ(Captions(right), QStringList({"a", "b", "+"}));
    EXPECT_EQ(ActiveCaption(right), "a");
}

TEST_F(PageControlTest, WithinOneControlTheActiveTabMovesToTheTabUnderTheMouse)
{
    TMyPageControl *c = Column({"a", "b", "c"});
    ShowWindow();
    Press(c, 0, Qt::LeftButton);
    EXPECT_TRUE(DragMove(c, c, TabCentre(c, 2)));
    // "a" is taken from index 0, which leaves "b", "c", "+", and goes in at index 2, the index the
    // mouse was over before the move.
    EXPECT_EQ(Captions(c), QStringList({"b", "c", "a", "+"}));
    // Never past the new-tab sheet.
    EXPECT_TRUE(DragMove(c, c, TabCentre(c, 3)));
    // The mouse was over "+" at index 3. The move is accepted, but "a" already holds index 2, the
    // last place open to a document.
    EXPECT_EQ(Captions(c), QStringList({"b", "c", "a", "+"}));
    Drop(c, c, TabCentre(c, 0));
    EXPECT_EQ(Captions(c), QStringList({"a", "b", "c", "+"}));
    EXPECT_EQ(ActiveCaption(c), "a");
}

TEST_F(PageControlTest, WithoutTabDragDropNothingMoves)
{
    TMyPageControl *c = Column({"a", "b"});
    ShowWindow();
    Press(c, 0, Qt::LeftButton);
    // Switched off only after the press, so an active tab is ready to move and the flag alone can
    // stop it.
    c->SetTabDragDrop(false);
    // Calls the method directly, so the refusal is its own and does not depend on whether the
    // widget receives drag events.
    EXPECT_FALSE(c->DragOver(c, TabCentre(c, 1)));
    EXPECT_EQ(Captions(c), QStringList({"a", "b", "+"}));
}

} // namespace

namespace {

// A sheet that asks for it has its tab dimmed exactly while another sheet is active, however the
// active sheet changes; the others keep the bar's own colour.
TEST_F(PageControlTest, ADimmedSheetsTabIsDimmedOnlyWhileInactive)
{
    TMyPageControl *control = Column({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    FWindow->show();
    // Dimming borrows the palette's colour for disabled text, so the expected value follows the
    // style in use.
    const QColor dimmed = control->palette().color(QPalette::Disabled, QPalette::WindowText);
    control->SetActivePageIndex(0);
    control->Pages(1)->SetDimPage(true);
    const auto colours = [&] {
        QList<QColor> list;
        // Three documents only; the "+" tab at index 3 is left out.
        for (int i = 0; i < 3; ++i)
            list << control->tabBar()->tabTextColor(i);
        return list;
    };
    // An invalid QColor is what QTabBar returns for a tab without a colour of its own. Only "b"
    // asked to be dimmed, and "a" is active.
    EXPECT_EQ(colours(), (QList<QColor>{QColor(), dimmed, QColor()}));
    control->SetActivePageIndex(1);
    EXPECT_EQ(colours(), (QList<QColor>{QColor(), QColor(), QColor()}));
    // A click on another tab, as the user makes it active.
    Press(control, 2, Qt::LeftButton);
    EXPECT_EQ(colours(), (QList<QColor>{QColor(), dimmed, QColor()}));
    // "c" is active now, so "b" is dimmed until the flag goes; clearing it has to restore the
    // colour at once, without a page change.
    control->Pages(1)->SetDimPage(false);
    EXPECT_EQ(colours(), (QList<QColor>{QColor(), QColor(), QColor()}));
}

} // namespace

namespace {

// Tabs in rows: thirty documents do not fit in one row of the window.
class PageControlRowsTest : public PageControlTest
{
protected:
    TMyPageControl *Rows()
    {
        QStringList names;
        for (int i = 1; i <= 30; ++i)
            names << QStringLiteral("document %1.txt").arg(i);
        TMyPageControl *control = Column(names);
        // Set by name to cover the property as well. An undeclared name would only create a
        // dynamic property and leave MultiLine() false.
        control->setProperty("MultiLine", true);
        ShowWindow();
        // A second pass handles events that were posted while the first one ran, such as layout
        // requests.
        QApplication::processEvents();
        return control;
    }
};

TEST_F(PageControlRowsTest, EveryTabIsWholeInItsRowAndFoundWhereItIsDrawn)
{
    TMyPageControl *c = Rows();
    TMyTabBar *bar = c->TabBar();
    EXPECT_TRUE(c->MultiLine());
    // With a single row the checks below would prove nothing about rows, so the test stops here.
    ASSERT_GT(bar->RowCount(), 1);
    // The bar's rectangle is moved into the control's coordinates, in which TabRect() answers.
    const QRect barRect(bar->mapTo(c, QPoint(0, 0)), bar->size());
    QSet<int> tops;
    for (int i = 0; i < c->PageCount(); ++i) {
        SCOPED_TRACE(i);
        const QRect r = c->TabRect(i);
        EXPECT_TRUE(barRect.contains(r));
        // Comparing with earlier tabs only covers each pair once: 31 tabs give 465 pairs.
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(r.intersects(c->TabRect(j))) << j;
        EXPECT_EQ(c->IndexOfTabAt(r.center()), i);
        // Its whole caption.
        EXPECT_GT(r.width(), bar->fontMetrics().horizontalAdvance(c->Pages(i)->Caption()));
        // Tabs of one row share a top, so the number of different tops is the number of rows in
        // use.
        tops.insert(r.top());
    }
    EXPECT_EQ(tops.size(), bar->RowCount());
    // The page lies below the last row.
    c->SetActivePageIndex(0);
    QApplication::processEvents();
    // QRect::bottom() is top + height - 1, so a page starting on the bar's last pixel line still
    // passes.
    EXPECT_GE(c->currentWidget()->mapTo(c, QPoint(0, 0)).y(), barRect.bottom());

    // The last row is drawn: the new-tab sheet's tab there holds its "+" on the tab's face.
    const QImage image = bar->grab().toImage();
    const QRect plus = bar->TabRectAt(c->PageCount() - 1);
    // A top above zero proves that "+" is not in the first row.
    EXPECT_GT(plus.top(), 0);
    QSet<QRgb> colours;
    // Widget coordinates are scaled to image pixels, since the grabbed image can be larger: at a
    // device pixel ratio of 2, x = 10 reads pixel 20.
    for (int y = plus.top(); y <= plus.bottom(); ++y)
        for (int x = plus.left(); x <= plus.right(); ++x)
            colours.insert(image.pixel(x * image.width() / bar->width(), y * image.height() / bar->height()));
    // An area that was never painted would have a single colour; the sign's strokes on the tab's
    // face bring more than two.
    EXPECT_GT(colours.size(), 2);
}

TEST_F(PageControlRowsTest, ClicksCloseButtonsAndDragsMeetTheTabUnderTheMouse)
{
    TMyPageControl *c = Rows();
    TMyTabBar *bar = c->TabBar();
    c->SetCloseButtons(true, 0);
    QApplication::processEvents();
    // 31 pages give index 29, which is "document 30.txt".
    const int last = c->PageCount() - 2; // the last document, in the last row
    ASSERT_GT(c->TabRect(last).top(), c->TabRect(0).top());

    // A click on a tab of a lower row selects that tab.
    int changes = 0;
    c->OnChange = [&](QObject *) { ++changes; };
    Press(c, last, Qt::LeftButton);
    EXPECT_EQ(c->ActivePageIndex(), last);
    EXPECT_EQ(changes, 1);

    // The right and the middle button report the tab under the mouse.
    QList<int> clicked;
    QObject::connect(c, &QTabWidget::tabBarClicked, [&](int AIndex) { clicked << AIndex; });
    // -2 is neither a tab index nor Qt's -1 for no tab, so a handler that never ran shows up in
    // the comparison.
    int middle = -2;
    // APoint can go straight to IndexOfTabAt(), so it has to arrive in the control's coordinates,
    // not the bar's.
    c->OnMouseDown = [&](QObject *, Qt::MouseButton AButton, const QPoint &APoint) {
        if (AButton == Qt::MiddleButton)
            middle = c->IndexOfTabAt(APoint);
    };
    Press(c, 20, Qt::RightButton);
    Press(c, 25, Qt::MiddleButton);
    EXPECT_EQ(clicked, QList<int>({20, 25}));
    EXPECT_EQ(middle, 25);
    int doubled = -2;
    QObject::connect(c, &QTabWidget::tabBarDoubleClicked, [&](int AIndex) { doubled = AIndex; });
    // Press() sends only a press and a release, so the double click is built by hand.
    const QPoint p = bar->mapFrom(c, TabCentre(c, 22));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, bar->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(bar, &dbl);
    EXPECT_EQ(doubled, 22);

    // Every close button stands on its own tab; the one of a lower row closes that tab.
    for (int i = 0; i < c->PageCount() - 1; ++i) {
        // The style decides on which side the close button stands, so both sides are looked up.
        QWidget *button = bar->tabButton(i, QTabBar::RightSide);
        if (!button)
            button = bar->tabButton(i, QTabBar::LeftSide);
        ASSERT_NE(button, nullptr) << i;
        // The button is a child of the bar, so its geometry and TabRectAt() share the bar's
        // coordinates.
        EXPECT_TRUE(bar->TabRectAt(i).contains(button->geometry())) << i;
    }
    TMyTabSheet *closed = nullptr;
    c->OnCloseButtonClick = [&](QObject *, TMyTabSheet *APage) { closed = APage; };
    QWidget *button = bar->tabButton(last, QTabBar::RightSide);
    if (!button)
        button = bar->tabButton(last, QTabBar::LeftSide);
    ASSERT_NE(qobject_cast<QAbstractButton *>(button), nullptr);
    qobject_cast<QAbstractButton *>(button)->click();
    // The click only reports the sheet and leaves the closing to the handler, which just records
    // it; the page is therefore still at its index.
    EXPECT_EQ(closed, c->Pages(last));

    // The active tab dragged onto a tab of the first row takes its place.
    Press(c, last, Qt::LeftButton);
    EXPECT_TRUE(DragMove(c, c, TabCentre(c, 1)));
    // Names count from 1 and indexes from 0, so index 29 carries "document 30.txt".
    EXPECT_EQ(c->Pages(1)->Caption(), QStringLiteral("document %1.txt").arg(last + 1));
}

TEST_F(PageControlRowsTest, OffAgainTheTabsShareOneRow)
{
    TMyPageControl *c = Rows();
    // Taken while the tabs still fill several rows, for comparison with the single row below.
    const int rowsHeight = c->TabBar()->height();
    c->SetMultiLine(false);
    QApplication::processEvents();
    EXPECT_EQ(c->TabBar()->RowCount(), 1);
    EXPECT_LT(c->TabBar()->height(), rowsHeight);
    QSet<int> tops;
    for (int i = 0; i < c->PageCount(); ++i)
        tops.insert(c->TabRect(i).top());
    EXPECT_EQ(tops.size(), 1);
}

} // namespace
