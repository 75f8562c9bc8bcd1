// BestRuns: walking the runs folder for a profile's best runs.
#include "game/BestRuns.h"

#include "base/Codepage.h"
#include "base/HostPath.h"
#include "files/UserFolder.h"
#include "game/GameFiles.h"
#include "game/RunFile.h"
#include "game/RunStore.h"
#include "game/SafeName.h"

#include <algorithm>
#include <filesystem>

namespace {

// As RunStore: more than any run file holds.
constexpr uint32_t kMaxFileBytes = 8u << 20;

// The level number of a folder name "levelNN" (two or three digits), or 0.
uint16_t LevelOfFolder(const std::string& name)
{
    // "level07" gives 7. "level5" and "level1234" are refused by length; "level00" gives 0, which
    // callers take as no level. Three digits always fit in uint16_t.
    const std::string prefix = "level";
    if (name.size() < prefix.size() + 2 || name.size() > prefix.size() + 3
        || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    uint16_t level = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        level = static_cast<uint16_t>(level * 10 + (name[i] - '0'));
    }
    return level;
}

// Only subfolder names are kept, sorted. A listing error ends the walk quietly with what was found
// so far, and an entry whose kind cannot be read counts as no folder.
std::vector<std::string> Entries(const std::string& hostFolder)
{
    std::vector<std::string> names;
    std::error_code failed;
    for (std::filesystem::directory_iterator it(hostFolder, failed), end; !failed && it != end; it.increment(failed)) {
        std::error_code kind;
        if (it->is_directory(kind))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::vector<BestRun> ListBestRuns(const std::string& profile)
{
    std::vector<BestRun> runs;
    // An unsafe profile name gives an empty list, so no path is ever built from it.
    if (!IsSafePathName(profile))
        return runs;
    const std::string fileName = Utf8From1252(profile) + ".best.run";
    for (const std::string& set : Entries(HostPath(UserFolder() + "runs"))) {
        // Set names come from folder names and go back into paths, so they are checked as well.
        if (!IsSafePathName(set))
            continue;
        std::vector<std::pair<uint16_t, std::string>> levels;
        for (const std::string& folder : Entries(HostPath(UserFolder() + "runs\\" + set)))
            if (const uint16_t level = LevelOfFolder(folder); level != 0)
                levels.push_back({ level, folder });
        // The sort is numeric, so "level99" comes before "level100", which a sort by name would
        // reverse.
        std::sort(levels.begin(), levels.end());
        for (const auto& [level, folder] : levels) {
            BestRun best { set, level, {}, {} };
            RunFile run;
            std::string why;
            // The run's own profile, set and level must match the place it was found, so a file
            // copied into another level's folder is left out.
            if (!ReadFileBytes(
                    UserFolder() + RunStore::FolderName(set, level) + "\\" + fileName, kMaxFileBytes, best.bytes)
                || !ParseRunFile(best.bytes, run, why) || run.result != RunResult::Completed || run.profile != profile
                || run.set != set || run.level != level)
                continue;
            // The id is hashed from the bytes exactly as stored, the same bytes that are sent.
            best.id = Sha256Of(best.bytes);
            runs.push_back(std::move(best));
        }
    }
    return runs;
}
