// fuzz_runfile: any bytes as a recorded run file; what parses writes back to the same bytes and replays without harm.
#include "game/LevelText.h"
#include "game/RunCheck.h"

#include <cstdlib>
#include <string>

namespace {

// A small level whose hash a fuzzed header may carry, so that replays run too.
const std::string& Level()
{
    static const std::string bytes = [] {
        std::string text = "colour red\ngrid\n## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##\n"
                           "## .. .. .. .. .. .. .. .. .. .. .. .. .. Br ##\n";
        for (int row = 2; row < kRows; ++row)
            text += "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##\n";
        LevelRecord level;
        std::string error;
        if (!ParseLevelText(text, level, error))
            std::abort();
        return LevelRecordBytes(level);
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    RunFile run;
    std::string error;
    if (!ParseRunFile(bytes, run, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    // The form is canonical: a run reads from exactly one sequence of bytes.
    if (WriteRunFile(run) != bytes)
        std::abort();
    run.levelHash = Sha256Of(Level());
    run.rulesVersion = kRulesVersion;
    const RunCheck check = VerifyRun(run, &Level());
    if (!check.Replayed() || check.updates > run.updates)
        std::abort();
    return 0;
}
