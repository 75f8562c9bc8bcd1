// ServerLog: the server's lines on standard error, one request per line, refusals in summary.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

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

// Refused connections and requests, counted per address and kind and written as one line per
// address and kind per interval, never a line per refusal: "zonderik-server: 1834
// connections refused from 198.51.100.7 in 10 s (over 16 per address)". At most
// kMaxAddresses addresses are told apart per interval; the rest are counted under "other
// addresses", so a flood from many addresses writes a bounded log too. Thread-safe.
class RefusalSummary {
public:
    static constexpr size_t kMaxAddresses = 100;

    // `what`: "connections refused"; `why`: "over 16 per address".
    void Count(std::string_view address, std::string_view what, std::string_view why);
    // The lines for everything counted since the last call, which `seconds` ago it was;
    // empty when nothing was counted.
    std::string TakeLines(int64_t seconds);
    // Writes what TakeLines returns.
    void Flush(int64_t seconds);

private:
    std::mutex m_lock;
    std::map<std::tuple<std::string, std::string, std::string>, uint64_t> m_counts;
    std::set<std::string> m_seen; // addresses told apart in this interval
};
