// HttpTestClient: raw HTTP exchanges over loopback sockets, and the game's request form.
#pragma once

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Holds the outcome of one Receive; status stays 0 when no "HTTP/" status line was read.
struct HttpAnswer {
    bool complete = false; // a whole answer arrived (status line, headers, Content-Length body)
    int status = 0;
    std::string headers; // the header block without the status line
    std::string body;
};

// One connection to 127.0.0.1:port. Every wait is bounded by the given timeout.
class HttpTestConnection {
public:
    // On socket or connect failure m_fd stays -1. Every later Send, Receive or ClosedByServer then
    // fails at once instead of waiting, and Connected reports it.
    explicit HttpTestConnection(int port, double timeoutSeconds = 5)
        : m_timeout(timeoutSeconds)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        // TCP_NODELAY makes small requests leave at once rather than wait to be coalesced.
        const int one = 1;
        if (m_fd >= 0)
            ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~HttpTestConnection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HttpTestConnection(const HttpTestConnection&) = delete;
    HttpTestConnection& operator=(const HttpTestConnection&) = delete;

    bool Connected() const { return m_fd >= 0; }

    // Loops over partial sends until every byte is written. MSG_NOSIGNAL turns a send to a closed
    // peer into an error return instead of a SIGPIPE that would end the test process. EINTR is
    // retried.
    bool Send(const std::string& bytes)
    {
        size_t done = 0;
        while (m_fd >= 0 && done < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0 && errno != EINTR)
                return false;
            if (n > 0)
                done += static_cast<size_t>(n);
        }
        return m_fd >= 0;
    }

    // Reads one answer. Without Content-Length the body runs to the end of the stream; an
    // answer to HEAD has no body whatever its Content-Length says.
    HttpAnswer Receive(bool toHead = false)
    {
        // One deadline covers the whole answer. Bytes left in m_pending by an earlier call are
        // used first, so pipelined answers can be read one after another.
        HttpAnswer answer;
        const auto until = Deadline();
        size_t headerEnd;
        while ((headerEnd = m_pending.find("\r\n\r\n")) == std::string::npos) {
            if (!Fill(until))
                return answer;
        }
        const std::string head = m_pending.substr(0, headerEnd);
        // Drops the header block and its four delimiter bytes; whatever follows is the start of
        // the body.
        m_pending.erase(0, headerEnd + 4);
        const size_t lineEnd = head.find("\r\n");
        const std::string statusLine = head.substr(0, lineEnd);
        answer.headers = lineEnd == std::string::npos ? std::string() : head.substr(lineEnd + 2);
        // The status is the number after the first space, e.g. "HTTP/1.0 200 OK" gives atoi("200
        // OK") = 200.
        const size_t blank = statusLine.find(' ');
        if (statusLine.rfind("HTTP/", 0) != 0 || blank == std::string::npos)
            return answer;
        answer.status = std::atoi(statusLine.c_str() + blank + 1);
        // A length of -1 means there is no Content-Length header.
        const long length = toHead ? 0 : ContentLength(answer.headers);
        if (length < 0) {
            // The body runs to end of stream. complete is true only if the server closed; a
            // timeout leaves a partial body with complete false.
            while (Fill(until)) { }
            answer.body = std::move(m_pending);
            m_pending.clear();
            answer.complete = m_closed;
            return answer;
        }
        // Bytes past the declared length stay in m_pending for the next Receive.
        while (m_pending.size() < static_cast<size_t>(length)) {
            if (!Fill(until))
                return answer;
        }
        answer.body = m_pending.substr(0, static_cast<size_t>(length));
        m_pending.erase(0, static_cast<size_t>(length));
        answer.complete = true;
        return answer;
    }

    HttpAnswer Exchange(const std::string& request)
    {
        if (!Send(request))
            return {};
        // A HEAD request is recognised by its method prefix, so its answer is read without a body.
        return Receive(request.rfind("HEAD ", 0) == 0);
    }

    // True when the server closed the connection within the timeout (after what was read).
    bool ClosedByServer()
    {
        // Keeps reading until close or timeout. Bytes that arrive are appended to m_pending, not
        // discarded. A server that keeps the connection open until the deadline yields false.
        const auto until = Deadline();
        while (Fill(until)) { }
        return m_closed;
    }

