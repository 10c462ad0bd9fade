#include "app/framework/Vimbrel.Types.h"

TMyForm::TMyForm(QWidget *AParent, Qt::WindowFlags AFlags) : QDialog(AParent, AFlags) {}

void TMyForm::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    if (OnShow)
        OnShow(this);
}
