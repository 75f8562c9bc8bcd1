// NoticeText: shortening the paths of a notice and filling its sentence.
#include "app/NoticeText.h"

#include "base/Codepage.h"
#include "files/TextTable.h"

namespace {

std::string WithoutTrailingSlashes(std::string folder)
{
    // A lone slash is kept, so "/" stays "/" and Inside then refuses it; "/home/kim//" becomes
    // "/home/kim".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// The rest of path after folder and a slash; false when path is not inside folder.
bool Inside(const std::string& path, const std::string& folder, std::string& rest)
{
    // The character right after the prefix must be a slash and something must follow it, so
    // "/home/kimberly/f" is not inside "/home/kim", and the folder itself gives no empty rest.
    if (folder.empty() || folder == "/" || path.size() <= folder.size() + 1
        || path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/')
        return false;
    rest = path.substr(folder.size() + 1);
    return true;
}

} // namespace

std::string ShortenPath(const std::string& path, const std::string& userFolder, const std::string& home)
{
    const std::string user = WithoutTrailingSlashes(userFolder);
    const std::string homeFolder = WithoutTrailingSlashes(home);
    std::string rest;
    // The user folder is tried first, so when it lies under home its files are shown relative to
    // it rather than as "~/...".
    if (Inside(path, user, rest))
        return rest;
    if (path == homeFolder && !homeFolder.empty() && homeFolder != "/")
        return "~";
    if (Inside(path, homeFolder, rest))
        return "~/" + rest;
    return path;
}

std::string NoticeText(
    const UserNotice& notice, const TextTable& table, const std::string& userFolder, const std::string& home)
{
    const size_t entry = static_cast<size_t>(notice.kind);
    if (entry >= table.Count())
        return Utf8To1252(notice.log);
    const std::string pattern = table.Get(static_cast<int32_t>(entry));
    std::string text;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Each "%s" takes the next argument even when none is left, so with pattern "%s to %s" and
        // one argument the second "%s" is simply dropped; any other "%" is copied as it is.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            if (next < notice.args.size())
                text += Utf8To1252(ShortenPath(notice.args[next], userFolder, home));
            ++next;
            ++i;
            continue;
        }
        text += pattern[i];
    }
    return text;
}
