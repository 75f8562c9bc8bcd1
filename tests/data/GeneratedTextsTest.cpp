// The compiled screen texts hold every entry the screens look up.
#include "files/TextTable.h"
#include "tests/data/GameData.h"

#include <gtest/gtest.h>

namespace {

const TextTableStore& Texts()
{
    static TextTableStore* store = [] {
        auto* s = new TextTableStore;
        FileStream f = OpenGameFile("data\\zonderik.dat");
        EXPECT_TRUE(f.IsOpen());
        EXPECT_TRUE(s->Load(f, false));
        return s;
    }();
    return *store;
}

struct TableUse {
    const char* table;
    int entries; // the screens look up entries 0 .. entries - 1
};

void PrintTo(const TableUse& c, std::ostream* os)
{
    *os << "table " << c.table << ", entries 0 .. " << c.entries - 1;
}

class ScreenTextTest : public testing::TestWithParam<TableUse> { };

TEST_P(ScreenTextTest, EveryEntryTheScreenUsesExists)
{
    const TextTable& t = Texts().Find(GetParam().table);
    ASSERT_GE(t.Count(), static_cast<size_t>(GetParam().entries)) << GetParam().table;
    for (int n = 0; n < GetParam().entries; ++n) {
        const std::string text = t.Get(n);
        EXPECT_FALSE(text.empty()) << GetParam().table << " " << n;
        EXPECT_EQ(text.find("Invalid Index"), std::string::npos) << GetParam().table << " " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenTextTest,
    testing::Values(TableUse { "MainMenu", 14 }, TableUse { "ChooseLevel", 24 }, TableUse { "Edit", 12 },
        TableUse { "Game", 4 }, TableUse { "GameOver", 3 }, TableUse { "Mastered", 3 }, TableUse { "Info", 31 },
        TableUse { "Online", 17 }, TableUse { "Options", 25 }, TableUse { "Profiles", 14 },
        TableUse { "Screenshot", 2 }),
    [](const testing::TestParamInfo<TableUse>& info) { return std::string(info.param.table); });

// Conversions in a text that is used as a format: each must be one the caller supplies.
std::string Conversions(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%') {
            out += text.substr(i, 2);
            ++i;
        }
    return out;
}

TEST(ScreenTextFormatTest, DeleteQuestionTakesOnlyTheLevelName)
{
    // The question is used as a format with the level's name as its one argument.
    EXPECT_EQ(Conversions(Texts().Find("ChooseLevel").Get(23)), "%s");
}

} // namespace
