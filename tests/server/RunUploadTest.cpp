// Tests of POST /api/v1/runs through the score service on both stores: real runs of shipped levels, hostile uploads,
// names and operators' commands.
#include "base/TextCoding.h"
#include "server/AdminCommand.h"
#include "server/ScoreService.h"
#include "tests/server/RunTestSupport.h"
#include "tests/server/ServerTestSupport.h"

#include <functional>
#include <thread>

namespace {

// Kim's completion of the first classic level, recorded once per test process.
const RunFile& KimsRun()
{
    static const RunFile run = RecordShippedRun("classic", 1, "Kim");
    return run;
}

class RunUploads : public ServerTest, public testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeDatabase(GetParam()));
        std::string error;
        ASSERT_TRUE(LevelCatalogue::Load(GameLevelsDir(), m_levels, error)) << error;
        ASSERT_NO_FATAL_FAILURE(OpenService(0, 1));
    }
    void OpenService(double keyRate, double keyBurst)
    {
        m_service.reset();
        m_committer.reset();
        m_store.reset();
        std::string error;
        m_store = OpenScoreStore(m_db, error);
        ASSERT_NE(m_store, nullptr) << error;
        m_keyLimiter = std::make_unique<RateLimiter>(keyRate, keyBurst);
        m_committer = std::make_unique<GroupCommitter>(*m_store, 10);
        m_service
            = std::make_unique<ScoreService>(*m_store, *m_committer, m_limiter, "1.0", &m_levels, m_keyLimiter.get());
    }
    HttpReply Post(const std::string& body)
    {
        return m_service->Handle({ "POST", "/api/v1/runs", "127.0.0.1", "application/octet-stream", body });
    }
    std::vector<SubmissionRow> Stored()
    {
        std::vector<SubmissionRow> rows;
        std::string error;
        EXPECT_TRUE(m_store->Recent(1000, rows, error)) << error;
        return rows;
    }

    LevelCatalogue m_levels;
    RateLimiter m_limiter { 0, 1 };
    std::unique_ptr<RateLimiter> m_keyLimiter;
    std::unique_ptr<ScoreStore> m_store;
    std::unique_ptr<GroupCommitter> m_committer;
    std::unique_ptr<ScoreService> m_service;
};

std::string Line(const char* word, const std::string& bytes, const RunFile& run)
{
    return std::string(word) + " " + Sha256Hex(Sha256Of(bytes)) + " " + std::to_string(run.score) + " "
        + std::to_string(run.updates) + "\n";
}

std::string SetUpdatesField(std::string bytes, uint32_t updates)
{
    for (int i = 0; i < 4; ++i)
        bytes[56 + i] = static_cast<char>((updates >> (8 * i)) & 0xFF);
    return bytes;
}

// The first key run from the middle of the run on that steers left or right, steered the
// other way (one early on may fall in the start delay, where no key counts).
RunFile OneKeyChanged(RunFile run)
{
    for (size_t i = run.entries.size() / 2; i < run.entries.size(); ++i) {
        RunEntry& entry = run.entries[i];
        if (entry.IsKeys() && (entry.code & (SIM_LEFT | SIM_RIGHT)) != 0) {
            entry.code ^= SIM_LEFT | SIM_RIGHT;
            break;
        }
    }
    return run;
}

RunFile Edited(const std::function<void(RunFile&)>& edit)
{
    RunFile run = KimsRun();
    edit(run);
    return run;
}

struct Hostile {
    const char* what;
    std::function<std::string()> body;
    int status;
    std::string answer; // how the answer starts
};

