// Tests of CAnimation: sequence files, positions, drawing and damaged files.
#include "graphics/Animation.h"
#include "../support/ScratchDir.h"
#include "base/Debug.h"
#include "base/Stream.h"
#include "graphics/WindowedPage.h"

#include <gtest/gtest.h>

namespace {

// Builds an animation stream in memory: byte 1, the format byte, the declared 32-bit frame count,
// then framesPresent 2x1 frames saved with key 0x1234 and first pixel i + 1. A count larger than
// framesPresent makes a short file.
std::string Sequence(uint8_t format, uint32_t count, uint32_t framesPresent)
{
    MemoryStream out;
    out.WriteU8(1);
    out.WriteU8(format);
    out.WriteU32(count);
    for (uint32_t i = 0; i < framesPresent; ++i) {
        CImage frame(2, 1, format, 0, 0x1234);
        frame.GetData()[0] = static_cast<uint8_t>(i + 1);
        EXPECT_TRUE(frame.SaveAt(out));
    }
    return out.Bytes();
}

} // namespace

TEST(AnimationTest, SixteenBitSequenceLoadsAsFifteen)
{
    MemoryStream in(Sequence(16, 3, 3));
    CAnimation anim(in);
    ASSERT_EQ(anim.FrameCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_NE(anim.GetFrame(i), nullptr);
        // A 16-bit sequence reports format 15 on every frame, while pixels and key survive the
        // load.
        EXPECT_EQ(anim.GetFrame(i)->Format(), 15);
        EXPECT_EQ(anim.GetFrame(i)->GetPixel(0, 0), i + 1);
        EXPECT_EQ(anim.GetFrame(i)->Key(), 0x1234u);
    }
    // Any index at or past FrameCount gives nullptr, whether it is just past the end (3) or well
    // past it (5).
    EXPECT_EQ(anim.GetFrame(5), nullptr);
    EXPECT_EQ(anim.GetFrame(3), nullptr);
}

TEST(AnimationTest, PositionStaysInRange)
{
    MemoryStream in(Sequence(24, 3, 3));
    CAnimation anim(in);
    anim.SetPosition(2);
    DebugCapture cap;
    // Valid positions are 0 to FrameCount − 1, so 3 is rejected with a message and the earlier
    // position 2 stays.
    anim.SetPosition(3);
    EXPECT_TRUE(cap.Contains("Fehler: Animation.SetPosition Position 3 out of Range."));
    EXPECT_EQ(anim.Position(), 2u);
}

TEST(AnimationTest, DrawsCurrentFrameOrReportsEmpty)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 4, 1, 8));
    MemoryStream in(Sequence(8, 2, 2));
    CAnimation anim(in);
    anim.SetPosition(1);
    // Frame 1 holds pixel value 2 and is drawn at x 1, so page byte 1 becomes 2.
    ASSERT_EQ(anim.PutAnimation(&page, 1, 0), 1);
    EXPECT_EQ(page.Bits()[1], 2);
    CAnimation empty;
    DebugCapture cap;
    // A default-constructed animation has no frame to draw, so it returns 0 and logs instead of
    // touching the page.
    EXPECT_EQ(empty.PutAnimation(&page, 0, 0), 0);
    EXPECT_TRUE(cap.Contains("Fehler: Animation.PutAnimation No Image found."));
}

TEST(AnimationTest, ShortFileKeepsCompleteFrames)
{
    std::string bytes = Sequence(15, 4, 3);
    bytes.resize(bytes.size() - 1); // the third frame loses its last byte
    MemoryStream in(bytes);
    CAnimation anim;
    DebugCapture cap;
    // Load fails, but the two complete frames read before the cut are kept and counted in the
    // message.
    EXPECT_FALSE(anim.Load(in));
    EXPECT_EQ(anim.FrameCount(), 2u);
    EXPECT_TRUE(cap.Contains("Fehler: Animation.Load Damaged file, 2 of 4 frames read."));
    // A declared count of 0xFFFFFFFF with one frame present still fails cleanly and keeps the one
    // frame read.
    MemoryStream huge(Sequence(32, 0xFFFFFFFF, 1));
    EXPECT_FALSE(anim.Load(huge));
    EXPECT_EQ(anim.FrameCount(), 1u);
    // Byte 1 is the format byte; an unknown format fails and leaves no frames, discarding those
    // from the previous load.
    MemoryStream badFormat(Sequence(8, 1, 1).replace(1, 1, "\x07"));
    EXPECT_FALSE(anim.Load(badFormat));
    EXPECT_EQ(anim.FrameCount(), 0u);
}

TEST(AnimationTest, PathLoadAndSaveRoundTrip)
{
    ScratchDir dir;
    MemoryStream in(Sequence(16, 2, 2));
    CAnimation anim(in);
    ASSERT_TRUE(anim.Save(dir / "seq.igf", 16));
    const std::string bytes = dir.Read("seq.igf");
    // Save writes the format it is given, 16, even though the frames were loaded as 15.
    EXPECT_EQ(bytes[1], 16);
    CAnimation back;
    ASSERT_EQ(back.Load(dir / "seq.igf"), 1);
    EXPECT_EQ(back.FrameCount(), 2u);
    EXPECT_EQ(back.GetFrame(1)->GetPixel(0, 0), 2u);
    DebugCapture cap;
    // A missing path returns 0 and names that path in the message.
    EXPECT_EQ(back.Load(dir / "none.igf"), 0);
    EXPECT_TRUE(cap.Contains("Fehler: Animation.Load Could'nt load " + (dir / "none.igf") + "."));
}
