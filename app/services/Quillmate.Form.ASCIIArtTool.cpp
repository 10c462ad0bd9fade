/*
 * Builds a modeless window with a fixed-height options group above empty stretch space, and hands
 * out one shared instance of it.
 */
#include "app/services/Quillmate.Form.ASCIIArtTool.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include <QPointer>

TASCIIArtToolForm::TASCIIArtToolForm(QWidget *AOwner) : TMyForm(AOwner, Qt::Window)
{
    setObjectName(QStringLiteral("ASCIIArtToolForm"));
    setWindowTitle(QStringLiteral("ASCII Art Tool"));
    setModal(false);
    resize(775, 578);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    GroupBoxOptions = new QGroupBox(QStringLiteral(" Options "), this);
    GroupBoxOptions->setObjectName(QStringLiteral("GroupBoxOptions"));
    GroupBoxOptions->setFixedHeight(109);
    layout->addWidget(GroupBoxOptions);
    layout->addStretch(1);
}

TASCIIArtToolForm *ASCIIArtToolForm()
{
    // Lives for the rest of the run, past the application object: a close only hides it.
    static QPointer<TASCIIArtToolForm> form;
    // The guarded pointer is null before the first call and again once the window has been
    // destroyed; both cases make a new one.
    if (!form)
        form = new TASCIIArtToolForm(nullptr);
    return form;
}
