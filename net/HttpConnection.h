// HttpConnection: sends one HTTP/1.0 request at a time through libcurl on a worker thread.
#pragma once

#include "base/MessageSource.h"
#include "net/HttpAddress.h"
#include "net/HttpError.h"
#include "net/HttpMessage.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The request on the wire (HTTP/1.0, the full address as request target, direct or through a proxy):
//   GET http://host[:port]/path HTTP/1.0
//   Host: host[:port]                       (":port" only when it is not the scheme's default)
//   Connection: keep-alive                  (without a proxy, and for https through a proxy's tunnel)
//   Proxy-Connection: keep-alive            (plain http through a proxy, instead of Connection)
//   Proxy-Authorization: Basic <base64>     (plain http through a proxy with a user)
//   <the request's own headers>             (a POST's Content-Type)
//   content-length: <n>                     (when the request has a body, and for every POST)
// https goes over TLS 1.2 or newer with the server's certificate and host name verified; through a
// proxy it first opens a tunnel with CONNECT host:port HTTP/1.0, which carries the Proxy-Connection and
// Proxy-Authorization headers instead of the request inside the tunnel.
//
// Threading contract: every public operation belongs to one thread, the owner's (the main loop's).
// Send starts a worker thread for the transfer; the worker touches only its own transfer and the queue
// of finished results. Poll, called by the owner (every tick), hands the finished result to the
// listeners (HandleMessage with an HttpMessage*, valid during the call) and writes the transfer's
// debug lines, so listeners and DebugPrint run on the owner's thread only.
//
// Every request that Send accepted ends in exactly one delivered message: the response (any status
// code) or a failure (status 0, error text set), unless a later Send or Cancel superseded it. Those
// drop the running request and any undelivered result, and nobody is told.
class HttpConnection : public MessageSource {
public:
    enum State : int32_t {
        Idle = 0,
        Receiving = 1, // request accepted; the worker is busy
        Error = 2, // LastError holds the text
        Complete = 4, // the response arrived
    };

    HttpConnection();
    ~HttpConnection() override; // cancels a running request
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // The proxy is in use when host is not empty; also clears the no-proxy list.
    void SetProxy(const std::string& host, uint16_t port, const std::string& user, const std::string& password);
    // Hosts that bypass the proxy, in the no_proxy form (see NoProxyMatches).
    void SetNoProxy(const std::string& list) { m_noProxy = list; }
    // Takes the proxy from the environment (http_proxy or HTTP_PROXY, "[http://][user:password@]host[:port]",
    // port 8080 when none is given) with its no_proxy list. True when a proxy is set. Without the variable
    // the proxy is switched off; a value that cannot be parsed changes nothing. Both give false.
    bool ReadSystemProxy();
    bool ProxyInUse() const { return !m_proxyHost.empty(); }
    const std::string& ProxyHost() const { return m_proxyHost; }
    uint16_t ProxyPort() const { return m_proxyPort; }
    const std::string& NoProxy() const { return m_noProxy; }

    // Milliseconds for connecting (to the proxy or server, TLS handshake included) and for the whole
    // request; they apply from the next Send. Defaults 10 000 and 30 000.
    void SetTimeouts(int connectMs, int totalMs);
    // The largest body accepted (default 1 MiB); a larger response fails with "Response too large".
    void SetMaxBodyBytes(size_t bytes) { m_maxBodyBytes = bytes; }
    // A PEM file of certificate authorities trusted besides the system's store; "" for the store alone.
    void SetCaFile(const std::string& path) { m_caFile = path; }

    // Sends the request (its method, "GET" when empty, its headers and body) to the address; the
    // connection adds the headers above. A port in the address wins over the given port; https uses
    // 443 unless the address names one. Supersedes the previous request. False, with state Error and
    // the text in LastError, when the request cannot start (bad address, no network library, no thread);
    // failures after that arrive through Poll.
    bool Send(const HttpMessage& request, const std::string& url, uint16_t port);
    // Stops a running request at once and drops undelivered results; nobody is told.
    void Cancel();
    // Delivers the finished result to the listeners; returns the number of messages delivered.
    size_t Poll();
    // Blocks until a result waits for Poll or the time is up; true when one waits.
    bool Wait(int timeoutMs);

    State GetState() const { return static_cast<State>(m_state.load()); }
    std::string LastError() const;
    // The kind of the last failure (None after a request that worked or is still running).
    HttpFailure LastFailure() const;
    // The last request as sent (with the added headers) and the address it went to.
    const HttpMessage& LastRequest() const { return m_lastRequest; }
    const HttpAddress& Address() const { return m_address; }

private:
    struct Transfer;
    struct Finished {
        uint64_t generation = 0;
        HttpMessage response;
        std::vector<std::string> log;
    };

    bool Refuse(HttpFailure kind, const std::string& text);
    void Run(Transfer* transfer);
    void SetError(HttpFailure kind, const std::string& text);

    bool m_started = false;
    std::string m_proxyHost;
    uint16_t m_proxyPort = 0;
    std::string m_proxyUser;
    std::string m_proxyPassword;
    std::string m_noProxy;
    int m_connectTimeoutMs = 10000;
    int m_totalTimeoutMs = 30000;
    size_t m_maxBodyBytes = 1024 * 1024;
    std::string m_caFile;

    HttpAddress m_address;
    HttpMessage m_lastRequest;
    uint64_t m_generation = 0;
    std::unique_ptr<Transfer> m_transfer;
    std::thread m_worker;

    std::atomic<int32_t> m_state { Idle };
    mutable std::mutex m_mutex; // guards the members below
    std::condition_variable m_finishedChanged;
    std::deque<Finished> m_finished;
    std::string m_lastError;
    HttpFailure m_lastFailure = HttpFailure::None;
};
