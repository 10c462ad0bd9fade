#pragma once
// The application's button bar: a strip of flat buttons built from a collection of items. Each item
// is a button (caption, image, hint, action, an optional drop-down menu and an optional split arrow),
// a divider or a space. The bar lies horizontally or vertically, scrolls its buttons with two arrow
// buttons when they do not fit, can size itself to its buttons, and hides dividers and spaces that
// would separate nothing.
//
// Actions carry no execute-handler field of their own; what the bar needs to know about an action's
// handler it reads from two dynamic properties that the action's owner sets: "NoExecuteHandler" (true:
// nothing carries the action out yet) and "DummyHandler" (true: a do-nothing handler only keeps it
// enabled, which is what the bar's own placeholder gives an action whose menu is its work).

#include "platform/Graphics.h"
#include "platform/Rtl.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

class TQuorrel;
class TQuorrelCollectionItem;

class EQuorrelException : public Exception
{
public:
    using Exception::Exception;
};

enum class TQuorrelItemStyle { stButton, stDivider, stSpace };
// What a bar button stands for.
enum class TQuorrelControlStyle { csButton, csDropdown, csHorizontalDivider, csVerticalDivider, csSpace };
// opSetFocusOnButtonClick is kept for the stored forms; nothing reads it.
enum class TQuorrelOption {
    opFormatCaptions,
    opIgnoreFocus,
    opSetFocusOnButtonClick,
    opShowCaptions,
    opShowHints
};
using TQuorrelOptions = TSet<TQuorrelOption>;
enum class TPageScrollerOrientation { soHorizontal, soVertical };
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum class TDisabledGlyph { dgBlended, dgGrayed };
using TDisabledGlyphKind = TSet<TDisabledGlyph>;
enum class TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsTextButton };
enum class TSplitterStyle { dsNone, dsLine };
// Where a bar sits in its parent; only alNone lets it size itself to its buttons.
enum class TQuorrelAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

using TQuorrelNotify = std::function<void(QObject *ASender)>;
using TSTCounterChangedEvent =
    std::function<void(TQuorrelCollectionItem *ASender, int ACounter, int &AImageIndex)>;

class TQuorrelItemCounterColors
{
public:
    TColor Other = 0x8000;
    TColor Zero = 0;
    void Assign(const TQuorrelItemCounterColors &ASource)
    {
        Other = ASource.Other;
        Zero = ASource.Zero;
    }
};

// A number an item carries for its owner; the bar copies it into the item's button and reports its
// changes, it draws no badge.
class TQuorrelItemCounter
{
public:
    TQuorrelItemCounterColors Colors;
    int FontSize = 8;
    std::function<void()> OnChange;

    int Value() const { return FValue; }
    void SetValue(int AValue);
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    void Assign(const TQuorrelItemCounter &ASource);

private:
    int FValue = 0;
    bool FVisible = false;
};

// Sizes at 96 dots per inch; the bar scales each one when it applies it.
class TQuorrelDefaults
{
public:
    std::function<void()> OnChange;

    int ButtonSize() const { return FButtonSize; }
    void SetButtonSize(int AValue) { Set(FButtonSize, AValue); }
    int DividerMargin() const { return FDividerMargin; }
    void SetDividerMargin(int AValue) { Set(FDividerMargin, AValue); }
    int DividerSize() const { return FDividerSize; }
    void SetDividerSize(int AValue) { Set(FDividerSize, AValue); }
    int TextMargin() const { return FTextMargin; }
    void SetTextMargin(int AValue) { Set(FTextMargin, AValue); }
    int TextOffset() const { return FTextOffset; }
    void SetTextOffset(int AValue) { Set(FTextOffset, AValue); }
    void Assign(const TQuorrelDefaults &ASource);

private:
    void Set(int &AField, int AValue);
    int FButtonSize = 38;
    int FDividerMargin = 5;
    int FDividerSize = 8;
    int FTextMargin = 6;
    int FTextOffset = 0;
};

// The split-arrow part of an item.
class TQuorrelItemDropdown
{
public:
    std::function<void()> OnChange;
    int ButtonWidth = 16;
    QString Hint;

    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    void Assign(const TQuorrelItemDropdown &ASource);

private:
    bool FVisible = false;
};

// The panel the bar's buttons lie on, and the panel that holds a main button with its split arrow.
class TQuorrelPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TQuorrelPanel(QWidget *AParent = nullptr);
};

