/*
 * Turns a list of items into a row or column of tool buttons that scrolls when it is longer than
 * the bar. An item holds the state, and its setters lead through RefreshButton to UpdateButton,
 * which copies that state to the widget and sizes it along the bar. ArrangeButtons then hides
 * superfluous separators, places the widgets on an inner panel and records their total length, by
 * which the scroller moves the panel. A linked action feeds its changes into the item, and a click
 * runs the item's handler or triggers the action. Wrap changes to several items in BeginUpdate and
 * EndUpdate: refreshes in between are dropped and the outermost EndUpdate rebuilds the whole bar.
 */
#include "app/framework/Quorrel.Control.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Sizes are written for 96 dots per inch and rounded to the nearest pixel: 16 becomes 24 at 144
// dpi, and 3 becomes 4 at 120 dpi (3.75). Without a widget the value stays as it is.
int QuorrelScaledFor(const QWidget *AWidget, int AValue)
{
    const double factor = AWidget ? AWidget->logicalDpiX() / 96.0 : 1.0;
    return static_cast<int>(std::lround(AValue * factor));
}

// An action's handler, as far as the bar can tell (see the header).
bool QuorrelActionHasHandler(const QAction *AAction)
{
    // A property that was never set reads as false, so a plain QAction counts as having a handler.
    // "NoExecuteHandler" takes that away and "DummyHandler" gives it back.
    return AAction &&
           (!AAction->property("NoExecuteHandler").toBool() || AAction->property("DummyHandler").toBool());
}

// Tells a handler that merely keeps the action enabled from one that does work; UpdateButton needs
// the difference to decide on a split arrow.
bool QuorrelActionHasPlaceholder(const QAction *AAction)
{
    return AAction && AAction->property("DummyHandler").toBool();
}

bool QuorrelIsSeparator(TQuorrelItemStyle AStyle)
{
    return AStyle == TQuorrelItemStyle::stDivider || AStyle == TQuorrelItemStyle::stSpace;
}

// The bar's drawing stays off while its buttons are placed. Only drawing the bar itself switched
// off is switched on again: a bar rebuilt while a parent holds the drawing of its children off
// must not take that state as its own, or it would never draw again once the parent lets go.
class TDrawingOff
{
public:
    explicit TDrawingOff(QWidget *AWidget) : FWidget(AWidget), FSwitched(AWidget->updatesEnabled())
    {
        // Guards may nest: Rebuild holds one while ArrangeButtons makes another. The inner one
        // finds drawing already off and leaves it alone, so the bar is drawn once, when the outer
        // guard ends.
        if (FSwitched)
            FWidget->setUpdatesEnabled(false);
    }
    ~TDrawingOff()
    {
        if (FSwitched)
            FWidget->setUpdatesEnabled(true);
    }
    TDrawingOff(const TDrawingOff &) = delete;
    TDrawingOff &operator=(const TDrawingOff &) = delete;

private:
    QWidget *FWidget;
    bool FSwitched;
};

} // namespace

// ---- Small parts ----

void TQuorrelItemCounter::SetValue(int AValue)
{
    // An equal value ends here, so the owner's change handler is not run for it.
    if (AValue == FValue)
        return;
    FValue = AValue;
    if (OnChange)
        OnChange();
}

void TQuorrelItemCounter::SetVisible(bool AValue)
{
    if (AValue == FVisible)
        return;
    FVisible = AValue;
    if (OnChange)
        OnChange();
}

// OnChange is not copied: the target goes on reporting to its own owner. It reports after the
// fields are in place, even when the values were the same before.
void TQuorrelItemCounter::Assign(const TQuorrelItemCounter &ASource)
{
    Colors.Assign(ASource.Colors);
    FontSize = ASource.FontSize;
    FValue = ASource.FValue;
    FVisible = ASource.FVisible;
    if (OnChange)
        OnChange();
}

// The bar hooks OnChange to Rebuild, so an equal value must stop here or it would cost a full
// rebuild.
void TQuorrelDefaults::Set(int &AField, int AValue)
{
    if (AField == AValue)
        return;
    AField = AValue;
    if (OnChange)
        OnChange();
}

// The fields are written directly and reported together, which gives one rebuild instead of up to
// five through Set.
void TQuorrelDefaults::Assign(const TQuorrelDefaults &ASource)
{
    FButtonSize = ASource.FButtonSize;
    FDividerMargin = ASource.FDividerMargin;
    FDividerSize = ASource.FDividerSize;
    FTextMargin = ASource.FTextMargin;
    FTextOffset = ASource.FTextOffset;
    if (OnChange)
        OnChange();
}

void TQuorrelItemDropdown::SetVisible(bool AValue)
{
    if (AValue == FVisible)
        return;
    FVisible = AValue;
    if (OnChange)
        OnChange();
}

// ButtonWidth and Hint are plain fields that report nothing when set by themselves; the button
// takes them over at its next update.
void TQuorrelItemDropdown::Assign(const TQuorrelItemDropdown &ASource)
{
    ButtonWidth = ASource.ButtonWidth;
    Hint = ASource.Hint;
    FVisible = ASource.FVisible;
    if (OnChange)
        OnChange();
}

TQuorrelPanel::TQuorrelPanel(QWidget *AParent) : QFrame(AParent)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
}

// ---- Speed button ----

TQuorrelSpeedButton::TQuorrelSpeedButton(QWidget *AParent) : QToolButton(AParent)
{
    setAutoRaise(true);
    // A click must not pull the keyboard focus to the button. Mouse tracking makes move events
    // arrive with no button held, which OnMouseMove relies on.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    connect(this, &QToolButton::clicked, this, [this] { Click(); });
}

void TQuorrelSpeedButton::SetImages(TCustomImageList *AValue)
{
    // Lists are compared by address: handing over the same list again after its pictures changed
    // causes no repaint.
    if (FImages == AValue)
        return;
    FImages = AValue;
    update();
}

void TQuorrelSpeedButton::SetImageSize(int AValue)
{
    if (FImageSize == AValue)
        return;
    FImageSize = AValue;
    setIconSize(QSize(AValue, AValue));
    update();
}

void TQuorrelSpeedButton::SetImageIndex(int AValue)
{
    if (FImageIndex == AValue)
        return;
    FImageIndex = AValue;
    update();
}

void TQuorrelSpeedButton::SetTextOffset(int AValue)
{
    if (FTextOffset == AValue)
        return;
    FTextOffset = AValue;
    update();
}

void TQuorrelSpeedButton::SetShowCaption(bool AValue)
{
    if (FShowCaption == AValue)
        return;
    FShowCaption = AValue;
    update();
}

void TQuorrelSpeedButton::SetLayout(TButtonLayout AValue)
{
    if (FLayout == AValue)
        return;
    FLayout = AValue;
    update();
}

void TQuorrelSpeedButton::SetMargin(int AValue)
{
    // A negative margin is kept as given but drawn as 0.
    if (FMargin == AValue)
        return;
    FMargin = AValue;
    update();
}

void TQuorrelSpeedButton::SetButtonStyle(TToolButtonStyle AValue)
{
    if (FButtonStyle == AValue)
        return;
    FButtonStyle = AValue;
    update();
}

// This is a flag of its own, separate from the checked state of QToolButton; PaintButton
// translates it into the pressed look.
void TQuorrelSpeedButton::SetDown(bool AValue)
{
    if (FDown == AValue)
        return;
    FDown = AValue;
    update();
}

QSize TQuorrelSpeedButton::sizeHint() const
{
    // Once the button has a size, that size is its hint, so a layout does not undo the width or
    // height UpdateButton worked out.
    return size().isValid() && !size().isEmpty() ? size() : QToolButton::sizeHint();
}