std::vector<Hostile> HostileUploads()
{
    const Ed25519KeyPair kim = TestKey(1);
    const auto one = [kim](const RunFile& run, const std::string& name = "Kim") {
        return UploadBody(kim, name, { WriteRunFile(run) });
    };
    return {
        { "score raised", [=] { return one(Edited([](RunFile& r) { r.score += 500; })); }, 200,
            "refused score-differs " },
        { "one key changed", [=] { return one(OneKeyChanged(KimsRun())); }, 200, "refused " },
        { "level hash changed", [=] { return one(Edited([](RunFile& r) { r.levelHash[0] ^= 1; })); }, 200,
            "refused level-hash-differs " },
        { "a level the server lacks",
            [=] {
                return one(Edited([](RunFile& r) {
                    r.levelHash[0] ^= 1;
                    r.set = "nosuchset";
                }));
            },
            200, "refused unknown-level " },
        { "claims completion after losing the last life",
            [=] {
                RunFile run = RecordLosingRun("Kim");
                run.result = RunResult::Completed;
                return one(run);
            },
            200, "refused does-not-complete " },
        { "not completed", [=] { return one(Edited([](RunFile& r) { r.result = RunResult::Left; })); }, 200,
            "refused not-completed " },
        { "other rules", [=] { return one(Edited([](RunFile& r) { ++r.rulesVersion; })); }, 200,
            "refused rules-version-differs " },
        { "over the cap", [=] { return UploadBody(kim, "Kim", { SetUpdatesField(WriteRunFile(KimsRun()), 360001) }); },
            200, "refused over-cap " },
        { "a cut run file",
            [=] {
                const std::string bytes = WriteRunFile(KimsRun());
                return UploadBody(kim, "Kim", { bytes.substr(0, bytes.size() - 1) });
            },
            200, "refused malformed-run " },
        { "played under another name", [=] { return UploadBody(TestKey(5), "Lee", { WriteRunFile(KimsRun()) }); }, 200,
            "refused name-differs " },
        { "signed by another key",
            [=] {
                std::string body = one(KimsRun());
                const std::string other = UploadBody(TestKey(2), "Kim", { WriteRunFile(KimsRun()) });
                return body.substr(0, body.size() - 64) + other.substr(other.size() - 64);
            },
            403, "refused bad-signature " },
        { "a cut body",
            [=] {
                const std::string body = one(KimsRun());
                return body.substr(0, body.size() - 100);
            },
            400, "refused malformed " },
        { "64 KiB and one byte", [] { return std::string(65537, 'Z'); }, 413, "refused too-large " },
    };
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Stores, RunUploads, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

TEST_P(RunUploads, RealCompletionsAreStoredOnceAndKnownAfter)
{
    const RunFile second = RecordShippedRun("classic", 2, "Kim");
    const std::string a = WriteRunFile(KimsRun());
    const std::string b = WriteRunFile(second);
    const std::string body = UploadBody(TestKey(1), "Kim", { a, b });

    HttpReply reply = Post(body);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.contentType, "text/plain; charset=utf-8");
    EXPECT_EQ(reply.body, Line("verified", a, KimsRun()) + Line("verified", b, second));

    reply = Post(body);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, Line("known", a, KimsRun()) + Line("known", b, second));

    const std::vector<SubmissionRow> rows = Stored();
    ASSERT_EQ(rows.size(), 2u);
    for (const SubmissionRow& row : rows) {
        EXPECT_EQ(row.name, "Kim");
        EXPECT_EQ(row.set, "classic");
        EXPECT_FALSE(row.hidden);
    }
}

TEST_P(RunUploads, HostileUploadsAreRefusedAndStoreNothing)
{
    for (const Hostile& hostile : HostileUploads()) {
        SCOPED_TRACE(hostile.what);
        const HttpReply reply = Post(hostile.body());
        EXPECT_EQ(reply.status, hostile.status);
        EXPECT_EQ(reply.body.substr(0, hostile.answer.size()), hostile.answer) << reply.body;
        EXPECT_EQ(reply.body.find("verified"), std::string::npos) << reply.body;
        EXPECT_TRUE(
            reply.body.size() > 8 && reply.body.back() == '\n' && reply.body.find('\n') == reply.body.size() - 1)
            << reply.body;
        EXPECT_TRUE(Stored().empty());
    }
}

