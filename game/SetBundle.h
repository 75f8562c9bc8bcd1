// SetBundle: a level set as its author publishes it - levels, a completing run for each, the author's signature -
// and its binary form, which is also what a player downloads.
#pragma once

#include "base/Ed25519.h"
#include "base/Sha256.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ProfileKey;

// The binary form (the body of POST /api/v1/community and, byte for byte, the package a
// download serves), little-endian and of fixed width:
//   0       4      magic "ZKSB"
//   4       2      format version, 1
//   6       32     the author's Ed25519 public key (ProfileKey)
//   38      1 + n  the author's public name: length 1..100, then the bytes (Windows-1252, the profile's name)
//   .       1 + n  the set's name: length 1..64, then the bytes (Windows-1252; a safe folder name, SafeName)
//   .       2 + n  the description: length 0..1000, then the bytes (Windows-1252)
//   .       1      licence: 0 CC-BY-SA-4.0, 1 CC-BY-4.0, 2 CC0-1.0
//   .       1      level count, 1..99
//   .       per level, in the set's order:
//              4 + n  length 1..65536, then the level file's bytes
//              4 + n  length 1..65536, then a run file that completes that level (docs/run-format.md)
//   end-64  64     Ed25519 signature by the key over every byte before it
// Nothing may follow the signature; the whole is at most 256 KiB. The hash of a bundle
// (SetBundleHash) names one published version of a set.
namespace setbundle {
inline constexpr char kMagic[] = "ZKSB";
inline constexpr uint16_t kFormatVersion = 1;
inline constexpr size_t kMaxAuthorBytes = 100;
inline constexpr size_t kMaxNameBytes = 64;
inline constexpr size_t kMaxDescriptionBytes = 1000;
inline constexpr size_t kMaxLevels = 99;
inline constexpr size_t kMaxLevelBytes = 65536;
inline constexpr size_t kMaxProofBytes = 65536;
inline constexpr size_t kMaxBundleBytes = 256 * 1024;
} // namespace setbundle

enum class SetLicence : uint8_t {
    CcBySa40 = 0, // the default
    CcBy40 = 1,
    Cc010 = 2,
};
inline constexpr int kSetLicenceCount = 3;
// "CC-BY-SA-4.0", "CC-BY-4.0", "CC0-1.0" (SPDX identifiers; not translated).
const char* SetLicenceId(SetLicence licence);

struct SetBundleLevel {
    std::string level; // the level file's bytes
    std::string proof; // a run file's bytes
};

struct SetBundle {
    Ed25519PublicKey key {};
    std::string author; // Windows-1252 bytes
    std::string name; // Windows-1252 bytes
    std::string description; // Windows-1252 bytes
    SetLicence licence = SetLicence::CcBySa40;
    std::vector<SetBundleLevel> levels;
    Ed25519Signature signature {};
    std::string signedBytes; // every byte before the signature, as read (empty for a bundle built to write)
};

// Reads a bundle strictly: a wrong magic or version, a length out of range, a licence or level
// count out of range, a cut body or bytes after the signature are refused with error saying why
// (a short English phrase). Neither the signature, the set name nor the levels and proofs are
// checked here (VerifySetBundle, IsPublishableSetName and the callers do that), so that a server
// can tell a malformed body from a refused name.
[[nodiscard]] bool ParseSetBundle(std::string_view bytes, SetBundle& bundle, std::string& error);
// Whether the signature is the key's over the signed bytes.
[[nodiscard]] bool VerifySetBundle(const SetBundle& bundle);

// Whether a set may be published under this name: SafeName accepts it and it does not start with
// the community sets' mark '@' (game/CommunitySet.h).
bool IsPublishableSetName(const std::string& name);

// The bundle's bytes with the key's public key and signature. False (bytes empty) when a field
// is out of the form's ranges (the checks of ParseSetBundle), the name is not publishable, the
// whole would pass kMaxBundleBytes, or signing fails.
[[nodiscard]] bool WriteSetBundle(const ProfileKey& key, const SetBundle& bundle, std::string& bytes);

// SHA-256 of the bundle's bytes.
Sha256Digest SetBundleHash(std::string_view bytes);