// A picture of the image list comes first; with no list, or an index outside it such as -1, the
// action's icon is used. A null pixmap means there is nothing to draw, and PaintButton then gives
// the room to the caption.
QPixmap TQuorrelSpeedButton::Glyph() const
{
    QIcon icon;
    if (FImages && FImageIndex >= 0 && FImageIndex < FImages->Count())
        icon = QIcon(QPixmap::fromImage(FImages->Image(FImageIndex)));
    else if (FAction)
        icon = FAction->icon();
    if (icon.isNull())
        return {};
    // The list's width sets the size even when the icon comes from the action, so both kinds of
    // picture line up on one bar.
    const int size = FImages ? FImages->Width() : FImageSize;
    const bool grayed = !isEnabled() && DisabledGlyphKind.Contains(TDisabledGlyph::dgGrayed);
    // The size is in logical pixels: 16 on a display with ratio 2 can give a pixmap 32 pixels
    // wide. The size and the disabled look are settled here, before any reflection is added.
    QPixmap pixmap =
        icon.pixmap(QSize(size, size), devicePixelRatioF(), grayed ? QIcon::Disabled : QIcon::Normal);
    // The image is a third taller than the picture: 48 pixels become 64, so just the first 16 rows
    // of the mirror image fit and the rest is cut off.
    if (Reflected) {
        // The picture stands on its mirror image, fading out below it.
        QImage image(pixmap.width(), pixmap.height() + pixmap.height() / 3,
                     QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, the painter counts in logical units. That is why the mirror's y is
        // divided by it: a picture 32 pixels high at ratio 2 ends at y = 16.
        image.setDevicePixelRatio(pixmap.devicePixelRatio());
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.drawPixmap(0, 0, pixmap);
        painter.setOpacity(0.3);
        painter.drawImage(0, pixmap.height() / pixmap.devicePixelRatio(),
                          pixmap.toImage().mirrored(false, true));
        // The painter has to let go of the image before the image is turned into a pixmap.
        painter.end();
        pixmap = QPixmap::fromImage(image);
    }
    return pixmap;
}

// Draws in layers: frame, picture, caption, arrow. AArrowWidth pixels at the right are kept for
// the arrow; 0 means no arrow, and the full width makes the whole button an arrow.
void TQuorrelSpeedButton::PaintButton(QPainter &APainter, int AArrowWidth, QColor AArrowColor,
                                      bool ASplitLine)
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Text, icon and menu marks are taken out of the option so that the style draws just the
    // frame; otherwise they would appear twice.
    option.text.clear();
    option.icon = QIcon();
    option.features &= ~(QStyleOptionToolButton::Menu | QStyleOptionToolButton::HasMenu);
    if (FDown)
        option.state |= QStyle::State_On | QStyle::State_Sunken;
    // An auto-raise button gets its frame when it is down, pressed or under the mouse; at rest it
    // stays flat on the bar.
    if (!autoRaise() || FDown || (option.state & QStyle::State_MouseOver) || isDown())
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &APainter, this);

    QRect area = rect().adjusted(0, 0, -AArrowWidth, 0);
    const QPixmap glyph = Glyph();
    const QSize glyphSize = glyph.isNull() ? QSize() : glyph.deviceIndependentSize().toSize();
    const QString caption = FShowCaption ? text() : QString();
    const QFontMetrics metrics(font());
    const int spacing = 3;
    const int offset = FTextOffset;
    APainter.save();
    // The two fadings multiply: a disabled blended button with Blend 40 is drawn at 0.5 * 0.6 =
    // 0.3. A Blend of 100 or more makes the picture vanish.
    if (!isEnabled() && DisabledGlyphKind.Contains(TDisabledGlyph::dgBlended))
        APainter.setOpacity(0.5);
    if (Blend > 0)
        APainter.setOpacity(APainter.opacity() * std::max(0, 100 - Blend) / 100.0);
    QRect textRect;
    if (FLayout == TButtonLayout::blGlyphLeft || FLayout == TButtonLayout::blGlyphRight) {
        const bool left = FLayout == TButtonLayout::blGlyphLeft;
        int x = area.left() + std::max(0, FMargin);
        // With margin 3 and a picture 16 wide on the left, the caption starts at 3 + 16 + 3 = 22,
        // plus the text offset. Without a picture it starts right after the margin.
        if (!glyph.isNull()) {
            const int gx = left ? x : area.right() - std::max(0, FMargin) - glyphSize.width();
            APainter.drawPixmap(gx, area.top() + (area.height() - glyphSize.height()) / 2, glyph);
            if (left)
                x += glyphSize.width() + spacing;
        }
        textRect = QRect(x + offset, area.top(), area.right() - x - offset, area.height());
    } else {
        // Picture, gap and caption are centred as one block. In a height of 40 with a 16 pixel
        // picture and a 12 pixel line, the block is 31 high, so the picture starts at 4 and the
        // caption at 23. The gap counts only when both are there.
        const int textHeight = caption.isEmpty() ? 0 : metrics.height();
        const int total =
            glyphSize.height() + (caption.isEmpty() || glyph.isNull() ? 0 : spacing) + textHeight;
        int y = area.top() + (area.height() - total) / 2;
        if (!glyph.isNull()) {
            APainter.drawPixmap(area.left() + (area.width() - glyphSize.width()) / 2, y, glyph);
            y += glyphSize.height() + spacing;
        }
        textRect = QRect(area.left(), y + offset, area.width(), textHeight);
        // With no picture the caption gets the full height and is centred in it, moved down by the
        // offset.
        if (glyph.isNull())
            textRect = QRect(area.left(), area.top() + offset, area.width(), area.height());
    }
    // Restoring here ends the fading, so it touches the picture alone; the caption shows its
    // disabled state through the palette colour.
    APainter.restore();
    if (!caption.isEmpty()) {
        APainter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        APainter.setFont(font());
        const Qt::Alignment horizontal =
            (FLayout == TButtonLayout::blGlyphLeft) ? Qt::AlignLeft : TextAlignment;
        // A caption that is too long ends in an ellipsis. The width is kept at 1 or more because
        // margin, picture and offset can use up a narrow button and leave a negative width.
        APainter.drawText(textRect, int(horizontal | Qt::AlignVCenter) | Qt::TextShowMnemonic,
                          metrics.elidedText(caption, Qt::ElideRight, std::max(1, textRect.width())));
    }
    if (AArrowWidth > 0) {
        // QRect's right edge is the last pixel inside, hence the + 1: a button 100 wide with a 16
        // pixel arrow gets the strip from 84 to 99.
        const QRect strip(rect().right() - AArrowWidth + 1, 0, AArrowWidth, height());
        if (ASplitLine) {
            APainter.setPen(palette().color(QPalette::Mid));
            APainter.drawLine(strip.left(), strip.top() + 4, strip.left(), strip.bottom() - 4);
        }
        const QPointF centre = QRectF(strip).center();
        // The arrow grows with its strip, 3.2 pixels to each side of the centre for 16, and keeps
        // at least 2 so that it stays readable in a narrow one.
        const double half = std::max(2.0, AArrowWidth / 5.0);
        const QPolygonF arrow{QPointF(centre.x() - half, centre.y() - half / 2),
                              QPointF(centre.x() + half, centre.y() - half / 2),
                              QPointF(centre.x(), centre.y() + half / 2)};
        APainter.setRenderHint(QPainter::Antialiasing);
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(AArrowColor);
        APainter.drawPolygon(arrow);
    }
}

