// Tests of DebugPrint and DebugStream: one line per print, capture, standard error and the size cut.
#include "base/Debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DebugPrint, FormatsOneLine)
{
    DebugCapture capture;
    // Each print ends as exactly one line: a newline is added when the format lacks one and is not
    // doubled when it already ends in one.
    EXPECT_TRUE(DebugPrint("Fehler: Image.PutImage Unsupported Format %lu.", 7ul));
    EXPECT_TRUE(DebugPrint("CWADFileSystem::OpenFile  File not found %s\n", "gfx\\a.igf"));
    EXPECT_EQ(capture.Text(),
        "Fehler: Image.PutImage Unsupported Format 7.\n"
        "CWADFileSystem::OpenFile  File not found gfx\\a.igf\n");
}

TEST(DebugPrint, LongTextIsCutToTheBuffer)
{
    DebugCapture capture;
    // 20000 characters go in; what comes out stays between 4900 and 5000 bytes and still ends in a
    // newline, so the cut keeps the line ending.
    const std::string longText(20000, 'x');
    DebugPrint("%s", longText.c_str());
    EXPECT_LE(capture.Text().size(), 5000u);
    EXPECT_GT(capture.Text().size(), 4900u);
    EXPECT_EQ(capture.Text().back(), '\n');
}

TEST(DebugPrint, GoesToStandardErrorOnlyWhenEnabled)
{
    // The enabled state is saved here and put back at the end, so tests that run afterwards see it
    // unchanged.
    const bool was = DebugEnabled();
    DebugEnable(false);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DebugPrint("quiet %d", 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    DebugEnable(true);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(DebugPrint("loud %d", 2));
    // Stream pieces reach standard error as they are, with no newline added between them.
    Debug() << "piece" << std::string(" two\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "loud 2\npiece two\n");
    DebugEnable(was);
}

TEST(DebugStream, SendsEachPieceAsItsOwnMessage)
{
    std::vector<std::string> pieces;
    // The lambda holds a reference to a local vector, so the sink is cleared again before the test
    // returns.
    DebugSetSink([&pieces](const std::string& p) { pieces.push_back(p); });
    Debug() << "a" << std::string("b") << "c\n";
    DebugSetSink({});
    EXPECT_EQ(pieces, (std::vector<std::string> { "a", "b", "c\n" }));
}
