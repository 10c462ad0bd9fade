/*
 * Extends Qt's combo boxes with delayed completion of typed text, hooks for keys, wheel and paste,
 * and a list of named colours. In the text box, keys reach one hook both from the box and from its
 * open list, and pasting by shortcut or context menu goes through one method. The colour box
 * builds its items from fixed groups chosen by its style and keeps the colour in item data, so
 * selection works by colour and not by text. Replaced colour names are shared by all colour boxes
 * and are read when a list is filled.
 */
#include "app/framework/Vimbrix.ComboBox.h"

#include "editor/highlighting/Wrenpad.Highlighter.Themes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

// TMyComboBox

void SetComboBoxAutoComplete(QComboBox *ABox, bool AEnabled, int ADelayMs)
{
    // May be called again for the same box: the timer is found by its object name, so the
    // connections are made once and a later call changes only the delay. Turning completion off
    // deletes the timer, which ends its connections and frees the length counter. A box without an
    // edit is treated as turned off.
    if (!ABox)
        return;
    ABox->setCompleter(nullptr);
    auto *timer = ABox->findChild<QTimer *>(QStringLiteral("AutoCompleteTimer"), Qt::FindDirectChildrenOnly);
    QLineEdit *edit = ABox->lineEdit();
    if (!AEnabled || !edit) {
        delete timer;
        return;
    }
    if (!timer) {
        timer = new QTimer(ABox);
        timer->setObjectName(QStringLiteral("AutoCompleteTimer"));
        timer->setSingleShot(true);
        // The length typed when the timer last started: only a longer text is completed.
        auto *typed = new int(0);
        // The counter belongs to the timer and is freed with it.
        QObject::connect(timer, &QObject::destroyed, [typed] { delete typed; });
        // textEdited comes only from the user's edits, not from the setText below, so a completion
        // does not count as typed. After "a" was completed to "abc" the counter is still 1: typing
        // "b" over the selected rest gives length 2 and starts the timer, while Backspace leaves
        // length 1 and stops it. Otherwise a deleted completion would come straight back.
        QObject::connect(edit, &QLineEdit::textEdited, timer, [timer, edit, typed](const QString &AText) {
            const bool grew = AText.size() > *typed;
            *typed = int(AText.size());
            if (grew)
                timer->start();
            else
                timer->stop();
        });
        QObject::connect(timer, &QTimer::timeout, ABox, [ABox, edit] {
            const QString text = edit->text();
            // The user may have moved the cursor during the delay; text is only added when it
            // stands at the end.
            if (text.isEmpty() || edit->cursorPosition() != text.size())
                return;
            for (int i = 0; i < ABox->count(); ++i) {
                const QString item = ABox->itemText(i);
                // The first longer item in list order wins, and the typed part keeps its case:
                // "ca" with the item "Castle" becomes "castle", with the four characters from
                // position 2 selected so that the next key replaces them.
                if (item.size() > text.size() && item.startsWith(text, Qt::CaseInsensitive)) {
                    edit->setText(text + item.mid(text.size()));
                    edit->setSelection(int(text.size()), int(item.size() - text.size()));
                    return;
                }
            }
        });
    }
    // A delay of zero or less becomes 1 ms.
    timer->setInterval(std::max(1, ADelayMs));
}

TMyComboBox::TMyComboBox(QWidget *AParent) : QComboBox(AParent), FBoundLabel(new TBoundLabel(this, 4, 2))
{
    setMaxVisibleItems(16);
    setFocusPolicy(Qt::StrongFocus); // no focus from the wheel
    // While the list is open the keys go to the view, so it is watched to let OnBeforeKeyDown see
    // them too.
    view()->installEventFilter(this);
}

// In a box that is not editable the text only selects an existing item, compared without regard to
// case; when none matches, the selection is cleared.
void TMyComboBox::SetText(const QString &AText)
{
    if (isEditable())
        setEditText(AText);
    else
        setCurrentIndex(findText(AText, Qt::MatchFixedString));
}

void TMyComboBox::SelectAll()
{
    if (QLineEdit *edit = lineEdit())
        edit->selectAll();
}

// Quotes are removed in the clipboard itself, after which the edit pastes as usual and so handles
// selection, length limit and undo. The clipboard thus stays changed afterwards and holds plain
// text only; without a quote in it, it is not touched.
void TMyComboBox::Paste()
{
    QLineEdit *edit = lineEdit();
    if (!edit || edit->isReadOnly())
        return;
    if (FStripQuotesInPaste)
    {
        QClipboard *clipboard = QApplication::clipboard();
        QString text = clipboard->text();
        if (text.contains(u'"'))
        {
            text.remove(u'"');
            clipboard->setText(text);
        }
    }
    edit->paste();
}

