#pragma once
// The package choice of the update check: EXE installer, MSI installer, Zip or 7-Zip package. The
// dialog remembers its place and the last choice in the settings file's "ConfirmDownloadDialog".

#include "app/framework/Vimbrel.Dialog.Base.h"

class QLabel;
class QPushButton;
class QRadioButton;

class TConfirmDownloadDialog : public TBaseDialog
{
    Q_OBJECT

public:
    // The modal results of the four kinds, in the order of their stored index "Checked" (0 to 3).
    static constexpr int ResultEXE = 12;
    static constexpr int ResultMSI = 4;
    static constexpr int ResultZip = 3;
    static constexpr int Result7Zip = 5;

    explicit TConfirmDownloadDialog(QWidget *AOwner = nullptr);
    ~TConfirmDownloadDialog() override;

    // Shows the dialog modally and frees it: the result of the chosen kind, or 2 (Cancel).
    static int ClassShowModal(QWidget *AOwner);
    // The package file's extension of a kind's result (".exe", ".msi", ".zip", ".7z"); empty for others.
    static QString ExtensionOfResult(int AResult);

    void FormCreate();
    void FormShow(QObject *ASender) override;
    void FormDestroy();
    void ButtonOKClick();

    QLabel *ImageQuestion = nullptr;
    QLabel *LabelConfirmation = nullptr;
    QRadioButton *RadioButtonEXEInstaller = nullptr;
    QRadioButton *RadioButtonMSIInstaller = nullptr;
    QRadioButton *RadioButtonZipPackage = nullptr;
    QRadioButton *RadioButton7ZipPackage = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;
};
