// fuzz_scoretable: any bytes as a score file, with and without extra data; saving and reloading keeps the table.
#include "base/Stream.h"
#include "game/ScoreTable.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const uint32_t extra : { 0u, 3u }) {
        ScoreTable table(10, extra, 1);
        MemoryStream in(data, size);
        table.LoadTable(in);
        table.Insert(static_cast<int32_t>(size), "fuzz");

        MemoryStream out;
        table.SaveTable(out);
        ScoreTable back(10, extra, 1);
        MemoryStream again(out.Bytes());
        back.LoadTable(again);
        for (uint32_t rank = 1; rank <= 10; ++rank) {
            if (back.ScoreAt(rank) != table.ScoreAt(rank) || back.NameAt(rank) != table.NameAt(rank))
                std::abort();
        }
    }
    // The strict reading: what it accepts writes back to the very same bytes.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ScoreTable strict(10, 0, 1);
    std::string why;
    if (strict.ParseTable(bytes, &why)) {
        MemoryStream out;
        strict.SaveTable(out);
        if (out.Bytes() != bytes)
            std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    return 0;
}
