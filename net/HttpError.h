// HttpError: the failure kinds and texts of the HTTP client, shared by its reader, connection and client.
#pragma once

// Why a request failed, in the terms a player can be told (the caller words each kind); the
// texts below say the same in the client's own terms for the debug output.
enum class HttpFailure : int {
    None = 0,
    NoNetwork, // the network library did not start, or no thread for the transfer
    BadAddress, // the address has no host, an unsupported scheme or port, or control characters
    ServerNotFound, // the server's name did not resolve
    ProxyNotFound, // the proxy's name did not resolve
    Refused, // nothing listens at the server's (or proxy's) port
    Unreachable, // connecting failed otherwise
    Timeout, // no answer within the time allowed
    BrokenOff, // sending or receiving failed, or the peer closed before the answer was whole
    BadAnswer, // the answer is not HTTP, or its header is too long
    TooLarge, // the answer is larger than allowed
    Untrusted, // the server's certificate is not trusted or does not name it
    SecureFailed, // the secure connection failed otherwise
    ProxyRefused, // the proxy refused to open the tunnel
    Redirect, // a redirect without Location, too many in a row, or one answering a POST
};

namespace HttpError {
inline constexpr const char* NoStartup = "Network library did not start up correctly";
inline constexpr const char* NotFound = "Host/Proxy was not found.";
inline constexpr const char* ConnectFormat = "Could not connect to server (%08X)"; // the system's error number
inline constexpr const char* BuildRequest = "Could not build Request Block";
inline constexpr const char* SendRequest = "Could not send URL request";
inline constexpr const char* Receive = "Could not receive server response";
inline constexpr const char* Unsupported = "Unsupported address";
inline constexpr const char* Invalid = "Invalid server response";
inline constexpr const char* HeaderTooLong = "Response header too long";
inline constexpr const char* TooLarge = "Response too large";
inline constexpr const char* Timeout = "Server did not answer in time";
inline constexpr const char* Secure = "Secure connection failed";
inline constexpr const char* ProxyRefusedFormat = "Proxy refused the connection (%d)"; // the proxy's status code
inline constexpr const char* NoLocation = "Redirect without Location";
inline constexpr const char* TooManyRedirects = "Too many redirects";
inline constexpr const char* PostRedirect = "Redirect of a POST request not followed";
inline constexpr const char* NoThread = "Could not start the receiving thread";
} // namespace HttpError
