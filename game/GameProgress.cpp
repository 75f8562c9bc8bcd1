// GameProgress: settings and score defaults, profiles, progress files and the level flow.
#include "game/GameProgress.h"

#include "base/Codepage.h"
#include "base/DamagedFile.h"
#include "base/HostPath.h"
#include "base/Stream.h"
#include "base/TextCoding.h"
#include "base/UserNotice.h"
#include "base/VariableStore.h"
#include "files/PlayerFiles.h"
#include "files/ProgramPath.h"
#include "files/UserFolder.h"
#include "game/CommunitySet.h"
#include "game/GameFiles.h"
#include "game/LevelCheck.h"
#include "game/SafeName.h"
#include "game/ScoreTable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

// Difficulties 1 and 2 each have their own pair of values. Any other stored number, including one
// out of range, gets the default pair.
DifficultySettings DifficultyFor(int32_t difficulty)
{
    switch (difficulty) {
    case 1:
        return { 5, 30 };
    case 2:
        return { 10, 40 };
    default:
        return { 3, 20 };
    }
}

// Sets Difficulty only when the key is absent, so an existing player's choice is never
// overwritten.
void ApplyNewPlayerDefaults(VariableStore& variables)
{
    if (!variables.Has("Difficulty"))
        variables.SetInt("Difficulty", kEasiestDifficulty);
}

// Starts from a default-constructed GameSettings and overwrites a field only when its key is
// present. A store lacking Volume keeps the default volume rather than whatever GetInt gives for a
// missing key.
GameSettings GameSettings::Read(const VariableStore& variables)
{
    GameSettings settings;
    auto read = [&variables](const char* key, int32_t& field) {
        if (variables.Has(key))
            field = variables.GetInt(key);
    };
    read("ControlLeft", settings.controls.left);
    read("ControlRight", settings.controls.right);
    read("ControlUp", settings.controls.up);
    read("ControlDown", settings.controls.down);
    read("ControlSpeed", settings.controls.speed);
    read("Volume", settings.volume);
    return settings;
}

// Resetting first means a failed load leaves this object at defaults instead of keeping earlier
// values.
bool GameSettings::Load(VariableStore& variables, const std::string& path)
{
    *this = GameSettings();
    if (!variables.Load(path))
        return false;
    *this = Read(variables);
    return true;
}

// After writing the six fields back, the whole store is serialised, so every other key the store
// holds goes into the same file.
bool GameSettings::Save(VariableStore& variables, const std::string& path) const
{
    variables.SetInt("ControlLeft", controls.left);
    variables.SetInt("ControlRight", controls.right);
    variables.SetInt("ControlUp", controls.up);
    variables.SetInt("ControlDown", controls.down);
    variables.SetInt("ControlSpeed", controls.speed);
    variables.SetInt("Volume", volume);
    MemoryStream bytes;
    variables.Save(bytes);
    return WriteFileBytes(path, bytes.Bytes());
}

// Reading and saving straight back writes the store to path, but with any missing setting keys
// first filled with their defaults.
bool SaveSettings(VariableStore& variables, const std::string& path)
{
    return GameSettings::Read(variables).Save(variables, path);
}

void FillDefaultScores(ScoreTable& table)
{
    // A fresh table shows the game's credits until players push them out. Everything that
    // ships was made for this game; the letters are drawn from the DejaVu faces. Each line
    // fits the name column of the main menu's score list.
    static const struct {
        int32_t score;
        const char* name;
    } defaults[10] = {
        { 5000, "ZONDERIK" },
        { 4500, "Game: Zonderik team" },
        { 4000, "Levels: Zonderik team" },
        { 3500, "Pictures: Zonderik team" },
        { 3000, "Sounds: Zonderik team" },
        { 2500, "Letters: DejaVu fonts" },
        { 2000, "Built on Kelvane" },
        { 1500, "Can you get here?" },
        { 1000, "Beat us all!" },
        { 500, "Thanks for playing" },
    };
    // Ranks are 1-based: entry n+1 gets defaults[n], so rank 1 holds 5000 and rank 10 holds 500.
    for (uint32_t n = 0; n < 10; ++n)
        table.SetEntry(n + 1, defaults[n].score, defaults[n].name);
}

