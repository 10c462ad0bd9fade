/*
 * Opens the licence dialog modally and hands it the main window.
 */
#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/framework/Vimbrel.License.h"

void TMainForm::ShowLicenceForm()
{
    TLicenseForm::ClassShowModal(this);
}
