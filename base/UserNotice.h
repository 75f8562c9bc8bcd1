// UserNotice: what the player must be told about their files - a damaged file kept aside, a save that failed.
#pragma once

#include <string>
#include <vector>

// What a notice says on screen: the entry of the text table "Notices" (data/texts/en.txt)
// whose %s are filled, in order, with the notice's arguments. Arguments that are paths are
// given whole; the screen shortens them (relative to the user folder, or "~/...").
enum class NoticeKind : int {
    SettingsKept = 0, // kept file
    SettingsLost = 1, // -
    ScoresKept = 2, // kept file
    ScoresLost = 3, // -
    ProgressKept = 4, // profile, set, kept file
    ProgressLost = 5, // profile, set
    SaveFailed = 6, // file, reason
    FolderNotWritable = 7, // folder
    FolderNotCreated = 8, // folder
    RunKept = 9, // run file, kept file
    RunLost = 10, // run file
    RecordsKept = 11, // records file, kept file
    RecordsLost = 12, // records file
    KeyKept = 13, // key file, kept file
    KeyLost = 14, // key file
};

struct UserNotice {
    NoticeKind kind = NoticeKind::SaveFailed;
    std::vector<std::string> args;
    std::string log; // the whole line for standard error: full paths and the technical reason
};

// Each notice goes to standard error at once ("zonderik: <log>") and waits in a queue until
// the application takes it to show on screen. A notice carries a key (the file's path): while
// a notice with that key stands, further notices with the same key are dropped, so a save
// retried every frame is told once. ForgetNotice(key) lets the next problem with that file
// be told again (the file was written after all).
//
// Saves through FileHandle's replacing writes report here only after EnableSaveNotices(true):
// the game wants that, tools and tests that probe failures do not. Safe on any thread.
void PostNotice(const std::string& key, const UserNotice& notice);
void ForgetNotice(const std::string& key);
// The notices posted since the last call, oldest first.
std::vector<UserNotice> TakeNotices();
// The log line of every notice posted since the start (or ResetNotices), for tests.
std::vector<std::string> PostedNotices();
// Drops the queue, the keys and the history (tests).
void ResetNotices();

void EnableSaveNotices(bool on);
bool SaveNoticesEnabled();
// Posts a SaveFailed notice keyed by path when save notices are on; its log line is
// "cannot save <path> (<reason>); the game plays on with what it holds".
void NoticeSaveFailed(const std::string& path, const std::string& reason);
