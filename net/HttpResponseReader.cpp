// HttpResponseReader: the status line, header and body reader with its bounds.
#include "net/HttpResponseReader.h"

#include "net/HttpError.h"

namespace {

// Only ASCII '0' to '9' count, so bytes above 0x7F are never taken for digits.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "HTTP/" digits '.' digits, blank, three digits, blank, anything. False for any other line.
bool ParseStatusLine(const std::string& line, int32_t& status)
{
    // A line shorter than five bytes compares unequal here, so it is refused too.
    if (line.compare(0, 5, "HTTP/") != 0)
        return false;
    size_t i = 5;
    const size_t majorStart = i;
    while (i < line.size() && IsDigit(line[i]))
        ++i;
    // At least one major digit followed by '.' is needed; i >= size catches a line that ends right
    // after the digits.
    if (i == majorStart || i >= line.size() || line[i] != '.')
        return false;
    const size_t minorStart = ++i;
    while (i < line.size() && IsDigit(line[i]))
        ++i;
    // i + 5 must fit so that the blank, the three code digits and the blank after them lie inside
    // the line; for "HTTP/1.1 200 OK", i is 8 and 13 <= 15, while "HTTP/1.1 200" (size 12) is
    // refused.
    if (i == minorStart || i + 5 > line.size() || line[i] != ' ')
        return false;
    const char* code = line.data() + i + 1;
    if (!IsDigit(code[0]) || !IsDigit(code[1]) || !IsDigit(code[2]) || code[3] != ' ')
        return false;
    status = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
    // Codes 000 to 099 parse but are refused; "HTTP/1.0 099 x" gives 99 and false.
    return status >= 100;
}

// Digits with optional blanks around them; -1 when the text is no such number or exceeds the limit + 1.
long long ParseLength(const std::string& text, long long ceiling)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const size_t start = i;
    long long value = 0;
    while (i < text.size() && IsDigit(text[i])) {
        // The value stops growing once it passes the ceiling, so a long run of digits cannot
        // overflow: it reaches at most about ten times the ceiling.
        if (value <= ceiling)
            value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (i == start)
        return -1;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i != text.size())
        return -1;
    // Any value above the ceiling folds to ceiling + 1, which EndHeaders reports as TooLarge; with
    // ceiling 100, "12345" stops at 123 and returns 101.
    return value > ceiling ? ceiling + 1 : value;
}

} // namespace

bool HttpResponseReader::Fail(HttpFailure kind, const char* text)
{
    // Only the first failure keeps its text and kind; later calls only clear status, body and line
    // again.
    if (m_response.error.empty()) {
        m_response.error = text;
        m_response.failure = kind;
    }
    m_response.status = 0;
    m_response.body.clear();
    // Releases the memory of a body that may have grown close to maxBodyBytes.
    m_response.body.shrink_to_fit();
    m_line.clear();
    return false;
}

bool HttpResponseReader::Feed(std::string_view bytes)
{
    if (Failed())
        return false;
    size_t i = 0;
    while (!m_headersDone && i < bytes.size()) {
        const char c = bytes[i++];
        // Every header byte counts, CR included, and interim responses count too because
        // m_headerBytes is never reset.
        if (++m_headerBytes > m_limits.maxHeaderBytes)
            return Fail(HttpFailure::BadAnswer, HttpError::HeaderTooLong);
        if (c == '\r')
            continue;
        if (c == '\n') {
            if (!EndLine())
                return false;
            continue;
        }
        m_line += c;
    }
    // Stops when the headers are still open, the announced body is already full, or every byte
    // went into the headers.
    if (!m_headersDone || m_complete || i >= bytes.size())
        return true;

    std::string_view body = bytes.substr(i);
    if (m_contentLength >= 0) {
        // Cannot underflow: while not complete, the stored body is shorter than the length; with
        // length 10, 4 stored and 9 offered, 6 are kept and the rest ignored.
        const size_t missing = static_cast<size_t>(m_contentLength) - m_response.body.size();
        if (body.size() > missing)
            body = body.substr(0, missing);
    } else if (m_response.body.size() + body.size() > m_limits.maxBodyBytes) {
        return Fail(HttpFailure::TooLarge, HttpError::TooLarge);
    }
    m_response.body.append(body);
    if (m_contentLength >= 0 && m_response.body.size() == static_cast<size_t>(m_contentLength))
        m_complete = true;
    return true;
}

bool HttpResponseReader::EndLine()
{
    if (!m_statusSeen) {
        int32_t status = 0;
        // The first line, and the first line after an interim response, must be a status line.
        if (!ParseStatusLine(m_line, status))
            return Fail(HttpFailure::BadAnswer, HttpError::Invalid);
        // The whole status line, reason phrase included, is kept in method.
        m_response.method = m_line;
        m_response.status = status;
        m_statusSeen = true;
    } else if (m_line.empty()) {
        m_line.clear();
        return EndHeaders();
    } else {
        const size_t colon = m_line.find(':');
        // Lines without ':' or with an empty name are dropped.
        if (colon != std::string::npos && colon > 0)
            m_response.AddHeader(m_line.substr(0, colon), m_line.substr(colon + 1));
    }
    m_line.clear();
    return true;
}

bool HttpResponseReader::EndHeaders()
{
    // Parsed codes are at least 100, so this is 100 to 199; m_headerBytes keeps counting across
    // them.
    if (m_response.status < 200) {
        // An interim response: the final one follows with its own status line.
        m_response.headers.clear();
        m_response.method.clear();
        m_response.status = 0;
        m_statusSeen = false;
        return true;
    }
    const long long ceiling = static_cast<long long>(m_limits.maxBodyBytes);
    // Each Content-Length header is checked and repeats must agree; AddHeader already merges names
    // that match exactly, so only differently cased copies reach here separately.
    for (const HttpMessage::Header& header : m_response.headers) {
        if (!HeaderNameEquals(header.first, "content-length"))
            continue;
        const long long length = ParseLength(header.second, ceiling);
        if (length < 0 || (m_contentLength >= 0 && length != m_contentLength))
            return Fail(HttpFailure::BadAnswer, HttpError::Invalid);
        m_contentLength = length;
    }
    // Catches an announced length over maxBodyBytes (ParseLength folded it to ceiling + 1) before
    // any body byte is read.
    if (m_contentLength > ceiling)
        return Fail(HttpFailure::TooLarge, HttpError::TooLarge);
    // These answers never carry a body, whatever they announce.
    if (m_response.status == 204 || m_response.status == 304)
        m_contentLength = 0;
    m_headersDone = true;
    // A length of -1 leaves the response open until Finish.
    if (m_contentLength == 0)
        m_complete = true;
    return true;
}

bool HttpResponseReader::Finish()
{
    if (Failed())
        return false;
    if (m_complete)
        return true;
    // The stream ended inside the headers or before the announced body was whole.
    if (!m_headersDone || m_contentLength >= 0)
        return Fail(HttpFailure::BrokenOff, HttpError::Receive);
    // Without a length, the end of the stream is the end of the body.
    m_complete = true;
    return true;
}

HttpMessage HttpResponseReader::Parse(std::string_view bytes, Limits limits)
{
    // The return values are not needed: a failure shows as status 0 and the error text in the
    // returned message.
    HttpResponseReader reader(limits);
    reader.Feed(bytes);
    reader.Finish();
    return reader.TakeResponse();
}
