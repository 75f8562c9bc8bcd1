// Tests of VariableStore: the integer rule, typed setters, key order and the file form.
#include "base/VariableStore.h"
#include "base/Stream.h"
#include "tests/support/ParamName.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

struct IntCase {
    const char* text;
    int32_t expected;
};

// testname::Quoted prints the text so that an empty case stays visible.
void PrintTo(const IntCase& c, std::ostream* os)
{
    *os << testname::Quoted(c.text) << " -> " << c.expected;
}

// Every character scales by 10 and only digits add, so a '+' or '.' still shifts what follows.
class IntegerRule : public ::testing::TestWithParam<IntCase> { };

TEST_P(IntegerRule, ParsesAsSpecified)
{
    // The value is stored as a string and read back through the integer rule.
    VariableStore store;
    store.SetString("k", GetParam().text);
    EXPECT_EQ(store.GetInt("k"), GetParam().expected) << '"' << GetParam().text << '"';
}

// Traces of the rule: "12a" goes 1, 12, 120, "1.5" goes 1, 10, 105, and "7-" goes 7, 70. In hex
// mode each character scales by 16, so "0x1g" is 1 × 16 = 16. The capital X in "0X10" is not taken
// as hex, giving 0, 0, 1, 10. The arithmetic wraps in 32 bits: "2147483648" becomes INT32_MIN,
// "0xffffffff" becomes -1, and "0x123456789" keeps only 0x23456789.
INSTANTIATE_TEST_SUITE_P(Texts, IntegerRule,
    ::testing::Values(IntCase { "", 0 }, IntCase { "0x", 0 }, IntCase { "0xff", 255 }, IntCase { "0xFF", 255 },
        IntCase { "0x1g", 16 }, IntCase { "0X10", 10 }, IntCase { "-", 0 }, IntCase { "-7", -7 }, IntCase { "+7", 7 },
        IntCase { "12a", 120 }, IntCase { "1.5", 105 }, IntCase { "2147483647", 2147483647 },
        IntCase { "2147483648", INT32_MIN }, IntCase { "0xffffffff", -1 }, IntCase { "0x123456789", 0x23456789 },
        IntCase { "7-", 70 }),
    [](const testing::TestParamInfo<IntCase>& info) { return "Text_" + testname::Spelled(info.param.text); });

TEST(VariableStore, TypedAccessors)
{
    VariableStore store;
    // Missing keys give zero, 0.0f and an empty string.
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetFloat("missing"), 0.0f);
    EXPECT_EQ(store.GetString("missing"), "");
    store.AddInt("score", 10);
    EXPECT_EQ(store.GetString("score"), "10");
    // AddInt adds to the stored value and writes the sum back as decimal text: 10 - 25 = -15.
    store.AddInt("score", -25);
    EXPECT_EQ(store.GetString("score"), "-15");
    store.SetFloat("f", 0.5f);
    EXPECT_EQ(store.GetString("f"), "0.5");
    store.SetFloat("g", 0.1f);
    // A float read back compares exactly equal, so the stored text round-trips 0.1f.
    EXPECT_EQ(store.GetFloat("g"), 0.1f);
    store.SetString("Score", "x");
    EXPECT_EQ(store.GetInt("score"), -15); // keys are case-sensitive
    store.Erase("score");
    // Erasing a key that is already gone has no effect.
    store.Erase("score");
    EXPECT_FALSE(store.Has("score"));
}

TEST(VariableStore, SavesInByteOrderAndLoadsBack)
{
    ScratchDir dir;
    VariableStore store;
    store.SetString("b", "2");
    store.SetString("a", "1");
    store.SetString("ab", "12");
    store.SetString("\xe4", "high byte sorts last");
    ASSERT_TRUE(store.Save(dir / "config.dat"));
    // The file holds an LE32 count and then length-prefixed keys and values, sorted by unsigned
    // byte: "a" < "ab" < "b" < 0xE4.
    EXPECT_EQ(dir.Read("config.dat"),
        LE32(4) + LenStr("a") + LenStr("1") + LenStr("ab") + LenStr("12") + LenStr("b") + LenStr("2") + LenStr("\xe4")
            + LenStr("high byte sorts last"));
    VariableStore loaded;
    // Load replaces the whole content, so "stale" must not survive it.
    loaded.SetString("stale", "x");
    ASSERT_TRUE(loaded.Load(dir / "config.dat"));
    EXPECT_EQ(loaded.Values(), store.Values());
}

TEST(VariableStore, LoadOfMissingFileEmptiesTheStore)
{
    ScratchDir dir;
    VariableStore store;
    store.SetInt("x", 1);
    // A missing file returns false and still empties the store; saving into a missing folder also
    // fails.
    EXPECT_FALSE(store.Load(dir / "none.dat"));
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_FALSE(store.Save(dir / "no-such-folder/config.dat"));
}

struct LoadCase {
    const char* name;
    std::string bytes;
    VariableStore::Map expected;
};

