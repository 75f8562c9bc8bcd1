// bench_present: showing a 640 x 480 5-5-5 page (a few pixels or all changed) against native pixels, SDL's own
// conversion and memcpy.
//
// Run with a display (or SDL_VIDEODRIVER=dummy for a window of the page's size in memory):
//   build/bench/platform/bench_present
#include "platform/PixelConvert.h"
#include "platform/Platform.h"
#include "platform/PresentProbe.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

struct Frames {
    std::vector<uint16_t> page;
    std::vector<uint32_t> native;
    Frames()
        : page(static_cast<size_t>(kWidth) * kHeight)
        , native(page.size())
    {
        std::mt19937 random(7);
        for (uint16_t& p : page)
            p = static_cast<uint16_t>(random() & 0x7FFF);
        for (uint32_t& p : native)
            p = 0xFF000000u | (random() & 0xFFFFFF);
    }
    PagePixels Pixels() const
    {
        PagePixels p;
        p.bits = reinterpret_cast<const uint8_t*>(page.data());
        p.width = kWidth;
        p.height = kHeight;
        p.pitch = kWidth * 2;
        p.depth = 15;
        return p;
    }
};

Frames& TheFrames()
{
    static Frames frames;
    return frames;
}

bool Window()
{
    static const bool open = [] {
        PlatformSelect("sdl");
        PlatformWindowSpec spec;
        spec.title = "bench_present";
        return PlatformOpenWindow(spec);
    }();
    return open;
}

// The floor: copying the page's bytes once.
void BM_MemcpyPage(benchmark::State& state)
{
    Frames& f = TheFrames();
    std::vector<uint16_t> copy(f.page.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), f.page.data(), f.page.size() * 2);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyPage);

// The conversion pass alone (lookup table), into a native 32-bit buffer.
void BM_ConvertPage(benchmark::State& state)
{
    Frames& f = TheFrames();
    std::vector<uint32_t> out(f.page.size());
    PageConverter converter;
    for (auto _ : state) {
        converter.Convert(f.Pixels(), TargetFormat {}, reinterpret_cast<uint8_t*>(out.data()), kWidth * 4);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ConvertPage);

// The page through the presenter: comparison with the page shown, then conversion, scaling
// and sending of the part that changed - here one pixel per frame.
void BM_PresentPage(benchmark::State& state)
{
    if (!Window()) {
        state.SkipWithError("no window");
        return;
    }
    Frames& f = TheFrames();
    uint16_t n = 0;
    for (auto _ : state) {
        f.page[0] = n++ & 0x7FFF;
        benchmark::DoNotOptimize(PlatformPresenter()->Present(f.Pixels(), false));
    }
}
BENCHMARK(BM_PresentPage);

// Every pixel changes every frame (a screen change): the whole page is converted, scaled and sent.
void BM_PresentWholePageChanged(benchmark::State& state)
{
    if (!Window()) {
        state.SkipWithError("no window");
        return;
    }
    Frames& f = TheFrames();
    for (auto _ : state) {
        for (uint16_t& p : f.page)
            p ^= 0x0421;
        benchmark::DoNotOptimize(PlatformPresenter()->Present(f.Pixels(), false));
    }
}
BENCHMARK(BM_PresentWholePageChanged);

void BM_PresentNativeTexture(benchmark::State& state)
{
    if (!Window()) {
        state.SkipWithError("no window");
        return;
    }
    Frames& f = TheFrames();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlatformProbePresentNative(f.native.data(), kWidth * 4));
}
BENCHMARK(BM_PresentNativeTexture);

void BM_PresentSdlConverts555(benchmark::State& state)
{
    if (!Window()) {
        state.SkipWithError("no window");
        return;
    }
    Frames& f = TheFrames();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlatformProbePresentSdl555(f.page.data(), kWidth * 2));
}
BENCHMARK(BM_PresentSdlConverts555);

// An unchanged page: one comparison, nothing shown.
void BM_PresentUnchangedPage(benchmark::State& state)
{
    if (!Window()) {
        state.SkipWithError("no window");
        return;
    }
    Frames& f = TheFrames();
    PlatformPresenter()->Present(f.Pixels(), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlatformPresenter()->Present(f.Pixels(), false));
}
BENCHMARK(BM_PresentUnchangedPage);

} // namespace

BENCHMARK_MAIN();
