// HttpMessage: header list operations and the request block.
#include "net/HttpMessage.h"

namespace {

// Only ASCII letters change, whatever the locale.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// For example, "Content-Type" equals "content-type", but "Host" differs from "Host " because the
// sizes differ.
bool HeaderNameEquals(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

void HttpMessage::AddHeader(const std::string& name, const std::string& value)
{
    // Leading spaces and tabs are stripped and trailing ones kept; an all-blank value becomes "".
    const size_t start = value.find_first_not_of(" \t");
    std::string stripped = start == std::string::npos ? std::string() : value.substr(start);
    // Names are matched exactly, case included: a match keeps its position and takes the new
    // value, while a name differing only in case is appended.
    for (Header& header : headers) {
        if (header.first == name) {
            header.second = std::move(stripped);
            return;
        }
    }
    headers.emplace_back(name, std::move(stripped));
}

std::string HttpMessage::GetHeader(const std::string& name) const
{
    for (const Header& header : headers)
        if (HeaderNameEquals(header.first, name))
            return header.second;
    return {};
}

bool HttpMessage::HasHeader(const std::string& name) const
{
    for (const Header& header : headers)
        if (HeaderNameEquals(header.first, name))
            return true;
    return false;
}

std::string HttpMessage::RequestBlock() const
{
    std::string block = method + " " + target + " " + version + "\r\n";
    for (const Header& header : headers)
        block += header.first + ": " + header.second + "\r\n";
    block += "\r\n";
    block += body;
    return block;
}
