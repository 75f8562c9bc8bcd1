// HttpFrontEnd: the bounded socket stream, the connection loop and the httplib wiring.
#include "server/HttpFrontEnd.h"

#include "server/GameAnswer.h"
#include "server/ServerLog.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxRequestsPerConnection = 1000;
constexpr int kReadTimeoutMs = 5000;
constexpr int kWriteTimeoutMs = 5000;

// What the logger and the handler need of the request being served. Each connection runs
// on one thread from its first byte to its answer, so this is per thread.
struct RequestContext {
    Clock::time_point start;
    std::string peer;
    std::string client; // peer, or the forwarded client behind a trusted proxy
    bool closeAfter = false;
    bool routed = false; // false: httplib refused the request before our handler saw it
};
thread_local RequestContext t_request;

std::string AddressText(const sockaddr_storage& address, int& port)
{
    char text[INET6_ADDRSTRLEN] = "";
    port = -1;
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    return text;
}

// A socket stream that hands httplib at most a budget of bytes per request, by a deadline,
// and collects the answer to send it in one piece. httplib's own line reader grows without
// bound, so the budget is what keeps a hostile request line or header flood small.
class BoundedStream final : public httplib::Stream {
public:
    explicit BoundedStream(int fd)
        : m_fd(fd)
    {
        sockaddr_storage address {};
        socklen_t length = sizeof address;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_remoteIp = AddressText(address, m_remotePort);
        length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_localIp = AddressText(address, m_localPort);
    }

    void StartRequest(size_t budget, Clock::time_point deadline)
    {
        m_budget = budget;
        m_deadline = deadline;
        m_limitHit = false;
    }
    bool LimitHit() const { return m_limitHit; }
    const std::string& RemoteIp() const { return m_remoteIp; }

    // Waits until a byte can be read, the peer closed, `wait` passed or `stop` turns true.
    bool WaitReadable(std::chrono::milliseconds wait, const std::atomic<int>& listening)
    {
        if (m_begin < m_end)
            return true;
        const Clock::time_point until = Clock::now() + wait;
        while (listening.load() != INVALID_SOCKET) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p { m_fd, POLLIN, 0 };
            const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
            if (r > 0)
                return true;
            if (r < 0 && errno != EINTR)
                return false;
        }
        return false;
    }

    bool is_readable() const override { return m_begin < m_end; }
    bool is_writable() const override { return true; }

    ssize_t read(char* ptr, size_t size) override
    {
        if (m_budget == 0) {
            m_limitHit = true;
            return 0;
        }
        if (m_begin == m_end && !Fill())
            return m_limitHit ? -1 : 0;
        size_t n = std::min({ size, m_end - m_begin, m_budget });
        std::copy(m_buffer + m_begin, m_buffer + m_begin + n, ptr);
        m_begin += n;
        m_budget -= n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        m_out.append(ptr, size);
        if (m_out.size() > 64 * 1024 && !Flush())
            return -1;
        return static_cast<ssize_t>(size);
    }

    bool Flush()
    {
        size_t done = 0;
        bool ok = true;
        while (done < m_out.size()) {
            const ssize_t n = ::send(m_fd, m_out.data() + done, m_out.size() - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            pollfd p { m_fd, POLLOUT, 0 };
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ::poll(&p, 1, kWriteTimeoutMs) > 0)
                continue;
            ok = false;
            break;
        }
        m_out.clear();
        return ok;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = m_remoteIp;
        port = m_remotePort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip = m_localIp;
        port = m_localPort;
    }
    socket_t socket() const override { return m_fd; }

private:
    // False on end of stream, error or the deadline (then m_limitHit).
    bool Fill()
    {
        m_begin = m_end = 0;
        for (;;) {
            // Usually the bytes are there already (the caller waited for them): no poll then.
            const ssize_t ready = ::recv(m_fd, m_buffer, sizeof m_buffer, MSG_DONTWAIT);
            if (ready > 0) {
                m_end = static_cast<size_t>(ready);
                return true;
            }
            if (ready == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
            if (left <= 0) {
                m_limitHit = true;
                return false;
            }
            pollfd p { m_fd, POLLIN, 0 };
            const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, kReadTimeoutMs)));
            if (r == 0 || (r < 0 && errno != EINTR))
                return false;
        }
    }

    int m_fd;
    char m_buffer[4096];
    size_t m_begin = 0;
    size_t m_end = 0;
    size_t m_budget = 0;
    Clock::time_point m_deadline;
    bool m_limitHit = false;
    std::string m_out;
    std::string m_remoteIp;
    std::string m_localIp;
    int m_remotePort = -1;
    int m_localPort = -1;
};

std::string Trim(std::string text)
{
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

const char* ReasonFor(int status)
{
    switch (status) {
    case 400:
        return "bad request";
    case 413:
        return "request too large";
    case 414:
        return "request line too long";
    case 404:
        return "not found";
    default:
        return status >= 500 ? "server failure" : "bad request";
    }
}

} // namespace

