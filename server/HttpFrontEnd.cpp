// HttpFrontEnd: the listening socket, the libmicrohttpd callbacks, bodies, deadlines and the stop.
#include "server/HttpFrontEnd.h"

#include "server/GameAnswer.h"
#include "server/GameQuery.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

// What one request gathers between its request line and its answer.
struct HttpFrontEnd::Request {
    Clock::time_point start;
    std::string target; // as sent, before any decoding
    std::string peer;
    std::string body;
    size_t limit = 0;
    Clock::time_point bodyDeadline;
    bool headSeen = false;
};

namespace {

std::string AddressText(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (address == nullptr)
        return "-";
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return text[0] ? text : "-";
}

std::string Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first, last - first + 1));
}

const char* Header(MHD_Connection* connection, const char* name)
{
    return MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
}

// The methods HTTP defines; any other token is a malformed request (400), one of these that
// the service does not take is 405.
bool IsHttpMethod(std::string_view method)
{
    for (const char* known : { "GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH" }) {
        if (method == known)
            return true;
    }
    return false;
}

int64_t UnixMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

HttpFrontEnd& FrontOf(void* cls)
{
    return *static_cast<HttpFrontEnd*>(cls);
}

MHD_Result OnAccept(void* cls, const sockaddr* address, socklen_t)
{
    return FrontOf(cls).AcceptFrom(AddressText(address)) ? MHD_YES : MHD_NO;
}

void OnConnection(void* cls, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code)
{
    if (code == MHD_CONNECTION_NOTIFY_STARTED)
        FrontOf(cls).ConnectionOpened(connection);
    else
        FrontOf(cls).ConnectionClosed(connection);
}

void* OnRequestLine(void* cls, const char* target, MHD_Connection* connection)
{
    return FrontOf(cls).RequestStarted(connection, target);
}

void OnCompleted(void* cls, MHD_Connection* connection, void** context, MHD_RequestTerminationCode)
{
    FrontOf(cls).RequestEnded(connection, static_cast<HttpFrontEnd::Request*>(*context));
    *context = nullptr;
}

MHD_Result OnAccess(void* cls, MHD_Connection* connection, const char*, const char* method, const char*,
    const char* data, size_t* size, void** context)
{
    auto* request = static_cast<HttpFrontEnd::Request*>(*context);
    if (request == nullptr)
        return MHD_NO; // every request passes the request-line callback first
    return FrontOf(cls).Serve(connection, *request, method, data, size) ? MHD_YES : MHD_NO;
}

// The request target as sent: the library hands the handler a decoded path, so the
// request-line callback keeps the raw one and decoding is switched off.
size_t KeepEscapes(void*, MHD_Connection*, char* text)
{
    return std::strlen(text);
}

} // namespace

HttpFrontEnd::HttpFrontEnd(ScoreService& service, Settings settings)
    : m_service(service)
    , m_settings(std::move(settings))
    , m_connections(static_cast<size_t>(std::max(1, m_settings.maxPerAddress)),
          static_cast<size_t>(std::max(1, m_settings.maxConnections)), m_settings.trustedProxy)
{
}

HttpFrontEnd::~HttpFrontEnd()
{
    if (m_daemon != nullptr)
        MHD_stop_daemon(m_daemon);
    if (m_listen >= 0)
        ::close(m_listen);
}

bool HttpFrontEnd::Bind(std::string& error)
{
    error = "cannot listen on " + m_settings.host + ":" + std::to_string(m_settings.port);
    sockaddr_storage address {};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (inet_pton(AF_INET, m_settings.host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(m_settings.port));
        length = sizeof *v4;
    } else if (inet_pton(AF_INET6, m_settings.host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(m_settings.port));
        length = sizeof *v6;
    } else {
        return false;
    }
    m_listen = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int one = 1;
    if (m_listen < 0 || ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0
        || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(m_listen, kListenBacklog) != 0) {
        error += std::string(": ") + std::strerror(errno);
        return false;
    }
    length = sizeof address;
    if (::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    m_port = ntohs(address.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);

    // A little room above our own cap, so the table refuses (and counts) before the library.
    const unsigned limit = static_cast<unsigned>(m_connections.MaxTotal()) + 64;
    m_daemon = MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC, 0, OnAccept, this, OnAccess, this,
        MHD_OPTION_LISTEN_SOCKET, m_listen, MHD_OPTION_THREAD_POOL_SIZE,
        static_cast<unsigned>(std::max(1, m_settings.threads)), MHD_OPTION_CONNECTION_LIMIT, limit,
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(kIdleSeconds), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        kHeadBudget, MHD_OPTION_URI_LOG_CALLBACK, OnRequestLine, this, MHD_OPTION_NOTIFY_COMPLETED, OnCompleted, this,
        MHD_OPTION_NOTIFY_CONNECTION, OnConnection, this, MHD_OPTION_UNESCAPE_CALLBACK, KeepEscapes, this,
        MHD_OPTION_STRICT_FOR_CLIENT, 0, MHD_OPTION_END);
    if (m_daemon == nullptr) {
        error += ": the HTTP event threads did not start";
        return false;
    }
    // The library owns the socket now (closes it when stopped) until quiescing hands it back.
    m_listen = -1;
    error.clear();
    return true;
}

