// ServerRequest: starting a GET or POST with the online settings, waiting on the virtual clock, handing the answer on.
#include "screens/ServerRequest.h"

#include "base/Debug.h"
#include "platform/Platform.h"
#include "screens/OnlineSettings.h"

ServerRequest::ServerRequest()
{
    // The request listens to its own client, which is how the answer reaches HandleMessage.
    m_client.AddListener(this);
}

ServerRequest::~ServerRequest()
{
    // The client is cancelled before the listener goes, so a request still in flight is stopped
    // and done is never called.
    m_client.Cancel();
    m_client.RemoveListener(this);
}

void ServerRequest::Prepare(const VariableStore& variables, size_t maxBytes, Done done)
{
    // ApplyOnlineSettings sets up the client and gives back the wait limit that Poll uses; done
    // replaces any earlier one.
    m_waitLimitMs = ApplyOnlineSettings(variables, m_client, maxBytes);
    m_client.ReadSystemProxy();
    m_done = std::move(done);
}

bool ServerRequest::Start(const VariableStore& variables, const std::string& address, size_t maxBytes, Done done)
{
    Prepare(variables, maxBytes, std::move(done));
    m_busy = m_client.Get(address, 80);
    if (!m_busy)
        DebugPrint("online: the request %s cannot start\n", address.c_str());
    return m_busy;
}

bool ServerRequest::StartPost(
    const VariableStore& variables, const std::string& address, const std::string& body, size_t maxBytes, Done done)
{
    Prepare(variables, maxBytes, std::move(done));
    m_busy = m_client.Post(address, 80, "application/octet-stream", body);
    if (!m_busy)
        DebugPrint("online: the request %s cannot start\n", address.c_str());
    return m_busy;
}

void ServerRequest::Poll()
{
    // The wait happens only while a request is busy, the virtual clock is on and the connection is
    // receiving; the client's own Poll runs every time.
    if (m_busy && PlatformVirtualClockOn() && m_client.Connection().GetState() == HttpConnection::Receiving)
        m_client.Wait(m_waitLimitMs);
    m_client.Poll();
}

void ServerRequest::Cancel()
{
    m_client.Cancel();
    m_busy = false;
    m_done = nullptr;
}

bool ServerRequest::HandleMessage(Message* message)
{
    // Messages that are not HTTP answers, or that arrive after Cancel, are left for other
    // listeners.
    auto* response = dynamic_cast<HttpMessage*>(message);
    if (response == nullptr || !m_busy)
        return false;
    // Busy is cleared and done is moved out before the call, so done may start a new request on
    // this object without losing it.
    m_busy = false;
    Done done = std::move(m_done);
    if (done)
        done(*response);
    return true;
}
