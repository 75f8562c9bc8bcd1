// SetAction: a player's signed word on a published community set - a rating, a report, or its author's withdrawal.
#pragma once

#include "base/Ed25519.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ProfileKey;

// The body of POST /api/v1/community/ID/rating, .../report and .../withdraw, little-endian and
// of fixed width:
//   0       4      magic "ZKSA"
//   4       2      format version, 1
//   6       32     the player's Ed25519 public key (ProfileKey)
//   38      8      the community set's id
//   46      1      action: 1 rating, 2 report, 3 withdraw (must match the path)
//   47      1      stars: 1..5 for a rating, 0 otherwise
//   48      2 + n  reason: length 0..500, then the bytes (Windows-1252); 1..500 for a report, 0 otherwise
//   .       8      when the player acted, Unix seconds (UTC)
//   end-64  64     Ed25519 signature by the key over every byte before it
// Nothing may follow the signature. The time lets a server tell a replayed old body from a
// new one; a rating replaces the key's earlier rating of the set.
namespace setaction {
inline constexpr char kMagic[] = "ZKSA";
inline constexpr uint16_t kFormatVersion = 1;
inline constexpr size_t kMaxReasonBytes = 500;
inline constexpr size_t kMaxBodyBytes = 1024;
} // namespace setaction

enum class SetActionKind : uint8_t {
    Rating = 1,
    Report = 2,
    Withdraw = 3,
};

struct SetAction {
    Ed25519PublicKey key {};
    uint64_t setId = 0;
    SetActionKind kind = SetActionKind::Rating;
    uint8_t stars = 0;
    std::string reason; // Windows-1252 bytes
    int64_t at = 0;
    Ed25519Signature signature {};
    std::string signedBytes; // as read
};

// Reads a body strictly (as ParseSetBundle): stars and reason must fit the action.
[[nodiscard]] bool ParseSetAction(std::string_view bytes, SetAction& action, std::string& error);
[[nodiscard]] bool VerifySetAction(const SetAction& action);
// The body, signed with the key. False (bytes empty) when a field is out of range or signing fails.
[[nodiscard]] bool WriteSetAction(const ProfileKey& key, const SetAction& action, std::string& bytes);
