// CommunityInstall: the package checks, the install through a temporary folder, removal, and the installed sets.
#include "game/CommunityInstall.h"

#include "base/Debug.h"
#include "base/HostPath.h"
#include "base/Stream.h"
#include "base/TextCoding.h"
#include "files/PlayerFiles.h"
#include "files/UserFolder.h"
#include "game/AnswerFields.h"
#include "game/CommunitySet.h"
#include "game/GameFiles.h"
#include "game/LevelCheck.h"
#include "game/SetBundle.h"
#include "game/SetInfo.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>

namespace fs = std::filesystem;

namespace {

// The same limit holds when a server is recorded on install and when a record is read back.
constexpr size_t kMaxServerBytes = 1000;
constexpr char kTemporaryMark[] = ".tmp-";
constexpr char kOldMark[] = ".old-";
// The order of these words fixes the order of the record's lines; ReadRecordLine's index follows
// it, and the last word, "server", falls to its default case.
constexpr char kRecordWords[][8] = { "id", "version", "hash", "name", "author", "licence", "server" };

PackageCheck Refuse(PackageFault fault, std::string detail, int level = 0)
{
    PackageCheck check;
    check.fault = fault;
    check.level = level;
    check.detail = std::move(detail);
    return check;
}

// The host path of the community folder in the user folder, made when missing.
std::string CommunityHostFolder()
{
    // The path of a dummy file "x" inside the folder is asked for to get the folder made, and
    // HostDirName then strips "x" off again.
    return HostDirName(HostPath(UserWritePath(std::string(kCommunityFolder) + "\\x")));
}

std::string SetHostFolder(uint64_t id)
{
    return HostPath(UserFolder() + SetFolderName(CommunitySetName(id)));
}

// A folder beside the set's, "<id><mark>XXXXXX", made with a name no one else has; "" on failure.
std::string MakeSideFolder(uint64_t id, const char* mark)
{
    // mkdtemp makes the folder and replaces the six X with characters that give an unused name,
    // such as "42.tmp-" followed by six characters.
    std::string pattern = CommunityHostFolder() + "/" + std::to_string(id) + mark + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

void RemoveQuietly(const std::string& hostPath)
{
    std::error_code ignored;
    fs::remove_all(hostPath, ignored);
}

bool WriteInto(const std::string& folder, const std::string& fileName, const std::string& bytes)
{
    return WriteFileBytes(folder + "/" + fileName, bytes);
}

std::string SetInfoBytes(const std::string& description, int64_t updated)
{
    SetInfo info;
    info.text = description;
    // When gmtime_r fails, the day, month and year keep SetInfo's defaults.
    const std::time_t when = static_cast<std::time_t>(updated);
    std::tm utc {};
    if (gmtime_r(&when, &utc)) {
        info.day = utc.tm_mday;
        info.month = utc.tm_mon + 1;
        info.year = utc.tm_year + 1900;
    }
    MemoryStream bytes;
    WriteSetInfo(bytes, info);
    return bytes.Bytes();
}

// The players' progress of the installed version goes on with the new one.
bool CopyProgressFiles(const std::string& from, const std::string& to)
{
    std::error_code error;
    // A first install has no old folder; that counts as success, with no progress to carry over.
    if (!fs::is_directory(from, error))
        return true;
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        std::error_code fileError;
        // Only profile files go across; the old levels and record are replaced by the new
        // version's.
        if (path.extension() != kProfileFileEnding || !it->is_regular_file(fileError))
            continue;
        if (!fs::copy_file(path, fs::path(to) / path.filename(), fileError))
            return false;
    }
    return !error;
}

bool WriteSetFiles(const std::string& folder, const SetBundle& bundle, const CommunityEntry& listed,
    const std::string& server, std::string_view package, const std::string& oldFolder)
{
    for (size_t n = 0; n < bundle.levels.size(); ++n) {
        char name[32];
        // Levels are numbered from 1 with two digits: the first is level01.dat, the tenth
        // level10.dat.
        std::snprintf(name, sizeof name, "level%02zu.dat", n + 1);
        if (!WriteInto(folder, name, bundle.levels[n].level))
            return false;
    }
    // oldFolder is the installed set's folder, so progress is copied before the new folder
    // replaces it.
    if (!WriteInto(folder, "setinfo.dat", SetInfoBytes(bundle.description, listed.updated))
        || !CopyProgressFiles(oldFolder, folder))
        return false;
    CommunityRecord record;
    record.id = listed.id;
    record.version = listed.version;
    // The hash is taken over the package as received, the value CheckCommunityPackage compared
    // with the list's hash.
    record.hash = SetBundleHash(package);
    record.name = bundle.name;
    record.author = bundle.author;
    record.licence = SetLicenceId(bundle.licence);
    record.server = server;
    return WriteInto(folder, kCommunityRecordFile, WriteCommunityRecord(record));
}

// The new folder takes the set's place; the old one, if any, goes aside first and is removed
// once the new one is in place (or put back when it cannot be).
bool MoveIntoPlace(const std::string& fresh, const std::string& target, uint64_t id)
{
    std::error_code error;
    std::string aside;
    if (fs::exists(target, error)) {
        aside = MakeSideFolder(id, kOldMark);
        // When the old folder cannot be moved aside, the install fails and the installed set stays
        // where it was.
        if (aside.empty() || ::rename(target.c_str(), aside.c_str()) != 0) {
            RemoveQuietly(aside);
            return false;
        }
    }
    if (::rename(fresh.c_str(), target.c_str()) != 0) {
        if (!aside.empty())
            (void)::rename(aside.c_str(), target.c_str());
        return false;
    }
    if (!aside.empty())
        RemoveQuietly(aside);
    return true;
}

bool ReadRecordLine(size_t index, std::string_view value, CommunityRecord& record)
{
    using namespace answerfields;
    switch (index) {
    case 0:
        // The id must lie between 1 and the int64_t maximum.
        return ReadNumber(value, std::numeric_limits<int64_t>::max(), record.id) && record.id != 0;
    case 1:
        return ReadU32(value, record.version) && record.version != 0;
    case 2:
        return ReadHash(value, record.hash);
    case 3:
        return ReadPercentText(value, 1, setbundle::kMaxNameBytes, record.name);
    case 4:
        return ReadPercentText(value, 1, setbundle::kMaxAuthorBytes, record.author);
    case 5:
        record.licence = value;
        // The licence is kept as the raw word: 1 to 64 bytes, no blank.
        return !value.empty() && value.size() <= 64 && value.find(' ') == std::string_view::npos;
    default:
        record.server = value;
        // The server may be empty, but it must hold no blank.
        return value.size() <= kMaxServerBytes && value.find(' ') == std::string_view::npos;
    }
}

// "<id>.tmp-XXXXXX" or "<id>.old-XXXXXX": what an install that broke off left.
bool IsLeftoverFolder(const std::string& name)
{
    for (const char* mark : { kTemporaryMark, kOldMark }) {
        const size_t at = name.find(mark);
        // Each mark has 5 characters and mkdtemp adds 6, and at > 0 demands an id before it: in
        // "42.tmp-abcdef" the mark is at 2 and the size is 2 + 11 = 13.
        if (at != std::string::npos && at > 0 && name.size() == at + 5 + 6)
            return true;
    }
    return false;
}

} // namespace

