// fuzz_setboard: any bytes as the server's set board and as its cache file; what is accepted holds only what the
// contract allows.
#include "game/SetBoard.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SetBoard board;
    std::string why;
    if (ParseSetBoard(bytes, board, why)) {
        int last = 0;
        for (const BoardLevel& level : board.levels) {
            if (level.number <= last || level.number > 99 || (level.rank && level.rank->rank > level.rank->count))
                std::abort();
            for (const auto* run : { &level.record, &level.fastest })
                if (*run && ((*run)->name.empty() || (*run)->name.size() > 100))
                    std::abort();
            last = level.number;
        }
        // The cache keeps the body as it came: it reads back to the same board.
        CachedBoard cached;
        if (!ParseBoardCache(WriteBoardCache(bytes, 7), cached, why) || !(cached.board == board))
            std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    CachedBoard cached;
    if (!ParseBoardCache(bytes, cached, why) && why.empty())
        std::abort();
    return 0;
}
