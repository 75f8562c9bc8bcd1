// UserNotice: the process-wide queue of notices about the player's files, told once per file.
#include "base/UserNotice.h"

#include <cstdio>
#include <set>

namespace {

struct Notices {
    std::set<std::string> standing;
    std::vector<std::string> queue;
    std::vector<std::string> posted;
    bool saveNotices = false;
};

Notices& N()
{
    static Notices notices;
    return notices;
}

} // namespace

void PostNotice(const std::string& key, const std::string& text)
{
    Notices& n = N();
    if (!n.standing.insert(key).second)
        return;
    std::fprintf(stderr, "zonderik: %s\n", text.c_str());
    std::fflush(stderr);
    n.queue.push_back(text);
    n.posted.push_back(text);
}

void ForgetNotice(const std::string& key)
{
    N().standing.erase(key);
}

std::vector<std::string> TakeNotices()
{
    std::vector<std::string> taken;
    taken.swap(N().queue);
    return taken;
}

const std::vector<std::string>& PostedNotices()
{
    return N().posted;
}

void ResetNotices()
{
    Notices& n = N();
    n.standing.clear();
    n.queue.clear();
    n.posted.clear();
}

void EnableSaveNotices(bool on)
{
    N().saveNotices = on;
}

bool SaveNoticesEnabled()
{
    return N().saveNotices;
}

void NoticeSaveFailed(const std::string& path, const std::string& reason)
{
    if (!N().saveNotices)
        return;
    PostNotice("save:" + path, "cannot save " + path + " (" + reason + "); the game plays on with what it holds");
}
