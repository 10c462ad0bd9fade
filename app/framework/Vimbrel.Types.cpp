#include "app/framework/Vimbrel.Types.h"

TMyForm::TMyForm(QWidget *AParent, Qt::WindowFlags AFlags) : QDialog(AParent, AFlags) {}
