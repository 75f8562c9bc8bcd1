// RunVerifier: the checks and the replay of one uploaded run, with the refusal codes of the answer.
#include "server/RunVerifier.h"

#include "game/RunCheck.h"
#include "game/RunFile.h"

namespace {

// Header fields read before the whole file is (docs/run-format.md): magic and updates.
constexpr size_t kUpdatesOffset = 56;

RunVerdict Refused(const char* code, std::string text)
{
    RunVerdict verdict;
    verdict.code = code;
    verdict.text = std::move(text);
    return verdict;
}

const char* CodeOf(RunCheckFailure failure)
{
    switch (failure) {
    case RunCheckFailure::None:
        return "";
    case RunCheckFailure::UnknownLevel:
        return "unknown-level";
    case RunCheckFailure::LevelHashDiffers:
        return "level-hash-differs";
    case RunCheckFailure::RulesVersionDiffers:
        return "rules-version-differs";
    case RunCheckFailure::NoBallStart:
    case RunCheckFailure::ResultDiffers:
        return "does-not-complete";
    case RunCheckFailure::UpdatesDiffer:
        return "updates-differ";
    case RunCheckFailure::ScoreDiffers:
        return "score-differs";
    case RunCheckFailure::BonusDiffers:
        return "bonus-differs";
    case RunCheckFailure::LivesLostDiffer:
        return "lives-differ";
    }
    return "malformed-run";
}

} // namespace

// A run file longer than the cap could not be written, so the file reader would call it
// malformed; the cap is named on its own to tell the player why.
bool RunOverCap(std::string_view bytes)
{
    if (bytes.size() < kUpdatesOffset + 4 || bytes.substr(0, 4) != "ZKRN")
        return false;
    uint32_t updates = 0;
    for (size_t i = 4; i-- > 0;)
        updates = (updates << 8) | static_cast<uint8_t>(bytes[kUpdatesOffset + i]);
    return updates > kMaxVerifiedUpdates;
}

RunVerdict VerifyUploadedRun(std::string_view bytes, const std::string& name, const LevelCatalogue& levels)
{
    if (RunOverCap(bytes))
        return Refused("over-cap", "the run is longer than two hours");
    RunFile run;
    std::string error;
    const std::string file(bytes);
    if (!ParseRunFile(file, run, error))
        return Refused("malformed-run", "the run file does not read: " + error);
    if (run.profile != name)
        return Refused("name-differs", "the run was played under another name");
    if (run.result != RunResult::Completed)
        return Refused("not-completed", "the run does not complete the level");
    // The run's own set and level when the file is that one (two sets may share a file).
    const CatalogueLevel* named = levels.BySetLevel(run.set, run.level);
    const CatalogueLevel* level = named && named->hash == run.levelHash ? named : levels.ByHash(run.levelHash);
    if (level == nullptr) {
        if (named != nullptr)
            return Refused("level-hash-differs", "the level differs from the server's");
        return Refused("unknown-level", "the server does not know the level");
    }
    const RunCheck check = VerifyRun(run, &level->bytes);
    if (!check.Verified())
        return Refused(CodeOf(check.failure), RunCheckFailureText(check.failure));

    RunVerdict verdict;
    verdict.run = { Sha256Of(bytes), level->hash, level->set, level->number, run.score, run.updates, file };
    return verdict;
}
