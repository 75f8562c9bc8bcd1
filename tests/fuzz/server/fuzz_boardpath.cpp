// Fuzzes the board path reader: accepted set names keep their limits and read back from their own link.
#include "base/TextCoding.h"
#include "server/BoardPath.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view target(reinterpret_cast<const char*>(data), size);
    const BoardPath path = ParseBoardPath(target);
    // An error may come only with the SetRecords route, and never together with a key; any other
    // pairing aborts.
    if (!path.error.empty() && (path.route != BoardRoute::SetRecords || path.key))
        std::abort();
    switch (path.route) {
    case BoardRoute::NotFound:
        return 0;
    case BoardRoute::SetRecords:
    case BoardRoute::SetPage: {
        // An accepted set name is non-empty and within kMaxSetNameBytes, is not a dot path
        // segment, and, as the loop checks, holds no control byte, DEL or slash of either kind.
        if (path.set.empty() || path.set.size() > kMaxSetNameBytes || path.set == "." || path.set == "..")
            std::abort();
        for (unsigned char c : path.set) {
            if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
                std::abort();
        }
        // The prefix follows the route, so the second parse should land on the same route;
        // percent-encoding the name lets every allowed byte pass through the path unchanged.
        const std::string prefix = path.route == BoardRoute::SetPage ? "/sets/" : "/api/v1/sets/";
        const BoardPath again = ParseBoardPath(prefix + PercentEncode(path.set));
        if (again.route != path.route || again.set != path.set || again.key || !again.error.empty())
            std::abort();
        return 0;
    }
    case BoardRoute::RunFile:
    case BoardRoute::LevelPage: {
        const std::string prefix = path.route == BoardRoute::LevelPage ? "/levels/" : "/api/v1/runs/";
        // A digest goes back through its hex form, and only the route and digest are compared, not
        // the error or key.
        const BoardPath again = ParseBoardPath(prefix + Sha256Hex(path.digest));
        if (again.route != path.route || again.digest != path.digest)
            std::abort();
        return 0;
    }
    }
    // Reached only for a route value that the switch above does not list.
    return 0;
}
