/*
 * Fetches a URL into a file and reports a failure to the user. Download does the work and returns
 * a message, which DownloadFile shows unless it is empty, the sign of success. The data goes to a
 * temporary file that replaces the target only on commit, so a failed transfer leaves an existing
 * file as it was.
 */
#include "app/framework/Vimbrel.FileUtils.h"

#include "app/framework/Vimbrel.Messages.h"
#include "platform/HttpClient.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The download client: 60 s to connect and 60 s of silence at most per response.
THttpClient CreateDownloadClient()
{
    THttpClientOptions options;
    options.ConnectTimeoutMs = 60000;
    options.ResponseTimeoutMs = 60000;
    return THttpClient(options);
}

QString Download(const QString &AURL, const QString &AFileName,
                 const std::function<bool(qint64, qint64)> &AOnReceiveData)
{
    const QString folder = QFileInfo(AFileName).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Can't create path %1").arg(folder);
    QSaveFile file(AFileName);
    // With the fallback off, open fails where no temporary file can be made, rather than writing
    // straight over the target.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const THttpResult result = CreateDownloadClient().Get(
        AURL, [&file](const char *AData, std::size_t ASize) { return file.write(AData, qint64(ASize)) == qint64(ASize); },
        AOnReceiveData);
    if (!result.Completed)
    {
        // Read before cancelWriting, which sets an error of its own. The file's error, if there is
        // one, goes before the client's.
        const QString writeError = file.error() != QFileDevice::NoError ? file.errorString() : QString();
        file.cancelWriting();
        return writeError.isEmpty() ? result.Error : writeError;
    }
    // The body of a 404 page, say, may already be in the temporary file, so it is discarded here.
    if (result.StatusCode != 200)
    {
        file.cancelWriting();
        return QStringLiteral("Unexpected response %1 - %2").arg(result.StatusCode).arg(result.StatusText);
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace

bool DownloadFile(const QString &AURL, const QString &AFileName,
                  const std::function<bool(qint64 ATotal, qint64 AReceived)> &AOnReceiveData)
{
    const QString error = Download(AURL, AFileName, AOnReceiveData);
    if (error.isEmpty())
        return true;
    ShowError(error);
    return false;
}
