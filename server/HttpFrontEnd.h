// HttpFrontEnd: the HTTP transport on libmicrohttpd, its connection caps and deadlines, one log line per request.
#pragma once

#include "server/ConnectionTable.h"
#include "server/ScoreService.h"
#include "server/ServerLog.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

struct MHD_Daemon;
struct MHD_Connection;

// libmicrohttpd runs `threads` event threads (epoll), each serving its share of the
// connections and calling the handler for a request once its head has arrived; a slow or
// idle connection holds no thread. New connections pass one accept policy of our own (the
// ConnectionTable caps per address and in all, refusals summarised in the log). A request's
// head must arrive within kHeadSeconds, its body within kBodySeconds, and no connection may
// be silent for longer than kIdleSeconds (which also ends idle keep-alive connections). A
// request line (with its CR LF) over 8 KiB gets 414, a body longer than the target's
// ScoreService::BodyLimit 413 (unread when its Content-Length says so); other unreadable
// requests 400. Errors have an "Error" line as body, except what the library refuses by
// itself before our handler runs (a head past kHeadBudget, a malformed header block).
class HttpFrontEnd {
public:
    static constexpr size_t kHeadBudget = 32 * 1024;
    static constexpr size_t kMaxRequestLine = 8 * 1024;
    static constexpr int kHeadSeconds = 10;
    static constexpr int kBodySeconds = 10;
    static constexpr int kIdleSeconds = 5;
    static constexpr int kListenBacklog = 4096; // the kernel cuts it to net.core.somaxconn
    static constexpr int kSummarySeconds = 10;

    struct Settings {
        std::string host = "127.0.0.1";
        int port = 8080; // 0: any free port
        int threads = 16;
        std::string trustedProxy; // X-Forwarded-For is believed from this peer only
        int maxPerAddress = 16;
        int maxConnections = 10000;
    };

    HttpFrontEnd(ScoreService& service, Settings settings);
    ~HttpFrontEnd();
    HttpFrontEnd(const HttpFrontEnd&) = delete;
    HttpFrontEnd& operator=(const HttpFrontEnd&) = delete;

    // Binds the listening socket and starts the event threads. False with a reason when the
    // address cannot be used.
    bool Bind(std::string& error);
    int Port() const { return m_port; }
    // Serves until Stop; returns after every request in flight has been answered.
    void Run();
    // From any thread (a signal thread): stops accepting, ends idle keep-alive connections,
    // lets the requests in flight finish. Safe to call repeatedly and before Run.
    void RequestStop();
    bool Finished() const { return m_finished; }

    // The library's callbacks; public only so that the file's C callbacks can reach them.
    struct Request;
    bool AcceptFrom(const std::string& address);
    void ConnectionOpened(MHD_Connection* connection);
    void ConnectionClosed(MHD_Connection* connection);
    Request* RequestStarted(MHD_Connection* connection, const char* target);
    void RequestEnded(MHD_Connection* connection, Request* request);
    bool Serve(MHD_Connection* connection, Request& request, const char* method, const char* data, size_t* size);

private:
    bool Answer(MHD_Connection* connection, Request& request, int status, const HttpReply& reply);
    bool AnswerError(MHD_Connection* connection, Request& request, int status, std::string_view reason);
    bool Handle(MHD_Connection* connection, Request& request, const char* method);
    void SweepAndSummarise(std::chrono::steady_clock::time_point& summarised);
    void Drain();

    ScoreService& m_service;
    Settings m_settings;
    ConnectionTable m_connections;
    RefusalSummary m_refusals;
    MHD_Daemon* m_daemon = nullptr;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<int> m_inFlight { 0 };
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::atomic<bool> m_stopRequested { false };
    std::atomic<bool> m_finished { false };
};
