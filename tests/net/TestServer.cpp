// TestServer: accept loop, request reading and the TLS side.
#include "tests/net/TestServer.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

using Clock = std::chrono::steady_clock;

// Returns the milliseconds left before the deadline, or 0 once it has passed, so callers never
// hand poll a negative timeout (which would mean waiting forever).
int MsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Length of a complete request in the bytes so far, or 0 while more is needed.
size_t CompleteLength(const std::string& bytes)
{
    // Until the blank line that ends the header has arrived, the request counts as incomplete,
    // whatever else is buffered.
    const size_t end = bytes.find("\r\n\r\n");
    if (end == std::string::npos)
        return 0;
    size_t length = 0;
    const std::string head = bytes.substr(0, end);
    size_t pos = 0;
    // Each search starts just past a CRLF, so the request line is never taken for a header.
    // Headers match case-insensitively, and a later Content-Length overrides an earlier one.
    // Example: "POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc" gives end = 34, length = 3, and a
    // result of 41 once all 41 bytes are in.
    while ((pos = head.find("\r\n", pos)) != std::string::npos) {
        pos += 2;
        if (strncasecmp(head.c_str() + pos, "content-length:", 15) == 0)
            length = std::strtoul(head.c_str() + pos + 15, nullptr, 10);
    }
    // A complete request is the header, the 4-byte blank line and the body. The result stays 0
    // until that many bytes have arrived, and bytes beyond it do not change it.
    return bytes.size() >= end + 4 + length ? end + 4 + length : 0;
}

} // namespace

TestServer::TestServer(Handler handler, const Options& options)
    : m_handler(std::move(handler))
    , m_options(options)
{
    // SIGPIPE is ignored for the whole process. Without this, SSL_write to a client that has gone
    // could kill the test binary, because unlike send it is not given MSG_NOSIGNAL.
    std::signal(SIGPIPE, SIG_IGN);
    if (!m_options.certFile.empty()) {
        m_ctx = SSL_CTX_new(TLS_server_method());
        if (m_ctx == nullptr || SSL_CTX_use_certificate_chain_file(m_ctx, m_options.certFile.c_str()) != 1
            || SSL_CTX_use_PrivateKey_file(m_ctx, m_options.keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
            std::abort();
        // With a cap set, the security level and the minimum version are both lowered to 0, so
        // OpenSSL permits its weakest settings and its lowest supported protocol version, and only
        // the maximum restricts the handshake.
        if (m_options.maxTlsVersion != 0) {
            SSL_CTX_set_security_level(m_ctx, 0);
            SSL_CTX_set_min_proto_version(m_ctx, 0);
            SSL_CTX_set_max_proto_version(m_ctx, m_options.maxTlsVersion);
        }
    }
    // This is a self-pipe. The destructor writes one byte to it to wake any poll in WaitReadable.
    if (::pipe(m_stopPipe) != 0)
        std::abort();
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // Port 0 lets the kernel choose a free port; getsockname below reads back the one it chose.
    address.sin_port = 0;
    // inet_pton accepts only a numeric IPv4 address, so a host name in Options::address aborts
    // here. The backlog of 8 holds clients while a handler runs.
    if (m_listen < 0 || ::inet_pton(AF_INET, m_options.address.c_str(), &address.sin_addr) != 1
        || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listen, 8) != 0)
        std::abort();
    socklen_t size = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    // The thread starts last, once m_listen, m_port and m_ctx are set, because Serve and the
    // connections read them.
    m_thread = std::thread([this] { Serve(); });
}

TestServer::~TestServer()
{
    // The order matters. The flag is set and the pipe written first, then the thread is joined,
    // and only then are the descriptors closed, so the serving thread never polls a closed
    // descriptor.
    m_stopping = true;
    const char byte = 0;
    (void)!::write(m_stopPipe[1], &byte, 1);
    m_thread.join();
    ::close(m_listen);
    ::close(m_stopPipe[0]);
    ::close(m_stopPipe[1]);
    if (m_ctx != nullptr)
        SSL_CTX_free(m_ctx);
}

std::string TestServer::Url(const std::string& path) const
{
    return std::string(m_ctx != nullptr ? "https://" : "http://") + m_options.address + ":" + std::to_string(m_port)
        + "/" + path;
}

std::vector<std::string> TestServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

bool TestServer::WaitForRequests(size_t count, int maxMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is checked again at the time-out, so true means at least count requests were
    // read in total since construction.
    return m_changed.wait_for(lock, std::chrono::milliseconds(maxMs), [&] { return m_requests.size() >= count; });
}

bool TestServer::WaitReadable(int fd, int ms) const
{
    pollfd fds[2] = { { fd, POLLIN, 0 }, { m_stopPipe[0], POLLIN, 0 } };
    if (::poll(fds, 2, ms) <= 0)
        return false;
    // A stop byte wins over data. Any revents on fd, including POLLHUP or POLLERR, counts as
    // readable, so the following read reports the close or the error.
    return (fds[1].revents & POLLIN) == 0 && fds[0].revents != 0;
}

void TestServer::Serve()
{
    // Connections are served one after another on this thread. A second client waits in the
    // backlog until the current handler returns.
    while (!m_stopping) {
        if (!WaitReadable(m_listen, 1000))
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            ServeConnection(fd);
    }
}

void TestServer::ServeConnection(int fd)
{
    // Blocking reads wake up often enough to notice the stop request.
    timeval tick { 0, 200 * 1000 };
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
    // The 2 s send limit keeps Send from blocking forever on a client that stops reading.
    timeval sendLimit { 2, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    SSL* ssl = nullptr;
    if (m_ctx != nullptr) {
        ssl = SSL_new(m_ctx);
        SSL_set_fd(ssl, fd);
        // After a failed handshake the connection is dropped without recording a request. The
        // error queue is cleared so it does not leak into later OpenSSL calls on this thread.
        if (SSL_accept(ssl) != 1) {
            ERR_clear_error();
            SSL_free(ssl);
            ::close(fd);
            return;
        }
    }
    Peer peer(*this, fd, ssl);
    // The request is recorded and waiters are woken before the handler runs, so a test in
    // WaitForRequests can act while the handler still holds the connection.
    if (ReadRequest(peer)) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(peer.m_request);
        }
        m_changed.notify_all();
        m_handler(peer);
    }
    if (ssl != nullptr) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    ::close(fd);
}