void TQuorrelSpeedButton::enterEvent(QEnterEvent *AEvent)
{
    QToolButton::enterEvent(AEvent);
    // The action's hint reaches whoever shows hints, as it does from a menu item.
    if (FAction)
        FAction->hover();
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TQuorrelSpeedButton::leaveEvent(QEvent *AEvent)
{
    QToolButton::leaveEvent(AEvent);
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TQuorrelSpeedButton::mouseMoveEvent(QMouseEvent *AEvent)
{
    QToolButton::mouseMoveEvent(AEvent);
    if (OnMouseMove)
        OnMouseMove(this, AEvent->position().toPoint());
}

// The group is settled before the handler runs, so the handler sees the new Down states. A button
// that is down goes up on a second click if AllowAllUp is set and otherwise stays down.
void TQuorrelSpeedButton::Click()
{
    // A button of a group without action keeps one of its group down; an action keeps its own state.
    if (GroupIndex != 0 && !FAction) {
        if (FDown && AllowAllUp)
            SetDown(false);
        else if (!FDown) {
            SetDown(true);
            if (QWidget *parent = parentWidget())
                for (auto *sibling :
                     parent->findChildren<TQuorrelSpeedButton *>(QString(), Qt::FindDirectChildrenOnly))
                    if (sibling != this && sibling->GroupIndex == GroupIndex)
                        sibling->SetDown(false);
        }
    }
    // One or the other, not both: an item's OnClick usually triggers the same action, and running
    // both would carry out the command twice.
    if (OnClick)
        OnClick(this);
    else if (FAction)
        FAction->trigger();
}

// ---- Bar button ----

TQuorrelControl::TQuorrelControl(QWidget *AParent) : TQuorrelSpeedButton(AParent)
{
    setProperty("skinSection", QStringLiteral("TOOLBUTTON"));
}

TColor TQuorrelControl::ArrowColor() const
{
    // A disabled arrow is grey whatever colour was set.
    return isEnabled() ? FArrowColor : TColor(0x808080);
}

void TQuorrelControl::SetStyle(TQuorrelControlStyle AValue)
{
    if (FStyle == AValue)
        return;
    FStyle = AValue;
    update();
}

void TQuorrelControl::mousePressEvent(QMouseEvent *AEvent)
{
    if (!IgnoreFocus) {
        // The inner panel of the bar takes the focus when it can.
        QWidget *owner = parentWidget();
        // Climbs until the next parent is the bar, which ends at the inner panel whether the
        // button sits directly on it or on an item panel of its own. Outside a bar the climb ends
        // at the topmost widget.
        while (owner && owner->parentWidget() && !qobject_cast<TQuorrel *>(owner->parentWidget()))
            owner = owner->parentWidget();
        if (owner && owner->focusPolicy() != Qt::NoFocus && owner->isEnabled() && owner->isVisible())
            owner->setFocus(Qt::MouseFocusReason);
    }
    QMenu *menu = DropdownMenu();
    // The press opens the menu when the button shows the arrow itself or has no click handler. A
    // button with a separate split arrow has DropdownButtonVisible off, so its press goes on to
    // become a normal click.
    if (isEnabled() && AEvent->button() == Qt::LeftButton && menu && (DropdownButtonVisible || !OnClick)) {
        // A split arrow opens the menu under the button it belongs to, so the menu lines up with
        // that button's left edge and not with the arrow.
        TQuorrelControl *base = MainControl ? MainControl.data() : this;
        const int x = Orientation == TPageScrollerOrientation::soVertical && logicalDpiX() != 96
                          ? base->Margins.left()
                          : 0;
        const QPoint at = base->mapToGlobal(QPoint(x, base->height()));
        if (OnBeforeMenuDropdown)
            OnBeforeMenuDropdown(this);
        // exec runs an event loop of its own, in which a chosen command may rebuild the bar and
        // delete this button. After it returns, members may be touched only if the guard still
        // holds.
        QPointer<TQuorrelControl> self(this);
        AEvent->accept();
        // The press that closes the menu over this button ends with the menu: it is not handed on
        // to the button, so it never opens the menu again.
        menu->setAttribute(Qt::WA_NoMouseReplay, false);
        menu->setNoReplayFor(this);
        menu->exec(at);
        if (!self)
            return;
        // The button may have missed the mouse leaving while the menu was open. The hover flag is
        // set again from the real cursor position, or the raised frame could stay behind.
        setAttribute(Qt::WA_UnderMouse, rect().contains(mapFromGlobal(QCursor::pos())));
        update();
        // The base class does not see this press, so the button is not left pressed and no click
        // follows.
        return;
    }
    QToolButton::mousePressEvent(AEvent);
}

void TQuorrelControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor arrow = ColorToQColor(ArrowColor(), palette());
    // Separators and split arrows are the same widget class as buttons; the style picks what is
    // drawn. A space draws nothing.
    switch (FStyle) {
    case TQuorrelControlStyle::csSpace:
        return;
    case TQuorrelControlStyle::csVerticalDivider: {
        // A dark line with a light one beside it looks like a groove. With margin 4 in a height of
        // 34, both run from y = 4 to y = 29.
        const int x = width() / 2;
        const int m = std::max(0, Margin());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(x, m, x, height() - 1 - m);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(x + 1, m, x + 1, height() - 1 - m);
        return;
    }
    case TQuorrelControlStyle::csHorizontalDivider: {
        const int y = height() / 2;
        const int m = std::max(0, Margin());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(m, y, width() - 1 - m, y);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(m, y + 1, width() - 1 - m, y + 1);
        return;
    }
    case TQuorrelControlStyle::csDropdown:
        // The arrow strip takes the full width, which leaves no room for picture or caption.
        PaintButton(painter, width(), arrow, SplitterStyle == TSplitterStyle::dsLine);
        return;
    case TQuorrelControlStyle::csButton:
        break;
    }
    // A button without a separate arrow widget draws the arrow in its own right-hand part, for
    // which UpdateButton has widened it.
    const bool ownArrow = DropdownButtonVisible && DropdownMenu();
    PaintButton(painter, ownArrow ? QuorrelScaledFor(this, 16) : 0, arrow,
                ownArrow && SplitterStyle == TSplitterStyle::dsLine && (OnClick || Action()));
}

// ---- Items ----

TQuorrelItemActionLink::~TQuorrelItemActionLink()
{
    // The connections use the action as their context, so Qt would not cut them when the item
    // goes. Left in place, the next change of the action would call into a deleted item.
    QObject::disconnect(Changed);
    QObject::disconnect(Destroyed);
}

TQuorrelCollectionItem::TQuorrelCollectionItem(TQuorrelCollection *ACollection) : FCollection(ACollection)
{
    // Both handlers keep the address of this item. The collection therefore holds items by
    // pointer, and moving one in the list leaves its address alone.
    FCounter.OnChange = [this] { CounterChanged(); };
    FDropdown.OnChange = [this] { DropdownChanged(); };
}

TQuorrelCollectionItem::~TQuorrelCollectionItem()
{
    // The link goes first so that no signal of the action reaches an item whose widgets are being
    // deleted. The widget pointers are guarded: if the bar's panel was deleted earlier and took
    // them along, they are null and the deletes do nothing.
    FActionLink.reset();
    delete DropdownButton.data();
    delete Button.data();
    delete ButtonPanel.data();
}

TQuorrel *TQuorrelCollectionItem::Bar() const
{
    return FCollection ? FCollection->Owner() : nullptr;
}

int TQuorrelCollectionItem::Index() const
{
    return FCollection ? FCollection->IndexOf(this) : -1;
}

void TQuorrelCollectionItem::SetIndex(int AValue)
{
    if (FCollection)
        FCollection->Move(Index(), AValue);
}

QString TQuorrelCollectionItem::GetDisplayName() const
{
    if (QuorrelIsSeparator(FStyle))
        return QString(10, QLatin1Char('-'));
    return FName.isEmpty() ? QStringLiteral("(unnamed)") : FName;
}

QString TQuorrelCollectionItem::FormatCaption(const QString &AText) const
{
    TQuorrel *bar = Bar();
    if (bar && bar->Options().Contains(TQuorrelOption::opFormatCaptions))
        return bar->FormatItemCaption(AText);
    return AText;
}

void TQuorrelCollectionItem::InitiateAction()
{
    // Takes the action's values over whatever the item holds, but leaves the button as it is until
    // the next refresh.
    if (QAction *action = Action())
        ActionChange(action, false);
}

void TQuorrelCollectionItem::Assign(const TQuorrelCollectionItem &ASource)
{
    if (&ASource == this)
        return;
    // The action comes first because linking overwrites caption, hint, image, state and click
    // handler with its values; the source's own values, copied below, then win.
    SetAction(ASource.Action());
    FAllowAllUp = ASource.FAllowAllUp;
    FCaption = ASource.FCaption;
    FChecked = ASource.FChecked;
    // This reports a change while OnCounterChanged is still the target's old handler; the source's
    // handler is copied further down.
    FCounter.Assign(ASource.FCounter);
    Cursor = ASource.Cursor;
    FDown = ASource.FDown;
    FDropdown.Assign(ASource.FDropdown);
    // The setter is used here because the target's bar has to watch the menu for its end. Most
    // other fields are copied directly, without a refresh, so the button follows at the next
    // update.
    SetDropdownMenu(ASource.DropdownMenu());
    FEnabled = ASource.FEnabled;
    FFlat = ASource.FFlat;
    FGroupIndex = ASource.FGroupIndex;
    FHint = ASource.FHint;
    FImageIndex = ASource.FImageIndex;
    FLayout = ASource.FLayout;
    FName = ASource.FName;
    OnClick = ASource.OnClick;
    OnCounterChanged = ASource.OnCounterChanged;
    OnMouseEnter = ASource.OnMouseEnter;
    OnMouseLeave = ASource.OnMouseLeave;
    OnMouseMove = ASource.OnMouseMove;
    FStyle = ASource.FStyle;
    Tag = ASource.Tag;
    FVisible = ASource.FVisible;
    FBlend = ASource.FBlend;
    FDisabledGlyphKind = ASource.FDisabledGlyphKind;
    FReflected = ASource.FReflected;
    FTextOffset = ASource.FTextOffset;
}

void TQuorrelCollectionItem::RefreshButton()
{
    if (TQuorrel *bar = Bar()) {
        // Does nothing while an update is open or before the bar was first built; the rebuild that
        // follows covers the item.
        bar->Assign(this);
        if (Button)
            Button->update();
    }
}

// ActionChange calls many setters in a row, and its callers that show the result refresh once
// afterwards. Without this test, an action that changes caption, hint and image would update the
// button three extra times. A value set by hand on a linked item shows at the next refresh.
void TQuorrelCollectionItem::RefreshUnlinked()
{
    if (!Action())
        RefreshButton();
}

QAction *TQuorrelCollectionItem::Action() const
{
    return FActionLink ? FActionLink->Action.data() : nullptr;
}

void TQuorrelCollectionItem::SetAction(QAction *AValue)
{
    // Null just cuts the link: caption, hint and click handler taken from the old action stay in
    // the item.
    if (!AValue) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink)
        FActionLink = std::make_unique<TQuorrelItemActionLink>(this);
    // Setting the same action again makes no second connection but still takes its current values
    // anew, over changes made to the item since.
    if (FActionLink->Action != AValue) {
        QObject::disconnect(FActionLink->Changed);
        QObject::disconnect(FActionLink->Destroyed);
        FActionLink->Action = AValue;
        FActionLink->Changed = QObject::connect(AValue, &QAction::changed, AValue, [this, AValue] {
            // The action's changes reach the item and show on its button at once.
            if (Action() != AValue)
                return;
            // SetVisible already arranges the bar, but before the button is refreshed. An item
            // that becomes visible may gain its split arrow in the refresh and grow wider, so the
            // bar is arranged once more with the final sizes.
            const bool visible = FVisible;
            ActionChange(AValue, false);
            RefreshButton();
            if (visible != FVisible && FStyle == TQuorrelItemStyle::stButton)
                if (TQuorrel *bar = Bar(); bar && bar->Items().UpdateCount() == 0)
                    bar->ArrangeButtons();
        });
        // The item outlives its action and keeps its caption and picture. Its click handler stays
        // too but holds a guarded pointer, so a click then finds no action to trigger.
        FActionLink->Destroyed = QObject::connect(AValue, &QObject::destroyed, AValue, [this] {
            FActionLink.reset();
            RefreshButton();
        });
    }
    ActionChange(AValue, false);
    RefreshButton();
}

