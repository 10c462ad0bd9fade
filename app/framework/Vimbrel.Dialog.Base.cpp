/*
 * Gives dialogs a shared life cycle: build, translate once through Loaded, show, and close with a
 * modal result. Esc goes from keyPressEvent through FormKeyPress to close(), and closing ends in
 * reject, which sets mrCancel.
 */
#include "app/framework/Vimbrel.Dialog.Base.h"

#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Vimbrel.Utils.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QKeyEvent>

TBaseDialog::TBaseDialog(QWidget *AOwner)
    : TMyForm(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("BaseDialog"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(533, 440);
}

void TBaseDialog::Loaded()
{
    if (FLoaded)
        return;
    FLoaded = true;
    // Takes the size as it is now, so a derived dialog must call resize before Loaded.
    FOrigWidth = width();
    FOrigHeight = height();
    TranslateComponent(this, QString(), QStringLiteral(".lng"));
    TranslateComponent(this, QString(), QStringLiteral(".override"));
    TranslateActions(this, QStringLiteral(".lng"), QString(), false);
    TranslateActions(this, QStringLiteral(".override"), QString(), false);
    SetFormCaption(this, windowTitle());
    // Read after the translation, so this is the caption in the user's language.
    FOrigCaption = windowTitle();
}

void TBaseDialog::FormKeyPress(QObject *, QChar &AKey)
{
    if (AKey == QChar(27))
    {
        // Zero tells the caller that the key is used up.
        AKey = QChar(0);
        // close() sends a close event, so a derived closeEvent also runs on Esc.
        close();
    }
}

TModalResult TBaseDialog::ShowModal()
{
    return TModalResult(exec());
}

void TBaseDialog::reject()
{
    // QDialog's own version would end with QDialog::Rejected instead of mrCancel.
    done(mrCancel);
}

void TBaseDialog::keyPressEvent(QKeyEvent *AEvent)
{
    // Keys reach the dialog only when the focused control left them; an open list of a combo box keeps
    // its Esc to itself.
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier)
    {
        QChar key(27);
        FormKeyPress(this, key);
        AEvent->accept();
        return;
    }
    TMyForm::keyPressEvent(AEvent);
}

void TBaseDialog::showEvent(QShowEvent *AEvent)
{
    TMyForm::showEvent(AEvent);
    // Runs at every show event, so an override of FormShow must bear being called repeatedly.
    FormShow(this);
}

void TBaseDialog::AddOKCancelButtons(QBoxLayout *ALayout, QPushButton *&AButtonOK, QPushButton *&AButtonCancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AButtonOK = new QPushButton(QStringLiteral("OK"), this);
    AButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    // Enter presses this button when no other one takes the key.
    AButtonOK->setDefault(true);
    AButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    AButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    buttons->addWidget(AButtonOK);
    buttons->addWidget(AButtonCancel);
    ALayout->addLayout(buttons);
}
