// ServerLog: the server's lines on standard error, one request per line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "2024-05-01T12:00:00.123Z 127.0.0.1 /myscore.php 200 1234us": UTC time with
// milliseconds, client address, path, status and the microseconds from the request's
// first byte to its answer. Address and path are shown with bytes outside printable
// ASCII as \xHH and cut to 200 bytes, so a request cannot forge or break log lines.
std::string FormatRequestLine(
    int64_t unixMillis, std::string_view address, std::string_view path, int status, int64_t micros);

// Printable ASCII kept, anything else as \xHH, at most `limit` bytes of input.
std::string LogSafe(std::string_view text, size_t limit = 200);

// Writes the line and a line feed to standard error in one write, so that lines of
// concurrent requests never interleave.
void WriteLogLine(const std::string& line);