// With ACheckDefaults, values the item has set itself are kept: a value is taken over only where
// the item's is still the default, such as an empty caption, image -1, group 0, or enabled and
// visible still on. Without it, everything but an existing name is replaced.
void TQuorrelCollectionItem::ActionChange(QAction *AAction, bool ACheckDefaults)
{
    if (!AAction)
        return;
    if (!ACheckDefaults || FCaption.isEmpty())
        SetCaption(AAction->text());
    if (FName.isEmpty()) {
        QString name = AAction->objectName();
        // The first "Action" is cut out wherever it stands: both "ActionFileOpen" and
        // "FileOpenAction" become "FileOpen".
        const qsizetype at = name.indexOf(QLatin1String("Action"));
        if (at >= 0)
            name.remove(at, 6);
        // A second item of the same action stays unnamed: the name is only a key to look items up.
        if (!name.isEmpty() && !(FStyle == TQuorrelItemStyle::stButton && FCollection &&
                                 FCollection->DoesNameExist(name.trimmed())))
            SetName(name);
    }
    if (!ACheckDefaults || FEnabled)
        SetEnabled(AAction->isEnabled());
    // QAction has no group or image number, so they travel as dynamic properties; a missing one
    // counts as 0 here and as -1 for the image.
    const QVariant group = AAction->property("GroupIndex");
    if (!ACheckDefaults || FGroupIndex == 0)
        SetGroupIndex(group.isValid() ? group.toInt() : 0);
    const QVariant image = AAction->property("ImageIndex");
    if (!ACheckDefaults || FImageIndex == -1)
        SetImageIndex(image.isValid() ? image.toInt() : -1);
    // Qt gives the action's text when no tool tip was set, so the hint may equal the caption;
    // UpdateButton leaves such a hint out.
    if (!ACheckDefaults || FHint.isEmpty())
        SetHint(AAction->toolTip());
    if (!ACheckDefaults || FVisible)
        SetVisible(AAction->isVisible());
    if (!ACheckDefaults || !OnClick) {
        // The handler holds the action and not the item, so Assign can copy it to another item.
        // With no handler, OnClick stays empty, and a press on a button with a menu then opens the
        // menu at once.
        if (QuorrelActionHasHandler(AAction)) {
            QPointer<QAction> action(AAction);
            OnClick = [action](QObject *) {
                if (action)
                    action->trigger();
            };
        } else
            OnClick = nullptr;
    }
}

void TQuorrelCollectionItem::SetAllowAllUp(bool AValue)
{
    if (FAllowAllUp == AValue)
        return;
    FAllowAllUp = AValue;
    // Refreshes even with an action linked, because ActionChange does not touch this value and no
    // later refresh would follow.
    RefreshButton();
}

void TQuorrelCollectionItem::SetCaption(const QString &AValue)
{
    if (FCaption == AValue)
        return;
    FCaption = AValue;
    RefreshUnlinked();
}

void TQuorrelCollectionItem::SetChecked(bool AValue)
{
    if (FChecked == AValue)
        return;
    FChecked = AValue;
    RefreshUnlinked();
}

void TQuorrelCollectionItem::SetDown(bool AValue)
{
    if (FDown == AValue)
        return;
    FDown = AValue;
    RefreshButton();
}

void TQuorrelCollectionItem::SetDropdownMenu(QMenu *AValue)
{
    if (FDropdownMenu == AValue)
        return;
    FDropdownMenu = AValue;
    // The bar must know the menu before the button shows it, so that the references are dropped
    // when the menu is deleted.
    if (TQuorrel *bar = Bar())
        bar->WatchMenu(AValue);
    RefreshButton();
}

void TQuorrelCollectionItem::SetEnabled(bool AValue)
{
    if (FEnabled == AValue)
        return;
    FEnabled = AValue;
    RefreshUnlinked();
    // The arrow is a widget of its own and is switched here directly, since the refresh above is
    // skipped for an item with an action.
    if (DropdownButton)
        DropdownButton->setEnabled(AValue);
}

void TQuorrelCollectionItem::SetFlat(bool AValue)
{
    if (FFlat == AValue)
        return;
    FFlat = AValue;
    RefreshButton();
}

void TQuorrelCollectionItem::SetGroupIndex(int AValue)
{
    if (FGroupIndex == AValue)
        return;
    FGroupIndex = AValue;
    RefreshUnlinked();
}

void TQuorrelCollectionItem::SetHint(const QString &AValue)
{
    if (FHint == AValue)
        return;
    FHint = AValue;
    RefreshUnlinked();
}

void TQuorrelCollectionItem::SetImageIndex(int AValue)
{
    if (FImageIndex == AValue)
        return;
    FImageIndex = AValue;
    RefreshUnlinked();
}

void TQuorrelCollectionItem::SetLayout(TButtonLayout AValue)
{
    if (FLayout == AValue)
        return;
    FLayout = AValue;
    RefreshButton();
}

void TQuorrelCollectionItem::SetName(const QString &AValue)
{
    const QString name = AValue.trimmed();
    if (FName == name)
        return;
    // An empty name is accepted for several items; it means that the item cannot be looked up by
    // name.
    if (name.isEmpty()) {
        FName.clear();
        return;
    }
    // Names of buttons are unique within the bar, ignoring case: with "Open" present, "open" is
    // refused by an exception. Separators are not checked.
    if (FStyle == TQuorrelItemStyle::stButton && FCollection && FCollection->DoesNameExist(name))
        throw EQuorrelException(QStringLiteral("String list does not allow duplicates"));
    FName = name;
}

void TQuorrelCollectionItem::SetStyle(TQuorrelItemStyle AValue)
{
    if (FStyle == AValue)
        return;
    FStyle = AValue;
    RefreshButton();
}

void TQuorrelCollectionItem::SetVisible(bool AValue)
{
    if (FVisible == AValue)
        return;
    FVisible = AValue;
    RefreshUnlinked();
    if (DropdownButton)
        DropdownButton->setVisible(AValue && FDropdown.Visible());
    // A button that appears or goes shifts those after it and can make separators superfluous.
    // Separators do not start this themselves, since ArrangeButtons decides on their visibility.
    // During an update the closing rebuild does the work.
    if (FStyle == TQuorrelItemStyle::stButton)
        if (TQuorrel *bar = Bar(); bar && bar->Items().UpdateCount() == 0)
            bar->ArrangeButtons();
}

void TQuorrelCollectionItem::SetBlend(int AValue)
{
    if (FBlend == AValue)
        return;
    FBlend = AValue;
    RefreshButton();
}

void TQuorrelCollectionItem::SetDisabledGlyphKind(TDisabledGlyphKind AValue)
{
    if (FDisabledGlyphKind == AValue)
        return;
    FDisabledGlyphKind = AValue;
    RefreshButton();
}

