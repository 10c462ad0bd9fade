/*
 * Collects the settings of an SFTP connection; it neither connects nor stores anything itself. A
 * caller fills the fields through the setters, calls Open and, when that returns true, reads the
 * getters. The controls are the only place the values are held, so getters and setters work
 * directly on them and the dialog object must outlive the reading. OK goes through the check in
 * ActionOKExecute, while Cancel closes at once.
 */
#include "app/files/Quillmate.Dialog.DirectoryTab.SFTP.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.Edit.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// Builds the controls with the values of a new connection: port 22 and both switches on. Setters
// called afterwards replace them.
TDirectoryTabSFTPDialog::TDirectoryTabSFTPDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("DirectoryTabSFTPDialog"));
    setWindowTitle(QStringLiteral("SFTP Connection"));
    const int alpha = OptionsContainer()->AlphaBlendValue();
    // The option runs from 0 to 255 and the window wants 0 to 1: 204 becomes 0.8. Values outside
    // the range are clamped first, and 255, fully opaque, is left alone.
    if (alpha != 255)
        setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    // Makes a field that can be found by its object name; its place and label come later, with the
    // form rows.
    const auto edit = [this](const char *AName) {
        auto *result = new TMyEdit(this);
        result->setObjectName(QString::fromLatin1(AName));
        return result;
    };
    EditTabName = edit("EditTabName");
    EditServer = edit("EditServer");
    EditPort = edit("EditPort");
    // The same number Port falls back to, so an untouched field and an unreadable one give the
    // same result.
    EditPort->setText(QStringLiteral("22"));
    EditRootDirectory = edit("EditRootDirectory");
    EditUsername = edit("EditUsername");
    EditPrivateKeyFile = edit("EditPrivateKeyFile");
    EditPassword = edit("EditPassword");
    // Hides the characters on screen only; text() still returns what was typed.
    EditPassword->setEchoMode(QLineEdit::Password);
    ButtonPrivateKeyFile = new QPushButton(QStringLiteral("..."), this);
    ButtonPrivateKeyFile->setObjectName(QStringLiteral("ButtonPrivateKeyFile"));
    // Without this the button would become the default one on taking the focus, and Enter would
    // open the file picker instead of pressing OK.
    ButtonPrivateKeyFile->setAutoDefault(false);
    fields->addRow(QStringLiteral("Tab name"), EditTabName);
    fields->addRow(QStringLiteral("Server"), EditServer);
    fields->addRow(QStringLiteral("Port"), EditPort);
    fields->addRow(QStringLiteral("Root directory"), EditRootDirectory);
    fields->addRow(QStringLiteral("Username"), EditUsername);
    auto *key = new QHBoxLayout;
    // The stretch of 1 gives all spare width to the path, and the picker button keeps its own
    // size.
    key->addWidget(EditPrivateKeyFile, 1);
    key->addWidget(ButtonPrivateKeyFile);
    fields->addRow(QStringLiteral("Private key file"), key);
    fields->addRow(QStringLiteral("Password"), EditPassword);
    CheckBoxSavePassword = new QCheckBox(QStringLiteral("Save password"), this);
    CheckBoxSavePassword->setObjectName(QStringLiteral("CheckBoxSavePassword"));
    CheckBoxSavePassword->setChecked(true);
    // Right-aligned under the password field.
    auto *save = new QHBoxLayout;
    save->addStretch(1);
    save->addWidget(CheckBoxSavePassword);
    fields->addRow(save);
    CheckBoxShowOutput = new QCheckBox(QStringLiteral("Show output"), this);
    CheckBoxShowOutput->setObjectName(QStringLiteral("CheckBoxShowOutput"));
    CheckBoxShowOutput->setChecked(true);
    fields->addRow(CheckBoxShowOutput);
    layout->addLayout(fields);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAutoDefault(false);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);
    // Tab order would otherwise follow creation, and the password field was created before the key
    // file button, so Tab would skip from the key path to the password and come to the button
    // later.
    QWidget *order[] = {EditTabName,   EditServer,   EditPort,         EditRootDirectory,
                        EditUsername,  EditPrivateKeyFile, ButtonPrivateKeyFile, EditPassword,
                        CheckBoxSavePassword, CheckBoxShowOutput, ButtonOK, ButtonCancel};
    // Links each control to the one before it, hence the start at 1: twelve controls make eleven
    // links. A new control has to be put into the array at its visual place.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ActionOKExecute(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(ButtonPrivateKeyFile, &QPushButton::clicked, this, [this] { ActionPrivateKeyFileClick(); });
    resize(420, 330);
    Loaded();
}