// A flat button that draws its glyph and caption, a divider line, a space, or a drop-down arrow.
class TQuorrelSpeedButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TQuorrelSpeedButton(QWidget *AParent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString &AValue) { setText(AValue); }
    QString Hint() const { return toolTip(); }
    void SetHint(const QString &AValue) { setToolTip(AValue); }

    QAction *Action() const { return FAction; }
    void SetAction(QAction *AValue) { FAction = AValue; }
    TCustomImageList *Images() const { return FImages; }
    void SetImages(TCustomImageList *AValue);
    // The size at which an action's picture is drawn when the bar has no image list.
    int ImageSize() const { return FImageSize; }
    void SetImageSize(int AValue);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    int Blend = 0;
    bool Reflected = false;
    TDisabledGlyphKind DisabledGlyphKind;
    bool WordWrap = false;
    int TextOffset() const { return FTextOffset; }
    void SetTextOffset(int AValue);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool AValue);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout AValue);
    Qt::Alignment Alignment = Qt::AlignHCenter;
    Qt::Alignment TextAlignment = Qt::AlignHCenter;
    int Margin() const { return FMargin; }
    void SetMargin(int AValue);
    TToolButtonStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TToolButtonStyle AValue);
    TSplitterStyle SplitterStyle = TSplitterStyle::dsNone;
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool AValue) { setAutoRaise(AValue); }
    bool AllowAllUp = false;
    int GroupIndex = 0;
    bool Down() const { return FDown; }
    void SetDown(bool AValue);
    int Tag = 0;
    // Run on a click of a button without action; a button with an action carries the action out.
    TQuorrelNotify OnClick;
    TQuorrelNotify OnMouseEnter;
    TQuorrelNotify OnMouseLeave;
    std::function<void(QObject *ASender, const QPoint &APoint)> OnMouseMove;
    // Margins kept free around the button when it is placed.
    bool AlignWithMargins = false;
    QMargins Margins{3, 3, 3, 3};
    QMenu *DropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(QMenu *AValue) { FDropdownMenu = AValue; }

    QSize sizeHint() const override;

protected:
    // The picture the button shows, empty when none.
    QPixmap Glyph() const;
    void PaintButton(QPainter &APainter, int AArrowWidth, QColor AArrowColor, bool ASplitLine);
    void enterEvent(QEnterEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void Click();

private:
    QPointer<QAction> FAction;
    QPointer<TCustomImageList> FImages;
    QPointer<QMenu> FDropdownMenu;
    int FImageSize = 16;
    int FImageIndex = -1;
    int FTextOffset = 0;
    bool FShowCaption = true;
    TButtonLayout FLayout = TButtonLayout::blGlyphTop;
    int FMargin = -1;
    TToolButtonStyle FButtonStyle = TToolButtonStyle::tbsButton;
    bool FDown = false;
};

// One bar button.
class TQuorrelControl : public TQuorrelSpeedButton
{
    Q_OBJECT

public:
    explicit TQuorrelControl(QWidget *AParent = nullptr);

    // Grey while the button is disabled.
    TColor ArrowColor() const;
    void SetArrowColor(TColor AValue) { FArrowColor = AValue; }
    TQuorrelItemCounter Counter;
    // The button opens its menu itself, on the press of the left mouse button.
    bool DropdownButtonVisible = false;
    bool IgnoreFocus = false;
    bool Invisible = false;
    // For a split arrow: the main button below which the menu opens.
    QPointer<TQuorrelControl> MainControl;
    TQuorrelNotify OnBeforeMenuDropdown;
    TPageScrollerOrientation Orientation = TPageScrollerOrientation::soHorizontal;
    TQuorrelControlStyle Style() const { return FStyle; }
    void SetStyle(TQuorrelControlStyle AValue);

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;

private:
    TColor FArrowColor = clWindowText;
    TQuorrelControlStyle FStyle = TQuorrelControlStyle::csButton;
};

// The link of an item to its action: the action's changes reach the item.
class TQuorrelItemActionLink
{
public:
    explicit TQuorrelItemActionLink(TQuorrelCollectionItem *AClient) : Client(AClient) {}
    ~TQuorrelItemActionLink();
    TQuorrelCollectionItem *Client;
    QPointer<QAction> Action;
    QMetaObject::Connection Changed;
    QMetaObject::Connection Destroyed;
};

class TQuorrelCollection;

class TQuorrelCollectionItem
{
public:
    explicit TQuorrelCollectionItem(TQuorrelCollection *ACollection);
    ~TQuorrelCollectionItem();
    TQuorrelCollectionItem(const TQuorrelCollectionItem &) = delete;
    TQuorrelCollectionItem &operator=(const TQuorrelCollectionItem &) = delete;

    TQuorrelCollection *Collection() const { return FCollection; }
    int Index() const;
    void SetIndex(int AValue);
    // Ten '-' for dividers and spaces, else the name, else "(unnamed)".
    QString GetDisplayName() const;
    // Copies every property of another item, the action through its setter.
    void Assign(const TQuorrelCollectionItem &ASource);
    // The caption as the bar shows it.
    QString FormatCaption(const QString &AText) const;
    // Lets the action's present state reach the item.
    void InitiateAction();