void TQuorrelCollectionItem::SetReflected(bool AValue)
{
    if (FReflected == AValue)
        return;
    FReflected = AValue;
    RefreshButton();
}

void TQuorrelCollectionItem::SetTextOffset(int AValue)
{
    if (FTextOffset == AValue)
        return;
    FTextOffset = AValue;
    RefreshButton();
}

void TQuorrelCollectionItem::CounterChanged()
{
    if (OnCounterChanged) {
        // The handler may pick another picture for the new count. The result goes straight into
        // the field, as the refresh below covers it.
        int image = FImageIndex;
        OnCounterChanged(this, FCounter.Value(), image);
        FImageIndex = image;
    }
    RefreshButton();
}

void TQuorrelCollectionItem::DropdownChanged()
{
    // The order matters: the refresh creates or removes the split arrow and so changes the item's
    // width, which the arrangement then uses.
    RefreshButton();
    if (TQuorrel *bar = Bar(); bar && bar->Items().UpdateCount() == 0)
        bar->ArrangeButtons();
}

// ---- Collection ----

TQuorrelCollection::~TQuorrelCollection()
{
    // Unlike Clear, this opens and closes no update, so the owner is not asked to rebuild.
    FItems.clear();
}

TQuorrelCollectionItem *TQuorrelCollection::GetItem(int AIndex) const
{
    // The pointer returned stays good while other items are added or moved, since the list moves
    // only the owning pointers; it ends when its item is deleted.
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return FItems[size_t(AIndex)].get();
}

TQuorrelCollectionItem *TQuorrelCollection::Add()
{
    // The new item has no button yet. It gets one when the bar next updates the item, and its
    // place when the bar is arranged.
    FItems.push_back(std::make_unique<TQuorrelCollectionItem>(this));
    return FItems.back().get();
}

TQuorrelCollectionItem *TQuorrelCollection::Insert(int AIndex)
{
    // Appends and then moves into place, so an index outside the list is brought to the nearest
    // end and raises no error.
    TQuorrelCollectionItem *item = Add();
    Move(Count() - 1, AIndex);
    return item;
}

void TQuorrelCollection::Delete(int AIndex)
{
    // Called for its range check: a wrong index raises the list error before anything is erased.
    GetItem(AIndex);
    FItems.erase(FItems.begin() + AIndex);
}

void TQuorrelCollection::Clear()
{
    BeginUpdate();
    FItems.clear();
    EndUpdate();
}

// ATo is the place after the move: taking A from 0 to 2 in A B C gives B C A. It changes the order
// of the items alone; the buttons follow when the bar is next arranged.
void TQuorrelCollection::Move(int AFrom, int ATo)
{
    if (AFrom < 0 || AFrom >= Count())
        return;
    // After the erase the list is one shorter, so the largest ATo allowed here is exactly its end,
    // where an insert is still valid.
    ATo = std::clamp(ATo, 0, Count() - 1);
    if (AFrom == ATo)
        return;
    auto item = std::move(FItems[size_t(AFrom)]);
    FItems.erase(FItems.begin() + AFrom);
    FItems.insert(FItems.begin() + ATo, std::move(item));
}

int TQuorrelCollection::IndexOf(const TQuorrelCollectionItem *AItem) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == AItem)
            return int(i);
    return -1;
}

bool TQuorrelCollection::DoesNameExist(const QString &AName) const
{
    return std::any_of(FItems.begin(), FItems.end(), [&AName](const auto &AItem) {
        // Ignores case as FindItemByName does, so two buttons whose names the lookup could not
        // tell apart are seen as duplicates.
        return AItem->Name().compare(AName, Qt::CaseInsensitive) == 0;
    });
}

void TQuorrelCollection::EndUpdate()
{
    // Updates nest, and just the outermost end rebuilds. An end without a begin keeps the count at
    // 0 and still rebuilds.
    if (FUpdateCount > 0)
        --FUpdateCount;
    if (FUpdateCount == 0 && FOwner && !FOwner->FDestroying)
        FOwner->Rebuild();
}

void TQuorrelCollection::Assign(const TQuorrelCollection &ASource)
{
    if (&ASource == this)
        return;
    // Inside the update the refreshes of the copied items are dropped, and one rebuild makes all
    // the buttons at the end.
    BeginUpdate();
    FItems.clear();
    for (const auto &item : ASource.FItems)
        Add()->Assign(*item);
    EndUpdate();
}

// ---- Page scroller ----

TQuorrelPageScroller::TQuorrelPageScroller(QWidget *AParent) : QWidget(AParent)
{
    const auto arrow = [this](const char *AName) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(AName));
        button->setAutoRaise(true);
        // Holding an arrow down keeps scrolling. The arrows stay hidden until UpdateScroller finds
        // content longer than the view.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        return button;
    };
    FButtonBack = arrow("ScrollBack");
    FButtonForward = arrow("ScrollForward");
    // The position may leave its range here; SetPosition has UpdateScroller bring it back.
    connect(FButtonBack, &QToolButton::clicked, this, [this] { SetPosition(FPosition - ScrollStep); });
    connect(FButtonForward, &QToolButton::clicked, this, [this] { SetPosition(FPosition + ScrollStep); });
    // Comes last because it sets the arrow types of both buttons and lays them out.
    SetOrientation(TPageScrollerOrientation::soHorizontal);
}

void TQuorrelPageScroller::SetOrientation(TPageScrollerOrientation AValue)
{
    FOrientation = AValue;
    const bool horizontal = AValue == TPageScrollerOrientation::soHorizontal;
    FButtonBack->setArrowType(horizontal ? Qt::LeftArrow : Qt::UpArrow);
    FButtonForward->setArrowType(horizontal ? Qt::RightArrow : Qt::DownArrow);
    UpdateScroller();
}

void TQuorrelPageScroller::SetButtonSize(int AValue)
{
    FButtonSize = std::max(1, AValue);
    UpdateScroller();
}

void TQuorrelPageScroller::SetPosition(int AValue)
{
    FPosition = AValue;
    UpdateScroller();
}

void TQuorrelPageScroller::SetControl(QWidget *AValue)
{
    FControl = AValue;
    // Other content starts at its beginning; the old position would mean nothing for it.
    FPosition = 0;
    UpdateScroller();
}

int TQuorrelPageScroller::ContentExtent() const
{
    if (!FControl)
        return 0;
    return FOrientation == TPageScrollerOrientation::soHorizontal ? FControl->width() : FControl->height();
}

int TQuorrelPageScroller::ViewExtent() const
{
    return FOrientation == TPageScrollerOrientation::soHorizontal ? width() : height();
}

bool TQuorrelPageScroller::Scrolling() const
{
    return FControl && ContentExtent() > ViewExtent();
}

// Lays out everything from position, content and view, so it may be called again after any change.
// Content of 500 in a view of 300 with arrows of 12 has a range of 500 - 276 = 224: at position 0
// the content starts at 12, and at 224 it starts at -212 and ends at 288, just before the far
// arrow.
void TQuorrelPageScroller::UpdateScroller()
{
    const bool scroll = Scrolling();
    const int arrows = scroll ? FButtonSize : 0;
    const int range = scroll ? std::max(0, ContentExtent() - (ViewExtent() - 2 * arrows)) : 0;
    // Clamping here also corrects the position after the content shrank or the view grew; when
    // everything fits, it returns to 0.
    FPosition = std::clamp(FPosition, 0, range);
    const bool horizontal = FOrientation == TPageScrollerOrientation::soHorizontal;
    if (FControl)
        FControl->move(horizontal ? QPoint(arrows - FPosition, 0) : QPoint(0, arrows - FPosition));
    if (horizontal) {
        FButtonBack->setGeometry(0, 0, FButtonSize, height());
        FButtonForward->setGeometry(width() - FButtonSize, 0, FButtonSize, height());
    } else {
        FButtonBack->setGeometry(0, 0, width(), FButtonSize);
        FButtonForward->setGeometry(0, height() - FButtonSize, width(), FButtonSize);
    }
    FButtonBack->setVisible(scroll);
    FButtonForward->setVisible(scroll);
    FButtonBack->setEnabled(FPosition > 0);
    FButtonForward->setEnabled(FPosition < range);
    // The content slides beneath the arrows, so they have to lie above it.
    FButtonBack->raise();
    FButtonForward->raise();
}

void TQuorrelPageScroller::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    UpdateScroller();
}

