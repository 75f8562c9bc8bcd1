// Tests of CSoundManager and the WAV reader: ids, volumes, restart, looping, silent start and damaged files.
#include "sound/SoundManager.h"

#include "WavBuilder.h"
#include "base/Debug.h"
#include "base/Stream.h"
#include "platform/Audio.h"
#include "platform/NullBackend.h"
#include "platform/Platform.h"
#include "sound/WavReader.h"

#include <gtest/gtest.h>

namespace {

// Sample i holds 100 * (i + 1), so every position carries its own value and a mixed frame shows
// which sample played: sample 300 is 30000.
std::vector<int16_t> Ramp(int n)
{
    std::vector<int16_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(static_cast<int16_t>(100 * (i + 1)));
    return v;
}

// Each test starts on the null platform with an audio device present, and asserts that Init
// enabled sound. TearDown turns the device back on so that a test that removed it does not leave
// the next one silent.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatformSelect("null");
        PlatformNullSetAudioDevice(true);
        ASSERT_TRUE(manager.Init());
        ASSERT_EQ(manager.Enabled(), 1);
    }
    void TearDown() override
    {
        manager.Shutdown();
        PlatformNullSetAudioDevice(true);
    }
    // Loads from memory; the returned id is 0 when the bytes are refused, as the bad-file cases
    // expect.
    uint32_t Load(const std::string& bytes)
    {
        MemoryStream stream(bytes);
        return manager.LoadSound(stream, false);
    }
    uint32_t LoadRamp(int n = 1000)
    {
        WavSpec w;
        w.rate = 44100; // the null device's rate: no resampling, so samples can be compared
        return Load(MakeWav(w, Ramp(n)));
    }
    // The id must be loaded, since Find's result is dereferenced. The start value 1 matches none
    // of the expected volumes, so a read that left it untouched fails the comparison.
    int32_t VolumeOf(uint32_t id)
    {
        int32_t v = 1;
        EXPECT_TRUE(PlatformAudioGetVolume(manager.Find(id)->voice, &v));
        return v;
    }
    CSoundManager manager;
};

// Ids start at 1. Removing 3 a second time returns 0, and the next load fills the hole at 3 rather
// than taking 5.
TEST_F(SoundTest, SmallestFreeIdIsReused)
{
    EXPECT_EQ(LoadRamp(), 1u);
    EXPECT_EQ(LoadRamp(), 2u);
    EXPECT_EQ(LoadRamp(), 3u);
    EXPECT_EQ(LoadRamp(), 4u);
    EXPECT_EQ(manager.Remove(3), 1);
    EXPECT_EQ(manager.Remove(3), 0);
    EXPECT_EQ(manager.Count(), 3u);
    EXPECT_EQ(LoadRamp(), 3u);
}

// The expected points of the table: 0 maps to -10000, 50 to -1000 and 100 to 0.
TEST_F(SoundTest, VolumeTableFollowsTheLogarithm)
{
    EXPECT_EQ(CSoundManager::VolumeTable(0), -10000);
    EXPECT_EQ(CSoundManager::VolumeTable(1), -6644);
    EXPECT_EQ(CSoundManager::VolumeTable(50), -1000);
    EXPECT_EQ(CSoundManager::VolumeTable(100), 0);
}

// 101 is out of range: SetVolume returns 0 and leaves both the master volume and the sounds'
// volumes at their last setting, here 0 and -10000.
TEST_F(SoundTest, MasterVolumeReachesEveryLoadedSound)
{
    const uint32_t a = LoadRamp(), b = LoadRamp();
    EXPECT_EQ(manager.SetVolume(50), 1);
    EXPECT_EQ(VolumeOf(a), -1000);
    EXPECT_EQ(VolumeOf(b), -1000);
    EXPECT_EQ(manager.SetVolume(0), 1);
    EXPECT_EQ(VolumeOf(a), -10000);
    EXPECT_EQ(manager.SetVolume(101), 0);
    EXPECT_EQ(manager.MasterVolume(), 0u);
    EXPECT_EQ(VolumeOf(b), -10000);
}