    QAction *Action() const;
    void SetAction(QAction *AValue);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool AValue);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &AValue);
    bool Checked() const { return FChecked; }
    void SetChecked(bool AValue);
    TQuorrelItemCounter &Counter() { return FCounter; }
    Qt::CursorShape Cursor = Qt::ArrowCursor;
    bool Down() const { return FDown; }
    void SetDown(bool AValue);
    TQuorrelItemDropdown &Dropdown() { return FDropdown; }
    QMenu *DropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(QMenu *AValue);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    bool Flat() const { return FFlat; }
    void SetFlat(bool AValue);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int AValue);
    QString Hint() const { return FHint; }
    void SetHint(const QString &AValue);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout AValue);
    QString Name() const { return FName; }
    // Trimmed; a button item's name is unique in its bar without regard to case.
    void SetName(const QString &AValue);
    TQuorrelNotify OnClick;
    TSTCounterChangedEvent OnCounterChanged;
    TQuorrelNotify OnMouseEnter;
    TQuorrelNotify OnMouseLeave;
    std::function<void(QObject *ASender, const QPoint &APoint)> OnMouseMove;
    TQuorrelItemStyle Style() const { return FStyle; }
    void SetStyle(TQuorrelItemStyle AValue);
    int Tag = 0;
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    int Blend() const { return FBlend; }
    void SetBlend(int AValue);
    TDisabledGlyphKind DisabledGlyphKind() const { return FDisabledGlyphKind; }
    void SetDisabledGlyphKind(TDisabledGlyphKind AValue);
    bool Reflected() const { return FReflected; }
    void SetReflected(bool AValue);
    // 0 or less: the bar's default.
    int TextOffset() const { return FTextOffset; }
    void SetTextOffset(int AValue);

    // Made and owned by the bar.
    QPointer<TQuorrelControl> Button;
    QPointer<TQuorrelPanel> ButtonPanel;
    QPointer<TQuorrelControl> DropdownButton;

    // Takes the action's caption, name, enabled state, group, image, hint, visibility and handler;
    // with ACheckDefaults only those the item still has at their defaults.
    virtual void ActionChange(QAction *AAction, bool ACheckDefaults);

private:
    friend class TQuorrel;
    TQuorrel *Bar() const;
    void RefreshButton();
    // A change the item's action makes is shown by the button at once; other changes wait for the
    // item to be refreshed while it has no action.
    void RefreshUnlinked();
    void CounterChanged();
    void DropdownChanged();

    TQuorrelCollection *FCollection;
    std::unique_ptr<TQuorrelItemActionLink> FActionLink;
    bool FAllowAllUp = false;
    QString FCaption;
    bool FChecked = false;
    TQuorrelItemCounter FCounter;
    bool FDown = false;
    TQuorrelItemDropdown FDropdown;
    QPointer<QMenu> FDropdownMenu;
    bool FEnabled = true;
    bool FFlat = true;
    int FGroupIndex = 0;
    QString FHint;
    int FImageIndex = -1;
    TButtonLayout FLayout = TButtonLayout::blGlyphTop;
    QString FName;
    TQuorrelItemStyle FStyle = TQuorrelItemStyle::stButton;
    bool FVisible = true;
    int FBlend = 0;
    TDisabledGlyphKind FDisabledGlyphKind;
    bool FReflected = false;
    int FTextOffset = 0;
};

class TQuorrelCollection
{
public:
    explicit TQuorrelCollection(TQuorrel *AOwner) : FOwner(AOwner) {}
    ~TQuorrelCollection();

    TQuorrel *Owner() const { return FOwner; }
    int Count() const { return int(FItems.size()); }
    TQuorrelCollectionItem *GetItem(int AIndex) const;
    TQuorrelCollectionItem *operator[](int AIndex) const { return GetItem(AIndex); }
    void SetItem(int AIndex, const TQuorrelCollectionItem &AValue) { GetItem(AIndex)->Assign(AValue); }
    TQuorrelCollectionItem *Add();
    // Adds, then moves the new item to AIndex.
    TQuorrelCollectionItem *Insert(int AIndex);
    void Delete(int AIndex);
    void Clear();
    void Move(int AFrom, int ATo);
    int IndexOf(const TQuorrelCollectionItem *AItem) const;
    // Whether any item has the name, without regard to case.
    bool DoesNameExist(const QString &AName) const;
    void BeginUpdate() { ++FUpdateCount; }
    // Rebuilds the bar when the last bracket closes.
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    void Assign(const TQuorrelCollection &ASource);

private:
    TQuorrel *FOwner;
    std::vector<std::unique_ptr<TQuorrelCollectionItem>> FItems;
    int FUpdateCount = 0;
};

