// CommunityRows: community sets (schema version 3) put into a test database by SQL, as the publishing writer leaves
// them.
#pragma once

#include "base/Sha256.h"
#include "base/TextCoding.h"
#include "server/RunUpload.h"
#include "tests/server/BoardRows.h"

#include <cstdint>
#include <string>
#include <vector>

// One set with its versions; every version holds the same levels, the latest the given bundle.
struct CommunitySetRows {
    uint64_t id = 0;
    std::string author; // a player BoardRows::AddPlayer made
    std::string name; // Windows-1252
    int64_t updated = 1700000000; // the latest version's time
    uint32_t versions = 1;
    uint64_t downloads = 0;
    uint32_t rating100 = 0;
    uint32_t ratings = 0;
    bool hidden = false;
    bool withdrawn = false;
    std::string description;
    uint8_t licence = 0;
    // By default a set has one level of 1396 zero bytes.
    std::vector<std::string> levels { std::string(1396, '\0') };
    std::string bundle = "bundle"; // the latest version's bytes; older versions add " version V"

    // Version v's bundle bytes.
    std::string Bundle(uint32_t v) const { return v == versions ? bundle : bundle + " version " + std::to_string(v); }
};

class CommunityRows {
public:
    explicit CommunityRows(BoardRows& rows)
        : m_rows(rows)
    {
    }

    // Builds a single SQL script: one community_sets row, then for each version one set_versions
    // row and one set_levels row per level. Every version gets the same levels, description and
    // licence; only the bundle differs.
    bool Add(const CommunitySetRows& set, std::string& error)
    {
        const std::string id = std::to_string(set.id);
        // The key column holds the author's key bytes, so the author must exist through
        // BoardRows::AddPlayer. name_fold stores the folded name the search compares against;
        // created is fixed at 1000 and latest equals the version count.
        std::string sql = "INSERT INTO community_sets (id, key, name, name_fold, created, updated, latest, levels,"
                          " downloads, rating100, ratings, hidden, withdrawn) VALUES ("
            + id + ", " + Blob(BoardRows::Bytes(BoardRows::KeyOf(set.author))) + ", " + Blob(set.name) + ", "
            + Blob(FoldName1252(set.name)) + ", 1000, " + std::to_string(set.updated) + ", "
            + std::to_string(set.versions) + ", " + std::to_string(set.levels.size()) + ", "
            + std::to_string(set.downloads) + ", " + std::to_string(set.rating100) + ", " + std::to_string(set.ratings)
            + ", " + (set.hidden ? "1" : "0") + ", " + (set.withdrawn ? "1" : "0") + ");";
        for (uint32_t v = 1; v <= set.versions; ++v) {
            const std::string version = std::to_string(v);
            const std::string bundle = set.Bundle(v);
            sql += "INSERT INTO set_versions (set_id, version, hash, bundle, levels, description, licence, created)"
                   " VALUES ("
                + id + ", " + version + ", " + Blob(BoardRows::Bytes(Sha256Of(bundle))) + ", " + Blob(bundle) + ", "
                + std::to_string(set.levels.size()) + ", " + Blob(set.description) + ", " + std::to_string(set.licence)
                + ", " + std::to_string(set.updated - (set.versions - v) * 100) + ");";
            for (size_t n = 0; n < set.levels.size(); ++n) {
                sql += "INSERT INTO set_levels (set_id, version, number, level_hash, bytes, proof) VALUES (" + id + ", "
                    + version + ", " + std::to_string(n + 1) + ", " + Blob(BoardRows::Bytes(Sha256Of(set.levels[n])))
                    + ", " + Blob(set.levels[n]) + ", " + Blob("proof") + ");";
            }
        }
        // The whole script runs in one Execute call; its result and error text are returned
        // unchanged.
        return m_rows.Execute(sql, error);
    }

private:
    // The blob literal's syntax is left to BoardRows, which knows the store.
    std::string Blob(const std::string& bytes) const { return m_rows.Blob(bytes); }

    // A reference, so the BoardRows it was made from must outlive this object.
    BoardRows& m_rows;
};
