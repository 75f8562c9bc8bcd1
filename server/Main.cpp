// zonderik-server: the score and run uploads, version query and leaderboard page for the game's online screen, and its
// admin commands.
#include "server/AdminCommand.h"
#include "server/BoardReader.h"
#include "server/CommunityPublish.h"
#include "server/CommunityReader.h"
#include "server/GroupCommitter.h"
#include "server/HttpFrontEnd.h"
#include "server/LevelCatalogue.h"
#include "server/LevelPicture.h"
#include "server/RateLimiter.h"
#include "server/ScoreService.h"
#include "server/ScoreStore.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "admin") {
        std::string out, err;
        const int status = RunAdminCommand(std::vector<std::string>(argv + 2, argv + argc), out, err);
        std::fputs(out.c_str(), stdout);
        std::fputs(err.c_str(), stderr);
        return status;
    }
    ServerOptions options;
    std::string error;
    if (!ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "zonderik-server: %s\n%s", error.c_str(), ServerUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(ServerUsage().c_str(), stdout);
        return 0;
    }

    // SIGINT and SIGTERM are taken by one thread with sigwait; every thread started below
    // inherits the blocked mask. Writes to closed sockets report EPIPE instead of a signal.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // Runs are replayed on these levels; without them no run could be verified.
    const std::string levelsFolder = options.levels.empty() ? DefaultLevelsFolder() : options.levels;
    LevelCatalogue levels;
    std::vector<std::string> notes;
    if (levelsFolder.empty() || !LevelCatalogue::Load(levelsFolder, levels, error, &notes)) {
        std::fprintf(stderr, "zonderik-server: %s\n",
            levelsFolder.empty() ? "no level folder found; name one with --levels DIR" : error.c_str());
        return 1;
    }
    for (const std::string& note : notes)
        WriteLogLine("zonderik-server: " + note);

    std::unique_ptr<ScoreStore> store = OpenScoreStore(options.db, error);
    if (!store) {
        std::fprintf(stderr, "zonderik-server: %s\n", error.c_str());
        return 1;
    }
    // Each open connection is a descriptor: take what the hard limit allows, and hold no more
    // connections than fit in it beside the store's and the log's.
    rlimit files {};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
        const rlim_t room = files.rlim_cur > 128 ? files.rlim_cur - 128 : 1;
        if (static_cast<rlim_t>(options.maxConnections) > room) {
            options.maxConnections = static_cast<int>(room);
            WriteLogLine(
                "zonderik-server: at most " + std::to_string(room) + " connections, as the limit of open files allows");
        }
    }
    // Runs on the levels of published community sets verify from the start too.
    if (!LearnStoredSets(*store, levels, error)) {
        std::fprintf(stderr, "zonderik-server: reading the community sets failed: %s\n", error.c_str());
        return 1;
    }
    // The verified boards query through connections of their own.
    std::unique_ptr<BoardReader> boards = OpenBoardReader(options.db, error);
    if (!boards) {
        std::fprintf(stderr, "zonderik-server: %s\n", error.c_str());
        return 1;
    }
    RateLimiter limiter(options.rate, options.burst);
    RateLimiter keyLimiter(options.keyRate, options.keyBurst);
    GroupCommitter committer(*store, options.answerCount);
    ScoreService service(*store, committer, limiter, options.version, &levels, &keyLimiter);
    service.AttachBoards(*boards);
    // Community sets: read beside the writer; their level pictures are drawn with the tiles of
    // the game's program folder (the --levels folder when it holds them).
    std::unique_ptr<CommunityReader> community = OpenCommunityReader(options.db, error);
    if (!community) {
        std::fprintf(stderr, "zonderik-server: %s\n", error.c_str());
        return 1;
    }
    LevelPictures pictures;
    std::string picturesError;
    if (!pictures.Load(levelsFolder, picturesError) && !pictures.Load(DefaultLevelsFolder(), picturesError))
        WriteLogLine("zonderik-server: no level pictures: " + picturesError);
    service.AttachCommunity(*community, &pictures);
    HttpFrontEnd front(service,
        { options.host, options.port, options.threads, options.trustedProxy, options.maxPerAddress,
            options.maxConnections });
    if (!front.Bind(error)) {
        std::fprintf(stderr, "zonderik-server: %s\n", error.c_str());
        return 1;
    }

    std::thread signals([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (!front.Finished())
            WriteLogLine("zonderik-server: stopping after the requests in flight");
        while (!front.Finished()) {
            front.RequestStop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    const std::string host = options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
    WriteLogLine("zonderik-server: listening on " + host + ":" + std::to_string(front.Port()) + ", store "
        + store->Describe() + ", version " + options.version + ", " + std::to_string(levels.Sets().size()) + " sets of "
        + std::to_string(levels.LevelCount()) + " levels");
    front.Run();
    // Run also ends when listening fails; the signal thread then still waits for a signal.
    pthread_kill(signals.native_handle(), SIGTERM);
    signals.join();
    committer.Stop();
    WriteLogLine("zonderik-server: stopped");
    return 0;
}
