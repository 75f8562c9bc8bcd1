// ServerRequest: one request to the score server on a client of its own, its answer handed to a function from Poll.
#pragma once

#include "base/MessageSource.h"
#include "net/HttpClient.h"

#include <cstddef>
#include <functional>
#include <string>

class VariableStore;

// The online settings (timeouts, CA file, the system's proxy) apply to every request. The answer,
// or the failure, goes to done inside Poll, on the owner's thread; destroying the request cancels
// it and tells no one. On the virtual clock (scripted runs) Poll waits for a request in flight,
// bounded by its timeouts, so such a run takes the same course every time.
class ServerRequest : public MessageListener {
public:
    using Done = std::function<void(const HttpMessage&)>;

    ServerRequest();
    ~ServerRequest() override;
    ServerRequest(const ServerRequest&) = delete;
    ServerRequest& operator=(const ServerRequest&) = delete;

    // False (done not called) when the request cannot start.
    [[nodiscard]] bool Start(const VariableStore& variables, const std::string& address, size_t maxBytes, Done done);
    [[nodiscard]] bool StartPost(const VariableStore& variables, const std::string& address, const std::string& body,
        size_t maxBytes, Done done);
    void Poll();
    void Cancel();
    [[nodiscard]] bool Busy() const { return m_busy; }
    // The connection of the last request (its host, for the words of a failure).
    [[nodiscard]] const HttpConnection& Connection() const { return m_client.Connection(); }

    bool HandleMessage(Message* message) override;

private:
    void Prepare(const VariableStore& variables, size_t maxBytes, Done done);

    HttpClient m_client;
    Done m_done;
    bool m_busy = false;
    int m_waitLimitMs = 0;
};
