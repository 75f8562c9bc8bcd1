// ServerOptions: the command line of zonderik-server.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ServerOptions {
    std::string db = "zonderik-scores.db"; // SQLite file, or a PostgreSQL URI / connection string
    std::string host = "127.0.0.1"; // listening address (IPv6 without brackets)
    int port = 8080; // 0: any free port, announced on the start line
    int version = 1; // the number the version query answers (the game calls below 2 current)
    uint32_t answerCount = 10; // best entries in an upload's answer (1..100)
    double rate = 5; // requests per second per client address; 0: no limit
    double burst = 30; // bucket size per client address
    int threads = 64; // connection threads (one per open connection)
    std::string trustedProxy; // peer whose X-Forwarded-For names the client
    bool help = false;
};

// Parses argv[1..]. False with a message on a bad option or value.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& error);
// The --help text.
std::string ServerUsage();
