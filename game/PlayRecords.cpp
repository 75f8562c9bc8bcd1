// PlayRecords: counting runs into the records, the records file's form and its place in the user folder.
#include "game/PlayRecords.h"

#include "base/ByteReader.h"
#include "base/Codepage.h"
#include "base/DamagedFile.h"
#include "base/UserNotice.h"
#include "files/UserFolder.h"
#include "game/GameFiles.h"
#include "game/SafeName.h"

#include <algorithm>
#include <strings.h>

namespace {

// Written as its first 4 bytes, without the terminator.
constexpr char kMagic[] = "ZKPR";
constexpr size_t kMaxNameBytes = 100;
// A cap on the bytes read: 16 covers the 10-byte header (magic, version, count), and each record
// takes 1 name-length byte, up to 100 name bytes, 2 for the level, 32 for the hash and 20 for five
// 32-bit counters.
constexpr uint32_t kMaxFileBytes = 16u + PlayRecords::kMaxLevels * (1u + kMaxNameBytes + 2u + 32u + 20u);

bool SameLevel(const PlayRecord& record, const std::string& set, int level)
{
    // The set name is compared ignoring case, so "Mine" and "mine" share one record.
    return record.level == level && ::strcasecmp(record.set.c_str(), set.c_str()) == 0;
}

// Lowest byte first, and bytes above the given width are dropped. For example, 0x0102 in 2 bytes
// becomes 02 01.
void PutLittle(std::string& out, uint64_t value, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads the fields in the order WritePlayRecords writes them, then validates. The fields are
// filled in even when validation fails. The score travels as an unsigned 32-bit value and is cast
// back to signed.
bool ReadRecord(ByteReader& reader, PlayRecord& record, std::string& error)
{
    uint8_t nameBytes = 0;
    std::string_view name, hash;
    uint32_t bestScore = 0;
    if (!reader.U8(nameBytes) || !reader.Take(nameBytes, name) || !reader.U16(record.level)
        || !reader.Take(record.levelHash.size(), hash) || !reader.U32(record.attempts)
        || !reader.U32(record.completions) || !reader.U32(record.livesLost) || !reader.U32(bestScore)
        || !reader.U32(record.fewestUpdates)) {
        error = "the file is cut short";
        return false;
    }
    record.set.assign(name);
    std::copy(hash.begin(), hash.end(), record.levelHash.begin());
    record.bestScore = static_cast<int32_t>(bestScore);
    if (nameBytes == 0 || nameBytes > kMaxNameBytes || !IsSafePathName(record.set))
        error = "a set name is not a folder name";
    else if (record.level < 1 || record.level > 999)
        error = "a level number is out of range";
    else if (record.completions > record.attempts)
        error = "a level has more completions than attempts";
    else if (record.completions == 0 && (record.bestScore != 0 || record.fewestUpdates != 0))
        error = "a level has a best run but no completion";
    else if (record.completions != 0 && (record.fewestUpdates == 0 || record.fewestUpdates > RunFile::kMaxUpdates))
        error = "a level's fewest updates are out of range";
    return error.empty();
}

} // namespace

// Each set and level has at most one record, since parsing refuses duplicates and Count updates
// the existing one. So a hash mismatch ends the search with null: the stored figures belong to a
// different version of the level.
const PlayRecord* PlayRecords::Find(const std::string& set, int level, const Sha256Digest& hash) const&
{
    for (const PlayRecord& record : levels)
        if (SameLevel(record, set, level))
            return record.levelHash == hash ? &record : nullptr;
    return nullptr;
}

void PlayRecords::Count(const RunFile& run)
{
    auto it = std::find_if(
        levels.begin(), levels.end(), [&run](const PlayRecord& r) { return SameLevel(r, run.set, run.level); });
    if (it == levels.end()) {
        // When the table is full, a run of a new level is dropped without any report.
        if (levels.size() >= kMaxLevels)
            return;
        it = levels.insert(levels.end(), PlayRecord {});
    }
    PlayRecord& record = *it;
    // A changed level hash restarts every counter for the new version; an empty set name only
    // occurs on the record just inserted.
    if (record.levelHash != run.levelHash || record.set.empty())
        record = PlayRecord { run.set, run.level, run.levelHash };
    // Counters saturate: a record never wraps round to a small figure.
    auto add = [](uint32_t& counter, uint32_t n) { counter = counter > UINT32_MAX - n ? UINT32_MAX : counter + n; };
    add(record.attempts, 1);
    add(record.livesLost, run.livesLost);
    if (run.result != RunResult::Completed)
        return;
    // The first completion replaces the zero placeholders whatever the run's score or updates.
    const bool first = record.completions == 0;
    add(record.completions, 1);
    if (first || run.score > record.bestScore)
        record.bestScore = run.score;
    if (first || run.updates < record.fewestUpdates)
        record.fewestUpdates = run.updates;
}

std::string WritePlayRecords(const PlayRecords& records)
{
    // The layout: magic, 2-byte version, 4-byte count, then each record with a 1-byte name length,
    // the name, a 2-byte level, the hash and five 4-byte counters.
    std::string out(kMagic, 4);
    PutLittle(out, PlayRecords::kFormatVersion, 2);
    PutLittle(out, records.levels.size(), 4);
    for (const PlayRecord& record : records.levels) {
        PutLittle(out, record.set.size(), 1);
        out += record.set;
        PutLittle(out, record.level, 2);
        out.append(reinterpret_cast<const char*>(record.levelHash.data()), record.levelHash.size());
        PutLittle(out, record.attempts, 4);
        PutLittle(out, record.completions, 4);
        PutLittle(out, record.livesLost, 4);
        PutLittle(out, static_cast<uint32_t>(record.bestScore), 4);
        PutLittle(out, record.fewestUpdates, 4);
    }
    return out;
}

bool ParsePlayRecords(const std::string& bytes, PlayRecords& records, std::string& error)
{
    // The checks go from the header to each record to the trailing bytes. A failure can leave
    // records already read in levels, which LoadPlayRecords clears.
    records.levels.clear();
    ByteReader reader(bytes);
    std::string_view magic;
    uint16_t version = 0;
    uint32_t count = 0;
    if (!reader.Take(4, magic) || magic != std::string_view(kMagic, 4)) {
        error = "the file does not start with ZKPR";
        return false;
    }
    if (!reader.U16(version) || !reader.U32(count)) {
        error = "the file is cut short";
        return false;
    }
    if (version != PlayRecords::kFormatVersion) {
        error = "the format version is not 1";
        return false;
    }
    if (count > PlayRecords::kMaxLevels) {
        error = "the file lists too many levels";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        PlayRecord record;
        if (!ReadRecord(reader, record, error))
            return false;
        for (const PlayRecord& seen : records.levels)
            if (SameLevel(seen, record.set, record.level)) {
                error = "a level is listed twice";
                return false;
            }
        records.levels.push_back(std::move(record));
    }
    if (!reader.AtEnd()) {
        error = "bytes follow the last level";
        return false;
    }
    return true;
}

std::string PlayRecordsPath(const std::string& profile)
{
    // The profile name is passed through Utf8From1252 before it becomes part of the file name.
    return "records\\" + Utf8From1252(profile) + ".dat";
}

// A missing or unreadable file gives empty records with no notice. A file that is too long or
// fails to parse is set aside, and a notice says whether a copy was kept.
PlayRecords LoadPlayRecords(const std::string& profile)
{
    PlayRecords records;
    if (!IsSafePathName(profile))
        return records;
    const std::string name = PlayRecordsPath(profile);
    if (!UserFileExists(name))
        return records;
    const std::string path = UserFolder() + name;
    std::string bytes, why;
    // Reading one byte past the cap lets an over-long file be told apart by its size.
    if (!ReadFileBytes(path, kMaxFileBytes + 1, bytes))
        return records;
    if (bytes.size() > kMaxFileBytes)
        why = "the file is too long";
    else if (ParsePlayRecords(bytes, records, why))
        return records;
    records.levels.clear();
    const DamagedFile damaged = SetDamagedFileAside(path);
    const std::string line = damaged.Describe(why, "the level records start afresh");
    if (damaged.Kept())
        PostNotice("damaged:" + path, { NoticeKind::RecordsKept, { damaged.host, damaged.kept }, line });
    else
        PostNotice("damaged:" + path, { NoticeKind::RecordsLost, { damaged.host }, line });
    return records;
}

bool SavePlayRecords(const std::string& profile, const PlayRecords& records)
{
    if (!IsSafePathName(profile))
        return false;
    return WriteFileBytes(UserWritePath(PlayRecordsPath(profile)), WritePlayRecords(records));
}

// Loads, counts and saves in one go. A damaged records file has already been set aside by the
// load, so counting starts afresh from this run.
bool RecordRun(const RunFile& run)
{
    if (!IsSafePathName(run.profile) || !IsSafePathName(run.set))
        return false;
    PlayRecords records = LoadPlayRecords(run.profile);
    records.Count(run);
    return SavePlayRecords(run.profile, records);
}
