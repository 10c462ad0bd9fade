#pragma once
// The password prompt of an SFTP connection that has no saved password.

#include "app/framework/Vimbrel.Dialog.Base.h"

class QPushButton;
class TMyEdit;

class TConnectDialog : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TConnectDialog(QWidget *AOwner = nullptr);

    TMyEdit *EditPassword;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
};
