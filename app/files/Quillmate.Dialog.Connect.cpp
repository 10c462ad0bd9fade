/*
 * Builds a modal password prompt that stays above other windows; the buttons close it with mrOk or
 * mrCancel, and the typed text stays in EditPassword for the caller to read afterwards.
 */
#include "app/files/Quillmate.Dialog.Connect.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.Edit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TConnectDialog::TConnectDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("ConnectDialog"));
    setWindowTitle(QStringLiteral("Connect"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    const int alpha = OptionsContainer()->AlphaBlendValue();
    // 255 is fully opaque and needs no call; other values become a fraction, so 128 gives about
    // 0.5.
    if (alpha != 255)
        setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    EditPassword = new TMyEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);
    EditPassword->setMaxLength(32767);
    fields->addRow(QStringLiteral("Password"), EditPassword);
    layout->addLayout(fields);
    // Sets both button pointers, so it must come before the lines that use them.
    AddOKCancelButtons(layout, ButtonOK, ButtonCancel);
    ButtonCancel->setAutoDefault(false);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    resize(320, 100);
    Loaded();
}
