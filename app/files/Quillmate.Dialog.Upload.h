#pragma once
// The remote name of an upload: file name and folder path.

#include "app/framework/Vimbrel.Dialog.Base.h"

class QPushButton;
class TMyEdit;

class TUploadDialog : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TUploadDialog(QWidget *AOwner = nullptr);

    // The trimmed path and the trimmed file name, joined by "/" unless the path ends with one.
    QString Filename() const;
    void SetFilename(const QString &AValue);
    void SetPath(const QString &AValue);
    // OK: closes the dialog unless the file name or the path is blank (the file name is tested
    // first; the error is shown). True when it closed.
    bool ActionUploadExecute();

    TMyEdit *EditFilename;
    TMyEdit *EditPath;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
};
