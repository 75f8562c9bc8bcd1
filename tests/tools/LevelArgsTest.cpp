// Tests of the level tools' number options and of reading the level named on the command line.
#include "tools/levelargs/LevelArgs.h"
#include "game/LevelText.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

// Table-driven: each row gives the text, the allowed range, whether ParseNumberArg should accept
// it, and the value it should produce.
TEST(LevelArgs, NumbersMustBeWholeDecimalsInsideTheRange)
{
    const struct {
        const char* text;
        long long low, high;
        bool ok;
        long long value;
    } cases[] = {
        { "0", 0, 10, true, 0 }, { "10", 0, 10, true, 10 }, { "11", 0, 10, false, 0 },
        { "4000000000", 0, 4000000000LL, true, 4000000000LL }, { "-1", 0, 10, false, 0 },
        { "-0", 0, 10, false, 0 }, // no sign where no number below zero is meant
        { "-7", -10, 10, true, -7 }, { "-2147483648", INT32_MIN, INT32_MAX, true, INT32_MIN },
        { "2147483648", INT32_MIN, INT32_MAX, false, 0 }, { "", 0, 10, false, 0 }, { "5x", 0, 10, false, 0 },
        { "0x5", 0, 10, false, 0 }, { "1e3", 0, 10000, false, 0 },
        { "99999999999999999999", 0, LLONG_MAX, false, 0 }, // out of range for any count
    };
    for (const auto& c : cases) {
        // The value is compared only for accepted rows, so what a refused parse leaves in it is
        // not checked.
        long long value = -99;
        // The text is printed between quotes so that a failing empty case still shows up in the
        // output.
        EXPECT_EQ(ParseNumberArg(c.text, c.low, c.high, value), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// What LoadLevelArg wrote to its error stream.
std::string Written(std::FILE* file)
{
    // The writes left the file position at the end, so the file is rewound before everything is
    // read back from the start.
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text.push_back(static_cast<char>(c));
    return text;
}

TEST(LevelArgs, ReadsALevelFileOrItsTextAndNamesWhatFails)
{
    ScratchDir dir;
    LevelRecord record {};
    record.startColour = 2;
    record.SetMessage("from the test");
    dir.Write("level.txt", LevelToText(record));
    // The same record is also stored as the raw bytes of the struct, so both the text form and the
    // binary form must load to equal fields.
    dir.Write("level.dat", std::string(reinterpret_cast<const char*>(&record), sizeof record));
    dir.Write("bad.txt", "colour nowhere\n");

    for (const char* name : { "level.txt", "level.dat" }) {
        // A fresh temporary file for each load, so that Written sees only the output of that one
        // call.
        std::FILE* errors = std::tmpfile();
        ASSERT_NE(errors, nullptr);
        LevelRecord level {};
        EXPECT_TRUE(LoadLevelArg("tool", (dir / name).c_str(), level, errors)) << name;
        EXPECT_EQ(level.startColour, 2) << name;
        EXPECT_EQ(level.Message(), "from the test") << name;
        // A successful load writes nothing at all to the error stream.
        EXPECT_EQ(Written(errors), "") << name;
        std::fclose(errors);
    }

    std::FILE* errors = std::tmpfile();
    ASSERT_NE(errors, nullptr);
    LevelRecord level {};
    EXPECT_FALSE(LoadLevelArg("tool", (dir / "missing.dat").c_str(), level, errors));
    // A missing file has one exact message: the tool name, "cannot read", the path and a newline.
    EXPECT_EQ(Written(errors), "tool: cannot read " + (dir / "missing.dat") + "\n");
    std::fclose(errors);

    errors = std::tmpfile();
    ASSERT_NE(errors, nullptr);
    EXPECT_FALSE(LoadLevelArg("tool", (dir / "bad.txt").c_str(), level, errors));
    const std::string written = Written(errors);
    std::fclose(errors);
    // rfind at position 0 is a starts-with check, because the wording of the reason is left open.
    // The size check needs at least two characters after the path and ": ".
    EXPECT_EQ(written.rfind((dir / "bad.txt") + ": ", 0), 0u) << written;
    EXPECT_GT(written.size(), (dir / "bad.txt").size() + 3) << "the reason follows the path";
}