// httplib's server with its connection loop replaced by one over BoundedStream.
class BoundedHttpServer : public httplib::Server {
public:
    // Closing with unread input makes the kernel reset the connection, which can destroy
    // the answer before the client reads it. So: end the sending side, read and drop what
    // still comes for a short while, then close.
    static void LingeringClose(int sock)
    {
        ::shutdown(sock, SHUT_WR);
        const auto until = Clock::now() + std::chrono::milliseconds(500);
        char sink[4096];
        size_t dropped = 0;
        while (dropped < 1024 * 1024) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            pollfd p { sock, POLLIN, 0 };
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
                break;
            const ssize_t n = ::recv(sock, sink, sizeof sink, 0);
            if (n <= 0)
                break;
            dropped += static_cast<size_t>(n);
        }
        ::close(sock);
    }

    bool process_and_close_socket(socket_t sock) override
    {
        const int one = 1;
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        BoundedStream stream(sock);
        t_request.peer = stream.RemoteIp();
        bool ok = true;
        std::chrono::milliseconds wait(kReadTimeoutMs);
        for (size_t count = kMaxRequestsPerConnection; count > 0; --count) {
            if (!stream.WaitReadable(wait, svr_sock_))
                break;
            wait = std::chrono::seconds(HttpFrontEnd::kKeepAliveSeconds);
            t_request.start = Clock::now();
            t_request.client = t_request.peer;
            t_request.closeAfter = false;
            t_request.routed = false;
            stream.StartRequest(HttpFrontEnd::kRequestBudget,
                t_request.start + std::chrono::seconds(HttpFrontEnd::kRequestDeadlineSeconds));
            bool closed = false;
            ok = process_request(stream, count == 1, closed, nullptr);
            const bool flushed = stream.Flush();
            if (!ok || closed || !flushed)
                break;
            // After an unreadable or cut-off request the rest of the stream cannot be trusted
            // either, and after a request with a body (never read) neither.
            if (stream.LimitHit() || t_request.closeAfter || !t_request.routed) {
                LingeringClose(sock);
                return ok;
            }
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return ok;
    }
};

HttpFrontEnd::HttpFrontEnd(ScoreService& service, Settings settings)
    : m_service(service)
    , m_settings(std::move(settings))
    , m_server(std::make_unique<BoundedHttpServer>())
{
    const size_t threads = static_cast<size_t>(std::max(1, m_settings.threads));
    m_server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    m_server->set_payload_max_length(kRequestBudget);

    m_server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        t_request.routed = true;
        if (!m_settings.trustedProxy.empty() && t_request.peer == m_settings.trustedProxy) {
            // The proxy appends the address it saw; earlier entries come from the client.
            const std::string forwarded = req.get_header_value("X-Forwarded-For");
            const std::string last = Trim(forwarded.substr(forwarded.rfind(',') + 1));
            // An address is at most 45 characters; anything longer is no address.
            if (!last.empty() && last.size() <= 64)
                t_request.client = last;
        }
        // A body is never read: the connection cannot go on after it.
        if (req.has_header("Content-Length") || req.has_header("Transfer-Encoding"))
            t_request.closeAfter = true;
        HttpRequest request;
        request.method = req.method;
        request.target = req.target;
        request.client = t_request.client;
        HttpReply reply = m_service.Handle(request);
        res.status = reply.status;
        for (auto& [name, value] : reply.headers)
            res.set_header(name, value);
        res.set_content(reply.body, reply.contentType);
        return httplib::Server::HandlerResponse::Handled;
    });
    m_server->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (res.body.empty())
                res.set_content(FormatErrorLine(ReasonFor(res.status)), "text/html");
            return httplib::Server::HandlerResponse::Handled;
        }));
    m_server->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        const auto now = Clock::now();
        const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(now - t_request.start).count();
        const int64_t wall
            = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
        WriteLogLine(FormatRequestLine(wall, t_request.client, TargetPath(req.target), res.status, micros));
    });
}

HttpFrontEnd::~HttpFrontEnd() = default;

bool HttpFrontEnd::Bind(std::string& error)
{
    if (m_settings.port == 0) {
        m_port = m_server->bind_to_any_port(m_settings.host);
        if (m_port > 0)
            return true;
    } else if (m_server->bind_to_port(m_settings.host, m_settings.port)) {
        m_port = m_settings.port;
        return true;
    }
    error = "cannot listen on " + m_settings.host + ":" + std::to_string(m_settings.port);
    return false;
}

void HttpFrontEnd::Run()
{
    if (!m_stopRequested)
        m_server->listen_after_bind();
    m_finished = true;
}

void HttpFrontEnd::RequestStop()
{
    m_stopRequested = true;
    // httplib's stop() may only run once and only while the server is listening.
    if (m_server->is_running() && !m_stopSent.exchange(true))
        m_server->stop();
}
