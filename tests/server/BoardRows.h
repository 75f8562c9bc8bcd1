// BoardRows: the verified-runs tables (schema version 2) in a test database, and rows put in by SQL.
#pragma once

#include "base/Sha256.h"
#include "base/TextCoding.h"
#include "server/ScoreStore.h"
#include "tests/server/PostgresTestServer.h"

#include <sqlite3.h>

#include <string>

// The tables of a store (players, runs, admin_log), made by the store itself. Rows go in as
// SQL text, as an administrator or the writer would leave them.
class BoardRows {
public:
    // db: an SQLite file (made, in WAL mode, when missing) or a connection string of pg.
    BoardRows(std::string db, PostgresTestServer* pg)
        : m_db(std::move(db))
        , m_pg(pg)
    {
    }

    // The tables as the store makes them on first start (or finds them).
    bool CreateTables(std::string& error) { return OpenScoreStore(m_db, error) != nullptr; }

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

    // The bytes as an SQL literal of the store.
    std::string Blob(const std::string& bytes) const
    {
        return m_pg ? "'\\x" + HexEncode(bytes) + "'::bytea" : "X'" + HexEncode(bytes) + "'";
    }

private:
    std::string m_db;
    PostgresTestServer* m_pg;
};
