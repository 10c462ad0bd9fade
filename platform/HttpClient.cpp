/*
 * Carries out one HTTP or HTTPS transfer per call and blocks the caller until it ends. Get and
 * Send both go through Perform, which checks the URL, sets up a new curl handle, lets RunTransfer
 * drive it and turns the outcome into a THttpResult. While RunTransfer loops, curl calls
 * WriteBody, ReadHeader and Progress on the same thread; they reach the caller's functions through
 * a THttpTransfer that lives on Perform's stack. Calls share no handle, just the client's options.
 */
#include "platform/HttpClient.h"

#include <QElapsedTimer>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {

struct THttpTransfer
{
    // Borrowed from Perform's arguments; they stay valid because Perform does not return before
    // the transfer has ended.
    const THttpClient::TWriteData *Write = nullptr;
    const THttpClient::TReceiveData *Progress = nullptr;
    QString StatusLine;
    // Tells a stop asked for by the progress function from curl's own errors, since curl reports
    // both as a failed transfer.
    bool Aborted = false;
};

// A count other than the one handed in makes curl fail the transfer, so a refusal by the caller
// ends as a curl error, not as Aborted. With an empty function the body is dropped and the
// transfer goes on.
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
    // The data has no terminating zero, so the length is passed along; trimming takes off the line
    // end.
    const QByteArray line = QByteArray(AData, qsizetype(bytes)).trimmed();
    // Each response of a redirect chain starts with its status line; the last one counts.
    if (line.startsWith("HTTP/"))
        transfer->StatusLine = QString::fromLatin1(line);
    return bytes;
}

// A non-zero return makes curl end the transfer. The two unnamed arguments are the upload counts,
// which are not reported.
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
    // A static local is initialised once even when several threads arrive together; the others
    // wait until curl is ready.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

using THttpEasy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using THttpMulti = std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)>;
using THttpHeaders = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// How the transfer of one handle ended.
struct THttpOutcome
{
    // Perform looks at the code after the three flags, of which at most one is set, because
    // setting one leaves the loop.
    CURLcode Code = CURLE_OK;
    bool Aborted = false;
    bool SendTimedOut = false;
    bool ResponseTimedOut = false;
};

// Runs the transfer in small steps, so that the abort flag and the time-outs are looked at every
// few milliseconds, whatever the server does.
THttpOutcome RunTransfer(CURL *AHandle, const THttpClientOptions &AOptions, const std::atomic<bool> *AAbort)
{
    THttpOutcome outcome;
    THttpMulti multi(curl_multi_init(), &curl_multi_cleanup);
    if (!multi)
    {
        outcome.Code = CURLE_OUT_OF_MEMORY;
        return outcome;
    }
    curl_multi_add_handle(multi.get(), AHandle);
    QElapsedTimer clock;
    clock.start();
    // -1 means that the wait for an answer has not begun.
    qint64 lastData = -1;
    curl_off_t lastReceived = 0;
    int running = 1;
    while (running)
    {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
        {
            outcome.Code = CURLE_RECV_ERROR;
            break;
        }
        // Checked before the abort flag, so a transfer that has just finished counts as finished
        // even if the flag is raised at that moment.
        if (!running)
            break;
        if (AAbort && AAbort->load())
        {
            outcome.Aborted = true;
            break;
        }
        curl_off_t uploadTotal = 0, uploaded = 0, received = 0;
        curl_easy_getinfo(AHandle, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &uploadTotal);
        curl_easy_getinfo(AHandle, CURLINFO_SIZE_UPLOAD_T, &uploaded);
        curl_easy_getinfo(AHandle, CURLINFO_SIZE_DOWNLOAD_T, &received);
        // A GET has no upload size (curl gives -1), so it counts as sent in the first round and
        // its wait for an answer includes the connecting. A body of 5000 bytes counts as sent once
        // 5000 are uploaded.
        const bool sent = uploadTotal <= 0 || uploaded >= uploadTotal;
        if (!sent && clock.elapsed() > AOptions.SendTimeoutMs)
        {
            outcome.SendTimedOut = true;
            break;
        }
        // The wait for data starts once the request is out, and again with every piece received.
        if (sent && (lastData < 0 || received != lastReceived))
        {
            lastData = clock.elapsed();
            lastReceived = received;
        }
        // Limits the silence, not the whole transfer: with 60000 ms and the last data at 5000 ms
        // it gives up after 65000 ms, while a slow but steady download may go on.
        if (sent && clock.elapsed() - lastData > AOptions.ResponseTimeoutMs)
        {
            outcome.ResponseTimedOut = true;
            break;
        }
        // Returns early on socket activity, else after 20 ms, which bounds how late the abort flag
        // and the time-outs are noticed.
        curl_multi_poll(multi.get(), nullptr, 0, 20, nullptr);
    }
    // The transfer's own result comes through the message queue; a successful curl_multi_perform
    // says nothing about it. After an early stop there is no result to fetch.
    if (!outcome.Aborted && !outcome.SendTimedOut && !outcome.ResponseTimedOut && outcome.Code == CURLE_OK)
    {
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(multi.get(), &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == AHandle)
                outcome.Code = message->data.result;
    }
    // The easy handle must leave the multi handle before either is cleaned up. Perform can still
    // query it afterwards.
    curl_multi_remove_handle(multi.get(), AHandle);
    return outcome;
}

} // namespace

