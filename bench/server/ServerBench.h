// ServerBench: what the server benchmarks share: the run's length, its PostgreSQL cluster and percentiles.
#pragma once

#include "tests/server/PostgresTestServer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// Seconds of load per benchmark: ZK_SERVER_BENCH_SECONDS (at least 0.5), else 10.
inline double BenchSeconds()
{
    const char* env = std::getenv("ZK_SERVER_BENCH_SECONDS");
    return env ? std::max(0.5, std::atof(env)) : 10.0;
}

// The PostgreSQL cluster of the benchmark run: durable (fsync on), as a deployment runs.
inline PostgresTestServer* BenchPostgres(std::string& error)
{
    static PostgresTestServer server;
    static std::string startError;
    static const bool started = server.Start(true, startError);
    error = startError;
    return started ? &server : nullptr;
}

// The value below which the share p of the values lies (0 for none); sorts them.
inline double Percentile(std::vector<double>& values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

// Runs client(c, until) on `clients` threads, c = 0, 1 ..., until BenchSeconds() have passed;
// the seconds it took.
template <typename Client> double RunClients(int clients, Client client)
{
    const auto start = std::chrono::steady_clock::now();
    const auto until = start
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(BenchSeconds()));
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back(client, c, until);
    for (std::thread& thread : threads)
        thread.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
