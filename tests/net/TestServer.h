// TestServer: a loopback HTTP or HTTPS server for the net tests that records raw requests and answers by script.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct ssl_st;
struct ssl_ctx_st;

// Listens on an ephemeral port of a loopback address and serves one connection at a time: it reads the
// request (up to the empty line and any Content-Length body, at most 64 KiB and 3 s), records its raw
// bytes, runs the handler, then closes the connection. With a certificate and key it speaks TLS.
// Every wait is bounded; the destructor stops the server within a fraction of a second.
class TestServer {
public:
    class Peer {
    public:
        const std::string& Request() const { return m_request; }
        // False when the client has gone.
        bool Send(std::string_view bytes);
        void Pause(int ms);
        // Sends nothing until the client closes the connection (true), the server stops or maxMs pass.
        bool HoldUntilClosed(int maxMs);

    private:
        friend class TestServer;
        Peer(TestServer& server, int fd, ssl_st* ssl)
            : m_server(server)
            , m_fd(fd)
            , m_ssl(ssl)
        {
        }
        TestServer& m_server;
        int m_fd;
        ssl_st* m_ssl;
        std::string m_request;
    };
    using Handler = std::function<void(Peer&)>;

    struct Options {
        std::string address = "127.0.0.1";
        std::string certFile; // PEM; TLS when set
        std::string keyFile;
        int maxTlsVersion = 0; // an OpenSSL version constant to cap the server's TLS version; 0 for none
    };

    explicit TestServer(Handler handler)
        : TestServer(std::move(handler), Options())
    {
    }
    TestServer(Handler handler, const Options& options);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    uint16_t Port() const { return m_port; }
    // "http(s)://address:port/" + path.
    std::string Url(const std::string& path = "") const;
    // The raw bytes of every request read so far, in order.
    std::vector<std::string> Requests() const;
    // Waits until this many requests were read; false when the time ran out.
    bool WaitForRequests(size_t count, int maxMs) const;
    // Connections whose client closed while the handler held them.
    int ClientCloses() const { return m_clientCloses.load(); }

private:
    void Serve();
    void ServeConnection(int fd);
    bool ReadRequest(Peer& peer);
    // Waits until the connection is readable; false on stop or time-out.
    bool WaitReadable(int fd, int ms) const;

    Handler m_handler;
    Options m_options;
    int m_listen = -1;
    int m_stopPipe[2] = { -1, -1 };
    uint16_t m_port = 0;
    ssl_ctx_st* m_ctx = nullptr;
    std::atomic<bool> m_stopping { false };
    std::atomic<int> m_clientCloses { 0 };
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

// A loopback port on which nothing listens (bound once, then released).
uint16_t UnusedPort();
