/*
 * Builds the request address, sends it, and turns the JSON answer into one joined string.
 * TranslateText does all of this in sequence on the calling thread and reports each failure as an
 * empty result plus a reason. TranslateTextInBackground runs it on the global thread pool and
 * posts the outcome back through the application's event queue. The two threads share one atomic
 * flag, held by a shared pointer, so that either side may finish first.
 */
#include "app/services/Vimbrel.Google.Translate.h"

#include "platform/HttpClient.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QThreadPool>
#include <QStringDecoder>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <memory>
#include <utility>

namespace {

const QString TranslatePath = QStringLiteral("/translate_a/single");

// An answer larger than this is no translation of a text that fits into an address.
constexpr qsizetype MaxAnswerSize = 64 * 1024 * 1024;

QByteArray QueryPair(const char *AName, const QString &AValue)
{
    // Both halves are encoded, so a text such as "a&b" travels as "a%26b" and cannot start a new
    // parameter.
    return QUrl::toPercentEncoding(QString::fromLatin1(AName)) + '=' + QUrl::toPercentEncoding(AValue);
}

void SetError(QString *AError, const QString &AText)
{
    if (AError)
        *AError = AText;
}

// The joined "trans" texts of the answer; false with the reason when the answer has no such list.
bool ReadSentences(const QByteArray &ABody, QString &AText, QString &AError)
{
    // Stateless makes a character cut off at the end of the body count as an error instead of
    // being kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder runs only when its result is converted to a QString, so hasError below depends
    // on this otherwise unneeded variable.
    const QString decoded = decoder(ABody);
    Q_UNUSED(decoded);
    if (decoder.hasError()) {
        AError = QStringLiteral("The answer is not valid UTF-8.");
        return false;
    }
    // The last argument turns exceptions off: malformed or empty input gives a discarded value,
    // which the next test catches.
    const nlohmann::json answer =
        nlohmann::json::parse(ABody.constData(), ABody.constData() + ABody.size(), nullptr, false);
    if (answer.is_discarded()) {
        AError = QStringLiteral("The answer is not JSON.");
        return false;
    }
    // The order matters: operator[] on a const object needs the key to exist, so contains comes
    // first.
    if (!answer.is_object() || !answer.contains("sentences") || !answer["sentences"].is_array()) {
        AError = QStringLiteral("The answer holds no list of sentences.");
        return false;
    }
    QString text;
    for (const nlohmann::json &sentence : answer["sentences"]) {
        // Elements without a translation (a transliteration) are passed over.
        if (!sentence.is_object() || !sentence.contains("trans"))
            continue;
        const nlohmann::json &trans = sentence["trans"];
        if (!trans.is_string()) {
            AError = QStringLiteral("A sentence's translation is not a text.");
            return false;
        }
        // Pieces are joined without a separator, so "One. " and "Two." give "One. Two."; blanks
        // between sentences must come from the service.
        text += QString::fromStdString(trans.get<std::string>());
    }
    // An empty join counts as a failure, so success always comes with a non-empty text.
    if (text.isEmpty()) {
        AError = QStringLiteral("The answer holds no translation.");
        return false;
    }
    AText = text;
    return true;
}

// A running background translation, owned by the window that asked for it: its end stops the
// transfer.
class TTranslateRequest : public QObject
{
public:
    using QObject::QObject;
    // Only raises the flag and does not wait for the worker, which holds its own reference to it.
    ~TTranslateRequest() override { Abort->store(true); }

    std::shared_ptr<std::atomic<bool>> Abort = std::make_shared<std::atomic<bool>>(false);
};

} // namespace

QString TranslateEndpoint(QString *AError)
{
    const QString configured = qEnvironmentVariable(TranslateServiceVariable);
    if (configured.isEmpty())
        return QString::fromLatin1(TranslateServiceAddress) + TranslatePath;
    const QUrl url(configured);
    const QString scheme = url.scheme().toLower();
    // QHostAddress parses numeric addresses only and looks up no names, hence the separate
    // comparison with "localhost".
    const bool loopback = QHostAddress(url.host()).isLoopback() ||
                          url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    if (!url.isValid() || url.host().isEmpty() ||
        !(scheme == QLatin1String("https") || (scheme == QLatin1String("http") && loopback))) {
        SetError(AError, QStringLiteral("The translation address %1 is refused: only https, or http to this "
                                        "computer, is used.")
                             .arg(configured));
        return QString();
    }
    QString base = configured;
    // TranslatePath begins with a slash, so all trailing ones go first; a base ending in "//"
    // loses both.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + TranslatePath;
}