// One refused run does not take the good one beside it down.
TEST_P(RunUploads, EachRunIsAnsweredOnItsOwn)
{
    const std::string good = WriteRunFile(KimsRun());
    const std::string raised = WriteRunFile(Edited([](RunFile& r) { r.score += 1; }));
    const HttpReply reply = Post(UploadBody(TestKey(1), "Kim", { raised, good }));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body.substr(0, 22), "refused score-differs ");
    EXPECT_NE(reply.body.find("\n" + Line("verified", good, KimsRun())), std::string::npos) << reply.body;
    EXPECT_EQ(Stored().size(), 1u);
}

TEST_P(RunUploads, TheFirstKeyOwnsANameWhateverItsCase)
{
    const std::string kims = WriteRunFile(KimsRun());
    ASSERT_EQ(Post(UploadBody(TestKey(1), "Kim", { kims })).status, 200);

    // Another key with the same name, or one that folds alike, stores nothing.
    for (const char* name : { "Kim", "KIM", "kIm" }) {
        SCOPED_TRACE(name);
        const std::string run = WriteRunFile(RecordShippedRun("classic", 2, name));
        const HttpReply reply = Post(UploadBody(TestKey(2), name, { run }));
        EXPECT_EQ(reply.status, 409);
        EXPECT_EQ(reply.body.substr(0, 19), "refused name-taken ");
    }
    EXPECT_EQ(Stored().size(), 1u);
    // Windows-1252 capitals fold too: "ÉLAN" and "élan" are one name.
    const std::string capital = "\xC9LAN";
    const std::string small = "\xE9lan";
    ASSERT_EQ(
        Post(UploadBody(TestKey(3), capital, { WriteRunFile(RecordShippedRun("classic", 1, capital)) })).status, 200);
    EXPECT_EQ(Post(UploadBody(TestKey(4), small, { WriteRunFile(RecordShippedRun("classic", 1, small)) })).status, 409);
    // The owner goes on uploading.
    EXPECT_EQ(Post(UploadBody(TestKey(1), "Kim", { kims })).body.substr(0, 6), "known ");
}

TEST_P(RunUploads, HiddenNamesAndRunsThroughTheAdminCommands)
{
    const std::string kims = WriteRunFile(KimsRun());
    const std::string id = Sha256Hex(Sha256Of(kims));
    ASSERT_EQ(Post(UploadBody(TestKey(1), "Kim", { kims })).status, 200);

    std::string printed;
    EXPECT_EQ(Admin({ "hide-run", id, "--reason", "looks scripted" }, &printed), 0) << printed;
    EXPECT_NE(printed.find("hide-run " + id + ": looks scripted"), std::string::npos) << printed;
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_TRUE(Stored()[0].hidden);
    EXPECT_EQ(Admin({ "unhide-run", id, "--reason", "checked" }), 0);
    EXPECT_FALSE(Stored()[0].hidden);

    EXPECT_EQ(Admin({ "hide-name", "kim", "--reason", "rude" }, &printed), 0) << printed;
    EXPECT_TRUE(Stored()[0].hidden);
    const HttpReply refused
        = Post(UploadBody(TestKey(1), "Kim", { WriteRunFile(RecordShippedRun("classic", 2, "Kim")) }));
    EXPECT_EQ(refused.status, 200);
    EXPECT_EQ(refused.body.substr(0, 20), "refused hidden-name ");
    EXPECT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Admin({ "unhide-name", "KIM", "--reason", "apologised" }), 0);
    EXPECT_EQ(Post(UploadBody(TestKey(1), "Kim", { kims })).body.substr(0, 6), "known ");

    EXPECT_EQ(Admin({ "recent", "--count", "5" }, &printed), 0);
    EXPECT_NE(printed.find("\tKim\tclassic\t1\t"), std::string::npos) << printed;
    EXPECT_NE(printed.find(id + "\tno"), std::string::npos) << printed;

    // Unknown targets fail; usage errors are told apart.
    EXPECT_EQ(Admin({ "hide-run", std::string(64, 'a'), "--reason", "x" }), 1);
    EXPECT_EQ(Admin({ "hide-name", "Nobody", "--reason", "x" }), 1);
    EXPECT_EQ(Admin({ "hide-run", id }), 2);
    EXPECT_EQ(Admin({ "hide-run", "abc", "--reason", "x" }), 2);
    EXPECT_EQ(Admin({ "explode" }), 2);
    EXPECT_EQ(Admin({ "recent", "--count", "0" }), 2);
}

