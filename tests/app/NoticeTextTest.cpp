// Tests of the on-screen words of notices about the player's files: short paths, filled sentences, the shipped table.
#include "app/NoticeText.h"

#include "base/Stream.h"
#include "files/TextTable.h"

#include <gtest/gtest.h>

namespace {

TEST(NoticeText, PathsAreShownInsideTheUserFolderOrUnderHome)
{
    struct Case {
        const char* path;
        const char* user;
        const char* home;
        const char* shown;
    };
    const Case cases[] = {
        { "/home/kim/.local/share/zonderik/config.dat.bad", "/home/kim/.local/share/zonderik", "/home/kim",
            "config.dat.bad" },
        { "/home/kim/.local/share/zonderik/tutorial/kim.profile.bad", "/home/kim/.local/share/zonderik/", "/home/kim",
            "tutorial/kim.profile.bad" },
        // The user folder itself (a folder that cannot be written) under the home folder.
        { "/home/kim/.local/share/zonderik", "/home/kim/.local/share/zonderik", "/home/kim/",
            "~/.local/share/zonderik" },
        { "/home/kim", "/data/zk", "/home/kim", "~" },
        // A folder whose name only begins like the user folder is not inside it.
        { "/home/kim/.local/share/zonderik2/x", "/home/kim/.local/share/zonderik", "",
            "/home/kim/.local/share/zonderik2/x" },
        { "/srv/zk/config.dat", "/srv/zk", "/home/kim", "config.dat" },
        { "/elsewhere/file", "/srv/zk", "/home/kim", "/elsewhere/file" },
        // A root home shortens nothing.
        { "/etc/file", "/srv/zk", "/", "/etc/file" },
        { "profile-name", "/srv/zk", "/home/kim", "profile-name" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenPath(c.path, c.user, c.home), c.shown) << c.path;
}

TEST(NoticeText, FillsTheEntryOfItsKindInOrder)
{
    TextTable table;
    for (int i = 0; i <= static_cast<int>(NoticeKind::ProgressKept); ++i)
        table.Add("entry " + std::to_string(i));
    table.Add("unused");
    table.Add("Could not save %s (%s); on we go.");
    const std::string user = "/home/kim/.local/share/zonderik";
    struct Case {
        UserNotice notice;
        const char* shown;
    };
    const Case cases[] = {
        { { NoticeKind::SaveFailed, { user + "/screenshots", "Permission denied" }, "log" },
            "Could not save screenshots (Permission denied); on we go." },
        // A %s without an argument is dropped, an argument without a %s is not shown.
        { { NoticeKind::SaveFailed, { user + "/config.dat" }, "log" }, "Could not save config.dat (); on we go." },
        { { NoticeKind::ScoresKept, { "a", "b" }, "log" }, "entry 2" },
        // UTF-8 names come out in the fonts' code page.
        { { NoticeKind::SaveFailed,
              { user
                      + "/Gr\xC3\xB6\xC3\x9F"
                        "e/kim.profile",
                  "x" },
              "log" },
            "Could not save Gr\xF6\xDF"
            "e/kim.profile (x); on we go." },
        // A table without the entry: the log line stands in.
        { { NoticeKind::FolderNotCreated, { user }, "cannot create the user folder" },
            "cannot create the user folder" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoticeText(c.notice, table, user, "/home/kim"), c.shown) << c.notice.log;
}

// The shipped table has a sentence for every kind, with a %s for each argument the kind carries.
TEST(NoticeText, TheShippedTableHasEveryKindWithItsArguments)
{
    TextTableStore store;
    FileStream texts(std::string(ZK_GAME_DIR) + "/data/zonderik.dat", SM_READ);
    ASSERT_TRUE(store.Load(texts, false));
    const TextTable& table = store.Find("Notices");
    const std::pair<NoticeKind, size_t> kinds[] = {
        { NoticeKind::SettingsKept, 1 },
        { NoticeKind::SettingsLost, 0 },
        { NoticeKind::ScoresKept, 1 },
        { NoticeKind::ScoresLost, 0 },
        { NoticeKind::ProgressKept, 3 },
        { NoticeKind::ProgressLost, 2 },
        { NoticeKind::SaveFailed, 2 },
        { NoticeKind::FolderNotWritable, 1 },
        { NoticeKind::FolderNotCreated, 1 },
        { NoticeKind::RunKept, 2 },
        { NoticeKind::RunLost, 1 },
        { NoticeKind::RecordsKept, 2 },
        { NoticeKind::RecordsLost, 1 },
        { NoticeKind::KeyKept, 2 },
        { NoticeKind::KeyLost, 1 },
    };
    for (const auto& [kind, args] : kinds) {
        const int entry = static_cast<int>(kind);
        ASSERT_LT(static_cast<size_t>(entry), table.Count()) << entry;
        const std::string text = table.Get(entry);
        size_t holes = 0;
        for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2))
            ++holes;
        EXPECT_EQ(holes, args) << entry << ": " << text;
        EXPECT_EQ(text.back(), '.') << entry << ": " << text;
    }
}

} // namespace
