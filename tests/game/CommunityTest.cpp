// Tests of community sets in the game: the server's list and detail answers read strictly, a downloaded package
// checked before anything is written, installed, updated keeping progress and removed, and a community set's files
// found through its folder.
#include "Fixtures.h"
#include "game/CommunityInstall.h"
#include "game/CommunityList.h"
#include "game/CommunitySet.h"
#include "game/GameProgress.h"
#include "game/LevelCheck.h"
#include "game/LevelSet.h"
#include "game/ProfileKey.h"
#include "game/SetBundle.h"
#include "game/SetInfo.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Two well-formed hashes as 64 lowercase hex digits; the readers refuse upper-case and shorter
// forms, as the refusal table shows.
const std::string kHashA(64, 'a');
const std::string kHashB = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// One list line in the server's form: id, version and level count, then rating, count of ratings,
// downloads, update time, hash, and the percent-encoded author and name; tail appends extra text,
// for example an extra field.
std::string SetLine(const std::string& id = "12", const std::string& levels = "2", const std::string& tail = "")
{
    return "set " + id + " 3 " + levels + " 450 2 17 1700000000 " + kHashA + " Ann%20Lee Caves%E9" + tail + "\n";
}

TEST(CommunityList, ReadsSetsAndThePageLine)
{
    CommunityPage page;
    std::string error;
    // The second set has 99 levels, which is accepted, while 100 is refused below; the page line
    // must come last and gives the page, the count of pages and the total.
    ASSERT_TRUE(ParseCommunityList(SetLine() + SetLine("9", "99") + "page 2 of 5 83\n", page, error)) << error;
    ASSERT_EQ(page.sets.size(), 2u);
    const CommunityEntry& first = page.sets[0];
    EXPECT_EQ(first.id, 12u);
    EXPECT_EQ(first.version, 3u);
    EXPECT_EQ(first.levels, 2u);
    EXPECT_EQ(first.rating100, 450u);
    EXPECT_EQ(first.ratings, 2u);
    EXPECT_EQ(first.downloads, 17u);
    EXPECT_EQ(first.updated, 1700000000);
    EXPECT_EQ(Sha256Hex(first.hash), kHashA);
    EXPECT_EQ(first.author, "Ann Lee");
    EXPECT_EQ(first.name, "Caves\xE9"); // Windows-1252 bytes
    EXPECT_EQ(page.sets[1].levels, 99u);
    EXPECT_EQ(page.page, 2u);
    EXPECT_EQ(page.pages, 5u);
    EXPECT_EQ(page.total, 83u);

    // A search that finds nothing.
    ASSERT_TRUE(ParseCommunityList("page 1 of 1 0\n", page, error)) << error;
    // A page line on its own gives an empty list of sets.
    EXPECT_TRUE(page.sets.empty());
}

TEST(CommunityList, ReadsOneSetsDetails)
{
    CommunityDetail detail;
    std::string error;
    // A detail answer is the set line, a licence, a description and one level line per level,
    // numbered in order and as many as the set line's level count.
    const std::string body
        = SetLine() + "licence CC-BY-4.0\ndescription Two%20rooms\nlevel 1 " + kHashA + "\nlevel 2 " + kHashB + "\n";
    ASSERT_TRUE(ParseCommunityDetail(body, detail, error)) << error;
    EXPECT_EQ(detail.set.id, 12u);
    EXPECT_EQ(detail.licence, "CC-BY-4.0");
    EXPECT_EQ(detail.description, "Two rooms");
    ASSERT_EQ(detail.levelHashes.size(), 2u);
    EXPECT_EQ(Sha256Hex(detail.levelHashes[1]), kHashB);
    // An empty description keeps its blank.
    EXPECT_TRUE(ParseCommunityDetail(
        SetLine("12", "1") + "licence CC0-1.0\ndescription \nlevel 1 " + kHashA + "\n", detail, error))
        << error;
    // The blank after "description" is required, and an empty text after it is read as an empty
    // description.
    EXPECT_EQ(detail.description, "");
}

