// bench_game_loop: the real game under Xvfb - start-up to the first frame, idling at the main menu, playing a level.
//
// Starts Xvfb on a free display (1600 x 1200, so the window is 1280 x 960) and the game binary
// on it with a scratch data folder; xdotool clicks and types like a player. CPU shares come
// from the kernel's times of the game process (/proc/<pid>/stat) over 10 s of wall time.
// Needs Xvfb and xdotool:
//   build/bench/platform/bench_game_loop
// ZK_BENCH_GAME=/path/to/zonderik measures another build of the game instead (an older one
// for a comparison on the same machine; without the first-frame line it skips the start-up).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& errPath)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    for (const std::string& e : env)
        ::putenv(const_cast<char*>(e.c_str()));
    if (!errPath.empty() && std::freopen(errPath.c_str(), "w", stderr) == nullptr)
        ::_exit(127);
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        ::_exit(127);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// User and system time of a process so far, in seconds.
double CpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    double ticks = 0.0;
    for (int i = 3; i <= 15 && fields >> f; ++i)
        if (i == 14 || i == 15)
            ticks += std::stod(f);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// One Xvfb for the whole run, on the first free display number from 90.
class Display {
public:
    Display()
    {
        for (int n = 90; n < 130 && m_pid <= 0; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))
                || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            m_name = ":" + std::to_string(n);
            m_pid = Spawn({ "Xvfb", m_name, "-screen", "0", "1600x1200x24", "-nolisten", "tcp" }, {}, "/dev/null");
            for (int i = 0; i < 500 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                Stop(m_pid);
                m_pid = 0;
            }
        }
    }
    ~Display() { Stop(m_pid); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    bool Ok() const { return m_pid > 0; }
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = 0;
    std::string m_name;
};

Display& TheDisplay()
{
    static Display display;
    return display;
}

// The game with a scratch data folder; its debug output goes to a file we read.
class Game {
public:
    Game()
    {
        m_home = fs::temp_directory_path() / ("zk-loop-bench-" + std::to_string(::getpid()));
        fs::create_directories(m_home);
        m_err = (m_home / "stderr.txt").string();
        m_started = Clock::now();
        const char* other = std::getenv("ZK_BENCH_GAME");
        m_pid = Spawn({ other && *other ? other : ZK_GAME_EXE, "-debug" },
            { "DISPLAY=" + TheDisplay().Name(), "ZONDERIK_HOME=" + m_home.string(), "SDL_AUDIODRIVER=dummy",
                "ZONDERIK_PLATFORM=sdl" },
            m_err);
    }
    ~Game()
    {
        Stop(m_pid);
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Waits (at most 10 s) for the first rendered frame; its wall time since the start and
    // the process time the game reported then. False when it did not come.
    bool WaitFirstFrame(double* wallMs, double* cpuMs) { return WaitFor("first frame rendered after ", wallMs, cpuMs); }
    // Waits (at most 10 s) for the window (every build of the game reports it).
    bool WaitWindow()
    {
        double w, c;
        return WaitFor("Platform: window ", &w, &c);
    }
    pid_t Pid() const { return m_pid; }

private:
    bool WaitFor(const std::string& text, double* wallMs, double* number)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            std::ifstream in(m_err);
            std::string line;
            while (std::getline(in, line)) {
                const size_t at = line.find(text);
                if (at != std::string::npos) {
                    *wallMs = std::chrono::duration<double, std::milli>(Clock::now() - m_started).count();
                    *number = std::atof(line.c_str() + at + text.size());
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    fs::path m_home;
    std::string m_err;
    pid_t m_pid = 0;
    Clock::time_point m_started;
};

void XdoTool(const std::string& arguments)
{
    const std::string command = "DISPLAY=" + TheDisplay().Name() + " xdotool " + arguments + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        // A failed click shows in the figures (no level played); the run goes on.
    }
}

// Clicks page pixel (x, y) of the 2x window at the screen's centre.
void Click(int x, int y)
{
    const int left = (1600 - 1280) / 2, top = (1200 - 960) / 2;
    XdoTool("mousemove " + std::to_string(left + 2 * x) + " " + std::to_string(top + 2 * y) + " click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

// CPU share of the game over 10 s while act runs (act gets the end time).
template <typename Act> double CpuShareOverTenSeconds(pid_t pid, Act act)
{
    const double before = CpuSeconds(pid);
    const auto start = Clock::now();
    act(start + std::chrono::seconds(10));
    std::this_thread::sleep_until(start + std::chrono::seconds(10));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return (CpuSeconds(pid) - before) / seconds;
}

void BM_StartUpToFirstFrame(benchmark::State& state)
{
    if (!TheDisplay().Ok()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    double wall = 0.0, cpu = 0.0;
    for (auto _ : state) {
        Game game;
        double w = 0.0, c = 0.0;
        if (!game.WaitFirstFrame(&w, &c)) {
            state.SkipWithError("no first frame");
            return;
        }
        wall += w;
        cpu += c;
    }
    state.counters["wall_ms"] = wall / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartUpToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdleAtMainMenu(benchmark::State& state)
{
    if (!TheDisplay().Ok()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    double share = 0.0;
    for (auto _ : state) {
        Game game;
        if (!game.WaitWindow()) {
            state.SkipWithError("no window");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(3)); // settled and still
        share = CpuShareOverTenSeconds(game.Pid(), [](Clock::time_point) {});
    }
    state.counters["cpu_percent"] = 100.0 * share;
}
BENCHMARK(BM_IdleAtMainMenu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayEasyLevelOne(benchmark::State& state)
{
    if (!TheDisplay().Ok()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    double share = 0.0;
    for (auto _ : state) {
        Game game;
        if (!game.WaitWindow()) {
            state.SkipWithError("no window");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // Play, the "Easy" set, its first level, Play.
        Click(90, 375);
        Click(70, 106);
        Click(120, 122);
        Click(90, 425);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        share = CpuShareOverTenSeconds(game.Pid(), [](Clock::time_point end) {
            for (int i = 0; Clock::now() < end - std::chrono::milliseconds(300); ++i) {
                XdoTool(i % 2 ? "key Down" : "key Right");
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
        });
    }
    state.counters["cpu_percent"] = 100.0 * share;
}
BENCHMARK(BM_PlayEasyLevelOne)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
