// Tests of what the game sends to the score server: the profile's key file, the signed body, its split into
// bodies, the answer lines, the ids already answered and the best runs listed for sending.
#include "Fixtures.h"
#include "base/Ed25519.h"
#include "base/UserNotice.h"
#include "game/BestRuns.h"
#include "game/InputScript.h"
#include "game/ProfileKey.h"
#include "game/RunStore.h"
#include "game/RunUploadAnswer.h"
#include "game/RunUploadBody.h"
#include "game/SentRuns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// These are 64 hex digits, the one form ProfileKey::Parse reads, as the cases below check.
const std::string kSeedHex = "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";

// Parses the hex seed and derives the key pair from it with FromSeed; it uses EXPECT because fatal
// assertions need a void function.
ProfileKey TestKey()
{
    Ed25519PrivateKey seed {};
    std::string error;
    EXPECT_TRUE(ProfileKey::Parse(kSeedHex, seed, error)) << error;
    ProfileKey key;
    EXPECT_TRUE(key.FromSeed(seed));
    return key;
}

// Reads width bytes from position at as a little-endian number, going from the highest byte down;
// for example, the bytes 01 00 with width 2 give 0x00, then (0 << 8) | 0x01 = 1.
uint32_t ReadLE(const std::string& bytes, size_t at, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Returns only the permission bits, or -1 when stat fails.
int ModeOf(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

RunFile CompletedRun(const std::string& set, uint16_t level, const std::string& profile, int32_t score)
{
    RunFile run;
    run.set = set;
    run.level = level;
    run.profile = profile;
    run.result = RunResult::Completed;
    run.score = score;
    run.AppendKeys(SIM_LEFT, 100);
    return run;
}

class RunUploadTest : public ScratchFolders {
protected:
    // Notices are collected across tests, so clearing them before and after keeps the notice
    // counts of one test free of another's.
    void SetUp() override { ResetNotices(); }
    void TearDown() override { ResetNotices(); }
};

} // namespace

TEST(ProfileKeyText, ReadsOnlyAWholeHexSeedOnOneLine)
{
    struct Case {
        std::string bytes;
        bool reads;
    };
    const std::string upper = "9D61B19DEFFD5A60BA844AF492EC2CC44449C5697B326919703BAC031CAE7F60";
    // Only 64 hex digits are read, followed by nothing, one line feed or one carriage return and
    // line feed; a missing or extra digit, a second line, a leading space, a non-hex character or
    // an empty text is refused.
    const Case cases[] = {
        { kSeedHex + "\n", true },
        { kSeedHex, true },
        { kSeedHex + "\r\n", true },
        { upper + "\n", true },
        { kSeedHex.substr(0, 63) + "\n", false }, // short
        { kSeedHex + "0\n", false }, // one digit more
        { kSeedHex + "\n\n", false }, // a second line
        { " " + kSeedHex, false },
        { kSeedHex.substr(0, 63) + "g", false },
        { "", false },
        { std::string(64, '\0'), false },
    };
    for (const Case& c : cases) {
        Ed25519PrivateKey seed {};
        std::string error;
        EXPECT_EQ(ProfileKey::Parse(c.bytes, seed, error), c.reads) << c.bytes;
        // Parse leaves the error empty exactly when it reads.
        EXPECT_EQ(error.empty(), c.reads) << c.bytes;
        if (c.reads) {
            // Text always writes lower case with one line feed, even when the input was upper case
            // or had no line feed.
            EXPECT_EQ(ProfileKey::Text(seed), kSeedHex + "\n");
        }
    }
    // RFC 8032's first test vector: the public key follows from the seed.
    EXPECT_EQ(TestKey().Public()[0], 0xd7);
    EXPECT_EQ(TestKey().Public()[31], 0x1a);
}

TEST_F(RunUploadTest, AKeyIsMadeOnceReadBackAndOnlyThePlayerMayReadIt)
{
    ProfileKey key;
    // Load alone reports Missing and makes nothing; only LoadOrMake creates the key.
    EXPECT_EQ(ProfileKey::Load("K\xE4the", key), ProfileKey::Status::Missing);
    ASSERT_EQ(ProfileKey::LoadOrMake("K\xE4the", key), ProfileKey::Status::Ready);
    const std::string file = dir / "keys/K\xC3\xA4the.key"; // the name in UTF-8
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(ModeOf(file), 0600);
    EXPECT_EQ(ModeOf(dir / "keys"), 0700);
    // The file is 65 bytes: 64 hex digits and the line feed that Text writes.
    EXPECT_EQ(dir.Read("keys/K\xC3\xA4the.key").size(), 65u);

    ProfileKey again;
    // A second LoadOrMake reads the stored key instead of making a new one, so the public keys
    // match.
    ASSERT_EQ(ProfileKey::LoadOrMake("K\xE4the", again), ProfileKey::Status::Ready);
    EXPECT_EQ(again.Public(), key.Public());
    ProfileKey other;
    ASSERT_EQ(ProfileKey::LoadOrMake("Ann", other), ProfileKey::Status::Ready);
    EXPECT_NE(other.Public(), key.Public());
    // No temporary file is left beside the keys.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir / "keys"))
        files += entry.is_regular_file() ? 1 : 0;
    // Just the two key files exist, so the key was written without a stray file beside it.
    EXPECT_EQ(files, 2u);

    EXPECT_TRUE(ProfileKey::Delete("K\xE4the"));
    EXPECT_FALSE(fs::exists(file));
    // Deleting again returns false because there is no file left, and a name with a path part
    // fails outright.
    EXPECT_FALSE(ProfileKey::Delete("K\xE4the"));
    EXPECT_EQ(ProfileKey::Load("../x", key), ProfileKey::Status::Failed);
}

TEST_F(RunUploadTest, ADamagedKeyIsSetAsideOnceAndNeverReplacedWhileItWaits)
{
    ProfileKey key;
    ASSERT_EQ(ProfileKey::LoadOrMake("Kim", key), ProfileKey::Status::Ready);
    const std::string text = dir.Read("keys/Kim.key");
    // Cutting the key file to 40 bytes makes it too short to read.
    dir.Write("keys/Kim.key", text.substr(0, 40));

    ProfileKey loaded;
    // The damaged file is renamed to .bad, no new key is made, and one notice gives the reason.
    EXPECT_EQ(ProfileKey::LoadOrMake("Kim", loaded), ProfileKey::Status::KeptAside);
    EXPECT_EQ(dir.Read("keys/Kim.key.bad"), text.substr(0, 40));
    EXPECT_FALSE(fs::exists(dir / "keys/Kim.key"));
    const std::vector<UserNotice> notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, NoticeKind::KeyKept);
    EXPECT_NE(notices[0].log.find("Kim.key is damaged (the key is too short)"), std::string::npos) << notices[0].log;

    // Asked again, nothing is made while the damaged key waits; once the player puts it back
    // whole, it is the key again.
    EXPECT_EQ(ProfileKey::LoadOrMake("Kim", loaded), ProfileKey::Status::KeptAside);
    // While the .bad file waits, no key is made and no second notice is raised, so the player's
    // old key is never silently replaced.
    EXPECT_FALSE(fs::exists(dir / "keys/Kim.key"));
    EXPECT_TRUE(TakeNotices().empty());
    fs::remove(dir / "keys/Kim.key.bad");
    dir.Write("keys/Kim.key", text);
    // Once the whole file is back, it loads as the same key as before.
    ASSERT_EQ(ProfileKey::LoadOrMake("Kim", loaded), ProfileKey::Status::Ready);
    EXPECT_EQ(loaded.Public(), key.Public());
}

