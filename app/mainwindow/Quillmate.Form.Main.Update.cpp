// Help: the About dialog, the project's home page and the update check.

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/mainwindow/Quillmate.Dialog.About.h"
#include "app/mainwindow/Quillmate.Dialog.ConfirmDownload.h"
#include "app/mainwindow/Quillmate.Dialog.DownloadURL.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "platform/Encoding.h"
#include "platform/HttpClient.h"
#include "platform/Rtl.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QUrl>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

constexpr qsizetype MaxVersionAnswer = 65536;
constexpr qsizetype MaxSignature = 65536;

// Only https leaves the machine; plain http is taken for the loopback address alone (a local
// stand-in of the site).
bool IsAllowedAddress(const QUrl &AUrl)
{
    const QString scheme = AUrl.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && QHostAddress(AUrl.host()).isLoopback();
}

// The body of a GET answered with status 200, at most AMax bytes (a longer body is cut there);
// false on any failure.
bool ReadURLBytes(const QString &AAddress, qsizetype AMax, int ATimeoutMs, QByteArray &ABody)
{
    ABody.clear();
    const QUrl url(AAddress);
    if (!url.isValid() || !IsAllowedAddress(url))
        return false;
    THttpClientOptions options;
    options.ConnectTimeoutMs = ATimeoutMs;
    options.ResponseTimeoutMs = ATimeoutMs;
    options.MaxRedirects = 5;
    options.HttpsRedirectsOnly = url.scheme().toLower() == QLatin1String("https");
    THttpRequest request;
    request.URL = AAddress;
    // Always the server's answer, never a cache's.
    request.Headers = {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}};
    bool cut = false;
    const THttpResult result = THttpClient(options).Send(request, [&](const char *AData, std::size_t ASize) {
        const qsizetype room = AMax - ABody.size();
        ABody.append(AData, std::min<qsizetype>(room, qsizetype(ASize)));
        if (qsizetype(ASize) > room) {
            cut = true;
            return false;
        }
        return true;
    });
    if ((!result.Completed && !cut) || result.StatusCode != 200) {
        ABody.clear();
        return false;
    }
    return true;
}

// Characters of code 32 or below cut at both ends.
QString TrimControls(const QString &AText)
{
    qsizetype first = 0, last = AText.size();
    while (first < last && AText[first].unicode() <= 32)
        ++first;
    while (last > first && AText[last - 1].unicode() <= 32)
        --last;
    return AText.mid(first, last - first);
}

// The hourglass while the site is asked, the ordinary cursor afterwards whatever happens.
struct TWaitCursor
{
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

void TMainForm::ShowAboutDialog()
{
    TAboutDialog::ClassShowModal(this);
}

void TMainForm::VisitHomepage()
{
    QDesktopServices::openUrl(QUrl(QuillmateSite()));
}

QString TMainForm::ReadURLText(const QString &AAddress, int ATimeoutMs)
{
    QByteArray body;
    if (!ReadURLBytes(AAddress, MaxVersionAnswer, ATimeoutMs, body) || body.isEmpty())
        return QString();
    return TEncoding::ANSI()->GetString(body);
}

QString TMainForm::UpdatePublicKeyFile()
{
    QString fileName;
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        fileName = ini.ReadString(QStringLiteral("UpdateCheck"), QStringLiteral("PublicKeyFile"), QString())
                       .trimmed();
    }
    return fileName.isEmpty() ? GetApplicationPath() + QStringLiteral("Keys/Update.pem") : fileName;
}

