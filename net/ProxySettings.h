// ProxySettings: the proxy text of the environment (http_proxy, no_proxy) and its rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct ProxySetting {
    std::string host; // empty: no proxy
    uint16_t port = 0;
    std::string user;
    std::string password;
};

// Parses a proxy text "[http://][user[:password]@]host[:port][/]". Without a port the proxy listens
// on 8080. User and password are percent-decoded. False for an empty host, a bad port or another
// scheme than http (the client talks plain HTTP to its proxy).
bool ParseProxyText(std::string_view text, ProxySetting& out);

// True when a host is excluded from the proxy by a no_proxy list: entries are separated by commas or
// blanks; "*" excludes every host; an entry excludes the host equal to it and every host ending in
// "." + entry (a leading '.' of the entry is ignored); a ":port" after an entry is ignored. Names
// compare without regard to ASCII case; IPv6 literals may be written with or without brackets.
bool NoProxyMatches(std::string_view list, std::string_view host);

// The environment's proxy: "http_proxy", else "HTTP_PROXY"; no_proxy from "no_proxy", else "NO_PROXY".
struct EnvironmentProxy {
    bool set = false; // a non-empty proxy variable exists
    std::string text; // its value
    std::string noProxy; // the exclusion list, may be empty
};
EnvironmentProxy ReadEnvironmentProxy();