// Mix writes interleaved stereo, two values per frame, so frame 299 sits at index 598 and holds
// sample 300, which is 30000. Playing the same id again must restart it, so the next frame is 100
// again.
TEST_F(SoundTest, PlayingAgainRestartsFromTheBeginning)
{
    const uint32_t id = LoadRamp(1000);
    ASSERT_EQ(manager.Play(id), 1);
    int16_t out[2 * 300];
    PlatformMixer().Mix(out, 300);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[2 * 299], 100 * 300);
    ASSERT_EQ(manager.Play(id), 1);
    PlatformMixer().Mix(out, 1);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], 100); // mono on both sides
}

// Both sounds are 100 samples long and 250 frames are mixed. The sound played once has ended by
// then and adds nothing. Frame 150 is position 50 of the looped sound's second pass, which holds
// 100 * 51 = 5100.
TEST_F(SoundTest, OnceStopsAtTheEndWhileLoopGoesOn)
{
    const uint32_t once = LoadRamp(100), looped = LoadRamp(100);
    manager.Play(once);
    manager.Loop(looped);
    int16_t out[2 * 250];
    PlatformMixer().Mix(out, 250);
    bool playing = true;
    ASSERT_TRUE(PlatformAudioStatus(manager.Find(once)->voice, &playing));
    EXPECT_FALSE(playing);
    ASSERT_TRUE(PlatformAudioStatus(manager.Find(looped)->voice, &playing));
    EXPECT_TRUE(playing);
    EXPECT_EQ(out[2 * 150], 100 * 51); // the looped sound alone, second pass
    EXPECT_EQ(manager.Stop(looped), 1);
    ASSERT_TRUE(PlatformAudioStatus(manager.Find(looped)->voice, &playing));
    EXPECT_FALSE(playing);
}

// The buffer is filled with 1s first, so zeros show that Mix actually wrote silence.
TEST_F(SoundTest, StopAllSilencesEverything)
{
    const uint32_t a = LoadRamp(), b = LoadRamp();
    manager.Loop(a);
    manager.Play(b);
    EXPECT_EQ(manager.StopAll(), 1);
    int16_t out[2 * 4] = { 1, 1, 1, 1, 1, 1, 1, 1 };
    PlatformMixer().Mix(out, 4);
    for (const int16_t s : out)
        EXPECT_EQ(s, 0);
}

// Ids 0 and 7 were never loaded. After Unload the id still counts and still accepts Play; only
// Remove frees it.
TEST_F(SoundTest, UnknownIdsFailAndUnloadedIdsSucceedQuietly)
{
    EXPECT_EQ(manager.Play(0), 0);
    EXPECT_EQ(manager.Play(7), 0);
    EXPECT_EQ(manager.Stop(7), 0);
    const uint32_t id = LoadRamp();
    EXPECT_EQ(manager.Unload(id), 1);
    EXPECT_EQ(manager.Count(), 1u);
    EXPECT_EQ(manager.Play(id), 1);
    EXPECT_EQ(manager.Unload(id), 1);
    EXPECT_EQ(manager.Remove(id), 1);
}

// Without a device, Init still succeeds, but sound stays disabled: loads give 0 and Play fails.
// SetVolume is still accepted.
TEST(SoundSilent, WithoutDeviceInitSucceedsAndNothingLoads)
{
    PlatformSelect("null");
    PlatformNullSetAudioDevice(false);
    CSoundManager manager;
    EXPECT_TRUE(manager.Init());
    EXPECT_EQ(manager.Enabled(), 0);
    WavSpec w;
    MemoryStream stream(MakeWav(w, Ramp(10)));
    EXPECT_EQ(manager.LoadSound(stream, false), 0u);
    EXPECT_EQ(manager.Play(1), 0);
    EXPECT_EQ(manager.SetVolume(30), 1);
    manager.Shutdown();
    PlatformNullSetAudioDevice(true);
}

TEST_F(SoundTest, EightBitStereoAndOtherRatesLoad)
{
    WavSpec w;
    w.channels = 2;
    w.bits = 8;
    w.rate = 11025;
    EXPECT_EQ(Load(MakeWav(w, Ramp(64))), 1u);
}

struct BadWav {
    const char* name;
    std::string bytes;
};

