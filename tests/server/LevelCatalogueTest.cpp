// Tests of the level catalogue: the shipped sets as the server reads them, and a folder with faults.
#include "server/LevelCatalogue.h"

#include "game/LevelRecord.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(LevelCatalogue, ReadsTheShippedSetsWithTheirPars)
{
    LevelCatalogue catalogue;
    std::string error;
    std::vector<std::string> notes;
    // Problems with single files are collected in notes; Load still returns true.
    ASSERT_TRUE(LevelCatalogue::Load(ZK_GAME_DIR, catalogue, error, &notes)) << error;
    // gtest evaluates the streamed message only on failure, so notes.front() runs only when notes
    // is not empty.
    EXPECT_TRUE(notes.empty()) << notes.front();
    const std::vector<std::string> sets = catalogue.Sets();
    // The five named sets must be present; other sets may exist beside them.
    for (const char* set : { "tutorial", "easy", "medium", "hard", "classic" })
        EXPECT_NE(std::find(sets.begin(), sets.end(), set), sets.end()) << set;

    for (const std::string& set : sets) {
        const auto levels = catalogue.LevelsOf(set);
        ASSERT_FALSE(levels.empty()) << set;
        for (size_t i = 0; i < levels.size(); ++i) {
            const CatalogueLevel* level = levels[i];
            // Levels are numbered from 1 in LevelsOf order, and BySetLevel returns that same
            // object.
            EXPECT_EQ(level->number, i + 1) << set;
            EXPECT_EQ(catalogue.BySetLevel(set, level->number), level);
            EXPECT_EQ(level->hash, Sha256Of(level->bytes));
            // Every shipped level comes with its proven solution, so every one has a par.
            EXPECT_TRUE(level->par.has_value()) << set << " " << level->number;
            const CatalogueLevel* byHash = catalogue.ByHash(level->hash);
            ASSERT_NE(byHash, nullptr);
            // Bytes are compared rather than pointers, because one file shared by two sets answers
            // ByHash with a single entry.
            EXPECT_EQ(byHash->bytes, level->bytes);
        }
    }
    // An unknown set gives an empty list, and a missing number gives nullptr.
    EXPECT_TRUE(catalogue.LevelsOf("no-such-set").empty());
    EXPECT_EQ(catalogue.BySetLevel("classic", 99), nullptr);
}

class CatalogueFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps parallel test processes out of each other's folder.
        // Removing it first clears what an earlier run left behind.
        m_folder = fs::temp_directory_path() / ("zk-catalogue-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Creates any missing folders under m_folder before writing the file.
    void Write(const std::string& relative, const std::string& bytes)
    {
        fs::create_directories((m_folder / relative).parent_path());
        std::ofstream(m_folder / relative, std::ios::binary) << bytes;
    }
    // Returns an empty string when the file is missing; n is printed with two digits, so 1 gives
    // "/level01.dat".
    static std::string ShippedLevel(const char* set, int n)
    {
        char name[32];
        std::snprintf(name, sizeof name, "/level%02d.dat", n);
        std::ifstream in(std::string(ZK_GAME_DIR) + "/" + set + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_folder;
};

// The unreadable level02 yields the only note, while notes.txt is ignored without one. LevelCount
// is 3 (mine 1, mine 3, copy 1), so the same file counts once per set. The numbers keep the file
// names: mine has no level 2, and level 3 stays 3.
TEST_F(CatalogueFolder, LeavesOutWhatDoesNotReadAndSharesABoardForOneFile)
{
    const std::string level = ShippedLevel("easy", 1);
    ASSERT_FALSE(level.empty());
    Write("mine/level01.dat", level);
    Write("mine/level02.dat", "not a level");
    Write("mine/level03.dat", ShippedLevel("easy", 2));
    Write("copy/level01.dat", level); // another set holding the same file
    Write("mine/notes.txt", "ignored");

    LevelCatalogue catalogue;
    std::string error;
    std::vector<std::string> notes;
    ASSERT_TRUE(LevelCatalogue::Load(m_folder.string(), catalogue, error, &notes)) << error;
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("level02.dat"), std::string::npos) << notes[0];
    EXPECT_EQ(catalogue.LevelCount(), 3u);
    EXPECT_EQ(catalogue.BySetLevel("mine", 2), nullptr);
    ASSERT_NE(catalogue.BySetLevel("mine", 3), nullptr);
    EXPECT_FALSE(catalogue.BySetLevel("mine", 1)->par.has_value()) << "no solution beside it";
    // One file, one level: the first set in name order answers for the hash.
    EXPECT_EQ(catalogue.ByHash(Sha256Of(level))->set, "copy");
}

TEST_F(CatalogueFolder, RefusesAFolderWithoutSetsOrThatCannotBeRead)
{
    // Separate catalogues, while the one error string is overwritten by each Load.
    LevelCatalogue empty, missing;
    std::string error;
    EXPECT_FALSE(LevelCatalogue::Load(m_folder.string(), empty, error));
    EXPECT_NE(error.find("no level set"), std::string::npos) << error;
    EXPECT_FALSE(LevelCatalogue::Load((m_folder / "absent").string(), missing, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

} // namespace

namespace {

// A community set's levels: bytes made up per version and number (the catalogue does not read them).
std::vector<CatalogueLevel> Version(uint32_t version, uint16_t count)
{
    // Numbers run from 1 to count. The bytes, and so the hash, differ for every version and
    // number, and par is always empty.
    std::vector<CatalogueLevel> levels;
    for (uint16_t n = 1; n <= count; ++n) {
        const std::string bytes = "level " + std::to_string(n) + " of version " + std::to_string(version);
        levels.push_back({ "@7", n, Sha256Of(bytes), bytes, std::nullopt });
    }
    return levels;
}

} // namespace

// Version 1 has three levels and version 2 has two, so number 3 disappears from the latest
// numbering.
TEST(LevelCatalogue, ACommunitySetNamesItsLatestVersionAndKeepsOlderLevelsByHash)
{
    LevelCatalogue catalogue;
    catalogue.AddSetVersion("@7", 1, Version(1, 3));
    const CatalogueLevel* first = catalogue.BySetLevel("@7", 3);
    ASSERT_NE(first, nullptr);
    catalogue.AddSetVersion("@7", 2, Version(2, 2));
    // A version learnt late (publications racing) changes no number.
    catalogue.AddSetVersion("@7", 1, Version(1, 3));

    const auto levels = catalogue.LevelsOf("@7");
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1]->hash, Version(2, 2)[1].hash);
    // Re-adding version 1 after version 2 must not bring level 3 back.
    EXPECT_EQ(catalogue.BySetLevel("@7", 3), nullptr);
    // The first version's third level is still known, at the same address.
    EXPECT_EQ(catalogue.ByHash(first->hash), first);
    EXPECT_EQ(first->bytes, "level 3 of version 1");
}

TEST(LevelCatalogue, ReadersFindEveryLevelWhileVersionsAreAdded)
{
    LevelCatalogue catalogue;
    catalogue.AddSetVersion("@7", 1, Version(1, 5));
    std::atomic<bool> done { false };
    std::atomic<int> missing { 0 };
    std::vector<std::thread> readers;
    // Three readers walk the latest levels while the writer adds versions. Every level handed out
    // must still be found by its hash and still name set "@7".
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done) {
                for (const CatalogueLevel* level : catalogue.LevelsOf("@7"))
                    if (catalogue.ByHash(level->hash) == nullptr || level->set != "@7")
                        ++missing;
            }
        });
    }
    for (uint32_t version = 2; version <= 200; ++version)
        catalogue.AddSetVersion("@7", version, Version(version, static_cast<uint16_t>(1 + version % 9)));
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(missing, 0);
    // Version 200 has 1 + 200 % 9 = 3 levels.
    EXPECT_EQ(catalogue.LevelsOf("@7").size(), 1u + 200 % 9);
    // All versions are kept: the five of version 1 plus every later version's count.
    EXPECT_EQ(
        catalogue.LevelCount(), 5u + [] {
            size_t sum = 0;
            for (uint32_t version = 2; version <= 200; ++version)
                sum += 1 + version % 9;
            return sum;
        }());
}
