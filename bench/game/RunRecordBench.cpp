// What recording a run costs: one second of play (50 updates) of the rules, with and without the RunRecorder between.
#include "bench/game/BusyLevel.h"
#include "game/LevelText.h"
#include "game/RunRecorder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kUpdatesPerSecond = 50;

// The game's input: a key press every 11 updates, held for 4, Escape and Space never.
class Keys final : public RulesInput {
public:
    bool IsDown(int code) const override { return m_update % 11 < 4 && code == (m_update / 11 % 2 ? 203 : 205); }
    bool WasPressed(int) const override { return false; }
    void Next() { ++m_update; }

private:
    uint64_t m_update = 0;
};

Playfield StartedField()
{
    Playfield field;
    std::string error;
    if (!ParseLevelText(kBusyLevel, field.level, error) || !field.StartLevel())
        std::abort();
    field.lives = 3;
    return field;
}

void BM_SecondOfPlay(benchmark::State& state)
{
    const bool recording = state.range(0) != 0;
    const Playfield start = StartedField();
    Playfield field = start;
    Keys keys;
    RunRecorder recorder;
    field.SetHost(
        recording ? recorder.Wrap(RulesHost { &keys, nullptr, nullptr }) : RulesHost { &keys, nullptr, nullptr });
    uint64_t updates = 0;
    for (auto _ : state) {
        for (int n = 0; n < kUpdatesPerSecond; ++n) {
            if (recording)
                recorder.BeginUpdate(field);
            field.UpdateRules();
            if (recording)
                recorder.EndUpdate();
            field.AdvanceTick();
            keys.Next();
        }
        updates += kUpdatesPerSecond;
        if (updates % 6000 == 0) { // the blocks end up stuck: start over, as a new level would
            state.PauseTiming();
            const RulesHost host = field.Host();
            field = start;
            field.SetHost(host);
            if (recording)
                recorder.Leave(field);
            state.ResumeTiming();
        }
    }
    state.counters["updates_per_second"]
        = benchmark::Counter(static_cast<double>(updates), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SecondOfPlay)->ArgName("recording")->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
