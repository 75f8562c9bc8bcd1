// Tests of the version rule the game and zonderik-server share.
#include "base/ProgramVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramVersion, IsAVersionByTheRule)
{
    // The server's default answer is this text; the game must read it whole.
    ASSERT_TRUE(ParseVersion(ProgramVersion()).has_value()) << ProgramVersion();
    // Equal versions never count as newer, whatever the version text is.
    EXPECT_FALSE(IsNewerVersion(ProgramVersion(), ProgramVersion()));
}

TEST(ProgramVersion, OrderIsNumericPartByPart)
{
    struct Case {
        const char* offered;
        const char* own;
        bool newer;
    };
    // Parts compare as numbers ("0.10" is above "0.9") and missing trailing parts count as zero
    // ("0.1.0" equals "0.1"); the offered text is read leniently, so "2 beta" and " 0.2" still
    // count as newer and an overlong number as newer, while text with no number is not newer.
    const Case cases[] = {
        { "1", "0.1", true },
        { "0", "0.1", false },
        { "0.1", "0.1", false },
        { "0.1.0", "0.1", false },
        { "0.1", "0.1.0", false },
        { "0.1.1", "0.1", true },
        { "0.10", "0.9", true },
        { "0.9", "0.10", false },
        { "1.0", "0.99.99", true },
        { "2 beta", "1", true },
        { " 0.2", "0.1", true },
        { "1", "2", false },
        { "", "0.1", false },
        { "banana", "0.1", false },
        { "99999999999999999999", "0.1", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewerVersion(c.offered, c.own), c.newer) << c.offered << " vs " << c.own;
}

TEST(ProgramVersion, ParseTakesOnlyDottedNumbers)
{
    struct Case {
        const char* text;
        std::optional<std::vector<uint32_t>> parts;
    };
    // ParseVersion is strict where IsNewerVersion is lenient: a space, letter, sign or empty part
    // refuses the whole text, and leading zeros are accepted.
    const Case cases[] = {
        { "3", std::vector<uint32_t> { 3 } },
        { "0.1", std::vector<uint32_t> { 0, 1 } },
        { "1.10.3", std::vector<uint32_t> { 1, 10, 3 } },
        { "007", std::vector<uint32_t> { 7 } },
        { "999999999", std::vector<uint32_t> { 999999999 } },
        { "1234567890", std::nullopt },
        { "", std::nullopt },
        { "1.", std::nullopt },
        { ".1", std::nullopt },
        { "1..2", std::nullopt },
        { "v1", std::nullopt },
        { "1 beta", std::nullopt },
        { " 1", std::nullopt },
        { "-1", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseVersion(c.text), c.parts) << '"' << c.text << '"';
}

} // namespace
