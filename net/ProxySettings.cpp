// ProxySettings: proxy text parsing, no_proxy matching and the environment look-up.
#include "net/ProxySettings.h"

#include "base/TextCoding.h"
#include "net/HttpAddress.h"

#include <cstdlib>

namespace {

// Only ASCII letters change; other bytes are copied as they are.
std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string StripBrackets(std::string_view host)
{
    // Brackets are removed only as a pair at both ends; "[::1" stays unchanged.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return std::string(host.substr(1, host.size() - 2));
    return std::string(host);
}

// An entry without its ":port"; IPv6 entries keep every colon inside the brackets, and a bare IPv6
// literal (more than one colon) has no port.
std::string_view EntryHost(std::string_view entry)
{
    if (!entry.empty() && entry.front() == '[') {
        // The host keeps its brackets up to and including ']', so "[::1]:8080" gives "[::1]";
        // without ']' the whole entry is kept.
        const size_t close = entry.find(']');
        return close == std::string_view::npos ? entry : entry.substr(0, close + 1);
    }
    const size_t colon = entry.find(':');
    // Exactly one colon means host and port: "host:80" gives "host", while "::1" keeps all its
    // colons.
    if (colon != std::string_view::npos && entry.find(':', colon + 1) == std::string_view::npos)
        return entry.substr(0, colon);
    return entry;
}

const char* NonEmptyEnv(const char* name)
{
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so the lookup falls through to the upper-case name.
    return (value != nullptr && *value != '\0') ? value : nullptr;
}

} // namespace

bool ParseProxyText(std::string_view text, ProxySetting& out)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);

    const size_t slashes = text.find("//");
    if (slashes != std::string_view::npos) {
        if (LowerAscii(text.substr(0, slashes + 2)) != "http://")
            return false;
        text.remove_prefix(slashes + 2);
    }
    // Anything after the authority (a trailing '/', a path) is not part of the proxy.
    text = text.substr(0, text.find('/'));

    ProxySetting result;
    // The last '@' ends the user info, so "a@b:c@host" gives user "a@b" and password "c".
    const size_t at = text.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userInfo = text.substr(0, at);
        const size_t colon = userInfo.find(':');
        // Without a colon the whole user info is the user and the password stays empty.
        result.user = PercentDecode(userInfo.substr(0, colon));
        if (colon != std::string_view::npos)
            result.password = PercentDecode(userInfo.substr(colon + 1));
        text.remove_prefix(at + 1);
    }

    HttpAddress address;
    // Any fault from SplitHttpAddress refuses the text; 8080 is the port used when none is
    // written.
    if (SplitHttpAddress(text, 8080, address) != AddressFault::None)
        return false;
    result.host = address.host;
    result.port = address.port;
    // out is written only on success, so a refused text leaves it untouched.
    out = result;
    return true;
}

bool NoProxyMatches(std::string_view list, std::string_view host)
{
    // The host is lowered and unbracketed once so that it compares with entries brought to the
    // same form.
    const std::string name = LowerAscii(StripBrackets(host));
    if (name.empty())
        return false;
    size_t pos = 0;
    while (pos < list.size()) {
        // Runs of separators give empty pieces, which are skipped.
        size_t end = list.find_first_of(", \t", pos);
        if (end == std::string_view::npos)
            end = list.size();
        const std::string_view raw = list.substr(pos, end - pos);
        pos = end + 1;
        if (raw.empty())
            continue;
        if (raw == "*")
            return true;
        // ".Example.COM:443" becomes "example.com" after the port, case and leading dots go.
        std::string entry = LowerAscii(StripBrackets(EntryHost(raw)));
        while (!entry.empty() && entry.front() == '.')
            entry.erase(0, 1);
        if (entry.empty())
            continue;
        if (name == entry)
            return true;
        if (name.size() > entry.size() && name.compare(name.size() - entry.size(), entry.size(), entry) == 0
            && name[name.size() - entry.size() - 1] == '.')
            return true;
    }
    return false;
}

EnvironmentProxy ReadEnvironmentProxy()
{
    EnvironmentProxy result;
    // The lower-case names are tried first.
    const char* proxy = NonEmptyEnv("http_proxy");
    if (proxy == nullptr)
        proxy = NonEmptyEnv("HTTP_PROXY");
    if (proxy != nullptr) {
        result.set = true;
        result.text = proxy;
    }
    const char* noProxy = NonEmptyEnv("no_proxy");
    if (noProxy == nullptr)
        noProxy = NonEmptyEnv("NO_PROXY");
    if (noProxy != nullptr)
        result.noProxy = noProxy;
    return result;
}
