// Tests of the published set's bundle, the signed actions on a community set and the community sets' names.
#include "game/SetBundle.h"
#include "game/CommunitySet.h"
#include "game/ProfileKey.h"
#include "game/SetAction.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// The same fill gives the same seed and so the same key, which is why KeyFrom(7) in two places
// names one signer; a seed FromSeed refuses marks the calling test failed.
ProfileKey KeyFrom(uint8_t fill)
{
    Ed25519PrivateKey seed {};
    seed.fill(fill);
    ProfileKey key;
    EXPECT_TRUE(key.FromSeed(seed));
    return key;
}

// A small valid bundle: author, name, a description with markup, a licence and two levels, each
// with a proof.
SetBundle TwoLevels()
{
    SetBundle bundle;
    bundle.author = "Kim";
    bundle.name = "Caves";
    bundle.description = "Two <b>dark</b> rooms";
    bundle.licence = SetLicence::CcBy40;
    bundle.levels = { { std::string(1396, 'a'), "proof one" }, { std::string(1396, 'b'), "proof two" } };
    return bundle;
}

// Builds an action field by field; at defaults to 0.
SetAction Action(uint64_t setId, SetActionKind kind, uint8_t stars, std::string reason, int64_t at = 0)
{
    SetAction action;
    action.setId = setId;
    action.kind = kind;
    action.stars = stars;
    action.reason = std::move(reason);
    action.at = at;
    return action;
}

// Signs with the key from keyFill, 7 unless given; a refused write fails the test, and the test
// below shows bytes is then left empty.
std::string Written(const SetBundle& bundle, uint8_t keyFill = 7)
{
    std::string bytes;
    EXPECT_TRUE(WriteSetBundle(KeyFrom(keyFill), bundle, bytes));
    return bytes;
}

} // namespace

TEST(SetBundle, WrittenBundleReadsBackAndVerifies)
{
    const SetBundle sent = TwoLevels();
    const std::string bytes = Written(sent);
    SetBundle read;
    std::string error;
    ASSERT_TRUE(ParseSetBundle(bytes, read, error)) << error;
    // The reader takes the signer's public key from the bundle's own bytes.
    EXPECT_EQ(read.key, KeyFrom(7).Public());
    EXPECT_EQ(read.author, sent.author);
    EXPECT_EQ(read.name, sent.name);
    EXPECT_EQ(read.description, sent.description);
    EXPECT_EQ(read.licence, SetLicence::CcBy40);
    ASSERT_EQ(read.levels.size(), 2u);
    EXPECT_EQ(read.levels[1].level, sent.levels[1].level);
    EXPECT_EQ(read.levels[1].proof, "proof two");
    EXPECT_TRUE(VerifySetBundle(read));
    // The bundle hash is the SHA-256 of every byte, signature included.
    EXPECT_EQ(SetBundleHash(bytes), Sha256Of(bytes));
}

// Any changed byte breaks the signature; a key put in by someone else does too.
TEST(SetBundle, ChangedBytesOrAnotherKeyFailTheSignature)
{
    const std::string bytes = Written(TwoLevels());
    // Offsets in the header, the middle, near the end and the last byte; a flip may make parsing
    // fail, which also counts, and only a bundle that still parses must then fail verification.
    for (const size_t at : { size_t(8), size_t(60), bytes.size() / 2, bytes.size() - 70, bytes.size() - 1 }) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        SetBundle read;
        std::string error;
        if (ParseSetBundle(changed, read, error)) {
            EXPECT_FALSE(VerifySetBundle(read)) << "byte " << at;
        }
    }
    std::string otherKey = bytes;
    const Ed25519PublicKey other = KeyFrom(9).Public();
    // Writes the public key of fill 9 over the bytes from offset 6; the bundle still parses, but
    // its signature was made with key 7.
    otherKey.replace(6, other.size(), reinterpret_cast<const char*>(other.data()), other.size());
    SetBundle read;
    std::string error;
    ASSERT_TRUE(ParseSetBundle(otherKey, read, error)) << error;
    EXPECT_FALSE(VerifySetBundle(read));
}

