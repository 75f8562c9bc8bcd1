// NoticeText: the sentence a notice about the player's files shows on screen, from the text table "Notices".
#pragma once

#include "base/UserNotice.h"

#include <string>

class TextTable;

// path as the player should read it: inside the user folder relative to it ("config.dat.bad",
// "tutorial/kim.profile.bad"), else under the home folder as "~/...", else as it is. Both
// folders are host paths; trailing slashes do not matter and an empty one is not used.
std::string ShortenPath(const std::string& path, const std::string& userFolder, const std::string& home);

// The table's entry for the notice's kind with each "%s" replaced, in order, by the next
// argument (shortened by ShortenPath, turned from UTF-8 into the fonts' code page); a "%s"
// without an argument is dropped. Without that entry in the table the log line stands in.
std::string NoticeText(
    const UserNotice& notice, const TextTable& table, const std::string& userFolder, const std::string& home);
