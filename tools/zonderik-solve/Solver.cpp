// Solver: best-first search over the rules state, with compact stored states and a visited set of hashes.
#include "tools/zonderik-solve/Solver.h"

#include "game/Simulation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <queue>
#include <vector>

const char* SolverStopName(SolverStop stop)
{
    switch (stop) {
    case SolverStop::Solved:
        return "solved";
    case SolverStop::Exhausted:
        return "exhausted";
    case SolverStop::StateLimit:
        return "state-limit";
    case SolverStop::MemoryLimit:
        return "memory-limit";
    case SolverStop::NoBallStart:
        return "no-ball-start";
    }
    return "";
}

namespace {

using Clock = std::chrono::steady_clock;

// Moves tried from a state: bits 0-1 the steering (0 none, 1 left/up, 2 right/down),
// bit 2 the speed key held until the next decision.
constexpr uint8_t kSteerMask = 3;
constexpr uint8_t kSpeedBit = 4;
// A move that has not come back to a steerable state after this many updates ends anyway.
constexpr int kMaxMoveUpdates = 200;

int32_t SteeredVelocity(const Playfield& f)
{
    return f.mode == 1 ? f.vx : f.vy;
}

// ---- compact state ----
//
// Layout: mode, vx, vy (int8), ball x, ball y (int16), colour, start delay, key bits,
// remaining, then three counted lists: cells that differ from the level start (index,
// code; code 255 is followed by the 16-bit code), nonzero slides (index, x, y as int8)
// and enemies (x, y as int16, direction flags). The lists are in index or list order, so
// equal rules states pack to equal bytes.

void Put16(std::vector<uint8_t>& out, int32_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

int32_t Get16(const uint8_t*& p)
{
    const int32_t value = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    p += 2;
    return value;
}

void Pack(const Playfield& f, const LevelRecord& original, std::vector<uint8_t>& out)
{
    out.clear();
    out.push_back(f.mode);
    out.push_back(static_cast<uint8_t>(static_cast<int8_t>(f.vx)));
    out.push_back(static_cast<uint8_t>(static_cast<int8_t>(f.vy)));
    Put16(out, f.ballX);
    Put16(out, f.ballY);
    out.push_back(static_cast<uint8_t>(f.ballColour));
    out.push_back(static_cast<uint8_t>(std::min<int>(f.startDelay, 255)));
    uint8_t keyBits = 0;
    for (int k = 0; k < COLOUR_COUNT; ++k)
        keyBits |= f.keys[k] ? static_cast<uint8_t>(1 << k) : 0;
    out.push_back(keyBits);
    out.push_back(static_cast<uint8_t>(f.remaining));

    size_t countAt = out.size();
    out.push_back(0);
    int count = 0;
    // Most of the grid is as it was: compare four cells at a time first.
    static_assert(kCellCount % 4 == 0, "cells are compared in groups of four");
    for (int group = 0; group < kCellCount; group += 4) {
        uint64_t now, then;
        std::memcpy(&now, f.level.cells + group, sizeof now);
        std::memcpy(&then, original.cells + group, sizeof then);
        if (now == then)
            continue;
        for (int i = group; i < group + 4; ++i) {
            const uint16_t code = f.level.cells[i];
            if (code == original.cells[i])
                continue;
            ++count;
            out.push_back(static_cast<uint8_t>(i));
            if (code < 255) {
                out.push_back(static_cast<uint8_t>(code));
            } else {
                out.push_back(255);
                Put16(out, code);
            }
        }
    }
    out[countAt] = static_cast<uint8_t>(count);

    countAt = out.size();
    out.push_back(0);
    count = 0;
    static const int32_t kNoSlides[kCellCount] = {};
    const bool sliding = std::memcmp(f.slideX, kNoSlides, sizeof kNoSlides) != 0
        || std::memcmp(f.slideY, kNoSlides, sizeof kNoSlides) != 0;
    for (int i = 0; sliding && i < kCellCount; ++i) {
        if (f.slideX[i] == 0 && f.slideY[i] == 0)
            continue;
        ++count;
        out.push_back(static_cast<uint8_t>(i));
        out.push_back(static_cast<uint8_t>(static_cast<int8_t>(f.slideX[i])));
        out.push_back(static_cast<uint8_t>(static_cast<int8_t>(f.slideY[i])));
    }
    out[countAt] = static_cast<uint8_t>(count);

    countAt = out.size();
    out.push_back(0);
    count = 0;
    for (const Effect& e : f.effects) {
        if (e.kind != EFFECT_ENEMY)
            continue;
        ++count;
        Put16(out, e.x);
        Put16(out, e.y);
        out.push_back(static_cast<uint8_t>(e.flags));
    }
    out[countAt] = static_cast<uint8_t>(count);
}

// Puts a packed state into a running simulation of the same level. Bursts, debris and
// sparkles are dropped: they only draw.
void Restore(const uint8_t* p, const LevelRecord& original, Simulation& sim)
{
    Playfield& f = sim.Field();
    f.mode = p[0];
    f.vx = static_cast<int8_t>(p[1]);
    f.vy = static_cast<int8_t>(p[2]);
    p += 3;
    f.ballX = Get16(p);
    f.ballY = Get16(p);
    f.ballColour = p[0];
    f.startDelay = p[1];
    for (int k = 0; k < COLOUR_COUNT; ++k)
        f.keys[k] = (p[2] >> k) & 1;
    f.remaining = p[3];
    p += 4;
    f.dying = 0;
    f.complete = 0;
    f.messageShowing = 0;

    std::memcpy(f.level.cells, original.cells, sizeof f.level.cells);
    for (int n = *p++; n > 0; --n) {
        const int i = p[0];
        if (p[1] < 255) {
            f.level.cells[i] = p[1];
            p += 2;
        } else {
            p += 2;
            f.level.cells[i] = static_cast<uint16_t>(Get16(p));
        }
    }
    std::memset(f.slideX, 0, sizeof f.slideX);
    std::memset(f.slideY, 0, sizeof f.slideY);
    for (int n = *p++; n > 0; --n) {
        // SetSlide also wakes the slide update, which skips its pass while nothing slides.
        f.SetSlide(p[0], static_cast<int8_t>(p[1]), static_cast<int8_t>(p[2]));
        p += 3;
    }
    f.effects.clear();
    for (int n = *p++; n > 0; --n) {
        Effect enemy;
        enemy.kind = EFFECT_ENEMY;
        enemy.x = Get16(p);
        enemy.y = Get16(p);
        enemy.flags = *p++;
        f.effects.push_back(enemy);
    }
}

uint64_t HashBytes(const uint8_t* data, size_t size)
{
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ size;
    size_t n = 0;
    for (; n + 8 <= size; n += 8) {
        uint64_t word;
        std::memcpy(&word, data + n, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
    }
    uint64_t rest = 0;
    std::memcpy(&rest, data + n, size - n);
    h = (h ^ rest) * 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 29;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 32;
    return h == 0 ? 1 : h;
}

// Open-addressing set of 64-bit state hashes (0 marks a free slot).
class HashSet {
public:
    HashSet() { m_slots.assign(1 << 16, 0); }
    // True when the hash was new.
    bool Insert(uint64_t hash)
    {
        if ((m_size + 1) * 2 > m_slots.size())
            Grow();
        if (!Place(m_slots, hash))
            return false;
        ++m_size;
        return true;
    }
    uint64_t Bytes() const { return m_slots.size() * sizeof(uint64_t); }

private:
    static bool Place(std::vector<uint64_t>& slots, uint64_t hash)
    {
        const size_t mask = slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            if (slots[i] == hash)
                return false;
            if (slots[i] == 0) {
                slots[i] = hash;
                return true;
            }
        }
    }
    void Grow()
    {
        std::vector<uint64_t> bigger(m_slots.size() * 2, 0);
        for (uint64_t hash : m_slots)
            if (hash != 0)
                Place(bigger, hash);
        m_slots.swap(bigger);
    }

    std::vector<uint64_t> m_slots;
    size_t m_size = 0;
};

// Append-only store of packed states in fixed chunks, so that growing never copies.
class Arena {
public:
    uint64_t Add(const std::vector<uint8_t>& bytes)
    {
        if (m_chunks.empty() || m_used + bytes.size() > kChunk) {
            m_chunks.push_back(std::make_unique<uint8_t[]>(kChunk));
            m_used = 0;
        }
        std::memcpy(m_chunks.back().get() + m_used, bytes.data(), bytes.size());
        const uint64_t at = (m_chunks.size() - 1) * kChunk + m_used;
        m_used += bytes.size();
        return at;
    }
    const uint8_t* At(uint64_t at) const { return m_chunks[at / kChunk].get() + at % kChunk; }
    uint64_t Bytes() const { return m_chunks.size() * kChunk; }

private:
    static constexpr size_t kChunk = 1 << 22;
    std::vector<std::unique_ptr<uint8_t[]>> m_chunks;
    size_t m_used = 0;
};

struct Node {
    uint64_t packedAt = 0;
    uint32_t parent = 0;
    uint32_t cost = 0; // updates from the search's start plus the press cost of each steering press
    uint8_t move = 0;
};

struct OpenEntry {
    uint64_t priority;
    uint32_t node;
    bool operator>(const OpenEntry& o) const { return priority != o.priority ? priority > o.priority : node > o.node; }
};

enum class MoveEnd { Alive, Died, Completed };

// Runs one move: the first update with the move's keys, then (after a steering press)
// updates with only the speed key until the steered velocity is 0 again.
MoveEnd RunMove(Simulation& sim, uint8_t move, uint32_t& updates, InputScript* record)
{
    Playfield& f = sim.Field();
    const uint8_t speed = (move & kSpeedBit) ? SIM_SPEED : 0;
    const int steer = move & kSteerMask;
    uint8_t keys = speed;
    if (steer == 1)
        keys |= f.mode == 1 ? SIM_LEFT : SIM_UP;
    else if (steer == 2)
        keys |= f.mode == 1 ? SIM_RIGHT : SIM_DOWN;
    for (int n = 0;; ++n) {
        sim.Step(keys);
        ++updates;
        if (record)
            record->Append(keys);
        if (f.dying != 0)
            return MoveEnd::Died;
        if (f.complete != 0)
            return MoveEnd::Completed;
        keys = speed;
        if (steer == 0 || SteeredVelocity(f) == 0 || n + 1 >= kMaxMoveUpdates)
            return MoveEnd::Alive;
    }
}

class Search {
public:
    Search(const LevelRecord& level, const Simulation& start, const SolverOptions& options)
        : m_level(level)
        , m_work(start)
        , m_start(start)
        , m_options(options)
    {
        m_trySpeed = options.speed == SolverSpeed::Always;
    }

    SolverResult Run()
    {
        SolverResult result;
        const auto begin = Clock::now();
        const std::clock_t cpuBegin = std::clock();
        auto lastProgress = begin;

        Pack(m_start.Field(), m_level, m_packed);
        m_visited.Insert(HashBytes(m_packed.data(), m_packed.size()));
        AddNode(0, 0, 0, m_start.Field().remaining);

        std::vector<uint8_t> moves;
        bool found = false;
        uint32_t goalParent = 0;
        uint8_t goalMove = 0;
        result.stop = SolverStop::Exhausted;
        while (!m_open.empty() && !found) {
            const uint32_t id = m_open.top().node;
            m_open.pop();
            ++result.statesExpanded;

            Restore(m_arena.At(m_nodes[id].packedAt), m_level, m_work);
            moves.clear();
            const bool steerable = SteeredVelocity(m_work.Field()) == 0;
            for (int speed = 0; speed <= (m_trySpeed ? 1 : 0); ++speed)
                for (int steer = 0; steer <= (steerable ? 2 : 0); ++steer)
                    moves.push_back(static_cast<uint8_t>(steer | (speed ? kSpeedBit : 0)));

            for (size_t m = 0; m < moves.size() && !found; ++m) {
                if (m > 0)
                    Restore(m_arena.At(m_nodes[id].packedAt), m_level, m_work);
                uint32_t updates = 0;
                const MoveEnd end = RunMove(m_work, moves[m], updates, nullptr);
                result.updatesSimulated += updates;
                if (end == MoveEnd::Died)
                    continue;
                if (end == MoveEnd::Completed) {
                    found = true;
                    goalParent = id;
                    goalMove = moves[m];
                    break;
                }
                Pack(m_work.Field(), m_level, m_packed);
                if (!m_visited.Insert(HashBytes(m_packed.data(), m_packed.size())))
                    continue;
                const uint32_t cost = m_nodes[id].cost + updates + ((moves[m] & kSteerMask) ? m_options.pressCost : 0);
                AddNode(id, moves[m], cost, m_work.Field().remaining);
            }

            if (found)
                break;
            if (m_nodes.size() >= m_options.maxStates) {
                result.stop = SolverStop::StateLimit;
                break;
            }
            if (Bytes() > m_options.memoryBytes) {
                result.stop = SolverStop::MemoryLimit;
                break;
            }
            if (m_options.progressSeconds > 0 && (result.statesExpanded & 1023) == 0) {
                const auto now = Clock::now();
                if (std::chrono::duration<double>(now - lastProgress).count() >= m_options.progressSeconds) {
                    lastProgress = now;
                    const double seconds = std::chrono::duration<double>(now - begin).count();
                    std::fprintf(stderr, "  %.0f s: %zu states, %.0f states/s, %zu open, %.0f MB\n", seconds,
                        m_nodes.size(), static_cast<double>(m_nodes.size()) / seconds, m_open.size(),
                        static_cast<double>(Bytes()) / (1 << 20));
                }
            }
        }

        result.statesVisited = m_nodes.size();
        result.peakBytes = Bytes();
        if (found) {
            result.stop = SolverStop::Solved;
            result.script = Reconstruct(goalParent, goalMove, result.mismatchUpdate);
            result.updates = result.script.TotalUpdates();
        }
        result.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        result.cpuSeconds = static_cast<double>(std::clock() - cpuBegin) / CLOCKS_PER_SEC;
        return result;
    }

    // Keys of the level start (the message dismissal) come before the search's moves.
    InputScript prologue;

private:
    void AddNode(uint32_t parent, uint8_t move, uint32_t cost, uint32_t remaining)
    {
        Node node;
        node.packedAt = m_arena.Add(m_packed);
        node.parent = parent;
        node.cost = cost;
        node.move = move;
        const uint32_t id = static_cast<uint32_t>(m_nodes.size());
        m_nodes.push_back(node);
        const uint64_t priority = m_options.weight == 0 ? (uint64_t { remaining } << 40) | cost
                                                        : uint64_t { cost } + uint64_t { m_options.weight } * remaining;
        m_open.push(OpenEntry { priority, id });
    }

    uint64_t Bytes() const
    {
        return m_nodes.capacity() * sizeof(Node) + m_arena.Bytes() + m_visited.Bytes()
            + m_open.size() * sizeof(OpenEntry);
    }

    // Replays the moves from the start. Every state on the way must pack to the bytes the
    // search stored for it; otherwise the rules keep state that Pack does not see, and
    // mismatchUpdate tells where that first showed.
    InputScript Reconstruct(uint32_t goalParent, uint8_t goalMove, uint64_t& mismatchUpdate)
    {
        std::vector<uint32_t> ids;
        for (uint32_t id = goalParent; id != 0; id = m_nodes[id].parent)
            ids.push_back(id);
        std::reverse(ids.begin(), ids.end());
        InputScript script = prologue;
        Simulation sim = m_start;
        uint32_t updates = 0;
        mismatchUpdate = 0;
        for (uint32_t id : ids) {
            RunMove(sim, m_nodes[id].move, updates, &script);
            Pack(sim.Field(), m_level, m_packed);
            if (mismatchUpdate == 0
                && std::memcmp(m_arena.At(m_nodes[id].packedAt), m_packed.data(), m_packed.size()) != 0)
                mismatchUpdate = script.TotalUpdates();
        }
        RunMove(sim, goalMove, updates, &script);
        return script;
    }

    const LevelRecord& m_level;
    Simulation m_work;
    const Simulation m_start;
    const SolverOptions& m_options;
    bool m_trySpeed = false;
    std::vector<Node> m_nodes;
    Arena m_arena;
    HashSet m_visited;
    std::priority_queue<OpenEntry, std::vector<OpenEntry>, std::greater<OpenEntry>> m_open;
    std::vector<uint8_t> m_packed;
};

} // namespace

SolverResult SolveLevel(const LevelRecord& level, const SolverOptions& options)
{
    Simulation start(level, 1, 3);
    if (!start.Start()) {
        SolverResult result;
        result.stop = SolverStop::NoBallStart;
        return result;
    }
    InputScript prologue;
    if (start.Field().messageShowing) {
        start.Step(SIM_SPACE);
        prologue.Append(SIM_SPACE);
    }
    // The speed key only matters against enemies; a first search without it is much
    // smaller, and only when that one finds nothing is the speed key tried as well.
    bool enemies = false;
    for (const Effect& e : start.Field().effects)
        enemies = enemies || e.kind == EFFECT_ENEMY;
    SolverOptions first = options;
    if (options.speed == SolverSpeed::Auto)
        first.speed = SolverSpeed::Never;
    Search search(level, start, first);
    search.prologue = prologue;
    SolverResult result = search.Run();
    if (options.speed != SolverSpeed::Auto || !enemies || result.stop != SolverStop::Exhausted)
        return result;
    SolverOptions second = options;
    second.speed = SolverSpeed::Always;
    Search again(level, start, second);
    again.prologue = prologue;
    SolverResult retry = again.Run();
    retry.statesVisited += result.statesVisited;
    retry.statesExpanded += result.statesExpanded;
    retry.updatesSimulated += result.updatesSimulated;
    retry.seconds += result.seconds;
    retry.cpuSeconds += result.cpuSeconds;
    return retry;
}