void TQuorrelPageScroller::wheelEvent(QWheelEvent *AEvent)
{
    // A bar that fits leaves the wheel to the base class, so a scrolling parent can still use it.
    if (!Scrolling()) {
        QWidget::wheelEvent(AEvent);
        return;
    }
    // The vertical turn comes first and the horizontal one stands in when there is none. Its sign
    // alone counts: one event moves one step however large the turn.
    const int delta = AEvent->angleDelta().y() != 0 ? AEvent->angleDelta().y() : AEvent->angleDelta().x();
    SetPosition(FPosition + (delta < 0 ? ScrollStep : -ScrollStep));
    AEvent->accept();
}

// ---- The bar ----

TQuorrel::TQuorrel(QWidget *AParent) : TQuorrelPageScroller(AParent), FItems(this)
{
    // TextWidth measures with this font and UpdateButton hands it to the buttons, so measured and
    // drawn captions agree.
    QFont barFont = font();
    barFont.setPointSize(7);
    setFont(barFont);
    resize(width(), 40);
    FDefaults.OnChange = [this] { Rebuild(); };
    // A layout may make the bar shorter than its buttons; the scroll arrows then give access to
    // the rest.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

TQuorrel::~TQuorrel()
{
    // Must be set before the items are cleared: clearing ends an update, which would otherwise
    // rebuild a bar that is going away.
    FDestroying = true;
    FItems.Clear();
}

void TQuorrel::SetAutoSize(bool AValue)
{
    FAutoSize = AValue;
    SizeToButtons();
}

void TQuorrel::SetImages(TCustomImageList *AValue)
{
    FImages = AValue;
    // A new list needs no rebuild, since UpdateButton does not use the pictures for a button's
    // size along the bar.
    for (int i = 0; i < FItems.Count(); ++i)
        if (TQuorrelControl *button = FItems[i]->Button)
            button->SetImages(AValue);
}

void TQuorrel::SetImageSize(int AValue)
{
    if (FImageSize == AValue)
        return;
    FImageSize = AValue;
    for (int i = 0; i < FItems.Count(); ++i)
        if (TQuorrelControl *button = FItems[i]->Button)
            button->SetImageSize(AValue);
}

void TQuorrel::SetOptions(TQuorrelOptions AValue)
{
    if (FOptions == AValue)
        return;
    FOptions = AValue;
    // Options decide whether captions are shown and how they are formatted, and so the button
    // widths; a repaint would not be enough.
    Rebuild();
}

void TQuorrel::Clear()
{
    FItems.Clear();
}

TQuorrelCollectionItem *TQuorrel::FindItemByName(const QString &AName) const
{
    for (int i = 0; i < FItems.Count(); ++i)
        if (FItems[i]->Name().compare(AName, Qt::CaseInsensitive) == 0)
            return FItems[i];
    return nullptr;
}

TQuorrelCollectionItem *TQuorrel::GetItemByName(const QString &AName) const
{
    if (TQuorrelCollectionItem *item = FindItemByName(AName))
        return item;
    throw EQuorrelException(QStringLiteral("No item found with name \"%1\"").arg(AName));
}

TQuorrelControl *TQuorrel::GetControlByName(const QString &AName) const
{
    // An unknown name raises an exception, but an item whose button has not been made yet gives
    // null.
    return GetItemByName(AName)->Button;
}

void TQuorrel::HideButtons(const QStringList &ANames)
{
    FItems.BeginUpdate();
    for (int i = 0; i < FItems.Count(); ++i) {
        TQuorrelCollectionItem *item = FItems[i];
        if (ANames.contains(item->Name(), Qt::CaseInsensitive)) {
            // The link is cut before hiding: a later change of the action would otherwise copy its
            // visible state and bring the button back.
            item->SetAction(nullptr);
            item->SetVisible(false);
        }
    }
    FItems.EndUpdate();
}

void TQuorrel::Assign(TQuorrelCollectionItem *ASource)
{
    // A bar that was never built has no panel for the button yet; its first build makes it.
    if (!ASource || FItems.UpdateCount() > 0 || !FPanel || FDestroying)
        return;
    // Updates this one button without moving its neighbours; a change of width needs
    // ArrangeButtons or Rebuild to close up the row.
    UpdateButton(ASource);
}

QString TQuorrel::FormatItemCaption(const QString &AText) const
{
    QString text = AText;
    // "Save &As..." becomes "Save As".
    text.remove(QLatin1Char('&'));
    text.remove(QStringLiteral("..."));
    return text;
}

int TQuorrel::Scaled(int AValue) const
{
    return QuorrelScaledFor(this, AValue);
}

int TQuorrel::TextWidth(const QString &AText) const
{
    return QFontMetrics(font()).horizontalAdvance(AText);
}

// Creates what is missing and updates all the buttons; existing ones are kept. The order is fixed:
// UpdateButton sets the sizes along the bar, ArrangeButtons adds them up, and SizeToButtons reads
// the places that result.
void TQuorrel::Rebuild()
{
    if (FItems.UpdateCount() > 0 || FDestroying)
        return;
    if (!FPanel) {
        FPanel = new TQuorrelPanel(this);
        FPanel->setObjectName(QStringLiteral("QuorrelPanel"));
        FPanel->move(0, 0);
        FPanel->show();
        SetControl(FPanel);
    }
    if (FItems.Count() == 0) {
        // The buttons are children of the panel and go with it. The guarded pointers turn null, so
        // the next rebuild with items starts from a new panel.
        delete FPanel.data();
        SetControl(nullptr);
        FExtent = 0;
        updateGeometry();
        update();
        return;
    }
    const TDrawingOff drawingOff(this);
    FPanel->move(0, 0);
    FitInnerPanel();
    for (int i = 0; i < FItems.Count(); ++i)
        UpdateButton(FItems[i]);
    ArrangeButtons();
    if (FAutoSize)
        SizeToButtons();
    updateGeometry();
}

void TQuorrel::CreateButton(TQuorrelCollectionItem *AItem)
{
    // The panel owns the button and the item keeps a guarded pointer to it, so either may go
    // first.
    auto *button = new TQuorrelControl(FPanel);
    button->Orientation = Orientation();
    AItem->Button = button;
    button->show();
}

// Puts the button and a separate arrow on a panel of their own, so that ArrangeButtons can place
// the two as one piece.
void TQuorrel::CreateDropdownButton(TQuorrelCollectionItem *AItem)
{
    if (AItem->DropdownButton)
        return;
    auto *panel = new TQuorrelPanel(FPanel);
    panel->setObjectName(QStringLiteral("QuorrelItemPanel"));
    AItem->ButtonPanel = panel;
    // Qt hides a widget when its parent changes, so the button has to be shown again.
    AItem->Button->setParent(panel);
    AItem->Button->show();
    auto *arrow = new TQuorrelControl(panel);
    arrow->setObjectName(QStringLiteral("QuorrelDropdownButton"));
    arrow->Orientation = Orientation();
    AItem->DropdownButton = arrow;
    arrow->show();
    panel->show();
}

void TQuorrel::FreeDropdownButton(TQuorrelCollectionItem *AItem)
{
    if (!AItem->DropdownButton && !AItem->ButtonPanel)
        return;
    // The button goes back to the bar's panel first; still a child of the item panel, it would be
    // deleted together with it below.
    if (AItem->Button) {
        AItem->Button->setParent(FPanel);
        AItem->Button->show();
    }
    delete AItem->DropdownButton.data();
    delete AItem->ButtonPanel.data();
}

// Brings one button in line with its item and sizes it along the bar; its place and its size
// across the bar come from ArrangeButtons and FitInnerPanel. The inner panel must exist, as a
// missing button is created on it. It runs again on every refresh, so each step also has to undo
// what an earlier state of the item left behind.
void TQuorrel::UpdateButton(TQuorrelCollectionItem *AItem)
{
    if (!AItem->Button)
        CreateButton(AItem);
    TQuorrelControl *button = AItem->Button;
    QAction *action = AItem->Action();
    const bool vertical = Orientation() == TPageScrollerOrientation::soVertical;
    const bool showCaptions = FOptions.Contains(TQuorrelOption::opShowCaptions);

    // 1. What the item hands over as it stands.
    button->SetImages(FImages);
    button->SetImageSize(FImageSize);
    button->SetAction(action);
    button->OnClick = AItem->OnClick;
    button->AllowAllUp = AItem->AllowAllUp();
    button->setCursor(AItem->Cursor);
    // The button shows its action's checked state, as its own link to the action would.
    button->SetDown(AItem->Down() || AItem->Checked() ||
                    (action && action->isCheckable() && action->isChecked()));
    button->setEnabled(AItem->Enabled());
    button->SetFlat(AItem->Flat());
    button->GroupIndex = AItem->GroupIndex();
    button->IgnoreFocus = FOptions.Contains(TQuorrelOption::opIgnoreFocus);
    button->Invisible = false;
    button->OnBeforeMenuDropdown = OnBeforeMenuDropdown;
    button->OnMouseEnter = AItem->OnMouseEnter;
    button->OnMouseLeave = AItem->OnMouseLeave;
    button->OnMouseMove = AItem->OnMouseMove;
    button->Tag = AItem->Tag;
    // The first six characters are dropped whatever they are: "ActionFileOpen" gives "FileOpen",
    // and a shorter name gives an empty one.
    if (action)
        button->setObjectName(action->objectName().mid(6));

    // 2. and 3. Text place and alignment.
    button->SetTextOffset(AItem->TextOffset() > 0 ? AItem->TextOffset() : FDefaults.TextOffset());
    button->SetShowCaption(showCaptions);
    if (AItem->Layout() == TButtonLayout::blGlyphLeft) {
        button->SetMargin(Scaled(3));
        button->Alignment = Qt::AlignLeft;
        button->TextAlignment = Qt::AlignLeft;
    } else {
        button->SetMargin(-1);
        button->Alignment = Qt::AlignHCenter;
        button->TextAlignment = Qt::AlignHCenter;
    }

    // 4. Visibility.
    button->setVisible(AItem->Visible());

    // 5. The hint, unless it would only repeat the caption.
    const bool hint =
        FOptions.Contains(TQuorrelOption::opShowHints) &&
        (!showCaptions || AItem->Caption() != AItem->Hint() || (action && !action->shortcut().isEmpty()));
    // With captions hidden the hint is shown. With captions shown, a hint equal to the caption is
    // left out unless the action has a shortcut.
    button->SetHint(hint ? AItem->Hint() : QString());

    // 6. The counter.
    button->Counter.Assign(AItem->Counter());

    // 7. Text.
    const bool separator = QuorrelIsSeparator(AItem->Style());
    QString text;
    if (!separator && showCaptions)
        text = AItem->FormatCaption(AItem->Caption());
    button->SetCaption(text);

    if (separator) {
        // 9. Dividers and spaces.
        button->SetMargin(Scaled(FDefaults.DividerMargin()));
        const bool divider = AItem->Style() == TQuorrelItemStyle::stDivider;
        if (vertical) {
            button->resize(button->width(), Scaled(FDefaults.DividerSize()));
            button->SetStyle(divider ? TQuorrelControlStyle::csHorizontalDivider
                                     : TQuorrelControlStyle::csSpace);
        } else {
            button->resize(Scaled(FDefaults.DividerSize()), button->height());
            button->SetStyle(divider ? TQuorrelControlStyle::csVerticalDivider
                                     : TQuorrelControlStyle::csSpace);
        }
        button->AlignWithMargins = true;
        // The margins add to the room a separator takes: at 96 dpi one of size 4 uses 3 + 4 + 3 =
        // 10 pixels along the bar.
        button->Margins = QMargins(Scaled(3), Scaled(3), Scaled(3), Scaled(3));
        button->SetMargin(Scaled(4));
        button->SetButtonStyle(divider ? TToolButtonStyle::tbsDivider : TToolButtonStyle::tbsSeparator);
        // The item may have been a button before its style changed, so menu and split arrow are
        // removed.
        button->SetDropdownMenu(nullptr);
        button->DropdownButtonVisible = false;
        FreeDropdownButton(AItem);
        return;
    }

    // 10. Button items.
    button->SetImageIndex(AItem->ImageIndex());
    button->SetLayout(AItem->Layout());
    if (button->font() != font())
        button->setFont(font());
    button->SetDropdownMenu(AItem->DropdownMenu());
    button->MainControl = nullptr;
    button->SetStyle(TQuorrelControlStyle::csButton);
    button->Blend = AItem->Blend();
    button->DisabledGlyphKind = AItem->DisabledGlyphKind();
    button->Reflected = AItem->Reflected();
    button->SetButtonStyle(showCaptions ? TToolButtonStyle::tbsTextButton : TToolButtonStyle::tbsButton);

    // 11. A split arrow for a button whose click does work of its own besides the menu.
    const bool hasMenu = AItem->DropdownMenu() != nullptr;
    // The placeholder test matters from the second update on: once step 12 has marked an action,
    // it counts as having a handler and its item gets a click handler. Without the test, a button
    // that merely opens a menu would then grow a split arrow.
    if (AItem->Visible() && AItem->Dropdown().Visible() && hasMenu && button->OnClick && action &&
        !QuorrelActionHasPlaceholder(action))
        CreateDropdownButton(AItem);
    else
        FreeDropdownButton(AItem);

    // 12. An action whose work is its menu gets the placeholder, which keeps it enabled.
    if (AItem->Visible() && AItem->Dropdown().Visible() && hasMenu && action &&
        !QuorrelActionHasHandler(action)) {
        // The mark set below makes the condition false from then on, so the action is connected
        // once, however often the button is updated.
        connect(action, &QAction::triggered, this, &TQuorrel::ActionPlaceholderExecute);
        action->setProperty("DummyHandler", true);
    }

    // 13. and 14. Who opens the menu.
    button->DropdownButtonVisible = AItem->Dropdown().Visible() && !AItem->DropdownButton;
    if (TQuorrelControl *arrow = AItem->DropdownButton) {
        arrow->SetStyle(TQuorrelControlStyle::csDropdown);
        arrow->DropdownButtonVisible = true;
        arrow->SetFlat(AItem->Flat());
        arrow->SetDropdownMenu(AItem->DropdownMenu());
        arrow->resize(Scaled(AItem->Dropdown().ButtonWidth), arrow->height());
        arrow->SetHint(AItem->Dropdown().Hint);
        arrow->setVisible(AItem->Dropdown().Visible() && AItem->Visible());
        // Makes the menu open beneath the button instead of beneath the arrow.
        arrow->MainControl = button;
        arrow->SetButtonStyle(TToolButtonStyle::tbsDropDown);
        arrow->SplitterStyle = TSplitterStyle::dsLine;
        arrow->setEnabled(AItem->Enabled());
        arrow->OnBeforeMenuDropdown = OnBeforeMenuDropdown;
        arrow->IgnoreFocus = button->IgnoreFocus;
    } else if (button->DropdownMenu()) {
        button->SetButtonStyle(TToolButtonStyle::tbsDropDown);
        button->SplitterStyle = TSplitterStyle::dsLine;
    }

    // 15. Size along the bar.
    int textWidth = 0;
    if (vertical)
        button->resize(button->width(), Scaled(FDefaults.ButtonSize()));
    else {
        // With a button size of 40, a caption of 52 and a text margin of 5, the width is max(40,
        // 52 + 10) = 62 at 96 dpi. An arrow of 15 that the button draws itself makes it 77.
        int width = Scaled(FDefaults.ButtonSize());
        if (showCaptions) {
            textWidth = TextWidth(text) + Scaled(2 * FDefaults.TextMargin());
            width = std::max(width, textWidth);
        }
        if (button->DropdownButtonVisible && button->DropdownMenu())
            width += Scaled(AItem->Dropdown().ButtonWidth);
        button->resize(width, button->height());
    }

    // 16. The panel of a button with a split arrow.
    if (TQuorrelPanel *panel = AItem->ButtonPanel) {
        const int arrowWidth = Scaled(AItem->Dropdown().ButtonWidth);
        if (vertical)
            panel->resize(panel->width(), button->height());
        else if (AItem->DropdownButton) {
            const int size = Scaled(FDefaults.ButtonSize());
            // The larger of button size and text width, plus the arrow: 62 and 15 give 77, while a
            // text width of 30 with a size of 40 gives 55. FitInnerPanel then leaves the button
            // what the arrow does not take.
            panel->resize(size < textWidth ? textWidth + arrowWidth : size + arrowWidth, button->height());
        }
    }
}

// Stretches the panel and its buttons across the bar, using the length found by the last
// arrangement. It leaves the order and the offsets along the bar alone, so it can run on every
// resize.
void TQuorrel::FitInnerPanel()
{
    if (!FPanel)
        return;
    const bool vertical = Orientation() == TPageScrollerOrientation::soVertical;
    if (vertical)
        FPanel->resize(width(), std::max(1, FExtent));
    else
        FPanel->resize(std::max(1, FExtent), height());
    // The buttons fill the bar across its axis.
    for (int i = 0; i < FItems.Count(); ++i) {
        TQuorrelCollectionItem *item = FItems[i];
        TQuorrelControl *button = item->Button;
        if (!button)
            continue;
        // A separator leaves its margins free: in a bar 40 high with margins of 3 it is 34 high.
        const QMargins m = button->AlignWithMargins ? button->Margins : QMargins();
        if (TQuorrelPanel *panel = item->ButtonPanel) {
            if (vertical)
                panel->resize(FPanel->width(), panel->height());
            else
                panel->resize(panel->width(), FPanel->height());
            // The arrow keeps its width at the right end and the button gets the rest of the item
            // panel.
            const int arrowWidth = item->DropdownButton ? item->DropdownButton->width() : 0;
            button->setGeometry(0, 0, panel->width() - arrowWidth, panel->height());
            if (item->DropdownButton)
                item->DropdownButton->setGeometry(panel->width() - arrowWidth, 0, arrowWidth,
                                                  panel->height());
        } else if (vertical)
            button->resize(FPanel->width() - m.left() - m.right(), button->height());
        else
            button->resize(button->width(), FPanel->height() - m.top() - m.bottom());
    }
    // The panel's size may have changed, and with it the scroll range and the need for arrows.
    UpdateScroller();
}

void TQuorrel::ArrangeButtons(bool ADesignOnly)
{
    if (ADesignOnly || !FPanel)
        return;
    const TDrawingOff drawingOff(this);
    const int count = FItems.Count();
    const auto setSeparatorVisible = [](TQuorrelCollectionItem *AItem, bool AVisible) {
        // Written past SetVisible, which would refresh the button for each separator while the bar
        // is being arranged.
        AItem->FVisible = AVisible;
        if (AItem->Button)
            AItem->Button->setVisible(AVisible);
    };
    // 1. A divider or space shows only after a visible button that no other divider follows yet.
    bool flag = false;
    for (int i = 0; i < count; ++i) {
        // For divider, Open, divider, space, hidden Save, divider, this pass leaves just the
        // divider after Open. The choice is made anew each time, so a separator returns when a
        // button before it is shown again.
        TQuorrelCollectionItem *item = FItems[i];
        if (item->Style() == TQuorrelItemStyle::stButton) {
            if (item->Visible())
                flag = true;
        } else {
            setSeparatorVisible(item, flag);
            flag = false;
        }
    }
    // 2. None stands after the last visible button.
    for (int i = count - 1; i >= 0; --i) {
        // In that example the divider after Open goes as well, since no visible button follows it.
        TQuorrelCollectionItem *item = FItems[i];
        if (item->Style() == TQuorrelItemStyle::stButton) {
            if (item->Visible())
                break;
        } else
            setSeparatorVisible(item, false);
    }
    // 3. Placement in item order.
    const bool vertical = Orientation() == TPageScrollerOrientation::soVertical;
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        TQuorrelCollectionItem *item = FItems[i];
        TQuorrelControl *button = item->Button;
        if (!button)
            continue;
        // With a split arrow the item panel is what gets placed; the button keeps its position
        // inside it.
        QWidget *placed = item->ButtonPanel ? static_cast<QWidget *>(item->ButtonPanel.data()) : button;
        placed->setVisible(item->Visible());
        // Hidden items take no room, so the next one closes up.
        if (!item->Visible())
            continue;
        if (item->ButtonPanel) {
            placed->move(vertical ? QPoint(0, offset) : QPoint(offset, 0));
            offset += vertical ? placed->height() : placed->width();
            continue;
        }
        const QMargins m = button->AlignWithMargins ? button->Margins : QMargins();
        if (vertical) {
            button->move(m.left(), offset + m.top());
            offset += button->height() + m.top() + m.bottom();
        } else {
            // The margins count on both sides: a divider 4 wide at offset 100 with margins of 3
            // stands at 103, and the next item starts at 110.
            button->move(offset + m.left(), m.top());
            offset += button->width() + m.left() + m.right();
        }
    }
    // FitInnerPanel gives the panel this length, and sizeHint reports it to layouts.
    FExtent = offset;
    FitInnerPanel();
    updateGeometry();
}

