/*
 * Runs a tab control whose pages are sheets, with an optional tab bar in several rows and tabs
 * that can be dragged between controls. The control keeps its own active page beside Qt's current
 * index, and ShowActivePage brings Qt into line with it. Changes made by the code raise
 * FInternalChange, so that CurrentIndexChanged does not take them for a choice of the user;
 * keyboard input raises FUserInput, so that it is reported through OnChange. Mouse clicks go from
 * the bar to UserSelect, which asks OnChanging first. In rows, the bar computes its own tab
 * rectangles and uses them for painting, hit tests, tooltips and button places.
 */
#include "app/framework/Vimbrix.PageControl.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolTip>
#include <QWheelEvent>

#include <unistd.h>

#include <algorithm>

namespace {

// Page controls by serial, so that a drag's data names its source without a pointer in it.
QHash<quint64, TMyPageControl *> &Registry()
{
    static QHash<quint64, TMyPageControl *> registry;
    return registry;
}

// Serials begin at 1, so 0 names no control.
quint64 NextSerial()
{
    static quint64 serial = 0;
    return ++serial;
}

// Holds a counter up for the lifetime of a scope.
class TCounterGuard
{
public:
    // A counter rather than a flag lets guarded scopes nest: MoveSheet holds FInternalChange while
    // ShowActivePage raises and lowers it again.
    explicit TCounterGuard(int &ACounter) : FCounter(ACounter) { ++FCounter; }
    ~TCounterGuard() { --FCounter; }
    TCounterGuard(const TCounterGuard &) = delete;
    TCounterGuard &operator=(const TCounterGuard &) = delete;

private:
    int &FCounter;
};

} // namespace

// TMyTabSheet

TMyTabSheet::TMyTabSheet(QWidget *AParent) : QWidget(AParent) {}

// The control must forget the sheet while it is still a whole TMyTabSheet, and choose another
// active page if this was the one.
TMyTabSheet::~TMyTabSheet()
{
    if (FPageControl)
        FPageControl->RemoveSheet(this);
}

// The old control lets go first, since RemoveSheet clears FPageControl and InsertSheet sets it
// again.
void TMyTabSheet::SetPageControl(TMyPageControl *AValue)
{
    if (AValue == FPageControl)
        return;
    if (FPageControl)
        FPageControl->RemoveSheet(this);
    if (AValue)
        AValue->InsertSheet(this);
}

int TMyTabSheet::PageIndex() const
{
    return FPageControl ? FPageControl->indexOf(const_cast<TMyTabSheet *>(this)) : -1;
}

void TMyTabSheet::SetPageIndex(int AValue)
{
    if (FPageControl)
        FPageControl->MoveSheet(this, AValue);
}

void TMyTabSheet::SetCaption(const QString &AValue)
{
    FCaption = AValue;
    SyncTab();
}

void TMyTabSheet::SetImageIndex(int AValue)
{
    FImageIndex = AValue;
    SyncTab();
}

void TMyTabSheet::SetTabVisible(bool AValue)
{
    FTabVisible = AValue;
    SyncTab();
}

void TMyTabSheet::SetHint(const QString &AValue)
{
    FHint = AValue;
    SyncTab();
}

// Copies the sheet's properties to its tab. A sheet without a control just keeps them, and
// InsertSheet reads them later.
void TMyTabSheet::SyncTab()
{
    if (!FPageControl)
        return;
    const int index = PageIndex();
    if (index < 0)
        return;
    // Hiding the current tab makes Qt move to another one; the guard keeps that from replacing the
    // active page.
    TCounterGuard guard(FPageControl->FInternalChange);
    FPageControl->setTabText(index, FCaption);
    FPageControl->setTabIcon(index, FPageControl->SheetIcon(this));
    FPageControl->setTabToolTip(index, FHint);
    if (FPageControl->isTabVisible(index) != FTabVisible)
    {
        FPageControl->setTabVisible(index, FTabVisible);
        // The active page stays remembered while its tab is hidden, so showing the tab again
        // brings the page back.
        FPageControl->ShowActivePage();
    }
}

void TMyTabSheet::SetDimPage(bool AValue)
{
    if (FDimPage == AValue)
        return;
    FDimPage = AValue;
    if (FPageControl)
        FPageControl->UpdateDimmedTabs();
}

void TMyTabSheet::SetCloseButtonAllowed(bool AValue)
{
    if (FCloseButtonAllowed == AValue)
        return;
    FCloseButtonAllowed = AValue;
    if (FPageControl)
        FPageControl->UpdateCloseButtons();
}

// TMyTabBar

TMyTabBar::TMyTabBar(TMyPageControl *AOwner) : QTabBar(AOwner), FOwner(AOwner) {}

