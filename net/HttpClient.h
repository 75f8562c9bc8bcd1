// HttpClient: GET and POST requests over one HttpConnection, following a GET's redirects, final responses to its
// listeners.
#pragma once

#include "base/MessageSource.h"
#include "net/HttpConnection.h"
#include "net/HttpMessage.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The client is its connection's only listener. Its own listeners (HandleMessage with an HttpMessage*,
// valid during the call) receive every final response, whatever its status code, or a failure
// (status 0, error text set): every Get that returned true ends in exactly one such message unless a
// later Get or Cancel superseded it.
//
// A 302 answer is followed by the client itself: "HTTPRedirect to %s" goes to the debug output and a
// new GET goes to the Location (port 80 unless it names one; a Location "/path" keeps the current
// scheme, host and port, and "//host/path" the current scheme). A 302 without Location fails with "Redirect without
// Location", and more than MaxRedirects redirects in a row fail with "Too many redirects". A POST is never
// sent again elsewhere: any redirect status (301, 302, 303, 307, 308) answering one fails with "Redirect of a
// POST request not followed", so a body is neither repeated to another host nor silently dropped.
//
// Threading contract (see HttpConnection): call everything from the owner's thread, and Poll (or Tick,
// so the client can sit in a tick list) regularly there; listeners run inside Poll on that thread. A
// listener may start a new Get from its call but must not destroy the client there.
class HttpClient : public MessageSource, public MessageListener {
public:
    static constexpr int MaxRedirects = 5;

    HttpClient();
    ~HttpClient() override; // ends a running request; nobody is told
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void SetProxy(const std::string& host, uint16_t port, const std::string& user, const std::string& password)
    {
        m_connection.SetProxy(host, port, user, password);
    }
    bool ReadSystemProxy() { return m_connection.ReadSystemProxy(); }

    // GET of the address (see HttpConnection::Send for the address and port rules). False, with the
    // connection's LastError, when the request cannot start; the listeners are not told then.
    bool Get(const std::string& url, uint16_t port);
    // POST of the body, as given, to the address with the content type; otherwise as Get (same connection,
    // proxy, TLS and timeouts), except that redirects are not followed.
    bool Post(const std::string& url, uint16_t port, const std::string& contentType, const std::string& body);
    void Cancel() { m_connection.Cancel(); }
    // Delivers what has arrived; returns the number of messages given to the client's listeners.
    size_t Poll();
    void Tick() override { Poll(); }
    // Blocks until the connection has a result for Poll or the time is up.
    bool Wait(int timeoutMs) { return m_connection.Wait(timeoutMs); }

    // Settings and state of the underlying connection (timeouts, CA file, body bound, last error).
    HttpConnection& Connection() { return m_connection; }
    const HttpConnection& Connection() const { return m_connection; }

    // From the connection: follows a redirect or passes the message on. Always true for an HttpMessage.
    bool HandleMessage(Message* message) override;

private:
    void Deliver(HttpMessage& message);
    void Fail(HttpFailure kind, const std::string& text);

    HttpConnection m_connection;
    int m_redirects = 0;
    bool m_posting = false; // the running request is a POST
    size_t m_delivered = 0;
};