void TQuorrel::SizeToButtons()
{
    // An aligned bar has its size from its surroundings, and an empty one has nothing to measure.
    if (FItems.Count() == 0 || FAlign != TQuorrelAlign::alNone)
        return;
    const bool vertical = Orientation() == TPageScrollerOrientation::soVertical;
    // 1. The visible item placed farthest along the bar.
    QWidget *last = nullptr;
    int farthest = 0;
    for (int i = FItems.Count() - 1; i >= 0; --i) {
        TQuorrelCollectionItem *item = FItems[i];
        if (!item->Visible() || !item->Button)
            continue;
        // The item panel counts when there is one, since the button's own position is relative to
        // that panel.
        QWidget *placed =
            item->ButtonPanel ? static_cast<QWidget *>(item->ButtonPanel.data()) : item->Button.data();
        const int at = vertical ? placed->y() : placed->x();
        if (at > farthest) {
            farthest = at;
            last = placed;
        }
    }
    if (!last)
        return;
    // 2. to 4.
    const QMargins m = contentsMargins();
    if (!vertical) {
        // The bar ends where the last item ends: one at x = 120 with a width of 40 gives 160 plus
        // the contents margins. Being fixed, this size also holds against a layout.
        setFixedSize(last->x() + last->width() + m.left() + m.right(),
                     m.top() + m.bottom() + Scaled(FDefaults.ButtonSize()));
        return;
    }
    int widest = 0;
    for (int i = 0; i < FItems.Count(); ++i) {
        TQuorrelCollectionItem *item = FItems[i];
        if (!item->Visible() || !item->Button)
            continue;
        TQuorrelControl *button = item->Button;
        // A vertical bar is as wide as its widest item needs: a caption of 50 with a text margin
        // of 5, a picture of 16 and an arrow of 15 come to 91. The caption is the button's, so it
        // is already formatted, and empty when captions are off.
        int w = TextWidth(button->Caption()) + Scaled(2 * FDefaults.TextMargin());
        if (button->ImageIndex() != -1 && (FImages || button->Action()))
            w += FImages ? FImages->Width() : FImageSize;
        if (item->DropdownButton)
            w += Scaled(item->Dropdown().ButtonWidth);
        widest = std::max(widest, w);
    }
    setFixedSize(m.left() + m.right() + widest, m.top() + m.bottom() + last->y() + last->height());
}