TEST(RunUploadBody, HasTheFormByteForByteAndTheKeysSignature)
{
    const ProfileKey key = TestKey();
    const std::vector<std::string> runs = { "ZKRN-first", std::string(300, 'r') };
    // The literal is split because e is a hex digit and would otherwise join the \xDF escape; the
    // name is 5 bytes.
    const std::string name = "Gr\xF6\xDF"
                             "e";
    std::string body;
    ASSERT_TRUE(WriteRunUploadBody(key, name, runs, body));
    // The predicted size for this case is 4 + 2 + 32 + 1 + 5 + 1 + (4 + 10) + (4 + 300) + 64 = 427
    // bytes.
    ASSERT_EQ(body.size(), RunUploadBodySize(name.size(), { runs[0].size(), runs[1].size() }));

    EXPECT_EQ(body.substr(0, 4), "ZKUP");
    EXPECT_EQ(ReadLE(body, 4, 2), 1u);
    EXPECT_EQ(body.substr(6, 32), std::string(reinterpret_cast<const char*>(key.Public().data()), 32));
    EXPECT_EQ(static_cast<uint8_t>(body[38]), name.size());
    EXPECT_EQ(body.substr(39, name.size()), name);
    // The layout is a four-byte tag, a two-byte little-endian version 1, the 32-byte public key at
    // offset 6, a one-byte name length at 38, the name, a one-byte run count, then each run as a
    // 4-byte little-endian length and its bytes.
    size_t at = 39 + name.size();
    EXPECT_EQ(static_cast<uint8_t>(body[at++]), 2u);
    for (const std::string& run : runs) {
        EXPECT_EQ(ReadLE(body, at, 4), run.size());
        EXPECT_EQ(body.substr(at + 4, run.size()), run);
        at += 4 + run.size();
    }
    EXPECT_EQ(at, body.size() - 64);
    Ed25519Signature signature {};
    std::copy(body.end() - 64, body.end(), signature.begin());
    // The last 64 bytes are a signature over everything before them, which the profile's public
    // key verifies.
    EXPECT_TRUE(Ed25519Verify(key.Public(), std::string_view(body).substr(0, at), signature));

    // Out of the form's ranges nothing is written.
    const std::vector<std::pair<std::string, std::vector<std::string>>> refused = {
        { "", runs },
        { std::string(101, 'n'), runs },
        { name, {} },
        { name, std::vector<std::string>(33, "run") },
        { name, { "run", "" } },
        { name, { std::string(65537, 'r') } },
    };
    // Each case breaks one range: an empty or 101-byte name, no runs or 33, an empty run, or a
    // 65537-byte run; then WriteRunUploadBody returns false and leaves body empty.
    for (const auto& [badName, badRuns] : refused) {
        EXPECT_FALSE(WriteRunUploadBody(key, badName, badRuns, body)) << badName.size() << " " << badRuns.size();
        EXPECT_TRUE(body.empty());
    }
}

