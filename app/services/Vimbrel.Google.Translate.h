#pragma once
// The client of the public web translation service: one GET of the service's "/translate_a/single"
// address with the text and the two language codes in the query, answered with JSON whose
// "sentences" hold the translated pieces. The request runs on the calling thread and blocks it.

#include <QString>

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
QString TranslateText(const QString &AText, const QString &ASourceLanguage, const QString &ATargetLanguage,
                      QString *AError = nullptr);

// The text as it is sent: "..." removed, then each CR LF replaced by a blank.
QString TranslatePrepareText(const QString &AText);