void TQuorrel::WatchMenu(QMenu *AMenu)
{
    if (!AMenu)
        return;
    // Several items may share a menu; one connection is enough, because MenuRemoved goes through
    // all the items.
    for (const QPointer<QMenu> &menu : FWatchedMenus)
        if (menu == AMenu)
            return;
    FWatchedMenus << AMenu;
    connect(AMenu, &QObject::destroyed, this, [this](QObject *AObject) { MenuRemoved(AObject); });
}

void TQuorrel::MenuRemoved(QObject *AMenu)
{
    // A widget reports its end before its guards are cleared: the references are compared with it.
    FWatchedMenus.removeAll(QPointer<QMenu>());
    for (int i = 0; i < FItems.Count(); ++i) {
        TQuorrelCollectionItem *item = FItems[i];
        QObject *menu = item->FDropdownMenu.data();
        // An item whose menu pointer is already null is looked at too, as the guard may have been
        // cleared by this very menu. AMenu is used just as an address here, because the object is
        // being destroyed.
        if (menu && menu != AMenu)
            continue;
        // Read before the pointers are cleared: an item that showed no menu needs no refresh.
        const bool shown = item->DropdownButton || (item->Button && item->Button->DropdownMenu());
        item->FDropdownMenu = nullptr;
        if (item->Button && item->Button->DropdownMenu() == AMenu)
            item->Button->SetDropdownMenu(nullptr);
        if (item->DropdownButton)
            item->DropdownButton->SetDropdownMenu(nullptr);
        if (shown)
            item->RefreshButton();
    }
}

QSize TQuorrel::sizeHint() const
{
    const int across = QuorrelScaledFor(this, FDefaults.ButtonSize());
    if (Orientation() == TPageScrollerOrientation::soVertical)
        return {across, FExtent};
    // The hint is no lower than the current height, so a bar made taller than its buttons does not
    // ask to shrink.
    return {FExtent, std::max(across, height())};
}

QSize TQuorrel::minimumSizeHint() const
{
    // A layout may squeeze the bar to nothing; what does not fit is reached by scrolling.
    return {0, 0};
}

void TQuorrel::resizeEvent(QResizeEvent *AEvent)
{
    TQuorrelPageScroller::resizeEvent(AEvent);
    // The base class has updated the scroller with the old panel size. The panel is now stretched
    // to the new one, and the scroller is updated again at the end.
    FitInnerPanel();
}

void TQuorrel::paintEvent(QPaintEvent *)
{
    // The bar shows its parent's background; without that it fills itself with its own colour.
    if (autoFillBackground()) {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(backgroundRole()));
    }
}
