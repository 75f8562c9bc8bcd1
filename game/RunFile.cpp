// RunFile: the key stream's building and the strict reading and writing of the binary form (docs/run-format.md).
#include "game/RunFile.h"

#include "base/ByteReader.h"
#include "game/SafeName.h"

#include <cstring>

namespace {

// The four bytes every run file starts with; ParseHeader compares them before reading anything
// else.
constexpr char kMagic[4] = { 'Z', 'K', 'R', 'N' };
// Everything before the two names.
constexpr size_t kFixedBytes = 68;
// Limits that ParseHeader and ParseEntries enforce: level, lives and bonus at most these values,
// each tick below kTicks.
constexpr uint16_t kMaxLevel = 999;
constexpr uint16_t kMaxLives = 1000;
constexpr uint16_t kMaxBonus = 999;
constexpr uint32_t kTicks = 768;

template <typename T> void PutLittle(std::string& out, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        out += static_cast<char>(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}

// Unsigned LEB128: seven bits a byte, low first, the top bit set on every byte but the last.
void PutVarint(std::string& out, uint32_t value)
{
    // Example: 300 writes 0xAC (its low seven bits 0x2C with the top bit set) and then 0x02.
    while (value >= 0x80) {
        out += static_cast<char>(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out += static_cast<char>(static_cast<uint8_t>(value));
}

// At most five bytes, none of them a superfluous zero group, and at most 32 bits.
bool TakeVarint(ByteReader& in, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 5; ++i) {
        uint8_t byte = 0;
        if (!in.U8(byte))
            return false;
        // The fifth byte carries bits 28 to 31, so any value above 0x0F would pass 32 bits or call
        // for a sixth byte.
        if (i == 4 && byte > 0x0F)
            return false;
        value |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0)
            return i == 0 || byte != 0;
    }
    // Five bytes in a row with the top bit set.
    return false;
}

bool TakeName(ByteReader& in, std::string& name)
{
    uint8_t length = 0;
    std::string_view bytes;
    // A length of 0 or above kMaxNameBytes is refused, and Take fails when fewer bytes remain than
    // the length says.
    if (!in.U8(length) || length == 0 || length > RunFile::kMaxNameBytes || !in.Take(length, bytes))
        return false;
    name.assign(bytes);
    return true;
}

bool Refuse(std::string& error, const char* why)
{
    error = why;
    return false;
}

bool ParseHeader(ByteReader& in, RunFile& run, std::string& error)
{
    std::string_view magic, hash;
    if (!in.Take(sizeof kMagic, magic))
        return Refuse(error, "the file is shorter than its header");
    if (std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0)
        return Refuse(error, "not a run file (wrong magic)");
    uint16_t format = 0;
    uint8_t result = 0;
    uint32_t score = 0;
    uint64_t date = 0;
    // Every field is read before any is checked, so a file too short for its header is reported as
    // such even when its format is wrong.
    if (!in.U16(format) || !in.U16(run.rulesVersion) || !in.Take(run.levelHash.size(), hash) || !in.U16(run.level)
        || !in.U8(run.difficulty) || !in.U8(result) || !in.U32(score) || !in.U16(run.bonus) || !in.U16(run.livesAtStart)
        || !in.U16(run.livesLost) || !in.U16(run.startTick) || !in.U32(run.updates) || !in.U64(date))
        return Refuse(error, "the file is shorter than its header");
    if (format != RunFile::kFormatVersion)
        return Refuse(error, "unknown format version");
    std::memcpy(run.levelHash.data(), hash.data(), run.levelHash.size());
    run.score = static_cast<int32_t>(score);
    run.date = static_cast<int64_t>(date);
    run.result = static_cast<RunResult>(result);
    if (run.level == 0 || run.level > kMaxLevel)
        return Refuse(error, "level number out of range");
    if (run.difficulty > 2)
        return Refuse(error, "difficulty out of range");
    // The range check uses the raw byte, since run.result was filled from it above.
    if (result > static_cast<uint8_t>(RunResult::Left))
        return Refuse(error, "unknown result");
    if (run.bonus > kMaxBonus)
        return Refuse(error, "bonus out of range");
    // Example: 3 lives at start with 4 lost is refused.
    if (run.livesAtStart == 0 || run.livesAtStart > kMaxLives || run.livesLost > run.livesAtStart)
        return Refuse(error, "lives out of range");
    if (run.startTick >= kTicks)
        return Refuse(error, "start tick out of range");
    if (run.updates == 0 || run.updates > RunFile::kMaxUpdates)
        return Refuse(error, "update count out of range");
    // The names follow the fixed 68 bytes, each as a one-byte length and then its bytes.
    if (!TakeName(in, run.set) || !TakeName(in, run.profile))
        return Refuse(error, "a name is empty, too long or cut");
    if (!IsSafePathName(run.set) || !IsSafePathName(run.profile))
        return Refuse(error, "a name cannot be a file name");
    return true;
}

bool ParseEntries(ByteReader& in, RunFile& run, std::string& error)
{
    run.entries.clear();
    uint64_t sum = 0;
    // Each entry is a code byte followed by a varint, up to the end of the input; no entry count
    // is stored.
    while (!in.AtEnd()) {
        RunEntry entry;
        if (!in.U8(entry.code) || !TakeVarint(in, entry.value))
            return Refuse(error, "a key run is cut or its count badly coded");
        if (entry.IsKeys()) {
            if (entry.value == 0)
                return Refuse(error, "a key run of no updates");
            // The same keys twice in a row must be a single run, as AppendKeys merges them; this
            // gives each key stream one encoding.
            if (!run.entries.empty() && run.entries.back().code == entry.code)
                return Refuse(error, "two key runs in a row hold the same keys");
            sum += entry.value;
            // The sum is checked as it grows and is held in 64 bits, so a huge count stops parsing
            // at once and cannot wrap.
            if (sum > run.updates)
                return Refuse(error, "the key runs are longer than the run's updates");
        } else if (entry.code == RunEntry::kTick) {
            if (entry.value >= kTicks)
                return Refuse(error, "tick out of range");
        } else if (entry.code == RunEntry::kRetry) {
            if (entry.value != 0)
                return Refuse(error, "a retry with a value");
        } else {
            return Refuse(error, "unknown entry");
        }
        run.entries.push_back(entry);
    }
    // Since updates is at least 1, a sum equal to it means at least one key run was read, so
    // entries is not empty at the back() below.
    if (sum != run.updates)
        return Refuse(error, "the key runs are shorter than the run's updates");
    if (!run.entries.back().IsKeys())
        return Refuse(error, "the run ends with an event");
    return true;
}

} // namespace

const char* RunResultName(RunResult result)
{
    switch (result) {
    case RunResult::Completed:
        return "completed";
    case RunResult::Died:
        return "died";
    case RunResult::Left:
        return "left";
    }
    // Returned only for a value outside the enum.
    return "";
}

void RunFile::AppendKeys(uint8_t keys, uint32_t count)
{
    // updates grows with every appended key update, which keeps the header's total equal to the
    // sum of key runs that ParseEntries demands.
    updates += count;
    // Merging into the last run keeps the stream in the form ParseEntries accepts; an event in
    // between starts a new run.
    if (!entries.empty() && entries.back().code == keys) {
        entries.back().value += count;
        return;
    }
    entries.push_back(RunEntry { keys, count });
}

void RunFile::AppendEvent(uint8_t code, uint32_t value)
{
    entries.push_back(RunEntry { code, value });
}

void RunFile::DropTrailingEvents()
{
    // ParseEntries refuses a stream that ends in an event, so trailing events are dropped before
    // writing.
    while (!entries.empty() && !entries.back().IsKeys())
        entries.pop_back();
}

std::string WriteRunFile(const RunFile& run)
{
    std::string out(kMagic, sizeof kMagic);
    // The reserve is an estimate: two name-length bytes plus three bytes per entry, though an
    // entry can take six (its code and a five-byte varint); the string grows as needed.
    out.reserve(kFixedBytes + 2 + run.set.size() + run.profile.size() + 3 * run.entries.size());
    PutLittle(out, RunFile::kFormatVersion);
    PutLittle(out, run.rulesVersion);
    out.append(reinterpret_cast<const char*>(run.levelHash.data()), run.levelHash.size());
    PutLittle(out, run.level);
    PutLittle(out, run.difficulty);
    PutLittle(out, static_cast<uint8_t>(run.result));
    // A negative score cast to uint32_t here comes back as the same int32_t in ParseHeader.
    PutLittle(out, static_cast<uint32_t>(run.score));
    PutLittle(out, run.bonus);
    PutLittle(out, run.livesAtStart);
    PutLittle(out, run.livesLost);
    PutLittle(out, run.startTick);
    PutLittle(out, run.updates);
    PutLittle(out, static_cast<uint64_t>(run.date));
    for (const std::string* name : { &run.set, &run.profile }) {
        // The length goes into one byte, matching TakeName's one-byte read.
        PutLittle(out, static_cast<uint8_t>(name->size()));
        out += *name;
    }
    for (const RunEntry& entry : run.entries) {
        out += static_cast<char>(entry.code);
        PutVarint(out, entry.value);
    }
    return out;
}

bool ParseRunFile(const std::string& bytes, RunFile& run, std::string& error)
{
    error.clear();
    ByteReader in(bytes);
    // Entries are parsed only after the header reads, so error holds the first refusal; after a
    // failure, run may hold fields filled in before it.
    return ParseHeader(in, run, error) && ParseEntries(in, run, error);
}