std::string WriteCommunityRecord(const CommunityRecord& record)
{
    const std::string values[] = { std::to_string(record.id), std::to_string(record.version), Sha256Hex(record.hash),
        PercentEncode(record.name), PercentEncode(record.author), record.licence, record.server };
    std::string text;
    for (size_t i = 0; i < std::size(values); ++i)
        text += std::string(kRecordWords[i]) + " " + values[i] + "\n";
    return text;
}

bool ParseCommunityRecord(std::string_view bytes, CommunityRecord& record, std::string& error)
{
    // The record is cleared first, so a failed parse leaves no fields from an earlier record.
    record = CommunityRecord();
    if (bytes.size() > CommunityRecord::kMaxBytes) {
        error = "the record is too long";
        return false;
    }
    for (size_t i = 0; i < std::size(kRecordWords); ++i) {
        const size_t end = bytes.find('\n');
        const std::string word = std::string(kRecordWords[i]) + " ";
        // The lines are read in fixed order, so a missing, renamed or reordered word fails at that
        // line.
        if (end == std::string_view::npos || bytes.substr(0, word.size()) != word) {
            error = "the line \"" + std::string(kRecordWords[i]) + "\" is missing";
            return false;
        }
        // The value runs from after "word " to the newline; each field's reader refuses an inner
        // blank.
        if (!ReadRecordLine(i, bytes.substr(word.size(), end - word.size()), record)) {
            error = "a bad " + std::string(kRecordWords[i]);
            return false;
        }
        bytes.remove_prefix(end + 1);
    }
    if (!bytes.empty()) {
        error = "bytes after the last line";
        return false;
    }
    return true;
}

