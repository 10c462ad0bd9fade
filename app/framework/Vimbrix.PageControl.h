#pragma once
// The page control behind every tab row of the application (document tabs of an editor column,
// output and directory tabs): a tab widget whose pages are TMyTabSheet, with selection by right click
// and tabs moved by drag and drop within one control or between controls that share the same Tag.
//
// The active page is the control's own: a control may have pages and no active page (a column left
// with only its new-tab sheet), which a plain tab widget cannot express. Only user actions on the
// tab row (and the two moves the control itself makes) raise OnChange; setting the active page in
// code does not.

#include "platform/Graphics.h"

#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

class QMimeData;
class QStyleOptionTab;
class TMyPageControl;

// The kind of a sheet: a button-like tab (the new-tab sheet), a menu tab, or an ordinary page.
enum class TTabType { ttButton, ttMenu, ttTab };

// A page of TMyPageControl. Derived sheets add their own panels; the sheet keeps its caption, image
// and tab visibility so that it can move between controls with them.
class TMyTabSheet : public QWidget
{
    Q_OBJECT

public:
    explicit TMyTabSheet(QWidget *AParent = nullptr);
    ~TMyTabSheet() override;

    TTabType TabType() const { return FTabType; }
    void SetTabType(TTabType AValue) { FTabType = AValue; }

    // The control that holds the sheet (null when none). Setting another control moves the sheet
    // there as its last page.
    TMyPageControl *PageControl() const { return FPageControl; }
    void SetPageControl(TMyPageControl *AValue);

    // The sheet's place among its control's pages (-1 when it has no control).
    int PageIndex() const;
    void SetPageIndex(int AValue);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &AValue);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool AValue);
    QString Hint() const { return FHint; }
    void SetHint(const QString &AValue);

    int Tag() const { return FTag; }
    void SetTag(int AValue) { FTag = AValue; }

    // Whether the sheet's tab is drawn dimmed while another sheet is the active one.
    bool DimPage() const { return FDimPage; }
    void SetDimPage(bool AValue);

    // Whether the sheet's tab may show a close button at all (the control's mode decides when).
    bool CloseButtonAllowed() const { return FCloseButtonAllowed; }
    void SetCloseButtonAllowed(bool AValue);

private:
    friend class TMyPageControl;
    void SyncTab();

    TTabType FTabType = TTabType::ttTab;
    TMyPageControl *FPageControl = nullptr;
    QString FCaption;
    QString FHint;
    int FImageIndex = -1;
    bool FTabVisible = true;
    bool FCloseButtonAllowed = true;
    bool FDimPage = false;
    int FTag = 0;
};

// The control's tab row; mouse presses go through the control so that it decides selection,
// right-click selection and the start of a drag.
//
// In multi-line mode the tabs that do not fit in one row go on in further rows below it, each tab at
// its full size; the bar lays out, paints and hit-tests the tabs itself then, as the base bar knows
// one row only. Use TabAt and TabRectAt in place of the base bar's tabAt and tabRect, which know
// nothing of the rows.
class TMyTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit TMyTabBar(TMyPageControl *AOwner);

    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool AValue);
    // The number of tab rows (1 in single-line mode).
    int RowCount() const;
    // The tab under a point of the bar (-1 when none) and a tab's rectangle in the bar.
    int TabAt(const QPoint &APoint) const;
    QRect TabRectAt(int AIndex) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;
    void tabLayoutChange() override;
    void tabInserted(int AIndex) override;
    void tabRemoved(int AIndex) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;

private:
    // The rows for a width: each visible tab's rectangle (null for a hidden tab); returns the number of rows.
    int LayOutRows(int AWidth, QList<QRect> &ARects) const;
    // The rows for the bar's present width, laid out again when anything changed.
    const QList<QRect> &Rows() const;
    void InvalidateRows();
    // The width the owner gives the bar, which decides the rows of the size hint.
    int AvailableWidth() const;
    // The style option of a tab as it stands in its row.
    void InitRowStyleOption(QStyleOptionTab *AOption, int AIndex) const;
    // Puts the tabs' buttons (the close buttons) on their tabs in the rows.
    void PlaceButtons();
    void PlaceButton(int AIndex, QTabBar::ButtonPosition ASide);

    TMyPageControl *FOwner;
    bool FMultiLine = false;
    bool FSavedUsesScrollButtons = true;
    Qt::TextElideMode FSavedElideMode = Qt::ElideNone;
    mutable QList<QRect> FRows;
    mutable int FRowCount = 1;
    mutable int FRowsWidth = -1;
    mutable bool FRowsValid = false;
    int FHoverTab = -1;
    bool FPlacingButtons = false;
};

class TMyPageControl : public QTabWidget
{
    Q_OBJECT
    // Tabs in several rows when they do not fit in one.
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE SetMultiLine)