QString TranslatePrepareText(const QString &AText)
{
    QString text = AText;
    // Dots go in threes from the left, so "Wait....\r\nnow" becomes "Wait. now"; a lone LF is
    // kept.
    text.remove(QStringLiteral("..."));
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text;
}

QString TranslateText(const QString &AText, const QString &ASourceLanguage, const QString &ATargetLanguage,
                      QString *AError, const std::atomic<bool> *AAbort)
{
    // Cleared before any return, so a reason left by an earlier call cannot pass for one of this
    // call.
    SetError(AError, QString());
    if (AText.isEmpty())
        return QString();
    QString error;
    const QString endpoint = TranslateEndpoint(&error);
    if (endpoint.isEmpty()) {
        SetError(AError, error);
        return QString();
    }
    // A list of pairs rather than a map, because "dt" occurs twice and both must be sent.
    const std::pair<const char *, QString> pairs[] = {
        {"client", QStringLiteral("gtx")},
        {"sl", ASourceLanguage},
        {"tl", ATargetLanguage},
        {"dt", QStringLiteral("t")},
        {"dt", QStringLiteral("bd")},
        {"dj", QStringLiteral("1")},
        {"ie", QStringLiteral("UTF-8")},
        {"oe", QStringLiteral("UTF-8")},
        {"source", QStringLiteral("icon")},
        {"q", TranslatePrepareText(AText)},
    };
    QByteArray query;
    for (const auto &[name, value] : pairs) {
        if (!query.isEmpty())
            query += '&';
        query += QueryPair(name, value);
    }

    QByteArray body;
    bool tooLarge = false;
    const THttpClient client;
    THttpRequest request;
    request.URL = endpoint + QLatin1Char('?') + QString::fromLatin1(query);
    const THttpResult result = client.Send(
        request,
        [&](const char *AData, std::size_t ASize) {
            // Tested before appending, so the body never grows past the limit; a chunk that
            // reaches it exactly is still taken.
            if (body.size() + qsizetype(ASize) > MaxAnswerSize) {
                tooLarge = true;
                return false;
            }
            body.append(AData, qsizetype(ASize));
            return true;
        },
        AAbort);
    // Reported as stopped only when the caller's own flag is set; any other early end falls
    // through to the checks below.
    if (result.Aborted && AAbort && AAbort->load()) {
        SetError(AError, QStringLiteral("The translation was stopped."));
        return QString();
    }
    // Comes before the Completed test so that the size is given as the reason, not a general
    // transfer failure.
    if (tooLarge) {
        SetError(AError, QStringLiteral("The answer is too large."));
        return QString();
    }
    if (!result.Completed) {
        SetError(AError,
                 result.Error.isEmpty() ? QStringLiteral("The service did not answer.") : result.Error);
        return QString();
    }
    if (result.StatusCode != 200) {
        // trimmed drops the blank left at the end when the status text is empty, as in "The
        // service answered 404".
        SetError(AError, QStringLiteral("The service answered %1 %2")
                             .arg(result.StatusCode)
                             .arg(result.StatusText)
                             .trimmed());
        return QString();
    }
    QString text;
    if (!ReadSentences(body, text, error)) {
        SetError(AError, error);
        return QString();
    }
    return text;
}

QObject *TranslateTextInBackground(const QString &AText, const QString &ASourceLanguage,
                                   const QString &ATargetLanguage, QObject *AContext, TTranslateDone ADone)
{
    // As a child of AContext it is deleted along with it, and its destructor then raises the flag.
    // Qt requires parent and child to share a thread, so call this on AContext's thread.
    auto *request = new TTranslateRequest(AContext);
    request->setObjectName(QStringLiteral("TranslateRequest"));
    // Read on this thread only: the answer reaches a request that is still there, or nothing.
    const QPointer<TTranslateRequest> guard(request);
    // The worker gets copies of the texts and the shared flag and never dereferences the request;
    // mutable lets it move the callback onwards.
    QThreadPool::globalInstance()->start(
        [text = AText, from = ASourceLanguage, to = ATargetLanguage, abort = request->Abort, guard,
         done = std::move(ADone)]() mutable {
            QString error;
            const QString translation = TranslateText(text, from, to, &error, abort.get());
            // A stopped request posts nothing; one stopped after this test is caught by the guard
            // in the posted call.
            if (abort->load())
                return;
            // The receiver is the application object, so the call runs on that object's thread,
            // which must also be AContext's for the guard test and the delete to be sound.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, translation, error, done = std::move(done)] {
                    if (!guard)
                        return;
                    // The request has ended: it goes before its owner hears of the result, so that a
                    // new one can be asked for at once.
                    delete guard.data();
                    done(translation, error);
                },
                Qt::QueuedConnection);
        });
    return request;
}
