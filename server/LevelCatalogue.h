// LevelCatalogue: the level sets the server verifies runs against, each level known by its content hash.
#pragma once

#include "base/Sha256.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

struct CatalogueLevel {
    std::string set; // the set's folder name
    uint16_t number = 0; // 1..99
    Sha256Digest hash {}; // SHA-256 of the level file's bytes
    std::string bytes; // the level file
    std::optional<uint32_t> par; // updates of the shipped solution replayed as a run (ParUpdates)
};

// A set is a folder directly under the catalogue's folder that holds level files named
// level01.dat .. level99.dat (the game's program folder and a folder of community sets look
// alike); its level NN.solution beside a level gives the par. A level that does not read is
// left out with a note, so one damaged file does not stop the server. Read at start; while the
// server runs, published community sets add levels (AddSetVersion) from one thread while any
// thread reads. Levels are never removed, so a pointer handed out stays valid for good.
class LevelCatalogue {
public:
    static constexpr uint32_t kMaxLevelBytes = 64 * 1024;

    // False with a reason when the folder cannot be read or holds no set at all.
    [[nodiscard]] static bool Load(const std::string& folder, LevelCatalogue& catalogue, std::string& error,
        std::vector<std::string>* notes = nullptr);

    const CatalogueLevel* ByHash(const Sha256Digest& hash) const;
    const CatalogueLevel* BySetLevel(std::string_view set, uint16_t number) const;
    // Level order; empty for an unknown set.
    std::vector<const CatalogueLevel*> LevelsOf(std::string_view set) const;
    // Sorted.
    std::vector<std::string> Sets() const;
    size_t LevelCount() const;

    // Adds one level (Load uses it; tests build catalogues from memory). A second level with the
    // same set and number replaces nothing and is refused. The first level with a given hash
    // answers ByHash: two sets sharing one file share one board.
    [[nodiscard]] bool Add(CatalogueLevel level, std::string& error);
    // A version of a community set: each level (set and number filled in) becomes known by
    // its hash, and when the version is newer than the set's latest known one, the set's
    // numbers name these levels from now on (numbers past the new count name none). Older
    // versions' levels stay known by hash, so their runs still verify.
    void AddSetVersion(const std::string& set, uint32_t version, std::vector<CatalogueLevel> levels);

private:
    // Under the writer's lock.
    const CatalogueLevel* Keep(CatalogueLevel level);

    mutable std::shared_mutex m_lock;
    std::map<std::string, uint32_t, std::less<>> m_versions; // community sets' latest version known
    std::vector<std::unique_ptr<CatalogueLevel>> m_levels;
    std::map<Sha256Digest, const CatalogueLevel*> m_byHash;
    std::map<std::pair<std::string, uint16_t>, const CatalogueLevel*, std::less<>> m_bySetLevel;
};

// The folder the server reads levels from without --levels: the installed game's data folder
// beside the executable (../share/zonderik from its folder), else the build tree's program
// folder (../zonderik from build/server/). Empty when neither exists.
std::string DefaultLevelsFolder();
