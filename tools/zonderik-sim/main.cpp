// zonderik-sim: plays one level without window or sound from a key script (see docs/simulator.md).
#include "game/GameFiles.h"
#include "game/GameProgress.h"
#include "game/InputScript.h"
#include "game/LevelText.h"
#include "game/Simulation.h"
#include "tools/levelargs/LevelArgs.h"
#include "tools/zonderik-sim/Verify.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr,
        "usage: zonderik-sim <level> [<script>|-] [options]\n"
        "       zonderik-sim --verify <run file> [--level FILE] [--data DIR]\n"
        "  <level>            level file (levelNN.dat) or level text\n"
        "  <script>           key script; '-' reads standard input; none: no keys\n"
        "  --max-updates N    stop after N updates (default: script length + 1000)\n"
        "  --lives N          lives at the start (default: by difficulty)\n"
        "  --difficulty D     0, 1 or 2 (3, 5 or 10 lives; default 0)\n"
        "  --seed N           seed of the sparkle random numbers (default 1)\n"
        "  --stop-on-death    end the run when the ball dies\n"
        "  --trace            print the ball after every update\n");
    return 2;
}

// The limit is checked before each append, so the text can end up to one buffer beyond 64 MiB.
std::string ReadStdin()
{
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0 && text.size() < (64u << 20))
        text.append(buffer, got);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    // --verify switches to the replay mode and its own argument rules.
    if (WantsVerify(argc, argv))
        return VerifyMain(argc, argv);
    const char* levelPath = nullptr;
    const char* scriptPath = nullptr;
    // -1 in maxUpdates and lives means "not given"; the defaults are filled in once the script is
    // known.
    long long maxUpdates = -1, lives = -1, difficulty = 0, seed = 1;
    bool stopOnDeath = false, trace = false;

    for (int n = 1; n < argc; ++n) {
        const std::string arg = argv[n];
        // The lambda moves n onto the value only when one exists, so the loop goes on after the
        // option's value.
        auto number = [&](long long low, long long high, long long& value) {
            return n + 1 < argc && ParseNumberArg(argv[++n], low, high, value);
        };
        if (arg == "--max-updates") {
            if (!number(0, 100000000000LL, maxUpdates))
                return Usage();
        } else if (arg == "--lives") {
            if (!number(1, 1000000, lives))
                return Usage();
        } else if (arg == "--difficulty") {
            if (!number(INT32_MIN, INT32_MAX, difficulty))
                return Usage();
        } else if (arg == "--seed") {
            if (!number(0, INT64_MAX, seed))
                return Usage();
        } else if (arg == "--stop-on-death") {
            stopOnDeath = true;
        } else if (arg == "--trace") {
            trace = true;
        } else if (arg.size() > 2 && arg[0] == '-' && arg[1] == '-') {
            return Usage();
        } else if (!levelPath) {
            levelPath = argv[n];
        } else if (!scriptPath) {
            scriptPath = argv[n];
        } else {
            return Usage();
        }
    }
    if (!levelPath)
        return Usage();

    LevelRecord level;
    if (!LoadLevelArg("zonderik-sim", levelPath, level))
        return 2;

    InputScript script;
    if (scriptPath) {
        std::string text, error;
        if (std::strcmp(scriptPath, "-") == 0) {
            text = ReadStdin();
        } else if (!ReadFileBytes(scriptPath, 64u << 20, text)) {
            std::fprintf(stderr, "zonderik-sim: cannot read %s\n", scriptPath);
            return 2;
        }
        if (!ParseInputScript(text, script, error)) {
            std::fprintf(stderr, "%s: %s\n", scriptPath, error.c_str());
            return 2;
        }
    }
    // The default cap is the script's length plus 1000 updates; a 500-update script stops at 1500.
    if (maxUpdates < 0)
        maxUpdates = static_cast<long long>(script.TotalUpdates()) + 1000;
    // Lives given as an option win; otherwise the difficulty sets them.
    if (lives < 0)
        lives = DifficultyFor(static_cast<int32_t>(difficulty)).lives;

    Simulation sim(level, static_cast<uint64_t>(seed), static_cast<int32_t>(lives));
    if (!sim.Start()) {
        std::fprintf(stderr, "%s: the level has no ball start\n", levelPath);
        return 2;
    }

    // Expand yields one key byte per update; once the script runs out, no keys are held.
    const std::vector<uint8_t> keys = script.Expand();
    bool deathStop = false;
    const Playfield& field = sim.Field();
    while (sim.Outcome() == SimOutcome::Running && sim.Updates() < static_cast<uint64_t>(maxUpdates)) {
        const uint64_t update = sim.Updates();
        const uint8_t held = update < keys.size() ? keys[update] : 0;
        sim.Step(held);
        if (trace)
            std::printf("%llu %s x=%d y=%d colour=%u vx=%d vy=%d mode=%u score=%d remaining=%u%s%s\n",
                static_cast<unsigned long long>(update + 1), SimKeyNames(held).c_str(), field.ballX, field.ballY,
                field.ballColour, field.vx, field.vy, field.mode, field.score, field.remaining,
                field.dying ? " dying" : "", field.complete ? " complete" : "");
        // Stopping here ends the run at the first update the ball is dying, before any life is
        // taken away.
        if (stopOnDeath && field.dying != 0) {
            deathStop = true;
            break;
        }
    }

    // A run still going at the update cap is reported as a timeout, and one ended by
    // --stop-on-death as died.
    const char* outcome
        = deathStop ? "died" : (sim.Outcome() == SimOutcome::Running ? "timeout" : SimOutcomeName(sim.Outcome()));
    std::printf("outcome: %s\nupdates: %llu\nscore: %d\nbonus: %u\nlives: %d\nlives-lost: %d\nremaining: %u\n", outcome,
        static_cast<unsigned long long>(sim.Updates()), field.score, field.bonus, field.lives, sim.LivesLost(),
        field.remaining);
    // Only a completed level exits with status 0; every other outcome gives 1.
    return std::strcmp(outcome, "completed") == 0 ? 0 : 1;
}