TEST(RunUploadBody, GroupsKeepOrderAndStayWithinCountAndSize)
{
    // 70 small runs: 32, 32, 6.
    RunUploadGroups groups = GroupRunsForUpload(3, std::vector<size_t>(70, 100));
    ASSERT_EQ(groups.bodies.size(), 3u);
    EXPECT_EQ(groups.bodies[0].size(), 32u);
    // The result holds run indices in their original order, so the second body begins with run 32.
    EXPECT_EQ(groups.bodies[1].front(), 32u);
    EXPECT_EQ(groups.bodies[2].size(), 6u);
    EXPECT_TRUE(groups.tooLong.empty());

    // Big runs fill a body up to just below the limit; one that can never fit is left out.
    const size_t fixed = RunUploadBodySize(3, {});
    // fixed + 4 + exact equals kMaxBodyBytes - 1, the largest body the check at the end allows,
    // since every body must stay strictly below kMaxBodyBytes.
    const size_t exact = runupload::kMaxBodyBytes - 1 - fixed - 4; // alone it makes a body of 65535 bytes
    const std::vector<size_t> sizes = { 20000, 20000, 20000, 70000, exact, exact + 1, 5000, 1 };
    groups = GroupRunsForUpload(3, sizes);
    // Runs 0 to 2 fit together; 70000 can never fit and goes to tooLong; exact cannot join them
    // and fills a body alone; exact + 1 is too long even alone; 5000 and 1 start a third body,
    // because the second is already full.
    const std::vector<std::vector<size_t>> expected = { { 0, 1, 2 }, { 4 }, { 6, 7 } };
    EXPECT_EQ(groups.bodies, expected);
    EXPECT_EQ(groups.tooLong, (std::vector<size_t> { 3, 5 }));
    for (const std::vector<size_t>& body : groups.bodies) {
        std::vector<size_t> bytes;
        for (const size_t i : body)
            bytes.push_back(sizes[i]);
        EXPECT_LT(RunUploadBodySize(3, bytes), runupload::kMaxBodyBytes);
    }
}