void TMyTabBar::SetMultiLine(bool AValue)
{
    if (FMultiLine == AValue)
        return;
    // The scroll and elide settings are saved before they are overwritten, so that leaving the
    // rows restores them.
    if (AValue) {
        // The rows give every tab its full size: no scroll arrows, no shortened captions.
        FSavedUsesScrollButtons = usesScrollButtons();
        FSavedElideMode = elideMode();
        FMultiLine = true;
        setUsesScrollButtons(false);
        setElideMode(Qt::ElideNone);
    } else {
        FMultiLine = false;
        setUsesScrollButtons(FSavedUsesScrollButtons);
        setElideMode(FSavedElideMode);
    }
    InvalidateRows();
    // The base bar lays out again, its buttons back in its one row.
    if (count() > 0)
        setTabText(0, tabText(0));
    updateGeometry();
    update();
}

// The rectangles are computed again on the next use, but the buttons are child widgets that no
// repaint moves, so they are placed now.
void TMyTabBar::InvalidateRows()
{
    FRowsValid = false;
    if (FMultiLine)
        PlaceButtons();
}

// Fills ARects with one rectangle per tab and returns the number of rows, 1 when no tab is
// visible. It leaves the cache alone, so sizeHint can ask about a width the bar does not have yet.
// Widths 100, 120 and 90 in 250 pixels put two tabs in the first row, as 220 + 90 exceeds 250, and
// the third at x 0 of the second.
int TMyTabBar::LayOutRows(int AWidth, QList<QRect> &ARects) const
{
    const int n = count();
    // Hidden tabs keep a null rectangle, so that the list's indices remain tab indices.
    ARects = QList<QRect>(n);
    int rowHeight = 0;
    // The highest visible tab sets the height of all rows, which lets a row's top be row *
    // rowHeight.
    for (int i = 0; i < n; ++i)
        if (isTabVisible(i))
            rowHeight = std::max(rowHeight, tabSizeHint(i).height());
    int x = 0;
    int row = 0;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (!isTabVisible(i))
            continue;
        const int width = tabSizeHint(i).width();
        // A tab that does not fit begins the next row, unless it is the first of its row.
        if (x > 0 && x + width > AWidth) {
            x = 0;
            ++row;
        }
        ARects[i] = QRect(x, row * rowHeight, width, rowHeight);
        x += width;
        any = true;
    }
    return any ? row + 1 : 1;
}

// The cached rectangles for the present width. A changed width or tab count is noticed here; a
// changed caption, icon or font is not and needs InvalidateRows.
const QList<QRect> &TMyTabBar::Rows() const
{
    const int w = width();
    if (!FRowsValid || FRowsWidth != w || FRows.size() != count()) {
        FRowCount = LayOutRows(w, FRows);
        FRowsWidth = w;
        FRowsValid = true;
    }
    return FRows;
}

int TMyTabBar::RowCount() const
{
    if (!FMultiLine)
        return 1;
    // Called for its effect: it brings FRowCount up to date.
    Rows();
    return FRowCount;
}

// The width the rows may use, taken from the owner because the bar's own width is a result of the
// size hint computed from it. It is at least 1.
int TMyTabBar::AvailableWidth() const
{
    if (!FOwner)
        return width();
    const QMargins margins = FOwner->contentsMargins();
    return std::max(1, FOwner->width() - margins.left() - margins.right());
}

int TMyTabBar::TabAt(const QPoint &APoint) const
{
    if (!FMultiLine)
        return tabAt(APoint);
    const QList<QRect> &rows = Rows();
    // The active tab is drawn over its neighbours, so it is hit first.
    const int current = currentIndex();
    if (current >= 0 && current < rows.size() && rows[current].contains(APoint))
        return current;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].contains(APoint))
            return i;
    return -1;
}

QRect TMyTabBar::TabRectAt(int AIndex) const
{
    if (!FMultiLine)
        return tabRect(AIndex);
    const QList<QRect> &rows = Rows();
    return AIndex >= 0 && AIndex < rows.size() ? rows[AIndex] : QRect();
}

// Lays out for the width the owner offers, not for the present one: 2 rows of 28 pixels give a
// height of 56. With no visible tab the base class answers.
QSize TMyTabBar::sizeHint() const
{
    if (!FMultiLine)
        return QTabBar::sizeHint();
    QList<QRect> rects;
    const int width = AvailableWidth();
    const int rows = LayOutRows(width, rects);
    int rowHeight = 0;
    for (const QRect &r : rects)
        rowHeight = std::max(rowHeight, r.height());
    if (rowHeight == 0)
        return QTabBar::sizeHint();
    return QSize(width, rows * rowHeight);
}

QSize TMyTabBar::minimumSizeHint() const
{
    if (!FMultiLine)
        return QTabBar::minimumSizeHint();
    // As narrow as the widest tab; as high as the rows the present width needs.
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i))
            widest = std::max(widest, tabSizeHint(i).width());
    return QSize(widest, sizeHint().height());
}

