// Tests of publishing community sets and acting on them through the score service on both stores: real levels with
// recorded proofs, hostile bundles, ratings, reports, withdrawals and the operators' commands.
#include "game/ProfileKey.h"
#include "game/SetAction.h"
#include "game/SetBundle.h"
#include "server/AdminCommand.h"
#include "server/BoardReader.h"
#include "server/ScoreService.h"
#include "tests/server/CommunityTestSupport.h"
#include "tests/server/RunTestSupport.h"
#include "tests/server/ServerTestSupport.h"

#include <functional>

namespace {

// Each test runs on the store kind given by the parameter. The store, board reader, committer and
// service are all opened on that one database. Count therefore sees exactly what the service wrote
// through them.
class CommunityPublish : public ServerTest, public testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeDatabase(GetParam()));
        std::string error;
        m_store = OpenScoreStore(m_db, error);
        ASSERT_NE(m_store, nullptr) << error;
        m_boards = OpenBoardReader(m_db, error);
        ASSERT_NE(m_boards, nullptr) << error;
        // The committer wraps m_store, and the service takes both the store and the committer. So
        // this order of construction is required: store, then committer, then service.
        m_committer = std::make_unique<GroupCommitter>(*m_store, 10);
        // No shipped set: every level the service knows comes from a publication.
        m_service = std::make_unique<ScoreService>(*m_store, *m_committer, m_limiter, "1.0", &m_levels, &m_keyLimiter);
        // The set-board GETs in the first test are answered by the service while this reader is
        // attached.
        m_service->AttachBoards(*m_boards);
    }
    HttpReply Post(const std::string& path, const std::string& body)
    {
        // Requests go straight to Handle without a socket. Every post comes from the loopback
        // address and carries an octet-stream body.
        return m_service->Handle({ "POST", path, "127.0.0.1", "application/octet-stream", body });
    }
    HttpReply Publish(const std::string& body) { return Post("/api/v1/community", body); }
    HttpReply Act(uint64_t id, const ProfileKey& key, SetActionKind kind, uint8_t stars = 0, std::string reason = {})
    {
        // The table is indexed by the kind's integer value, and index 0 is empty. The path
        // therefore matches only if Rating, Report and Withdraw are 1, 2 and 3. For example,
        // Act(1, key, SetActionKind::Report, 0, "x") posts to /api/v1/community/1/report.
        static const char* const words[] = { "", "rating", "report", "withdraw" };
        // The id appears both in the path and in the signed body. The refused table in the ratings
        // test shows that a body naming another id, or another action, is answered with 400
        // malformed.
        return Post("/api/v1/community/" + std::to_string(id) + "/" + words[static_cast<int>(kind)],
            ActionBody(key, id, kind, stars, std::move(reason)));
    }
    HttpReply Get(const std::string& target) { return m_service->Handle({ "GET", target, "127.0.0.1", "", "" }); }
    std::vector<CommunitySetRow> Sets()
    {
        std::vector<CommunitySetRow> rows;
        std::string error;
        // Reads at most 100 sets. A failed read records a test failure and still returns whatever
        // rows were filled.
        EXPECT_TRUE(m_store->CommunitySets(100, rows, error)) << error;
        return rows;
    }
    // Counts through whichever store the parameter picked: the SQLite file, or the Postgres server
    // when m_pg is set.
    int64_t Count(const std::string& sql) { return CountRows(m_db, m_pg, sql); }

    // The catalogue is passed to the service by address, so it must outlive m_service. Being
    // declared first, it is destroyed last.
    LevelCatalogue m_levels;
    RateLimiter m_limiter { 0, 1 };
    RateLimiter m_keyLimiter { 0, 1 };
    std::unique_ptr<ScoreStore> m_store;
    std::unique_ptr<BoardReader> m_boards;
    std::unique_ptr<GroupCommitter> m_committer;
    // Members are destroyed in reverse order of declaration. So the service goes first, then the
    // committer, reader and store, and no holder of a reference outlives what it refers to.
    std::unique_ptr<ScoreService> m_service;
};

// The exact success answer for a publication. For example, Published(1, 2, second) is "published 1
// 2 " followed by the hex of SetBundleHash(second) and a newline.
std::string Published(uint64_t id, uint32_t version, const std::string& body)
{
    return "published " + std::to_string(id) + " " + std::to_string(version) + " " + Sha256Hex(SetBundleHash(body))
        + "\n";
}

