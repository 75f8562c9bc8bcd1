// Tests of setting a damaged file aside as "<path>.bad" and the line that reports it.
#include "base/DamagedFile.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

TEST(DamagedFile, IsRenamedToBadReplacingAnOlderCopy)
{
    // Both cases must end the same way: the damaged bytes sit under the .bad name, whatever stood
    // there before is gone, and the original name no longer exists.
    const struct {
        const char* what;
        bool olderBad;
    } cases[] = { { "first damage", false }, { "a .bad from before", true } };
    for (const auto& c : cases) {
        // A fresh ScratchDir per case, so the older .bad of the second case is the only leftover
        // the code meets.
        ScratchDir dir;
        dir.Write("scores.dat", "damaged bytes");
        if (c.olderBad)
            dir.Write("scores.dat.bad", "older damage");
        const DamagedFile file = SetDamagedFileAside(dir / "scores.dat");
        EXPECT_TRUE(file.Kept()) << c.what;
        EXPECT_EQ(file.host, dir / "scores.dat") << c.what;
        EXPECT_EQ(file.kept, dir / "scores.dat.bad") << c.what;
        EXPECT_FALSE(dir.Exists("scores.dat")) << c.what;
        EXPECT_EQ(dir.Read("scores.dat.bad"), "damaged bytes") << c.what;
    }
}

TEST(DamagedFile, AFileThatCannotBeMovedIsNotKept)
{
    ScratchDir dir;
    // With no file at the path the move cannot happen: host still names the path, kept stays
    // empty, Kept() is false and no .bad appears.
    const DamagedFile missing = SetDamagedFileAside(dir / "config.dat");
    EXPECT_FALSE(missing.Kept());
    EXPECT_TRUE(missing.kept.empty());
    EXPECT_EQ(missing.host, dir / "config.dat");
    EXPECT_FALSE(dir.Exists("config.dat.bad"));
}

TEST(DamagedFile, DescribeNamesTheReasonTheConsequenceAndTheOutcome)
{
    // Describe puts together the host path, the reason in brackets, the consequence, and then
    // either the kept path or, when kept is empty, that the file could not be kept aside.
    const DamagedFile kept { "/u/config.dat", "/u/config.dat.bad" };
    EXPECT_EQ(kept.Describe("short entry", "3 whole entries kept"),
        "/u/config.dat is damaged (short entry); 3 whole entries kept, the file was kept as /u/config.dat.bad");
    const DamagedFile lost { "/u/scores.dat", "" };
    EXPECT_EQ(lost.Describe("too long", "the default table takes its place"),
        "/u/scores.dat is damaged (too long); the default table takes its place, the file could not be kept aside");
}
