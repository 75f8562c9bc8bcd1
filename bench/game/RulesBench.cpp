// Updates per second of the rules on a busy level: four enemies, a ball pushing blocks around.
#include "bench/game/BusyLevel.h"
#include "game/LevelText.h"
#include "game/Simulation.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Updates before the board is set back to the start.
constexpr uint64_t kRound = 600;

uint8_t KeysFor(uint64_t update)
{
    // A move every 11 updates, sideways mostly, with the speed key now and then.
    if (update % 11 != 0)
        return 0;
    const uint64_t phase = (update / 11) % 16;
    uint8_t keys = phase < 7 ? SIM_RIGHT : (phase < 14 ? SIM_LEFT : 0);
    if (phase % 3 == 0)
        keys |= SIM_SPEED;
    return keys;
}

void BM_UpdateRulesBusyLevel(benchmark::State& state)
{
    LevelRecord level;
    std::string error;
    if (!ParseLevelText(kBusyLevel, level, error))
        std::abort();
    Simulation start(level, 7, 3);
    if (!start.Start())
        std::abort();
    for (int n = 0; n < 50; ++n) // past the start delay
        start.Step(0);

    Simulation sim = start;
    uint64_t update = 0, pushes = 0, slidingUpdates = 0;
    for (auto _ : state) {
        sim.Step(KeysFor(update));
        if (++update % kRound == 0) { // the blocks end up stuck: start over
            pushes += sim.SoundsPlayed(GameSound::DiskPush);
            sim = start;
        }
        const Playfield& f = sim.Field();
        benchmark::DoNotOptimize(f.ballX);
        if (update % 64 == 0)
            for (int i = 0; i < kCellCount; ++i)
                if (f.slideX[i] != 0 || f.slideY[i] != 0) {
                    ++slidingUpdates;
                    break;
                }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["pushes_per_round"]
        = update >= kRound ? static_cast<double>(pushes) / static_cast<double>(update / kRound) : 0.0;
    state.counters["sliding_share"]
        = update >= 64 ? static_cast<double>(slidingUpdates) / static_cast<double>(update / 64) : 0.0;
}
BENCHMARK(BM_UpdateRulesBusyLevel);

void BM_CopyAndHash(benchmark::State& state)
{
    LevelRecord level;
    std::string error;
    if (!ParseLevelText(kBusyLevel, level, error))
        std::abort();
    Simulation start(level, 7, 3);
    if (!start.Start())
        std::abort();
    for (auto _ : state) {
        Simulation copy = start;
        benchmark::DoNotOptimize(copy.Hash());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_CopyAndHash);

} // namespace

BENCHMARK_MAIN();
