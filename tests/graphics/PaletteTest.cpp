// Tests of CPalette: nearest-colour search, bounds and copies.
#include "graphics/Palette.h"
#include "base/Debug.h"

#include <gtest/gtest.h>

TEST(PaletteTest, DefaultIsBlackAndFindsBlackAtZero)
{
    CPalette p;
    EXPECT_EQ(p.Count(), 256u);
    // A new palette has 256 black entries, so black matches index 0.
    EXPECT_EQ(p.FindNearest(0x000000), 0u);
}

TEST(PaletteTest, NearestSearchUsesStartingDistance)
{
    CPalette p;
    // A candidate counts only when it is closer than the starting distance; when none is,
    // FindNearest returns index 0.
    ASSERT_TRUE(p.SetColor(5, 255, 0, 0));
    EXPECT_EQ(p.FindNearest(0xF00000), 5u); // distance 45
    EXPECT_EQ(p.FindNearest(0x808080), 0u); // black 1152, red 1149: both beyond 945
    EXPECT_EQ(p.FindNearest(0xFF0000), 5u); // exact pass
}

TEST(PaletteTest, ExactMatchPrefersLowestIndexAndTiesKeepLower)
{
    CPalette p;
    p.SetColor(3, 10, 10, 10);
    p.SetColor(7, 10, 10, 10);
    p.SetColor(9, 20, 20, 20);
    // Among exact matches the first index wins, so 3 is returned, not 7.
    EXPECT_EQ(p.FindNearest(0x0A0A0A), 3u);
    // 0x0F0F0F is 45 from index 3 and 45 from index 9; index 0 (black) is 135 away.
    EXPECT_EQ(p.FindNearest(0x0F0F0F), 3u);
}

TEST(PaletteTest, SetColorOutOfBoundsAndEmpty)
{
    CPalette p;
    DebugCapture cap;
    EXPECT_FALSE(p.SetColor(256, 1, 2, 3));
    EXPECT_TRUE(cap.Contains("CPalette::SetColor Index out of bounds (256>256)"));
    // After Clear the palette has no entries: SetColor fails, GetRed returns 0 and FindNearest
    // returns 0, and each call logs its own message.
    p.Clear();
    cap.Clear();
    EXPECT_FALSE(p.SetColor(0, 1, 2, 3));
    EXPECT_TRUE(cap.Contains("Fehler: CPalette.SetColor Keine Palette da."));
    EXPECT_EQ(p.GetRed(0), 0);
    EXPECT_TRUE(cap.Contains("Fehler: CPalette.GetRed Keine Palette da."));
    EXPECT_EQ(p.FindNearest(0x123456), 0u);
}

TEST(PaletteTest, CopiesAreIndependentAndSelfCopyEmpties)
{
    CPalette a;
    a.Resize(4);
    a.SetColor(2, 1, 2, 3);
    // The copy owns its own entries, so changing b leaves index 2 of a at red 1.
    CPalette b(a);
    b.SetColor(2, 9, 9, 9);
    EXPECT_EQ(a.GetRed(2), 1);
    EXPECT_EQ(b.Count(), 4u);
    CPalette& alias = a;
    // Assigning the palette to itself through a reference leaves it with zero entries, and the
    // test expects exactly that.
    a = alias;
    EXPECT_EQ(a.Count(), 0u);
}
