// CommunityTestSupport: community set bundles of shipped levels with recorded proofs, hand-edited bundles, signed
// actions, and row counts of either store.
#pragma once

#include "game/ProfileKey.h"
#include "game/SetAction.h"
#include "game/SetBundle.h"
#include "tests/server/PostgresTestServer.h"
#include "tests/server/RunTestSupport.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <functional>
#include <map>

// The key of a test author or player: the same seed as TestKey(seed), so its run uploads
// (signed with TestKey) come from the same key.
inline ProfileKey AuthorKey(uint8_t seed)
{
    Ed25519PrivateKey fill;
    fill.fill(seed);
    ProfileKey key;
    EXPECT_TRUE(key.FromSeed(fill));
    return key;
}

inline std::string ClassicLevel(uint16_t number)
{
    char name[32];
    std::snprintf(name, sizeof name, "/classic/level%02d.dat", number);
    return ReadWholeFile(GameLevelsDir() + name);
}

// A classic level's stored solution recorded under Kim's name, once per level and process.
inline const RunFile& RecordedProof(uint16_t number)
{
    static std::map<uint16_t, RunFile> runs;
    auto it = runs.find(number);
    if (it == runs.end())
        it = runs.emplace(number, RecordShippedRun("classic", number, "Kim")).first;
    return it->second;
}

inline std::string Proof(uint16_t number)
{
    return WriteRunFile(RecordedProof(number));
}

inline std::string ProofWith(uint16_t number, const std::function<void(RunFile&)>& edit)
{
    RunFile run = RecordedProof(number);
    edit(run);
    return WriteRunFile(run);
}

// The run file with its header's update count set (past the cap, no writer makes one).
inline std::string UpdatesField(std::string bytes, uint32_t updates)
{
    for (int i = 0; i < 4; ++i)
        bytes[56 + i] = static_cast<char>((updates >> (8 * i)) & 0xFF);
    return bytes;
}

// A set of the first `levels` classic levels, each with its recorded proof.
inline SetBundle ClassicBundle(const std::string& author, const std::string& name, uint16_t levels)
{
    SetBundle bundle;
    bundle.author = author;
    bundle.name = name;
    bundle.description = "Classic levels, played through.";
    for (uint16_t n = 1; n <= levels; ++n)
        bundle.levels.push_back({ ClassicLevel(n), Proof(n) });
    return bundle;
}

inline std::string BundleBytes(const ProfileKey& key, const SetBundle& bundle)
{
    std::string bytes;
    EXPECT_TRUE(WriteSetBundle(key, bundle, bytes));
    return bytes;
}

// The bytes before the signature, signed again by the key.
inline std::string SignedAgain(const ProfileKey& key, std::string unsignedBytes)
{
    Ed25519Signature signature {};
    EXPECT_TRUE(key.Sign(unsignedBytes, signature));
    return unsignedBytes.append(reinterpret_cast<const char*>(signature.data()), signature.size());
}

// Offsets in a bundle's bytes (game/SetBundle.h): the set name's length byte, and the level
// count's byte.
inline size_t NameAt(const std::string& bytes)
{
    return 39 + static_cast<uint8_t>(bytes[38]);
}
inline size_t LevelCountAt(const std::string& bytes)
{
    const size_t description = NameAt(bytes) + 1 + static_cast<uint8_t>(bytes[NameAt(bytes)]);
    const size_t length
        = static_cast<uint8_t>(bytes[description]) | (static_cast<uint8_t>(bytes[description + 1]) << 8);
    return description + 2 + length + 1;
}

// A signed bundle with a set name WriteSetBundle would refuse.
inline std::string WithSetName(const ProfileKey& key, const std::string& bytes, const std::string& name)
{
    const size_t at = NameAt(bytes);
    const size_t old = static_cast<uint8_t>(bytes[at]);
    std::string edited = bytes.substr(0, at) + static_cast<char>(name.size()) + name
        + bytes.substr(at + 1 + old, bytes.size() - 64 - (at + 1 + old));
    return SignedAgain(key, edited);
}

// A signed bundle claiming another level count than it holds.
inline std::string WithLevelCount(const ProfileKey& key, const std::string& bytes, uint8_t count)
{
    std::string edited = bytes.substr(0, bytes.size() - 64);
    edited[LevelCountAt(bytes)] = static_cast<char>(count);
    return SignedAgain(key, edited);
}

inline std::string ActionBody(
    const ProfileKey& key, uint64_t id, SetActionKind kind, uint8_t stars = 0, std::string reason = {})
{
    SetAction action;
    action.key = key.Public();
    action.setId = id;
    action.kind = kind;
    action.stars = stars;
    action.reason = std::move(reason);
    action.at = 1800000000;
    std::string body;
    EXPECT_TRUE(WriteSetAction(key, action, body));
    return body;
}

// The first column of the first row of a query on the store's database (an SQLite file or a
// PostgreSQL connection string when pg is set); -1 when it fails.
inline int64_t CountRows(const std::string& db, PostgresTestServer* pg, const std::string& sql)
{
    int64_t value = -1;
    if (pg) {
        PGconn* conn = PQconnectdb(db.c_str());
        PGresult* result = PQexec(conn, sql.c_str());
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
            value = std::atoll(PQgetvalue(result, 0, 0));
        PQclear(result);
        PQfinish(conn);
        return value;
    }
    sqlite3* conn = nullptr;
    sqlite3_stmt* query = nullptr;
    if (sqlite3_open(db.c_str(), &conn) == SQLITE_OK
        && sqlite3_prepare_v2(conn, sql.c_str(), -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW)
        value = sqlite3_column_int64(query, 0);
    sqlite3_finalize(query);
    sqlite3_close(conn);
    return value;
}