TEST(RunUploadAnswer, ReadsOneLinePerRunAndRefusesAnythingElse)
{
    const std::string id(64, 'a');
    const std::string upper(64, 'B');
    std::vector<UploadReply> replies;
    std::string error;
    // The lines are verified or known with a 64-digit hex id, score and update count, or refused
    // with a code and optional text; the second line ends in a carriage return and line feed, and
    // the upper-case id is read too.
    ASSERT_TRUE(ParseRunUploadAnswer("verified " + id + " 1200 4567\nknown " + upper
            + " -5 1\r\nrefused name-differs the run's profile name is not the upload's\nrefused new-code\n",
        4, replies, error))
        << error;
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0].kind, UploadReply::Kind::Verified);
    EXPECT_EQ(replies[0].runId[0], 0xaa);
    EXPECT_EQ(replies[0].score, 1200);
    EXPECT_EQ(replies[0].updates, 4567u);
    EXPECT_EQ(replies[1].kind, UploadReply::Kind::Known);
    EXPECT_EQ(replies[1].runId[31], 0xbb);
    EXPECT_EQ(replies[1].score, -5);
    EXPECT_EQ(replies[2].refusal, UploadRefusal::NameDiffers);
    EXPECT_EQ(replies[2].text, "the run's profile name is not the upload's");
    // A refusal with a known code is Final and is not sent again.
    EXPECT_TRUE(replies[2].Final());
    EXPECT_EQ(replies[3].refusal, UploadRefusal::Other);
    EXPECT_EQ(replies[3].code, "new-code");
    EXPECT_FALSE(replies[3].Final()); // an unknown reason: sent again next time

    // Each answer breaks one rule: the number of lines must equal the run count and each line must
    // end in a line feed, with single spaces, a full 64-digit id, exactly two numbers with no
    // sign, plus or leading zero, a score within int32 (2147483648 is one too many), lower-case
    // words and codes, and no control characters in the text.
    const std::pair<std::string, size_t> bad[] = {
        { "verified " + id + " 1 2", 1 }, // no line feed
        { "verified " + id + " 1 2\n", 2 }, // a line short
        { "verified " + id + " 1 2\nknown " + id + " 1 2\n", 1 }, // a line over
        { "verified " + id.substr(1) + " 1 2\n", 1 },
        { "verified " + id + "  1 2\n", 1 },
        { "verified " + id + " 1 2 \n", 1 },
        { "verified " + id + " 1\n", 1 },
        { "verified " + id + " 1 2 3\n", 1 },
        { "verified " + id + " 2147483648 2\n", 1 },
        { "verified " + id + " 1 -2\n", 1 },
        { "verified " + id + " 1 +2\n", 1 },
        { "verified " + id + " 01 2\n", 1 },
        { "Verified " + id + " 1 2\n", 1 },
        { "refused\n", 1 },
        { "refused Bad-Code text\n", 1 },
        { "refused code text\x01\n", 1 },
        { "\n", 1 },
        { "<html>\n", 1 },
    };
    for (const auto& [body, runs] : bad) {
        EXPECT_FALSE(ParseRunUploadAnswer(body, runs, replies, error)) << body;
        EXPECT_FALSE(error.empty()) << body;
    }
}

TEST(RunUploadAnswer, AWholeBodyRefusalIsOneRefusedLine)
{
    // A refusal of the whole body is a single refused line; each known code has its own kind, and
    // an unknown one becomes Other.
    const std::pair<std::string, UploadRefusal> cases[] = {
        { "refused name-taken another key owns the name\n", UploadRefusal::NameTaken },
        { "refused bad-signature the signature does not verify\n", UploadRefusal::BadSignature },
        { "refused too-many slow down\n", UploadRefusal::TooMany },
        { "refused store-failed\n", UploadRefusal::StoreFailed },
        { "refused too-large the body is too long\n", UploadRefusal::TooLarge },
        { "refused malformed\n", UploadRefusal::Malformed },
        { "refused tomorrow something new\n", UploadRefusal::Other },
    };
    for (const auto& [body, refusal] : cases) {
        UploadReply reply;
        ASSERT_TRUE(ParseRunUploadRefusal(body, reply)) << body;
        EXPECT_EQ(reply.refusal, refusal) << body;
    }
    UploadReply reply;
    // Refused inputs include an empty body, two lines, a verified line, a proxy page and a line
    // without its line feed.
    for (const std::string& body :
        std::vector<std::string> { "", "refused a\nrefused b\n", "verified " + std::string(64, '0') + " 1 1\n",
            std::string("<html>Bad Gateway</html>"), std::string("refused name-taken") })
        EXPECT_FALSE(ParseRunUploadRefusal(body, reply)) << body;
}

