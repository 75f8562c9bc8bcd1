// fuzz_playrecords: any bytes as a records file; what is accepted writes back to the same bytes and counts a run
// sanely.
#include "game/PlayRecords.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    PlayRecords records;
    std::string why;
    if (!ParsePlayRecords(bytes, records, why)) {
        if (why.empty())
            std::abort();
        return 0;
    }
    if (WritePlayRecords(records) != bytes)
        std::abort();
    // Counting a completed run on the first level keeps the file readable.
    if (!records.levels.empty()) {
        RunFile run;
        run.set = records.levels[0].set;
        run.level = records.levels[0].level;
        run.levelHash = records.levels[0].levelHash;
        run.result = RunResult::Completed;
        run.updates = 1;
        run.livesLost = 1;
        records.Count(run);
        PlayRecords back;
        if (!ParsePlayRecords(WritePlayRecords(records), back, why) || !(back == records))
            std::abort();
    }
    return 0;
}
