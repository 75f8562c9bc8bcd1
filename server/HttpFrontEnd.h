// HttpFrontEnd: the HTTP transport on cpp-httplib, with bounded reads and one log line per request.
#pragma once

#include "server/ScoreService.h"

#include <atomic>
#include <memory>
#include <string>

class BoundedHttpServer;

// Every connection runs on one of `threads` threads. Per request the server reads at most
// kRequestBudget bytes (request line, headers and any body) and waits at most
// kRequestDeadlineSeconds for them; a connection that hit either limit is closed after
// the answer. An idle keep-alive connection is closed after kKeepAliveSeconds. A request
// line (with its CR LF) over 8 KiB gets 414, other unreadable requests 400, each with an
// "Error" line as body.
class HttpFrontEnd {
public:
    static constexpr size_t kRequestBudget = 16 * 1024;
    static constexpr int kRequestDeadlineSeconds = 10;
    static constexpr int kKeepAliveSeconds = 5;

    struct Settings {
        std::string host = "127.0.0.1";
        int port = 8080; // 0: any free port
        int threads = 64;
        std::string trustedProxy; // X-Forwarded-For is believed from this peer only
    };

    HttpFrontEnd(ScoreService& service, Settings settings);
    ~HttpFrontEnd();
    HttpFrontEnd(const HttpFrontEnd&) = delete;
    HttpFrontEnd& operator=(const HttpFrontEnd&) = delete;

    // Binds the listening socket. False with a reason when the address cannot be used.
    bool Bind(std::string& error);
    int Port() const { return m_port; }
    // Serves until Stop; returns after every request in flight has been answered.
    void Run();
    // From any thread (a signal thread): stops accepting, ends idle keep-alive connections,
    // lets the requests in flight finish. Safe to call repeatedly and before Run.
    void RequestStop();
    bool Finished() const { return m_finished; }

private:
    ScoreService& m_service;
    Settings m_settings;
    std::unique_ptr<BoundedHttpServer> m_server;
    int m_port = 0;
    std::atomic<bool> m_stopRequested { false };
    std::atomic<bool> m_stopSent { false };
    std::atomic<bool> m_finished { false };
};
