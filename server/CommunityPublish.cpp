// CommunityPublish: the publication's phases, the proofs' replay, the actions' bodies and the catalogue's community
// levels.
#include "server/CommunityPublish.h"

#include "game/CommunitySet.h"
#include "game/LevelCheck.h"
#include "game/RulesVersion.h"
#include "game/RunCheck.h"
#include "game/RunFile.h"
#include "server/RunVerifier.h"

namespace {

// Level 0 marks a refusal that is not about one level, so Line leaves the number out.
SetRefusal Refusal(int status, const char* code, std::string text, int level = 0)
{
    return { status, code, level, std::move(text) };
}

SetRefusal LevelRefusal(int level, const char* code, std::string text)
{
    return Refusal(422, code, std::move(text), level);
}

// One level and its proof (number 1-based).
SetRefusal CheckLevel(int number, const SetBundleLevel& level)
{
    // The size is checked before CheckLevelBytes, so an oversized file is refused without being
    // read.
    if (level.level.size() > LevelCatalogue::kMaxLevelBytes || CheckLevelBytes(level.level) != LevelFault::None)
        return LevelRefusal(number, "level-does-not-read", "the level file is not a whole playable level");
    // The cap comes before parsing, so an overlong proof is never parsed.
    if (RunOverCap(level.proof))
        return LevelRefusal(number, "proof-too-long", "the proof is longer than two hours");
    RunFile run;
    std::string error;
    if (!ParseRunFile(level.proof, run, error))
        return LevelRefusal(number, "proof-malformed", "the proof does not read: " + error);
    // Comparing the hash ties the proof to these exact level bytes.
    if (run.levelHash != Sha256Of(level.level))
        return LevelRefusal(number, "proof-for-another-level", "the proof was played on another level");
    if (run.rulesVersion != kRulesVersion)
        return LevelRefusal(number, "proof-rules-differ", "the proof was played under other rules");
    if (run.result != RunResult::Completed)
        return LevelRefusal(number, "proof-does-not-complete", "the proof does not claim a completion");
    // The full replay runs only after the cheaper checks pass. A replay that fails gets the same
    // code as a proof that does not claim completion, and its failure text is added to the
    // message.
    const RunCheck check = VerifyRun(run, &level.level);
    if (!check.Verified())
        return LevelRefusal(number, "proof-does-not-complete",
            std::string("the proof's replay differs: ") + RunCheckFailureText(check.failure));
    // A default SetRefusal has status 0, which means the level passed.
    return {};
}

} // namespace

std::string SetRefusal::Line() const
{
    // With code "proof-malformed", level 2 and text "x", this gives "refused proof-malformed 2
    // x\n". At level 0 it gives "refused proof-malformed x\n".
    return "refused " + code + (level > 0 ? " " + std::to_string(level) : std::string()) + " " + text + "\n";
}

SetRefusal ReadPublication(std::string_view body, SetBundle& bundle)
{
    std::string error;
    if (!ParseSetBundle(body, bundle, error))
        return Refusal(400, "malformed", error);
    if (!VerifySetBundle(bundle))
        return Refusal(403, "bad-signature", "the signature is not the key's");
    return {};
}

SetRefusal NameRefusal(const SetBundle& bundle, const PublishResult& names)
{
    // The author's claim is judged first. Only Owned goes on to the set-name checks.
    switch (names.claim) {
    case NameClaim::Owned:
        break;
    case NameClaim::Taken:
        return Refusal(409, "name-taken", "another key owns the author's name");
    case NameClaim::KeyBound:
        return Refusal(409, "name-bound", "this key belongs to another name");
    case NameClaim::Hidden:
        return Refusal(403, "name-hidden", "the author's name is hidden");
    }
    // The set name's form is checked before its ownership, so a badly formed name gets 400 even if
    // it is also taken.
    if (!IsPublishableSetName(bundle.name))
        return Refusal(400, "bad-set-name", "the set's name is not a safe folder name or starts with @");
    if (names.setNameTaken)
        return Refusal(409, "set-name-taken", "another author has a set of that name");
    return {};
}

SetRefusal CheckLevels(const SetBundle& bundle, std::string_view body, SetPublication& publication)
{
    // The first failing level stops the loop. publication is written only after every level
    // passes.
    for (size_t n = 0; n < bundle.levels.size(); ++n) {
        SetRefusal refusal = CheckLevel(static_cast<int>(n + 1), bundle.levels[n]);
        if (refusal.Refused())
            return refusal;
    }
    publication.key = bundle.key;
    publication.author = bundle.author;
    publication.name = bundle.name;
    publication.description = bundle.description;
    publication.licence = static_cast<uint8_t>(bundle.licence);
    // The hash is taken over the whole signed body, and the body is kept byte for byte.
    publication.hash = SetBundleHash(body);
    publication.bundle = std::string(body);
    // Cleared so that a reused publication keeps none of its earlier levels.
    publication.levels.clear();
    for (const SetBundleLevel& level : bundle.levels)
        publication.levels.push_back({ Sha256Of(level.level), level.level, level.proof });
    return {};
}

SetRefusal ReadSetAction(std::string_view body, uint64_t id, SetActionKind kind, SetActionRequest& request)
{
    SetAction action;
    std::string error;
    if (!ParseSetAction(body, action, error))
        return Refusal(400, "malformed", error);
    // The body must name the same set and action as the path, so a body signed for one set or
    // action is refused on another's path. This is checked before the signature.
    if (action.setId != id || action.kind != kind)
        return Refusal(400, "malformed", "the body names another set or action than the path");
    if (!VerifySetAction(action))
        return Refusal(403, "bad-signature", "the signature is not the key's");
    request = { action.kind, action.setId, action.key, action.stars, action.reason };
    return {};
}

void LearnSetVersion(LevelCatalogue& catalogue, uint64_t id, uint32_t version, const SetPublication& publication)
{
    const std::string set = CommunitySetName(id);
    std::vector<CatalogueLevel> levels;
    for (size_t n = 0; n < publication.levels.size(); ++n) {
        const SetPublication::Level& level = publication.levels[n];
        // Levels are numbered from 1 in publication order under the set's name from
        // CommunitySetName.
        levels.push_back({ set, static_cast<uint16_t>(n + 1), level.hash, level.bytes, std::nullopt });
    }
    catalogue.AddSetVersion(set, version, std::move(levels));
}

bool LearnStoredSets(ScoreStore& store, LevelCatalogue& catalogue, std::string& error)
{
    std::vector<StoredSetLevel> stored;
    if (!store.StoredSetLevels(stored, error))
        return false;
    // Rows come by set, version and number: one version at a time, oldest first.
    for (size_t at = 0; at < stored.size();) {
        const uint64_t id = stored[at].setId;
        const uint32_t version = stored[at].version;
        const std::string set = CommunitySetName(id);
        std::vector<CatalogueLevel> levels;
        // Groups consecutive rows that share a set and a version; each group becomes one
        // AddSetVersion call.
        for (; at < stored.size() && stored[at].setId == id && stored[at].version == version; ++at)
            levels.push_back(
                { set, stored[at].number, Sha256Of(stored[at].bytes), std::move(stored[at].bytes), std::nullopt });
        catalogue.AddSetVersion(set, version, std::move(levels));
    }
    return true;
}
