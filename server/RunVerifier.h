// RunVerifier: decides whether an uploaded run file is stored, by replaying it on the server's own level files.
#pragma once

#include "server/LevelCatalogue.h"
#include "server/ScoreStore.h"

#include <cstdint>
#include <string>
#include <string_view>

// The replay cap: longer runs are refused before any replay (two hours at 20 ms).
constexpr uint32_t kMaxVerifiedUpdates = 360000;

// Whether a run file's header claims more updates than the cap (read before the rest).
bool RunOverCap(std::string_view bytes);

struct RunVerdict {
    std::string code; // empty: verified; else the refusal code of the answer line ("score-differs" ...)
    std::string text; // a short English phrase for a refusal
    VerifiedRun run; // of a verified run, with its bytes

    bool Verified() const { return code.empty(); }
};

// Checks, in this order: the update cap (read from the header before anything else), that
// the file reads, that its profile is the upload's name byte for byte, that it claims a
// completion, that the catalogue holds its level (by hash; a known set and level number
// with another file is level-hash-differs), then the replay (game/RunCheck.h).
RunVerdict VerifyUploadedRun(std::string_view bytes, const std::string& name, const LevelCatalogue& levels);
