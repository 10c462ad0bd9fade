#pragma once
// The "About Quillmate" dialog: name, version and licence note over an information page (system,
// memory, contributors, credits), with the licence text, the donations page and e-mail feedback.

#include "app/framework/Vimbrel.Dialog.Base.h"

#include <QString>

#include <functional>

class QAction;
class QLabel;
class QLocale;
class QPushButton;
class QTextBrowser;
class QUrl;
struct TSkinInfo;

// The project's web site, with a closing "/": the update check, the downloads and the home page.
// QUILLMATE_SITE replaces it (tests); only https is taken, or http on the loopback address.
QString QuillmateSite();

class TAboutDialog : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TAboutDialog(QWidget *AOwner = nullptr);
    ~TAboutDialog() override;

    static void ClassShowModal(QWidget *AOwner);

    // The information page in the colours of ASkin (black on white without a skin).
    static QString GetAboutHTML(const TSkinInfo &ASkin);
    // Bytes of memory as kilobytes with the locale's thousands separator: "8,388,608 KB".
    static QString MemoryText(qint64 ABytes, const QLocale &ALocale);
    // The version line for a version text: "Version 2.1.0 (64-bit)".
    static QString VersionText(const QString &AVersion);
    void HtmlViewerLinkClick(const QUrl &AUrl);

    void ActionLicenseExecute();
    void ActionDonationsExecute();
    void ActionFeedbackExecute();
    void FormShow(QObject *ASender) override;

    QTextBrowser *FHtmlViewer = nullptr;
    QLabel *LabelVersion = nullptr;
    QLabel *LabelLicense = nullptr;
    QLabel *PanelCopyright = nullptr;
    QAction *ActionLicense = nullptr;
    QAction *ActionDonations = nullptr;
    QAction *ActionFeedback = nullptr;
    QPushButton *ButtonOK = nullptr;

    // Replaces the desktop's opening of addresses (tests): false when nothing could open it.
    static inline std::function<bool(const QUrl &AUrl)> OnOpenUrl;
};
