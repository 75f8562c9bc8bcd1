// SetBoard: reading the server's set board line by line, its cache file, and the check of a downloaded run.
#include "game/SetBoard.h"

#include "base/Codepage.h"
#include "base/Debug.h"
#include "base/HostPath.h"
#include "base/TextCoding.h"
#include "files/UserFolder.h"
#include "game/AnswerFields.h"
#include "game/GameFiles.h"
#include "game/RunFile.h"
#include "game/RunStore.h"
#include "game/SafeName.h"

#include <cstdio>
#include <filesystem>
#include <limits>

namespace {

// Every cache file begins with this line. ParseBoardCache matches it together with the "\nfetched
// " that follows.
constexpr char kCacheMagic[] = "zonderik-board 1";
constexpr char kCacheEnding[] = ".board";
// Level numbers on every line are bounded by this value. ReadLine refuses 0 separately, giving
// 1..99.
constexpr uint16_t kMaxLevel = 99;
// A decoded player name must be 1..100 bytes.
constexpr size_t kMaxNameBytes = 100;
// Longer than any cache the reader accepts: the two header lines and a board.
constexpr uint32_t kMaxCacheBytes = SetBoard::kMaxBytes + 64;

using answerfields::ReadHash;
using answerfields::ReadNumber;
using answerfields::ReadU32;

std::vector<std::string_view> Fields(std::string_view line)
{
    return answerfields::Split(line);
}

bool ReadScore(std::string_view text, int32_t& value)
{
    // The sign is peeled off before ReadNumber, which is given only the digits.
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.remove_prefix(1);
    uint64_t magnitude = 0;
    // The negative bound is 2^31 so that -2147483648 reads, while positive scores stop at
    // 2147483647.
    const uint64_t max = negative ? uint64_t { 1 } << 31 : std::numeric_limits<int32_t>::max();
    // "-0" is no number the server writes.
    if (!ReadNumber(text, max, magnitude) || (negative && magnitude == 0))
        return false;
    // The magnitude is negated in 64 bits. For example, "-2147483648" gives a magnitude of
    // 2147483648, and negating that as a 32-bit value would overflow.
    value = static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude));
    return true;
}

bool ReadName(std::string_view text, std::string& name)
{
    return answerfields::ReadPercentText(text, 1, kMaxNameBytes, name);
}

bool ReadRun(const std::vector<std::string_view>& fields, BoardRun& run, std::string& error)
{
    // The six fields are the word, N, run id, score, updates and name. ReadLine has already
    // checked the first two.
    if (fields.size() != 6) {
        error = "a run line needs six fields";
        return false;
    }
    if (!ReadHash(fields[2], run.id) || !ReadScore(fields[3], run.score) || !ReadU32(fields[4], run.updates)
        || !ReadName(fields[5], run.name)) {
        error = "a run line has a bad field";
        return false;
    }
    return true;
}

bool ReadRank(const std::vector<std::string_view>& fields, BoardRank& rank, std::string& error)
{
    // The rank must lie in 1..count. For example, "rank 4 3 2 -50" (rank 3 of 2) is refused.
    if (fields.size() != 5 || !ReadU32(fields[2], rank.rank) || !ReadU32(fields[3], rank.count)
        || !ReadScore(fields[4], rank.score) || rank.rank == 0 || rank.rank > rank.count) {
        error = "a bad rank line";
        return false;
    }
    return true;
}

bool ReadLevel(
    const std::vector<std::string_view>& fields, const SetBoard& board, BoardLevel& level, std::string& error)
{
    // The four fields are the word, N, the level hash and the par.
    if (fields.size() != 4 || !ReadHash(fields[2], level.hash)) {
        error = "a bad level line";
        return false;
    }
    // A par of "-" leaves the optional par empty.
    if (fields[3] != "-") {
        uint32_t par = 0;
        if (!ReadU32(fields[3], par)) {
            error = "a bad par";
            return false;
        }
        level.par = par;
    }
    // Numbers must rise strictly. The caller sets level.number before this call, so a repeated
    // "level 2" or a drop from 5 to 3 is refused.
    if (!board.levels.empty() && board.levels.back().number >= level.number) {
        error = "levels out of order";
        return false;
    }
    return true;
}

// One line into the board: a new level group, or one of the current group's lines.
bool ReadLine(std::string_view line, SetBoard& board, std::string& error)
{
    const std::vector<std::string_view> fields = Fields(line);
    uint64_t number = 0;
    // Every line's second field is its level number, read before its word is looked at.
    if (fields.size() < 2 || !ReadNumber(fields[1], kMaxLevel, number) || number == 0) {
        error = "a line without a level number";
        return false;
    }
    const std::string_view kind = fields[0];
    if (kind == "level") {
        BoardLevel level;
        level.number = static_cast<uint16_t>(number);
        if (!ReadLevel(fields, board, level, error))
            return false;
        board.levels.push_back(std::move(level));
        return true;
    }
    // A non-level line joins only the last group, and only with the same N. For example, "record 3
    // ..." right after "level 2 ..." is refused.
    if (board.levels.empty() || board.levels.back().number != number) {
        error = "a line outside its level's group";
        return false;
    }
    BoardLevel& level = board.levels.back();
    if (kind == "record" || kind == "fastest") {
        // The slot refers to whichever optional the word names, so one duplicate check serves both
        // kinds of run line.
        std::optional<BoardRun>& slot = kind == "record" ? level.record : level.fastest;
        if (slot) {
            error = "a run line twice";
            return false;
        }
        BoardRun run;
        if (!ReadRun(fields, run, error))
            return false;
        slot = std::move(run);
        return true;
    }
    if (kind == "rank") {
        if (level.rank) {
            error = "a rank line twice";
            return false;
        }
        BoardRank rank;
        if (!ReadRank(fields, rank, error))
            return false;
        level.rank = rank;
        return true;
    }
    error = "an unknown line";
    return false;
}

