// RunUploadBody: writing and signing the body, and the split of many runs into bodies.
#include "game/RunUploadBody.h"

#include "base/Ed25519.h"
#include "game/ProfileKey.h"
#include "game/SignedBody.h"

#include <utility>

namespace {

// Everything but the runs: magic, version, key, name length, count, signature.
constexpr size_t kFixedBytes = 4 + 2 + 32 + 1 + 1 + 64;
// Each run is preceded by its length as a 4-byte little-endian number.
constexpr size_t kRunLengthBytes = 4;

using signedbody::AppendLE;

} // namespace

size_t RunUploadBodySize(size_t nameBytes, const std::vector<size_t>& runBytes)
{
    // The fixed part is 104 bytes. Example: a 5-byte name and runs of 100 and 200 bytes give 104 +
    // 5 + 104 + 204 = 417.
    size_t size = kFixedBytes + nameBytes;
    for (const size_t run : runBytes)
        size += kRunLengthBytes + run;
    return size;
}

bool WriteRunUploadBody(
    const ProfileKey& key, const std::string& name, const std::vector<std::string>& runs, std::string& body)
{
    body.clear();
    // These limits keep the name length and the run count inside their one-byte fields (at most
    // 100 and 32).
    if (name.empty() || name.size() > runupload::kMaxNameBytes || runs.empty() || runs.size() > runupload::kMaxRuns)
        return false;
    for (const std::string& run : runs)
        if (run.empty() || run.size() > runupload::kMaxRunBytes)
            return false;
    std::string out = runupload::kMagic;
    AppendLE(out, runupload::kFormatVersion, 2);
    out.append(reinterpret_cast<const char*>(key.Public().data()), key.Public().size());
    out += static_cast<char>(name.size());
    out += name;
    out += static_cast<char>(runs.size());
    for (const std::string& run : runs) {
        AppendLE(out, static_cast<uint32_t>(run.size()), 4);
        out += run;
    }
    // The signature covers every byte written so far. On failure body stays as cleared above.
    if (!signedbody::SignAndAppend(key, out))
        return false;
    body = std::move(out);
    return true;
}

RunUploadGroups GroupRunsForUpload(size_t nameBytes, const std::vector<size_t>& runBytes)
{
    RunUploadGroups groups;
    std::vector<size_t> sizes;
    for (size_t i = 0; i < runBytes.size(); ++i) {
        const size_t alone = RunUploadBodySize(nameBytes, { runBytes[i] });
        // A run goes in no body when even a body of its own would not be below the limit. With a
        // 5-byte name the largest run that fits is 65422 bytes: 104 + 5 + 4 + 65422 = 65535.
        if (runBytes[i] == 0 || runBytes[i] > runupload::kMaxRunBytes || alone >= runupload::kMaxBodyBytes) {
            groups.tooLong.push_back(i);
            continue;
        }
        sizes.push_back(runBytes[i]);
        // The size is tested with the new run already added, and a new body is opened when the run
        // would overflow the current one. Example, name 5: runs of 40000 and 30000 give 104 + 5 +
        // 40004 + 30004 = 70117 ≥ 65536, so the second run starts a second body.
        if (groups.bodies.empty() || groups.bodies.back().size() == runupload::kMaxRuns
            || RunUploadBodySize(nameBytes, sizes) >= runupload::kMaxBodyBytes) {
            groups.bodies.emplace_back();
            sizes = { runBytes[i] };
        }
        groups.bodies.back().push_back(i);
    }
    return groups;
}
