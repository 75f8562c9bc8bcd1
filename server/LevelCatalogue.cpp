// LevelCatalogue: reading the set folders, the pars of their shipped solutions, and the lookups.
#include "server/LevelCatalogue.h"

#include "game/InputScript.h"
#include "game/ParUpdates.h"
#include "game/SafeName.h"
#include "game/Simulation.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The two digits in the file names levelNN allow at most 99 levels in a set.
constexpr int kMaxLevels = 99;
// A solution file larger than 1 MiB gives no par instead of being read.
constexpr uint32_t kMaxSolutionBytes = 1u << 20;

// The whole file when it is at most maxBytes long.
bool ReadWhole(const fs::path& path, uint32_t maxBytes, std::string& bytes)
{
    std::error_code ec;
    // The size is taken first, so an oversized file is never read. A file that shrinks before the
    // read gives a short read and returns false.
    const auto size = fs::file_size(path, ec);
    if (ec || size > maxBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(static_cast<size_t>(size), '\0');
    return in.read(bytes.data(), static_cast<std::streamsize>(size))
        && in.gcount() == static_cast<std::streamsize>(size);
}

// There is no par when the solution file is missing or too large, or when the level or the script
// does not parse.
std::optional<uint32_t> ParOf(const std::string& levelBytes, const fs::path& solutionPath)
{
    std::string text;
    if (!ReadWhole(solutionPath, kMaxSolutionBytes, text))
        return std::nullopt;
    LevelRecord level;
    InputScript script;
    std::string error;
    if (!LevelFromFileBytes(levelBytes, level, error) || !ParseInputScript(text, script, error))
        return std::nullopt;
    return ParUpdates(level, script);
}

void LoadSet(const fs::path& folder, const std::string& set, LevelCatalogue& catalogue, std::vector<std::string>* notes)
{
    // Every number is tried, so gaps are allowed; for example, a folder with level01 and level03
    // loads two levels.
    for (int n = 1; n <= kMaxLevels; ++n) {
        char name[32];
        // For example, n = 7 gives "level07".
        std::snprintf(name, sizeof name, "level%02d", n);
        const fs::path levelPath = folder / (std::string(name) + ".dat");
        std::error_code ec;
        // A missing number is skipped without a note; only a file that exists but fails to read or
        // parse earns one.
        if (!fs::is_regular_file(levelPath, ec))
            continue;
        CatalogueLevel level;
        level.set = set;
        level.number = static_cast<uint16_t>(n);
        std::string error;
        LevelRecord record;
        if (!ReadWhole(levelPath, LevelCatalogue::kMaxLevelBytes, level.bytes)
            || !LevelFromFileBytes(level.bytes, record, error)) {
            if (notes)
                notes->push_back(levelPath.string() + ": does not read, left out");
            continue;
        }
        // The hash covers the file's raw bytes, so any changed byte makes a different level with a
        // board of its own.
        level.hash = Sha256Of(level.bytes);
        level.par = ParOf(level.bytes, folder / (std::string(name) + ".solution"));
        // Add's refusals, for an out-of-range number or a duplicate, become notes too, and loading
        // carries on.
        if (!catalogue.Add(std::move(level), error) && notes)
            notes->push_back(levelPath.string() + ": " + error);
    }
}

} // namespace

bool LevelCatalogue::Add(CatalogueLevel level, std::string& error)
{
    // Checked before taking the lock; numbers outside 1..99 are refused.
    if (level.number < 1 || level.number > kMaxLevels) {
        error = "level number out of range";
        return false;
    }
    auto key = std::make_pair(level.set, level.number);
    std::unique_lock<std::shared_mutex> lock(m_lock);
    // The first level with a given set and number stays, and a second is refused rather than
    // replacing it.
    if (m_bySetLevel.count(key) != 0) {
        error = "level " + std::to_string(level.number) + " of " + level.set + " twice";
        return false;
    }
    m_bySetLevel.emplace(std::move(key), Keep(std::move(level)));
    return true;
}

const CatalogueLevel* LevelCatalogue::Keep(CatalogueLevel level)
{
    // Each level lives in its own heap object, so the pointers held in the maps survive the
    // vector's growth.
    m_levels.push_back(std::make_unique<CatalogueLevel>(std::move(level)));
    const CatalogueLevel* kept = m_levels.back().get();
    // emplace leaves an existing hash alone, so the first level kept with a given hash keeps
    // answering ByHash.
    m_byHash.emplace(kept->hash, kept);
    return kept;
}

