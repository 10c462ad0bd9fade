#pragma once
// The client of the public web translation service: one GET of the service's "/translate_a/single"
// address with the text and the two language codes in the query, answered with JSON whose
// "sentences" hold the translated pieces. TranslateText runs on the calling thread and blocks it;
// the windows use TranslateTextInBackground, which leaves their thread free while the service thinks.

#include <QString>

#include <atomic>
#include <functional>

class QObject;

// The public service's address, without the path.
inline constexpr char TranslateServiceAddress[] = "https://translate.googleapis.com";
// The variable that points the client at another address (tests): an https address, or an http
// address of a loopback host; any other value is refused.
inline constexpr char TranslateServiceVariable[] = "QUILLMATE_TRANSLATE_URL";

// The endpoint in use, path included; empty when the variable holds an address that is refused
// (AError then says why).
QString TranslateEndpoint(QString *AError = nullptr);

// AText from ASourceLanguage to ATargetLanguage (the service's language codes). Every "..." is taken
// out and every CR LF becomes one blank before the text is sent. The answer is the "trans" of every
// element of "sentences", joined in order. Empty for an empty text (nothing is sent) and on every
// failure; AError, when given, receives the reason of a failure and stays empty otherwise.
// AAbort, when given, is watched while the request runs: once it is true the request ends as a failure.
QString TranslateText(const QString &AText, const QString &ASourceLanguage, const QString &ATargetLanguage,
                      QString *AError = nullptr, const std::atomic<bool> *AAbort = nullptr);

// The translation's result on the user-interface thread: the translation, or empty with the reason.
using TTranslateDone = std::function<void(const QString &ATranslation, const QString &AError)>;

// TranslateText on a worker thread; ADone is called on AContext's thread once the service answered
// or failed. The request belongs to AContext: when AContext goes first the request is stopped and
// ADone is never called. The request object is returned (a child of AContext, gone after ADone);
// deleting it stops the request as well.
QObject *TranslateTextInBackground(const QString &AText, const QString &ASourceLanguage,
                                   const QString &ATargetLanguage, QObject *AContext, TTranslateDone ADone);

// The text as it is sent: "..." removed, then each CR LF replaced by a blank.
QString TranslatePrepareText(const QString &AText);
