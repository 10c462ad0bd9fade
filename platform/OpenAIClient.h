#pragma once
// A small client of OpenAI-style chat-completion services: the parameters of one request, the
// conversation history it sends, and the component that posts it and reads the answer's choices.
//
// The component is a value: a caller copies it (key, address, time-outs) when a request starts, so
// that changing the settings later never reaches a request that is already running.
//
// The key travels only in the request's Authorization header, only to https addresses or to this
// computer over http, and never appears in an error text.

#include "platform/Rtl.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

// A refusal the service reported (its error answer), or an error answer that could not be read
// (its text then begins "Unknown error.").
class OpenAIException : public Exception
{
public:
    using Exception::Exception;
};

enum class TMessageRole { User, Assistant };

struct TChatMessageBuild
{
    TMessageRole Role = TMessageRole::User;
    QString Content;
    QString Tag;
};

// The fields of one chat-completion request.
struct TChatParams
{
    QString Model;
    float PresencePenalty = 0;
    float FrequencyPenalty = 0;
    std::vector<TChatMessageBuild> Messages;
    int MaxCompletionTokens = 0;
    float Temperature = 1;
    float TopP = 1;
    QString User;

    // The request body: "model", "presence_penalty", "frequency_penalty", "messages" (each with
    // "role" and "content"), "max_completion_tokens", "temperature", "top_p", "user", in this order;
    // the single-precision values written as short as they read back ("0.7").
    QByteArray ToJson() const;
};

// The conversation as sent: with AutoTrim, adding a message drops the oldest ones while the summed
// length of all contents (in characters) plus MaxTokensForQuery exceeds MaxTokensOfModel. The
// newest message always stays, so that the trimming ends for any limits.
class TChatHistory
{
public:
    int MaxTokensForQuery = 1024;
    int MaxTokensOfModel = 4096;
    bool AutoTrim = false;

    void New(TMessageRole ARole, const QString &AContent, const QString &ATag);
    const std::vector<TChatMessageBuild> &Items() const { return FItems; }
    int Count() const { return int(FItems.size()); }
    void Clear();
    // The summed length of the contents.
    qint64 TextLength() const { return FTextLength; }

private:
    std::vector<TChatMessageBuild> FItems;
    qint64 FTextLength = 0;

    void Trim();
};

// The contents of the answer's choices, in order.
struct TChat
{
    QStringList Choices;
};

class TOpenAIComponent
{
public:
    // The key (sent as the bearer token) and the service's address ending in "/v1" (or any path: the
    // request goes to it + "/chat/completions").
    QString Token;
    QString BaseUrl;
    int ConnectionTimeout = 60000;
    int ResponseTimeout = 120000;
    int SendTimeout = 120000;
    // Certificates to trust besides the system's (a PEM file); empty for the system's only.
    QString CaFile;

    // The largest answer that is read; a longer one is an error.
    static constexpr qsizetype MaxAnswerBytes = 16 * 1024 * 1024;

    // Posts the request and returns the choices; blocks until the answer is read. Raises
    // OpenAIException for a service's error answer and Exception for everything else (no key, an
    // address the key may not go to, no connection, a time-out, an answer that is no chat answer,
    // AAbort set). AAbort, when given, stops the transfer as soon as it becomes true.
    TChat CreateChat(const TChatParams &AParams, const std::atomic<bool> *AAbort = nullptr) const;

    // AText with every occurrence of the key replaced by asterisks.
    QString MaskToken(const QString &AText) const;
};

// True for the addresses a key may go to: https, or http to this computer (a loopback address or
// "localhost").
bool MayCarryKey(const QString &AURL);
