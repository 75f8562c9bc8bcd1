// ShippedPlay: the shipped sets in a test's game folder, the runs it recorded and scripted keys.
#include "ShippedPlay.h"

#include "game/GameFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// Copies the five named sets recursively from the executable's folder; a set missing there makes
// fs::copy throw and ends the test.
void CopyShippedSets(GameFolder& folder)
{
    const fs::path game = fs::path(ZK_GAME_EXE).parent_path();
    for (const char* set : { "tutorial", "easy", "medium", "hard", "classic" })
        fs::copy(game / set, folder.dir / set, fs::copy_options::recursive);
}

std::vector<std::pair<std::string, RunFile>> RecordedRuns(const GameFolder& folder)
{
    std::vector<std::pair<std::string, RunFile>> runs;
    const fs::path root = folder.dir / "runs";
    if (!fs::exists(root))
        return runs;
    // Files are returned in directory-iteration order, and ones that cannot be read or parsed are
    // silently dropped rather than failing the test.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".run" || entry.path().filename().string().find(".best.") != std::string::npos)
            continue;
        std::string bytes, error;
        RunFile run;
        if (ReadFileBytes(entry.path().string(), 1u << 24, bytes) && ParseRunFile(bytes, run, error))
            runs.emplace_back(entry.path().string(), run);
    }
    return runs;
}

std::string KeyEvents(const InputScript& script, uint32_t first)
{
    const std::pair<uint8_t, const char*> keys[] = { { SIM_LEFT, "Left" }, { SIM_RIGHT, "Right" }, { SIM_UP, "Up" },
        { SIM_DOWN, "Down" }, { SIM_SPEED | SIM_SPACE, "Space" }, { SIM_ESCAPE, "Escape" } };
    std::string events;
    uint8_t held = 0;
    uint32_t step = first;
    // Expand yields one byte of key bits per update, and an event is written only when a key's
    // bits change between steps; with first 10 and Left held for three updates, this gives "10 key
    // down Left" and "13 key up Left". Keys still held after the last update get no key up.
    for (const uint8_t now : script.Expand()) {
        for (const auto& [bits, name] : keys) {
            const bool was = (held & bits) != 0, is = (now & bits) != 0;
            if (was != is)
                events += std::to_string(step) + (is ? " key down " : " key up ") + name + "\n";
        }
        held = now;
        ++step;
    }
    return events;
}

InputScript ShippedSolution(const std::string& set)
{
    std::string text, error;
    InputScript solution;
    // Failures are non-fatal, so an empty script can come back; callers check TotalUpdates.
    EXPECT_TRUE(
        ReadFileBytes(std::string(ZK_SOURCE_DIR) + "/data/levels/" + set + "/level01.solution", 1u << 24, text));
    EXPECT_TRUE(ParseInputScript(text, solution, error)) << error;
    return solution;
}
