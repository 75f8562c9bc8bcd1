// PublishAnswer: the score server's answer to a published set - the set's id and version, or why it was refused.
#pragma once

#include "base/Sha256.h"

#include <cstdint>
#include <string>
#include <string_view>

// Why the server refused a set, from the CODE of its "refused" line.
enum class PublishRefusal {
    None, // not refused
    // The whole set.
    Malformed, // malformed
    BadSignature, // bad-signature
    RateLimited, // rate-limited
    NameTaken, // name-taken: the author's name is another key's
    NameBound, // name-bound: the key already goes by another name
    NameHidden, // name-hidden
    BadSetName, // bad-set-name
    SetNameTaken, // set-name-taken: another author has a set of that name
    // One level, named by its number.
    LevelDoesNotRead, // level-does-not-read
    ProofMalformed, // proof-malformed
    ProofForAnotherLevel, // proof-for-another-level
    ProofRulesDiffer, // proof-rules-differ
    ProofDoesNotComplete, // proof-does-not-complete
    ProofTooLong, // proof-too-long
    Other, // a code this game does not know
};
PublishRefusal PublishRefusalOf(std::string_view code);
// Whether the refusal's line names a level (the codes from level-does-not-read on).
bool IsLevelRefusal(PublishRefusal refusal);

// The answer to POST /api/v1/community is one line, ending in "\n" (a "\r" before it, or no
// line end at all, is allowed):
//   "published " ID " " VERSION " " HASH   the set is stored: its id, the version made (or the
//                                          latest, when the same bundle was sent before) and the
//                                          bundle's hash
//   "refused " CODE " " TEXT               the set was refused
//   "refused " CODE " " N " " TEXT         for the level-bound codes: level N (1..99) was refused
// ID is a decimal uint64 of at least 1, VERSION a decimal uint32 of at least 1 (neither with a
// leading zero or a sign), HASH 64 hexadecimal digits, CODE one or more of a-z, 0-9 and '-' (at
// most 64), TEXT (may be empty) at most 500 bytes without control characters.
struct PublishAnswer {
    enum class Kind { Published, Refused };
    Kind kind = Kind::Refused;
    uint64_t id = 0;
    uint32_t version = 0;
    Sha256Digest hash {};
    PublishRefusal refusal = PublishRefusal::None;
    std::string code; // as sent
    int level = 0; // the level refused (level-bound codes), else 0
    std::string text; // as sent (English, for the debug output)
};

// Reads the answer body strictly. False with error saying why (answer then unspecified).
[[nodiscard]] bool ParsePublishAnswer(std::string_view body, PublishAnswer& answer, std::string& error);
