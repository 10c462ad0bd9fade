/*
 * Keeps a label placed above a control, and restricts what a line edit takes in when it is set to
 * numbers only. The label is made on first request and then follows its control through an event
 * filter. Text from code, paste, drops and input methods goes through IsValidText, which asks
 * IsValidChar about each character, while typed keys are sorted in keyPressEvent. The rules read
 * the text as it stands before the change, so they run before the base class inserts anything.
 */
#include "app/framework/Vimbrix.Edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

// TBoundLabel

TBoundLabel::TBoundLabel(QWidget *AControl, int AIndent, int AOffset)
    : QObject(AControl), FControl(AControl), FIndent(AIndent), FOffset(AOffset)
{
    AControl->installEventFilter(this);
}

// The label is a sibling of the control, so the control needs its parent by now. isVisibleTo is
// asked because isVisible is still false while the form itself is hidden.
QLabel *TBoundLabel::Label()
{
    if (!FLabel)
    {
        FLabel = new QLabel(FControl->parentWidget());
        FLabel->setBuddy(FControl);
        FLabel->setVisible(FControl->isVisibleTo(FControl->parentWidget()));
        Place();
    }
    return FLabel;
}

void TBoundLabel::Place()
{
    if (!FLabel)
        return;
    if (FLabel->parentWidget() != FControl->parentWidget())
        FLabel->setParent(FControl->parentWidget());
    FLabel->adjustSize();
    // With a control at y 100, a label 16 high and an offset of 2, the label's top is at 82.
    FLabel->move(FControl->x() + FIndent, FControl->y() - FLabel->height() - FOffset);
}

bool TBoundLabel::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == FControl && FLabel)
        switch (AEvent->type())
        {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
            Place();
            break;
        case QEvent::Show:
            FLabel->show();
            Place();
            break;
        case QEvent::Hide:
            FLabel->hide();
            break;
        case QEvent::EnabledChange:
            FLabel->setEnabled(FControl->isEnabled());
            break;
        default:
            break;
        }
    // The control still has to handle these events itself, so none is consumed.
    return false;
}

// TMyEdit

TMyEdit::TMyEdit(QWidget *AParent) : QLineEdit(AParent), FBoundLabel(new TBoundLabel(this, 4, 2))
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TMyEdit::SetEditable(bool AValue)
{
    setReadOnly(!AValue);
    // ClickFocus keeps the mouse able to select and copy the read-only text.
    setFocusPolicy(AValue ? Qt::StrongFocus : Qt::ClickFocus);
}

int TMyEdit::ValueInt() const
{
    bool ok = false;
    const int value = text().toInt(&ok);
    // An empty text, "1.5" or a number beyond the int range gives 0.
    return ok ? value : 0;
}

void TMyEdit::SetValueInt(int AValue)
{
    SetText(QString::number(AValue));
}

bool TMyEdit::IsEmpty()
{
    if (!text().trimmed().isEmpty())
        return false;
    if (isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus)
        setFocus();
    return true;
}

// Digits pass; the dot may repeat, while comma, minus and plus pass only if the text has none yet.
bool TMyEdit::IsValidChar(QChar AChar) const
{
    if (!FOnlyNumbers)
        return true;
    const char16_t c = AChar.unicode();
    if (c > 255)
        return false;
    if (c >= u'0' && c <= u'9')
        return true;
    const QString current = text();
    return (c == u'.' && FNumbersWithDots) || (c == u',' && FNumbersWithSpots && !current.contains(u',')) ||
           (c == u'-' && FNumbersAllowMinus && !current.contains(u'-')) ||
           (c == u'+' && FNumbersAllowPlus && !current.contains(u'+'));
}

bool TMyEdit::IsValidText(const QString &AText) const
{
    for (QChar c : AText)
        if (!IsValidChar(c))
            return false;
    return true;
}

void TMyEdit::SetText(const QString &AText)
{
    if (IsValidText(AText))
        setText(AText);
}

void TMyEdit::ReplaceSelection(const QString &AText)
{
    if (IsValidText(AText))
        insert(AText);
}

void TMyEdit::Paste()
{
    if (isReadOnly())
        return;
    if (IsValidText(QApplication::clipboard()->text()))
        paste();
}

void TMyEdit::keyPressEvent(QKeyEvent *AEvent)
{
    if (AEvent->matches(QKeySequence::Paste))
    {
        // Ctrl+V would otherwise reach the base class, which pastes without the number rules.
        Paste();
        AEvent->accept();
        return;
    }
    if (!FOnlyNumbers)
    {
        QLineEdit::keyPressEvent(AEvent);
        return;
    }
    // The character the key types: its text, or for Ctrl and a letter the control character.
    QChar typed;
    const QString text = AEvent->text();
    // Ctrl+C without a text becomes 3, as C is two places after A and 1 is added.
    if (!text.isEmpty())
        typed = text.at(0);
    else if ((AEvent->modifiers() & Qt::ControlModifier) && AEvent->key() >= Qt::Key_A && AEvent->key() <= Qt::Key_Z)
        typed = QChar(char16_t(AEvent->key() - Qt::Key_A + 1));
    const int key = AEvent->key();
    // Arrows and function keys have no text. The named keys can carry a control character as text,
    // which the number rules would refuse.
    const bool notACharacter = typed.isNull() || key == Qt::Key_Delete || key == Qt::Key_Return ||
                               key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab ||
                               key == Qt::Key_Backtab;
    if (notACharacter)
    {
        QLineEdit::keyPressEvent(AEvent);
        return;
    }
    const char16_t c = typed.unicode();
    // Copy, backspace and cut pass; paste was handled above.
    if (c == 3 || c == 8 || c == 24 || IsValidChar(typed))
    {
        QLineEdit::keyPressEvent(AEvent);
        return;
    }
    // Accepting the refused key keeps it from going on to the parent widget.
    AEvent->accept();
}

void TMyEdit::focusOutEvent(QFocusEvent *AEvent)
{
    // A minus can be typed anywhere, so its place is checked on leaving: "12-5" becomes "125",
    // "-5" stays. This comes before the base call, which can emit editingFinished.
    if (FOnlyNumbers && FNumbersAllowMinus)
    {
        QString value = text();
        const qsizetype minus = value.indexOf(u'-');
        if (minus > 0)
            value.remove(minus, 1);
        setText(value);
    }
    QLineEdit::focusOutEvent(AEvent);
}

void TMyEdit::contextMenuEvent(QContextMenuEvent *AEvent)
{
    QMenu *menu = createStandardContextMenu();
    // The menu's paste goes through the number rules too.
    for (QAction *action : menu->actions())
        if (action->objectName() == QLatin1String("edit-paste"))
        {
            // Without this the standard paste would run as well, unchecked.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &TMyEdit::Paste);
        }
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(AEvent->globalPos());
}

void TMyEdit::dropEvent(QDropEvent *AEvent)
{
    if (AEvent->mimeData() && !IsValidText(AEvent->mimeData()->text()))
    {
        AEvent->ignore();
        return;
    }
    QLineEdit::dropEvent(AEvent);
}

void TMyEdit::inputMethodEvent(QInputMethodEvent *AEvent)
{
    if (!IsValidText(AEvent->commitString()))
    {
        // The composition ends without adding the text.
        QInputMethodEvent empty;
        QLineEdit::inputMethodEvent(&empty);
        return;
    }
    QLineEdit::inputMethodEvent(AEvent);
}
