// OnlineRequest: the client's settings, the wait on the virtual clock and the hand-over of the answer.
#include "screens/OnlineRequest.h"

#include "base/Debug.h"
#include "net/HttpClient.h"
#include "platform/Platform.h"
#include "screens/OnlineSettings.h"

OnlineRequest::OnlineRequest()
    : m_client(std::make_unique<HttpClient>())
{
    // The object listens to its own client; HandleMessage is how answers reach the done function.
    m_client->AddListener(this);
}

OnlineRequest::~OnlineRequest()
{
    // The request is cancelled before the listener is removed, so no answer is delivered to an
    // object being destroyed.
    m_client->Cancel();
    m_client->RemoveListener(this);
}

bool OnlineRequest::Begin(const VariableStore& variables, size_t maxBytes, Done done)
{
    // ApplyOnlineSettings also returns the bound that Poll uses when it waits on the virtual
    // clock.
    m_waitLimitMs = ApplyOnlineSettings(variables, *m_client, maxBytes);
    m_client->ReadSystemProxy();
    // The done function is stored before the request starts, so an answer that comes at once
    // already finds it.
    m_done = std::move(done);
    return true;
}

bool OnlineRequest::Get(const VariableStore& variables, const std::string& address, size_t maxBytes, Done done)
{
    (void)Begin(variables, maxBytes, std::move(done));
    m_busy = m_client->Get(address, 80);
    if (!m_busy)
        DebugPrint("online: the request %s cannot start\n", address.c_str());
    return m_busy;
}

bool OnlineRequest::Post(const VariableStore& variables, const std::string& address, size_t maxBytes,
    const std::string& contentType, const std::string& body, Done done)
{
    (void)Begin(variables, maxBytes, std::move(done));
    m_busy = m_client->Post(address, 80, contentType, body);
    if (!m_busy)
        DebugPrint("online: the request %s cannot start\n", address.c_str());
    return m_busy;
}

void OnlineRequest::Cancel()
{
    m_client->Cancel();
    m_busy = false;
    m_done = nullptr;
}

void OnlineRequest::Poll()
{
    // The wait happens only while a request is in flight and receiving; Poll then hands over its
    // result.
    if (m_busy && PlatformVirtualClockOn() && m_client->Connection().GetState() == HttpConnection::Receiving)
        m_client->Wait(m_waitLimitMs);
    m_client->Poll();
}

bool OnlineRequest::Wait(int timeoutMs)
{
    return m_client->Wait(timeoutMs);
}

bool OnlineRequest::HandleMessage(Message* message)
{
    auto* response = dynamic_cast<HttpMessage*>(message);
    // An answer that comes after Cancel, or with nothing in flight, is left to other listeners.
    if (response == nullptr || !m_busy)
        return false;
    m_busy = false;
    // The function is moved out and m_busy is cleared before the call, so done may start a new
    // request on this object without replacing itself while it runs.
    Done done = std::move(m_done);
    if (done)
        done(*response);
    return true;
}
