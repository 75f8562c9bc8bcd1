// ScoreService: the rate limit, routing and the answers.
#include "server/ScoreService.h"

#include "base/TextCoding.h"
#include "server/CommunityPublish.h"
#include "server/GameAnswer.h"
#include "server/LeaderboardPage.h"
#include "server/LevelCatalogue.h"
#include "server/RunUpload.h"
#include "server/RunVerifier.h"
#include "server/ServerLog.h"

#include <ctime>

namespace {

// Pages may be cached for ten seconds; the policy header allows no resource kind except inline
// style, and nosniff keeps the HTML type fixed.
HttpReply HtmlReply(std::string page)
{
    HttpReply reply;
    reply.headers.emplace_back("Cache-Control", "max-age=10");
    reply.contentType = "text/html; charset=utf-8";
    reply.body = std::move(page);
    reply.headers.emplace_back("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return reply;
}

// An error line from FormatErrorLine with the given status, marked no-store so a retry is not
// answered from a cache.
HttpReply ErrorReply(int status, std::string_view reason)
{
    HttpReply reply;
    reply.status = status;
    reply.body = FormatErrorLine(reason);
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

// The verified-run routes.
constexpr std::string_view kRunsPath = "/api/v1/runs";

} // namespace

// The refusal line has the form 'refused CODE TEXT', the same shape HandleRunUpload writes for a
// single run, so a client reads one format for a whole refusal and for each run.
HttpReply RefusedReply(int status, std::string_view code, std::string_view text)
{
    HttpReply reply;
    reply.status = status;
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = "refused " + std::string(code) + " " + std::string(text) + "\n";
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

namespace {

// One answer line per stored run: the word, the run's id in hex, its score and its update count,
// e.g. 'verified <id> 1200 5400'.
std::string AnswerLine(const char* word, const RunVerdict& verdict)
{
    return std::string(word) + " " + Sha256Hex(verdict.run.id) + " " + std::to_string(verdict.run.score) + " "
        + std::to_string(verdict.run.updates) + "\n";
}

} // namespace

// levels and keyLimiter may be null: the boards then answer 404, uploads are not limited per key,
// and runs are checked against an empty catalogue; the boards reader is added later through
// AttachBoards.
ScoreService::ScoreService(ScoreStore& store, GroupCommitter& committer, RateLimiter& limiter, std::string version,
    LevelCatalogue* levels, RateLimiter* keyLimiter)
    : m_store(store)
    , m_committer(committer)
    , m_limiter(limiter)
    , m_version(std::move(version))
    , m_catalogue(levels)
    , m_keyLimiter(keyLimiter)
{
}

// The runs route takes up to 65536 bytes; every other target gets its path's community limit, and
// Handle treats a limit above 0 as a community POST route.
size_t ScoreService::BodyLimit(std::string_view target)
{
    return TargetPath(target) == kRunsPath ? RunUpload::kMaxBodyBytes : CommunityBodyLimit(TargetPath(target));
}

HttpReply ScoreService::Handle(const HttpRequest& request)
{
    const std::string_view method = request.method;
    const std::string_view target = request.target;
    // The per-address limit comes before any routing or parsing, so every request, including HEAD
    // and requests refused later, takes a token; a refusal asks the client to wait one second.
    if (!m_limiter.Allow(request.client, RateLimiter::Clock::now())) {
        HttpReply reply = ErrorReply(429, "too many requests");
        reply.headers.emplace_back("Retry-After", "1");
        return reply;
    }
    // POST reaches only the runs route or a path with a community body limit; any other POST, like
    // every method other than GET or HEAD, gets 405.
    if (method == "POST" && TargetPath(target) == kRunsPath)
        return HandleRunUpload(request);
    if (method == "POST" && CommunityBodyLimit(TargetPath(target)) > 0)
        return HandleCommunityPost(request);
    const bool head = method == "HEAD";
    if (method != "GET" && !head) {
        HttpReply reply = ErrorReply(405, "method not allowed");
        reply.headers.emplace_back("Allow", "GET, HEAD");
        return reply;
    }

    // Community GET targets are tried first, so they never reach the game's query parser.
    if (const CommunityQuery community = ParseCommunityQuery(target); community.route != CommunityRoute::NotFound)
        return HandleCommunityGet(community, head);
    // A target that the game parser does not know falls through to the verified boards, which
    // answer 404 themselves for an unknown path.
    GameQuery query = ParseGameQuery(target);
    HttpReply reply;
    switch (query.route) {
    case GameRoute::NotFound:
        return HandleBoards(ParseBoardPath(target));
    case GameRoute::Version:
        // A cache in front may answer this for a minute.
        reply.headers.emplace_back("Cache-Control", "max-age=60");
        reply.body = FormatVersionLine(m_version);
        return reply;
    case GameRoute::Leaderboard: {
        HomePage home;
        std::string error;
        // A failed read is logged with its reason, while the client sees only a 503.
        if (!ReadHome(home, error)) {
            WriteLogLine("zonderik-server: reading the leaderboard failed: " + error);
            return ErrorReply(503, "scores cannot be read now");
        }
        return HtmlReply(RenderHomePage(home));
    }
    case GameRoute::Upload: {
        // HEAD is refused with 405 and Allow: GET, because this GET stores scores and HEAD is
        // meant to have no effect.
        if (head) {
            HttpReply refused = ErrorReply(405, "an upload needs GET");
            refused.headers.emplace_back("Allow", "GET");
            return refused;
        }
        if (!query.error.empty())
            return ErrorReply(400, query.error);
        std::vector<RankedScore> best;
        std::string error;
        // The pairs are stored through the group committer, not the store directly; best then
        // holds the ranking that goes back as score lines.
        if (!m_committer.Submit(query.pairs, best, error)) {
            WriteLogLine("zonderik-server: storing an upload failed: " + error);
            return ErrorReply(503, "scores cannot be stored now");
        }
        reply.headers.emplace_back("Cache-Control", "no-store");
        reply.body = FormatScoreLines(best);
        return reply;
    }
    }
    // Reached only for a GameRoute value that the switch does not name; every named case returns.
    return ErrorReply(404, "not found");
}

// Verified boards: the game's record lines, run files and the pages of sets and levels.

namespace {

// Board read failures are logged in full and answered with the store-failed refusal line.
HttpReply ReadFailed(const std::string& error)
{
    WriteLogLine("zonderik-server: reading the boards failed: " + error);
    return RefusedReply(503, "store-failed", "the boards cannot be read now");
}

// One line per board entry, e.g. 'record 3 <run hex> 1200 5400 <name>', with the name passed
// through EncodeAnswerName.
std::string EntryLine(const char* kind, uint16_t number, const BoardEntry& entry)
{
    return std::string(kind) + " " + std::to_string(number) + " " + Sha256Hex(entry.run) + " "
        + std::to_string(entry.score) + " " + std::to_string(entry.updates) + " " + EncodeAnswerName(entry.name) + "\n";
}

PageLevel PageLevelOf(const CatalogueLevel& level)
{
    return { level.set, level.number, level.hash };
}

} // namespace

void ScoreService::AttachBoards(BoardReader& boards)
{
    m_boards = &boards;
}

HttpReply ScoreService::HandleBoards(const BoardPath& path)
{
    // The boards need both the reader and the catalogue; without either, every board path gets
    // 404, just as an unknown path does.
    if (path.route == BoardRoute::NotFound || m_boards == nullptr || m_catalogue == nullptr)
        return ErrorReply(404, "not found");
    switch (path.route) {
    case BoardRoute::SetRecords:
        return SetRecords(path);
    case BoardRoute::RunFile:
        return RunFile(path);
    case BoardRoute::SetPage:
        return SetPageReply(path.set);
    case BoardRoute::LevelPage:
        return LevelPageReply(path.digest);
    case BoardRoute::NotFound:
        break;
    }
    return ErrorReply(404, "not found");
}

HttpReply ScoreService::SetRecords(const BoardPath& path)
{
    // A malformed path is refused before the catalogue is consulted; a set with no levels here
    // gets 404.
    if (!path.error.empty())
        return RefusedReply(400, "malformed", path.error);
    const std::vector<const CatalogueLevel*> levels = m_catalogue->LevelsOf(path.set);
    if (levels.empty())
        return RefusedReply(404, "unknown-set", "no level set of that name here");
    HttpReply reply;
    reply.contentType = "text/plain; charset=utf-8";
    reply.headers.emplace_back("Cache-Control", "no-store");
    std::string error;
    std::vector<BoardEntry> best;
    std::vector<BoardEntry> fastest;
    std::optional<BoardRank> rank;
    // For each level in the catalogue's order: a 'level' line with its number, hash and par ('-'
    // when it has none), then the best-score and fewest-updates entries when those boards are not
    // empty, then a 'rank' line when the request named a key and RankOf found a rank.
    for (const CatalogueLevel* level : levels) {
        const std::string number = std::to_string(level->number);
        reply.body += "level " + number + " " + Sha256Hex(level->hash) + " "
            + (level->par ? std::to_string(*level->par) : "-") + "\n";
        if (!m_boards->LevelBoard(BoardReader::Board::BestScore, level->hash, 1, best, error)
            || !m_boards->LevelBoard(BoardReader::Board::FewestUpdates, level->hash, 1, fastest, error)
            || (path.key && !m_boards->RankOf(level->hash, *path.key, rank, error)))
            return ReadFailed(error);
        if (!best.empty())
            reply.body += EntryLine("record", level->number, best.front());
        if (!fastest.empty())
            reply.body += EntryLine("fastest", level->number, fastest.front());
        if (path.key && rank) {
            reply.body += "rank " + number + " " + std::to_string(rank->rank) + " " + std::to_string(rank->count) + " "
                + std::to_string(rank->score) + "\n";
        }
    }
    return reply;
}

// False from RunBytes is a store failure (503); true with no bytes means there is no such run
// (404).
HttpReply ScoreService::RunFile(const BoardPath& path)
{
    std::optional<std::string> bytes;
    std::string error;
    if (!m_boards->RunBytes(path.digest, bytes, error))
        return ReadFailed(error);
    if (!bytes)
        return RefusedReply(404, "unknown-run", "no run with that id here");
    HttpReply reply;
    reply.contentType = "application/octet-stream";
    reply.body = std::move(*bytes);
    const std::string id = Sha256Hex(path.digest);
    // The download is named after the run's hex id with a .run extension.
    reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + id + ".run\"");
    // A run's bytes never change, but an administrator may hide it.
    reply.headers.emplace_back("Cache-Control", "max-age=300");
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return reply;
}

bool ScoreService::ReadHome(HomePage& home, std::string& error)
{
    // Without boards or a catalogue, the page shows only the unverified scores; failing to read
    // those fails the whole page.
    if (!m_store.Best(kPageEntries, home.unverified, error))
        return false;
    if (m_boards == nullptr || m_catalogue == nullptr)
        return true;
    home.sets = m_catalogue->Sets();
    std::vector<BoardReader::LevelBest> records;
    std::string boardsError;
    if (!m_boards->RecentRecords(kRecentRecords, records, boardsError)) {
        // The old entries are still worth showing.
        WriteLogLine("zonderik-server: reading the boards failed: " + boardsError);
        home.recordsMissing = true;
        return true;
    }
    for (BoardReader::LevelBest& record : records) {
        HomePage::Record line;
        // A record whose level hash is not in the catalogue keeps a default-constructed level.
        if (const CatalogueLevel* level = m_catalogue->ByHash(record.level))
            line.level = PageLevelOf(*level);
        line.entry = std::move(record.entry);
        home.records.push_back(std::move(line));
    }
    return true;
}

HttpReply ScoreService::SetPageReply(const std::string& set)
{
    const std::vector<const CatalogueLevel*> levels = m_catalogue->LevelsOf(set);
    if (levels.empty())
        return RefusedReply(404, "unknown-set", "no level set of that name here");
    SetPage page;
    page.set = set;
    std::vector<Sha256Digest> hashes;
    std::string error;
    std::vector<BoardEntry> entries;
    // Each level costs two board reads of one entry each, so a set page makes two reads per level
    // plus the totals and completions over all the set's hashes.
    for (const CatalogueLevel* level : levels) {
        hashes.push_back(level->hash);
        SetPage::Level line { PageLevelOf(*level), std::nullopt, std::nullopt, level->par };
        if (!m_boards->LevelBoard(BoardReader::Board::BestScore, level->hash, 1, entries, error))
            return ReadFailed(error);
        if (!entries.empty())
            line.record = entries.front();
        if (!m_boards->LevelBoard(BoardReader::Board::FewestUpdates, level->hash, 1, entries, error))
            return ReadFailed(error);
        if (!entries.empty())
            line.fastest = entries.front();
        page.levels.push_back(std::move(line));
    }
    // Totals and completions are read once for every level hash of the set, with kPageEntries as
    // their count.
    if (!m_boards->SetTotals(hashes, kPageEntries, page.totals, error)
        || !m_boards->SetCompletions(hashes, kPageEntries, page.completions, error))
        return ReadFailed(error);
    return HtmlReply(RenderSetPage(page));
}

HttpReply ScoreService::LevelPageReply(const Sha256Digest& hash)
{
    // Only a hash the catalogue knows gets a page; both boards are read with up to kPageEntries
    // entries.
    const CatalogueLevel* level = m_catalogue->ByHash(hash);
    if (level == nullptr)
        return RefusedReply(404, "unknown-level", "no level with that hash here");
    LevelPage page { PageLevelOf(*level), level->par, {}, {} };
    std::string error;
    if (!m_boards->LevelBoard(BoardReader::Board::BestScore, hash, kPageEntries, page.best, error)
        || !m_boards->LevelBoard(BoardReader::Board::FewestUpdates, hash, kPageEntries, page.fastest, error))
        return ReadFailed(error);
    return HtmlReply(RenderLevelPage(page));
}
HttpReply ScoreService::HandleRunUpload(const HttpRequest& request)
{
    // The size is checked before parsing; the 65536 in the text is kMaxBodyBytes.
    if (request.body.size() > RunUpload::kMaxBodyBytes)
        return RefusedReply(413, "too-large", "the body is longer than 65536 bytes");
    RunUpload upload;
    std::string error;
    if (!ParseRunUpload(request.body, upload, error))
        return RefusedReply(400, "malformed", error);
    // The signature is checked before the key's limit is charged, so only uploads signed by a key
    // use up that key's tokens.
    if (!VerifyRunUpload(upload))
        return RefusedReply(403, "bad-signature", "the signature is not the key's");
    HttpReply refused;
    if (!KeyAllowed(upload.key, "too-many", "too many uploads for this key", refused))
        return refused;

    // A default-constructed catalogue is passed when none is attached, so VerifyUploadedRun always
    // has a catalogue to search.
    static const LevelCatalogue noLevels;
    std::vector<RunVerdict> verdicts;
    RunSubmission submission;
    submission.key = upload.key;
    submission.name = upload.name;
    // Every run gets a verdict in upload order, but only verified runs go into the submission; the
    // submission is sent even when no run verified, so the name claim is still decided.
    for (std::string_view run : upload.runs) {
        verdicts.push_back(VerifyUploadedRun(run, upload.name, m_catalogue ? *m_catalogue : noLevels));
        const RunVerdict& verdict = verdicts.back();
        if (verdict.Verified())
            submission.runs.push_back(verdict.run);
    }
    RunSubmissionResult result;
    if (!m_committer.SubmitRuns(submission, result, error)) {
        WriteLogLine("zonderik-server: storing runs failed: " + error);
        return RefusedReply(503, "store-failed", "runs cannot be stored now");
    }
    // A name owned by another key, or a key bound to another name, refuses the whole upload, and
    // none of its runs is answered.
    if (result.claim == NameClaim::Taken)
        return RefusedReply(409, "name-taken", "another key owns the name");
    if (result.claim == NameClaim::KeyBound)
        return RefusedReply(409, "name-taken", "this key belongs to another name");

    HttpReply reply;
    reply.contentType = "text/plain; charset=utf-8";
    reply.headers.emplace_back("Cache-Control", "no-store");
    size_t stored = 0;
    // stored counts the verified runs seen so far and indexes result.added, which follows
    // submission.runs: with verdicts verified, refused, verified, the lines use added[0] and
    // added[1], and a false entry answers 'known'. A hidden name refuses every run alike, and
    // stored never advances.
    for (const RunVerdict& verdict : verdicts) {
        if (result.claim == NameClaim::Hidden)
            reply.body += "refused hidden-name the name is hidden\n";
        else if (!verdict.Verified())
            reply.body += "refused " + verdict.code + " " + verdict.text + "\n";
        else
            reply.body += AnswerLine(result.added[stored++] ? "verified" : "known", verdict);
    }
    return reply;
}

bool ScoreService::KeyAllowed(const Ed25519PublicKey& key, const char* code, const char* text, HttpReply& refused)
{
    // Keys are limited by their hex form, used as the address in a second limiter; when none is
    // attached every key is allowed. Callers pass their own code and text.
    if (m_keyLimiter == nullptr
        || m_keyLimiter->Allow(HexEncode(std::string_view(reinterpret_cast<const char*>(key.data()), key.size())),
            RateLimiter::Clock::now()))
        return true;
    refused = RefusedReply(429, code, text);
    refused.headers.emplace_back("Retry-After", "1");
    return false;
}

// Community sets: publishing, rating, reporting and withdrawing.

namespace {

// A refusal from the community readers carries its own status and line.
HttpReply CommunityReply(const SetRefusal& refusal)
{
    HttpReply reply;
    reply.status = refusal.status;
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = refusal.Line();
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

HttpReply CommunityAnswer(std::string line)
{
    HttpReply reply;
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = std::move(line) + "\n";
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

HttpReply StoreFailed(const std::string& error)
{
    WriteLogLine("zonderik-server: storing a community set failed: " + error);
    return RefusedReply(503, "store-failed", "the set cannot be stored now");
}

// Seconds since the epoch, read again at each store call.
int64_t Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

} // namespace

HttpReply ScoreService::HandleCommunityPost(const HttpRequest& request)
{
    const std::string_view path = TargetPath(request.target);
    // The limit is the one for this path; an action path goes to SetActionReply, and every other
    // community POST path is handled as a publication.
    if (request.body.size() > CommunityBodyLimit(path))
        return RefusedReply(413, "too-large", "the body is over the limit");
    uint64_t id = 0;
    SetActionKind kind {};
    if (ParseCommunityActionPath(path, id, kind))
        return SetActionReply(request, id, kind);
    return PublishSetReply(request);
}

HttpReply ScoreService::PublishSetReply(const HttpRequest& request)
{
    SetBundle bundle;
    SetRefusal refusal = ReadPublication(request.body, bundle);
    if (refusal.Refused())
        return CommunityReply(refusal);
    HttpReply refused;
    if (!KeyAllowed(bundle.key, "rate-limited", "too many uploads for this key", refused))
        return refused;

    // The names first, as the store would claim them, so that a refused name costs no replay.
    SetPublication publication;
    publication.key = bundle.key;
    publication.author = bundle.author;
    publication.name = bundle.name;
    PublishResult result;
    std::string error;
    // With checkOnly true, result holds only the name checks; NameRefusal reads them, and
    // CheckLevels runs only when they pass.
    const auto check
        = [&](ScoreStore& store, std::string& why) { return store.PublishSet(publication, Now(), true, result, why); };
    if (!m_committer.Call(check, error))
        return StoreFailed(error);
    refusal = NameRefusal(bundle, result);
    if (!refusal.Refused())
        refusal = CheckLevels(bundle, request.body, publication);
    if (refusal.Refused())
        return CommunityReply(refusal);

    // The names are checked again inside the storing transaction: another upload may have
    // taken one meanwhile.
    const auto publish
        = [&](ScoreStore& store, std::string& why) { return store.PublishSet(publication, Now(), false, result, why); };
    if (!m_committer.Call(publish, error))
        return StoreFailed(error);
    refusal = NameRefusal(bundle, result);
    if (refusal.Refused())
        return CommunityReply(refusal);
    // After storing, an attached catalogue is told the new id and version; the answer line then
    // reads 'published ID VERSION HASH'.
    if (m_catalogue)
        LearnSetVersion(*m_catalogue, result.id, result.version, publication);
    return CommunityAnswer(
        "published " + std::to_string(result.id) + " " + std::to_string(result.version) + " " + Sha256Hex(result.hash));
}

HttpReply ScoreService::SetActionReply(const HttpRequest& request, uint64_t id, SetActionKind kind)
{
    SetActionRequest action;
    // The body is read against the id and kind taken from the path; the key limit follows, with
    // its own refusal text.
    const SetRefusal refusal = ReadSetAction(request.body, id, kind, action);
    if (refusal.Refused())
        return CommunityReply(refusal);
    HttpReply refused;
    if (!KeyAllowed(action.key, "rate-limited", "too many requests for this key", refused))
        return refused;
    SetActionResult result;
    std::string error;
    const auto act = [&](ScoreStore& store, std::string& why) { return store.ActOnSet(action, Now(), result, why); };
    if (!m_committer.Call(act, error))
        return StoreFailed(error);
    const std::string setId = std::to_string(id);
    // Any store outcome other than Done ends the request with its refusal, before the kind's
    // answer.
    switch (result.outcome) {
    case SetActionOutcome::UnknownSet:
        return RefusedReply(404, "unknown-set", "no community set with that id here");
    case SetActionOutcome::NameHidden:
        return RefusedReply(403, "name-hidden", "the player's name is hidden");
    case SetActionOutcome::NotAuthor:
        return RefusedReply(403, "not-author", "only the set's author may withdraw it");
    case SetActionOutcome::Done:
        break;
    }
    switch (kind) {
    // A rating answer gives the stars sent, then the set's rating100 and ratings count as the
    // store returned them, e.g. 'rated 7 4 425 12'.
    case SetActionKind::Rating:
        return CommunityAnswer("rated " + setId + " " + std::to_string(action.stars) + " "
            + std::to_string(result.rating100) + " " + std::to_string(result.ratings));
    case SetActionKind::Report:
        return CommunityAnswer("reported " + setId);
    case SetActionKind::Withdraw:
        break;
    }
    // Withdraw leaves the switch and reaches this answer.
    return CommunityAnswer("withdrawn " + setId);
}