PackageCheck CheckCommunityPackage(std::string_view bytes, const CommunityEntry& listed, SetBundle& bundle)
{
    // The size is checked first, so no hashing or parsing is done on an oversized package.
    if (bytes.size() > setbundle::kMaxBundleBytes)
        return Refuse(PackageFault::TooLarge, "the package is larger than a bundle may be");
    // The hash is compared before parsing, so only the exact bytes of the listed version are read
    // at all.
    if (SetBundleHash(bytes) != listed.hash)
        return Refuse(PackageFault::HashDiffers, "the package is not the version the list names");
    std::string error;
    if (!ParseSetBundle(bytes, bundle, error))
        return Refuse(PackageFault::Malformed, "the package does not read: " + error);
    if (!IsPublishableSetName(bundle.name))
        return Refuse(PackageFault::BadName, "the set's name cannot name a set");
    if (!VerifySetBundle(bundle))
        return Refuse(PackageFault::BadSignature, "the author's signature does not hold");
    if (bundle.levels.size() != listed.levels)
        return Refuse(PackageFault::LevelCount, "the package holds another number of levels than listed");
    // The level reported counts from 1, like the level file names.
    for (size_t n = 0; n < bundle.levels.size(); ++n)
        if (CheckLevelBytes(bundle.levels[n].level) != LevelFault::None)
            return Refuse(
                PackageFault::LevelDoesNotRead, "a level is no whole, playable level", static_cast<int>(n + 1));
    return {};
}

PackageCheck InstallCommunitySet(std::string_view package, const CommunityEntry& listed, const std::string& server)
{
    SetBundle bundle;
    // A default PackageCheck means no fault, so a refusal is passed on as it is.
    if (PackageCheck check = CheckCommunityPackage(package, listed, bundle); !check)
        return check;
    // The server becomes one record line, so a blank or newline in it would make the record
    // unreadable afterwards.
    if (server.size() > kMaxServerBytes || server.find_first_of(" \n") != std::string::npos)
        return Refuse(PackageFault::CannotWrite, "the server's address cannot be recorded");
    const std::string fresh = MakeSideFolder(listed.id, kTemporaryMark);
    if (fresh.empty())
        return Refuse(PackageFault::CannotWrite, "no temporary folder could be made");
    const std::string target = SetHostFolder(listed.id);
    // On any failure only the temporary folder is removed; MoveIntoPlace has already put back the
    // installed set if it had moved it.
    if (!WriteSetFiles(fresh, bundle, listed, server, package, target) || !MoveIntoPlace(fresh, target, listed.id)) {
        RemoveQuietly(fresh);
        return Refuse(PackageFault::CannotWrite, "the set's files could not be written");
    }
    DebugPrint("community: set %llu version %u installed\n", static_cast<unsigned long long>(listed.id),
        static_cast<unsigned>(listed.version));
    return {};
}

bool RemoveCommunitySet(uint64_t id)
{
    // Only a folder whose record reads and names this id is removed.
    if (!InstalledCommunitySet(id))
        return false;
    std::error_code error;
    fs::remove_all(SetHostFolder(id), error);
    return !error;
}

std::vector<CommunityRecord> InstalledCommunitySets()
{
    // The map keeps one record per id and returns them ordered by id.
    std::map<uint64_t, CommunityRecord> sets;
    std::error_code error;
    const std::string folder = HostPath(UserFolder() + kCommunityFolder);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        const std::string name = it->path().filename().string();
        if (!it->is_directory(entryError))
            continue;
        // Folders left by an install that broke off are removed while listing.
        if (IsLeftoverFolder(name)) {
            RemoveQuietly(it->path().string());
            continue;
        }
        // The folder name with the set mark in front forms the set name; a folder that is no
        // community set gives no id and is skipped.
        const std::optional<uint64_t> id = CommunitySetId(std::string(1, kCommunitySetMark) + name);
        std::string bytes, why;
        CommunityRecord record;
        if (!id || !ReadFileBytes((it->path() / kCommunityRecordFile).string(), CommunityRecord::kMaxBytes + 1, bytes))
            continue;
        if (!ParseCommunityRecord(bytes, record, why) || record.id != *id) {
            // An empty why means the record parsed but named a different id.
            DebugPrint("community: %s is no community set (%s)\n", name.c_str(),
                why.empty() ? "its record names another id" : why.c_str());
            continue;
        }
        sets[*id] = std::move(record);
    }
    std::vector<CommunityRecord> list;
    for (auto& [id, record] : sets)
        list.push_back(std::move(record));
    return list;
}

std::optional<CommunityRecord> InstalledCommunitySet(uint64_t id)
{
    std::string bytes, why;
    CommunityRecord record;
    const std::string path = UserFolder() + SetFolderName(CommunitySetName(id)) + "\\" + kCommunityRecordFile;
    // These are the listing's checks for a single id, without removing leftover folders.
    if (!ReadFileBytes(path, CommunityRecord::kMaxBytes + 1, bytes) || !ParseCommunityRecord(bytes, record, why)
        || record.id != id)
        return std::nullopt;
    return record;
}
