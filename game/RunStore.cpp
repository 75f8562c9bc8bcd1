// RunStore: file names, numbering, the best run and the damaged files met on reading.
#include "game/RunStore.h"

#include "base/Codepage.h"
#include "base/DamagedFile.h"
#include "base/HostPath.h"
#include "base/UserNotice.h"
#include "files/UserFolder.h"
#include "game/GameFiles.h"
#include "game/Playfield.h"
#include "game/SafeName.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <utility>

namespace {

constexpr char kBest[] = "best";
constexpr char kEnding[] = ".run";
// More than any run file holds: two hours of a key change every update.
constexpr uint32_t kMaxFileBytes = 8u << 20;

// The number of a recent run's file name of the profile ("<profile>.000012.run"), or 0.
uint64_t RecentNumber(const std::string& fileName, const std::string& prefix)
{
    // The length of ".run", without the terminating zero.
    const size_t ending = sizeof kEnding - 1;
    // The name must be longer than prefix and ending together, so at least one digit is left: with
    // prefix "p.", "p.000012.run" gives 12, while "p.best.run" fails the digit test below and
    // gives 0.
    if (fileName.size() <= prefix.size() + ending || fileName.compare(0, prefix.size(), prefix) != 0
        || fileName.compare(fileName.size() - ending, ending, kEnding) != 0)
        return 0;
    const std::string digits = fileName.substr(prefix.size(), fileName.size() - prefix.size() - ending);
    // At most 12 digits, so stoull cannot overflow; digits that are all zeros give 0, which counts
    // as no recent run.
    if (digits.empty() || digits.size() > 12
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoull(digits);
}

std::string RecentName(const std::string& prefix, uint64_t number)
{
    char digits[24];
    // Numbers are padded to at least six digits: 12 gives "000012", and 1234567 stays "1234567".
    std::snprintf(digits, sizeof digits, "%06llu", static_cast<unsigned long long>(number));
    return prefix + digits + kEnding;
}

// The numbers of the profile's recent runs in the folder, lowest first.
std::vector<uint64_t> RecentNumbers(const std::string& hostFolder, const std::string& prefix)
{
    std::vector<uint64_t> numbers;
    // A folder that cannot be opened yields no numbers rather than an exception from the
    // constructor.
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(hostFolder, failed))
        if (const uint64_t n = RecentNumber(entry.path().filename().string(), prefix); n != 0)
            numbers.push_back(n);
    // Sorted as numbers, so 1000000 follows 999999 even though its name would sort earlier as
    // text.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Reads a run file; a damaged one is set aside with a notice. False when missing or damaged.
bool ReadStoredRun(const std::string& path, RunFile& run)
{
    std::string bytes, why;
    // Reading one byte past the limit tells an over-long file apart from one exactly at the limit.
    if (!ReadFileBytes(path, kMaxFileBytes + 1, bytes))
        return false;
    if (bytes.size() > kMaxFileBytes)
        why = "the file is too long";
    else if (ParseRunFile(bytes, run, why))
        return true;
    // Reached for a file that is too long or that ParseRunFile refused.
    const DamagedFile damaged = SetDamagedFileAside(path);
    const std::string line = damaged.Describe(why, "the recorded run is left out");
    if (damaged.Kept())
        PostNotice("damaged:" + path, { NoticeKind::RunKept, { damaged.host, damaged.kept }, line });
    else
        PostNotice("damaged:" + path, { NoticeKind::RunLost, { damaged.host }, line });
    return false;
}

bool SafeNames(const std::string& set, const std::string& profile)
{
    // Both names become parts of file paths.
    return IsSafePathName(set) && IsSafePathName(profile);
}

} // namespace

std::string RunStore::FolderName(const std::string& set, int level)
{
    char name[16];
    // For example, level 7 gives "level07" and 123 gives "level123".
    std::snprintf(name, sizeof name, "level%02d", level);
    return "runs\\" + set + "\\" + name;
}

bool RunStore::Better(const RunFile& a, const RunFile& b)
{
    // At equal scores of 500, a run of 3000 updates beats one of 3200.
    return a.score > b.score || (a.score == b.score && a.updates < b.updates);
}

bool RunStore::Save(const RunFile& run)
{
    if (!SafeNames(run.set, run.profile))
        return false;
    const std::string folder = FolderName(run.set, run.level) + "\\";
    const std::string prefix = Utf8From1252(run.profile) + ".";
    const std::string bytes = WriteRunFile(run);
    // UserWritePath creates the folders on the way.
    const std::string hostFolder = HostDirName(HostPath(UserWritePath(folder + prefix + kBest + kEnding)));
    std::vector<uint64_t> numbers = RecentNumbers(hostFolder, prefix);
    // The next number is one above the highest present, so numbers freed by deletion are not
    // reused; the first run gets 1.
    const uint64_t next = numbers.empty() ? 1 : numbers.back() + 1;
    if (!WriteFileBytes(UserWritePath(folder + RecentName(prefix, next)), bytes))
        return false;
    numbers.push_back(next);
    // Removes the lowest numbers until kKeptRuns remain: with 21 numbers only the first is
    // deleted.
    for (size_t i = 0; i + kKeptRuns < numbers.size(); ++i) {
        std::error_code failed;
        std::filesystem::remove(hostFolder + "/" + RecentName(prefix, numbers[i]), failed);
    }
    // Only completed runs compete for the best.
    if (run.result != RunResult::Completed)
        return true;
    const std::string bestPath = UserWritePath(folder + prefix + kBest + kEnding);
    RunFile best;
    // A best run of the level file as it was before an edit gives way to any run of the file as it is.
    if (ReadStoredRun(bestPath, best) && best.result == RunResult::Completed && best.levelHash == run.levelHash
        && !Better(run, best))
        return true;
    // Reached when no best file reads (a damaged one has been set aside), when the best is not
    // completed or was played on another level file, or when this run is better.
    return WriteFileBytes(bestPath, bytes);
}

RunStore::Listing RunStore::Load(const std::string& set, int level, const std::string& profile)
{
    Listing listing;
    // With no folder for the level the listing is empty.
    if (!SafeNames(set, profile) || !UserFileExists(FolderName(set, level)))
        return listing;
    const std::string folder = UserFolder() + FolderName(set, level) + "\\";
    const std::string prefix = Utf8From1252(profile) + ".";
    Stored best { folder + prefix + kBest + kEnding, {} };
    if (ReadStoredRun(best.path, best.run))
        listing.best = std::move(best);
    // Ascending numbers keep the recent runs oldest first.
    for (const uint64_t n : RecentNumbers(HostPath(folder), prefix)) {
        Stored recent { folder + RecentName(prefix, n), {} };
        if (ReadStoredRun(recent.path, recent.run))
            listing.recent.push_back(std::move(recent));
    }
    return listing;
}

RunFile NewRun(const std::string& set, int level, int32_t difficulty, const std::string& profile)
{
    RunFile run;
    run.set = set;
    run.level = static_cast<uint16_t>(level);
    // Any difficulty other than 1 or 2 is stored as 0.
    run.difficulty = static_cast<uint8_t>(difficulty == 1 || difficulty == 2 ? difficulty : 0);
    run.profile = profile;
    run.date = static_cast<int64_t>(std::time(nullptr));
    std::string bytes;
    // When the set name is refused or the level file cannot be read, the hash keeps its default.
    if (IsSafePathName(set) && ReadFileBytes(Playfield::LevelPath(set, level), kMaxFileBytes, bytes))
        run.levelHash = Sha256Of(bytes);
    return run;
}