// Starts from the base option and replaces what depends on the one-row layout: rectangle, text,
// neighbours and hover state.
void TMyTabBar::InitRowStyleOption(QStyleOptionTab *AOption, int AIndex) const
{
    initStyleOption(AOption, AIndex);
    const QList<QRect> &rows = Rows();
    AOption->rect = rows.value(AIndex);
    // The whole caption: the rows leave every tab its full width.
    AOption->text = tabText(AIndex);
    // Its place in its own row, and whether a neighbour there is the active tab.
    const auto sameRowNeighbour = [&](int AStep) {
        for (int i = AIndex + AStep; i >= 0 && i < rows.size(); i += AStep)
            if (!rows[i].isNull())
                return rows[i].top() == AOption->rect.top() ? i : -1;
        return -1;
    };
    const int previous = sameRowNeighbour(-1);
    const int next = sameRowNeighbour(1);
    AOption->position = previous < 0 && next < 0 ? QStyleOptionTab::OnlyOneTab
                        : previous < 0           ? QStyleOptionTab::Beginning
                        : next < 0               ? QStyleOptionTab::End
                                                 : QStyleOptionTab::Middle;
    // Both current and a missing neighbour can be -1, hence the test that current is a real tab
    // before they are compared.
    const int current = currentIndex();
    AOption->selectedPosition = current >= 0 && current == previous ? QStyleOptionTab::PreviousIsSelected
                                : current >= 0 && current == next   ? QStyleOptionTab::NextIsSelected
                                                                    : QStyleOptionTab::NotAdjacent;
    AOption->state.setFlag(QStyle::State_MouseOver, AIndex == FHoverTab && isEnabled());
}

void TMyTabBar::paintEvent(QPaintEvent *AEvent)
{
    if (!FMultiLine) {
        QTabBar::paintEvent(AEvent);
        return;
    }
    QStylePainter painter(this);
    const QList<QRect> &rows = Rows();
    const int current = currentIndex();
    // The active tab last, over its neighbours.
    for (int i = 0; i < rows.size(); ++i) {
        // Hidden tabs have a null rectangle, and tabs outside the area to repaint need no drawing.
        if (rows[i].isNull() || i == current || !rows[i].intersects(AEvent->rect()))
            continue;
        QStyleOptionTab option;
        InitRowStyleOption(&option, i);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
    if (current >= 0 && current < rows.size() && !rows[current].isNull()) {
        QStyleOptionTab option;
        InitRowStyleOption(&option, current);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
}

void TMyTabBar::PlaceButton(int AIndex, QTabBar::ButtonPosition ASide)
{
    QWidget *button = tabButton(AIndex, ASide);
    if (!button)
        return;
    // Installing the same filter again does not double it. It is done before the rectangle is
    // tested, so the buttons of hidden tabs are watched too.
    button->installEventFilter(this);
    const QRect rect = Rows().value(AIndex);
    if (rect.isNull())
        return;
    QStyleOptionTab option;
    InitRowStyleOption(&option, AIndex);
    // The styles centre the button in a tab of the one row, from the bar's top: the row's top is added.
    option.rect.moveTop(0);
    // The style answers as if the tab were in the first row: a button at y 6 there goes to y 34 in
    // a row whose top is 28.
    const QRect place = style()
                            ->subElementRect(ASide == QTabBar::LeftSide ? QStyle::SE_TabBarTabLeftButton
                                                                        : QStyle::SE_TabBarTabRightButton,
                                             &option, this)
                            .translated(0, rect.top());
    if (button->pos() != place.topLeft()) {
        // The move can send a Move event straight back to eventFilter; the flag keeps it from
        // placing the button again from within.
        FPlacingButtons = true;
        button->move(place.topLeft());
        FPlacingButtons = false;
    }
}

void TMyTabBar::PlaceButtons()
{
    if (!FMultiLine)
        return;
    for (int i = 0; i < count(); ++i) {
        PlaceButton(i, QTabBar::LeftSide);
        PlaceButton(i, QTabBar::RightSide);
    }
}

bool TMyTabBar::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The base bar moves the buttons to its one row whenever it lays out; they go back to their rows.
    if (FMultiLine && !FPlacingButtons && AEvent->type() == QEvent::Move)
        for (int i = 0; i < count(); ++i)
            for (const QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide})
                if (tabButton(i, side) == AWatched)
                    PlaceButton(i, side);
    return QTabBar::eventFilter(AWatched, AEvent);
}

void TMyTabBar::resizeEvent(QResizeEvent *AEvent)
{
    QTabBar::resizeEvent(AEvent);
    if (!FMultiLine)
        return;
    // The base class has just laid out its single row, so the buttons are put back as well.
    InvalidateRows();
    // Another width may need another number of rows.
    if (sizeHint().height() != height())
        updateGeometry();
}

