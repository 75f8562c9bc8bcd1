// RunUploadAnswer: the score server's answer to a body of runs - one line per run, or one refusal of the whole body.
#pragma once

#include "base/Sha256.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Why the server refused a run or a whole body, from the CODE of its "refused" line.
enum class UploadRefusal {
    None, // not refused
    // One run.
    UnknownLevel, // unknown-level
    LevelHashDiffers, // level-hash-differs
    RulesVersionDiffers, // rules-version-differs
    MalformedRun, // malformed-run
    NotCompleted, // not-completed
    DoesNotComplete, // does-not-complete
    UpdatesDiffer, // updates-differ
    ScoreDiffers, // score-differs
    BonusDiffers, // bonus-differs
    LivesDiffer, // lives-differ
    OverCap, // over-cap
    NameDiffers, // name-differs
    HiddenName, // hidden-name
    // The whole body.
    Malformed, // malformed
    BadSignature, // bad-signature
    NameTaken, // name-taken
    TooLarge, // too-large
    TooMany, // too-many
    StoreFailed, // store-failed
    Other, // a code this game does not know
};
UploadRefusal UploadRefusalOf(std::string_view code);

// The parts every "refused" line of the score server shares (this answer's and a published set's,
// game/PublishAnswer.h): a CODE of 1..64 of a-z, 0-9 and '-'; a TEXT of at most 500 bytes without
// control characters.
[[nodiscard]] bool IsAnswerCode(std::string_view code);
[[nodiscard]] bool IsAnswerText(std::string_view text);

// One line of the answer:
//   "verified " RUNID " " SCORE " " UPDATES   the server replayed the run and stored it
//   "known " RUNID " " SCORE " " UPDATES      the same run was stored before
//   "refused " CODE [" " TEXT]                the run (or, as the whole answer, the body) was refused
// RUNID is 64 hexadecimal digits (either case), SCORE a decimal int32 with an optional '-',
// UPDATES a decimal uint32, CODE one or more of a-z, 0-9 and '-', TEXT anything but control
// characters. Every line ends in "\n" (a "\r" before it is allowed).
struct UploadReply {
    enum class Kind { Verified, Known, Refused };
    Kind kind = Kind::Refused;
    Sha256Digest runId {};
    int32_t score = 0;
    uint32_t updates = 0;
    UploadRefusal refusal = UploadRefusal::None;
    std::string code; // as sent, for a code the game does not know
    std::string text; // as sent (English, for the debug output)

    // Answered for good: verified, known, or refused for a reason that sending again does not change.
    bool Final() const { return kind != Kind::Refused || refusal != UploadRefusal::Other; }
};

// The 200 answer to a body of runs: exactly one line per run. False with error saying why when a
// line does not read or the count differs (replies then unspecified).
[[nodiscard]] bool ParseRunUploadAnswer(
    std::string_view body, size_t runs, std::vector<UploadReply>& replies, std::string& error);
// The answer that refuses a whole body: one "refused" line. False when the body is not that.
[[nodiscard]] bool ParseRunUploadRefusal(std::string_view body, UploadReply& refusal);