void TMyComboBox::wheelEvent(QWheelEvent *AEvent)
{
    // The handler is told of the wheel in either case; FUseMouseWheel only decides whether the
    // selection moves.
    if (OnMouseWheel)
        OnMouseWheel(this, ShiftStateFromQt(AEvent->modifiers(), AEvent->buttons()), AEvent->angleDelta().y(),
                     AEvent->position().toPoint());
    if (FUseMouseWheel)
    {
        QComboBox::wheelEvent(AEvent);
        return;
    }
    // Accepted although unused, so that the wheel does not go on to scroll a parent.
    AEvent->accept();
}

// Offers navigation and confirmation keys to OnBeforeKeyDown; true means the key is used up and
// the caller must stop. The handler says so by setting the key to 0. Another value it writes has
// no effect, as the event itself goes on unchanged. The modifiers held are not passed to it.
bool TMyComboBox::BeforeKeyDown(QKeyEvent *AEvent)
{
    if (!OnBeforeKeyDown)
        return false;
    switch (AEvent->key())
    {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        break;
    default:
        return false;
    }
    std::uint16_t key = KeyEventToVirtualKey(*AEvent).Key;
    OnBeforeKeyDown(this, key, TShiftState());
    if (key == 0)
    {
        AEvent->accept();
        return true;
    }
    return false;
}

void TMyComboBox::keyPressEvent(QKeyEvent *AEvent)
{
    if (BeforeKeyDown(AEvent))
        return;
    // Caught before the base class hands the key to the edit, whose own paste would bypass the
    // stripping of quotes.
    if (AEvent->matches(QKeySequence::Paste) && lineEdit())
    {
        Paste();
        AEvent->accept();
        return;
    }
    QComboBox::keyPressEvent(AEvent);
}

// The filter may be installed twice on the same edit, once for each event; Qt keeps a single entry
// for it, so events are not seen twice.
void TMyComboBox::childEvent(QChildEvent *AEvent)
{
    // The edit of an editable box comes as a child; its context menu is watched. The edit is known
    // as one only once built, when it is polished.
    if (AEvent->added() || AEvent->polished())
        if (auto *edit = qobject_cast<QLineEdit *>(AEvent->child()))
            edit->installEventFilter(this);
    QComboBox::childEvent(AEvent);
}

bool TMyComboBox::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == view() && AEvent->type() == QEvent::KeyPress)
    {
        if (BeforeKeyDown(static_cast<QKeyEvent *>(AEvent)))
            return true;
    }
    else if (AWatched == lineEdit() && AEvent->type() == QEvent::ContextMenu)
    {
        // The edit's menu pastes through the box, so that quotes are stripped there too.
        auto *event = static_cast<QContextMenuEvent *>(AEvent);
        QMenu *menu = lineEdit()->createStandardContextMenu();
        for (QAction *action : menu->actions())
            if (action->objectName() == QLatin1String("edit-paste"))
            {
                // The edit's own connection has to go first, or one choice of the menu item would
                // paste twice.
                disconnect(action, &QAction::triggered, nullptr, nullptr);
                connect(action, &QAction::triggered, this, &TMyComboBox::Paste);
            }
        // The menu belongs to the caller and popup returns at once, so the menu must delete itself
        // when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        // Stops the edit from opening its own menu as well.
        return true;
    }
    return QComboBox::eventFilter(AWatched, AEvent);
}

// TMyFontComboBox

TMyFontComboBox::TMyFontComboBox(QWidget *AParent) : QFontComboBox(AParent), FBoundLabel(new TBoundLabel(this, 4, 1))
{
    // Font names in the control's own font, not each in its font.
    setItemDelegate(new QStyledItemDelegate(this));
}

// Colour names