bool HttpFrontEnd::AcceptFrom(const std::string& address)
{
    if (m_stopRequested)
        return false;
    switch (m_connections.Admit(address)) {
    case ConnectionTable::Verdict::Accept:
        return true;
    case ConnectionTable::Verdict::OverAddress:
        m_refusals.Count(
            address, "connections refused", "over " + std::to_string(m_connections.MaxPerAddress()) + " per address");
        return false;
    case ConnectionTable::Verdict::OverTotal:
        m_refusals.Count(
            address, "connections refused", "over " + std::to_string(m_connections.MaxTotal()) + " in all");
        return false;
    }
    return false;
}

void HttpFrontEnd::ConnectionOpened(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    const MHD_ConnectionInfo* peer = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    m_connections.Opened(
        connection, fd ? fd->connect_fd : -1, AddressText(peer ? peer->client_addr : nullptr), Clock::now());
}

void HttpFrontEnd::ConnectionClosed(MHD_Connection* connection)
{
    m_connections.Closed(connection);
}

HttpFrontEnd::Request* HttpFrontEnd::RequestStarted(MHD_Connection* connection, const char* target)
{
    auto* request = new Request;
    request->start = Clock::now();
    request->target = target;
    const MHD_ConnectionInfo* peer = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    request->peer = AddressText(peer ? peer->client_addr : nullptr);
    ++m_inFlight;
    return request;
}

void HttpFrontEnd::RequestEnded(MHD_Connection* connection, Request* request)
{
    if (request == nullptr)
        return;
    delete request;
    // The next request's head is due from now on (an idle keep-alive connection included).
    m_connections.Enter(connection, ConnectionTable::Phase::Head, Clock::now());
    --m_inFlight;
}

bool HttpFrontEnd::Serve(
    MHD_Connection* connection, Request& request, const char* method, const char* data, size_t* size)
{
    if (request.headSeen && *size > 0) {
        // A piece of the body: kept up to the limit, refused past it or past the deadline. The
        // library cannot answer in the middle of a body, so the connection just ends; a body
        // whose Content-Length was past the limit got its 413 before it was read.
        if (request.body.size() + *size > request.limit) {
            m_refusals.Count(request.peer, "requests refused", "body over the limit, connection closed");
            return false;
        }
        if (Clock::now() > request.bodyDeadline)
            return false;
        request.body.append(data, *size);
        *size = 0;
        return true;
    }
    if (request.headSeen)
        return Handle(connection, request, method);

    request.headSeen = true;
    const std::string_view verb = method;
    if (!IsHttpMethod(verb))
        return AnswerError(connection, request, 400, "bad request");
    if (request.target.size() + verb.size() + 12 > kMaxRequestLine)
        return AnswerError(connection, request, 414, "request line too long");

    request.limit = ScoreService::BodyLimit(request.target);
    const char* declared = Header(connection, "Content-Length");
    uint64_t length = 0;
    if (declared != nullptr) {
        const char* end = declared + std::strlen(declared);
        const auto [ptr, ec] = std::from_chars(declared, end, length);
        // The library has checked the number already; past the limit it is not read at all.
        if (ec == std::errc() && ptr == end && length > request.limit)
            return AnswerError(connection, request, 413, "refused too-large the body is over the limit");
    }
    // The answer waits for the library's next call, which comes once the request (with any
    // body) is whole: an answer queued earlier would make the library close the connection.
    const bool body = length > 0 || Header(connection, "Transfer-Encoding") != nullptr;
    request.bodyDeadline = Clock::now() + std::chrono::seconds(kBodySeconds);
    m_connections.Enter(connection, body ? ConnectionTable::Phase::Body : ConnectionTable::Phase::Busy, Clock::now());
    return true;
}

