#pragma once
// The one HTTP client of the program (downloads, the update check, the translation and chat services),
// over libcurl: http and https only, TLS 1.2 or newer with the peer's certificate and host name
// verified, a bounded number of redirects and never from https down to http. A transfer can be
// stopped from another thread at any time; it ends within a few tens of milliseconds.

#include <QByteArray>
#include <QString>

#include <QList>
#include <QPair>

#include <atomic>
#include <cstddef>
#include <functional>

struct THttpClientOptions
{
    int ConnectTimeoutMs = 60000;
    // The longest wait for data of a response before the transfer is given up.
    int ResponseTimeoutMs = 60000;
    // The longest time for sending the request's body (a POST) before the transfer is given up.
    int SendTimeoutMs = 60000;
    int MaxRedirects = 10;
    // Redirects are followed only to https addresses, whatever the first address's scheme.
    bool HttpsRedirectsOnly = false;
    // Certificates to trust besides the system's (a PEM file); empty for the system's only.
    QString CaFile;
};

// A request with headers and a body: POST, or GET with headers.
struct THttpRequest
{
    QByteArray Method = "GET";
    QString URL;
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
};

struct THttpResult
{
    bool Completed = false; // the transfer ended without an error of its own (any status)
    bool Aborted = false;   // the progress callback or the abort flag asked to stop
    bool TimedOut = false;  // a time-out of the options ended the transfer
    int StatusCode = 0;
    QString StatusText;     // the reason phrase of the final response ("Not Found")
    QString Error;          // the transfer's error message when not Completed
};

class THttpClient
{
public:
    // Received data: false from it stops the transfer.
    using TWriteData = std::function<bool(const char *AData, std::size_t ASize)>;
    // Total bytes (0 when unknown) and bytes received so far; false stops the transfer.
    using TReceiveData = std::function<bool(qint64 ATotal, qint64 AReceived)>;

    explicit THttpClient(THttpClientOptions AOptions = {});
    THttpResult Get(const QString &AURL, const TWriteData &AWrite, const TReceiveData &AOnReceiveData = {}) const;
    // AAbort, when given, is watched while the transfer runs: once it is true the transfer stops.
    THttpResult Send(const THttpRequest &ARequest, const TWriteData &AWrite,
                     const std::atomic<bool> *AAbort = nullptr) const;

private:
    THttpClientOptions FOptions;

    THttpResult Perform(const THttpRequest &ARequest, const TWriteData &AWrite, const TReceiveData &AOnReceiveData,
                        const std::atomic<bool> *AAbort) const;
};