THttpClient::THttpClient(THttpClientOptions AOptions) : FOptions(std::move(AOptions)) {}

THttpResult THttpClient::Get(const QString &AURL, const TWriteData &AWrite, const TReceiveData &AOnReceiveData) const
{
    THttpRequest request;
    request.URL = AURL;
    return Perform(request, AWrite, AOnReceiveData, nullptr);
}

// Has no progress function; a transfer is stopped through AAbort or by AWrite returning false.
THttpResult THttpClient::Send(const THttpRequest &ARequest, const TWriteData &AWrite,
                              const std::atomic<bool> *AAbort) const
{
    return Perform(ARequest, AWrite, {}, AAbort);
}

// Failures are reported in Error with Completed false. A 404 is a completed transfer, and its body
// goes to AWrite like any other.
THttpResult THttpClient::Perform(const THttpRequest &ARequest, const TWriteData &AWrite,
                                 const TReceiveData &AOnReceiveData, const std::atomic<bool> *AAbort) const
{
    THttpResult result;
    const QUrl url(ARequest.URL);
    const QString scheme = url.scheme().toLower();
    // A name without a scheme, such as "example.com/a", is refused here before curl is touched.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    {
        result.Error = QStringLiteral("Unsupported URL: %1").arg(ARequest.URL);
        return result;
    }
    GlobalInit();
    THttpEasy curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
    {
        result.Error = QStringLiteral("The HTTP client could not be created.");
        return result;
    }
    THttpTransfer transfer;
    transfer.Write = &AWrite;
    transfer.Progress = &AOnReceiveData;
    // Zeroed, so that an empty first byte later shows that curl left no message and its general
    // text for the code is used.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.toEncoded();
    const QByteArray caFile = FOptions.CaFile.toLocal8Bit();
    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps curl from using signals, which would disturb a program with several threads.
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
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &ReadHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    // curl leaves the progress function uncalled unless this is switched off.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    // Headers (a bearer token among them) go to the first host only, never along a redirect.
    curl_easy_setopt(h, CURLOPT_UNRESTRICTED_AUTH, 0L);
    THttpHeaders headers(nullptr, &curl_slist_free_all);
    for (const auto &[name, value] : ARequest.Headers)
    {
        const QByteArray line = name + ": " + value;
        curl_slist *list = curl_slist_append(headers.get(), line.constData());
        if (!list)
        {
            result.Error = QStringLiteral("The HTTP client could not be created.");
            return result;
        }
        (void)headers.release();
        // Appending returns the head of the same list, so the old pointer is released first; a
        // plain reset would free the list just extended.
        headers.reset(list);
    }
    // Without an "Expect: 100-continue" round trip: the body follows the request at once.
    if (ARequest.Method == "POST")
    {
        // A header name without a value tells curl to leave that header out. If the append fails,
        // the request still goes out.
        curl_slist *list = curl_slist_append(headers.get(), "Expect:");
        if (list)
        {
            (void)headers.release();
            headers.reset(list);
        }
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(ARequest.Body.size()));
        // curl keeps this pointer without copying the bytes; ARequest must outlive the transfer,
        // which it does as the call blocks.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, ARequest.Body.constData());
    }
    if (headers)
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    const THttpOutcome outcome = RunTransfer(h, FOptions, AAbort);
    // Stays 0 when no response arrived.
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    result.StatusCode = int(status);
    // "HTTP/1.1 404 Not Found": the reason phrase follows the code.
    const QStringList parts = transfer.StatusLine.split(QLatin1Char(' '));
    // The example splits into four parts, and those from the third on give "Not Found". HTTP/2
    // sends no phrase: "HTTP/2 200" has two parts and the text stays empty.
    if (parts.size() > 2)
        result.StatusText = parts.mid(2).join(QLatin1Char(' '));
    result.Aborted = transfer.Aborted || outcome.Aborted;
    result.TimedOut = outcome.SendTimedOut || outcome.ResponseTimedOut;
    // Abort is tested first because a stop by the progress function also leaves an error code,
    // which would otherwise be shown as the reason.
    if (result.Aborted)
        result.Error = QStringLiteral("Operation aborted.");
    else if (outcome.SendTimedOut)
        result.Error = QStringLiteral("The request could not be sent within %1 ms.").arg(FOptions.SendTimeoutMs);
    else if (outcome.ResponseTimedOut)
        result.Error = QStringLiteral("No answer came within %1 ms.").arg(FOptions.ResponseTimeoutMs);
    else if (outcome.Code == CURLE_OK)
        result.Completed = true;
    else
        result.Error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(outcome.Code));
    return result;
}
