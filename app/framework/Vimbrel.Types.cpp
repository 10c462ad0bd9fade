#include "app/framework/Vimbrel.Types.h"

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
