// CommunityInstall: a downloaded community set checked whole, installed into the user folder through a temporary
// folder, updated keeping the players' progress, removed; the installed sets and their record community.txt.
#pragma once

#include "base/Sha256.h"
#include "game/CommunityList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SetBundle;

// The game's record of where an installed community set came from, "community\<id>\community.txt"
// in the user folder, written last: a folder without it (or with one that does not read) is no
// community set. Lines ending in "\n", in this order, each once:
//   id ID                  the server's id, at least 1; the folder's own name
//   version V              at least 1
//   hash HEX               the installed bundle's SHA-256, 64 lower-case hex digits
//   name PERCENT           the set's name, 1..64 bytes decoded
//   author PERCENT         the author's public name, 1..100 bytes decoded
//   licence SPDXID         as the bundle says (SetLicenceId)
//   server URL             the server it came from, 0..1000 bytes without blanks
// PERCENT is percent-encoded Windows-1252 (base/TextCoding.h), as in the server's answers.
struct CommunityRecord {
    static constexpr uint32_t kMaxBytes = 4096;

    uint64_t id = 0;
    uint32_t version = 0;
    Sha256Digest hash {};
    std::string name;
    std::string author;
    std::string licence;
    std::string server;

    bool operator==(const CommunityRecord&) const = default;
};

inline constexpr char kCommunityFolder[] = "community";
inline constexpr char kCommunityRecordFile[] = "community.txt";

[[nodiscard]] std::string WriteCommunityRecord(const CommunityRecord& record);
[[nodiscard]] bool ParseCommunityRecord(std::string_view bytes, CommunityRecord& record, std::string& error);

// Why a package was not installed. Nothing is written for any of them but CannotWrite, which
// leaves the installed set (if any) as it was.
enum class PackageFault {
    None,
    TooLarge, // over setbundle::kMaxBundleBytes
    HashDiffers, // not the bundle the list named
    Malformed, // ParseSetBundle refuses it
    BadName, // a set name that may not name a set (IsPublishableSetName)
    BadSignature,
    LevelCount, // not the number of levels the list named
    LevelDoesNotRead, // a level that is not a whole, playable level record
    CannotWrite,
};

struct PackageCheck {
    PackageFault fault = PackageFault::None;
    int level = 0; // the level of LevelDoesNotRead, 1-based
    std::string detail; // in English, for the debug output

    explicit operator bool() const { return fault == PackageFault::None; }
};

// The checks of a downloaded package before anything is written: its size, its hash against the
// listed one, the bundle's form, name and signature, the level count the list gave and every
// level whole and playable (game/LevelCheck.h).
[[nodiscard]] PackageCheck CheckCommunityPackage(
    std::string_view bytes, const CommunityEntry& listed, SetBundle& bundle);

// Checks the package and installs it as "community\<id>\" of the user folder: level01.dat ..,
// setinfo.dat (the description and the version's date), the progress files ("*.profile") of the
// installed version if there is one, and community.txt last, all in "community\<id>.tmp-XXXXXX\",
// which then takes the old folder's place. server is the base address it came from.
[[nodiscard]] PackageCheck InstallCommunitySet(
    std::string_view package, const CommunityEntry& listed, const std::string& server);
// Deletes the installed set's folder with its progress files. False when it is not installed or
// cannot be removed.
[[nodiscard]] bool RemoveCommunitySet(uint64_t id);

// The installed community sets, ordered by id: every "community\<id>\community.txt" that reads
// and names its folder's id. Leftover temporary folders of an install that broke off are removed.
[[nodiscard]] std::vector<CommunityRecord> InstalledCommunitySets();
[[nodiscard]] std::optional<CommunityRecord> InstalledCommunitySet(uint64_t id);
