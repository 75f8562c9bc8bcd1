// CommunityPath: the paths of the community sets' POST requests and the size of their bodies.
#pragma once

#include "game/SetAction.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// POST /api/v1/community publishes; POST /api/v1/community/ID/rating, .../report and
// .../withdraw act on a set (docs/server.md "Community sets").
inline constexpr std::string_view kCommunityPath = "/api/v1/community";

// Both read the path only (no query: ScoreService passes TargetPath's); any bytes are safe.
// The largest body a POST to the path may carry: kMaxBundleBytes for a publication,
// setaction::kMaxBodyBytes for an action, 0 for any other path.
size_t CommunityBodyLimit(std::string_view path);
// The set id and action of "/api/v1/community/ID/rating|report|withdraw" (ID as in
// CommunitySetId: decimal without a leading zero, at least 1). False for any other path.
bool ParseCommunityActionPath(std::string_view path, uint64_t& id, SetActionKind& kind);
