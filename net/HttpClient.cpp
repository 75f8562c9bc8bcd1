// HttpClient: redirects and delivery to the client's listeners.
#include "net/HttpClient.h"

#include "base/Debug.h"
#include "net/HttpError.h"

HttpClient::HttpClient()
{
    // Registering here routes every response and failure of the connection into HandleMessage.
    m_connection.AddListener(this);
}

HttpClient::~HttpClient()
{
    // Cancelling while still a listener ends the running request first; nothing is delivered to
    // the client's listeners.
    m_connection.Cancel();
    m_connection.RemoveListener(this);
}

namespace {

bool IsRedirect(int32_t status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

bool HttpClient::Get(const std::string& url, uint16_t port)
{
    // A new request restarts the redirect count; m_posting tells HandleMessage whether redirect
    // statuses must fail.
    m_redirects = 0;
    m_posting = false;
    HttpMessage request;
    request.method = "GET";
    return m_connection.Send(request, url, port);
}

bool HttpClient::Post(const std::string& url, uint16_t port, const std::string& contentType, const std::string& body)
{
    m_redirects = 0;
    m_posting = true;
    HttpMessage request;
    request.method = "POST";
    request.AddHeader("Content-Type", contentType);
    request.body = body;
    return m_connection.Send(request, url, port);
}

size_t HttpClient::Poll()
{
    // Zeroed so the result counts only what Deliver sent during this Poll; a 302 that is followed
    // adds nothing.
    m_delivered = 0;
    m_connection.Poll();
    return m_delivered;
}

void HttpClient::Deliver(HttpMessage& message)
{
    // Listeners get a pointer valid only during this call.
    ++m_delivered;
    Notify(&message);
}

void HttpClient::Fail(HttpFailure kind, const std::string& text)
{
    // A failure carries no response, only its kind and text, and reaches the listeners through the
    // same Deliver path as a response.
    HttpMessage failure;
    failure.error = text;
    failure.failure = kind;
    Deliver(failure);
}

bool HttpClient::HandleMessage(Message* message)
{
    // Anything that is not an HttpMessage is left to other handlers (false).
    auto* response = dynamic_cast<HttpMessage*>(message);
    if (response == nullptr)
        return false;
    // Tested before the 302 check so every redirect status answering a POST fails; for a GET only
    // 302 is followed, and 301, 303, 307 and 308 are delivered as final responses.
    if (m_posting && IsRedirect(response->status)) {
        DebugPrint("HTTPRedirect of a POST to %s not followed\n", response->GetHeader("Location").c_str());
        Fail(HttpFailure::Redirect, HttpError::PostRedirect);
        return true;
    }
    if (response->status != 302) {
        Deliver(*response);
        return true;
    }

    const std::string location = response->GetHeader("Location");
    DebugPrint("HTTPRedirect to %s\n", location.c_str());
    if (location.empty()) {
        Fail(HttpFailure::Redirect, HttpError::NoLocation);
        return true;
    }
    // Incremented before comparing: with MaxRedirects 5, the sixth 302 in a row fails; only Get
    // and Post reset the count.
    if (++m_redirects > MaxRedirects) {
        Fail(HttpFailure::Redirect, HttpError::TooManyRedirects);
        return true;
    }
    // A reference without scheme ("//host/path") or without host ("/path") is relative to the current address.
    const HttpAddress& current = m_connection.Address();
    std::string next = location;
    if (location.compare(0, 2, "//") == 0)
        next = current.Scheme() + location.substr(2);
    else if (location.front() == '/')
        next = current.Scheme() + current.Authority() + location;
    HttpMessage request;
    request.method = "GET";
    // When the follow-up GET cannot start, its failure is delivered at once, so the request still
    // ends in one message.
    if (!m_connection.Send(request, next, 80))
        Fail(m_connection.LastFailure(), m_connection.LastError());
    return true;
}
