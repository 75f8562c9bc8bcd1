// HttpResponseReader: reads an HTTP/1.x response from its bytes, in pieces of any size, within bounds.
#pragma once

#include "net/HttpMessage.h"

#include <cstddef>
#include <string>
#include <string_view>

// Format read:
//   status line   "HTTP/" version, blank, three-digit status code, blank, reason phrase (may be empty)
//   header lines  name ':' value (leading blanks of the value dropped); lines without ':' are skipped
//   empty line    ends the header block
//   body          exactly Content-Length bytes when the header is present (later bytes are ignored),
//                 otherwise every byte up to the end of the stream.
// Lines end with CR LF or a lone LF; CR bytes inside the header block are dropped. Interim responses
// (status 100 to 199) and their headers are skipped. A status line without the blank after the code
// is refused. The body is taken as delivered: the transport has removed any transfer coding.
//
// Bounds: the header block (interim responses included) may hold at most maxHeaderBytes bytes and the
// body at most maxBodyBytes; a larger announced Content-Length fails at once. Every failure is final
// and leaves an error text (the same texts HttpConnection reports).
class HttpResponseReader {
public:
    struct Limits {
        size_t maxHeaderBytes = 64 * 1024;
        size_t maxBodyBytes = 1024 * 1024;
    };

    HttpResponseReader() = default;
    explicit HttpResponseReader(Limits limits)
        : m_limits(limits)
    {
    }

    // Takes the next bytes of the stream. False once the reader has failed; bytes after a complete
    // response are ignored.
    bool Feed(std::string_view bytes);
    // The stream has ended. True when a whole response was read; otherwise the reader fails.
    bool Finish();

    bool Complete() const { return m_complete; }
    bool Failed() const { return !m_response.error.empty(); }
    const std::string& Error() const { return m_response.error; }
    // The announced body length, or -1 when the response has none.
    long long ContentLength() const { return m_contentLength; }

    // The response read so far; after a failure its status is 0 and its error text is set.
    const HttpMessage& Response() const { return m_response; }
    HttpMessage TakeResponse() { return std::move(m_response); }

    // Reads a whole response from memory: Feed, then Finish.
    static HttpMessage Parse(std::string_view bytes, Limits limits);
    static HttpMessage Parse(std::string_view bytes) { return Parse(bytes, Limits()); }

private:
    bool Fail(HttpFailure kind, const char* text);
    bool EndLine();
    bool EndHeaders();

    Limits m_limits;
    HttpMessage m_response;
    std::string m_line;
    size_t m_headerBytes = 0;
    bool m_statusSeen = false;
    bool m_headersDone = false;
    bool m_complete = false;
    long long m_contentLength = -1;
};
