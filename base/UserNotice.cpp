// UserNotice: the process-wide queue of notices about the player's files, told once per file.
#include "base/UserNotice.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

namespace {

// A save may fail on any thread (a worker writing its result): every access takes the lock.
struct Notices {
    // standing holds the keys that suppress repeats, queue holds the notices TakeNotices has yet
    // to hand out, and posted keeps every log line for tests.
    std::mutex lock;
    std::set<std::string> standing;
    std::vector<UserNotice> queue;
    std::vector<std::string> posted;
    // Atomic, so it is read and set without the lock.
    std::atomic<bool> saveNotices { false };
};

Notices& N()
{
    // Built on first use; C++ makes that first construction safe across threads.
    static Notices notices;
    return notices;
}

} // namespace

void PostNotice(const std::string& key, const UserNotice& notice)
{
    Notices& n = N();
    std::lock_guard<std::mutex> guard(n.lock);
    // A key that already stands stops the notice before it is logged or queued.
    if (!n.standing.insert(key).second)
        return;
    std::fprintf(stderr, "zonderik: %s\n", notice.log.c_str());
    std::fflush(stderr);
    n.queue.push_back(notice);
    n.posted.push_back(notice.log);
}

void ForgetNotice(const std::string& key)
{
    Notices& n = N();
    std::lock_guard<std::mutex> guard(n.lock);
    n.standing.erase(key);
}

std::vector<UserNotice> TakeNotices()
{
    Notices& n = N();
    std::lock_guard<std::mutex> guard(n.lock);
    std::vector<UserNotice> taken;
    // The swap hands over the whole queue and leaves it empty, in one step under the lock.
    taken.swap(n.queue);
    return taken;
}

std::vector<std::string> PostedNotices()
{
    Notices& n = N();
    std::lock_guard<std::mutex> guard(n.lock);
    return n.posted;
}

void ResetNotices()
{
    Notices& n = N();
    std::lock_guard<std::mutex> guard(n.lock);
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
    // When save notices are off, nothing is posted and no key comes to stand.
    if (!N().saveNotices)
        return;
    PostNotice("save:" + path,
        { NoticeKind::SaveFailed, { path, reason },
            "cannot save " + path + " (" + reason + "); the game plays on with what it holds" });
}
