/*
 * Runs an HTTP server on its own thread inside the test process and answers each POST, whatever
 * its path. The handler stores the request, takes the answer from a function or a fixed reply, and
 * sends it whole or after a trickle of blanks. Test thread and server threads share the requests
 * and answers under one mutex, and two atomic flags tell how a trickled answer ended. Set the
 * answer before the client sends its request, then read back what arrived.
 */
#pragma once
// A small chat-completion service on loopback for the AI chat tests: it records every request and
// answers with what the test set, at once, late, or a little at a time.

#include <QString>
#include <QTcpServer>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace aichattest {

struct TSeenRequest
{
    std::string Method;
    std::string Path;
    std::string Authorization;
    std::string ContentType;
    std::string Body;
};

// The delay comes first and the trickle after it, so both can be used together.
struct TFakeReply
{
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    // Waits this long before the answer.
    int DelayMs = 0;
    // Sends a blank every 20 ms for this long before the answer (a slow, still living service).
    int TrickleMs = 0;
};

// {"choices":[{"message":{"role":"assistant","content":...}}, ...]}
inline std::string ChatAnswer(const std::vector<std::string> &AContents)
{
    // The contents are inserted as they are, so each must already be valid JSON: "\"hi\"" with its
    // quotes, or null. No contents give an empty choices list.
    std::string body = R"({"id":"x","object":"chat.completion","choices":[)";
    for (std::size_t i = 0; i < AContents.size(); ++i) {
        if (i)
            body += ",";
        body += R"({"index":)" + std::to_string(i) + R"(,"message":{"role":"assistant","content":)" +
                AContents[i] + "}}";
    }
    return body + "]}";
}

class TFakeChatService
{
public:
    // A TLS server can be handed in; ATls itself only changes the scheme in BaseUrl.
    explicit TFakeChatService(std::unique_ptr<httplib::Server> AServer = std::make_unique<httplib::Server>(),
                              bool ATls = false)
        : FServer(std::move(AServer)), FTls(ATls)
    {
        FServer->Post(".*", [this](const httplib::Request &ARequest, httplib::Response &AResponse) {
            TFakeReply reply;
            {
                // The answer function runs under this lock, so it must not call SetReply,
                // SetAnswer or Requests, which would deadlock. The lock ends before the waiting,
                // so a slow answer does not block them.
                std::lock_guard lock(FMutex);
                FRequests.push_back({ARequest.method, ARequest.path, ARequest.get_header_value("Authorization"),
                                     ARequest.get_header_value("Content-Type"), ARequest.body});
                reply = FAnswer ? FAnswer(FRequests.back()) : FReply;
            }
            if (reply.DelayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.DelayMs));
            AResponse.status = reply.Status;
            if (reply.TrickleMs <= 0) {
                AResponse.set_content(reply.Body, reply.ContentType.c_str());
                return;
            }
            // 100 ms gives five blanks; less than 20 gives none. Blanks before a JSON value are
            // allowed, so the body still parses.
            const int steps = reply.TrickleMs / 20;
            // Called again for each piece after the handler has returned, hence the copy of the
            // reply and the step counter kept in the lambda.
            AResponse.set_chunked_content_provider(
                reply.ContentType.c_str(), [this, reply, steps, step = 0](std::size_t, httplib::DataSink &ASink) mutable {
                    if (step < steps) {
                        ++step;
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        if (!ASink.write(" ", 1)) {
                            FClientLeft = true;
                            return false;
                        }
                        return true;
                    }
                    if (!ASink.write(reply.Body.data(), reply.Body.size()))
                        FClientLeft = true;
                    else
                        FAnsweredInFull = true;
                    ASink.done();
                    return true;
                });
        });
        // Bound before the thread starts, so the port is known once the constructor returns.
        FPort = FServer->bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer->listen_after_bind(); });
        // Waits at most two seconds for the server to run.
        for (int i = 0; i < 200 && !FServer->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    ~TFakeChatService()
    {
        // Stopping makes the listening call return; the join must come before the members used by
        // the handler are destroyed.
        FServer->stop();
        if (FThread.joinable())
            FThread.join();
    }

    QString BaseUrl() const
    {
        return QStringLiteral("%1://127.0.0.1:%2/v1").arg(FTls ? QStringLiteral("https") : QStringLiteral("http")).arg(FPort);
    }

    // Has no effect while an answer function is set; passing an empty one to SetAnswer brings this
    // reply back.
    void SetReply(TFakeReply AReply)
    {
        std::lock_guard lock(FMutex);
        FReply = std::move(AReply);
    }
    void SetAnswer(std::function<TFakeReply(const TSeenRequest &)> AAnswer)
    {
        std::lock_guard lock(FMutex);
        FAnswer = std::move(AAnswer);
    }
    std::vector<TSeenRequest> Requests() const
    {
        std::lock_guard lock(FMutex);
        return FRequests;
    }

    // Only trickled answers set these two flags, and nothing resets them.
    std::atomic<bool> FClientLeft{false};
    std::atomic<bool> FAnsweredInFull{false};

private:
    std::unique_ptr<httplib::Server> FServer;
    bool FTls = false;
    int FPort = 0;
    std::thread FThread;
    mutable std::mutex FMutex;
    TFakeReply FReply;
    std::function<TFakeReply(const TSeenRequest &)> FAnswer;
    std::vector<TSeenRequest> FRequests;
};

// A port on which nothing listens.
inline int AIChatFreePort()
{
    QTcpServer probe;
    // Listening without a port number lets the system pick a free one.
    probe.listen(QHostAddress::LocalHost);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace aichattest
