// CommunityReader: the community sets as players browse them (the list, one set, its packages and levels), one
// interface over SQLite and PostgreSQL.
#pragma once

#include "base/Sha256.h"
#include "server/CommunityQuery.h"
#include "server/ReadPool.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A set as the list shows it: its latest version.
struct CommunityListedSet {
    uint64_t id = 0;
    uint32_t version = 0; // the latest
    uint32_t levels = 0;
    uint32_t rating100 = 0; // round(mean stars x 100), 0 without ratings
    uint32_t ratings = 0;
    uint64_t downloads = 0;
    int64_t updated = 0; // Unix seconds of the latest version
    Sha256Digest hash {}; // of the latest version's bundle
    std::string author; // Windows-1252 bytes
    std::string name; // Windows-1252 bytes
};

struct CommunityListPage {
    std::vector<CommunityListedSet> sets;
    uint32_t page = 1;
    uint32_t pages = 1; // at least 1
    uint64_t total = 0; // sets matching
};

struct CommunitySetDetails {
    CommunityListedSet set;
    std::string description; // Windows-1252 bytes
    uint8_t licence = 0; // SetLicence's number
    std::vector<Sha256Digest> levels; // level 1 first
};

// Hidden and withdrawn sets are never answered: not listed, no details, no package, no level.
// True with the answer, or false with a reason when the database cannot be read.
//
// Safe from any thread, also while the writer commits (ReadPool: a connection per call).
class CommunityReader {
public:
    explicit CommunityReader(std::unique_ptr<ReadPool> pool)
        : m_pool(std::move(pool))
    {
    }

    static constexpr uint32_t kPageSets = 20;

    // The page of the list in the sort's order (newest: latest version first; downloads; rating:
    // rating100, then the number of ratings), ties by the newer id first. search: a case-blind
    // (FoldName1252) part of the set's or the author's name; empty for every set. A page past the
    // last is empty, with the count of pages and sets.
    [[nodiscard]] bool List(
        CommunitySort sort, const std::string& search, uint32_t page, CommunityListPage& list, std::string& error);
    // One set with its latest version's description, licence and levels; nullopt when unknown.
    [[nodiscard]] bool Details(uint64_t id, std::optional<CommunitySetDetails>& details, std::string& error);
    // The bundle of the version (0: the latest) as it was published; nullopt when unknown.
    [[nodiscard]] bool Bundle(uint64_t id, uint32_t version, std::optional<std::string>& bundle, std::string& error);
    // The level file of the latest version's level number and its hash; nullopt when unknown.
    struct LevelFile {
        Sha256Digest hash {};
        std::string bytes;
    };
    [[nodiscard]] bool Level(uint64_t id, uint16_t number, std::optional<LevelFile>& level, std::string& error);
    // Adds one to the set's downloads; counted is false for an unknown set. Straight to the
    // database: a download counted is not an answer that must wait for the group commit.
    [[nodiscard]] bool CountDownload(uint64_t id, bool& counted, std::string& error);

    std::string Describe() const { return m_pool->Describe(); }

    enum class Statement {
        Newest,
        Downloads,
        Rating,
        NewestFound,
        DownloadsFound,
        RatingFound,
        Count,
        CountFound,
        Details,
        Levels,
        Bundle,
        Level,
        CountDownload,
        Statements
    };
    // The statement's SQL for the store (the two differ only in the search's substring test).
    static const SqlStatement& Text(Statement statement, bool postgres);

private:
    bool Query(
        Statement statement, const std::vector<SqlValue>& parameters, std::vector<SqlRow>& rows, std::string& error);

    std::unique_ptr<ReadPool> m_pool;
};

// Opens a reader of the database named by db (the --db value). Null with a reason when it
// cannot be opened; the tables are looked up at the first query.
std::unique_ptr<CommunityReader> OpenCommunityReader(const std::string& db, std::string& error);