// Returns true only when an existing file parses. Otherwise the table is filled with defaults and
// written to path, and false is returned, whether the file was missing, too big or malformed.
// damage and keptAs are filled only when a file was read but rejected; that file is moved aside
// before the write replaces it.
bool LoadScoresOrDefaults(ScoreTable& table, const std::string& path, std::string* damage, std::string* keptAs)
{
    // A score file is a few hundred bytes; anything past this is damage of its own.
    constexpr uint32_t kMaxScoreFile = 64 * 1024;
    std::string bytes;
    // Asking for one byte past the limit lets an oversized file be told apart from one of exactly
    // 64 KiB.
    if (ReadFileBytes(path, kMaxScoreFile + 1, bytes)) {
        std::string why;
        if (bytes.size() > kMaxScoreFile)
            why = "the file is larger than a score table can be";
        else if (table.ParseTable(bytes, &why))
            return true;
        const DamagedFile damaged = SetDamagedFileAside(path);
        if (damage)
            *damage = damaged.Describe(why, "the default table takes its place");
        if (keptAs)
            *keptAs = damaged.kept;
    }
    FillDefaultScores(table);
    // The defaults stand in memory either way; a failed write is told by the save notice.
    (void)table.SaveTable(path);
    return false;
}

namespace {

std::string ProfileKey(int32_t index)
{
    return "ProfileName" + std::to_string(index);
}

} // namespace

// Names are read in index order. With ProfileCount 3 but ProfileName1 absent, only ProfileName0's
// value is returned.
std::vector<std::string> ProfileNames(const VariableStore& variables)
{
    // A count larger than the names stored (a hand-edited config.dat) ends at the first gap.
    std::vector<std::string> names;
    const int32_t count = variables.GetInt("ProfileCount");
    for (int32_t i = 0; i < count && variables.Has(ProfileKey(i)); ++i)
        names.push_back(variables.GetString(ProfileKey(i)));
    return names;
}

// The name must pass CheckPathName. A case-insensitive match with an existing name returns Ok
// without adding, so callers tell a new profile from a duplicate only through added. count is the
// number of names ProfileNames found, so a gap is filled and ProfileCount is reset to match. For
// example, two profiles give key ProfileName2 and a count of 3.
NameCheck AddProfile(VariableStore& variables, const std::string& name, bool* added)
{
    if (added)
        *added = false;
    const NameCheck check = CheckPathName(name);
    if (check != NameCheck::Ok)
        return check;
    const std::vector<std::string> names = ProfileNames(variables);
    for (const std::string& existing : names)
        if (EqualsNoCase(existing, name))
            return NameCheck::Ok;
    const auto count = static_cast<int32_t>(names.size());
    variables.SetString(ProfileKey(count), name);
    variables.SetInt("ProfileCount", count + 1);
    if (added)
        *added = true;
    return NameCheck::Ok;
}

// When profiles exist, LastProfile is moved to the first listed name if it matches none of them
// case-insensitively. When ProfileCount is zero, one profile named after loginName, or "Player" if
// that is empty, is created and made current.
void EnsureProfile(VariableStore& variables, const std::string& loginName)
{
    if (variables.GetInt("ProfileCount") != 0) {
        // Earlier versions left "LastProfile" naming a deleted profile: the first listed one
        // takes over.
        const std::vector<std::string> names = ProfileNames(variables);
        const std::string current = variables.GetString("LastProfile");
        // The empty check covers a nonzero ProfileCount whose ProfileName0 is missing; LastProfile
        // is then left as it is.
        if (!names.empty() && std::none_of(names.begin(), names.end(), [&current](const std::string& name) {
                return EqualsNoCase(name, current);
            }))
            variables.SetString("LastProfile", names.front());
        return;
    }
    variables.AddInt("ProfileCount", 1);
    const std::string name = loginName.empty() ? "Player" : loginName;
    variables.SetString("ProfileName0", name);
    variables.SetString("LastProfile", name);
}

// Finds the name case-insensitively, shifts every later name down one key, erases the last key and
// decrements the count. Removing B from A,B,C writes C to ProfileName1, erases ProfileName2 and
// sets ProfileCount to 2. LastProfile is not touched here.
bool RemoveProfile(VariableStore& variables, const std::string& name)
{
    const std::vector<std::string> names = ProfileNames(variables);
    const auto it
        = std::find_if(names.begin(), names.end(), [&name](const std::string& n) { return EqualsNoCase(n, name); });
    if (it == names.end())
        return false;
    const auto k = static_cast<int32_t>(it - names.begin());
    const auto count = static_cast<int32_t>(names.size());
    for (int32_t i = k; i + 1 < count; ++i)
        variables.SetString(ProfileKey(i), names[static_cast<size_t>(i) + 1]);
    variables.Erase(ProfileKey(count - 1));
    variables.SetInt("ProfileCount", count - 1);
    return true;
}

