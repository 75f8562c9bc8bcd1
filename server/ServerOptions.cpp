// ServerOptions: option parsing and the usage text.
#include "server/ServerOptions.h"

#include <charconv>
#include <cmath>

namespace {

// Accepts only when from_chars consumed the whole text and the result lies in [min, max]. So
// "12x", "", " 12" and "+12" all fail, and a number too large for a long fails through ec.
bool ParseInt(const std::string& text, long min, long max, long& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= min && value <= max;
}

// The same whole-text rule applies to a decimal such as "2.5". from_chars also reads "inf" and
// "nan", and the isfinite test refuses those, so an accepted value always lies in [0, max].
bool ParseNumber(const std::string& text, double max, double& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value) && value >= 0 && value <= max;
}

// "ADDR:PORT", "[V6]:PORT" or ":PORT" (then all IPv4 addresses).
bool ParseListen(const std::string& text, std::string& host, int& port)
{
    // The last colon splits off the port, so "[::1]:8080" yields the address "[::1]" and the port
    // "8080".
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return false;
    std::string address = text.substr(0, colon);
    // Brackets are stripped from an IPv6 address. An unbracketed address that still holds a colon,
    // such as "::1:8080", is refused, because its port cannot be told apart from the address.
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    else if (address.find(':') != std::string::npos)
        return false;
    long value = 0;
    if (!ParseInt(text.substr(colon + 1), 0, 65535, value))
        return false;
    // An empty address, as in ":8080", becomes 0.0.0.0.
    host = address.empty() ? "0.0.0.0" : address;
    port = static_cast<int>(value);
    return true;
}

} // namespace

// The --version default is spliced in from ProgramVersion(), so the text shows this build's own
// version.
std::string ServerUsage()
{
    return "Usage: zonderik-server [--db FILE|URI] [--listen ADDR:PORT] [--version V] [options]\n"
           "Serves the Zonderik score upload, the version query and a leaderboard page.\n"
           "\n"
           "  --db FILE|URI          SQLite file (created on first start; default zonderik-scores.db),\n"
           "                         or PostgreSQL: postgresql://... or \"host=... dbname=...\"\n"
           "  --listen ADDR:PORT     address to listen on (default 127.0.0.1:8080; [::1]:8080 for\n"
           "                         IPv6; port 0 picks a free port)\n"
           "  --version V            version the query answers, dotted numbers like 0.2 (default\n"
           "                         "
        + std::string(ProgramVersion())
        + ", this server's own); games below it offer the update\n"
          "  --top N                best entries sent back after an upload, 1..100 (default 10)\n"
          "  --rate R               requests per second allowed per client address (default 5;\n"
          "                         0 turns the limit off)\n"
          "  --burst B              requests one address may send at once (default 30)\n"
          "  --threads N            connection threads, one per open connection (default 64)\n"
          "  --trusted-proxy ADDR   take the client address from X-Forwarded-For on requests\n"
          "                         from this peer (a reverse proxy)\n"
          "  --levels DIR           the level sets runs are verified against (default: the\n"
          "                         installed game's data folder)\n"
          "  --help                 this text\n"
          "\n"
          "One line per request goes to standard error. SIGINT or SIGTERM stop the server\n"
          "after the requests in flight.\n";
}

bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& error)
{
    // Every option except --help consumes the next argument as its value, and the index steps over
    // it.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        // A trailing "--top" with nothing after it gives "--top needs a value". A trailing word
        // that does not start with "--" is reported as an unknown argument.
        if (i + 1 >= args.size()) {
            error = arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument " + arg;
            return false;
        }
        const std::string& value = args[++i];
        long number = 0;
        bool ok = true;
        // Each branch sets ok and assigns the field in one comma expression. The field is
        // therefore written even when ok turns out false, and options is only meaningful after a
        // true return. --rate may be 0, but --burst must be at least 1.
        if (arg == "--db")
            ok = !value.empty(), options.db = value;
        else if (arg == "--listen")
            ok = ParseListen(value, options.host, options.port);
        else if (arg == "--version")
            ok = ParseVersion(value).has_value(), options.version = value;
        else if (arg == "--top")
            ok = ParseInt(value, 1, 100, number), options.answerCount = static_cast<uint32_t>(number);
        else if (arg == "--rate")
            ok = ParseNumber(value, 1e9, options.rate);
        else if (arg == "--burst")
            ok = ParseNumber(value, 1e9, options.burst) && options.burst >= 1;
        else if (arg == "--threads")
            ok = ParseInt(value, 1, 4096, number), options.threads = static_cast<int>(number);
        else if (arg == "--levels")
            ok = !value.empty(), options.levels = value;
        else if (arg == "--trusted-proxy")
            ok = !value.empty(), options.trustedProxy = value;
        else {
            // An unknown option is noticed only after its value was taken. So "--foo" as the last
            // argument is reported as needing a value.
            error = "unknown option " + arg;
            return false;
        }
        if (!ok) {
            error = "bad value for " + arg + ": " + value;
            return false;
        }
    }
    // Options that were not given keep the struct's defaults. With --help the result is still
    // true, and the caller reads options.help.
    return true;
}