namespace {

struct TColorBoxName
{
    TColor Color;
    const char *Name;
};

// Supplies names only; which colours a box lists, and in what order, is set by the groups below. A
// colour added to a group needs an entry here or a replaced name, or it appears as "Custom...".
const TColorBoxName ColorBoxNames[] = {
    {clBlack, "Black"},
    {clMaroon, "Maroon"},
    {clRed, "Red"},
    {clGreen, "Green"},
    {clOlive, "Olive"},
    {clLime, "Lime"},
    {clYellow, "Yellow"},
    {clNavy, "Navy"},
    {clPurple, "Purple"},
    {clTeal, "Teal"},
    {clGray, "Gray"},
    {ColorValue(0x00A4A0A0), "Medium Gray"},
    {clSilver, "Silver"},
    {ColorValue(0x00C0DCC0), "Money Green"},
    {ColorValue(0x00F0CAA6), "Sky Blue"},
    {ColorValue(0x00F0FBFF), "Cream"},
    {clBlue, "Blue"},
    {clFuchsia, "Fuchsia"},
    {clAqua, "Aqua"},
    {clWhite, "White"},
    {clNone, "None"},
    {clDefault, "Default"},
    {clScrollBar, "Scroll Bar"},
    {clBackground, "Background"},
    {clActiveCaption, "Active Caption"},
    {clInactiveCaption, "Inactive Caption"},
    {clMenu, "Menu Background"},
    {clWindow, "Window Background"},
    {clWindowFrame, "Window Frame"},
    {clMenuText, "Menu Text"},
    {clWindowText, "Window Text"},
    {clCaptionText, "Caption Text"},
    {clActiveBorder, "Active Border"},
    {clInactiveBorder, "Inactive Border"},
    {clAppWorkSpace, "Application Workspace"},
    {clHighlight, "Highlight Background"},
    {clHighlightText, "Highlight Text"},
    {clBtnFace, "Button Face"},
    {clBtnShadow, "Button Shadow"},
    {clGrayText, "Gray Text"},
    {clBtnText, "Button Text"},
    {clInactiveCaptionText, "Inactive Caption Text"},
    {clBtnHighlight, "Button Highlight"},
    {cl3DDkShadow, "3D Dark Shadow"},
    {cl3DLight, "3D Light"},
    {clInfoText, "Info Text"},
    {clInfoBk, "Info Background"},
    {clHotLight, "Hot Light"},
    {clGradientActiveCaption, "Gradient Active Caption"},
    {clGradientInactiveCaption, "Gradient Inactive Caption"},
    {clMenuHighlight, "Menu Highlight"},
    {clMenuBar, "Menu Bar"},
};

// Built on first use, so names can also be set while other static objects are still being
// initialised.
QHash<TColor, QString> &ReplacedNames()
{
    static QHash<TColor, QString> names;
    return names;
}

// The list's colours by group, in the order the box shows them.
const TColor StandardColors[] = {clBlack, clMaroon, clGreen, clOlive, clNavy,    clPurple, clTeal,  clGray,
                                 clSilver, clRed,   clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
const TColor ExtendedColors[] = {ColorValue(0x00C0DCC0), ColorValue(0x00F0CAA6), ColorValue(0x00F0FBFF),
                                 ColorValue(0x00A4A0A0)};
const TColor SystemColors[] = {clActiveBorder,
                               clActiveCaption,
                               clAppWorkSpace,
                               clBackground,
                               clBtnFace,
                               clBtnHighlight,
                               clBtnShadow,
                               clBtnText,
                               clCaptionText,
                               clGradientActiveCaption,
                               clGradientInactiveCaption,
                               clGrayText,
                               clHighlight,
                               clHighlightText,
                               clHotLight,
                               clInactiveBorder,
                               clInactiveCaption,
                               clInactiveCaptionText,
                               clInfoBk,
                               clInfoText,
                               clMenu,
                               clMenuBar,
                               clMenuHighlight,
                               clMenuText,
                               clScrollBar,
                               cl3DDkShadow,
                               cl3DLight,
                               clWindow,
                               clWindowFrame,
                               clWindowText};

// Item data role that holds the colour as an int; the item's text is only its display name.
constexpr int ColorRole = Qt::UserRole + 1;
constexpr int ColorRectWidth = 14;

QIcon ColorSwatch(TColor AColor)
{
    QPixmap pixmap(ColorRectWidth, ColorRectWidth);
    const QColor color = ColorToQColor(AColor);
    // A colour without a valid QColor gives an empty frame.
    pixmap.fill(color.isValid() ? color : QColor(Qt::transparent));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // A one-pixel pen draws a rectangle one pixel larger than its size, so 13 covers pixels 0 to
    // 13 of the 14.
    painter.drawRect(0, 0, ColorRectWidth - 1, ColorRectWidth - 1);
    return QIcon(pixmap);
}

} // namespace

// A replaced name goes before the table, and a colour found in neither is called "Custom...".
QString ColorBoxColorName(TColor AColor)
{
    auto it = ReplacedNames().constFind(AColor);
    if (it != ReplacedNames().constEnd())
        return it.value();
    for (const TColorBoxName &n : ColorBoxNames)
        if (n.Color == AColor)
            return QLatin1String(n.Name);
    return QStringLiteral("Custom...");
}

// Items copy their name when a list is filled, so boxes that already exist keep the old one until
// they are filled again.
void SetColorBoxColorName(TColor AColor, const QString &AName)
{
    ReplacedNames().insert(AColor, AName);
}

// TMyColorComboBox

TMyColorComboBox::TMyColorComboBox(QWidget *AParent)
    : QComboBox(AParent),
      FStyle{TColorBoxStyles::cbStandardColors, TColorBoxStyles::cbExtendedColors, TColorBoxStyles::cbSystemColors},
      FBoundLabel(new TBoundLabel(this, 0, 1))
{
    setMaxVisibleItems(16);
    setIconSize(QSize(ColorRectWidth, ColorRectWidth));
    PopulateList();
}

// The selection is carried over as a colour, because the same index means another item in the new
// list. If the new list lacks the colour, SetSelected puts it in the custom entry or, without one,
// clears the selection.
void TMyColorComboBox::SetStyle(TColorBoxStyle AValue)
{
    if (AValue.ToBits() == FStyle.ToBits())
        return;
    const TColor selected = Selected();
    FStyle = AValue;
    PopulateList();
    SetSelected(selected);
}

// OnColorName can change the name after the lookup. The constructor fills the list before a
// handler can be assigned, so a handler takes effect only at the next filling, which SetStyle does
// only when the style really changes.
QString TMyColorComboBox::NameOf(TColor AColor)
{
    QString name = ColorBoxColorName(AColor);
    if (OnColorName)
        OnColorName(this, AColor, name);
    return name;
}

void TMyColorComboBox::AddColor(TColor AColor)
{
    addItem(ColorSwatch(AColor), NameOf(AColor));
    setItemData(count() - 1, QVariant::fromValue<int>(AColor), ColorRole);
}

void TMyColorComboBox::PopulateList()
{
    // Clearing and refilling move the current index; the signals are held back so that listeners
    // do not take this for a choice.
    const QSignalBlocker block(this);
    clear();
    if (FStyle.Contains(TColorBoxStyles::cbCustomColor))
    {
        // The name is looked up under this fixed value and not under the colour held, so the text
        // stays the same when SetSelected stores another colour here. The entry must remain at
        // index 0, where SetSelected expects it.
        addItem(ColorSwatch(clBlack), NameOf(ColorValue(0x7FFFFFFF)));
        setItemData(0, QVariant::fromValue<int>(clBlack), ColorRole);
    }
    if (FStyle.Contains(TColorBoxStyles::cbIncludeNone))
        AddColor(clNone);
    if (FStyle.Contains(TColorBoxStyles::cbIncludeDefault))
        AddColor(clDefault);
    if (FStyle.Contains(TColorBoxStyles::cbStandardColors))
        for (TColor c : StandardColors)
            AddColor(c);
    if (FStyle.Contains(TColorBoxStyles::cbExtendedColors))
        for (TColor c : ExtendedColors)
            AddColor(c);
    if (FStyle.Contains(TColorBoxStyles::cbSystemColors))
        for (TColor c : SystemColors)
            AddColor(c);
}

// An index out of range gives clBlack, as does Selected with nothing selected; callers that must
// tell this from a chosen black have to check currentIndex.
TColor TMyColorComboBox::Colors(int AIndex) const
{
    if (AIndex < 0 || AIndex >= count())
        return clBlack;
    return TColor(itemData(AIndex, ColorRole).toInt());
}

TColor TMyColorComboBox::Selected() const
{
    return currentIndex() < 0 ? clBlack : Colors(currentIndex());
}

void TMyColorComboBox::SetSelected(TColor AColor)
{
    const bool custom = FStyle.Contains(TColorBoxStyles::cbCustomColor);
    // The custom entry is left out of the search so that a listed colour is preferred. It starts
    // out holding clBlack: with the custom and standard groups, selecting clBlack gives index 1
    // and not 0.
    for (int i = custom ? 1 : 0; i < count(); ++i)
        if (Colors(i) == AColor)
        {
            setCurrentIndex(i);
            return;
        }
    if (custom)
    {
        // The custom entry takes over any unlisted colour. If it is already current the index does
        // not change, so Qt emits no currentIndexChanged although the colour is new.
        setItemData(0, QVariant::fromValue<int>(AColor), ColorRole);
        setItemIcon(0, ColorSwatch(AColor));
        setCurrentIndex(0);
        return;
    }
    setCurrentIndex(-1);
}

QString TMyColorComboBox::ColorText() const
{
    return ColorToJSONText(Selected());
}

void TMyColorComboBox::SetColorText(const QString &AText)
{
    // An empty text selects clNone where the list offers it; otherwise the selection stays as it
    // was.
    if (AText.isEmpty())
    {
        if (FStyle.Contains(TColorBoxStyles::cbIncludeNone))
            SetSelected(clNone);
        return;
    }
    TColor color = clBlack;
    try
    {
        color = JSONTextToColor(AText);
    }
    catch (const Exception &)
    {
        // Text that cannot be read as a colour counts as black.
        color = clBlack;
    }
    SetSelected(color);
}