// A new font or style can change the tab sizes without changing the width or the count, which Rows
// would not notice.
void TMyTabBar::changeEvent(QEvent *AEvent)
{
    QTabBar::changeEvent(AEvent);
    if (FMultiLine)
        InvalidateRows();
}

void TMyTabBar::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    if (FMultiLine) {
        InvalidateRows();
        updateGeometry();
        update();
    }
}

// The new tab shifts the indices after it, so the cached rectangles no longer belong to their
// tabs.
void TMyTabBar::tabInserted(int AIndex)
{
    QTabBar::tabInserted(AIndex);
    if (FMultiLine) {
        InvalidateRows();
        updateGeometry();
    }
}

void TMyTabBar::tabRemoved(int AIndex)
{
    QTabBar::tabRemoved(AIndex);
    if (FMultiLine) {
        InvalidateRows();
        updateGeometry();
    }
}

// In rows, hover and tooltips are answered here from the row rectangles and do not reach the base
// class, which would look for the tab in its single row.
bool TMyTabBar::event(QEvent *AEvent)
{
    if (FMultiLine)
        switch (AEvent->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove: {
            const int hover = TabAt(static_cast<QHoverEvent *>(AEvent)->position().toPoint());
            // Repaints only when the mouse has reached another tab, not for every move within one.
            if (hover != FHoverTab) {
                FHoverTab = hover;
                update();
            }
            return true;
        }
        case QEvent::HoverLeave:
            if (FHoverTab != -1) {
                FHoverTab = -1;
                update();
            }
            return true;
        case QEvent::ToolTip: {
            auto *help = static_cast<QHelpEvent *>(AEvent);
            const int index = TabAt(help->pos());
            if (index >= 0 && !tabToolTip(index).isEmpty())
                QToolTip::showText(help->globalPos(), tabToolTip(index), this, TabRectAt(index));
            else
                QToolTip::hideText();
            return true;
        }
        default:
            break;
        }
    return QTabBar::event(AEvent);
}

// Turns a press into a selection, a pending drag or a plain report, by button. OnMouseDown comes
// last in each case, because after it neither the bar nor its owner may exist.
void TMyTabBar::mousePressEvent(QMouseEvent *AEvent)
{
    const QPoint point = mapTo(FOwner, AEvent->position().toPoint());
    // The owner's handler may free the control (a middle click that closes the last tab).
    const QPointer<TMyPageControl> owner = FOwner;
    const auto raise = [&] {
        if (owner && owner->OnMouseDown)
            owner->OnMouseDown(owner, AEvent->button(), point);
    };
    // In rows the base bar would find another tab than the one under the mouse: it only reports the click.
    const auto base = [&] {
        if (!FMultiLine)
        {
            QTabBar::mousePressEvent(AEvent);
            return;
        }
        // The index is -1 when the press is beside the tabs.
        Q_EMIT tabBarClicked(TabAt(AEvent->position().toPoint()));
        if (AEvent->button() != Qt::LeftButton)
            AEvent->ignore();
    };
    if (AEvent->button() == Qt::RightButton)
    {
        // Selects before OnMouseDown is raised, so that a handler opening a menu finds the clicked
        // page active.
        FOwner->RightButtonDown(point);
        base();
        raise();
        return;
    }
    if (AEvent->button() == Qt::LeftButton && TabAt(AEvent->position().toPoint()) >= 0)
    {
        // Selection is the control's, so that OnChanging and OnChange see every click.
        FOwner->MouseDown(Qt::LeftButton, AEvent->modifiers(), point);
        AEvent->accept();
        raise();
        return;
    }
    base();
    raise();
}

void TMyTabBar::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    // The press handled below can already free the control, so the owner is watched from the
    // start.
    const QPointer<TMyPageControl> owner = FOwner;
    if (FMultiLine)
    {
        Q_EMIT tabBarDoubleClicked(TabAt(AEvent->position().toPoint()));
        // Qt delivers the second press of a double click as this event alone, so it is treated as
        // a press too, and quick clicks on different tabs still select.
        mousePressEvent(AEvent);
    }
    else
        QTabBar::mouseDoubleClickEvent(AEvent);
    if (owner && AEvent->button() == Qt::LeftButton && owner->OnDblClick)
        owner->OnDblClick(owner);
}

void TMyTabBar::mouseMoveEvent(QMouseEvent *AEvent)
{
    // While a drag is pending, moves only serve to find out whether the mouse has gone far enough.
    if (FOwner->FDragPending && (AEvent->buttons() & Qt::LeftButton))
    {
        FOwner->MaybeBeginDrag(mapTo(FOwner, AEvent->position().toPoint()));
        return;
    }
    // FHoverIndex drives the close buttons in one row or several; FHoverTab is separate and serves
    // the highlight of tabs in rows.
    if (FOwner->FShowCloseButtons && FOwner->FCloseButtonVisibility == 3)
    {
        const int hover = TabAt(AEvent->position().toPoint());
        if (hover != FOwner->FHoverIndex)
        {
            FOwner->FHoverIndex = hover;
            FOwner->UpdateCloseButtons();
        }
    }
    if (!FMultiLine)
        QTabBar::mouseMoveEvent(AEvent);
}