public:
    explicit TMyPageControl(QWidget *AParent = nullptr);
    ~TMyPageControl() override;

    // The page that was active when a tab drag began.
    TMyTabSheet *ActiveDragTabSheet() const { return FActiveDragTabSheet; }
    // Raised on the target after a tab moved in from another control.
    std::function<void(QObject *ASender)> OnAfterDragDrop;
    // Raised after the user made another page active.
    std::function<void(QObject *ASender)> OnChange;
    // Asked before the user makes another page active; clearing AllowChange keeps the page.
    std::function<void(QObject *ASender, bool &AllowChange)> OnChanging;
    // Raised for every mouse press on the tab row (after the control's own handling of the left and
    // right button) and for a double click on it; APoint in control co-ordinates.
    std::function<void(QObject *ASender, Qt::MouseButton AButton, const QPoint &APoint)> OnMouseDown;
    std::function<void(QObject *ASender)> OnDblClick;

    bool HoldShiftToDragDrop() const { return FHoldShiftToDragDrop; }
    void SetHoldShiftToDragDrop(bool AValue) { FHoldShiftToDragDrop = AValue; }
    bool RightClickSelect() const { return FRightClickSelect; }
    void SetRightClickSelect(bool AValue) { FRightClickSelect = AValue; }
    bool TabDragDrop() const { return FTabDragDrop; }
    void SetTabDragDrop(bool AValue);
    bool MultiLine() const;
    void SetMultiLine(bool AValue);
    // The tab row.
    TMyTabBar *TabBar() const { return FTabBar; }

    // Controls with the same tag exchange tabs.
    int Tag() const { return FTag; }
    void SetTag(int AValue) { FTag = AValue; }
    // The control's left edge in its window, which decides where a tab from another control lands.
    int Left() const;

    int PageCount() const { return count(); }
    TMyTabSheet *Pages(int AIndex) const;
    TMyTabSheet *ActivePage() const;
    // Makes a page active (null: none). No OnChange; with one page left that is the new-tab sheet,
    // no page stays active.
    void SetActivePage(TMyTabSheet *APage);
    int ActivePageIndex() const;
    void SetActivePageIndex(int AIndex);
    // The first page after (or before) ACurrent among the pages with a visible tab, wrapping around.
    TMyTabSheet *FindNextPage(TMyTabSheet *ACurrent, bool AGoForward, bool ACheckTabVisible) const;

    // Close buttons on the tabs: shown or not, and where: 0 every tab, 1 the active tab, 2 the other
    // tabs, 3 the tab under the mouse.
    void SetCloseButtons(bool AShow, int AVisibility);
    bool ShowCloseButtons() const { return FShowCloseButtons; }
    int CloseButtonVisibility() const { return FCloseButtonVisibility; }
    // Raised when the close button of a page's tab is clicked.
    std::function<void(QObject *ASender, TMyTabSheet *APage)> OnCloseButtonClick;

    // The image list of the tab icons (not owned).
    TCustomImageList *Images() const { return FImages; }
    void SetImages(TCustomImageList *AValue);

    // The index of the tab under a point of the control (-1 when none), first hit wins.
    int IndexOfTabAt(const QPoint &APoint) const;
    QRect TabRect(int AIndex) const;

    // Asks OnChanging; true when the page may change.
    bool CanChange();
    // Raises OnChange with this control as sender.
    void Change();

    // Mouse handling of the tab row, in control co-ordinates.
    void MouseDown(Qt::MouseButton AButton, Qt::KeyboardModifiers AModifiers, const QPoint &APoint);
    void RightButtonDown(const QPoint &APoint);

    // The drag steps, public so that callers and tests can drive them without a drag session.
    // ASource is the control a tab is dragged from.
    bool DragOver(TMyPageControl *ASource, const QPoint &APoint);
    void DragDrop(TMyPageControl *ASource, const QPoint &APoint);

    // The drag data of a tab drag from this control; and the control that a drag's data names, null
    // for data of another kind, of another process or of a control that no longer exists.
    QMimeData *CreateTabDragData() const;
    static TMyPageControl *DragSource(const QMimeData *AData);
    static QString TabDragMimeType();

protected:
    void dragEnterEvent(QDragEnterEvent *AEvent) override;
    void dragMoveEvent(QDragMoveEvent *AEvent) override;
    void dropEvent(QDropEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    friend class TMyTabSheet;
    friend class TMyTabBar;
    // Carries out an activation made by the control; raises nothing.
    void ChangeActivePage(TMyTabSheet *APage);
    void InsertSheet(TMyTabSheet *ASheet);
    void RemoveSheet(TMyTabSheet *ASheet);
    void MoveSheet(TMyTabSheet *ASheet, int AIndex);
    QIcon SheetIcon(const TMyTabSheet *ASheet) const;
    int LimitedDropIndex(const TMyPageControl *ASource, int AIndex) const;
    void UserSelect(int AIndex);
    void MaybeBeginDrag(const QPoint &APoint);
    void CurrentIndexChanged(int AIndex);
    // Shows the active page in the tab row, when it has a visible tab.
    void ShowActivePage();
    void UpdateCloseButtons();
    // The text colour of every tab: dimmed for an inactive sheet that asks for it.
    void UpdateDimmedTabs();

    QPointer<TMyTabSheet> FActiveDragTabSheet;
    QPointer<TMyTabSheet> FActivePage;
    QPointer<TCustomImageList> FImages;
    TMyTabBar *FTabBar;
    bool FHoldShiftToDragDrop = false;
    bool FRightClickSelect = false;
    bool FTabDragDrop = false;
    int FTag = 0;
    int FInternalChange = 0;
    int FUserInput = 0;
    bool FShowCloseButtons = false;
    int FCloseButtonVisibility = 0;
    int FHoverIndex = -1;
    bool FDragPending = false;
    QPoint FDragStart;
    quint64 FSerial;
};
