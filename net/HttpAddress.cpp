// HttpAddress: address splitting and validation.
#include "net/HttpAddress.h"

#include "base/TextCoding.h"

namespace {

// Only the characters are checked, not the label structure, so a name such as "a..b" passes.
bool IsHostNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_';
}

// Hex digits and ':' plus '.' for a dotted IPv4 tail; the syntax itself is not checked.
bool IsIpv6Char(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

} // namespace

std::string HttpAddress::Authority() const
{
    // E.g. https on 443 gives "host", http on 8080 gives "host:8080".
    const uint16_t standard = https ? 443 : 80;
    return port == standard ? host : host + ":" + std::to_string(port);
}

bool ParsePort(std::string_view text, uint16_t& port)
{
    // At most five digits keeps value below 100000, so the arithmetic cannot overflow; "0" and
    // "65536" fail the range test, while leading zeros pass ("00080" gives 80). port is untouched
    // on failure.
    if (text.empty() || text.size() > 5)
        return false;
    uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

AddressFault SplitHttpAddress(std::string_view address, uint16_t defaultPort, HttpAddress& out)
{
    // Reset first so nothing from an earlier call survives; on a fault, out may still hold the
    // parts parsed before it.
    out = HttpAddress();
    for (const char c : address)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return AddressFault::ControlCharacter;

    std::string_view rest = address;
    const size_t slashes = address.find("//");
    if (slashes != std::string_view::npos) {
        const std::string_view scheme = address.substr(0, slashes + 2);
        if (StartsWithNoCase(scheme, "http://") && scheme.size() == 7)
            out.https = false;
        else if (StartsWithNoCase(scheme, "https://") && scheme.size() == 8)
            out.https = true;
        else
            return AddressFault::UnsupportedScheme;
        rest = address.substr(slashes + 2);
    }

    // With no '/', the whole rest is the authority and path stays empty; "host/" also leaves path
    // empty.
    const size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos)
        out.path = std::string(rest.substr(slash + 1));

    std::string_view host = authority;
    std::string_view portText;
    bool hasPort = false;
    // Bracketed IPv6: after ']' only nothing or ":port" may follow, e.g. "[::1]:8080" gives host
    // "[::1]" and port text "8080"; "[]" fails the size test.
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return AddressFault::BadHost;
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return AddressFault::BadHost;
            portText = after.substr(1);
            hasPort = true;
        }
        if (host.size() < 3)
            return AddressFault::BadHost;
        for (const char c : host.substr(1, host.size() - 2))
            if (!IsIpv6Char(c))
                return AddressFault::BadHost;
    } else {
        // The first ':' splits host from port, so "a:b:c" yields port text "b:c", which ParsePort
        // refuses (BadPort).
        const size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            portText = authority.substr(colon + 1);
            hasPort = true;
        }
        if (host.empty())
            return AddressFault::BadHost;
        for (const char c : host)
            if (!IsHostNameChar(c))
                return AddressFault::BadHost;
    }
    out.host = std::string(host);

    // "host:" sets hasPort with empty text, which ParsePort refuses.
    if (hasPort) {
        if (!ParsePort(portText, out.port))
            return AddressFault::BadPort;
    } else {
        // https without a port always gets 443, whatever defaultPort is; http takes defaultPort,
        // and a default of 0 is refused.
        out.port = out.https ? 443 : defaultPort;
        if (out.port == 0)
            return AddressFault::BadPort;
    }
    return AddressFault::None;
}
