// Fuzzes the community query reader: accepted values keep their limits and the list's parameters read back from their
// own link.
#include "game/CommunityList.h"
#include "server/CommunityQuery.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view target(reinterpret_cast<const char*>(data), size);
    const CommunityQuery path = ParseCommunityQuery(target);
    // A not-found result must carry neither an error nor an id.
    if (path.route == CommunityRoute::NotFound) {
        if (!path.error.empty() || path.id != 0)
            std::abort();
        return 0;
    }
    const bool list = path.route == CommunityRoute::List || path.route == CommunityRoute::ListPage;
    // Fields must agree with the route: list routes have id 0 and all others a nonzero id, a level
    // is set only for LevelPicture and is at most 99, and a version only for Package, within the
    // signed 32-bit range.
    if (list != (path.id == 0) || (path.route == CommunityRoute::LevelPicture) != (path.level != 0) || path.level > 99
        || (path.version != 0 && path.route != CommunityRoute::Package) || path.version > 2147483647u)
        std::abort();
    // Only list queries without an error go on to the limit and round-trip checks.
    if (!list || !path.error.empty())
        return 0;
    if (path.page < 1 || path.page > kMaxCommunityPage || path.search.size() > kMaxCommunitySearchBytes)
        std::abort();
    for (unsigned char c : path.search) {
        if (c < 0x20 || c == 0x7F)
            std::abort();
    }
    // The link that the game builds from these values must parse back to the same sort, search and
    // page on the plain List route, even when the input came in as ListPage.
    const CommunityQuery again
        = ParseCommunityQuery("/api/v1/community?" + CommunityListQuery(path.sort, path.search, path.page));
    if (again.route != CommunityRoute::List || !again.error.empty() || again.sort != path.sort
        || again.search != path.search || again.page != path.page)
        std::abort();
    return 0;
}
