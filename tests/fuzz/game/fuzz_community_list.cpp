// fuzz_community_list: any bytes as the server's community list, one set's details, the answers to a rating, a
// report and a refusal, and as an installed set's community.txt.
#include "game/CommunityInstall.h"
#include "game/CommunityList.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    CommunityPage page;
    if (ParseCommunityList(bytes, page, error)) {
        if (page.sets.size() > CommunityPage::kSetsPerPage || page.page == 0 || page.pages == 0)
            std::abort();
        for (const CommunityEntry& set : page.sets)
            if (set.id == 0 || set.levels == 0 || set.levels > 99 || set.name.empty() || set.author.empty())
                std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    CommunityDetail detail;
    if (ParseCommunityDetail(bytes, detail, error) && detail.levelHashes.size() != detail.set.levels)
        std::abort();
    CommunityRating rating;
    if (ParseCommunityRated(bytes, 12, rating, error) && (rating.id != 12 || rating.stars < 1 || rating.stars > 5))
        std::abort();
    (void)ParseCommunityDone(bytes, "reported", 12, error);
    CommunityRefusal refusal;
    if (ParseCommunityRefusal(bytes, refusal) && refusal.code.empty())
        std::abort();
    // What a record writes reads back as the same record.
    CommunityRecord record;
    if (ParseCommunityRecord(bytes, record, error)) {
        CommunityRecord again;
        if (!ParseCommunityRecord(WriteCommunityRecord(record), again, error) || !(again == record))
            std::abort();
    }
    return 0;
}
