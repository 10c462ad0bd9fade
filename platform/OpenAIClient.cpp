#include "platform/OpenAIClient.h"

#include "platform/HttpClient.h"

#include <QHostAddress>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdlib>

namespace {

using TOpenAIJson = nlohmann::ordered_json;

std::string OpenAIUtf8(const QString &AText)
{
    const QByteArray bytes = AText.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// The shortest decimal text that reads back as the same single-precision value, as a JSON number:
// 0.7f is written "0.7", not the double it widens to.
TOpenAIJson OpenAIShortFloat(float AValue)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), AValue);
    if (error != std::errc())
        return TOpenAIJson(double(AValue));
    return TOpenAIJson(std::strtod(std::string(buffer, end).c_str(), nullptr));
}

QString OpenAIText(const TOpenAIJson &AValue)
{
    const std::string &text = AValue.get_ref<const std::string &>();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The text of one choice's content: a string, nothing (null or missing), or a list of text parts.
QString OpenAIContent(const TOpenAIJson &AChoice)
{
    if (!AChoice.is_object())
        throw Exception(QStringLiteral("The service's answer holds a choice that is no object."));
    const auto message = AChoice.find("message");
    if (message == AChoice.end() || message->is_null())
        return QString();
    if (!message->is_object())
        throw Exception(QStringLiteral("The service's answer holds a message that is no object."));
    const auto content = message->find("content");
    if (content == message->end() || content->is_null())
        return QString();
    if (content->is_string())
        return OpenAIText(*content);
    if (content->is_array())
    {
        QString text;
        for (const TOpenAIJson &part : *content)
        {
            const auto partText = part.is_object() ? part.find("text") : part.end();
            if (part.is_object() && partText != part.end() && partText->is_string())
                text += OpenAIText(*partText);
        }
        return text;
    }
    throw Exception(QStringLiteral("The service's answer holds a content that is no text."));
}

} // namespace

QByteArray TChatParams::ToJson() const
{
    TOpenAIJson body = TOpenAIJson::object();
    body["model"] = OpenAIUtf8(Model);
    body["presence_penalty"] = OpenAIShortFloat(PresencePenalty);
    body["frequency_penalty"] = OpenAIShortFloat(FrequencyPenalty);
    TOpenAIJson messages = TOpenAIJson::array();
    for (const TChatMessageBuild &message : Messages)
    {
        TOpenAIJson item = TOpenAIJson::object();
        item["role"] = message.Role == TMessageRole::User ? "user" : "assistant";
        item["content"] = OpenAIUtf8(message.Content);
        messages.push_back(std::move(item));
    }
    body["messages"] = std::move(messages);
    body["max_completion_tokens"] = MaxCompletionTokens;
    body["temperature"] = OpenAIShortFloat(Temperature);
    body["top_p"] = OpenAIShortFloat(TopP);
    body["user"] = OpenAIUtf8(User);
    const std::string text = body.dump(-1, ' ', false, TOpenAIJson::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

void TChatHistory::New(TMessageRole ARole, const QString &AContent, const QString &ATag)
{
    FItems.push_back({ARole, AContent, ATag});
    FTextLength += AContent.size();
    if (AutoTrim)
        Trim();
}

void TChatHistory::Clear()
{
    FItems.clear();
    FTextLength = 0;
}

void TChatHistory::Trim()
{
    // 64-bit sums: limits near the integer range cannot overflow into a budget that never ends.
    const qint64 budget = qint64(MaxTokensOfModel) - qint64(MaxTokensForQuery);
    std::size_t drop = 0;
    qint64 length = FTextLength;
    while (drop + 1 < FItems.size() && length > budget)
    {
        length -= FItems[drop].Content.size();
        ++drop;
    }
    if (drop > 0)
    {
        FItems.erase(FItems.begin(), FItems.begin() + std::ptrdiff_t(drop));
        FTextLength = length;
    }
}

bool MayCarryKey(const QString &AURL)
{
    const QUrl url(AURL);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString TOpenAIComponent::MaskToken(const QString &AText) const
{
    if (Token.isEmpty())
        return AText;
    QString text = AText;
    text.replace(Token, QString(8, QLatin1Char('*')));
    return text;
}

TChat TOpenAIComponent::CreateChat(const TChatParams &AParams, const std::atomic<bool> *AAbort) const
{
    if (Token.trimmed().isEmpty())
        throw Exception(QStringLiteral("No API key is set for this service."));
    QString url = BaseUrl;
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    url += QStringLiteral("chat/completions");
    if (!MayCarryKey(url))
        throw Exception(
            QStringLiteral("The API key is sent only to https addresses or to this computer, not to %1.")
                .arg(QUrl(url).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));

    THttpClientOptions options;
    options.ConnectTimeoutMs = ConnectionTimeout;
    options.ResponseTimeoutMs = ResponseTimeout;
    options.SendTimeoutMs = SendTimeout;
    options.CaFile = CaFile;
    // No redirects: a redirect would take the key and the conversation to another place.
    options.MaxRedirects = 0;
    THttpRequest request;
    request.Method = "POST";
    request.URL = url;
    request.Headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + Token.toUtf8()));
    request.Headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    request.Headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    request.Body = AParams.ToJson();

    QByteArray answer;
    bool tooLarge = false;
    const THttpResult result =
        THttpClient(options).Send(request,
                                  [&answer, &tooLarge](const char *AData, std::size_t ASize) {
                                      if (answer.size() + qsizetype(ASize) > MaxAnswerBytes)
                                      {
                                          tooLarge = true;
                                          return false;
                                      }
                                      answer.append(AData, qsizetype(ASize));
                                      return true;
                                  },
                                  AAbort);
    if (tooLarge)
        throw Exception(QStringLiteral("The service's answer is larger than %1 MB.").arg(MaxAnswerBytes >> 20));
    if (!result.Completed)
        throw Exception(MaskToken(result.Error));

    const TOpenAIJson json = TOpenAIJson::parse(answer.constData(), answer.constData() + answer.size(), nullptr,
                                                false);
    if (result.StatusCode < 200 || result.StatusCode > 299)
    {
        if (json.is_object())
        {
            const auto error = json.find("error");
            if (error != json.end() && error->is_object())
            {
                const auto message = error->find("message");
                if (message != error->end() && message->is_string())
                    throw OpenAIException(MaskToken(OpenAIText(*message)));
            }
            if (error != json.end() && error->is_string())
                throw OpenAIException(MaskToken(OpenAIText(*error)));
        }
        QString status = QString::number(result.StatusCode);
        if (!result.StatusText.isEmpty())
            status += QLatin1Char(' ') + result.StatusText;
        throw OpenAIException(MaskToken(QStringLiteral("Unknown error. Status: %1").arg(status)));
    }
    if (json.is_discarded())
        throw Exception(QStringLiteral("The service's answer is not valid JSON."));
    const auto choices = json.is_object() ? json.find("choices") : json.end();
    if (!json.is_object() || choices == json.end() || !choices->is_array())
        throw Exception(QStringLiteral("The service's answer holds no choices."));
    TChat chat;
    for (const TOpenAIJson &choice : *choices)
        chat.Choices.append(OpenAIContent(choice));
    return chat;
}
