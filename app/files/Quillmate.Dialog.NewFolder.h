#pragma once
// The name of a new remote folder, as a full path.

#include "app/framework/Vimbrel.Dialog.Base.h"

class QPushButton;
class TMyEdit;

class TNewFolderDialog : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TNewFolderDialog(QWidget *AOwner = nullptr);

    // The trimmed path.
    QString Path() const;
    void SetPath(const QString &AValue);
    // OK: closes the dialog unless the path is blank (then the error is shown). True when it closed.
    bool ActionOKExecute();

    TMyEdit *EditPath;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
};
