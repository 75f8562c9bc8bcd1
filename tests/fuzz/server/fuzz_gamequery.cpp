// Fuzzes the request-target reader: accepted uploads hold only valid pairs, and their answer lines read back unchanged.
#include "server/GameAnswer.h"
#include "server/GameQuery.h"
#include "tests/server/GameClientModel.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

std::string EscapeAll(const std::string& name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view target(reinterpret_cast<const char*>(data), size);
    const GameQuery query = ParseGameQuery(target);
    (void)TargetPath(target);
    if (query.route != GameRoute::Upload) {
        if (!query.pairs.empty() || !query.error.empty())
            std::abort();
        return 0;
    }
    if (!query.error.empty()) {
        if (!query.pairs.empty()
            || FormatErrorLine(query.error).find("<BR>") + 4 != FormatErrorLine(query.error).size())
            std::abort();
        return 0;
    }
    if (query.pairs.size() > kMaxUploadPairs)
        std::abort();

    std::vector<RankedScore> best;
    std::string again = "/myscore.php?enter&ZonderikScores";
    for (const ScorePair& pair : query.pairs) {
        if (pair.name.empty() || pair.name.size() > kMaxNameBytes || pair.score < 0)
            std::abort();
        for (unsigned char c : pair.name) {
            if (c < 0x20 || c == 0x7F)
                std::abort();
        }
        best.push_back({ pair.name, pair.score, 0 });
        again += "&" + EscapeAll(pair.name) + "&" + std::to_string(pair.score);
    }
    // What the game reads back from the answer is what was stored.
    const GameReading reading = ReadLikeGame(FormatScoreLines(best));
    if (reading.entries.size() != best.size() || reading.hasVersion)
        std::abort();
    for (size_t i = 0; i < best.size(); ++i) {
        if (reading.entries[i].first != best[i].name || reading.entries[i].second != best[i].score)
            std::abort();
    }
    // The same pairs sent again with every byte escaped parse to the same pairs.
    if (ParseGameQuery(again).pairs != query.pairs)
        std::abort();
    return 0;
}
