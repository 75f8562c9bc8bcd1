// fuzz_online_merge: any bytes as the score server's HTTP answer, read as the client reads it, then merged
// into a full high-score table as the online screen does; the table stays ordered and saves unchanged.
#include "base/Stream.h"
#include "game/ScoreTable.h"
#include "net/HttpResponseReader.h"
#include "screens/OnlineAnswer.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the bytes arrive: as an HTTP response in pieces, or as a bare body.
    const size_t piece = data[0] % 31 + 1;
    const bool bare = data[0] >= 248;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    std::string body;
    if (bare) {
        body = std::string(bytes);
    } else {
        HttpResponseReader::Limits limits;
        limits.maxHeaderBytes = 4096;
        limits.maxBodyBytes = 64 * 1024;
        HttpResponseReader reader(limits);
        for (size_t i = 0; i < bytes.size(); i += piece)
            reader.Feed(bytes.substr(i, piece));
        if (!reader.Finish() || reader.Response().status != 200)
            return 0;
        body = reader.Response().body;
    }

    const OnlineAnswer answer = OnlineAnswer::Read(body);
    if (answer.entries.size() > body.size() / 5) // "+" and the marker at least per entry
        std::abort();
    ScoreTable table(10, 0, 1);
    for (uint32_t p = 1; p <= 10; ++p)
        table.SetEntry(p, static_cast<int32_t>(5500 - 500 * p), "Place " + std::to_string(p));
    const size_t inserted = MergeOnlineEntries(table, answer.entries);
    if (inserted > answer.entries.size())
        std::abort();
    for (uint32_t p = 1; p <= 10; ++p) {
        if (p > 1 && table.ScoreAt(p) > table.ScoreAt(p - 1))
            std::abort();
        if (table.NameAt(p).size() > OnlineAnswer::kMaxOnlineNameBytes)
            std::abort();
    }
    // Merging the same answer again adds nothing that is still in the table.
    ScoreTable again = table;
    MergeOnlineEntries(again, answer.entries);
    for (uint32_t p = 1; p <= 10; ++p)
        if (again.ScoreAt(p) < table.ScoreAt(p))
            std::abort();

    MemoryStream out;
    table.SaveTable(out);
    ScoreTable back(10, 0, 1);
    MemoryStream in(out.Bytes());
    back.LoadTable(in);
    for (uint32_t p = 1; p <= 10; ++p)
        if (back.ScoreAt(p) != table.ScoreAt(p) || back.NameAt(p) != table.NameAt(p))
            std::abort();

    // The merged names go out again as exactly ten name and score fields.
    const std::string address = ScoreUploadAddress("http://h", table);
    size_t fields = 0;
    for (const char c : address) {
        if (c == '&')
            ++fields;
        if (static_cast<unsigned char>(c) <= 32 || static_cast<unsigned char>(c) >= 127)
            std::abort();
    }
    if (fields != 21)
        std::abort();
    return 0;
}
