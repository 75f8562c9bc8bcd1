// ServerLog: formatting and writing log lines, and the refusal summary.
#include "server/ServerLog.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

std::string LogSafe(std::string_view text, size_t limit)
{
    std::string out;
    // The cut is decided on the raw text before escaping, so the output can reach four characters
    // per kept byte plus "...".
    const bool cut = text.size() > limit;
    for (char c : text.substr(0, limit)) {
        const auto byte = static_cast<unsigned char>(c);
        // Only printable ASCII other than backslash passes, and every other byte becomes \xHH: "a
        // b" logs as "a\x20b". Each field thus stays one space-free word, and escaping backslash
        // itself keeps escapes unambiguous.
        if (byte >= 0x21 && byte < 0x7F && byte != '\\') {
            out.push_back(c);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        }
    }
    if (cut)
        out += "...";
    // An empty field logs as "-" so each line keeps its count of space-separated columns.
    return out.empty() ? "-" : out;
}

std::string FormatRequestLine(
    int64_t unixMillis, std::string_view address, std::string_view path, int status, int64_t micros)
{
    // The milliseconds are split into whole seconds and a remainder: 5123 gives second 5 and
    // ".123".
    const std::time_t seconds = static_cast<std::time_t>(unixMillis / 1000);
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
        parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(unixMillis % 1000));
    return std::string(stamp) + " " + LogSafe(address) + " " + LogSafe(path) + " " + std::to_string(status) + " "
        + std::to_string(micros) + "us";
}

void WriteLogLine(const std::string& line)
{
    const std::string whole = line + "\n";
    size_t done = 0;
    while (done < whole.size()) {
        const ssize_t n = ::write(STDERR_FILENO, whole.data() + done, whole.size() - done);
        // An error or a zero-byte write drops the rest of the line; a partial write resumes where
        // it stopped.
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

void RefusalSummary::Count(std::string_view address, std::string_view what, std::string_view why)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::string key = LogSafe(address, 64);
    if (m_seen.find(key) == m_seen.end()) {
        // Once kMaxAddresses distinct addresses are seen in a period, further ones share one key,
        // bounding the map.
        if (m_seen.size() >= kMaxAddresses)
            key = "other addresses";
        else
            m_seen.insert(key);
    }
    ++m_counts[{ std::string(what), std::string(why), key }];
}

std::string RefusalSummary::TakeLines(int64_t seconds)
{
    std::map<std::tuple<std::string, std::string, std::string>, uint64_t> counts;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Swapping under the lock lets formatting run unlocked while new counts start in an empty
        // map; clearing m_seen restarts the address cap.
        counts.swap(m_counts);
        m_seen.clear();
    }
    std::string lines;
    for (const auto& [key, count] : counts) {
        const auto& [what, why, address] = key;
        lines += "zonderik-server: " + std::to_string(count) + " " + what + " from " + address + " in "
            + std::to_string(seconds) + " s (" + why + ")\n";
    }
    return lines;
}

void RefusalSummary::Flush(int64_t seconds)
{
    std::string lines = TakeLines(seconds);
    if (lines.empty())
        return;
    // WriteLogLine adds its own newline, so the last one is dropped.
    lines.pop_back();
    WriteLogLine(lines);
}