bool TestServer::ReadRequest(Peer& peer)
{
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    char buffer[4096];
    // Reading stops at a complete request, at 64 KiB, or at the 3 s deadline. Any bytes at all
    // count as a request, so handlers may also see truncated ones.
    while (CompleteLength(peer.m_request) == 0 && peer.m_request.size() < 64 * 1024 && MsLeft(deadline) > 0) {
        // Data already decrypted inside the SSL object does not show on the socket, so poll is
        // skipped while SSL_pending reports some. The 50 ms polls let a stop be noticed.
        if ((peer.m_ssl == nullptr || SSL_pending(peer.m_ssl) == 0) && !WaitReadable(peer.m_fd, 50)) {
            if (m_stopping)
                return false;
            continue;
        }
        const long got = peer.m_ssl != nullptr ? SSL_read(peer.m_ssl, buffer, sizeof buffer)
                                               : ::recv(peer.m_fd, buffer, sizeof buffer, 0);
        // A plain recv that returns 0 (client closed) or fails, including the 200 ms receive
        // time-out, ends the read. For TLS, SSL_ERROR_WANT_READ retries.
        if (got <= 0) {
            if (peer.m_ssl != nullptr && SSL_get_error(peer.m_ssl, static_cast<int>(got)) == SSL_ERROR_WANT_READ)
                continue;
            break;
        }
        peer.m_request.append(buffer, static_cast<size_t>(got));
    }
    return !peer.m_request.empty();
}

bool TestServer::Peer::Send(std::string_view bytes)
{
    // Each round sends what is left, so a short write continues from where it stopped. The first
    // failure returns false with the rest unsent.
    while (!bytes.empty()) {
        const long sent = m_ssl != nullptr ? SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size()))
                                           : ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

void TestServer::Peer::Pause(int ms)
{
    // This sleeps the serving thread itself: no other connection is accepted, and a stop is not
    // noticed until it ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool TestServer::Peer::HoldUntilClosed(int maxMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(maxMs);
    char buffer[256];
    // Whatever arrives is read from the raw socket, even under TLS, and discarded. Only
    // end-of-stream or a hard error counts as a close.
    while (MsLeft(deadline) > 0 && !m_server.m_stopping) {
        // Each poll is capped at 100 ms so m_stopping is checked again. After a stop, WaitReadable
        // returns false at once anyway.
        if (!m_server.WaitReadable(m_fd, std::min(MsLeft(deadline), 100)))
            continue;
        const long got = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // EAGAIN after a wake-up means no data was there yet, so waiting goes on.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            ++m_server.m_clientCloses;
            return true;
        }
    }
    return false;
}

// Binds loopback port 0 to get a free ephemeral port, then closes it without listening, so
// connecting there is refused unless something else takes the port meanwhile.
uint16_t UnusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        std::abort();
    ::close(fd);
    return ntohs(address.sin_port);
}
