// fuzz_progress: any bytes as a profile's progress file, through the strict and the lenient reading.
#include "base/Stream.h"
#include "game/GameProgress.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    uint8_t progress[kProgressSize];
    std::memset(progress, 7, sizeof progress);
    std::string why;
    if (GameProgress::ParseProgress(bytes, progress, &why)) {
        // What the strict reading accepts is exactly the file the game writes back.
        if (std::memcmp(progress, data, kProgressSize) != 0 || size != kProgressSize)
            std::abort();
    } else if (why.empty() || progress[0] != 7) {
        // A refusal says why and leaves the progress as it was.
        std::abort();
    }
    GameProgress lenient;
    MemoryStream in(data, size);
    lenient.LoadProgress(in);
    return 0;
}