void TMyTabBar::leaveEvent(QEvent *AEvent)
{
    if (FOwner->FHoverIndex != -1)
    {
        FOwner->FHoverIndex = -1;
        FOwner->UpdateCloseButtons();
    }
    QTabBar::leaveEvent(AEvent);
}

void TMyTabBar::mouseReleaseEvent(QMouseEvent *AEvent)
{
    // The button came up before the drag distance was reached, so the press was only a click.
    FOwner->FDragPending = false;
    QTabBar::mouseReleaseEvent(AEvent);
}

void TMyTabBar::keyPressEvent(QKeyEvent *AEvent)
{
    // A page change that the base class makes for this key then counts as the user's and raises
    // OnChange.
    TCounterGuard guard(FOwner->FUserInput);
    QTabBar::keyPressEvent(AEvent);
}

void TMyTabBar::wheelEvent(QWheelEvent *AEvent)
{
    // The wheel does not change pages.
    AEvent->ignore();
}

// TMyPageControl

TMyPageControl::TMyPageControl(QWidget *AParent) : QTabWidget(AParent), FTabBar(new TMyTabBar(this)), FSerial(NextSerial())
{
    // Qt requires the bar to be set before any page is added.
    setTabBar(FTabBar);
    setMinimumSize(80, 40);
    FTabBar->setFocusPolicy(Qt::NoFocus);
    Registry().insert(FSerial, this);
    connect(this, &QTabWidget::currentChanged, this, &TMyPageControl::CurrentIndexChanged);
    // A click on a close button only reports the page; closing it is left to the handler.
    connect(this, &QTabWidget::tabCloseRequested, this, [this](int AIndex) {
        if (OnCloseButtonClick)
            OnCloseButtonClick(this, Pages(AIndex));
    });
}

void TMyPageControl::SetCloseButtons(bool AShow, int AVisibility)
{
    FShowCloseButtons = AShow;
    FCloseButtonVisibility = AVisibility;
    setTabsClosable(AShow);
    // The hover mode needs moves without a pressed button, which Qt sends only with mouse tracking
    // on.
    FTabBar->setMouseTracking(AShow && AVisibility == 3);
    // Comes after setTabsClosable, which creates the buttons to be shown or hidden here.
    UpdateCloseButtons();
}

// Shows or hides the existing close buttons: 1 leaves the one of the active tab, 2 those of the
// other tabs, 3 the one under the mouse, and other values all of them. It has to run again
// whenever the active page, the hovered tab or a sheet's permission changes.
void TMyPageControl::UpdateCloseButtons()
{
    if (!FShowCloseButtons)
        return;
    const int active = ActivePageIndex();
    for (int i = 0; i < count(); ++i)
    {
        // The style decides on which side the close button sits, so both are tried.
        QWidget *button = FTabBar->tabButton(i, QTabBar::RightSide);
        if (!button)
            button = FTabBar->tabButton(i, QTabBar::LeftSide);
        if (!button)
            continue;
        bool visible = true;
        switch (FCloseButtonVisibility)
        {
        case 1:
            visible = i == active;
            break;
        case 2:
            visible = i != active;
            break;
        case 3:
            visible = i == FHoverIndex;
            break;
        default:
            break;
        }
        // The new-tab sheet is never closed.
        TMyTabSheet *page = Pages(i);
        if (page && (page->TabType() == TTabType::ttButton || !page->CloseButtonAllowed()))
            visible = false;
        button->setVisible(visible);
    }
}

// The base destructor deletes the pages after this body. Their destructors would call RemoveSheet
// on a control already half gone, so the sheets are cut loose first. Leaving the registry makes a
// drag that still names this serial find nothing.
TMyPageControl::~TMyPageControl()
{
    Registry().remove(FSerial);
    for (int i = 0; i < count(); ++i)
        if (TMyTabSheet *sheet = Pages(i))
            sheet->FPageControl = nullptr;
}

bool TMyPageControl::MultiLine() const
{
    return FTabBar->MultiLine();
}

void TMyPageControl::SetMultiLine(bool AValue)
{
    FTabBar->SetMultiLine(AValue);
}

void TMyPageControl::SetTabDragDrop(bool AValue)
{
    FTabDragDrop = AValue;
    setAcceptDrops(AValue);
}

int TMyPageControl::Left() const
{
    return window() == this ? 0 : mapTo(window(), QPoint(0, 0)).x();
}

// Null for an index out of range and for a page that is no TMyTabSheet, so callers test the
// result.
TMyTabSheet *TMyPageControl::Pages(int AIndex) const
{
    return qobject_cast<TMyTabSheet *>(widget(AIndex));
}

