// GameProgress: difficulty, settings, profiles, progress files, high-score defaults and the level flow of a game.
#pragma once

#include "game/Playfield.h"
#include "game/SafeName.h"

#include <cstdint>
#include <string>
#include <vector>

class ScoreTable;
class Stream;
class VariableStore;

// Lives and update step of a difficulty; any value other than 1 and 2 plays like 0.
struct DifficultySettings {
    int32_t lives;
    int32_t stepMs;
};
DifficultySettings DifficultyFor(int32_t difficulty);
// The "Difficulty" value with the most lives and the slowest ball.
constexpr int32_t kEasiestDifficulty = 2;
// A player without settings of their own (no "Difficulty" in the store, as after a first
// start) begins on the easiest difficulty rather than on the store's 0, the hardest.
void ApplyNewPlayerDefaults(VariableStore& variables);

// The control keys and volume as read from the game variables ("ControlLeft" ..
// "ControlSpeed", "Volume"). The variables are the one place these live: the console's
// set, the options screen and the game screen all read and write them there, and a
// GameSettings is only a snapshot.
struct GameSettings {
    ControlKeys controls;
    int32_t volume = 100;

    // The values in the store; a key the store lacks gives its default (ControlKeys: the
    // arrows and Space, volume 100).
    static GameSettings Read(const VariableStore& variables);
    // Resets to the defaults, then loads the file into the store (a missing file leaves the
    // store empty and returns false) and reads the six values from it.
    [[nodiscard]] bool Load(VariableStore& variables, const std::string& path);
    // Writes the six fields into the store and saves the whole store, atomically (a failed
    // write leaves the old file). False when the file cannot be written.
    [[nodiscard]] bool Save(VariableStore& variables, const std::string& path) const;
};

// Saves the store as the settings file: the six values the store lacks are written with
// their defaults first, values it holds are kept as they are.
[[nodiscard]] bool SaveSettings(VariableStore& variables, const std::string& path);

// The ten default entries of the high-score table.
void FillDefaultScores(ScoreTable& table);
// Loads the table strictly (ScoreTable::ParseTable). When the file is missing the defaults
// are filled and written. When it does not parse whole it is renamed to "<path>.bad"
// (replacing an older one), the defaults take its place, *damage (when given) gets one
// line saying so and *keptAs (when given) where the file went ("" when it could not be
// renamed). Returns true when the file was read whole.
[[nodiscard]] bool LoadScoresOrDefaults(
    ScoreTable& table, const std::string& path, std::string* damage = nullptr, std::string* keptAs = nullptr);

// With "ProfileCount" 0: one profile named after the user's login name (the platform's;
// "Player" when it is empty), which becomes "LastProfile". With profiles listed, a
// "LastProfile" that names none of them (left by a deletion) becomes the first one.
void EnsureProfile(VariableStore& variables, const std::string& loginName);

// Profiles: "ProfileCount" names in "ProfileName0" .. without gaps; "LastProfile" the current.
std::vector<std::string> ProfileNames(const VariableStore& variables);
// Appends a profile. A name that could not be a file name safely is refused with the reason
// and nothing changes; so does a name equal to a listed one ignoring case (the result is
// then Ok and *added false). The new profile does not become the current one.
NameCheck AddProfile(VariableStore& variables, const std::string& name, bool* added = nullptr);
// Removes the first profile whose name equals name ignoring case; the later names move down
// one place. "LastProfile" is left as it is. False when no name matched.
bool RemoveProfile(VariableStore& variables, const std::string& name);
// RemoveProfile, and when the removed profile was the current one the first remaining
// profile becomes current, or a new one named after the login name when none is left
// (EnsureProfile): "LastProfile" never names a profile that is gone. False when no name
// matched (nothing changes).
bool RemoveProfileKeepingACurrent(VariableStore& variables, const std::string& name, const std::string& loginName);
// Deletes the profile's progress file from every folder of the user folder (progress is
// only ever written there, one folder per set). Returns the number of files deleted; an
// unsafe name is refused (0) and never becomes part of a path.
int DeleteProfileProgress(const std::string& name);

// Copies score and lives between the rules state and the store's "score" and "leben".
void PullCounters(Playfield& field, const VariableStore& variables);
void PushCounters(const Playfield& field, VariableStore& variables);

constexpr int kProgressSize = 100;

// What follows a completed level.
enum class LevelAdvance {
    Next, // the next level is loaded and started
    SetDone, // the set has no further level: it is mastered
    Unplayable, // the next level cannot be played (LevelCheck.h): the game ends there
};

// Progress file: exactly 100 bytes, byte i is 1 when level i + 1 of the set was completed.
class GameProgress {
public:
    std::string set; // current level-set folder
    uint16_t level = 1; // current level number
    uint8_t progress[kProgressSize] = {};

    // "<set>\<profile>.profile" under the user folder (progress is never installed). The
    // profile's name is in the game's code page; on disk it is spelt in UTF-8, as file
    // managers show names ("Zoë.profile").
    static std::string ProfilePath(const std::string& set, const std::string& profile);
    // The name earlier versions wrote: the name's own bytes. Equal to ProfilePath for a name
    // of ASCII characters only. Read when the UTF-8 file is missing; a save moves it over.
    static std::string OldProfilePath(const std::string& set, const std::string& profile);
    // Reads the progress of the current set for the profile; a missing file or refused
    // name clears it (false). A file that does not parse whole (ParseProgress) is renamed
    // to "<path>.bad" (replacing an older one), the progress starts afresh (false) and one
    // notice (base/UserNotice.h) says so; *damage gets the same line when given.
    [[nodiscard]] bool LoadProgress(const std::string& profile, std::string* damage = nullptr);
    // The lenient reading: up to 100 bytes, missing ones read as 0.
    void LoadProgress(Stream& stream);
    // Strict reading of a progress file: exactly 100 bytes, each 0 or 1. False with *why
    // set (and progress untouched) otherwise.
    static bool ParseProgress(const std::string& bytes, uint8_t (&progress)[kProgressSize], std::string* why);
    // Writes the 100 bytes; false when the name is refused or the file cannot be written.
    // A file under the old name is removed once the new one is written.
    [[nodiscard]] bool SaveProgress(const std::string& profile) const;

    // score := 0, lives by the difficulty, then loads and starts the current level.
    // False when that level cannot be played (LevelCheck.h); stepMs receives the
    // difficulty's update step.
    [[nodiscard]] bool StartGame(Playfield& field, VariableStore& variables, int32_t& stepMs) const;
    // After a completed level: marks it done, writes the profile file (failures are
    // ignored), then loads the next level and starts it when it can be played. Otherwise
    // the level number stays at the completed level, so that nothing shows a level the
    // set does not have.
    [[nodiscard]] LevelAdvance AdvanceLevel(Playfield& field, const std::string& profile);
};