bool TDirectoryTabSFTPDialog::Open()
{
    SetFormCaption(this, windowTitle());
    // Closing hides the dialog without destroying it, so the getters are still valid after this
    // returns.
    return ShowModal() == mrOk;
}

bool TDirectoryTabSFTPDialog::ActionOKExecute()
{
    // Pairs each mandatory field with the key of its error text. The order decides which error
    // comes first: with both fields blank, only the one for the tab name is shown.
    const std::pair<TMyEdit *, const char *> required[] = {{EditTabName, "EnterTabName"},
                                                           {EditServer, "EnterServer"}};
    // Trimming serves the test alone: a name of three spaces counts as blank, but " web " passes
    // and TabName returns it with its spaces.
    for (const auto &[field, message] : required)
        if (field->text().trimmed().isEmpty()) {
            ShowError(LanguageDataModule->GetErrorMessage(QString::fromLatin1(message)));
            // A disabled field cannot take the focus; the message is then the only hint.
            if (field->isEnabled())
                field->setFocus();
            return false;
        }
    done(mrOk);
    return true;
}

void TDirectoryTabSFTPDialog::ActionPrivateKeyFileClick()
{
    // Keys of the OpenSSH and PEM forms have no fixed extension: every file is offered.
    const QString file = QFileDialog::getOpenFileName(this, QString(), EditPrivateKeyFile->text(),
                                                      QStringLiteral("All files (*)"));
    // A cancelled picker returns an empty string, and the path already in the field is kept.
    if (!file.isEmpty())
        EditPrivateKeyFile->setText(file);
}

QString TDirectoryTabSFTPDialog::TabName() const { return EditTabName->text(); }
void TDirectoryTabSFTPDialog::SetTabName(const QString &AValue) { EditTabName->setText(AValue); }
QString TDirectoryTabSFTPDialog::Server() const { return EditServer->text(); }
void TDirectoryTabSFTPDialog::SetServer(const QString &AValue) { EditServer->setText(AValue); }

int TDirectoryTabSFTPDialog::Port() const
{
    // Spaces around the number are ignored, so " 2222 " gives 2222. Blank text, "abc" or a number
    // too large for an int fails the conversion and gives 22; the field itself is not changed.
    bool ok = false;
    const int port = EditPort->text().trimmed().toInt(&ok);
    return ok ? port : 22;
}

void TDirectoryTabSFTPDialog::SetPort(int AValue) { EditPort->setText(QString::number(AValue)); }
QString TDirectoryTabSFTPDialog::RootDirectory() const { return EditRootDirectory->text(); }
void TDirectoryTabSFTPDialog::SetRootDirectory(const QString &AValue) { EditRootDirectory->setText(AValue); }
QString TDirectoryTabSFTPDialog::Username() const { return EditUsername->text(); }
void TDirectoryTabSFTPDialog::SetUsername(const QString &AValue) { EditUsername->setText(AValue); }
QString TDirectoryTabSFTPDialog::PrivateKeyFile() const { return EditPrivateKeyFile->text(); }
void TDirectoryTabSFTPDialog::SetPrivateKeyFile(const QString &AValue) { EditPrivateKeyFile->setText(AValue); }
// Returns the text whether or not the password is to be saved; a caller has to ask SavePassword as
// well before storing it.
QString TDirectoryTabSFTPDialog::Password() const { return EditPassword->text(); }
void TDirectoryTabSFTPDialog::SetPassword(const QString &AValue) { EditPassword->setText(AValue); }
bool TDirectoryTabSFTPDialog::SavePassword() const { return CheckBoxSavePassword->isChecked(); }
void TDirectoryTabSFTPDialog::SetSavePassword(bool AValue) { CheckBoxSavePassword->setChecked(AValue); }
bool TDirectoryTabSFTPDialog::ShowOutput() const { return CheckBoxShowOutput->isChecked(); }
void TDirectoryTabSFTPDialog::SetShowOutput(bool AValue) { CheckBoxShowOutput->setChecked(AValue); }
