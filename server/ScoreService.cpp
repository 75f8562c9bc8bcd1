// ScoreService: the rate limit, routing and the answers.
#include "server/ScoreService.h"

#include "base/TextCoding.h"
#include "server/GameAnswer.h"
#include "server/LeaderboardPage.h"
#include "server/RunUpload.h"
#include "server/RunVerifier.h"
#include "server/ServerLog.h"

namespace {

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

// A refusal of a whole run upload: nothing stored.
HttpReply RefusedReply(int status, std::string_view code, std::string_view text)
{
    HttpReply reply;
    reply.status = status;
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = "refused " + std::string(code) + " " + std::string(text) + "\n";
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

std::string AnswerLine(const char* word, const RunVerdict& verdict)
{
    return std::string(word) + " " + Sha256Hex(verdict.run.id) + " " + std::to_string(verdict.run.score) + " "
        + std::to_string(verdict.run.updates) + "\n";
}

} // namespace

ScoreService::ScoreService(ScoreStore& store, GroupCommitter& committer, RateLimiter& limiter, std::string version,
    const LevelCatalogue* levels, RateLimiter* keyLimiter)
    : m_store(store)
    , m_committer(committer)
    , m_limiter(limiter)
    , m_version(std::move(version))
    , m_levels(levels)
    , m_keyLimiter(keyLimiter)
{
}

size_t ScoreService::BodyLimit(std::string_view target)
{
    return TargetPath(target) == kRunsPath ? RunUpload::kMaxBodyBytes : 0;
}

HttpReply ScoreService::Handle(const HttpRequest& request)
{
    const std::string_view method = request.method;
    const std::string_view target = request.target;
    if (!m_limiter.Allow(request.client, RateLimiter::Clock::now())) {
        HttpReply reply = ErrorReply(429, "too many requests");
        reply.headers.emplace_back("Retry-After", "1");
        return reply;
    }
    if (method == "POST" && TargetPath(target) == kRunsPath)
        return HandleRunUpload(request);
    const bool head = method == "HEAD";
    if (method != "GET" && !head) {
        HttpReply reply = ErrorReply(405, "method not allowed");
        reply.headers.emplace_back("Allow", "GET, HEAD");
        return reply;
    }

    GameQuery query = ParseGameQuery(target);
    HttpReply reply;
    switch (query.route) {
    case GameRoute::NotFound:
        return ErrorReply(404, "not found");
    case GameRoute::Version:
        // A cache in front may answer this for a minute.
        reply.headers.emplace_back("Cache-Control", "max-age=60");
        reply.body = FormatVersionLine(m_version);
        return reply;
    case GameRoute::Leaderboard: {
        std::vector<RankedScore> best;
        std::string error;
        if (!m_store.Best(kPageEntries, best, error)) {
            WriteLogLine("zonderik-server: reading the leaderboard failed: " + error);
            return ErrorReply(503, "scores cannot be read now");
        }
        reply.headers.emplace_back("Cache-Control", "max-age=10");
        reply.contentType = "text/html; charset=utf-8";
        reply.body = RenderLeaderboardPage(best);
        reply.headers.emplace_back("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
        reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
        return reply;
    }
    case GameRoute::Upload: {
        if (head) {
            HttpReply refused = ErrorReply(405, "an upload needs GET");
            refused.headers.emplace_back("Allow", "GET");
            return refused;
        }
        if (!query.error.empty())
            return ErrorReply(400, query.error);
        std::vector<RankedScore> best;
        std::string error;
        if (!m_committer.Submit(query.pairs, best, error)) {
            WriteLogLine("zonderik-server: storing an upload failed: " + error);
            return ErrorReply(503, "scores cannot be stored now");
        }
        reply.headers.emplace_back("Cache-Control", "no-store");
        reply.body = FormatScoreLines(best);
        return reply;
    }
    }
    return ErrorReply(404, "not found");
}

HttpReply ScoreService::HandleRunUpload(const HttpRequest& request)
{
    if (request.body.size() > RunUpload::kMaxBodyBytes)
        return RefusedReply(413, "too-large", "the body is longer than 65536 bytes");
    RunUpload upload;
    std::string error;
    if (!ParseRunUpload(request.body, upload, error))
        return RefusedReply(400, "malformed", error);
    if (!VerifyRunUpload(upload))
        return RefusedReply(403, "bad-signature", "the signature is not the key's");
    if (m_keyLimiter
        && !m_keyLimiter->Allow(
            HexEncode(std::string_view(reinterpret_cast<const char*>(upload.key.data()), upload.key.size())),
            RateLimiter::Clock::now())) {
        HttpReply reply = RefusedReply(429, "too-many", "too many uploads for this key");
        reply.headers.emplace_back("Retry-After", "1");
        return reply;
    }

    static const LevelCatalogue noLevels;
    std::vector<RunVerdict> verdicts;
    RunSubmission submission;
    submission.key = upload.key;
    submission.name = upload.name;
    for (std::string_view run : upload.runs) {
        verdicts.push_back(VerifyUploadedRun(run, upload.name, m_levels ? *m_levels : noLevels));
        const RunVerdict& verdict = verdicts.back();
        if (verdict.Verified())
            submission.runs.push_back(verdict.run);
    }
    RunSubmissionResult result;
    if (!m_committer.SubmitRuns(submission, result, error)) {
        WriteLogLine("zonderik-server: storing runs failed: " + error);
        return RefusedReply(503, "store-failed", "runs cannot be stored now");
    }
    if (result.claim == NameClaim::Taken)
        return RefusedReply(409, "name-taken", "another key owns the name");
    if (result.claim == NameClaim::KeyBound)
        return RefusedReply(409, "name-taken", "this key belongs to another name");

    HttpReply reply;
    reply.contentType = "text/plain; charset=utf-8";
    reply.headers.emplace_back("Cache-Control", "no-store");
    size_t stored = 0;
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
