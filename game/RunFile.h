// RunFile: one recorded play of a level - its header and the keys the rules received on every update - and its binary
// form.
#pragma once

#include "base/Sha256.h"
#include "game/RulesVersion.h"

#include <cstdint>
#include <string>
#include <vector>

enum class RunResult : uint8_t {
    Completed = 0, // the level's closing updates are over, as the simulator counts
    Died = 1, // the last life was lost
    Left = 2, // the player went to the menu or closed the game mid-level
};
const char* RunResultName(RunResult result); // "completed", "died", "left"

// One entry of the key stream. A key run holds keys (a SimKey mask, below 128) for count
// updates; an event happens between two updates and takes no update of its own.
struct RunEntry {
    static constexpr uint8_t kTick = 0x80; // the update counter jumped (the game stood paused): value is the new tick
    static constexpr uint8_t kRetry = 0x81; // the pause menu's retry killed the ball: value 0
    uint8_t code = 0;
    uint32_t value = 0; // key runs: the count of updates

    bool IsKeys() const { return code < 0x80; }
    bool operator==(const RunEntry&) const = default;
};

// The binary form is described in docs/run-format.md.
struct RunFile {
    static constexpr uint16_t kFormatVersion = 1;
    static constexpr uint32_t kMaxUpdates = 360000; // two hours at 20 ms
    static constexpr size_t kMaxNameBytes = 100;

    uint16_t rulesVersion = kRulesVersion;
    Sha256Digest levelHash {}; // SHA-256 of the level file's bytes as stored
    std::string set;
    uint16_t level = 1;
    uint8_t difficulty = 0;
    std::string profile; // in the game's code page
    int64_t date = 0; // seconds since 1970-01-01 UTC when the run began
    RunResult result = RunResult::Left;
    int32_t score = 0; // earned in this run (the game's total less the total at its start)
    uint16_t bonus = 0; // bonus not paid at the end
    uint16_t livesAtStart = 3;
    uint16_t livesLost = 0;
    uint16_t startTick = 0; // the rules' update counter (0..767) on the first update
    uint32_t updates = 0;
    std::vector<RunEntry> entries;

    // Appends count updates holding keys, joining an equal key run just before.
    void AppendKeys(uint8_t keys, uint32_t count = 1);
    void AppendEvent(uint8_t code, uint32_t value);
    // Drops events after the last key run: with no update after them they change nothing.
    void DropTrailingEvents();

    bool operator==(const RunFile&) const = default;
};

// The file's bytes. The run must be one ParseRunFile accepts (names within limits, entries
// as AppendKeys builds them, updates equal to the key runs' sum).
std::string WriteRunFile(const RunFile& run);
// Reads a whole run file from memory, strictly: a wrong magic or format version, a field out
// of range, a cut file, trailing bytes or key runs that do not add up to the header's updates
// are refused with error saying why (run is then unspecified).
[[nodiscard]] bool ParseRunFile(const std::string& bytes, RunFile& run, std::string& error);
