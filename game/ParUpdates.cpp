// ParUpdates: a fresh simulation runs the solution and then no key until the closing updates are over.
#include "game/ParUpdates.h"

#include "game/Simulation.h"

namespace {

// A solution replayed keeps going without keys this long for the closing updates.
constexpr uint64_t kClosingUpdates = 2000;

} // namespace

std::optional<uint32_t> ParUpdates(const LevelRecord& level, const InputScript& script)
{
    Simulation sim(level, 1, 3);
    if (!sim.Start())
        return std::nullopt;
    sim.Run(script, script.TotalUpdates() + kClosingUpdates);
    if (sim.Outcome() != SimOutcome::Completed || sim.LivesLost() != 0)
        return std::nullopt;
    return static_cast<uint32_t>(sim.Updates());
}