bool HttpFrontEnd::Handle(MHD_Connection* connection, Request& request, const char* method)
{
    m_connections.Enter(connection, ConnectionTable::Phase::Busy, Clock::now());
    std::string client = request.peer;
    if (!m_settings.trustedProxy.empty() && request.peer == m_settings.trustedProxy) {
        // The proxy appends the address it saw; earlier entries come from the client.
        const char* forwarded = Header(connection, "X-Forwarded-For");
        const std::string_view list = forwarded ? forwarded : "";
        const std::string last = Trim(list.substr(list.rfind(',') + 1));
        // An address is at most 45 characters; anything longer is no address.
        if (!last.empty() && last.size() <= 64)
            client = last;
    }
    const char* contentType = Header(connection, "Content-Type");
    HttpRequest http;
    http.method = method;
    http.target = request.target;
    http.client = client;
    http.contentType = contentType ? contentType : "";
    http.body = request.body;
    const HttpReply reply = m_service.Handle(http);
    request.peer = client;
    return Answer(connection, request, reply.status, reply);
}

bool HttpFrontEnd::AnswerError(MHD_Connection* connection, Request& request, int status, std::string_view reason)
{
    HttpReply reply;
    reply.status = status;
    if (reason.starts_with("refused ")) {
        reply.contentType = "text/plain; charset=utf-8";
        reply.body = std::string(reason) + "\n";
    } else {
        reply.body = FormatErrorLine(reason);
    }
    // After a request the server could not read, the rest of the stream cannot be trusted.
    reply.headers.emplace_back("Connection", "close");
    return Answer(connection, request, status, reply);
}

bool HttpFrontEnd::Answer(MHD_Connection* connection, Request& request, int status, const HttpReply& reply)
{
    MHD_Response* response = MHD_create_response_from_buffer(
        reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr)
        return false;
    MHD_add_response_header(response, "Content-Type", reply.contentType.c_str());
    bool closes = false;
    for (const auto& [name, value] : reply.headers) {
        MHD_add_response_header(response, name.c_str(), value.c_str());
        closes = closes || name == "Connection";
    }
    // While stopping, keep-alive connections end with their answer.
    if (m_stopRequested && !closes)
        MHD_add_response_header(response, "Connection", "close");
    const bool queued = MHD_queue_response(connection, static_cast<unsigned>(status), response) == MHD_YES;
    MHD_destroy_response(response);

    if (status == 429) {
        m_refusals.Count(request.peer, "requests refused", "rate limit, 429");
    } else {
        const int64_t micros
            = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - request.start).count();
        WriteLogLine(FormatRequestLine(UnixMillis(), request.peer, TargetPath(request.target), status, micros));
    }
    return queued;
}

void HttpFrontEnd::SweepAndSummarise(Clock::time_point& summarised)
{
    const Clock::time_point now = Clock::now();
    for (const ConnectionTable::Overdue& overdue :
        m_connections.EndOverdue(now, std::chrono::seconds(kHeadSeconds), std::chrono::seconds(kBodySeconds))) {
        const bool head = overdue.phase == ConnectionTable::Phase::Head;
        m_refusals.Count(overdue.address, "connections ended",
            std::string(head ? "request head" : "request body") + " not complete in "
                + std::to_string(head ? kHeadSeconds : kBodySeconds) + " s");
    }
    if (now - summarised >= std::chrono::seconds(kSummarySeconds)) {
        m_refusals.Flush(kSummarySeconds);
        summarised = now;
    }
}

void HttpFrontEnd::Run()
{
    Clock::time_point summarised = Clock::now();
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stopRequested) {
        m_wake.wait_for(lock, std::chrono::milliseconds(250));
        lock.unlock();
        SweepAndSummarise(summarised);
        lock.lock();
    }
    lock.unlock();
    Drain();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - summarised).count();
    m_refusals.Flush(std::max<int64_t>(1, seconds));
    m_finished = true;
}

// Stops accepting, lets the requests in flight finish (each is bounded by its deadlines),
// then ends the remaining, idle, connections.
void HttpFrontEnd::Drain()
{
    if (m_daemon == nullptr)
        return;
    const int listening = MHD_quiesce_daemon(m_daemon);
    if (listening >= 0)
        ::close(listening);
    const Clock::time_point until = Clock::now() + std::chrono::seconds(kHeadSeconds + kBodySeconds);
    Clock::time_point summarised = Clock::now();
    while (m_inFlight > 0 && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SweepAndSummarise(summarised);
    }
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
}

void HttpFrontEnd::RequestStop()
{
    m_stopRequested = true;
    m_wake.notify_all();
}