// Deletes a cache file that does not read; it is fetched again.
void DropCache(const std::string& name, const std::string& why)
{
    DebugPrint("records: the cached board %s is dropped (%s)\n", name.c_str(), why.c_str());
    std::error_code failed;
    // The error_code overload does not throw, and a failed removal is ignored.
    std::filesystem::remove(HostPath(UserFolder() + name), failed);
}

} // namespace

const BoardLevel* SetBoard::Level(int n) const
{
    // This is a linear search over at most 99 levels. It answers null for a number not on the
    // board.
    for (const BoardLevel& level : levels)
        if (level.number == n)
            return &level;
    return nullptr;
}

bool ParseSetBoard(std::string_view body, SetBoard& board, std::string& error)
{
    board.levels.clear();
    // The size is checked before any line is read.
    if (body.size() > SetBoard::kMaxBytes) {
        error = "the board is too long";
        return false;
    }
    // An empty body reads as a board with no levels.
    while (!body.empty()) {
        const size_t end = body.find('\n');
        // Every line must end in '\n'. A body whose last line lacks one is refused even if that
        // line would read.
        if (end == std::string_view::npos) {
            error = "the last line has no end";
            return false;
        }
        if (!ReadLine(body.substr(0, end), board, error))
            return false;
        body.remove_prefix(end + 1);
    }
    return true;
}

std::string WriteBoardCache(std::string_view body, int64_t fetched)
{
    // The body is stored unchanged after the two header lines, so loading runs ParseSetBoard on it
    // again.
    return std::string(kCacheMagic) + "\nfetched " + std::to_string(fetched) + "\n" + std::string(body);
}

bool ParseBoardCache(std::string_view bytes, CachedBoard& cached, std::string& error)
{
    const std::string magic = std::string(kCacheMagic) + "\nfetched ";
    // On input shorter than the header, substr yields a shorter view, which simply does not match.
    if (bytes.substr(0, magic.size()) != magic) {
        error = "not a board cache";
        return false;
    }
    bytes.remove_prefix(magic.size());
    const size_t end = bytes.find('\n');
    uint64_t fetched = 0;
    if (end == std::string_view::npos
        || !ReadNumber(bytes.substr(0, end), std::numeric_limits<int64_t>::max(), fetched)) {
        error = "a bad fetch time";
        return false;
    }
    cached.fetched = static_cast<int64_t>(fetched);
    return ParseSetBoard(bytes.substr(end + 1), cached.board, error);
}

std::string BoardCacheName(const std::string& set, const std::string& profile)
{
    // Both names must pass IsSafePathName, or no cache name is formed.
    if (!IsSafePathName(set) || !IsSafePathName(profile))
        return {};
    // The profile name is converted from Windows-1252 to UTF-8 for the file name, and the set name
    // is used as is.
    return "boards\\" + set + "\\" + Utf8From1252(profile) + kCacheEnding;
}

bool SaveBoardCache(const std::string& set, const std::string& profile, std::string_view body, int64_t fetched)
{
    const std::string name = BoardCacheName(set, profile);
    // UserWritePath makes the folders on the way; WriteFileBytes writes a temporary file and renames it.
    return !name.empty() && WriteFileBytes(UserWritePath(name), WriteBoardCache(body, fetched));
}

std::optional<CachedBoard> LoadBoardCache(const std::string& set, const std::string& profile)
{
    const std::string name = BoardCacheName(set, profile);
    std::string bytes, error;
    // One byte past the limit is read, so an overlong file shows as too long rather than being cut
    // to fit. A missing file gives none without deleting anything.
    if (name.empty() || !UserFileExists(name) || !ReadFileBytes(UserFolder() + name, kMaxCacheBytes + 1, bytes))
        return std::nullopt;
    CachedBoard cached;
    // Only a file that exists but is too long, or that does not parse, reaches DropCache.
    if (bytes.size() > kMaxCacheBytes)
        error = "too long";
    else if (ParseBoardCache(bytes, cached, error))
        return cached;
    DropCache(name, error);
    return std::nullopt;
}

std::string SetBoardAddress(const std::string& base, const std::string& set, const std::string& keyHex)
{
    // The set is percent-encoded into the path. The key is appended as given.
    std::string address = base + "/api/v1/sets/" + PercentEncode(set);
    if (!keyHex.empty())
        address += "?key=" + keyHex;
    return address;
}

std::string BoardRunAddress(const std::string& base, const Sha256Digest& id)
{
    return base + "/api/v1/runs/" + Sha256Hex(id);
}

bool CheckBoardRun(
    const std::string& bytes, const Sha256Digest& id, const Sha256Digest& levelHash, RunFile& run, std::string& error)
{
    // The hash is checked before parsing, so bytes other than the ones the board names are never
    // parsed.
    if (Sha256Of(bytes) != id) {
        error = "the run's bytes are not the ones the board names";
        return false;
    }
    if (!ParseRunFile(bytes, run, error))
        return false;
    // The level hash inside the run must equal the one on the board's level line.
    if (run.levelHash != levelHash) {
        error = "the run is of another level";
        return false;
    }
    return true;
}

std::string BoardRunFileName(const std::string& set, int level, const Sha256Digest& id)
{
    // Sixteen hex digits are the first 8 bytes of the 32-byte id.
    constexpr size_t kPrefixDigits = 16;
    return RunStore::FolderName(set, level) + "\\record." + Sha256Hex(id).substr(0, kPrefixDigits) + ".run";
}