// Removing the only profile drops ProfileCount to zero, so EnsureProfile creates a fresh one from
// loginName. Otherwise EnsureProfile moves LastProfile off a removed name.
bool RemoveProfileKeepingACurrent(VariableStore& variables, const std::string& name, const std::string& loginName)
{
    if (!RemoveProfile(variables, name))
        return false;
    EnsureProfile(variables, loginName);
    return true;
}

namespace {

// The sets whose folders lie directly in the folder: a folder's name, or (folderToSet) the set
// it stands for.
std::vector<std::string> SetsIn(const std::string& folder, std::string (*folderToSet)(const std::string&))
{
    // A directory error ends the scan quietly and returns the sets found so far. Entries whose
    // type cannot be read are skipped.
    std::vector<std::string> sets;
    std::error_code error;
    for (std::filesystem::directory_iterator it(HostPath(folder), error), end; !error && it != end;
         it.increment(error)) {
        std::error_code fileError;
        if (it->is_directory(fileError))
            sets.push_back(folderToSet(it->path().filename().string()));
    }
    return sets;
}

} // namespace

// Returns how many progress files were deleted for the profile. It covers every set folder in the
// user folder and each community set, and tries both the current and the old file name for each.
// An unsafe profile name deletes nothing and returns 0.
int DeleteProfileProgress(const std::string& name)
{
    if (!IsSafePathName(name))
        return 0;
    int deleted = 0;
    std::vector<std::string> sets = SetsIn(UserFolder(), [](const std::string& folder) { return folder; });
    // The community's sets keep their progress in "community\<id>\" (game/CommunitySet.h).
    for (std::string& set : SetsIn(UserFolder() + "community",
             [](const std::string& folder) { return std::string(1, kCommunitySetMark) + folder; }))
        if (IsCommunitySet(set))
            sets.push_back(std::move(set));
    // Folder names that fail IsSafePathName are skipped so they never become part of a path.
    for (const std::string& set : sets) {
        if (!IsSafePathName(set))
            continue;
        for (const std::string& file :
            { GameProgress::ProfilePath(set, name), GameProgress::OldProfilePath(set, name) }) {
            const std::string path = HostPath(file);
            std::error_code fileError;
            // Only regular files are removed. When the current and old names coincide, the second
            // attempt finds nothing and adds nothing to the count.
            if (std::filesystem::is_regular_file(path, fileError) && std::filesystem::remove(path, fileError))
                ++deleted;
        }
    }
    return deleted;
}

void PullCounters(Playfield& field, const VariableStore& variables)
{
    field.score = variables.GetInt("score");
    field.lives = variables.GetInt("leben");
}

// A key is written only when its value differs or it is absent, so an unchanged store is left
// alone. The Has check matters when the counter equals what GetInt gives for a missing key.
void PushCounters(const Playfield& field, VariableStore& variables)
{
    if (variables.GetInt("score") != field.score || !variables.Has("score"))
        variables.SetInt("score", field.score);
    if (variables.GetInt("leben") != field.lives || !variables.Has("leben"))
        variables.SetInt("leben", field.lives);
}

// The current path passes the profile name through Utf8From1252, while OldProfilePath uses it as
// given. For names that conversion leaves unchanged, both give the same path, which callers
// compare before touching the old file.
std::string GameProgress::ProfilePath(const std::string& set, const std::string& profile)
{
    return UserFolder() + SetFolderName(set) + "\\" + Utf8From1252(profile) + kProfileFileEnding;
}

std::string GameProgress::OldProfilePath(const std::string& set, const std::string& profile)
{
    return UserFolder() + SetFolderName(set) + "\\" + profile + kProfileFileEnding;
}

// Clears all progress first so that a short stream leaves the unread tail at zero.
void GameProgress::LoadProgress(Stream& stream)
{
    std::memset(progress, 0, sizeof progress);
    stream.Read(progress, sizeof progress);
}

// Accepts exactly kProgressSize bytes, each 0 or 1, and writes out only on success. Positions in
// the message count from one: a bad value at index 4 is reported as byte 5.
bool GameProgress::ParseProgress(const std::string& bytes, uint8_t (&out)[kProgressSize], std::string* why)
{
    auto fail = [why](const std::string& text) {
        if (why)
            *why = text;
        return false;
    };
    if (bytes.empty())
        return fail("the file is empty");
    if (bytes.size() < kProgressSize)
        return fail("the file is cut short at " + std::to_string(bytes.size()) + " of 100 bytes");
    if (bytes.size() > kProgressSize)
        return fail(std::to_string(bytes.size() - kProgressSize) + " bytes after the progress");
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != 0 && bytes[i] != 1)
            return fail("byte " + std::to_string(i + 1) + " is neither 0 nor 1");
    std::memcpy(out, bytes.data(), kProgressSize);
    return true;
}