// A run of a classic level's recorded solution, as the player of the seed's key uploads it
// for the set.
std::string RunBody(uint8_t seed, const std::string& name, const std::string& set, uint16_t level, int64_t date = 0)
{
    // Starts from the recorded solution of the classic level. It is then renamed to the uploader's
    // profile and to a community set name such as "@1".
    RunFile run = RecordedProof(level);
    run.set = set;
    run.profile = name;
    // Shifting the date makes a second upload of the same level's proof a different run file, as
    // in the last step of the first test.
    run.date += date;
    // The upload is signed with TestKey(seed) and carries the single run file.
    return UploadBody(TestKey(seed), name, { WriteRunFile(run) });
}

} // namespace

// Every TEST_P below runs twice, once per store, with test names built by StoreKindName.
INSTANTIATE_TEST_SUITE_P(
    Stores, CommunityPublish, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

// A new key's first set gets id 1 and version 1.
TEST_P(CommunityPublish, AnAcceptedSetVerifiesRunsAndGrowsVersions)
{
    const ProfileKey kim = AuthorKey(1);
    const std::string first = BundleBytes(kim, ClassicBundle("Kim", "Hills", 2));
    HttpReply reply = Publish(first);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.body, Published(1, 1, first));

    // The levels are known at once under "@1": runs on them verify and the set's board answers.
    reply = Post("/api/v1/runs", RunBody(1, "Kim", "@1", 2));
    // Only the first nine characters are checked. This works because the answer starts with
    // "verified " on success.
    EXPECT_EQ(reply.body.substr(0, 9), "verified ") << reply.body;
    // The set board lists each level by the SHA-256 of its bytes, so the expected lines are built
    // from the same hash.
    const std::string level1 = Sha256Hex(Sha256Of(ClassicLevel(1)));
    const std::string level2 = Sha256Hex(Sha256Of(ClassicLevel(2)));
    // %401 is "@1" percent-encoded. The later GET uses the raw form, so both spellings must reach
    // the same board.
    reply = Get("/api/v1/sets/%401");
    EXPECT_EQ(reply.status, 200) << reply.body;
    // Level 1 has no run yet and ends its line with "-". Level 2's line must be followed directly
    // by the record that Kim's verified run made.
    EXPECT_NE(reply.body.find("level 1 " + level1 + " -\n"), std::string::npos) << reply.body;
    EXPECT_NE(reply.body.find("level 2 " + level2 + " -\nrecord 2 "), std::string::npos) << reply.body;

    // The same bundle again answers the same version; another makes the next one.
    EXPECT_EQ(Publish(first).body, Published(1, 1, first));
    // "HILLS" differs from "Hills" only in case and comes from the same key. It is therefore taken
    // as the same set: id 1 gets version 2, and its name becomes HILLS.
    SetBundle changed = ClassicBundle("Kim", "HILLS", 1);
    changed.description = "Only the first one now.";
    const std::string second = BundleBytes(kim, changed);
    EXPECT_EQ(Publish(second).body, Published(1, 2, second));
    const std::vector<CommunitySetRow> sets = Sets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].latest, 2u);
    EXPECT_EQ(sets[0].levels, 1u);
    EXPECT_EQ(sets[0].name, "HILLS");
    EXPECT_EQ(Count("SELECT count(*) FROM set_versions"), 2);
    // The total is 3 because old versions keep their levels: 2 from version 1 plus 1 from version
    // 2.
    EXPECT_EQ(Count("SELECT count(*) FROM set_levels"), 3);

    // The set now has one level; the first version's second level still verifies by its hash.
    reply = Get("/api/v1/sets/@1");
    EXPECT_EQ(reply.body.find("level 2 "), std::string::npos) << reply.body;
    // The date offset of 1 makes this a new run of the proof used earlier. It still verifies
    // because level 2 is known by its hash from version 1.
    EXPECT_EQ(Post("/api/v1/runs", RunBody(1, "Kim", "@1", 2, 1)).body.substr(0, 9), "verified ");
}

