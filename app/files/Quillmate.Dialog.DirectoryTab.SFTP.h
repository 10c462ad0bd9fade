#pragma once
// The dialog of an SFTP connection tab: tab name, server, port, root folder, user, key file,
// password and the two switches.

#include "app/framework/Vimbrel.Dialog.Base.h"

class QCheckBox;
class QPushButton;
class TMyEdit;

class TDirectoryTabSFTPDialog : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TDirectoryTabSFTPDialog(QWidget *AOwner = nullptr);

    // Shows the dialog modally; true on OK.
    bool Open();
    // OK: closes the dialog unless the tab name or the server is blank (the error is shown and the
    // field takes the focus). True when the dialog closed.
    bool ActionOKExecute();
    // The file picker of the private key.
    void ActionPrivateKeyFileClick();

    QString TabName() const;
    void SetTabName(const QString &AValue);
    QString Server() const;
    void SetServer(const QString &AValue);
    // The port field's number; 22 when it holds none.
    int Port() const;
    void SetPort(int AValue);
    QString RootDirectory() const;
    void SetRootDirectory(const QString &AValue);
    QString Username() const;
    void SetUsername(const QString &AValue);
    QString PrivateKeyFile() const;
    void SetPrivateKeyFile(const QString &AValue);
    QString Password() const;
    void SetPassword(const QString &AValue);
    bool SavePassword() const;
    void SetSavePassword(bool AValue);
    bool ShowOutput() const;
    void SetShowOutput(bool AValue);

    TMyEdit *EditTabName;
    TMyEdit *EditServer;
    TMyEdit *EditPort;
    TMyEdit *EditRootDirectory;
    TMyEdit *EditUsername;
    TMyEdit *EditPrivateKeyFile;
    QPushButton *ButtonPrivateKeyFile;
    TMyEdit *EditPassword;
    QCheckBox *CheckBoxSavePassword;
    QCheckBox *CheckBoxShowOutput;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
};