bool TMainForm::VerifyPackageSignature(const QString &AFileName, const QByteArray &ASignature)
{
    if (ASignature.isEmpty())
        return false;
    QFile keyFile(UpdatePublicKeyFile());
    QFile package(AFileName);
    if (!keyFile.open(QIODevice::ReadOnly) || !package.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pem = keyFile.read(64 * 1024);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                  &BIO_free);
    if (!bio)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!key || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    while (!package.atEnd()) {
        const QByteArray chunk = package.read(1024 * 1024);
        if (chunk.isEmpty() && package.error() != QFileDevice::NoError)
            return false;
        if (EVP_DigestVerifyUpdate(context.get(), chunk.constData(), std::size_t(chunk.size())) != 1)
            return false;
    }
    return EVP_DigestVerifyFinal(context.get(),
                                 reinterpret_cast<const unsigned char *>(ASignature.constData()),
                                 std::size_t(ASignature.size())) == 1;
}

bool TMainForm::OpenPackage(const QString &AFileName)
{
    return OnOpenPackage ? OnOpenPackage(AFileName) : OpenWithShell(AFileName, QString());
}

void TMainForm::CheckForNewVersion(int ACode)
{
    CheckForNewVersion(QApplication::applicationName().isEmpty() ? QStringLiteral("Quillmate")
                                                                 : QApplication::applicationName(),
                       GetFileVersionText(QString()), ACode != 0);
}

void TMainForm::CheckForNewVersion(const QString &ATitle, const QString &AVersion, bool AReportLatest)
{
    // One check at a time: the check of the close road, reached while a check installs, waits for none.
    if (FUpdateCheckRunning)
        return;
    FUpdateCheckRunning = true;
    struct TRunning
    {
        bool &Flag;
        ~TRunning() { Flag = false; }
    } running{FUpdateCheckRunning};
    try {
        QString baseName = ATitle;
        baseName.remove(QLatin1Char(' '));
        const QString site = QuillmateSite();
        QString answer;
        {
            TWaitCursor wait;
            answer = ReadURLText(site + QStringLiteral("newversioncheck.php"), VersionReadTimeoutMs);
        }
        // A line break or blanks around the number are no part of it.
        const QString latest = TrimControls(answer);
        if (latest.isEmpty() || CompareVersions(AVersion, latest) != 1) {
            if (AReportLatest)
                ShowInformation(LanguageDataModule->GetMessage(QStringLiteral("LatestVersion")));
            return;
        }
        if (!ConfirmYesNoFormat(LanguageDataModule->GetYesOrNoMessage(QStringLiteral("NewVersion")),
                                {latest, ATitle, QStringLiteral("\r\n\r\n")}, TMsgDlgType::mtConfirmation))
            return;
        const QString extension =
            TConfirmDownloadDialog::ExtensionOfResult(TConfirmDownloadDialog::ClassShowModal(this));
        if (extension.isEmpty())
            return;
        const QString fileName = baseName + QStringLiteral("64") + extension;
        const QString address = site + QStringLiteral("downloads/") + fileName;
        const QString saved = GetDownloadURLDialog()->Open(fileName, address);
        if (saved.isEmpty())
            return;
        if (!ConfirmYesNo(LanguageDataModule->GetMessage(QStringLiteral("InstallNewVersion"))))
            return;
        // Whatever its kind, a package is opened only with a valid signature of the project's key,
        // read from beside the package on the same site.
        QByteArray signature;
        {
            TWaitCursor wait;
            ReadURLBytes(address + QStringLiteral(".sig"), MaxSignature, VersionReadTimeoutMs, signature);
        }
        // The download window has done its work either way: it goes before the package is opened or
        // refused, so that it does not stay behind the main window.
        if (TDownloadURLDialog *dialog = DownloadURLDialogIfExists())
            dialog->close();
        if (!VerifyPackageSignature(saved, signature)) {
            ShowError(QStringLiteral("The signature of %1 could not be verified. The package was not opened.")
                          .arg(QFileInfo(saved).fileName()));
            return;
        }
        // The program ends through its close road, so that unsaved documents are asked for; the package
        // is handed to the desktop once the window has closed.
        FInstallPackage = saved;
        if (!FClosingWindow && !close())
            FInstallPackage.clear();
    } catch (const Exception &E) {
        ShowError(E.Message());
    } catch (const std::exception &E) {
        ShowError(QString::fromLocal8Bit(E.what()));
    }
}