void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.bytes.size() << " bytes " << testing::PrintToString(c.bytes) << " -> "
        << testing::PrintToString(c.expected);
}

class DamagedFiles : public ::testing::TestWithParam<LoadCase> {};

TEST_P(DamagedFiles, LoadWithoutReadingOrAllocatingPastTheEnd)
{
    // Loading from a memory stream reports success even for damaged bytes and keeps whatever it
    // can read.
    MemoryStream s(GetParam().bytes);
    VariableStore store;
    EXPECT_TRUE(store.Load(s));
    EXPECT_EQ(store.Values(), GetParam().expected);
}

// A negative count loads nothing, and a duplicate key keeps its later value. A key with no value
// gets an empty one. A declared length of 4 with only "ab" left pads the key with two zero bytes.
// A length of 0x7fffffff keeps just the remaining "abc". With a huge count, the one real entry is
// followed by a single empty key and value before the load stops.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedFiles,
    ::testing::Values(LoadCase { "Empty", "", {} }, LoadCase { "ZeroCount", LE32(0), {} },
        LoadCase { "NegativeCount", LE32(-3), {} },
        LoadCase {
            "DuplicateKeepsLater", LE32(2) + LenStr("k") + LenStr("1") + LenStr("k") + LenStr("2"), { { "k", "2" } } },
        LoadCase { "MissingValueLength", LE32(1) + LenStr("k"), { { "k", "" } } },
        LoadCase { "ShortKeyPaddedWithZeros", LE32(1) + LE32(4) + "ab", { { std::string("ab\0\0", 4), "" } } },
        LoadCase { "AbsurdLengthCutAtEnd", LE32(1) + LenStr("k") + LE32(0x7fffffff) + "abc", { { "k", "abc" } } },
        LoadCase { "HugeCountStopsAtEnd", LE32(0x7fffffff) + LenStr("k") + LenStr("v"), { { "k", "v" }, { "", "" } } }),
    [](const auto& info) { return std::string(info.param.name); });

// A settings file read by path takes only whole entries; a file that does not parse whole is
// kept as "<name>.bad" and the store says so once.
struct StrictCase {
    const char* name;
    std::string bytes;
    VariableStore::Map expected;
    const char* why; // empty: the file is whole
};

void PrintTo(const StrictCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsFile : public ::testing::TestWithParam<StrictCase> { };

TEST_P(SettingsFile, TakesOnlyWholeEntriesAndKeepsADamagedFileAside)
{
    ScratchDir dir;
    dir.Write("config.dat", GetParam().bytes);
    VariableStore store;
    // Loading by path also returns true when the file is damaged; the damage is reported through
    // Damage() instead.
    EXPECT_TRUE(store.Load(dir / "config.dat"));
    EXPECT_EQ(store.Values(), GetParam().expected);
    const std::string why = GetParam().why;
    if (why.empty()) {
        EXPECT_TRUE(store.Damage().empty()) << store.Damage();
        EXPECT_FALSE(dir.Exists("config.dat.bad"));
        return;
    }
    EXPECT_NE(store.Damage().find(why), std::string::npos) << store.Damage();
    EXPECT_NE(store.Damage().find("config.dat.bad"), std::string::npos) << store.Damage();
    // The damaged bytes are kept unchanged as "config.dat.bad", and "config.dat" itself is
    // removed.
    EXPECT_EQ(dir.Read("config.dat.bad"), GetParam().bytes);
    EXPECT_FALSE(dir.Exists("config.dat"));
}

// LenStr("leben") is 4 + 5 = 9 bytes and LenStr("3") is 5. Cutting at 4 + 9 + 5 + 6 keeps the
// count, the first entry and 6 bytes of the second key's 9.
const std::string kTwo = LE32(2) + LenStr("leben") + LenStr("3") + LenStr("score") + LenStr("120");

// Trailing bytes keep both entries but still set the file aside. A newline inside a key rejects
// the whole entry, and an empty file or a negative count loads nothing.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsFile,
    ::testing::Values(StrictCase { "Whole", kTwo, { { "leben", "3" }, { "score", "120" } }, "" },
        StrictCase {
            "CutInsideTheSecondKey", kTwo.substr(0, 4 + 9 + 5 + 6), { { "leben", "3" } }, "the file ends in entry 2" },
        StrictCase { "Empty", "", {}, "empty" },
        StrictCase { "BytesAfterTheLastEntry", kTwo + "zz", { { "leben", "3" }, { "score", "120" } }, "2 bytes after" },
        StrictCase { "ControlByteInAKey", LE32(1) + LenStr("a\nb") + LenStr("1"), {}, "control byte" },
        StrictCase { "NegativeCount", LE32(-1), {}, "negative" },
        StrictCase {
            "RandomBytes", std::string("\x93\x1f\xe2\x07\x41\x00\x00\x00\xff\xee", 10), {}, "ends in entry 1" }),
    [](const auto& info) { return std::string(info.param.name); });