TMyTabSheet *TMyPageControl::ActivePage() const
{
    TMyTabSheet *page = FActivePage.data();
    // A remembered sheet that has meanwhile left this control does not count as active.
    return page && page->FPageControl == this ? page : nullptr;
}

int TMyPageControl::ActivePageIndex() const
{
    TMyTabSheet *page = ActivePage();
    return page ? indexOf(page) : -1;
}

// Selection by code: OnChanging and OnChange are not raised. Null clears the active page, and a
// sheet of another control is ignored.
void TMyPageControl::SetActivePage(TMyTabSheet *APage)
{
    if (APage && APage->FPageControl != this)
        return;
    ChangeActivePage(APage);
}

void TMyPageControl::SetActivePageIndex(int AIndex)
{
    SetActivePage(AIndex >= 0 && AIndex < count() ? Pages(AIndex) : nullptr);
}

void TMyPageControl::ChangeActivePage(TMyTabSheet *APage)
{
    FActivePage = APage;
    // A row left with only its new-tab sheet has no page to show.
    if (APage && count() == 1 && APage->TabType() == TTabType::ttButton)
        FActivePage = nullptr;
    ShowActivePage();
}

// Makes Qt show the active page. With none, or with its tab hidden, Qt's current page stays as it
// is, so currentIndex and ActivePageIndex can differ.
void TMyPageControl::ShowActivePage()
{
    TMyTabSheet *page = ActivePage();
    if (!page || !page->TabVisible())
        return;
    {
        TCounterGuard guard(FInternalChange);
        setCurrentWidget(page);
    }
    UpdateCloseButtons();
}

// Goes round the row in a circle: of 4 pages, forward from 3 comes to 0 and backward from 0 to 3.
// The last of the n steps is the starting page itself, so a lone page is returned as its own
// successor, which RemoveSheet has to allow for.
TMyTabSheet *TMyPageControl::FindNextPage(TMyTabSheet *ACurrent, bool AGoForward, bool ACheckTabVisible) const
{
    const int n = count();
    if (n == 0)
        return nullptr;
    int start = ACurrent ? indexOf(ACurrent) : -1;
    // With no page to start from, the first one looked at is 0 going forward and n - 1 going
    // backward.
    if (start < 0)
        start = AGoForward ? n - 1 : 0;
    int i = start;
    for (int step = 0; step < n; ++step)
    {
        i = AGoForward ? (i + 1) % n : (i + n - 1) % n;
        TMyTabSheet *page = Pages(i);
        if (page && (!ACheckTabVisible || page->TabVisible()))
            return page;
    }
    return nullptr;
}

void TMyPageControl::SetImages(TCustomImageList *AValue)
{
    FImages = AValue;
    for (int i = 0; i < count(); ++i)
        if (TMyTabSheet *sheet = Pages(i))
            sheet->SyncTab();
}

// An index outside the list, such as -1, gives an empty icon.
QIcon TMyPageControl::SheetIcon(const TMyTabSheet *ASheet) const
{
    if (!FImages || ASheet->ImageIndex() < 0 || ASheet->ImageIndex() >= FImages->Count())
        return QIcon();
    return QIcon(QPixmap::fromImage(FImages->Image(ASheet->ImageIndex())));
}

// Takes a point in the control's coordinates, while the bar's own TabAt takes the bar's.
int TMyPageControl::IndexOfTabAt(const QPoint &APoint) const
{
    return FTabBar->TabAt(FTabBar->mapFrom(this, APoint));
}

QRect TMyPageControl::TabRect(int AIndex) const
{
    const QRect r = FTabBar->TabRectAt(AIndex);
    return r.isValid() ? QRect(FTabBar->mapTo(this, r.topLeft()), r.size()) : QRect();
}

bool TMyPageControl::CanChange()
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TMyPageControl::Change()
{
    if (OnChange)
        OnChange(this);
}

// A selection by the user: OnChanging can refuse it before anything changes, and OnChange follows
// once the page is shown. A click on the active tab raises neither.
void TMyPageControl::UserSelect(int AIndex)
{
    TMyTabSheet *page = Pages(AIndex);
    if (!page || page == ActivePage() || !CanChange())
        return;
    ChangeActivePage(page);
    Change();
}

void TMyPageControl::MouseDown(Qt::MouseButton AButton, Qt::KeyboardModifiers AModifiers, const QPoint &APoint)
{
    if (AButton != Qt::LeftButton)
        return;
    const int index = IndexOfTabAt(APoint);
    if (index >= 0)
        UserSelect(index);
    // The selection above comes first, because the sheet to drag is the one active after the
    // click. The drag itself waits for MaybeBeginDrag.
    if (FTabDragDrop && (!FHoldShiftToDragDrop || (AModifiers & Qt::ShiftModifier)))
    {
        FActiveDragTabSheet = ActivePage();
        FDragPending = FActiveDragTabSheet != nullptr;
        FDragStart = APoint;
    }
}

