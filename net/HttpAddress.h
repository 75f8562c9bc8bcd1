// HttpAddress: splits an http or https address into scheme, host, port and path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Accepted forms: "http://host[:port][/path]", "https://host[:port][/path]" and "host[:port][/path]"
// (taken as http); the scheme compares without regard to case. The host ends at the first '/'; the
// path is everything after that '/' (query included) and is kept byte for byte, blanks too: escaping
// is the caller's task. The port is the one in the address, else 443 for https, else the default
// the caller gives.
struct HttpAddress {
    bool https = false;
    std::string host; // without the port; an IPv6 literal keeps its brackets
    uint16_t port = 0;
    std::string path; // without the leading '/'

    std::string Scheme() const { return https ? "https://" : "http://"; }
    // The host with ":port" appended unless the port is the scheme's default (80 or 443).
    std::string Authority() const;
    // Scheme + authority + "/" + path: the absolute form used as the request target.
    std::string Full() const { return Scheme() + Authority() + "/" + path; }
};

// What went wrong when an address is refused.
enum class AddressFault {
    None,
    UnsupportedScheme, // a scheme other than http and https
    BadHost, // empty host, or characters no host name has
    BadPort, // not a number from 1 to 65535
    ControlCharacter, // a byte below 32 or 127 anywhere (it could split the request)
};

AddressFault SplitHttpAddress(std::string_view address, uint16_t defaultPort, HttpAddress& out);

// Parses a decimal port from 1 to 65535 (digits only); false otherwise.
bool ParsePort(std::string_view text, uint16_t& port);
