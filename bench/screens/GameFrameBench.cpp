// Benchmarks: one game frame (board, ball, effects, status bar, GUI) through the real screens; start-up to the menu.
#include "app/GameApp.h"
#include "base/VariableStore.h"
#include "files/ProgramPath.h"
#include "files/UserFolder.h"
#include "game/LevelText.h"
#include "game/Playfield.h"
#include "game/RunStore.h"
#include "graphics/GfxPage.h"
#include "input/InputSystem.h"
#include "platform/Platform.h"
#include "screens/GameScreen.h"
#include "screens/PauseScreen.h"
#include "screens/ReplayScreen.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// A busy board: every kind of tile, enemies, pushable blocks and plenty of blocks to burst.
const char* const kBusyLevel = R"(colour red
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## @@ .. Br Br Br .. Bg .. Bb .. E> .. Kr .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## Br .. Pr .. Pg .. [] [] [] .. Ev .. Lr .. ##
## Br .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## Br .. Dr .. Sr .. Gr .. Cg .. E< .. MM .. ##
## Br .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## Br .. vv .. << .. ^^ .. >> .. E9 .. #1 .. ##
## Br .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## Br Br Br Br Br Br Br Br Br Br Br Br Br Br ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

std::string LE32(int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

// One game object for the process, on the headless backend, in a scratch program folder.
class BenchGame {
public:
    BenchGame()
    {
        m_dir = fs::temp_directory_path() / ("zk-bench-" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "bench");
        for (const char* sub : { "gfx", "sfx", "data" })
            fs::create_directory_symlink(fs::path(ZK_GAME_DIR) / sub, m_dir / sub);
        LevelRecord record;
        std::string error;
        if (!ParseLevelText(kBusyLevel, record, error))
            std::abort();
        std::ofstream(m_dir / "bench" / "level01.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(&record), sizeof record);
        const std::string text = "bench";
        std::ofstream(m_dir / "bench" / "setinfo.dat", std::ios::binary)
            << LE32(1) + LE32(1) + LE32(static_cast<int32_t>(text.size())) + text + LE32(1) + LE32(1) + LE32(2026);
        PlatformSelect("null");
        PlatformUseVirtualClock(true, 0);
        SetProgramFolder(m_dir.string());
        SetUserFolder(m_dir.string());
        app = std::make_unique<CGameApp>();
        if (!app->Init())
            std::abort();
        while (const std::optional<PlatformEvent> next = PlatformNextEvent())
            PlatformDispatchEvent(*next);
    }
    ~BenchGame()
    {
        app->Exit();
        app->Shutdown();
        app.reset();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // Starts the level and runs it until the ball moves and effects are on the board.
    void StartLevel()
    {
        app->Progress().set = "bench";
        app->Progress().level = 1;
        app->Screens().ChangeScreen(std::make_unique<GameScreen>(*app));
        Step(120);
    }
    void Step(int n)
    {
        for (int i = 0; i < n; ++i) {
            GetInputSystem().Poll();
            app->Step();
        }
    }

    std::unique_ptr<CGameApp> app;

private:
    fs::path m_dir;
};

BenchGame& Game()
{
    static BenchGame game;
    return game;
}

// Keeps some effects alive: a burst, debris and sparkles where the rules would make them.
void Decorate(Playfield& field)
{
    if (field.effects.size() < 12) {
        field.AddEffect(200, 200, EFFECT_BURST).colour = 1;
        field.AddEffect(300, 120, EFFECT_DEBRIS1);
        field.AddEffect(340, 160, EFFECT_SPARKLE);
    }
}

// One rendered frame of the running game: board, ball, slides, effects, status bar, GUI pass.
void BM_GameFrame(benchmark::State& state)
{
    BenchGame& game = Game();
    game.StartLevel();
    CGfxPage* page = game.app->GetPage();
    for (auto _ : state) {
        Decorate(ThePlayfield());
        game.app->Render(page);
        benchmark::DoNotOptimize(page->Bits()[0]);
    }
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the pause menu's widgets painted over it.
void BM_GameFrameWithPauseMenu(benchmark::State& state)
{
    BenchGame& game = Game();
    game.StartLevel();
    game.app->Screens().Push(std::make_unique<PauseScreen>(*game.app));
    CGfxPage* page = game.app->GetPage();
    for (auto _ : state) {
        game.app->Render(page);
        benchmark::DoNotOptimize(page->Bits()[0]);
    }
    game.app->Screens().Pop();
}
BENCHMARK(BM_GameFrameWithPauseMenu)->Unit(benchmark::kMicrosecond);

// One update step of the running game (the rules through the game screen).
void BM_GameStep(benchmark::State& state)
{
    BenchGame& game = Game();
    game.StartLevel();
    int n = 0;
    for (auto _ : state) {
        game.app->Step();
        if (++n % 600 == 0) {
            state.PauseTiming();
            game.StartLevel();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_GameStep)->Unit(benchmark::kMicrosecond);

// Playing for one second of game time: 80 frames and 50 update steps, the load of one
// second at the game's frame lock; cpu_percent is that time as a share of one core.
void BM_OneSecondOfPlay(benchmark::State& state)
{
    BenchGame& game = Game();
    game.StartLevel();
    CGfxPage* page = game.app->GetPage();
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 80; ++frame) {
            if (frame % 8 < 5)
                game.app->Step();
            Decorate(ThePlayfield());
            game.app->Render(page);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (ThePlayfield().dying != 0 || ThePlayfield().complete != 0) {
            state.PauseTiming();
            game.StartLevel();
            state.ResumeTiming();
        }
    }
    state.counters["cpu_percent"] = 100.0 * seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OneSecondOfPlay)->Unit(benchmark::kMillisecond);

// One frame of the replay viewer at 8x on the busy level: eight updates of the rules and the
// board with the control strip drawn; the figure to hold against the 20 ms of one frame.
void BM_ReplayFrameAt8x(benchmark::State& state)
{
    BenchGame& game = Game();
    RunFile run = NewRun("bench", 1, 2, "bench");
    run.livesAtStart = 10;
    for (uint32_t n = 0; n < 4000; ++n)
        run.AppendKeys(static_cast<uint8_t>((n / 40) % 2 == 0 ? SIM_LEFT | SIM_DOWN : SIM_RIGHT | SIM_UP | SIM_SPEED));
    const std::string path = (fs::temp_directory_path() / ("zk-bench-" + std::to_string(::getpid()) + ".run")).string();
    std::ofstream(path, std::ios::binary) << WriteRunFile(run);
    game.app->Screens().ChangeScreen(ReplayScreen::OfFile(*game.app, path, [] {}));
    auto* viewer = dynamic_cast<ReplayScreen*>(game.app->Screens().Top());
    if (!viewer || viewer->Refused()) {
        state.SkipWithError(viewer ? viewer->Refusal().c_str() : "no viewer");
        return;
    }
    viewer->ChangeSpeed(5 - viewer->Speed());
    CGfxPage* page = game.app->GetPage();
    for (auto _ : state) {
        game.app->Step();
        game.app->Render(page);
        benchmark::DoNotOptimize(page->Bits()[0]);
        if (viewer->Player().Finished()) {
            state.PauseTiming();
            viewer->Restart();
            state.ResumeTiming();
        }
    }
    state.counters["updates_per_frame"] = 8;
    std::error_code ec;
    fs::remove(path, ec);
}
BENCHMARK(BM_ReplayFrameAt8x)->Unit(benchmark::kMicrosecond);

// The executable from its start to the first drawn main menu (a shot after the first
// update step), on SDL's dummy drivers; includes the process's exit.
void BM_StartUpToMainMenu(benchmark::State& state)
{
    const fs::path dir = fs::temp_directory_path() / ("zk-start-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(ZK_GAME_EXE, dir / "zonderik", fs::copy_options::overwrite_existing);
    for (const char* sub : { "gfx", "sfx", "data" })
        if (!fs::exists(dir / sub))
            fs::create_directory_symlink(fs::path(ZK_GAME_DIR) / sub, dir / sub);
    const std::string command = "cd '" + dir.string()
        + "' && ZONDERIK_HOME=. SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZONDERIK_PLATFORM=sdl ./zonderik --shot "
          "1:menu.png "
          "--quit-after 1 > /dev/null 2>&1";
    // Wall time depends on the machine's load; the children's processor time does not.
    rusage before {};
    ::getrusage(RUSAGE_CHILDREN, &before);
    for (auto _ : state) {
        const int status = std::system(command.c_str());
        if (status != 0)
            state.SkipWithError("the game did not run");
    }
    rusage after {};
    ::getrusage(RUSAGE_CHILDREN, &after);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    const double cpu = ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
    state.counters["process_cpu_ms"] = cpu / static_cast<double>(state.iterations());
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_StartUpToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
