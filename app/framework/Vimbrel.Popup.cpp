/*
 * Shows a form as a drop-down: a menu object works out where the form goes and hands it to
 * ShowPopupForm, which first hides unrelated popups. A static list of weak pointers remembers the
 * forms shown this way, so forms deleted meanwhile drop out. A popup opened from another popup
 * leaves its opener visible, which is found by walking up the parent widgets.
 */
#include "app/framework/Vimbrel.Popup.h"

#include "app/framework/Vimbrel.Types.h"
#include "platform/Rtl.h"

#include <QList>
#include <QWidget>

namespace {
QList<QPointer<TMyForm>> &ShownPopupForms()
{
    static QList<QPointer<TMyForm>> forms;
    return forms;
}

bool PopupFormOwns(const QWidget *AOwner, const QWidget *AForm)
{
    for (const QWidget *w = AForm ? AForm->parentWidget() : nullptr; w; w = w->parentWidget())
        if (w == AOwner)
            return true;
    return false;
}
} // namespace

TFormPopupMenu::TFormPopupMenu(QObject *AOwner) : QObject(AOwner) {}

void TFormPopupMenu::Popup(int X, int Y)
{
    Assert(!FForm.isNull(), "TFormPopupMenu.Popup needs a form");
    QWidget *owner = FSkinProvider ? FSkinProvider.data() : nullptr;
    const bool redraw = owner && owner->updatesEnabled();
    if (redraw)
        owner->setUpdatesEnabled(false);
    // Qt keeps positions in device-independent pixels: the offsets need no scaling of their own.
    QPoint point(X, Y + 2);
    if (FStatusBar) {
        // The early call lets the form size itself, as the next step needs its height: with Y 1000
        // and a height of 300 the top lands at 672.
        if (FForm->OnShow)
            FForm->OnShow(nullptr);
        point = QPoint(X + 4, Y - FForm->height() - 28);
    }
    ShowPopupForm(FForm, point);
    if (redraw)
        owner->setUpdatesEnabled(true);
}

TFormPopupMenu *CreateFormPopupMenu(QObject *AOwner, TMyForm *AForm, QWidget *ASkinProvider, bool AStatusBar)
{
    auto *menu = new TFormPopupMenu(AOwner);
    menu->SetForm(AForm);
    menu->SetSkinProvider(ASkinProvider);
    menu->SetStatusBar(AStatusBar);
    return menu;
}

void ShowPopupForm(TMyForm *AForm, const QPoint &APoint)
{
    if (!AForm)
        return;
    QList<QPointer<TMyForm>> &shown = ShownPopupForms();
    shown.removeAll(nullptr);
    // Hiding a form can run handlers that open or close popups, so the loop walks a copy of the
    // shared list.
    const QList<QPointer<TMyForm>> others = shown;
    for (const QPointer<TMyForm> &other : others)
        if (other && other != AForm && other->isVisible() && !PopupFormOwns(other, AForm))
            other->hide();
    // A popup window: Qt closes it on a click outside it.
    if (AForm->windowType() != Qt::Popup)
        AForm->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    AForm->move(APoint);
    if (!shown.contains(AForm))
        shown.append(AForm);
    AForm->show();
    AForm->raise();
    AForm->activateWindow();
}
