#pragma once
// A translation service on loopback: it keeps every request's query pairs, decoded and in order,
// and answers with what the test asks for; by default the target code, ":" and the text as the one
// sentence. The client is pointed at it through its address variable while the service lives.

#include "app/services/Vimbrel.Google.Translate.h"

#include <QString>
#include <QThread>
#include <QUrl>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class TTranslateService
{
public:
    using TPairs = std::vector<std::pair<QString, QString>>;

    TTranslateService()
    {
        FServer.Get(
            "/translate_a/single", [this](const httplib::Request &ARequest, httplib::Response &AResponse) {
                TPairs pairs;
                const std::string &target = ARequest.target;
                const auto mark = target.find('?');
                const QByteArray query =
                    mark == std::string::npos ? QByteArray() : QByteArray(target.substr(mark + 1).c_str());
                for (const QByteArray &pair : query.split('&')) {
                    const qsizetype equals = pair.indexOf('=');
                    pairs.emplace_back(QUrl::fromPercentEncoding(pair.left(equals)),
                                       QUrl::fromPercentEncoding(pair.mid(equals + 1)));
                }
                std::function<void(const TPairs &, httplib::Response &)> answer;
                {
                    std::lock_guard lock(FMutex);
                    FRequests.push_back(pairs);
                    answer = FAnswer;
                }
                if (answer)
                    answer(pairs, AResponse);
                else
                    Echo(pairs, AResponse);
            });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        for (int i = 0; i < 200 && !FServer.is_running(); ++i)
            QThread::msleep(10);
        qputenv(TranslateServiceVariable, Address().toUtf8());
    }

    ~TTranslateService()
    {
        qunsetenv(TranslateServiceVariable);
        Stop();
    }

    void Stop()
    {
        FServer.stop();
        if (FThread.joinable())
            FThread.join();
    }

    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(FPort); }
    int Port() const { return FPort; }

    // The answer to every further request; none restores the echo.
    void SetAnswer(std::function<void(const TPairs &, httplib::Response &)> AAnswer)
    {
        std::lock_guard lock(FMutex);
        FAnswer = std::move(AAnswer);
    }
    void SetAnswer(int AStatus, const std::string &ABody)
    {
        SetAnswer([AStatus, ABody](const TPairs &, httplib::Response &AResponse) {
            AResponse.status = AStatus;
            AResponse.set_content(ABody, "application/json");
        });
    }

    std::vector<TPairs> Requests() const
    {
        std::lock_guard lock(FMutex);
        return FRequests;
    }

    // The value of the first pair of that name in a request; empty when there is none.
    static QString Value(const TPairs &APairs, const QString &AName)
    {
        for (const auto &[name, value] : APairs)
            if (name == AName)
                return value;
        return QString();
    }

    static void Echo(const TPairs &APairs, httplib::Response &AResponse)
    {
        const nlohmann::json answer = {{"sentences",
                                        {{{"trans", (Value(APairs, QStringLiteral("tl")) + QLatin1Char(':') +
                                                     Value(APairs, QStringLiteral("q")))
                                                        .toStdString()}}}}};
        AResponse.set_content(answer.dump(), "application/json");
    }

private:
    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
    mutable std::mutex FMutex;
    std::vector<TPairs> FRequests;
    std::function<void(const TPairs &, httplib::Response &)> FAnswer;
};