// Every malformed list or detail answer must fail and also give a non-empty error.
TEST(CommunityList, RefusesEverythingOutsideTheForm)
{
    const std::string pageLine = "page 1 of 1 1\n";
    std::string many;
    // 21 set lines, which the reader refuses as too many for one page.
    for (int i = 0; i < 21; ++i)
        many += SetLine();
    const struct {
        const char* what;
        std::string body;
    } lists[] = {
        { "empty", "" },
        { "cut last line", SetLine() + "page 1 of 1 1" },
        { "no page line", SetLine() },
        { "page line first", pageLine + SetLine() },
        { "21 sets", many + "page 1 of 2 21\n" },
        { "page 0", "page 0 of 1 0\n" },
        { "no pages", "page 1 of 0 0\n" },
        { "total below the sets", SetLine() + "page 1 of 1 0\n" },
        { "id 0", SetLine("0") + pageLine },
        { "id with a leading zero", SetLine("012") + pageLine },
        { "no levels", SetLine("12", "0") + pageLine },
        { "100 levels", SetLine("12", "100") + pageLine },
        { "negative id", SetLine("-4") + pageLine },
        { "extra field", SetLine("12", "2", " x") + pageLine },
        { "a field short", "set 12 3 2 450 2 17 1700000000 " + kHashA + " Ann\n" + pageLine },
        { "two blanks", "set 12 3 2 450 2 17  1700000000 " + kHashA + " Ann Caves\n" + pageLine },
        { "rating over 5 stars", "set 12 3 2 501 2 17 1 " + kHashA + " Ann Caves\n" + pageLine },
        { "upper-case hash", "set 12 3 2 450 2 17 1 " + std::string(64, 'A') + " Ann Caves\n" + pageLine },
        { "short hash", "set 12 3 2 450 2 17 1 " + kHashA.substr(1) + " Ann Caves\n" + pageLine },
        { "name not percent-encoded", "set 12 3 2 450 2 17 1 " + kHashA + " Ann Ca/ves\n" + pageLine },
        { "broken escape", "set 12 3 2 450 2 17 1 " + kHashA + " Ann Caves%G1\n" + pageLine },
        { "name of 65 bytes", "set 12 3 2 450 2 17 1 " + kHashA + " Ann " + std::string(65, 'n') + "\n" + pageLine },
        { "empty author", "set 12 3 2 450 2 17 1 " + kHashA + "  Caves\n" + pageLine },
        { "carriage return", SetLine().substr(0, SetLine().size() - 1) + "\r\n" + pageLine },
        { "another word", "sets 12 3 2 450 2 17 1 " + kHashA + " Ann Caves\n" + pageLine },
        { "too long", std::string(CommunityPage::kMaxBytes + 1, 'x') },
    };
    for (const auto& c : lists) {
        CommunityPage page;
        std::string error;
        EXPECT_FALSE(ParseCommunityList(c.body, page, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }

    // A set line with 2 levels plus a licence and a description, so the first cases differ only in
    // their level lines.
    const std::string head = SetLine() + "licence CC-BY-4.0\ndescription x\n";
    const struct {
        const char* what;
        std::string body;
    } details[] = {
        { "a level short", head + "level 1 " + kHashA + "\n" },
        { "a level more", head + "level 1 " + kHashA + "\nlevel 2 " + kHashA + "\nlevel 3 " + kHashA + "\n" },
        { "levels out of order", head + "level 2 " + kHashA + "\nlevel 1 " + kHashA + "\n" },
        { "no licence", SetLine() + "description x\nlevel 1 " + kHashA + "\nlevel 2 " + kHashA + "\n" },
        { "licence with a blank",
            SetLine() + "licence CC BY\ndescription x\nlevel 1 " + kHashA + "\nlevel 2 " + kHashA + "\n" },
        { "description without its blank",
            SetLine() + "licence CC0-1.0\ndescription\nlevel 1 " + kHashA + "\nlevel 2 " + kHashA + "\n" },
        { "description of 1001 bytes",
            SetLine() + "licence CC0-1.0\ndescription " + std::string(1001, 'd') + "\nlevel 1 " + kHashA + "\nlevel 2 "
                + kHashA + "\n" },
        { "a list instead", SetLine() + "page 1 of 1 1\n" },
    };
    for (const auto& c : details) {
        CommunityDetail detail;
        std::string error;
        EXPECT_FALSE(ParseCommunityDetail(c.body, detail, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// A rating answer must name the set that was asked about, keep the stars at most 5 and count at
// least one rating; a done answer is a single line with the expected word and id.
TEST(CommunityList, AnswersToActionsAndRefusals)
{
    CommunityRating rating;
    std::string error;
    ASSERT_TRUE(ParseCommunityRated("rated 12 4 425 8\n", 12, rating, error)) << error;
    EXPECT_EQ(rating.stars, 4u);
    EXPECT_EQ(rating.rating100, 425u);
    EXPECT_EQ(rating.ratings, 8u);
    EXPECT_FALSE(ParseCommunityRated("rated 13 4 425 8\n", 12, rating, error)); // another set
    EXPECT_FALSE(ParseCommunityRated("rated 12 6 425 8\n", 12, rating, error));
    EXPECT_FALSE(ParseCommunityRated("rated 12 4 425 0\n", 12, rating, error));
    EXPECT_TRUE(ParseCommunityDone("reported 12\n", "reported", 12, error));
    EXPECT_FALSE(ParseCommunityDone("withdrawn 12\n", "reported", 12, error));
    EXPECT_FALSE(ParseCommunityDone("reported 12\nreported 12\n", "reported", 12, error));

    // A refusal holds a code, an optional level number and free text, and its final newline is
    // optional; an empty or capitalised code, other text and a second line are all refused.
    CommunityRefusal refusal;
    ASSERT_TRUE(ParseCommunityRefusal("refused unknown-set no such set\n", refusal));
    EXPECT_EQ(refusal.code, "unknown-set");
    EXPECT_EQ(refusal.level, 0u);
    EXPECT_EQ(refusal.text, "no such set");
    ASSERT_TRUE(ParseCommunityRefusal("refused level-does-not-read 3 the level is cut", refusal));
    EXPECT_EQ(refusal.level, 3u);
    EXPECT_EQ(refusal.text, "the level is cut");
    for (const char* body : { "", "refused \n", "refused Bad\n", "<html>\n", "refused a\nrefused b\n" })
        EXPECT_FALSE(ParseCommunityRefusal(body, refusal)) << body;
}

// The search is percent-encoded, blanks and ampersands included, and cut to 100 bytes; an empty
// search leaves q out, and page 0 is sent as page 1.
TEST(CommunityList, AddressesEncodeTheSearch)
{
    EXPECT_EQ(CommunityListAddress("http://h:1", CommunitySort::Rating, "", 0),
        "http://h:1/api/v1/community?sort=rating&page=1");
    EXPECT_EQ(CommunityListAddress("http://h:1", CommunitySort::Newest, "caves & co", 3),
        "http://h:1/api/v1/community?sort=newest&q=caves%20%26%20co&page=3");
    EXPECT_EQ(CommunityListAddress("b", CommunitySort::Downloads, std::string(150, 'q'), 1),
        "b/api/v1/community?sort=downloads&q=" + std::string(100, 'q') + "&page=1");
    EXPECT_EQ(CommunityPackageAddress("b", 12), "b/api/v1/community/12/package");
    EXPECT_EQ(CommunityActionAddress("b", 12, "report"), "b/api/v1/community/12/report");
}

// The seed is the same on every call, so each call gives the same author key.
ProfileKey AuthorKey()
{
    Ed25519PrivateKey seed {};
    seed.fill(5);
    ProfileKey key;
    EXPECT_TRUE(key.FromSeed(seed));
    return key;
}

// A level made from two fixed rows and the given row, with a colour line, returned as its record
// bytes.
std::string Level(const char* blockRow)
{
    return LevelRecordBytes(MakeLevel({ "## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##",
                                          "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##", blockRow },
        "colour red\n"));
}

// Two levels that differ only in the position of one cell, each with its own proof text.
SetBundle Caves(const std::string& name = "Caves")
{
    SetBundle bundle;
    bundle.author = "Ann Lee";
    bundle.name = name;
    bundle.description = "Two dark rooms";
    bundle.licence = SetLicence::CcBy40;
    bundle.levels = { { Level("## Br .. .. .. .. .. .. .. .. .. .. .. .. .. ##"), "proof one" },
        { Level("## .. Br .. .. .. .. .. .. .. .. .. .. .. .. ##"), "proof two" } };
    return bundle;
}

// A failed write marks the test as failed but still returns whatever bytes there are.
std::string Written(const SetBundle& bundle)
{
    std::string bytes;
    EXPECT_TRUE(WriteSetBundle(AuthorKey(), bundle, bytes));
    return bytes;
}

// The list's line for these bytes as the server would give it.
CommunityEntry Listed(const std::string& package, uint32_t version = 1, uint32_t levels = 2)
{
    CommunityEntry entry;
    entry.id = 12;
    entry.version = version;
    entry.levels = levels;
    entry.updated = 1700000000; // 14 November 2023, UTC
    // The hash is taken from the bytes passed in, so listing other bytes gives a mismatch on
    // purpose, as in the "hash differs" case.
    entry.hash = SetBundleHash(package);
    entry.author = "Ann Lee";
    entry.name = "Caves";
    return entry;
}

// The bytes with the name replaced by another of the same length, signed again by the author.
std::string Renamed(const std::string& package, const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced, and from and to must be the same length so that the
    // package layout stays as it was.
    std::string bytes = package;
    const size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos);
    bytes.replace(at, from.size(), to);
    Ed25519PrivateKey seed {};
    seed.fill(5);
    Ed25519Signature signature {};
    // The signature fills the last bytes; everything before it is signed again with the same seed,
    // so only the name check can refuse the result.
    const size_t signedSize = bytes.size() - signature.size();
    EXPECT_TRUE(Ed25519Sign(seed, std::string_view(bytes).substr(0, signedSize), signature));
    bytes.replace(signedSize, signature.size(), reinterpret_cast<const char*>(signature.data()), signature.size());
    return bytes;
}

// ScratchFolders supplies dir, the folder whose community/ subfolder these tests inspect.
class CommunityInstallTest : public ScratchFolders {
protected:
    // Every file under community/, by path relative to it, with its bytes.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        std::error_code error;
        const std::filesystem::path root = dir / "community";
        // Any error ends the walk, so a missing community folder gives an empty map; folders are
        // entered as "(folder)", so even empty folders are counted.
        for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
             it.increment(error))
            files[std::filesystem::relative(it->path(), root).string()] = it->is_regular_file()
                ? dir.Read("community/" + std::filesystem::relative(it->path(), root).string())
                : "(folder)";
        return files;
    }
};

TEST_F(CommunityInstallTest, AGoodPackageInstallsAndPlaysAsTheSetAt12)
{
    const std::string package = Written(Caves());
    // The server string is kept in the record exactly as given.
    const PackageCheck check = InstallCommunitySet(package, Listed(package), "http://scores.example:8080");
    ASSERT_TRUE(check) << check.detail;

    EXPECT_EQ(dir.Read("community/12/level02.dat"), Caves().levels[1].level);
    const std::vector<CommunityRecord> installed = InstalledCommunitySets();
    ASSERT_EQ(installed.size(), 1u);
    const CommunityRecord& record = installed[0];
    EXPECT_EQ(record.id, 12u);
    EXPECT_EQ(record.version, 1u);
    EXPECT_EQ(record.hash, SetBundleHash(package));
    EXPECT_EQ(record.name, "Caves");
    EXPECT_EQ(record.author, "Ann Lee");
    EXPECT_EQ(record.licence, "CC-BY-4.0");
    EXPECT_EQ(record.server, "http://scores.example:8080");
    // The record is plain lines: the hash written as hex, the author percent-encoded.
    EXPECT_EQ(dir.Read("community/12/community.txt"),
        "id 12\nversion 1\nhash " + Sha256Hex(SetBundleHash(package))
            + "\nname Caves\nauthor Ann%20Lee\nlicence CC-BY-4.0\nserver http://scores.example:8080\n");

    // The set "@12" reads from its folder as any set: levels, set information, playability.
    const std::string set = CommunitySetName(12);
    // Counting, checking, loading and reading the set information all take the "@12" name, and
    // through it reach the files in community/12.
    EXPECT_EQ(CountLevels(set), 2);
    EXPECT_EQ(CheckLevelFile(set, 2), LevelFault::None);
    Playfield field;
    EXPECT_TRUE(field.LoadLevel(set, 1));
    SetInfo info;
    ASSERT_TRUE(ReadSetInfo(set, info));
    EXPECT_EQ(info.text, "Two dark rooms");
    // The date in the set information follows the entry's update time.
    EXPECT_EQ(info.day, 14);
    EXPECT_EQ(info.month, 11);
    EXPECT_EQ(info.year, 2023);
    // Nothing is left beside the set's folder.
    EXPECT_EQ(Files().size(), 5u); // the folder, two levels, setinfo.dat, community.txt
}

TEST_F(CommunityInstallTest, AHostilePackageWritesNothingAndSaysWhy)
{
    // Each variant below changes one thing in an otherwise good package and must be refused with
    // its own fault.
    const std::string good = Written(Caves());
    SetBundle cut = Caves();
    cut.levels[1].level.resize(1000);
    const std::string shortLevel = Written(cut);
    std::string otherKey = good;
    otherKey[6] = static_cast<char>(otherKey[6] ^ 1); // the public key: the signature is another key's
    std::string changedLevel = good;
    // One flipped byte in the middle of the signed part breaks the signature.
    changedLevel[good.size() / 2] = static_cast<char>(changedLevel[good.size() / 2] ^ 1);
    const std::string named = Written(Caves("abcd"));
    std::string huge = good;
    // One byte over setbundle::kMaxBundleBytes, which must be reported as TooLarge rather than as
    // malformed.
    huge.resize(setbundle::kMaxBundleBytes + 1, 'x');
    const struct {
        const char* what;
        std::string bytes;
        CommunityEntry listed;
        PackageFault fault;
    } cases[] = {
        { "hash differs", good, Listed(shortLevel), PackageFault::HashDiffers },
        { "cut short", good.substr(0, good.size() - 10), Listed(good.substr(0, good.size() - 10)),
            PackageFault::Malformed },
        { "bad signature", changedLevel, Listed(changedLevel), PackageFault::BadSignature },
        { "another key", otherKey, Listed(otherKey), PackageFault::BadSignature },
        { "a level that does not read", shortLevel, Listed(shortLevel), PackageFault::LevelDoesNotRead },
        { "set name ../x", Renamed(named, "abcd", "../x"), Listed(Renamed(named, "abcd", "../x")),
            PackageFault::BadName },
        { "set name @123", Renamed(named, "abcd", "@123"), Listed(Renamed(named, "abcd", "@123")),
            PackageFault::BadName },
        { "over the size cap", huge, Listed(huge), PackageFault::TooLarge },
        { "another level count", good, Listed(good, 1, 3), PackageFault::LevelCount },
    };
    // After each refused install nothing at all may exist under community/.
    for (const auto& c : cases) {
        const PackageCheck check = InstallCommunitySet(c.bytes, c.listed, "http://s");
        EXPECT_EQ(check.fault, c.fault) << c.what << ": " << check.detail;
        EXPECT_FALSE(check.detail.empty()) << c.what;
        EXPECT_TRUE(Files().empty()) << c.what;
    }
    // A level fault also names the level, here the second one, which was cut to 1000 bytes.
    EXPECT_EQ(InstallCommunitySet(shortLevel, Listed(shortLevel), "http://s").level, 2);

    // With a version installed, a hostile update leaves it as it was.
    ASSERT_TRUE(InstallCommunitySet(good, Listed(good), "http://s"));
    const auto before = Files();
    EXPECT_EQ(InstallCommunitySet(shortLevel, Listed(shortLevel, 2), "http://s").fault, PackageFault::LevelDoesNotRead);
    EXPECT_EQ(Files(), before);
}

TEST_F(CommunityInstallTest, AnUpdateKeepsTheProgressAndRemoveTakesEverything)
{
    const std::string first = Written(Caves());
    ASSERT_TRUE(InstallCommunitySet(first, Listed(first), "http://s"));
    // A community set's progress lands in its folder.
    GameProgress progress;
    // Progress for a community set is saved inside community/12, never in a folder named after
    // "@12".
    progress.set = CommunitySetName(12);
    progress.progress[0] = 1;
    ASSERT_TRUE(progress.SaveProgress("Kim"));
    const std::string saved = dir.Read("community/12/Kim.profile");
    ASSERT_EQ(saved.size(), static_cast<size_t>(kProgressSize));
    EXPECT_FALSE(dir.Exists("@12"));

    SetBundle changed = Caves();
    changed.levels.push_back({ Level("## .. .. Br .. .. .. .. .. .. .. .. .. .. .. ##"), "proof three" });
    const std::string second = Written(changed);
    // The update adds a third level and raises the version to 2, while the saved profile stays
    // byte for byte the same.
    ASSERT_TRUE(InstallCommunitySet(second, Listed(second, 2, 3), "http://s"));
    EXPECT_EQ(dir.Read("community/12/Kim.profile"), saved);
    EXPECT_EQ(dir.Read("community/12/level03.dat"), changed.levels[2].level);
    ASSERT_TRUE(InstalledCommunitySet(12).has_value());
    EXPECT_EQ(InstalledCommunitySet(12)->version, 2u);
    GameProgress loaded;
    loaded.set = CommunitySetName(12);
    EXPECT_TRUE(loaded.LoadProgress("Kim"));
    EXPECT_EQ(loaded.progress[0], 1);

    // The one progress file found for the profile is deleted, including the one in the community
    // folder.
    EXPECT_EQ(DeleteProfileProgress("Kim"), 1);
    EXPECT_FALSE(dir.Exists("community/12/Kim.profile"));

    // Removing deletes the whole folder; a second removal finds nothing and returns false.
    EXPECT_TRUE(RemoveCommunitySet(12));
    EXPECT_FALSE(dir.Exists("community/12"));
    EXPECT_TRUE(InstalledCommunitySets().empty());
    EXPECT_FALSE(RemoveCommunitySet(12));
}

// Only a numbered folder whose community.txt is whole and names that same id counts as a set; a
// leftover temporary folder is deleted while the sets are listed.
TEST_F(CommunityInstallTest, AFolderWithoutAWholeRecordIsNoSet)
{
    const std::string package = Written(Caves());
    ASSERT_TRUE(InstallCommunitySet(package, Listed(package), "http://s"));
    const std::string record = dir.Read("community/12/community.txt");
    dir.Write("community/7/community.txt", record); // names set 12, not 7
    // The record cut before its end, so it is not whole.
    dir.Write("community/8/community.txt", record.substr(0, record.size() - 5));
    dir.Write("community/9/community.txt", std::string("\xff\x00garbage", 9));
    dir.Write("community/10/level01.dat", Caves().levels[0].level); // no record at all
    dir.Write("community/abc/community.txt", record);
    dir.Write("community/12.tmp-AbC123/level01.dat", "left by an install that broke off");
    const std::vector<CommunityRecord> installed = InstalledCommunitySets();
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(installed[0].id, 12u);
    EXPECT_FALSE(dir.Exists("community/12.tmp-AbC123"));
    EXPECT_FALSE(InstalledCommunitySet(7).has_value());
    // A numbered folder without a record is not a set, so removal refuses it and its files stay.
    EXPECT_FALSE(RemoveCommunitySet(10)); // not a community set: left alone
    EXPECT_TRUE(dir.Exists("community/10/level01.dat"));
}

// A set name may not start with "@", which is kept for community sets, but it may contain "@"
// elsewhere.
TEST_F(CommunityInstallTest, PlayerSetsMayNotTakeTheCommunityMark)
{
    EXPECT_FALSE(Playfield::CreateSet("@12", "mine"));
    EXPECT_FALSE(Playfield::CreateSet("@mine", "mine"));
    EXPECT_FALSE(dir.Exists("@mine"));
    EXPECT_TRUE(Playfield::CreateSet("mine@", "mine"));
    // Sets that are not the community's keep their folders.
    EXPECT_EQ(Playfield::LevelName("mine@", 3), "mine@\\level03.dat");
    EXPECT_EQ(Playfield::LevelName("@12", 3), "community\\12\\level03.dat");
    // Profiles for other sets live in the user folder, under the set's name.
    EXPECT_EQ(GameProgress::ProfilePath("Easy", "Kim"), UserFolder() + "Easy\\Kim.profile");
}

} // namespace
