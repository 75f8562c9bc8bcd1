// Tests of the notices about the player's files: told once per file, and failed replacing writes reported.
#include "base/UserNotice.h"
#include "base/PlainFile.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class Notices : public ::testing::Test {
protected:
    // Resetting on both sides clears queued notices and the record of told keys between tests;
    // TearDown also turns off save notices, which some tests enable.
    void SetUp() override { ResetNotices(); }
    void TearDown() override
    {
        EnableSaveNotices(false);
        ResetNotices();
    }
    ScratchDir dir;
};

// The log lines of notices, in order.
std::vector<std::string> Logs(const std::vector<UserNotice>& notices)
{
    std::vector<std::string> logs;
    for (const UserNotice& notice : notices)
        logs.push_back(notice.log);
    return logs;
}

UserNotice Saying(const std::string& log)
{
    // This builds a SaveFailed notice with the placeholder argument "/x"; the tests compare only
    // its log text.
    return { NoticeKind::SaveFailed, { "/x" }, log };
}

TEST_F(Notices, OneFileIsToldOnceUntilItIsForgotten)
{
    ::testing::internal::CaptureStderr();
    PostNotice("a", Saying("first about a"));
    PostNotice("a", Saying("again about a"));
    PostNotice("b", Saying("about b"));
    // The second notice about "a" is dropped both from stderr and from the queue, and each printed
    // line gets the "zonderik: " prefix.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "zonderik: first about a\nzonderik: about b\n");
    EXPECT_EQ(Logs(TakeNotices()), (std::vector<std::string> { "first about a", "about b" }));
    // TakeNotices drains the queue, so a second take is empty.
    EXPECT_TRUE(TakeNotices().empty());
    // After ForgetNotice("a"), "a" may be told again.
    ForgetNotice("a");
    ::testing::internal::CaptureStderr();
    PostNotice("a", Saying("a once more"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Logs(TakeNotices()), (std::vector<std::string> { "a once more" }));
}

// Writes the bytes as a replacing write; the result of Close.
bool Save(const std::string& path)
{
    PlainFile file;
    // Either a failed Open or a failed Close makes the save report false.
    if (!file.Open(path, PF_WRITE))
        return false;
    file.Write("data", 4);
    return file.Close();
}

// The reason must appear inside the posted log and must also be the second notice argument.
struct FailingSave {
    const char* name;
    void (*prepare)(const ScratchDir& dir); // makes dir/"settings.dat" impossible to write
    const char* reason;
};

void PrintTo(const FailingSave& c, std::ostream* os)
{
    *os << c.name;
}

class FailedSave : public Notices, public ::testing::WithParamInterface<FailingSave> { };

// A save retried many times (every frame, every level) is told once, with the file and why.
TEST_P(FailedSave, IsToldOnceWithTheFileAndTheReason)
{
    // The case breaks the target path before save notices are switched on.
    GetParam().prepare(dir);
    const std::string path = dir / "sub/settings.dat";
    EnableSaveNotices(true);
    ::testing::internal::CaptureStderr();
    // All five saves fail the same way, yet exactly one notice is expected, because repeats for
    // the same path stay quiet.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Save(path));
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(PostedNotices().size(), 1u) << err;
    const std::string notice = PostedNotices()[0];
    EXPECT_EQ(err, "zonderik: " + notice + "\n");
    EXPECT_NE(notice.find("cannot save " + path), std::string::npos) << notice;
    EXPECT_NE(notice.find(GetParam().reason), std::string::npos) << notice;
    // On screen: the file and the reason, for the player's words.
    const std::vector<UserNotice> taken = TakeNotices();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].kind, NoticeKind::SaveFailed);
    EXPECT_EQ(taken[0].args, (std::vector<std::string> { path, GetParam().reason }));
    // Nothing of the failed writes is left behind.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
}

// Three ways to break "sub/settings.dat": a folder in its place, a file named "sub" where the
// folder should be, and no "sub" at all. The test name comes from the case's name.
INSTANTIATE_TEST_SUITE_P(Cases, FailedSave,
    ::testing::Values(FailingSave { "FolderInItsPlace",
                          [](const ScratchDir& d) { std::filesystem::create_directories(d / "sub/settings.dat"); },
                          "a folder has its name" },
        FailingSave { "FileInPlaceOfItsFolder", [](const ScratchDir& d) { d.Write("sub", "x"); }, "Not a directory" },
        FailingSave { "FolderMissing", [](const ScratchDir&) {}, "No such file or directory" }),
    [](const ::testing::TestParamInfo<FailingSave>& info) { return std::string(info.param.name); });

TEST_F(Notices, ASaveThatWorksAgainIsToldAgainWhenItFailsOnceMore)
{
    const std::string path = dir / "settings.dat";
    EnableSaveNotices(true);
    ::testing::internal::CaptureStderr();
    std::filesystem::create_directory(path);
    EXPECT_FALSE(Save(path));
    std::filesystem::remove(path);
    EXPECT_TRUE(Save(path));
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(Save(path));
    ::testing::internal::GetCapturedStderr();
    // Fail, succeed, fail gives two notices, so the successful save lets the path be told again.
    EXPECT_EQ(PostedNotices().size(), 2u);
}

TEST_F(Notices, FailedSavesAreQuietUntilTheGameAsks)
{
    ::testing::internal::CaptureStderr();
    // Save notices are off by default, so a failing save prints nothing and posts nothing.
    EXPECT_FALSE(Save(dir / "missing/settings.dat"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(PostedNotices().empty());
}

} // namespace
