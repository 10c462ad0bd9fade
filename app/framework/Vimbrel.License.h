#pragma once
// The window that shows the program's licence, read only, with its web addresses highlighted.

#include "app/framework/Vimbrel.Types.h"
#include "app/framework/Vimbrel.Utils.h"

class QPushButton;
class TWrenpad;

class TLicenseForm : public TMyForm
{
    Q_OBJECT

public:
    // The stored layout: caption "License", stays on top, client area 560 x 461, the read-only
    // editor above a button panel with OK (default and cancel button).
    explicit TLicenseForm(QWidget *AOwner = nullptr);

    // Shows the window modally and frees it.
    static int ClassShowModal(QWidget *AOwner);

    // Colours the editor after the skin (or the window colours without one), then decodes the stored
    // licence and puts the current year into it. A failure is shown as an error; the window stays.
    void LoadLicenseText(const TSkinInfo &ASkin = TSkinInfo());

    // The licence as stored: Base64 of a text with one "%d" for the year.
    static QString StoredLicenseText();
    // What LoadLicenseText decodes; the stored licence unless set otherwise.
    QString LicenseText;

    TWrenpad *Editor = nullptr;
    QWidget *PanelButtons = nullptr;
    QPushButton *ButtonOK = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;
    // Esc presses OK, the cancel button as well.
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    bool FLoaded = false;
};
