#include "app/framework/Vimbrel.Types.h"

#include <QLayout>
#include <QPropertyAnimation>
#include <QShowEvent>

namespace {

TSkinAnimationTimes &AnimationTimes()
{
    static TSkinAnimationTimes times;
    return times;
}

} // namespace

TSkinAnimationTimes SkinAnimationTimes()
{
    return AnimationTimes();
}

void SetSkinAnimationTimes(const TSkinAnimationTimes &ATimes)
{
    AnimationTimes() = ATimes;
}

TMyForm::TMyForm(QWidget *AParent, Qt::WindowFlags AFlags) : QDialog(AParent, AFlags) {}

void TMyForm::setVisible(bool AVisible)
{
    if (AVisible && isWindow() && !isVisible()) {
        PlaceBeforeShow();
        // The window's size is made final before the window system is asked for the window, as the
        // showing would make it after: a window made at another size than it then gets takes the
        // difference for a frame, and its place goes to its client area again (the frame of a window
        // that keeps its place would land above and left of the place).
        if (!testAttribute(Qt::WA_WState_Created)) {
            ensurePolished();
            if (QLayout *own = layout())
                own->activate();
            if (!testAttribute(Qt::WA_Resized)) {
                adjustSize();
                setAttribute(Qt::WA_Resized, false);
            }
        }
    }
    QDialog::setVisible(AVisible);
}

void TMyForm::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    const int fadeTime = SkinAnimationTimes().FormShow;
    if (fadeTime > 0 && isWindow() && !AEvent->spontaneous() &&
        !findChild<QPropertyAnimation *>(QStringLiteral("FormFade"), Qt::FindDirectChildrenOnly)) {
        auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setObjectName(QStringLiteral("FormFade"));
        fade->setDuration(fadeTime);
        fade->setStartValue(0.0);
        fade->setEndValue(windowOpacity());
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    if (OnShow)
        OnShow(this);
}