// A strip whose one control scrolls along its axis behind two arrow buttons when it is longer than
// the strip.
class TQuorrelPageScroller : public QWidget
{
    Q_OBJECT

public:
    explicit TQuorrelPageScroller(QWidget *AParent = nullptr);

    TPageScrollerOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPageScrollerOrientation AValue);
    // The thickness of each arrow button.
    int ButtonSize() const { return FButtonSize; }
    void SetButtonSize(int AValue);
    int Margin = 0;
    int Position() const { return FPosition; }
    void SetPosition(int AValue);
    bool AutoScroll = false;
    bool Animated = false;
    int ScrollStep = 16;
    QWidget *Control() const { return FControl; }
    void SetControl(QWidget *AValue);
    // Whether the arrow buttons show.
    bool Scrolling() const;

protected:
    // Places the control and the arrows after a change of size.
    void UpdateScroller();
    void resizeEvent(QResizeEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;

private:
    int ContentExtent() const;
    int ViewExtent() const;
    TPageScrollerOrientation FOrientation = TPageScrollerOrientation::soHorizontal;
    int FButtonSize = 12;
    int FPosition = 0;
    QPointer<QWidget> FControl;
    QToolButton *FButtonBack;
    QToolButton *FButtonForward;
};

class TQuorrel : public TQuorrelPageScroller
{
    Q_OBJECT

public:
    explicit TQuorrel(QWidget *AParent = nullptr);
    ~TQuorrel() override;

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);
    TQuorrelAlign Align() const { return FAlign; }
    void SetAlign(TQuorrelAlign AValue) { FAlign = AValue; }
    TQuorrelDefaults &Defaults() { return FDefaults; }
    TCustomImageList *Images() const { return FImages; }
    void SetImages(TCustomImageList *AValue);
    // The size at which actions' pictures are drawn while the bar has no image list.
    int ImageSize() const { return FImageSize; }
    void SetImageSize(int AValue);
    TQuorrelCollection &Items() { return FItems; }
    const TQuorrelCollection &Items() const { return FItems; }
    void SetItems(const TQuorrelCollection &AValue) { FItems.Assign(AValue); }
    TQuorrelNotify OnBeforeMenuDropdown;
    TQuorrelOptions Options() const { return FOptions; }
    void SetOptions(TQuorrelOptions AValue);
    QWidget *InnerPanel() const { return FPanel; }

    // Clears the items in one update bracket, so that the bar is rebuilt once.
    void Clear();
    TQuorrelCollectionItem *GetItem(int AIndex) const { return FItems.GetItem(AIndex); }
    // The first item of that name without regard to case, else nullptr.
    TQuorrelCollectionItem *FindItemByName(const QString &AName) const;
    // Raises EQuorrelException "No item found with name \"%s\"" when no item has the name.
    TQuorrelCollectionItem *GetItemByName(const QString &AName) const;
    TQuorrelControl *GetControlByName(const QString &AName) const;
    // Every item of one of the names loses its action and is hidden, in one update bracket.
    void HideButtons(const QStringList &ANames);
    // An item's button shows what the item holds; nothing while the items are being updated.
    void Assign(TQuorrelCollectionItem *ASource);
    // Every "&" removed, then every "...".
    virtual QString FormatItemCaption(const QString &AText) const;
    void Rebuild();
    void ArrangeButtons(bool ADesignOnly = false);
    void SizeToButtons();
    // The handler an action whose work is its menu gets, so that it stays enabled.
    void ActionPlaceholderExecute() {}

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;

private:
    friend class TQuorrelCollectionItem;
    friend class TQuorrelCollection;
    void CreateButton(TQuorrelCollectionItem *AItem);
    void CreateDropdownButton(TQuorrelCollectionItem *AItem);
    void FreeDropdownButton(TQuorrelCollectionItem *AItem);
    void UpdateButton(TQuorrelCollectionItem *AItem);
    void FitInnerPanel();
    // A removed menu is dropped from every item and every button that shows it.
    void MenuRemoved(QObject *AMenu);
    void WatchMenu(QMenu *AMenu);
    int Scaled(int AValue) const;
    int TextWidth(const QString &AText) const;

    bool FAutoSize = false;
    TQuorrelAlign FAlign = TQuorrelAlign::alTop;
    QPointer<TQuorrelPanel> FPanel;
    TQuorrelDefaults FDefaults;
    QPointer<TCustomImageList> FImages;
    int FImageSize = 16;
    TQuorrelCollection FItems;
    TQuorrelOptions FOptions{TQuorrelOption::opShowHints};
    int FExtent = 0; // the length of the arranged buttons along the bar
    bool FDestroying = false;
    QList<QPointer<QMenu>> FWatchedMenus;
};
