// fuzz_level: any bytes as a level file, started and run for a few thousand updates; text form round trip.
#include "base/Stream.h"
#include "game/LevelText.h"
#include "game/Simulation.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The text form must give back every record exactly.
    Playfield loaded;
    MemoryStream stream(bytes);
    // A short input leaves the rest of the cleared record zero: still a record to round-trip.
    (void)loaded.LoadLevel(stream);
    LevelRecord back;
    std::string error;
    if (!ParseLevelText(LevelToText(loaded.level), back, error) || !(back == loaded.level))
        std::abort();
    // And the text parser takes any input without harm.
    ParseLevelText(bytes, back, error);

    // Bytes past the level record steer the ball; without them a fixed pattern does.
    Simulation sim(loaded.level, size, 2);
    if (!sim.Start())
        return 0;
    const size_t keyStart = std::min(size, kLevelFileSize);
    for (int n = 0; n < 4000 && sim.Outcome() == SimOutcome::Running; ++n) {
        const size_t k = keyStart + static_cast<size_t>(n) / 8;
        const uint8_t keys = k < size ? data[k] : static_cast<uint8_t>((n / 13) % 5 == 0 ? 1u << ((n / 65) % 5) : 0);
        sim.Step(keys & 0x7F);
        const Playfield& f = sim.Field();
        if (f.ballColour >= COLOUR_COUNT || f.effects.size() > 100000)
            std::abort();
    }
    return 0;
}
