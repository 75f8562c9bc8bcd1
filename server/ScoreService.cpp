// ScoreService: the rate limit, routing and the answers.
#include "server/ScoreService.h"

#include "server/GameAnswer.h"
#include "server/LeaderboardPage.h"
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

} // namespace

ScoreService::ScoreService(ScoreStore& store, GroupCommitter& committer, RateLimiter& limiter, std::string version)
    : m_store(store)
    , m_committer(committer)
    , m_limiter(limiter)
    , m_version(std::move(version))
{
}

size_t ScoreService::BodyLimit(std::string_view)
{
    return 0;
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