void TMyPageControl::RightButtonDown(const QPoint &APoint)
{
    if (!FRightClickSelect)
        return;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i) && TabRect(i).contains(APoint))
        {
            UserSelect(i);
            return;
        }
}

void TMyPageControl::MaybeBeginDrag(const QPoint &APoint)
{
    // The distance is the sum of both directions: from (50, 10) to (56, 15) is 11, enough when the
    // system asks for 10.
    if ((APoint - FDragStart).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec, which runs its own event loop until the drop, so that no move can start
    // a second drag.
    FDragPending = false;
    auto *drag = new QDrag(FTabBar);
    drag->setMimeData(CreateTabDragData());
    drag->exec(Qt::MoveAction);
}

QString TMyPageControl::TabDragMimeType()
{
    return QStringLiteral("application/x-quillmate-tab");
}

// The data reads process id, serial and tag, such as "4711:3:0". The caller owns the object until
// it hands it to a QDrag.
QMimeData *TMyPageControl::CreateTabDragData() const
{
    auto *data = new QMimeData;
    data->setData(TabDragMimeType(),
                  QStringLiteral("%1:%2:%3").arg(qint64(::getpid())).arg(FSerial).arg(FTag).toLatin1());
    return data;
}

// Finds the control a drag came from, or null. Serials are unique only within one process, so data
// with another process id is refused. An unreadable serial becomes 0, which no control has, and a
// control freed during the drag is no longer registered.
TMyPageControl *TMyPageControl::DragSource(const QMimeData *AData)
{
    if (!AData || !AData->hasFormat(TabDragMimeType()))
        return nullptr;
    const QList<QByteArray> parts = AData->data(TabDragMimeType()).split(':');
    if (parts.size() != 3 || parts[0].toLongLong() != qint64(::getpid()))
        return nullptr;
    return Registry().value(parts[1].toULongLong(), nullptr);
}

// Moves the tab while the mouse is still over the control, without waiting for the drop. The first
// call takes a foreign sheet over; later ones shift it along this row. Controls with different
// tags do not exchange tabs.
bool TMyPageControl::DragOver(TMyPageControl *ASource, const QPoint &APoint)
{
    bool accept = false;
    if (FTabDragDrop && ASource)
    {
        accept = ASource->Tag() == Tag();
        if (accept)
            DragDrop(ASource, APoint);
    }
    update();
    return accept;
}

int TMyPageControl::LimitedDropIndex(const TMyPageControl *ASource, int AIndex) const
{
    if (ASource->Left() < Left())
        return 0;
    // A tab from a control at or to the right lands before the new-tab sheet at the end of the row.
    const int bound = std::min(ASource->PageCount() - 2, PageCount() - 2);
    // With a PageCount of 4 in the source and 6 here, the bound is min(2, 4) = 2, so index 5
    // becomes 2. A negative bound ends as 0.
    return std::max(0, std::min(AIndex, bound));
}

// Takes the dragged sheet from the other control, or, when it is already here, moves the active
// page to the tab under the mouse.
void TMyPageControl::DragDrop(TMyPageControl *ASource, const QPoint &APoint)
{
    if (!FTabDragDrop || !ASource || ASource->Tag() != Tag())
        return;
    TMyTabSheet *page = ASource->ActiveDragTabSheet();
    if (page && page->PageControl() != this)
    {
        // Hidden first, so that the steps below do not show the page at its passing places.
        page->SetTabVisible(false);
        // RemoveSheet activates the following page. One place to the left, the sheet is followed
        // by its former left neighbour: A B C becomes A C B, and B takes over when C leaves.
        if (page->PageIndex() > 0)
            page->SetPageIndex(page->PageIndex() - 1);
        // The sheet arrives at the end of this row, behind a new-tab sheet there, which is why its
        // index is limited afterwards.
        page->SetPageControl(this);
        if (ASource->PageCount() == 1)
            ASource->ChangeActivePage(nullptr);
        else
            page->SetPageIndex(LimitedDropIndex(ASource, page->PageIndex()));
        ChangeActivePage(page);
        page->SetPageIndex(LimitedDropIndex(ASource, page->PageIndex()));
        // ShowActivePage does nothing for a hidden page, so the page appears only now, in its
        // final place.
        page->SetTabVisible(true);
        ShowActivePage();
        // A source left with A, B, C and a new-tab sheet gets max(2, active index), so C becomes
        // active if A was. A lone remaining sheet gives -1 and nothing is selected.
        const int index = std::max(ASource->PageCount() - 2, ASource->ActivePageIndex());
        if (index != -1)
            ASource->ChangeActivePage(ASource->Pages(index));
        if (ASource->OnChange)
            ASource->OnChange(this);
        if (OnAfterDragDrop)
            OnAfterDragDrop(this);
        return;
    }
    const int index = IndexOfTabAt(APoint);
    TMyTabSheet *target = index >= 0 ? Pages(index) : nullptr;
    TMyTabSheet *active = ActivePage();
    // The new-tab sheet is no target, so a tab is not dragged into its place.
    if (target && active && target != active && target->TabType() == TTabType::ttTab)
        MoveSheet(active, index);
    update();
}

// Appends the sheet. Under the guard, the first page that Qt makes current does not become the
// active page; that takes SetActivePage or a choice of the user.
void TMyPageControl::InsertSheet(TMyTabSheet *ASheet)
{
    TCounterGuard guard(FInternalChange);
    ASheet->FPageControl = this;
    const int index = addTab(ASheet, SheetIcon(ASheet), ASheet->Caption());
    setTabToolTip(index, ASheet->Hint());
    setTabVisible(index, ASheet->TabVisible());
    ShowActivePage();
    UpdateDimmedTabs();
}

void TMyPageControl::RemoveSheet(TMyTabSheet *ASheet)
{
    const bool wasActive = FActivePage.data() == ASheet;
    // Looked up before the removal, while the sheet still has an index to start from.
    TMyTabSheet *next = wasActive ? FindNextPage(ASheet, true, false) : nullptr;
    {
        TCounterGuard guard(FInternalChange);
        const int index = indexOf(ASheet);
        // removeTab does not delete the page; the sheet lives on without a control.
        if (index >= 0)
            removeTab(index);
        ASheet->FPageControl = nullptr;
    }
    // The sheet comes back as its own successor when it was the only one, and then no page is
    // active.
    if (wasActive)
        ChangeActivePage(next == ASheet ? nullptr : next);
    else
        ShowActivePage();
}

void TMyPageControl::MoveSheet(TMyTabSheet *ASheet, int AIndex)
{
    const int from = indexOf(ASheet);
    // Index 9 among 4 tabs becomes 3 and -1 becomes 0. The inner max keeps the range valid for an
    // empty control, which the next test then leaves.
    const int to = std::clamp(AIndex, 0, std::max(0, count() - 1));
    if (from < 0 || from == to)
        return;
    TCounterGuard guard(FInternalChange);
    FTabBar->moveTab(from, to);
    ShowActivePage();
}

// Follows changes that Qt made by itself, such as those by keyboard. Dimming is refreshed even for
// internal changes, as it depends on which tab is current. OnChanging is not asked here, because
// the page has already changed.
void TMyPageControl::CurrentIndexChanged(int AIndex)
{
    UpdateDimmedTabs();
    if (FInternalChange)
        return;
    FActivePage = AIndex >= 0 ? Pages(AIndex) : nullptr;
    UpdateCloseButtons();
    if (FUserInput)
        Change();
}

void TMyPageControl::UpdateDimmedTabs()
{
    const QColor dimmed = palette().color(QPalette::Disabled, QPalette::WindowText);
    const int active = currentIndex();
    for (int i = 0; i < count(); ++i) {
        const TMyTabSheet *sheet = Pages(i);
        // An invalid colour gives the tab back the style's own text colour.
        const QColor wanted = sheet && sheet->DimPage() && i != active ? dimmed : QColor();
        // Tabs that already have the wanted colour are left alone, which spares them a repaint.
        if (tabBar()->tabTextColor(i) != wanted)
            tabBar()->setTabTextColor(i, wanted);
    }
}

void TMyPageControl::keyPressEvent(QKeyEvent *AEvent)
{
    // QTabWidget handles Ctrl+Tab itself, so the guard is needed here as well as in the bar.
    TCounterGuard guard(FUserInput);
    QTabWidget::keyPressEvent(AEvent);
}

// Only the format is tested. The source and its tag are checked in dragMoveEvent, which Qt calls
// only after the enter event was accepted.
void TMyPageControl::dragEnterEvent(QDragEnterEvent *AEvent)
{
    if (FTabDragDrop && AEvent->mimeData()->hasFormat(TabDragMimeType()))
        AEvent->acceptProposedAction();
    else
        QTabWidget::dragEnterEvent(AEvent);
}

void TMyPageControl::dragMoveEvent(QDragMoveEvent *AEvent)
{
    TMyPageControl *source = DragSource(AEvent->mimeData());
    if (!source)
    {
        QTabWidget::dragMoveEvent(AEvent);
        return;
    }
    if (DragOver(source, AEvent->position().toPoint()))
        AEvent->acceptProposedAction();
    else
        AEvent->ignore();
}

void TMyPageControl::dropEvent(QDropEvent *AEvent)
{
    TMyPageControl *source = DragSource(AEvent->mimeData());
    if (!source)
    {
        QTabWidget::dropEvent(AEvent);
        return;
    }
    // Usually the sheet already moved here during the drag, so the drop only settles its place at
    // the final point.
    DragDrop(source, AEvent->position().toPoint());
    AEvent->acceptProposedAction();
}
