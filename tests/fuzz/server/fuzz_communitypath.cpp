// Fuzzes the community sets' POST paths: an accepted action path names a set id of its own form and reads back alike.
#include "game/SetAction.h"
#include "game/SetBundle.h"
#include "server/CommunityPath.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    uint64_t id = 0;
    SetActionKind kind {};
    const bool action = ParseCommunityActionPath(path, id, kind);
    const size_t limit = CommunityBodyLimit(path);
    if (action != (limit == setaction::kMaxBodyBytes))
        std::abort();
    if ((path == kCommunityPath) != (limit == setbundle::kMaxBundleBytes))
        std::abort();
    if (!action)
        return 0;
    static const char* const words[] = { "", "rating", "report", "withdraw" };
    const int k = static_cast<int>(kind);
    if (id == 0 || k < 1 || k > 3)
        std::abort();
    // The only spelling of an accepted path is the canonical one.
    if (path != std::string(kCommunityPath) + "/" + std::to_string(id) + "/" + words[k])
        std::abort();
    return 0;
}
