#pragma once
// The download window of the update check: a modeless tool window with the address or state, a
// progress bar and one button (Cancel during the download, OK afterwards). Closing it during a
// download stops the download; the partial file is dropped.

#include "app/framework/Vimbrel.Dialog.Base.h"

#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;

class TDownloadURLDialog : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TDownloadURLDialog(QWidget *AOwner = nullptr);
    ~TDownloadURLDialog() override;

    // Asks where to save ADefaultFileName, downloads ADownloadURL into it and answers the saved file's
    // full name; empty when the user cancelled, closed the window or the download failed.
    QString Open(const QString &ADefaultFileName, const QString &ADownloadURL);
    void SetInformation(const QString &AText);
    // The download's progress: the bar follows a known total; AAbort asks the download to stop.
    void ReceiveData(qint64 ATotal, qint64 AReceived, bool &AAbort);

    void FormCreate();
    void FormDestroy();
    void ActionOKExecute();

    // The save dialog's filter for a package name ("1" 7-Zip, "2" Zip, "3" EXE, "4" MSI).
    static int FilterIndexOf(const QString &AFileName);

    // Stands in for the save dialog (tests): gets the prepared dialog, answers the chosen file name or
    // an empty text for Cancel. Unset, the dialog runs.
    static inline std::function<QString(class QFileDialog &ADialog)> OnExecuteSaveDialog;

    QLabel *LabelInformation = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QAction *ActionOK = nullptr;
    QPushButton *ButtonStatus = nullptr;

protected:
    void closeEvent(QCloseEvent *AEvent) override;

private:
    bool FDestroying = false;
    bool FClosed = false;
    bool FDownloading = false;
};

// The one download window, made (and shown) at its first use; cleared when it is destroyed.
TDownloadURLDialog *GetDownloadURLDialog();
// The window when it exists, without making it.
TDownloadURLDialog *DownloadURLDialogIfExists();
