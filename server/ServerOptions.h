// ServerOptions: the command line of zonderik-server.
#pragma once

#include "base/ProgramVersion.h"

#include <cstdint>
#include <string>
#include <vector>

struct ServerOptions {
    std::string db = "zonderik-scores.db"; // SQLite file, or a PostgreSQL URI / connection string
    std::string host = "127.0.0.1"; // listening address (IPv6 without brackets)
    int port = 8080; // 0: any free port, announced on the start line
    // What the version query answers: dotted numbers (base/ProgramVersion.h), by default the
    // version this server was built as, which a game of the same build takes as current.
    std::string version = ProgramVersion();
    uint32_t answerCount = 10; // best entries in an upload's answer (1..100)
    double rate = 5; // requests per second per client address; 0: no limit
    double burst = 30; // bucket size per client address
    int threads = 64; // connection threads (one per open connection)
    std::string trustedProxy; // peer whose X-Forwarded-For names the client
    // The level sets runs are verified against; empty: DefaultLevelsFolder() (server/LevelCatalogue.h).
    std::string levels;
    bool help = false;
};

// Parses argv[1..]. False with a message on a bad option or value.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& error);
// The --help text.
std::string ServerUsage();