TEST_F(RunUploadTest, AnsweredIdsAreKeptPerProfileAndOnlyForTheBestRunsOfNow)
{
    const Sha256Digest a = Sha256Of("a"), b = Sha256Of("b"), c = Sha256Of("c");
    SentRuns sent = SentRuns::Load("Kim");
    EXPECT_EQ(sent.Size(), 0u);
    sent.Add(b);
    sent.Add(a);
    // Adding the same id twice keeps it once.
    sent.Add(a);
    ASSERT_TRUE(sent.Save("Kim"));
    // Sorted, once each: SHA-256 of "b" starts with 3e, of "a" with ca.
    EXPECT_EQ(dir.Read("uploads/Kim.sent"), Sha256Hex(b) + "\n" + Sha256Hex(a) + "\n");
    SentRuns loaded = SentRuns::Load("Kim");
    EXPECT_TRUE(loaded.Contains(a));
    EXPECT_TRUE(loaded.Contains(b));
    EXPECT_FALSE(loaded.Contains(c));
    // The answered ids are kept per profile, so another profile starts empty.
    EXPECT_EQ(SentRuns::Load("Ann").Size(), 0u);

    // KeepOnly drops every id not in the list: a goes and b stays.
    loaded.KeepOnly({ b, c });
    EXPECT_FALSE(loaded.Contains(a));
    EXPECT_TRUE(loaded.Contains(b));

    // Lines that do not read are skipped, the rest kept.
    const SentRuns parsed = SentRuns::Parse(Sha256Hex(a) + "\nnot an id\n" + std::string(64, 'Z') + "\n"
        + Sha256Hex(c).substr(0, 10) + "\n" + Sha256Hex(b));
    EXPECT_EQ(parsed.Size(), 1u);
    EXPECT_TRUE(parsed.Contains(a));

    EXPECT_TRUE(SentRuns::Delete("Kim"));
    EXPECT_FALSE(fs::exists(dir / "uploads/Kim.sent"));
}

TEST_F(RunUploadTest, BestRunsAreListedBySetAndLevelForTheProfileOnly)
{
    ASSERT_TRUE(RunStore::Save(CompletedRun("medium", 12, "Kim", 40)));
    ASSERT_TRUE(RunStore::Save(CompletedRun("easy", 3, "Kim", 10)));
    ASSERT_TRUE(RunStore::Save(CompletedRun("easy", 2, "Kim", 20)));
    ASSERT_TRUE(RunStore::Save(CompletedRun("easy", 2, "Ann", 30)));
    RunFile died = CompletedRun("hard", 1, "Kim", 5);
    died.result = RunResult::Died;
    ASSERT_TRUE(RunStore::Save(died)); // kept as a recent run, never as a best one
    // A best file under another profile's name is not this profile's run.
    dir.Write("runs/easy/level05/Kim.best.run", WriteRunFile(CompletedRun("easy", 5, "Ann", 50)));
    dir.Write("runs/easy/level06/Kim.best.run", "ZKRN damaged");

    const std::vector<BestRun> runs = ListBestRuns("Kim");
    // Only Kim's completed bests are listed (the died run is left out), sorted by set and then
    // level even though they were saved in another order.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].set + std::to_string(runs[0].level), "easy2");
    EXPECT_EQ(runs[1].set + std::to_string(runs[1].level), "easy3");
    EXPECT_EQ(runs[2].set + std::to_string(runs[2].level), "medium12");
    EXPECT_EQ(runs[0].bytes, dir.Read("runs/easy/level02/Kim.best.run"));
    // The id is the SHA-256 of the best file's bytes exactly as stored.
    EXPECT_EQ(runs[0].id, Sha256Of(runs[0].bytes));
    EXPECT_TRUE(ListBestRuns("Nobody").empty());
}