private:
    std::chrono::steady_clock::time_point Deadline() const
    {
        // Converts the timeout in seconds to a steady-clock point, e.g. 5 gives now plus five
        // seconds.
        return std::chrono::steady_clock::now()
            + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(m_timeout));
    }

    // Matches header names without regard to case, and the first match wins. The line must be
    // longer than the key, so a bare "Content-Length:" is skipped. atol skips spaces before the
    // number. Returns -1 when no line matches.
    static long ContentLength(const std::string& headers)
    {
        size_t at = 0;
        while (at < headers.size()) {
            size_t end = headers.find("\r\n", at);
            // The last header line has no CRLF after it, so it ends at the end of the block.
            if (end == std::string::npos)
                end = headers.size();
            const std::string line = headers.substr(at, end - at);
            const std::string key = "content-length:";
            if (line.size() > key.size()) {
                std::string lower = line.substr(0, key.size());
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (lower == key)
                    return std::atol(line.c_str() + key.size());
            }
            at = end + 2;
        }
        return -1;
    }

    // Returns false on timeout, poll failure or a closed stream, and true after appending at least
    // one byte. A recv of 0 or an error marks the stream closed for good.
    bool Fill(std::chrono::steady_clock::time_point until)
    {
        if (m_fd < 0 || m_closed)
            return false;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // The wait is truncated to milliseconds, so less than one millisecond left counts as timed
        // out.
        if (left.count() <= 0)
            return false;
        pollfd p { m_fd, POLLIN, 0 };
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        // One recv of at most 16 KiB per call; callers loop until they have what they need.
        char buffer[16384];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            m_closed = true;
            return false;
        }
        m_pending.append(buffer, static_cast<size_t>(n));
        return true;
    }

    int m_fd = -1;
    double m_timeout;
    // Bytes received but not yet handed out by Receive.
    std::string m_pending;
    bool m_closed = false;
};

// One request on a fresh connection.
inline HttpAnswer HttpExchange(int port, const std::string& request, double timeoutSeconds = 5)
{
    // The connection closes when it goes out of scope after the answer is read.
    HttpTestConnection connection(port, timeoutSeconds);
    return connection.Exchange(request);
}

// The request exactly as the game sends it without a proxy: absolute form, HTTP/1.0,
// "Connection: keep-alive", no Host header.
inline std::string GameRequest(int port, const std::string& pathAndQuery)
{
    // pathAndQuery must start with '/', because it is appended straight after the port.
    return "GET http://127.0.0.1:" + std::to_string(port) + pathAndQuery
        + " HTTP/1.0\r\nConnection: keep-alive\r\n\r\n";
}

// The game's escaping of a name: letters, digits and "-._~" as they are, every other
// byte as '%' and two upper-case hexadecimal digits.
inline std::string GameEscape(const std::string& name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            // High nibble first, then low, e.g. a space gives "%20".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// "/myscore.php?enter&ZonderikScores&NAME&SCORE..." for the pairs, names escaped.
inline std::string UploadTarget(const std::vector<std::pair<std::string, long long>>& pairs)
{
    // An empty list gives the bare prefix. Scores are signed 64-bit so tests can send negative or
    // out-of-range values.
    std::string target = "/myscore.php?enter&ZonderikScores";
    for (const auto& [name, score] : pairs)
        target += "&" + GameEscape(name) + "&" + std::to_string(score);
    return target;
}

// The exact target that ParseGameQuery routes to GameRoute::Version.
inline constexpr const char* kVersionTarget = "/version.php?show&Versionen&Zonderik";
