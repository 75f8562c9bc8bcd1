// The synthesised sounds load through the game's WAV reader as 16-bit PCM, 22050 Hz, mono,
// with the data chunk right after the 16-byte format chunk; they are short, unclipped and
// start and end in silence (no clicks).
#include "sound/WavReader.h"
#include "tests/data/GameData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The samples of a sound read through the data file system and the game's reader.
std::vector<int> LoadSound(const std::string& name)
{
    FileStream f = OpenGameFile("sfx\\" + name);
    EXPECT_TRUE(f.IsOpen()) << name;
    PcmFormat format;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ReadWav(f, &format, &bytes, &error)) << name << ": " << error;
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.sampleRate, 22050u);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(format.blockAlign, 2);
    std::vector<int> s(bytes.size() / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return s;
}

class SoundFileTest : public testing::TestWithParam<const char*> { };

TEST_P(SoundFileTest, IsACleanShortPcmEffect)
{
    const std::vector<int> s = LoadSound(GetParam());
    ASSERT_FALSE(s.empty());
    int peak = 0;
    for (int v : s)
        peak = std::max(peak, std::abs(v));
    const double seconds = s.size() / 22050.0;
    EXPECT_GE(seconds, 0.02);
    EXPECT_LE(seconds, 0.6); // short effects
    EXPECT_GT(peak, 32767 * 0.3); // clearly audible
    EXPECT_LT(peak, 32767 * 0.95); // never clipped
    // Starting and ending near silence: no click when a sound starts, stops or loops.
    EXPECT_LT(std::abs(s.front()), 330);
    EXPECT_LT(std::abs(s.back()), 330);
}

INSTANTIATE_TEST_SUITE_P(Effects, SoundFileTest,
    testing::Values("block.wav", "unlock.wav", "color.wav", "thump.wav", "bonustick.wav", "diskpush.wav",
        "buttondown.wav", "folderopen.wav", "levelselected.wav"),
    [](const testing::TestParamInfo<const char*>& info) {
        std::string n = info.param;
        return n.substr(0, n.find('.'));
    });

TEST(SoundFileTest, BonusTickLoopsWithoutAJump)
{
    const std::vector<int> s = LoadSound("bonustick.wav");
    ASSERT_GT(s.size(), 2u);
    // The loop jumps from the last sample to the first: both must be (nearly) the same level.
    EXPECT_LT(std::abs(s.back() - s.front()), 100);
}

} // namespace
