// GameProgress: settings and score defaults, profiles, progress files and the level flow.
#include "game/GameProgress.h"

#include "base/HostPath.h"
#include "base/Stream.h"
#include "base/VariableStore.h"
#include "files/ProgramPath.h"
#include "files/UserFolder.h"
#include "game/GameFiles.h"
#include "game/SafeName.h"
#include "game/ScoreTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool GameSettings::Load(VariableStore& variables, const std::string& path)
{
    *this = GameSettings();
    if (!variables.Load(path))
        return false;
    auto read = [&variables](const char* key, int32_t& field) {
        if (variables.Has(key))
            field = variables.GetInt(key);
    };
    read("ControlLeft", controls.left);
    read("ControlRight", controls.right);
    read("ControlUp", controls.up);
    read("ControlDown", controls.down);
    read("ControlSpeed", controls.speed);
    read("Volume", volume);
    return true;
}

bool GameSettings::Save(VariableStore& variables, const std::string& path) const
{
    variables.SetInt("ControlLeft", controls.left);
    variables.SetInt("ControlRight", controls.right);
    variables.SetInt("ControlUp", controls.up);
    variables.SetInt("ControlDown", controls.down);
    variables.SetInt("ControlSpeed", controls.speed);
    variables.SetInt("Volume", volume);
    return variables.Save(path);
}

void FillDefaultScores(ScoreTable& table)
{
    static const struct {
        int32_t score;
        const char* name;
    } defaults[10] = {
        { 5000, "   Your name here" },
        { 4500, "     presents" },
        { 4000, "     ZONDERIK" },
        { 3500, " Written 1999-2003" },
        { 3000, "-------------------" },
        { 2500, " Can you get here?" },
        { 2000, "-------------------" },
        { 1500, "  Original game by" },
        { 1000, " the Zonderik team" },
        { 500, "    Have fun!" },
    };
    for (uint32_t n = 0; n < 10; ++n)
        table.SetEntry(n + 1, defaults[n].score, defaults[n].name);
}

bool LoadScoresOrDefaults(ScoreTable& table, const std::string& path, std::string* damage)
{
    // A score file is a few hundred bytes; anything past this is damage of its own.
    constexpr uint32_t kMaxScoreFile = 64 * 1024;
    std::string bytes;
    if (ReadFileBytes(path, kMaxScoreFile + 1, bytes)) {
        std::string why;
        if (bytes.size() > kMaxScoreFile)
            why = "the file is larger than a score table can be";
        else if (table.ParseTable(bytes, &why))
            return true;
        const std::string kept = path + ".bad";
        const bool moved = std::rename(HostPath(path).c_str(), HostPath(kept).c_str()) == 0;
        if (damage)
            *damage = path + " is damaged (" + why + "); the default table takes its place, "
                + (moved ? "the file was kept as " + kept : "the file could not be kept aside");
    }
    FillDefaultScores(table);
    table.SaveTable(path);
    return false;
}

void EnsureProfile(VariableStore& variables, const std::string& loginName)
{
    if (variables.GetInt("ProfileCount") != 0)
        return;
    variables.AddInt("ProfileCount", 1);
    const std::string name = loginName.empty() ? "Player" : loginName;
    variables.SetString("ProfileName0", name);
    variables.SetString("LastProfile", name);
}

void PullCounters(Playfield& field, const VariableStore& variables)
{
    field.score = variables.GetInt("score");
    field.lives = variables.GetInt("leben");
}

void PushCounters(const Playfield& field, VariableStore& variables)
{
    if (variables.GetInt("score") != field.score || !variables.Has("score"))
        variables.SetInt("score", field.score);
    if (variables.GetInt("leben") != field.lives || !variables.Has("leben"))
        variables.SetInt("leben", field.lives);
}

std::string GameProgress::ProfilePath(const std::string& set, const std::string& profile)
{
    return UserFolder() + set + "\\" + profile + ".profile";
}

void GameProgress::LoadProgress(Stream& stream)
{
    std::memset(progress, 0, sizeof progress);
    stream.Read(progress, sizeof progress);
}

bool GameProgress::LoadProgress(const std::string& profile)
{
    std::memset(progress, 0, sizeof progress);
    if (!IsSafePathName(set) || !IsSafePathName(profile))
        return false;
    FileStream file;
    if (!file.Open(ProfilePath(set, profile), SM_READ))
        return false;
    LoadProgress(file);
    return true;
}

bool GameProgress::SaveProgress(const std::string& profile) const
{
    if (!IsSafePathName(set) || !IsSafePathName(profile))
        return false;
    return WriteFileBytes(UserWritePath(set + "\\" + profile + ".profile"),
        std::string(reinterpret_cast<const char*>(progress), sizeof progress));
}

bool GameProgress::StartGame(Playfield& field, VariableStore& variables, int32_t& stepMs) const
{
    const DifficultySettings difficulty = DifficultyFor(variables.GetInt("Difficulty"));
    field.score = 0;
    field.lives = difficulty.lives;
    PushCounters(field, variables);
    stepMs = difficulty.stepMs;
    field.LoadLevel(set, level);
    return field.StartLevel();
}

bool GameProgress::AdvanceLevel(Playfield& field, const std::string& profile)
{
    // Levels past 100 have no progress byte.
    if (level != 0 && level <= kProgressSize)
        progress[level - 1] = 1;
    SaveProgress(profile);
    ++level;
    field.LoadLevel(set, level);
    return field.StartLevel();
}
