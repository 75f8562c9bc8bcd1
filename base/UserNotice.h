// UserNotice: what the player must be told about their files - a damaged file kept aside, a save that failed.
#pragma once

#include <string>
#include <vector>

// Each notice is one line. It goes to standard error at once ("zonderik: <text>") and waits
// in a queue until the application takes it to show on screen. A notice carries a key (the
// file's path): while a notice with that key stands, further notices with the same key are
// dropped, so a save retried every frame is told once. ForgetNotice(key) lets the next
// problem with that file be told again (the file was written after all).
//
// Saves through FileHandle's replacing writes report here only after EnableSaveNotices(true):
// the game wants that, tools and tests that probe failures do not. Safe on any thread.
void PostNotice(const std::string& key, const std::string& text);
void ForgetNotice(const std::string& key);
// The notices posted since the last call, oldest first.
std::vector<std::string> TakeNotices();
// Every text posted since the start (or ResetNotices), for tests.
std::vector<std::string> PostedNotices();
// Drops the queue, the keys and the history (tests).
void ResetNotices();

void EnableSaveNotices(bool on);
bool SaveNoticesEnabled();
// Posts "cannot save <what>: <reason>" keyed by path when save notices are on.
void NoticeSaveFailed(const std::string& path, const std::string& reason);
