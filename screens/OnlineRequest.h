// OnlineRequest: one request to the score server on an HTTP client of its own, its answer handed to a function inside
// Poll.
#pragma once

#include "base/MessageSource.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class HttpClient;
struct HttpMessage;
class VariableStore;

// The request honours the online settings (OnlineSettings.h) and the system's proxy. The owner
// calls Poll once per update step on the main loop's thread; the answer, or the failure, reaches
// the done function there, once. On the virtual clock (scripted runs) Poll waits for a request in
// flight, bounded by its timeouts, so such a run takes the same course every time.
class OnlineRequest : public MessageListener {
public:
    using Done = std::function<void(const HttpMessage&)>;

    OnlineRequest();
    ~OnlineRequest() override;
    OnlineRequest(const OnlineRequest&) = delete;
    OnlineRequest& operator=(const OnlineRequest&) = delete;

    // A GET of the address; an answer body past maxBytes fails. False when it cannot start.
    [[nodiscard]] bool Get(const VariableStore& variables, const std::string& address, size_t maxBytes, Done done);
    // A POST of the body with the content type, otherwise as Get.
    [[nodiscard]] bool Post(const VariableStore& variables, const std::string& address, size_t maxBytes,
        const std::string& contentType, const std::string& body, Done done);
    // Drops the request in flight: done is not called.
    void Cancel();
    void Poll();
    [[nodiscard]] bool Busy() const { return m_busy; }
    // Blocks until the request in flight has a result for Poll or the time is up (tests).
    bool Wait(int timeoutMs);

    bool HandleMessage(Message* message) override;

private:
    bool Begin(const VariableStore& variables, size_t maxBytes, Done done);

    std::unique_ptr<HttpClient> m_client;
    Done m_done;
    bool m_busy = false;
    int m_waitLimitMs = 0;
};