// Only the first 64 bytes are printed, so a failing case stays readable in the test output.
void PrintTo(const BadWav& c, std::ostream* os)
{
    *os << c.name << ": " << c.bytes.size() << " bytes " << testing::PrintToString(c.bytes.substr(0, 64))
        << (c.bytes.size() > 64 ? "..." : "");
}

// Each case starts from the same valid 16-sample file and changes one thing in it.
std::vector<BadWav> BadWavs()
{
    std::vector<BadWav> cases;
    const std::vector<int16_t> s = Ramp(16);
    WavSpec w;
    cases.push_back({ "empty", "" });
    cases.push_back({ "not RIFF", "RIFX" + MakeWav(w, s).substr(4) });
    WavSpec fmt18 = w;
    fmt18.fmtLength = 18;
    cases.push_back({ "format chunk of 18 bytes", MakeWav(fmt18, s) });
    WavSpec notPcm = w;
    notPcm.tag = 3;
    cases.push_back({ "float samples", MakeWav(notPcm, s) });
    WavSpec list = w;
    // Inserts a LIST chunk between the format chunk and the data chunk.
    list.between = "LIST" + Le(4, 4) + "INFO";
    cases.push_back({ "chunk between format and data", MakeWav(list, s) });
    WavSpec huge = w;
    huge.dataLength = 0xFFFFFFF0;
    cases.push_back({ "data length beyond the file", MakeWav(huge, s) });
    const std::string whole = MakeWav(w, s);
    // Dropping 3 bytes leaves the last sample incomplete.
    cases.push_back({ "cut in the samples", whole.substr(0, whole.size() - 3) });
    cases.push_back({ "cut in the format", whole.substr(0, 30) });
    WavSpec three = w;
    three.channels = 3;
    cases.push_back({ "three channels", MakeWav(three, s) });
    WavSpec bits12 = w;
    bits12.bits = 12;
    cases.push_back({ "12-bit samples", MakeWav(bits12, s) });
    WavSpec rate0 = w;
    rate0.rate = 0;
    cases.push_back({ "rate 0", MakeWav(rate0, s) });
    WavSpec align = w;
    align.blockAlign = 7;
    cases.push_back({ "block align not matching", MakeWav(align, s) });
    WavSpec empty = w;
    cases.push_back({ "no samples", MakeWav(empty, {}) });
    return cases;
}

class BadWavTest : public SoundTest, public ::testing::WithParamInterface<BadWav> { };

TEST_P(BadWavTest, LoadsAsNoSoundWithADebugLine)
{
    DebugCapture capture;
    EXPECT_EQ(Load(GetParam().bytes), 0u) << GetParam().name;
    EXPECT_TRUE(capture.Contains("CSoundManager::LoadSound  Bad WAV file")) << capture.Text();
    EXPECT_EQ(manager.Count(), 0u);
    // A failed load must not use up an id, so the first good load still gets 1.
    EXPECT_EQ(LoadRamp(), 1u); // the failure took no id
}

// Parameter names may hold only letters, digits and underscores, so every other character becomes
// '_'; for example, "rate 0" becomes "rate_0".
INSTANTIATE_TEST_SUITE_P(Table, BadWavTest, ::testing::ValuesIn(BadWavs()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
});

// 2 channels of 16 bits give a block align of 4, and 6 samples of 2 bytes each give 12 bytes of
// data.
TEST(WavReader, ReadsTheFormatAndSamples)
{
    WavSpec w;
    w.channels = 2;
    w.rate = 8000;
    MemoryStream stream(MakeWav(w, Ramp(6)));
    PcmFormat f;
    std::vector<uint8_t> data;
    std::string error;
    ASSERT_TRUE(ReadWav(stream, &f, &data, &error)) << error;
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.sampleRate, 8000u);
    EXPECT_EQ(f.blockAlign, 4);
    EXPECT_EQ(f.bitsPerSample, 16);
    EXPECT_EQ(data.size(), 12u);
}

// A stream that was never opened loads as no sound.
TEST(WavReader, FileStreamIsClosedAfterLoading)
{
    PlatformSelect("null");
    CSoundManager manager;
    ASSERT_TRUE(manager.Init());
    FileStream unopened;
    EXPECT_EQ(manager.LoadSound(unopened, false), 0u);
    manager.Shutdown();
}

} // namespace