TEST_P(CommunityPublish, HostileUploadsAreRefusedWithTheirCodeAndStoreNothing)
{
    const ProfileKey kim = AuthorKey(1);
    const ProfileKey bo = AuthorKey(2);
    // Kim's set is published first so that the cases claiming Kim's set name or author name, or
    // reusing Kim's key, have something to collide with.
    ASSERT_EQ(Publish(BundleBytes(kim, ClassicBundle("Kim", "Hills", 2))).status, 200);

    // Builds Bo's two-level bundle with one level edited in place. The refusal names the level
    // one-based, so index 1 is answered with "... 2 ".
    const auto withLevel = [&](int index, const std::function<void(SetBundleLevel&)>& edit) {
        SetBundle bundle = ClassicBundle("Bo", "Valleys", 2);
        edit(bundle.levels[static_cast<size_t>(index)]);
        return BundleBytes(bo, bundle);
    };
    // A valid one-level bundle by Bo. Several hostile bodies are derived from it, and it is
    // finally accepted once they have all been refused.
    const std::string good = BundleBytes(bo, ClassicBundle("Bo", "Valleys", 1));
    // Each case pairs a body with the status it must get: 422 for proofs and levels, 400 for
    // malformed bodies and names, 403 for signatures, 413 for size and 409 for names owned by
    // another key.
    struct Hostile {
        const char* what;
        std::string body;
        int status;
        std::string answer; // how the answer starts
    } cases[] = {
        { "a proof that does not complete",
            withLevel(
                1, [](SetBundleLevel& l) { l.proof = ProofWith(2, [](RunFile& r) { r.result = RunResult::Died; }); }),
            422, "refused proof-does-not-complete 2 " },
        { "a completion that its replay refutes",
            withLevel(0, [](SetBundleLevel& l) { l.proof = ProofWith(1, [](RunFile& r) { r.score += 100; }); }), 422,
            "refused proof-does-not-complete 1 " },
        { "a proof for another level", withLevel(1, [](SetBundleLevel& l) { l.proof = Proof(1); }), 422,
            "refused proof-for-another-level 2 " },
        { "a proof under other rules",
            withLevel(0, [](SetBundleLevel& l) { l.proof = ProofWith(1, [](RunFile& r) { r.rulesVersion += 1; }); }),
            422, "refused proof-rules-differ 1 " },
        { "a proof past the cap", withLevel(0, [](SetBundleLevel& l) { l.proof = UpdatesField(l.proof, 360001); }), 422,
            "refused proof-too-long 1 " },
        { "a proof that does not read", withLevel(1, [](SetBundleLevel& l) { l.proof = "ZKRN broken"; }), 422,
            "refused proof-malformed 2 " },
        { "a cut level", withLevel(0, [](SetBundleLevel& l) { l.level.resize(100); }), 422,
            "refused level-does-not-read 1 " },
        { "set name ../x", WithSetName(bo, good, "../x"), 400, "refused bad-set-name " },
        { "set name @5", WithSetName(bo, good, "@5"), 400, "refused bad-set-name " },
        { "100 levels", WithLevelCount(bo, good, 100), 400, "refused malformed " },
        { "a bad signature", std::string(good).replace(good.size() - 1, 1, 1, static_cast<char>(good.back() ^ 1)), 403,
            "refused bad-signature " },
        { "a cut body", good.substr(0, good.size() - 10), 400, "refused malformed " },
        { "a body over 256 KiB", std::string(300 * 1024, 'Z'), 413, "refused too-large " },
        { "a set name another key owns", BundleBytes(bo, ClassicBundle("Bo", "hILLS", 1)), 409,
            "refused set-name-taken " },
        { "an author name another key owns", BundleBytes(bo, ClassicBundle("KIM", "Valleys", 1)), 409,
            "refused name-taken " },
        { "a key that owns another name", BundleBytes(kim, ClassicBundle("Kimberly", "Valleys", 1)), 409,
            "refused name-bound " },
    };
    // Only the start of each answer is compared. What follows the refusal code is left free.
    for (const Hostile& hostile : cases) {
        const HttpReply reply = Publish(hostile.body);
        EXPECT_EQ(reply.status, hostile.status) << hostile.what << ": " << reply.body;
        EXPECT_EQ(reply.body.substr(0, hostile.answer.size()), hostile.answer) << hostile.what << ": " << reply.body;
    }
    // After all the refusals only Kim's set exists, with its one version and two levels.
    EXPECT_EQ(Sets().size(), 1u);
    EXPECT_EQ(Count("SELECT count(*) FROM set_versions"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM set_levels"), 2);
    // Bo's name was claimed by none of the refused uploads.
    EXPECT_EQ(Count("SELECT count(*) FROM players"), 1);
    // The good bundle must still be accepted, and must get id 2 directly after Kim's 1.
    EXPECT_EQ(Publish(good).body, Published(2, 1, good));
}

TEST_P(CommunityPublish, RatingsReplaceAndAverageReportsAreKeptAndOnlyTheAuthorWithdraws)
{
    const ProfileKey kim = AuthorKey(1);
    const std::string bundle = BundleBytes(kim, ClassicBundle("Kim", "Hills", 1));
    ASSERT_EQ(Publish(bundle).status, 200);
    const ProfileKey a = AuthorKey(11), b = AuthorKey(12), c = AuthorKey(13);

    // Each answer reads "rated id stars average×100 count". Traced: a gives 4, so 400 over 1
    // rating. b gives 5, so (4+5)/2 is 450 over 2. a's 1 replaces the 4, so (1+5)/2 is 300 over 2.
    // c gives 2, so (1+5+2)/3 is 267 over 3.
    EXPECT_EQ(Act(1, a, SetActionKind::Rating, 4).body, "rated 1 4 400 1\n");
    EXPECT_EQ(Act(1, b, SetActionKind::Rating, 5).body, "rated 1 5 450 2\n");
    EXPECT_EQ(Act(1, a, SetActionKind::Rating, 1).body, "rated 1 1 300 2\n"); // replaces a's 4
    EXPECT_EQ(Act(1, c, SetActionKind::Rating, 2).body, "rated 1 2 267 3\n"); // 8 / 3 rounded
    // The set row keeps the same average in hundredths that the last answer reported.
    EXPECT_EQ(Sets()[0].rating100, 267);

    EXPECT_EQ(Act(1, b, SetActionKind::Report, 0, "copies another set").body, "reported 1\n");
    std::string printed;
    // Admin returns the command's exit code and, when given a string, the text it printed. The
    // report line carries the set id, name, a "-" and the reason, separated by tabs.
    EXPECT_EQ(Admin({ "reports" }, &printed), 0) << printed;
    EXPECT_NE(printed.find("\t1\tHills\t-\tcopies another set\n"), std::string::npos) << printed;

    // Only the key that published the set may withdraw it. Another rater is refused with 403.
    HttpReply reply = Act(1, b, SetActionKind::Withdraw);
    EXPECT_EQ(reply.status, 403);
    EXPECT_EQ(reply.body.substr(0, 19), "refused not-author ");
    EXPECT_EQ(Act(1, kim, SetActionKind::Withdraw).body, "withdrawn 1\n");
    // A withdrawn set is unknown to actions, so even a rating answers 404.
    reply = Act(1, b, SetActionKind::Rating, 3);
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body.substr(0, 20), "refused unknown-set ");
    // Publishing again brings it back, without a new version for the same bundle.
    EXPECT_EQ(Publish(bundle).body, Published(1, 1, bundle));
    // The old ratings survived the withdrawal, and b's 3 replaces b's 5. That gives (1+3+2)/3 = 2,
    // so 200 over 3 ratings.
    EXPECT_EQ(Act(1, b, SetActionKind::Rating, 3).body, "rated 1 3 200 3\n");

    // Bodies that do not fit their path, and a hidden name.
    const struct {
        const char* what;
        std::string path;
        std::string body;
        int status;
        std::string answer;
    } refused[] = {
        { "another set's id", "/api/v1/community/1/rating", ActionBody(a, 2, SetActionKind::Rating, 5), 400,
            "refused malformed " },
        { "another action", "/api/v1/community/1/rating", ActionBody(a, 1, SetActionKind::Report, 0, "x"), 400,
            "refused malformed " },
        { "a cut body", "/api/v1/community/1/rating", ActionBody(a, 1, SetActionKind::Rating, 5).substr(0, 60), 400,
            "refused malformed " },
        { "a bad signature", "/api/v1/community/1/report",
            ActionBody(a, 1, SetActionKind::Report, 0, "x").replace(50, 1, "y"), 403, "refused bad-signature " },
        { "an unknown set", "/api/v1/community/99/rating", ActionBody(a, 99, SetActionKind::Rating, 5), 404,
            "refused unknown-set " },
    };
    for (const auto& r : refused) {
        reply = Post(r.path, r.body);
        EXPECT_EQ(reply.status, r.status) << r.what << ": " << reply.body;
        EXPECT_EQ(reply.body.substr(0, r.answer.size()), r.answer) << r.what << ": " << reply.body;
    }
    // After the operator hides the name "Kim", Kim's key is refused even though it authored the
    // set.
    EXPECT_EQ(Admin({ "hide-name", "Kim", "--reason", "rude" }), 0);
    reply = Act(1, kim, SetActionKind::Rating, 5);
    EXPECT_EQ(reply.status, 403);
    EXPECT_EQ(reply.body.substr(0, 20), "refused name-hidden ");
    // Exactly the three keys a, b and c have ratings. None of the refused requests, nor the hidden
    // name's request, added a row.
    EXPECT_EQ(Count("SELECT count(*) FROM set_ratings"), 3);
    EXPECT_EQ(Count("SELECT count(*) FROM set_reports"), 1);
}

TEST_P(CommunityPublish, OperatorsHideUnhideAndDeleteSetsWithALogLine)
{
    const ProfileKey kim = AuthorKey(1);
    const std::string bundle = BundleBytes(kim, ClassicBundle("Kim", "Hills", 1));
    ASSERT_EQ(Publish(bundle).status, 200);
    // A report is filed so that deleting the set must also clear set_reports.
    ASSERT_EQ(Act(1, AuthorKey(2), SetActionKind::Report, 0, "spam").status, 200);

    std::string printed;
    // The printed log line names the command, the set id and the reason.
    EXPECT_EQ(Admin({ "hide-set", "1", "spam" }, &printed), 0) << printed;
    EXPECT_NE(printed.find(" hide-set 1: spam\n"), std::string::npos) << printed;
    // A hidden set answers 404 to actions, as a withdrawn one does.
    EXPECT_EQ(Act(1, AuthorKey(2), SetActionKind::Rating, 5).status, 404);
    EXPECT_EQ(Admin({ "sets" }, &printed), 0);
    // The operators' list still shows a hidden set, marked hidden at the end of its row.
    EXPECT_NE(printed.find("1\tHills\tKim\t1\t1\t"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\thidden\n"), std::string::npos) << printed;
    // An operator's hide outlasts the author's next publication.
    EXPECT_EQ(Publish(bundle).status, 200);
    EXPECT_EQ(Act(1, AuthorKey(2), SetActionKind::Rating, 5).status, 404);

    // The reason may also be given as --reason.
    EXPECT_EQ(Admin({ "unhide-set", "1", "--reason", "checked" }), 0);
    EXPECT_EQ(Act(1, AuthorKey(2), SetActionKind::Rating, 5).status, 200);
    // Deleting removes the set and every row that hangs off it in the four tables checked below.
    EXPECT_EQ(Admin({ "delete-set", "1", "stolen levels" }, &printed), 0) << printed;
    EXPECT_TRUE(Sets().empty());
    for (const char* table : { "set_versions", "set_levels", "set_ratings", "set_reports" })
        EXPECT_EQ(Count(std::string("SELECT count(*) FROM ") + table), 0) << table;
    // Each of the three successful commands on the set left one log line with target "set 1".
    EXPECT_EQ(Count("SELECT count(*) FROM admin_log WHERE target = 'set 1' AND action IN ('hide-set',"
                    " 'unhide-set', 'delete-set')"),
        3);
    EXPECT_EQ(Count("SELECT count(*) FROM admin_log WHERE reason = 'stolen levels'"), 1);

    // Exit code 1 is for a set that is already gone. Code 2 is for bad arguments: an id that is
    // not a number, a missing reason, or a count of 0.
    EXPECT_EQ(Admin({ "delete-set", "1", "again" }), 1);
    EXPECT_EQ(Admin({ "hide-set", "x1", "why" }), 2);
    EXPECT_EQ(Admin({ "hide-set", "1" }), 2);
    EXPECT_EQ(Admin({ "reports", "0" }), 2);
    // Failed commands write no log line, so the count stays at three.
    EXPECT_EQ(Count("SELECT count(*) FROM admin_log"), 3);
    // The name is free again, under a new id.
    EXPECT_EQ(Publish(BundleBytes(AuthorKey(1), ClassicBundle("Kim", "Hills", 1))).body.substr(0, 12), "published 2 ");
}