TEST_P(RunUploads, EachKeyHasItsOwnRateLimit)
{
    ASSERT_NO_FATAL_FAILURE(OpenService(0.001, 2));
    const std::string kims = WriteRunFile(KimsRun());
    EXPECT_EQ(Post(UploadBody(TestKey(1), "Kim", { kims })).status, 200);
    EXPECT_EQ(Post(UploadBody(TestKey(1), "Kim", { kims })).status, 200);
    const HttpReply limited = Post(UploadBody(TestKey(1), "Kim", { kims }));
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.body.substr(0, 17), "refused too-many ");
    bool retryAfter = false;
    for (const auto& [name, value] : limited.headers)
        retryAfter = retryAfter || name == "Retry-After";
    EXPECT_TRUE(retryAfter);
    const std::string lees = WriteRunFile(RecordShippedRun("classic", 1, "Lee"));
    EXPECT_EQ(Post(UploadBody(TestKey(2), "Lee", { lees })).status, 200);
}

namespace {

// What the writer stores, the boards read back: names as the game's bytes, ranks, the run itself.
TEST_P(RunUploads, VerifiedRunsReachTheBoardsAndDownloadWhole)
{
    std::string error;
    std::unique_ptr<BoardReader> boards = OpenBoardReader(m_db, error);
    ASSERT_NE(boards, nullptr) << error;
    m_service->AttachBoards(*boards);

    const std::string asa = "\xC5sa & <b>"; // Windows-1252 bytes, with characters a page and a line must escape
    const RunFile asasRun = RecordShippedRun("classic", 1, asa);
    const std::string kim = WriteRunFile(KimsRun());
    ASSERT_EQ(Post(UploadBody(TestKey(1), "Kim", { kim })).status, 200);
    const HttpReply asas = Post(UploadBody(TestKey(2), asa, { WriteRunFile(asasRun) }));
    ASSERT_EQ(asas.status, 200);
    ASSERT_EQ(asas.body.rfind("verified ", 0), 0u) << asas.body;

    // Both played the same solution: equal scores and updates, so the earlier one leads.
    const std::string keyHex
        = HexEncode(std::string_view(reinterpret_cast<const char*>(TestKey(2).publicKey.data()), 32));
    const HttpReply set = m_service->Handle({ "GET", "/api/v1/sets/classic?key=" + keyHex, "127.0.0.1", "", "" });
    ASSERT_EQ(set.status, 200) << set.body;
    const std::string kimId = Sha256Hex(Sha256Of(kim));
    const std::string score = std::to_string(KimsRun().score) + " " + std::to_string(KimsRun().updates);
    EXPECT_NE(set.body.find("record 1 " + kimId + " " + score + " Kim\n"), std::string::npos) << set.body;
    EXPECT_NE(set.body.find("rank 1 2 2 " + std::to_string(asasRun.score) + "\n"), std::string::npos) << set.body;
    EXPECT_EQ(set.body.find("record 2 "), std::string::npos) << "nobody played level 2";

    const HttpReply run = m_service->Handle({ "GET", "/api/v1/runs/" + kimId, "127.0.0.1", "", "" });
    ASSERT_EQ(run.status, 200);
    EXPECT_EQ(run.body, kim);

    const std::string levelHex = Sha256Hex(KimsRun().levelHash);
    const HttpReply page = m_service->Handle({ "GET", "/levels/" + levelHex, "127.0.0.1", "", "" });
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("\xC3\x85sa &amp; &lt;b&gt;"), std::string::npos) << "the name in UTF-8, escaped";
    EXPECT_NE(page.body.find("/api/v1/runs/" + kimId), std::string::npos);
}

} // namespace
