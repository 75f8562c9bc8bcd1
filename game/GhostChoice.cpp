// GhostChoice: reading the "Ghost" variable, its cycle in the options, and the run it names.
#include "game/GhostChoice.h"

#include "base/Debug.h"
#include "game/GameFiles.h"
#include "game/RunStore.h"

#include <algorithm>
#include <strings.h>
#include <vector>

namespace {

// Upper bound on a run file's size, 8 << 20 bytes; GhostRunFor reads one byte more so that a file
// over the bound is told from one exactly at it.
constexpr uint32_t kMaxRunBytes = 8u << 20;

bool EndsWithRun(const std::string& value)
{
    constexpr size_t kEnding = 4;
    // The value must be longer than the four-character ending, so ".run" alone is no path; the
    // ending compares ignoring case, so "A.RUN" names a run.
    return value.size() > kEnding && ::strcasecmp(value.c_str() + value.size() - kEnding, ".run") == 0;
}

} // namespace

GhostKind GhostKindOf(const std::string& value)
{
    if (value == kGhostBest)
        return GhostKind::Best;
    return EndsWithRun(value) ? GhostKind::Chosen : GhostKind::Off;
}

std::string NextGhostValue(const std::string& value, const std::string& chosen, bool forward)
{
    // The chosen path joins the cycle only when it ends in ".run"; with "" the cycle is just off
    // and best.
    std::vector<std::string> cycle = { kGhostOff, kGhostBest };
    if (GhostKindOf(chosen) == GhostKind::Chosen)
        cycle.push_back(chosen);
    const auto at = std::find(cycle.begin(), cycle.end(), value);
    // A value not in the cycle starts from index 0, so it steps as "off" would.
    const size_t index = at == cycle.end() ? 0 : static_cast<size_t>(at - cycle.begin());
    // Stepping back adds size - 1 modulo size, which avoids unsigned underflow: with three
    // entries, backwards from "off" gives (0 + 2) % 3 = 2, the chosen path, and forwards from it
    // gives 0, "off".
    return cycle[(index + (forward ? 1 : cycle.size() - 1)) % cycle.size()];
}

std::optional<RunFile> GhostRunFor(
    const std::string& value, const std::string& set, int level, const std::string& profile)
{
    switch (GhostKindOf(value)) {
    case GhostKind::Off:
        return std::nullopt;
    case GhostKind::Best: {
        RunStore::Listing listing = RunStore::Load(set, level, profile);
        if (!listing.best)
            return std::nullopt;
        return std::move(listing.best->run);
    }
    case GhostKind::Chosen:
        break;
    }
    std::string bytes, error;
    RunFile run;
    // The read stops after kMaxRunBytes + 1 bytes, so a larger file is refused without being read
    // whole.
    if (!ReadFileBytes(value, kMaxRunBytes + 1, bytes) || bytes.size() > kMaxRunBytes) {
        DebugPrint("ghost: the run %s cannot be read; no ghost\n", value.c_str());
        return std::nullopt;
    }
    if (!ParseRunFile(bytes, run, error)) {
        DebugPrint("ghost: the run %s is damaged (%s); no ghost\n", value.c_str(), error.c_str());
        return std::nullopt;
    }
    // The set compares ignoring case and the level exactly; a run of another level gives no ghost
    // and no log line.
    if (::strcasecmp(run.set.c_str(), set.c_str()) != 0 || run.level != level)
        return std::nullopt;
    return run;
}
