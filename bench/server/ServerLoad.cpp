// bench_server_load: N keep-alive clients against a running zonderik-server; requests/s and p50/p99 latency.
#include "tests/server/HttpTestClient.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

// Filled by ParseOptions from the command line; the defaults stand for any option not given, and
// postPath and body are either both set or both empty.
struct Options {
    int port = 8080;
    int clients = 50;
    double seconds = 10;
    std::string postPath; // empty: the game's score upload (GET /myscore.php)
    std::string body;
};

const char* const kUsage
    = "Usage: bench_server_load --port P [--clients N] [--seconds S] [--post PATH --body FILE]\n"
      "Runs N clients (default 50) on keep-alive connections to 127.0.0.1:P for S seconds (default\n"
      "10), each sending its next request when the answer to the last one arrived, and prints\n"
      "requests/s, p50 and p99 latency and the answers by status. Without --post each request is\n"
      "the game's score upload with ten new pairs; with it, a POST of the file's bytes to PATH.\n";

// Reads argv[1..] as name/value pairs; a repeated name keeps its last value, and any unknown name
// makes the whole parse fail.
bool ParseOptions(int argc, char** argv, Options& options)
{
    std::string bodyFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--port")
            options.port = std::atoi(value.c_str());
        else if (name == "--clients")
            options.clients = std::atoi(value.c_str());
        else if (name == "--seconds")
            options.seconds = std::atof(value.c_str());
        else if (name == "--post")
            options.postPath = value;
        else if (name == "--body")
            bodyFile = value;
        else
            return false;
    }
    // An even argc means a name was left without its value, which the loop never reached. A
    // non-numeric port, client count or length parses to 0 and is refused here too.
    if (argc % 2 == 0 || options.port <= 0 || options.clients <= 0 || options.seconds <= 0)
        return false;
    // --post without --body, or --body without --post, is refused.
    if (options.postPath.empty() != bodyFile.empty())
        return false;
    if (!bodyFile.empty()) {
        std::ifstream in(bodyFile, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // A body file that cannot be opened leaves the stream failed, so the run stops with the
        // usage text.
        if (!in)
            return false;
        options.body = bytes.str();
    }
    return true;
}

// Each client thread writes only its own Tally, and main merges them after every thread has
// joined, so no locking is needed.
struct Tally {
    std::vector<double> millis; // answered requests
    std::map<int, long> statuses;
    long failures = 0; // no whole answer: the connection ended or timed out
};

// With --post every request carries the same bytes. Otherwise ten distinct names client-n-j go
// with scores from a fixed formula; for example, client 1, request 0, pair 2 gives (7919 + 2) %
// 100000 = 7921.
std::string NextRequest(const Options& options, int client, int n)
{
    if (!options.postPath.empty()) {
        return "POST " + options.postPath
            + " HTTP/1.1\r\nHost: bench\r\nContent-Type: application/octet-stream\r\nContent-Length: "
            + std::to_string(options.body.size()) + "\r\n\r\n" + options.body;
    }
    std::string request = "GET /myscore.php?enter&ZonderikScores";
    for (int j = 0; j < 10; ++j) {
        request += "&Load%20" + std::to_string(client) + "-" + std::to_string(n) + "-" + std::to_string(j) + "&"
            + std::to_string((client * 7919 + n * 104729 + j) % 100000);
    }
    return request + " HTTP/1.1\r\nHost: bench\r\n\r\n";
}

// A closed loop: the next request goes out only after the last answer was read, so throughput is
// limited by latency times the number of clients.
void Client(const Options& options, int id, std::chrono::steady_clock::time_point until, Tally& out)
{
    std::unique_ptr<HttpTestConnection> connection;
    for (int n = 0; std::chrono::steady_clock::now() < until; ++n) {
        if (!connection || !connection->Connected())
            connection = std::make_unique<HttpTestConnection>(options.port, 10);
        const auto start = std::chrono::steady_clock::now();
        const HttpAnswer answer = connection->Exchange(NextRequest(options, id, n));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // An incomplete answer is counted as a failure and left out of the timings; the connection
        // is dropped so that the next pass reconnects.
        if (!answer.complete) {
            ++out.failures;
            connection.reset();
            continue;
        }
        // Answers of any status are timed and counted; only the statuses map tells success from
        // refusal.
        out.millis.push_back(ms);
        ++out.statuses[answer.status];
        if (answer.headers.find("Connection: close") != std::string::npos)
            connection.reset();
    }
}

// Expects values sorted in ascending order and picks index floor(p * size), capped at the last
// one: 200 values at p = 0.99 give index 198, and a single value is its own p99.
double Percentile(const std::vector<double>& sorted, double p)
{
    return sorted.empty()
        ? 0
        : sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())))];
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<Tally> tallies(static_cast<size_t>(options.clients));
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::milliseconds(static_cast<long>(options.seconds * 1000));
    std::vector<std::thread> threads;
    for (int c = 0; c < options.clients; ++c)
        threads.emplace_back(Client, std::cref(options), c, until, std::ref(tallies[static_cast<size_t>(c)]));
    for (std::thread& thread : threads)
        thread.join();
    // Measured after every thread has joined, so the time includes requests that began just before
    // the deadline.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    Tally all;
    for (const Tally& tally : tallies) {
        all.millis.insert(all.millis.end(), tally.millis.begin(), tally.millis.end());
        for (const auto& [status, count] : tally.statuses)
            all.statuses[status] += count;
        all.failures += tally.failures;
    }
    // Sorted once here because Percentile does not sort.
    std::sort(all.millis.begin(), all.millis.end());
    // The temporary string behind c_str() lives until the end of the whole printf call.
    std::printf("%s, %d clients, %.1f s\n",
        options.postPath.empty() ? "GET /myscore.php (upload of ten pairs)" : ("POST " + options.postPath).c_str(),
        options.clients, elapsed);
    // Requests per second counts only complete answers; failures are reported separately.
    std::printf("requests/s %.0f  p50 %.2f ms  p99 %.2f ms  failures %ld\n",
        static_cast<double>(all.millis.size()) / elapsed, Percentile(all.millis, 0.50), Percentile(all.millis, 0.99),
        all.failures);
    for (const auto& [status, count] : all.statuses)
        std::printf("status %d: %ld\n", status, count);
    return 0;
}
