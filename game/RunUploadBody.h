// RunUploadBody: the signed body that sends a profile's runs to the score server for verification.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ProfileKey;

// The body of POST /api/v1/runs (Content-Type application/octet-stream), little-endian and of
// fixed width:
//   0       4      magic "ZKUP"
//   4       2      format version, 1
//   6       32     the player's Ed25519 public key (ProfileKey)
//   38      1 + n  public name: length 1..100, then the bytes (Windows-1252, the profile's name)
//   .       1      run count, 1..32
//   .       4 + n  per run: length 1..65536, then the run file's bytes (docs/run-format.md)
//   end-64  64     Ed25519 signature by the key over every byte before it
// The server reads no body longer than kMaxBodyBytes; the game stays below it.
namespace runupload {
inline constexpr char kMagic[] = "ZKUP";
inline constexpr uint16_t kFormatVersion = 1;
inline constexpr size_t kMaxNameBytes = 100;
inline constexpr size_t kMaxRuns = 32;
inline constexpr size_t kMaxRunBytes = 65536;
inline constexpr size_t kMaxBodyBytes = 65536;
} // namespace runupload

// The size of the body for a name of nameBytes and runs of these sizes.
size_t RunUploadBodySize(size_t nameBytes, const std::vector<size_t>& runBytes);

// The body, signed with the key. False (body empty) when the name or the runs are out of the
// form's ranges or signing fails.
[[nodiscard]] bool WriteRunUploadBody(
    const ProfileKey& key, const std::string& name, const std::vector<std::string>& runs, std::string& body);

// Splits runs, given by their sizes in order, into bodies of at most kMaxRuns runs each and
// below kMaxBodyBytes, keeping the order and filling each body before the next. A run that is
// too long for a body of its own is in no body and listed in tooLong (indices, in order).
struct RunUploadGroups {
    std::vector<std::vector<size_t>> bodies; // indices into the runs
    std::vector<size_t> tooLong;
};
RunUploadGroups GroupRunsForUpload(size_t nameBytes, const std::vector<size_t>& runBytes);
