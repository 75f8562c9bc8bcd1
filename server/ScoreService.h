// ScoreService: answers one request of the game or a browser, apart from the HTTP transport.
#pragma once

#include "server/BoardPath.h"
#include "server/BoardReader.h"
#include "server/CommunityQuery.h"
#include "server/GroupCommitter.h"
#include "server/LevelCatalogue.h"
#include "server/RateLimiter.h"
#include "server/ScoreStore.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CommunityReader;
class LevelCatalogue;
class LevelPictures;
struct HomePage;

// One request as the transport read it. The views live as long as the call.
struct HttpRequest {
    std::string_view method;
    std::string_view target; // as sent: origin or absolute form
    std::string client; // the address requests are counted and logged under
    std::string_view contentType;
    std::string_view body; // empty unless BodyLimit allowed one
};

struct HttpReply {
    int status = 200;
    std::string contentType = "text/html";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// A refusal of the whole request: one line "refused CODE TEXT" (TEXT a short English phrase),
// text/plain, not to be cached.
HttpReply RefusedReply(int status, std::string_view code, std::string_view text);

// Routes (see GameQuery): upload → 200 and the best entries, 400 and an "Error" line for
// a malformed upload (nothing stored), 503 and an "Error" line when the store fails;
// version → 200 "Version V<BR>"; "/" → the leaderboard page of the best 100; the verified
// boards below; anything else 404. A client over its rate limit gets 429 before anything else happens. Only GET
// and HEAD are served (405 otherwise); HEAD of an upload is refused too, as it would
// store. POST /api/v1/runs takes signed verified-run uploads (docs/server.md): each run is
// replayed on the catalogue's level and stored only when it completes as it claims. POST
// /api/v1/community publishes a community set (every proof replayed; its levels join the
// catalogue at once) and POST /api/v1/community/ID/rating|report|withdraw act on one.
// Thread-safe: one instance serves every connection thread.
class ScoreService {
public:
    // levels: the levels runs are replayed on (null: every run is refused unknown-level);
    // keyLimiter: the rate limit per player key of run uploads (null: none).
    ScoreService(ScoreStore& store, GroupCommitter& committer, RateLimiter& limiter, std::string version,
        LevelCatalogue* levels = nullptr, RateLimiter* keyLimiter = nullptr);

    HttpReply Handle(const HttpRequest& request);
    // The largest body a POST to this target may carry; 0: the target takes no body (the
    // transport answers 413 to a longer one without reading it, and 405 to a POST here).
    static size_t BodyLimit(std::string_view target);

    static constexpr uint32_t kPageEntries = 100;

    // Verified boards: once attached (before serving), GET /api/v1/sets/SET[?key=KEYHEX]
    // answers the game's lines per level of the set (level, record, fastest, rank),
    // GET /api/v1/runs/RUNID a stored run's bytes, and /sets/SET and /levels/LEVELHASH are
    // pages; "/" adds the sets and the newest records above the old entries; the sets and
    // levels are those of the catalogue given at construction. Without boards or a catalogue
    // those paths answer 404. Refusals are one line "refused CODE TEXT".
    void AttachBoards(BoardReader& boards);
    static constexpr uint32_t kRecentRecords = 20;

    // Community sets: once attached (before serving), GET /api/v1/community[?sort=&q=&page=]
    // answers the list's lines, /api/v1/community/ID one set's, /api/v1/community/ID/package[?version=V]
    // its bundle (counting a download but for HEAD), and /community, /community/ID and
    // /community/ID/levelNN.png are pages and pictures (docs/server.md). pictures: the level
    // pictures' tiles (null: the pictures answer 503). Without a reader those paths answer 404.
    void AttachCommunity(CommunityReader& community, LevelPictures* pictures = nullptr);

private:
    HttpReply HandleBoards(const BoardPath& path);
    HttpReply SetRecords(const BoardPath& path);
    HttpReply RunFile(const BoardPath& path);
    HttpReply SetPageReply(const std::string& set);
    HttpReply LevelPageReply(const Sha256Digest& hash);
    bool ReadHome(HomePage& home, std::string& error);
    HttpReply HandleRunUpload(const HttpRequest& request);
    // The community's GET routes (CommunityRoutes.cpp).
    HttpReply HandleCommunityGet(const CommunityQuery& path, bool head);
    HttpReply CommunityList(const CommunityQuery& path);
    HttpReply CommunityDetails(const CommunityQuery& path);
    HttpReply CommunityPackage(const CommunityQuery& path, bool head);
    // A level of a set: its picture (pages) or its file (the game's preview).
    HttpReply CommunityPicture(const CommunityQuery& path);
    // POST /api/v1/community and /api/v1/community/ID/rating|report|withdraw (docs/server.md
    // "Community sets"). Answered once the store's transaction is durable.
    HttpReply HandleCommunityPost(const HttpRequest& request);
    HttpReply PublishSetReply(const HttpRequest& request);
    HttpReply SetActionReply(const HttpRequest& request, uint64_t id, SetActionKind kind);
    // False with a 429 reply when the key is over its rate.
    bool KeyAllowed(const Ed25519PublicKey& key, const char* code, const char* text, HttpReply& refused);

    ScoreStore& m_store;
    GroupCommitter& m_committer;
    RateLimiter& m_limiter;
    const std::string m_version;
    BoardReader* m_boards = nullptr;
    // The levels runs are replayed on and the boards list; published community sets add to it.
    LevelCatalogue* m_catalogue = nullptr;
    RateLimiter* m_keyLimiter;
    CommunityReader* m_community = nullptr;
    LevelPictures* m_pictures = nullptr;
};