TEST(SetBundle, MalformedBundlesAreRefusedWithAReason)
{
    const std::string good = Written(TwoLevels());
    // Offsets of the fixed header: name length at 38 (author "Kim"), set name length at 42.
    const std::vector<std::pair<const char*, std::function<std::string()>>> cases = {
        { "empty", [] { return std::string(); } },
        { "wrong magic", [&] { return "ZKSX" + good.substr(4); } },
        { "wrong version",
            [&] {
                std::string b = good;
                // Byte 4 holds the version, and 2 is refused.
                b[4] = 2;
                return b;
            } },
        { "cut in the header", [&] { return good.substr(0, 40); } },
        { "cut in a level", [&] { return good.substr(0, 1500) + good.substr(good.size() - 64); } },
        { "author length 0",
            [&] {
                std::string b = good;
                // An author may not be empty.
                b[38] = 0;
                return b;
            } },
        { "set name longer than the body",
            [&] {
                std::string b = good;
                // 64 is more than is left of the body after the set name length.
                b[42] = static_cast<char>(64);
                return b;
            } },
        { "bytes after the signature", [&] { return good + "x"; } },
        { "over 256 KiB", [] { return std::string(setbundle::kMaxBundleBytes + 1, 'Z'); } },
    };
    // Every case must be refused with a reason; the cut-in-a-level case keeps the first 1500 bytes
    // and the last 64, the size of an Ed25519 signature, so the tail looks whole while the levels
    // are cut short.
    for (const auto& [what, make] : cases) {
        SetBundle read;
        std::string error;
        EXPECT_FALSE(ParseSetBundle(make(), read, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

// The writer refuses what the reader or the server would refuse, so the game never sends it.
TEST(SetBundle, WriterRefusesFieldsOutOfRange)
{
    // Each change breaks one limit: 100 levels is one over the 99 shown below, a name may neither
    // leave its folder nor take the @ form of community sets, 65 is one past the name limit and
    // 1001 one past the description's.
    const std::vector<std::pair<const char*, std::function<void(SetBundle&)>>> cases = {
        { "no levels", [](SetBundle& b) { b.levels.clear(); } },
        { "100 levels",
            [](SetBundle& b) {
                b.levels.assign(100, { std::string(1396, 'c'), "p" });
            } },
        { "a level without a proof", [](SetBundle& b) { b.levels[0].proof.clear(); } },
        { "name ../x", [](SetBundle& b) { b.name = "../x"; } },
        { "name of a community set", [](SetBundle& b) { b.name = "@12"; } },
        { "name too long", [](SetBundle& b) { b.name.assign(65, 'n'); } },
        { "no author", [](SetBundle& b) { b.author.clear(); } },
        { "description too long", [](SetBundle& b) { b.description.assign(1001, 'd'); } },
        { "over 256 KiB in all",
            [](SetBundle& b) {
                // Five levels of 60000 bytes make 300000, over the 262144 bytes of 256 KiB.
                b.levels.assign(5, { std::string(60000, 'e'), "p" });
            } },
    };
    for (const auto& [what, change] : cases) {
        SetBundle bundle = TwoLevels();
        change(bundle);
        // bytes starts non-empty to show that a refused write clears it.
        std::string bytes = "old";
        EXPECT_FALSE(WriteSetBundle(KeyFrom(7), bundle, bytes)) << what;
        EXPECT_TRUE(bytes.empty()) << what;
    }
}

TEST(SetBundle, NinetyNineLevelsAreTheMost)
{
    SetBundle bundle = TwoLevels();
    // Ninety-nine levels of 1396 bytes with 40-byte proofs make 99 * 1436 = 142164 bytes, well
    // under 256 KiB, so only the level count is at its limit here.
    bundle.levels.assign(99, { std::string(1396, 'f'), std::string(40, 'p') });
    SetBundle read;
    std::string error;
    ASSERT_TRUE(ParseSetBundle(Written(bundle), read, error)) << error;
    EXPECT_EQ(read.levels.size(), 99u);
}

TEST(SetAction, EachKindReadsBackAndVerifies)
{
    // One action of each kind; the Withdraw id needs more than 32 bits, so set ids are read as
    // 64-bit numbers.
    const std::vector<SetAction> actions = {
        Action(12, SetActionKind::Rating, 4, "", 1700000000),
        Action(12, SetActionKind::Report, 0, "rude words in level 2", 1700000001),
        Action(99999999999ull, SetActionKind::Withdraw, 0, "", 1700000002),
    };
    for (const SetAction& sent : actions) {
        std::string bytes;
        ASSERT_TRUE(WriteSetAction(KeyFrom(3), sent, bytes));
        SetAction read;
        std::string error;
        ASSERT_TRUE(ParseSetAction(bytes, read, error)) << error;
        EXPECT_EQ(read.setId, sent.setId);
        EXPECT_EQ(read.kind, sent.kind);
        EXPECT_EQ(read.stars, sent.stars);
        EXPECT_EQ(read.reason, sent.reason);
        EXPECT_EQ(read.at, sent.at);
        // As with bundles, the key comes from the action's own bytes.
        EXPECT_EQ(read.key, KeyFrom(3).Public());
        EXPECT_TRUE(VerifySetAction(read));
        // Byte 46 is switched between 1 and 3; when the changed body still parses, the old
        // signature must not verify.
        bytes[46] = static_cast<char>(bytes[46] == 1 ? 3 : 1); // another action under the same signature
        if (ParseSetAction(bytes, read, error)) {
            EXPECT_FALSE(VerifySetAction(read));
        }
    }
}

TEST(SetAction, StarsAndReasonMustFitTheAction)
{
    // The writer refuses each: a rating needs 1 to 5 stars and no reason, a report needs a reason
    // of at most 500 bytes, a withdraw takes no stars, and set id 0 is refused.
    const std::vector<SetAction> refused = {
        Action(12, SetActionKind::Rating, 0, "", 0),
        Action(12, SetActionKind::Rating, 6, "", 0),
        Action(12, SetActionKind::Rating, 3, "why", 0),
        Action(12, SetActionKind::Report, 0, "", 0),
        Action(12, SetActionKind::Report, 0, std::string(501, 'r'), 0),
        Action(12, SetActionKind::Withdraw, 1, "", 0),
        Action(0, SetActionKind::Withdraw, 0, "", 0),
    };
    for (const SetAction& action : refused) {
        std::string bytes = "old";
        EXPECT_FALSE(WriteSetAction(KeyFrom(3), action, bytes));
        EXPECT_TRUE(bytes.empty());
    }
    // The same checks hold for a body someone else wrote: a rating of 6 stars.
    std::string bytes;
    ASSERT_TRUE(WriteSetAction(KeyFrom(3), Action(12, SetActionKind::Rating, 5, "", 0), bytes));
    // Byte 47 holds the stars of the rating written just above.
    bytes[47] = 6;
    SetAction read;
    std::string error;
    EXPECT_FALSE(ParseSetAction(bytes, read, error));
    // A body cut to 60 bytes is refused as well.
    EXPECT_FALSE(ParseSetAction(bytes.substr(0, 60), read, error));
}

TEST(CommunitySet, NamesAndFolders)
{
    // A community set's name is @ followed by its id in decimal.
    EXPECT_EQ(CommunitySetName(12), "@12");
    EXPECT_EQ(CommunitySetId("@12"), 12u);
    // The largest id, 2^63 - 1, still reads.
    EXPECT_EQ(CommunitySetId("@9223372036854775807"), 9223372036854775807ull);
    // Refused here are no digits, zero, a leading zero, trailing characters, no @, a sign, a
    // second @, a plain name and a number past 64 bits.
    for (const char* other : { "@", "@0", "@012", "@1x", "12", "@-1", "@@1", "Caves", "@99999999999999999999" })
        EXPECT_FALSE(CommunitySetId(other).has_value()) << other;
    // Only a name that reads as a community id gets the community folder; every other name, even
    // @012, is used as it stands.
    EXPECT_EQ(SetFolderName("@12"), "community\\12");
    EXPECT_EQ(SetFolderName("Caves"), "Caves");
    EXPECT_EQ(SetFolderName("@012"), "@012");
}
