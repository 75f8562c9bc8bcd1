// RunUpload: the body of POST /api/v1/runs - a player's key and name, run files, and the key's signature - and its
// reading.
#pragma once

#include "base/Ed25519.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The binary form, all numbers little-endian and of fixed width:
//   0       4      magic "ZKUP"
//   4       2      format version, 1
//   6       32     the player's Ed25519 public key
//   38      1 + n  public name: length 1..100, then the bytes (Windows-1252, as the profile name)
//   .       1      run count, 1..32
//   .       4 + n  per run: length 1..65536, then a run file's bytes (docs/run-format.md)
//   end-64  64     Ed25519 signature by the key over every byte before it
// Nothing may follow the signature. The run files themselves are read later, one by one,
// so that one bad run is refused alone.
struct RunUpload {
    static constexpr uint16_t kFormatVersion = 1;
    static constexpr size_t kMaxNameBytes = 100;
    static constexpr size_t kMaxRuns = 32;
    static constexpr size_t kMaxRunBytes = 65536;
    static constexpr size_t kMaxBodyBytes = 65536; // the whole body, as the server reads it

    Ed25519PublicKey key {};
    std::string name; // Windows-1252 bytes
    std::vector<std::string_view> runs; // views into the body read
    Ed25519Signature signature {};
    std::string_view signedBytes; // every byte before the signature
};

// Reads the body strictly (views into body, which must outlive the result). False with a
// short English reason on a wrong magic or version, a length out of range, a cut body or
// bytes after the signature. The signature is not checked here (VerifyRunUpload).
[[nodiscard]] bool ParseRunUpload(std::string_view body, RunUpload& upload, std::string& error);
// Whether the signature is the key's over the signed bytes.
[[nodiscard]] bool VerifyRunUpload(const RunUpload& upload);

// The body for these runs, signed with the private key (its public key goes in). False only
// when signing fails or a field is out of range.
[[nodiscard]] bool WriteRunUpload(const Ed25519PrivateKey& privateKey, const std::string& name,
    const std::vector<std::string>& runs, std::string& body);

// The name with Windows-1252 letters folded to lower case (A-Z, the accented capitals
// 0xC0..0xDE but 0xD7, and 0x8A, 0x8C, 0x8E, 0x9F): two names that fold alike are one name.
std::string FoldName1252(std::string_view name);
