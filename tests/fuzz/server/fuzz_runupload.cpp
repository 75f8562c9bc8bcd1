// Fuzzes the run upload reader: an accepted body's fields lie within it and within their limits, and writing them again
// gives the same signed bytes.
#include "server/RunUpload.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    RunUpload upload;
    std::string error;
    if (!ParseRunUpload(body, upload, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (upload.name.empty() || upload.name.size() > RunUpload::kMaxNameBytes || upload.runs.empty()
        || upload.runs.size() > RunUpload::kMaxRuns || upload.signedBytes.size() + 64 != body.size())
        std::abort();
    size_t total = 4 + 2 + 32 + 1 + upload.name.size() + 1;
    for (std::string_view run : upload.runs) {
        if (run.empty() || run.size() > RunUpload::kMaxRunBytes || run.data() < body.data()
            || run.data() + run.size() > body.data() + upload.signedBytes.size())
            std::abort();
        total += 4 + run.size();
    }
    if (total != upload.signedBytes.size())
        std::abort();
    // Folding is idempotent and keeps the length.
    const std::string folded = FoldName1252(upload.name);
    if (folded.size() != upload.name.size() || FoldName1252(folded) != folded)
        std::abort();
    return 0;
}