// Clearing first means every false return leaves no level marked. The old-name file is tried only
// when the current one cannot be opened and the two paths differ. A missing file returns false
// with no notice. A file that is too long or fails ParseProgress is set aside and announced with a
// notice saying whether a copy was kept, and the same line goes to damage.
bool GameProgress::LoadProgress(const std::string& profile, std::string* damage)
{
    std::memset(progress, 0, sizeof progress);
    if (!IsSafePathName(set) || !IsSafePathName(profile))
        return false;
    std::string path = ProfilePath(set, profile);
    std::string bytes;
    // One byte more than a whole file tells a long file from a whole one.
    if (!ReadFileBytes(path, kProgressSize + 1, bytes)) {
        // Progress kept under the name's old spelling still counts.
        path = OldProfilePath(set, profile);
        if (path == ProfilePath(set, profile) || !ReadFileBytes(path, kProgressSize + 1, bytes))
            return false;
    }
    std::string why;
    // The read stops one byte past kProgressSize, so the real excess is unknown; this case gets
    // its own wording instead of ParseProgress's byte count.
    if (bytes.size() > kProgressSize)
        why = "the file is longer than 100 bytes";
    else if (ParseProgress(bytes, progress, &why))
        return true;
    const DamagedFile damaged = SetDamagedFileAside(path);
    const std::string line
        = damaged.Describe(why, "the progress of profile " + profile + " in " + set + " starts afresh");
    if (damaged.Kept())
        PostNotice("damaged:" + path, { NoticeKind::ProgressKept, { profile, set, damaged.kept }, line });
    else
        PostNotice("damaged:" + path, { NoticeKind::ProgressLost, { profile, set }, line });
    if (damage)
        *damage = line;
    return false;
}

// Writes all kProgressSize bytes under the current name, then deletes the old-name file if its
// path differs, ignoring whether that delete succeeds. Unsafe set or profile names write nothing
// and return false.
bool GameProgress::SaveProgress(const std::string& profile) const
{
    if (!IsSafePathName(set) || !IsSafePathName(profile))
        return false;
    const std::string name = SetFolderName(set) + "\\" + Utf8From1252(profile) + kProfileFileEnding;
    if (!WriteFileBytes(UserWritePath(name), std::string(reinterpret_cast<const char*>(progress), sizeof progress)))
        return false;
    // The progress now lives under the new name (it was read from the old one, if at all).
    const std::string old = OldProfilePath(set, profile);
    if (old != ProfilePath(set, profile)) {
        std::error_code ignored;
        std::filesystem::remove(HostPath(old), ignored);
    }
    return true;
}

// Resets score to zero and lives from the difficulty, stores both in variables, and hands the step
// interval back through stepMs. These happen even when the result is false. The result is true
// only when StartLevel succeeds and the level file passes CheckLevelFile.
bool GameProgress::StartGame(Playfield& field, VariableStore& variables, int32_t& stepMs) const
{
    const DifficultySettings difficulty = DifficultyFor(variables.GetInt("Difficulty"));
    field.score = 0;
    field.lives = difficulty.lives;
    PushCounters(field, variables);
    stepMs = difficulty.stepMs;
    // An unreadable level leaves the field cleared; CheckLevelFile below refuses it.
    (void)field.LoadLevel(set, level);
    const bool started = field.StartLevel();
    return started && CheckLevelFile(set, level) == LevelFault::None;
}

// Level n marks byte n-1; level 0 marks none. After saving, level+1 is checked. A missing file
// returns SetDone and any other fault returns Unplayable, both with level unchanged; otherwise
// level moves on and StartLevel decides the outcome. Finishing level 100 sets byte 99 and, if
// level 101 exists, it is played without a progress byte.
LevelAdvance GameProgress::AdvanceLevel(Playfield& field, const std::string& profile)
{
    // Levels past 100 have no progress byte.
    if (level != 0 && level <= kProgressSize)
        progress[level - 1] = 1;
    // The game goes on when the progress cannot be written: the save notice tells the player.
    (void)SaveProgress(profile);
    const LevelFault next = CheckLevelFile(set, level + 1);
    if (next == LevelFault::Missing)
        return LevelAdvance::SetDone;
    if (next != LevelFault::None)
        return LevelAdvance::Unplayable;
    ++level;
    // CheckLevelFile has just read the level whole.
    (void)field.LoadLevel(set, level);
    return field.StartLevel() ? LevelAdvance::Next : LevelAdvance::Unplayable;
}
