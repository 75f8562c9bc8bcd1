// The synthesised sounds are WAV files the sound loader takes: 16-bit PCM, 22050 Hz, mono,
// the data chunk right after the 16-byte format chunk; short, unclipped and without clicks.
#include "tests/data/GameData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

uint32_t U32(const std::string& b, size_t at)
{
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16
        | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// Reads the file through the data file system as the sound loader does: the 44 header bytes,
// then the data chunk.
std::string ReadSound(const std::string& name)
{
    FileStream f = OpenGameFile("sfx\\" + name);
    if (!f.IsOpen())
        return {};
    std::string bytes(static_cast<size_t>(f.Size()), '\0');
    f.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
}

class SoundFileTest : public testing::TestWithParam<const char*> { };

TEST_P(SoundFileTest, IsACleanShortPcmEffect)
{
    const std::string b = ReadSound(GetParam());
    ASSERT_GE(b.size(), 44u) << GetParam();
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32(b, 16), 16u); // format chunk length
    EXPECT_EQ(U16(b, 20), 1u); // PCM
    EXPECT_EQ(U16(b, 22), 1u); // mono
    EXPECT_EQ(U32(b, 24), 22050u); // sample rate
    EXPECT_EQ(U16(b, 32), 2u); // block align
    EXPECT_EQ(U16(b, 34), 16u); // bits per sample
    ASSERT_EQ(b.substr(36, 4), "data");
    const uint32_t n = U32(b, 40);
    ASSERT_EQ(b.size(), 44u + n);
    ASSERT_EQ(n % 2, 0u);

    std::vector<int> s(n / 2);
    int peak = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<int16_t>(U16(b, 44 + 2 * i));
        peak = std::max(peak, std::abs(s[i]));
    }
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
    const std::string b = ReadSound("bonustick.wav");
    ASSERT_GT(b.size(), 48u);
    // The loop jumps from the last sample to the first: both must be (nearly) the same level.
    const int first = static_cast<int16_t>(U16(b, 44)), last = static_cast<int16_t>(U16(b, b.size() - 2));
    EXPECT_LT(std::abs(last - first), 100);
}

} // namespace
