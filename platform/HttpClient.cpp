#include "platform/HttpClient.h"

#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {

struct THttpTransfer
{
    const THttpClient::TWriteData *Write = nullptr;
    const THttpClient::TReceiveData *Progress = nullptr;
    QString StatusLine;
    bool Aborted = false;
};

size_t WriteBody(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *transfer = static_cast<THttpTransfer *>(AUser);
    const size_t bytes = ASize * ACount;
    if (*transfer->Write && !(*transfer->Write)(AData, bytes))
        return 0; // curl ends the transfer with a write error
    return bytes;
}

size_t ReadHeader(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *transfer = static_cast<THttpTransfer *>(AUser);
    const size_t bytes = ASize * ACount;
    const QByteArray line = QByteArray(AData, qsizetype(bytes)).trimmed();
    // Each response of a redirect chain starts with its status line; the last one counts.
    if (line.startsWith("HTTP/"))
        transfer->StatusLine = QString::fromLatin1(line);
    return bytes;
}

int Progress(void *AUser, curl_off_t ATotal, curl_off_t AReceived, curl_off_t, curl_off_t)
{
    auto *transfer = static_cast<THttpTransfer *>(AUser);
    if (*transfer->Progress && !(*transfer->Progress)(qint64(ATotal), qint64(AReceived)))
    {
        transfer->Aborted = true;
        return 1;
    }
    return 0;
}

void GlobalInit()
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

} // namespace

THttpClient::THttpClient(THttpClientOptions AOptions) : FOptions(std::move(AOptions)) {}

THttpResult THttpClient::Get(const QString &AURL, const TWriteData &AWrite, const TReceiveData &AOnReceiveData) const
{
    THttpResult result;
    const QUrl url(AURL);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    {
        result.Error = QStringLiteral("Unsupported URL: %1").arg(AURL);
        return result;
    }
    GlobalInit();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
    {
        result.Error = QStringLiteral("The HTTP client could not be created.");
        return result;
    }
    THttpTransfer transfer;
    transfer.Write = &AWrite;
    transfer.Progress = &AOnReceiveData;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.toEncoded();
    const QByteArray caFile = FOptions.CaFile.toLocal8Bit();
    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may go up from http to https, never down from https.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, FOptions.HttpsRedirectsOnly || scheme == QLatin1String("https") ? "https" : "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, long(FOptions.MaxRedirects));
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(FOptions.ConnectTimeoutMs));
    // No byte for the response time-out ends the transfer.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(qMax(1, (FOptions.ResponseTimeoutMs + 999) / 1000)));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &ReadHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    result.StatusCode = int(status);
    // "HTTP/1.1 404 Not Found": the reason phrase follows the code.
    const QStringList parts = transfer.StatusLine.split(QLatin1Char(' '));
    if (parts.size() > 2)
        result.StatusText = parts.mid(2).join(QLatin1Char(' '));
    result.Aborted = transfer.Aborted;
    if (code == CURLE_OK)
        result.Completed = true;
    else
        result.Error = transfer.Aborted ? QStringLiteral("Operation aborted.")
                                        : QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    return result;
}
