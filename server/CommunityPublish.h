// CommunityPublish: the checks of a published community set and of the actions on one, and the catalogue's learning of
// published levels.
#pragma once

#include "game/SetAction.h"
#include "game/SetBundle.h"
#include "server/CommunityPath.h"
#include "server/LevelCatalogue.h"
#include "server/ScoreStore.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Why a publication or an action is refused: the answer's status and line
// "refused CODE TEXT", or "refused CODE N TEXT" for a level's fault (level 1-based).
struct SetRefusal {
    int status = 0; // 0: not refused
    std::string code;
    int level = 0;
    std::string text;

    bool Refused() const { return status != 0; }
    std::string Line() const;
};

// The phases of a publication, in the order its refusals are answered (the key's rate and the
// store's look-up of the names run between them):
// the body's form (400 malformed) and signature (403 bad-signature);
SetRefusal ReadPublication(std::string_view body, SetBundle& bundle);
// the author's name as the store would claim it (409 name-taken, 409 name-bound, 403
// name-hidden), the set's name (400 bad-set-name) and its owner (409 set-name-taken);
SetRefusal NameRefusal(const SetBundle& bundle, const PublishResult& names);
// every level in order: it reads whole (422 level-does-not-read), then its proof: the update
// cap before anything else (422 proof-too-long), it reads (422 proof-malformed), it was played
// on this level (422 proof-for-another-level) under these rules (422 proof-rules-differ), and
// it claims a completion its replay confirms (422 proof-does-not-complete). The publication
// the store keeps when every level passes.
SetRefusal CheckLevels(const SetBundle& bundle, std::string_view body, SetPublication& publication);

// The body of an action on the set `id` by the path's kind: its form, set and kind (400
// malformed) and signature (403 bad-signature).
SetRefusal ReadSetAction(std::string_view body, uint64_t id, SetActionKind kind, SetActionRequest& request);

// The catalogue learns a version of set "@ID": its levels by hash, under the set's name
// when it is the latest known.
void LearnSetVersion(LevelCatalogue& catalogue, uint64_t id, uint32_t version, const SetPublication& publication);
// At start: every stored level of the listed sets (ScoreStore::StoredSetLevels).
[[nodiscard]] bool LearnStoredSets(ScoreStore& store, LevelCatalogue& catalogue, std::string& error);
