// Help: the About dialog and the project's home page.

#include "app/mainwindow/Quillmate.Dialog.About.h"
#include "app/mainwindow/Quillmate.Form.Main.h"

#include <QDesktopServices>
#include <QUrl>

void TMainForm::ShowAboutDialog()
{
    TAboutDialog::ClassShowModal(this);
}

void TMainForm::VisitHomepage()
{
    QDesktopServices::openUrl(QUrl(QuillmateSite()));
}
