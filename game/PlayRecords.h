// PlayRecords: a profile's records per level - attempts, completions, lives lost, best score, fewest updates - and
// their file in the user folder.
#pragma once

#include "base/Sha256.h"
#include "game/RunFile.h"

#include <cstdint>
#include <string>
#include <vector>

// One level's records. The level is known by set and number; its content hash tells an
// edited level from the one the records were taken on (an edited level starts afresh).
struct PlayRecord {
    std::string set; // as the game names it, compared without case
    uint16_t level = 1;
    Sha256Digest levelHash {};
    uint32_t attempts = 0; // runs begun (every recorded run, whatever its end)
    uint32_t completions = 0;
    uint32_t livesLost = 0;
    int32_t bestScore = 0; // the highest score of a completed run; meaningful when completions > 0
    uint32_t fewestUpdates = 0; // the fewest updates of a completed run; 0 before the first completion

    bool operator==(const PlayRecord&) const = default;
};

// The form is described in docs/records-format.md.
struct PlayRecords {
    static constexpr uint16_t kFormatVersion = 1;
    static constexpr uint32_t kMaxLevels = 20000;

    std::vector<PlayRecord> levels; // in the order first played

    // The record of the level, or null; a record of the level taken on other content does not count.
    [[nodiscard]] const PlayRecord* Find(const std::string& set, int level, const Sha256Digest& hash) const&;
    // The answer points into levels: asking a temporary would leave it dangling.
    const PlayRecord* Find(const std::string& set, int level, const Sha256Digest& hash) const&& = delete;
    // Counts a run that ended: one more attempt, its lives lost, and for a completed run a
    // completion, the best score and the fewest updates. A record of the level with another
    // hash is replaced by a fresh one.
    void Count(const RunFile& run);

    bool operator==(const PlayRecords&) const = default;
};

std::string WritePlayRecords(const PlayRecords& records);
// Reads a whole records file from memory, strictly: a wrong magic or format version, a cut
// file, trailing bytes, a set name that is empty, too long or no file name, a level out of
// 1..999, a level listed twice, completions above attempts or a best run on no completion
// are refused with error saying why.
[[nodiscard]] bool ParsePlayRecords(const std::string& bytes, PlayRecords& records, std::string& error);

// The file of a profile: "records\<profile>.dat" in the user folder (the name in UTF-8).
std::string PlayRecordsPath(const std::string& profile);
// The profile's records. A missing file gives none; a file that does not read whole is set
// aside as "<file>.bad" with one notice (base/UserNotice.h) and the records start afresh.
[[nodiscard]] PlayRecords LoadPlayRecords(const std::string& profile);
// Writes the records atomically (temporary name, then rename). False when the name is
// refused or the file cannot be written.
[[nodiscard]] bool SavePlayRecords(const std::string& profile, const PlayRecords& records);
// Loads the run's profile's records, counts the run and saves them.
[[nodiscard]] bool RecordRun(const RunFile& run);
