// bench_idle: the share of one core the frame uses idling at 80 frames per second with nothing to draw.
//
// Each iteration runs the real loop (real clock, real sleeps) for three seconds; the counter
// "cpu_share" is process CPU time / wall time (0.03 = 3 % of one core). Without a display:
//   SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/bench/platform/bench_idle
#include "frame/Kelvane2d.h"
#include "graphics/GfxPage.h"
#include "platform/Platform.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

namespace {

double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec
        + usage.ru_stime.tv_usec * 1e-6;
}

// The frame with an empty screen stack: it renders nothing and ends after a while.
class IdleApp : public CKelvane2d {
public:
    explicit IdleApp(uint32_t milliseconds)
        : m_duration(milliseconds)
    {
    }
    bool Init() override
    {
        SetLockedFps(80);
        if (!CreateDisplay(640, 480, 16, AF_CAPTION))
            return false;
        SetFrameTime(20.0f);
        m_start = PlatformTicks();
        cpuStart = CpuSeconds();
        wallStart = std::chrono::steady_clock::now();
        return true;
    }
    // Exit runs more than once on the way out; the first call ends the measured span.
    void Exit() override
    {
        if (cpuEnd == 0.0) {
            cpuEnd = CpuSeconds();
            wallEnd = std::chrono::steady_clock::now();
        }
    }
    void OnFrameTime(float) override { }
    void Render(CGfxPage*) override { ++frames; }
    void Step() override
    {
        if (PlatformTicks() - m_start >= m_duration)
            RequestQuit();
    }
    int frames = 0;
    double cpuStart = 0.0, cpuEnd = 0.0;
    std::chrono::steady_clock::time_point wallStart, wallEnd;

private:
    uint32_t m_duration;
    uint32_t m_start = 0;
};

void BM_IdleFrame(benchmark::State& state)
{
    double cpu = 0.0, wall = 0.0;
    int frames = 0;
    for (auto _ : state) {
        // Only the loop counts: the start-up (window, console font) is not idling.
        IdleApp app(3000);
        app.Run();
        cpu += app.cpuEnd - app.cpuStart;
        wall += std::chrono::duration<double>(app.wallEnd - app.wallStart).count();
        frames += app.frames;
        PlatformQuit();
    }
    state.counters["cpu_share"] = cpu / wall;
    state.counters["fps"] = frames / wall;
}
BENCHMARK(BM_IdleFrame)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