void LevelCatalogue::AddSetVersion(const std::string& set, uint32_t version, std::vector<CatalogueLevel> levels)
{
    std::unique_lock<std::shared_mutex> lock(m_lock);
    const auto known = m_versions.find(set);
    if (known != m_versions.end() && known->second == version)
        return; // learnt already (an unchanged publication)
    // An older version that arrives late still adds its levels by hash but changes no numbers. For
    // example, with version 3 known, version 4 of 8 levels drops the set's numbers 9 and up, while
    // version 2 only adds hashes.
    const bool latest = known == m_versions.end() || known->second < version;
    if (latest) {
        m_versions[set] = version;
        // (set, 0) sorts before every number of the set, so the walk starts at the set's first
        // level and stops at the next set's name.
        for (auto it = m_bySetLevel.lower_bound(std::make_pair(set, uint16_t { 0 }));
             it != m_bySetLevel.end() && it->first.first == set;)
            it = m_bySetLevel.erase(it);
    }
    for (CatalogueLevel& level : levels) {
        auto key = std::make_pair(level.set, level.number);
        const CatalogueLevel* kept = Keep(std::move(level));
        if (latest)
            m_bySetLevel.insert_or_assign(std::move(key), kept);
    }
}

// Counts every level kept, including older versions' levels and levels whose numbers were
// replaced.
size_t LevelCatalogue::LevelCount() const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return m_levels.size();
}

bool LevelCatalogue::Load(
    const std::string& folder, LevelCatalogue& catalogue, std::string& error, std::vector<std::string>* notes)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        error = "cannot read the levels folder " + folder + ": " + ec.message();
        return false;
    }
    std::vector<std::string> sets;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        // Only folders whose names IsSafePathName accepts become sets; files and other entries are
        // skipped.
        if (entry.is_directory(ec) && IsSafePathName(name))
            sets.push_back(name);
    }
    // Sorting fixes the load order, which decides which set's level answers ByHash when two sets
    // hold the same file.
    std::sort(sets.begin(), sets.end());
    for (const std::string& set : sets)
        LoadSet(fs::path(folder) / set, set, catalogue, notes);
    // This counts all of the catalogue's levels, so a catalogue that already held levels passes
    // even when this folder added none.
    if (catalogue.LevelCount() == 0) {
        error = "no level set in " + folder;
        return false;
    }
    return true;
}

const CatalogueLevel* LevelCatalogue::ByHash(const Sha256Digest& hash) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const auto it = m_byHash.find(hash);
    return it == m_byHash.end() ? nullptr : it->second;
}

const CatalogueLevel* LevelCatalogue::BySetLevel(std::string_view set, uint16_t number) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    // A std::string is built from the view to form the pair key.
    const auto it = m_bySetLevel.find(std::make_pair(std::string(set), number));
    return it == m_bySetLevel.end() ? nullptr : it->second;
}

std::vector<const CatalogueLevel*> LevelCatalogue::LevelsOf(std::string_view set) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    std::vector<const CatalogueLevel*> levels;
    // The map sorts by set and then by number, so the levels come out in ascending number.
    for (auto it = m_bySetLevel.lower_bound(std::make_pair(std::string(set), uint16_t { 0 }));
         it != m_bySetLevel.end() && it->first.first == set; ++it)
        levels.push_back(it->second);
    return levels;
}

std::vector<std::string> LevelCatalogue::Sets() const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    std::vector<std::string> sets;
    // The keys of one set sit next to each other, so comparing with the last name pushed drops the
    // repeats. A set with no numbered level left does not appear.
    for (const auto& [key, level] : m_bySetLevel)
        if (sets.empty() || sets.back() != key.first)
            sets.push_back(key.first);
    return sets;
}

std::string DefaultLevelsFolder()
{
    std::error_code ec;
    // /proc/self/exe names the running executable on Linux; when it cannot be read, the result is
    // empty.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    // The folders are tried in order, so an installed data folder wins over the build tree's;
    // lexically_normal folds away the "..".
    for (const char* relative : { "../share/zonderik", "../zonderik" }) {
        const fs::path folder = (exe.parent_path() / relative).lexically_normal();
        if (fs::is_directory(folder, ec))
            return folder.string();
    }
    return {};
}
