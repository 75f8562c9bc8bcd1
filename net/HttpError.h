// HttpError: the failure texts of the HTTP client, shared by its reader, connection and client.
#pragma once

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
inline constexpr const char* NoThread = "Could not start the receiving thread";
} // namespace HttpError
