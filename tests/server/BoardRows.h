// BoardRows: the verified-runs tables (schema version 2) in a test database, and rows put in by SQL.
#pragma once

#include "base/Sha256.h"
#include "base/TextCoding.h"
#include "tests/server/PostgresTestServer.h"

#include <sqlite3.h>

#include <string>

// The tables as the stores create them (players, runs, admin_log), in the form of each
// store. Rows go in as SQL text, as an administrator or the writer would leave them.
class BoardRows {
public:
    // db: an SQLite file (made, in WAL mode, when missing) or a connection string of pg.
    BoardRows(std::string db, PostgresTestServer* pg)
        : m_db(std::move(db))
        , m_pg(pg)
    {
    }

    bool CreateTables(std::string& error)
    {
        if (m_pg)
            return Execute(
                "CREATE TABLE IF NOT EXISTS players (key bytea PRIMARY KEY, name bytea NOT NULL,"
                " name_fold bytea NOT NULL UNIQUE, created bigint NOT NULL, hidden integer NOT NULL DEFAULT 0);"
                "CREATE TABLE IF NOT EXISTS runs (id bytea PRIMARY KEY, key bytea NOT NULL REFERENCES players (key),"
                " level_hash bytea NOT NULL, set_name text NOT NULL, level integer NOT NULL, score integer NOT NULL,"
                " updates integer NOT NULL, bytes bytea NOT NULL, created bigint NOT NULL,"
                " hidden integer NOT NULL DEFAULT 0);"
                "CREATE INDEX IF NOT EXISTS runs_by_score ON runs (level_hash, score DESC, updates, created);"
                "CREATE INDEX IF NOT EXISTS runs_by_updates ON runs (level_hash, updates, created);"
                "CREATE INDEX IF NOT EXISTS runs_by_key ON runs (key, level_hash);"
                "CREATE TABLE IF NOT EXISTS admin_log (at bigint NOT NULL, action text NOT NULL, target text NOT NULL,"
                " reason text NOT NULL);",
                error);
        return Execute(
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE IF NOT EXISTS players (key BLOB PRIMARY KEY, name TEXT NOT NULL,"
            " name_fold TEXT NOT NULL UNIQUE, created INTEGER NOT NULL, hidden INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE IF NOT EXISTS runs (id BLOB PRIMARY KEY, key BLOB NOT NULL REFERENCES players (key),"
            " level_hash BLOB NOT NULL, set_name TEXT NOT NULL, level INTEGER NOT NULL,"
            " score INTEGER NOT NULL, updates INTEGER NOT NULL, bytes BLOB NOT NULL,"
            " created INTEGER NOT NULL, hidden INTEGER NOT NULL DEFAULT 0);"
            "CREATE INDEX IF NOT EXISTS runs_by_score ON runs (level_hash, score DESC, updates, created);"
            "CREATE INDEX IF NOT EXISTS runs_by_updates ON runs (level_hash, updates, created);"
            "CREATE INDEX IF NOT EXISTS runs_by_key ON runs (key, level_hash);"
            "CREATE TABLE IF NOT EXISTS admin_log (at INTEGER NOT NULL, action TEXT NOT NULL,"
            " target TEXT NOT NULL, reason TEXT NOT NULL);",
            error);
    }

    // A player whose key is the SHA-256 of the name (a stand-in for a public key).
    static Sha256Digest KeyOf(const std::string& name) { return Sha256Of("key " + name); }

    bool AddPlayer(const std::string& name, std::string& error, bool hidden = false)
    {
        std::string fold = name;
        for (char& c : fold)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return Execute("INSERT INTO players (key, name, name_fold, created, hidden) VALUES (" + Blob(Bytes(KeyOf(name)))
                + ", " + Blob(name) + ", " + Blob(fold) + ", 1000, " + (hidden ? "1" : "0") + ")",
            error);
    }

    // A run of the player on the level; its bytes are made up and its id is their hash.
    // Returns the id (all zero when the insert failed, with the reason in error).
    Sha256Digest AddRun(const std::string& player, const Sha256Digest& level, int score, int updates, int64_t created,
        std::string& error, bool hidden = false)
    {
        const std::string bytes = "run of " + player + " on " + Sha256Hex(level) + " " + std::to_string(score) + " "
            + std::to_string(updates) + " " + std::to_string(created);
        const Sha256Digest id = Sha256Of(bytes);
        if (!Execute("INSERT INTO runs (id, key, level_hash, set_name, level, score, updates, bytes, created, hidden)"
                     " VALUES ("
                    + Blob(Bytes(id)) + ", " + Blob(Bytes(KeyOf(player))) + ", " + Blob(Bytes(level)) + ", 'set', 1, "
                    + std::to_string(score) + ", " + std::to_string(updates) + ", " + Blob(bytes) + ", "
                    + std::to_string(created) + ", " + (hidden ? "1" : "0") + ")",
                error))
            return {};
        return id;
    }

    bool Execute(const std::string& sql, std::string& error)
    {
        if (m_pg)
            return m_pg->Execute(sql, error, m_db);
        sqlite3* db = nullptr;
        bool ok = sqlite3_open(m_db.c_str(), &db) == SQLITE_OK;
        char* message = nullptr;
        if (ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            error = message ? message : sqlite3_errmsg(db);
            ok = false;
        }
        sqlite3_free(message);
        sqlite3_close(db);
        return ok;
    }

    static std::string Bytes(const Sha256Digest& digest)
    {
        return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
    }

private:
    std::string Blob(const std::string& bytes) const
    {
        return m_pg ? "'\\x" + HexEncode(bytes) + "'::bytea" : "X'" + HexEncode(bytes) + "'";
    }

    std::string m_db;
    PostgresTestServer* m_pg;
};
