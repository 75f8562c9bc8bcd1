// Solver: best-first search over the rules state, with compact stored states, shared grids and a visited set of hashes.
#include "game/Solver.h"

#include "game/Simulation.h"
#include "game/SolutionFacts.h"
#include "game/SolverMap.h"

#include <algorithm>
#include <array>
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
    case SolverStop::TimeLimit:
        return "time-limit";
    case SolverStop::Cancelled:
        return "cancelled";
    case SolverStop::NoBallStart:
        return "no-ball-start";
    case SolverStop::BadLevel:
        return "bad-level";
    case SolverStop::ReplayFailed:
        return "replay-failed";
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
// Expansions between looks at the clock and refreshes of the shared progress counter.
constexpr uint64_t kCheckEvery = 256;

int32_t SteeredVelocity(const Playfield& f)
{
    return f.mode == 1 ? f.vx : f.vy;
}

// The keys of the current update for the rules. Nothing is ever newly pressed: the search
// holds no Escape, and Space only counts while the level message shows, which the search
// never sees (the message is dismissed before it starts).
class SearchInput final : public RulesInput {
public:
    uint8_t keys = 0;

    // Maps the playfield's control keys to the SimKey bits.
    void SetControls(const ControlKeys& controls)
    {
        m_keyOf.fill(0);
        const std::pair<int32_t, uint8_t> pairs[] = { { controls.left, SIM_LEFT }, { controls.right, SIM_RIGHT },
            { controls.up, SIM_UP }, { controls.down, SIM_DOWN }, { controls.speed, SIM_SPEED } };
        for (const auto& [code, key] : pairs)
            if (code >= 0 && code < static_cast<int32_t>(m_keyOf.size()))
                m_keyOf[static_cast<size_t>(code)] |= key;
    }
    bool IsDown(int code) const override
    {
        return code >= 0 && code < static_cast<int>(m_keyOf.size()) && (keys & m_keyOf[static_cast<size_t>(code)]) != 0;
    }
    bool WasPressed(int) const override { return false; }

private:
    std::array<uint8_t, 1024> m_keyOf {}; // key code -> SimKey bits of the controls on it
};

// One update of the rules with the keys held, as Simulation::Step does it.
void StepField(Playfield& f, SearchInput& input, uint8_t keys)
{
    input.keys = keys;
    f.UpdateRules();
    f.AdvanceTick();
}

enum class MoveEnd { Alive, Died, Completed };

// Runs one move: the first update with the move's keys, then (after a steering press)
// updates with only the speed key until the steered velocity is 0 again.
MoveEnd RunMove(Playfield& f, SearchInput& input, uint8_t move, uint32_t& updates, InputScript* record)
{
    const uint8_t speed = (move & kSpeedBit) ? SIM_SPEED : 0;
    const int steer = move & kSteerMask;
    uint8_t keys = speed;
    if (steer == 1)
        keys |= f.mode == 1 ? SIM_LEFT : SIM_UP;
    else if (steer == 2)
        keys |= f.mode == 1 ? SIM_RIGHT : SIM_DOWN;
    for (int n = 0;; ++n) {
        StepField(f, input, keys);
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

// Open-addressing set of 64-bit hashes (0 marks a free slot). Two different states with
// the same 64-bit hash would make the second look seen; with tens of millions of states
// the chance is below one in ten billion.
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

// Append-only store of byte strings in fixed chunks, so that growing never copies. A
// chunk is left uninitialised: its pages cost only when written.
class Arena {
public:
    explicit Arena(size_t chunkBytes)
        : m_chunk(chunkBytes)
    {
    }
    uint64_t Add(const uint8_t* bytes, size_t size)
    {
        if (m_chunks.empty() || m_used + size > m_chunk) {
            m_chunks.push_back(std::make_unique_for_overwrite<uint8_t[]>(m_chunk));
            m_used = 0;
        }
        std::memcpy(m_chunks.back().get() + m_used, bytes, size);
        const uint64_t at = (m_chunks.size() - 1) * m_chunk + m_used;
        m_used += size;
        return at;
    }
    const uint8_t* At(uint64_t at) const { return m_chunks[at / m_chunk].get() + at % m_chunk; }
    uint64_t Bytes() const { return m_chunks.size() * m_chunk; }

private:
    const size_t m_chunk;
    std::vector<std::unique_ptr<uint8_t[]>> m_chunks;
    size_t m_used = 0;
};

// ---- grids ----
//
// Most moves leave the grid as it was, and many states share one grid, so each distinct
// grid is kept once (as its differences from the level start) under a number, and a state
// holds only that number. Two grids with the same 64-bit hash count as one, as with states.

class GridTable {
public:
    explicit GridTable(const LevelRecord& start)
        : m_start(start)
        , m_bytes(1 << 16)
    {
    }

    // Number of the grid, added when new.
    uint32_t Intern(const uint16_t* cells)
    {
        uint8_t diff[kCellCount * 3];
        size_t size = 0;
        for (int i = 0; i < kCellCount; ++i) {
            if (cells[i] == m_start.cells[i])
                continue;
            diff[size++] = static_cast<uint8_t>(i);
            diff[size++] = static_cast<uint8_t>(cells[i] & 0xFF);
            diff[size++] = static_cast<uint8_t>(cells[i] >> 8);
        }
        const uint64_t hash = HashBytes(diff, size);
        if ((m_index.size() + 1) * 2 > m_slots.size())
            Grow();
        const size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        for (; m_slots[i].hash != 0; i = (i + 1) & mask)
            if (m_slots[i].hash == hash)
                return m_slots[i].id;
        const uint32_t id = static_cast<uint32_t>(m_index.size());
        m_slots[i] = Slot { hash, id };
        m_index.push_back(Entry { m_bytes.Add(diff, size), static_cast<uint16_t>(size) });
        return id;
    }

    // Writes grid id into cells.
    void Load(uint32_t id, uint16_t* cells) const
    {
        std::memcpy(cells, m_start.cells, sizeof m_start.cells);
        const Entry& e = m_index[id];
        const uint8_t* p = m_bytes.At(e.at);
        for (size_t n = 0; n < e.size; n += 3)
            cells[p[n]] = static_cast<uint16_t>(p[n + 1] | (p[n + 2] << 8));
    }

    size_t Count() const { return m_index.size(); }
    uint64_t Bytes() const
    {
        return m_slots.size() * sizeof(Slot) + m_index.capacity() * sizeof(Entry) + m_bytes.Bytes();
    }

private:
    struct Slot {
        uint64_t hash = 0;
        uint32_t id = 0;
    };
    struct Entry {
        uint64_t at;
        uint16_t size;
    };
    void Grow()
    {
        std::vector<Slot> bigger(std::max<size_t>(m_slots.size() * 2, 1024));
        const size_t mask = bigger.size() - 1;
        for (const Slot& s : m_slots) {
            if (s.hash == 0)
                continue;
            size_t i = s.hash & mask;
            while (bigger[i].hash != 0)
                i = (i + 1) & mask;
            bigger[i] = s;
        }
        m_slots.swap(bigger);
    }

    const LevelRecord& m_start;
    std::vector<Slot> m_slots;
    std::vector<Entry> m_index;
    Arena m_bytes;
};

// ---- compact state ----
//
// A fixed head, then the nonzero slides (index, x, y as int8) and the enemies (x, y as
// int16, direction flags) in index and list order, so that equal rules states pack to
// equal bytes.
struct PackedHead {
    uint32_t grid;
    int16_t ballX;
    int16_t ballY;
    int8_t vx;
    int8_t vy;
    uint8_t mode;
    uint8_t colour;
    uint8_t startDelay;
    uint8_t keyBits;
    uint8_t remaining;
    uint8_t slides;
    uint8_t enemies;
    uint8_t pad[3];
};
static_assert(sizeof(PackedHead) == 20, "the packed head has no hidden padding");
constexpr size_t kMaxPacked = sizeof(PackedHead) + 3 * kCellCount + 5 * 255;

// A playfield that the search runs moves on, with the grid it holds.
struct WorkField {
    Playfield field;
    SearchInput input;
    uint32_t grid = 0; // number of the grid in field.level.cells
    uint16_t gridCells[kCellCount] = {}; // those cells, to see whether a move changed them
    // Since the last Pack or Restore no move ran: the cells are gridCells and exactly
    // slideCount slide offsets are nonzero.
    bool settled = false;
    int slideCount = 0;

    WorkField() = default;
    WorkField(const WorkField&) = delete; // the playfield's host points into this object
    WorkField& operator=(const WorkField&) = delete;

    void Wire()
    {
        input.SetControls(field.controls);
        field.SetHost(RulesHost { &input, nullptr, nullptr });
    }
};

struct Node {
    uint64_t packedAt = 0;
    uint32_t parent = 0;
    uint32_t cost = 0; // updates from the search's start plus the press cost of each steering press
    uint8_t move = 0;
    uint16_t packedSize = 0;
};

struct OpenEntry {
    uint64_t priority;
    uint32_t node;
    bool operator>(const OpenEntry& o) const { return priority != o.priority ? priority > o.priority : node > o.node; }
};

class Search {
public:
    Search(const LevelRecord& level, const Playfield& start, const SolverOptions& options, SolverControl* control,
        Clock::time_point begin)
        : m_options(options)
        , m_control(control)
        , m_begin(begin)
        , m_grids(level)
        , m_map(level)
    {
        m_start.field = start;
        m_start.Wire();
        m_work.field = start;
        m_work.Wire();
        m_trySpeed = options.speed == SolverSpeed::Always;
    }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // Keys of the level start (the message dismissal) come before the search's moves.
    InputScript prologue;
    // States of an earlier search of the same call, for the shared progress counter.
    uint64_t statesBefore = 0;

    SolverResult Run()
    {
        SolverResult result;
        m_start.grid = m_grids.Intern(m_start.field.level.cells);
        std::memcpy(m_start.gridCells, m_start.field.level.cells, sizeof m_start.gridCells);
        m_work.grid = m_start.grid;
        std::memcpy(m_work.gridCells, m_start.gridCells, sizeof m_work.gridCells);

        uint8_t packed[kMaxPacked];
        size_t size = Pack(m_work, packed);
        m_visited.Insert(HashBytes(packed, size));
        AddNode(0, 0, 0, packed, size);
        // A level whose blocks cannot all be reached is answered before the first move.
        if (m_options.prune && !m_map.AllBlocksReachable(m_work.field)) {
            m_open.pop();
            ++result.statesPruned;
        }

        bool found = false;
        uint32_t goalParent = 0;
        uint8_t goalMove = 0;
        result.stop = SolverStop::Exhausted;
        uint8_t moves[6];
        while (!m_open.empty() && !found) {
            if (m_control && m_control->cancel.load(std::memory_order_relaxed)) {
                result.stop = SolverStop::Cancelled;
                break;
            }
            const uint32_t id = m_open.top().node;
            m_open.pop();
            ++result.statesExpanded;

            const Node node = m_nodes[id];
            PackedHead head;
            std::memcpy(&head, m_arena.At(node.packedAt), sizeof head);
            Restore(m_arena.At(node.packedAt), m_work);
            int moveCount = 0;
            const bool steerable = SteeredVelocity(m_work.field) == 0;
            for (int speed = 0; speed <= (m_trySpeed ? 1 : 0); ++speed)
                for (int steer = 0; steer <= (steerable ? 2 : 0); ++steer)
                    moves[moveCount++] = static_cast<uint8_t>(steer | (speed ? kSpeedBit : 0));

            for (int m = 0; m < moveCount && !found; ++m) {
                if (m > 0)
                    Restore(m_arena.At(node.packedAt), m_work);
                uint32_t updates = 0;
                m_work.settled = false;
                const MoveEnd end = RunMove(m_work.field, m_work.input, moves[m], updates, nullptr);
                result.updatesSimulated += updates;
                if (end == MoveEnd::Died)
                    continue;
                if (end == MoveEnd::Completed) {
                    found = true;
                    goalParent = id;
                    goalMove = moves[m];
                    break;
                }
                size = Pack(m_work, packed);
                if (!m_visited.Insert(HashBytes(packed, size)))
                    continue;
                PackedHead now;
                std::memcpy(&now, packed, sizeof now);
                // Only a new grid or colour, or the end of a slide (a sliding block lets the
                // ball through), can cut a block off: moving within the same ones keeps
                // the ball where it could go from the parent and back.
                if (m_options.prune
                    && (now.grid != head.grid || now.colour != head.colour || (head.slides != 0 && now.slides == 0))
                    && !m_map.AllBlocksReachable(m_work.field)) {
                    ++result.statesPruned;
                    continue;
                }
                const uint32_t cost = node.cost + updates + ((moves[m] & kSteerMask) ? m_options.pressCost : 0);
                AddNode(id, moves[m], cost, packed, size);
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
            if (result.statesExpanded % kCheckEvery == 0) {
                if (m_control)
                    m_control->statesSearched.store(statesBefore + m_nodes.size(), std::memory_order_relaxed);
                if (m_options.maxSeconds > 0
                    && std::chrono::duration<double>(Clock::now() - m_begin).count() >= m_options.maxSeconds) {
                    result.stop = SolverStop::TimeLimit;
                    break;
                }
            }
        }

        result.statesVisited = m_nodes.size();
        result.peakBytes = Bytes();
        if (m_control)
            m_control->statesSearched.store(statesBefore + m_nodes.size(), std::memory_order_relaxed);
        if (found) {
            result.stop = SolverStop::Solved;
            result.script = Reconstruct(goalParent, goalMove, result.mismatchUpdate);
            result.updates = result.script.TotalUpdates();
        }
        return result;
    }

private:
    // Packs the rules state of a work field; a changed grid is numbered first.
    size_t Pack(WorkField& w, uint8_t* out)
    {
        const Playfield& f = w.field;
        const bool gridChanged = std::memcmp(f.level.cells, w.gridCells, sizeof w.gridCells) != 0;
        if (gridChanged) {
            w.grid = m_grids.Intern(f.level.cells);
            std::memcpy(w.gridCells, f.level.cells, sizeof w.gridCells);
        }
        PackedHead head {};
        head.grid = w.grid;
        head.ballX = static_cast<int16_t>(f.ballX);
        head.ballY = static_cast<int16_t>(f.ballY);
        head.vx = static_cast<int8_t>(f.vx);
        head.vy = static_cast<int8_t>(f.vy);
        head.mode = f.mode;
        head.colour = static_cast<uint8_t>(f.ballColour);
        head.startDelay = static_cast<uint8_t>(std::min<int>(f.startDelay, 255));
        for (int k = 0; k < COLOUR_COUNT; ++k)
            head.keyBits |= f.keys[k] ? static_cast<uint8_t>(1 << k) : 0;
        head.remaining = static_cast<uint8_t>(f.remaining);
        size_t size = sizeof head;

        // Only a push starts a slide, and a push moves a block: without a slide before and
        // without a change of the grid no offset can be nonzero.
        static constexpr int32_t kNoSlides[kCellCount] = {};
        const bool sliding = (w.slideCount != 0 || gridChanged)
            && (std::memcmp(f.slideX, kNoSlides, sizeof kNoSlides) != 0
                || std::memcmp(f.slideY, kNoSlides, sizeof kNoSlides) != 0);
        for (int i = 0; sliding && i < kCellCount; ++i) {
            if (f.slideX[i] == 0 && f.slideY[i] == 0)
                continue;
            ++head.slides;
            out[size++] = static_cast<uint8_t>(i);
            out[size++] = static_cast<uint8_t>(static_cast<int8_t>(f.slideX[i]));
            out[size++] = static_cast<uint8_t>(static_cast<int8_t>(f.slideY[i]));
        }
        for (const Effect& e : f.effects) {
            if (e.kind != EFFECT_ENEMY || head.enemies == 255)
                continue;
            ++head.enemies;
            std::memcpy(out + size, &e.x, 2);
            std::memcpy(out + size + 2, &e.y, 2);
            out[size + 4] = static_cast<uint8_t>(e.flags);
            size += 5;
        }
        std::memcpy(out, &head, sizeof head);
        w.settled = true;
        w.slideCount = head.slides;
        return size;
    }

    // Puts a packed state into a work field. Bursts, debris and sparkles are dropped: they
    // only draw.
    void Restore(const uint8_t* p, WorkField& w)
    {
        PackedHead head;
        std::memcpy(&head, p, sizeof head);
        p += sizeof head;
        Playfield& f = w.field;
        if (head.grid != w.grid || (!w.settled && std::memcmp(f.level.cells, w.gridCells, sizeof w.gridCells) != 0)) {
            m_grids.Load(head.grid, f.level.cells);
            std::memcpy(w.gridCells, f.level.cells, sizeof w.gridCells);
            w.grid = head.grid;
        }
        f.mode = head.mode;
        f.vx = head.vx;
        f.vy = head.vy;
        f.ballX = head.ballX;
        f.ballY = head.ballY;
        f.ballColour = head.colour;
        f.startDelay = head.startDelay;
        for (int k = 0; k < COLOUR_COUNT; ++k)
            f.keys[k] = (head.keyBits >> k) & 1;
        f.remaining = head.remaining;
        f.dying = 0;
        f.complete = 0;
        f.messageShowing = 0;

        // A move may have started a slide that the packed state does not hold.
        if (!w.settled || w.slideCount != 0) {
            std::memset(f.slideX, 0, sizeof f.slideX);
            std::memset(f.slideY, 0, sizeof f.slideY);
        }
        w.settled = true;
        w.slideCount = head.slides;
        for (int n = 0; n < head.slides; ++n) {
            // SetSlide also wakes the slide update, which skips its pass while nothing slides.
            f.SetSlide(p[0], static_cast<int8_t>(p[1]), static_cast<int8_t>(p[2]));
            p += 3;
        }
        f.effects.clear();
        for (int n = 0; n < head.enemies; ++n) {
            Effect enemy;
            enemy.kind = EFFECT_ENEMY;
            int16_t x, y;
            std::memcpy(&x, p, 2);
            std::memcpy(&y, p + 2, 2);
            enemy.x = x;
            enemy.y = y;
            enemy.flags = p[4];
            f.effects.push_back(enemy);
            p += 5;
        }
    }

    void AddNode(uint32_t parent, uint8_t move, uint32_t cost, const uint8_t* packed, size_t size)
    {
        Node node;
        node.packedAt = m_arena.Add(packed, size);
        node.packedSize = static_cast<uint16_t>(size);
        node.parent = parent;
        node.cost = cost;
        node.move = move;
        const uint32_t id = static_cast<uint32_t>(m_nodes.size());
        m_nodes.push_back(node);
        PackedHead head;
        std::memcpy(&head, packed, sizeof head);
        const uint64_t bound = m_options.guide == 0 ? 0 : m_map.Bound(m_work.field, m_work.grid);
        const uint64_t order = uint64_t { cost } + uint64_t { m_options.guide } * bound;
        m_open.push(
            OpenEntry { (uint64_t { head.remaining } << 48) | std::min<uint64_t>(order, (1ULL << 48) - 1), id });
    }

    uint64_t Bytes() const
    {
        return m_nodes.capacity() * sizeof(Node) + m_arena.Bytes() + m_visited.Bytes()
            + m_open.size() * sizeof(OpenEntry) + m_grids.Bytes() + m_map.Bytes();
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
        WorkField& w = m_start;
        uint32_t updates = 0;
        mismatchUpdate = 0;
        uint8_t packed[kMaxPacked];
        for (uint32_t id : ids) {
            w.settled = false;
            RunMove(w.field, w.input, m_nodes[id].move, updates, &script);
            const size_t size = Pack(w, packed);
            if (mismatchUpdate == 0
                && (size != m_nodes[id].packedSize || std::memcmp(m_arena.At(m_nodes[id].packedAt), packed, size) != 0))
                mismatchUpdate = script.TotalUpdates();
        }
        RunMove(w.field, w.input, goalMove, updates, &script);
        return script;
    }

    const SolverOptions& m_options;
    SolverControl* m_control;
    const Clock::time_point m_begin;
    WorkField m_work;
    WorkField m_start;
    bool m_trySpeed = false;
    GridTable m_grids;
    SolverMap m_map;
    std::vector<Node> m_nodes;
    Arena m_arena { 1 << 22 };
    HashSet m_visited;
    std::priority_queue<OpenEntry, std::vector<OpenEntry>, std::greater<OpenEntry>> m_open;
};

void AddFigures(SolverResult& into, const SolverResult& from)
{
    into.statesVisited += from.statesVisited;
    into.statesExpanded += from.statesExpanded;
    into.statesPruned += from.statesPruned;
    into.updatesSimulated += from.updatesSimulated;
    into.peakBytes = std::max(into.peakBytes, from.peakBytes);
}

} // namespace

SolverResult SolveLevel(const LevelRecord& level, const SolverOptions& options, SolverControl* control)
{
    const auto begin = Clock::now();
    const std::clock_t cpuBegin = std::clock();
    auto finish = [&](SolverResult result) {
        result.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        result.cpuSeconds = static_cast<double>(std::clock() - cpuBegin) / CLOCKS_PER_SEC;
        if (control)
            control->statesSearched.store(result.statesVisited, std::memory_order_relaxed);
        return result;
    };

    Simulation start(level, 1, 3);
    if (!start.Start()) {
        SolverResult result;
        result.stop = SolverStop::NoBallStart;
        return finish(result);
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
    SolverResult result;
    {
        Search search(level, start.Field(), first, control, begin);
        search.prologue = prologue;
        result = search.Run();
    }
    if (options.speed == SolverSpeed::Auto && enemies && result.stop == SolverStop::Exhausted) {
        SolverOptions second = options;
        second.speed = SolverSpeed::Always;
        Search again(level, start.Field(), second, control, begin);
        again.prologue = prologue;
        again.statesBefore = result.statesVisited;
        SolverResult retry = again.Run();
        AddFigures(retry, result);
        result = retry;
    }
    if (result.Solved()) {
        const SolutionFacts facts = ReplaySolution(level, result.script);
        if (!facts.Clean())
            result.stop = SolverStop::ReplayFailed;
    } else {
        result.script = InputScript();
        result.updates = 0;
    }
    return finish(result);
}

SolverResult SolvePlayfield(const Playfield& field, const SolverOptions& options, SolverControl* control)
{
    return SolveLevel(field.level, options, control);
}

SolverResult SolveLevelBytes(const std::string& bytes, const SolverOptions& options, SolverControl* control)
{
    LevelRecord level;
    std::string error;
    if (!LevelFromFileBytes(bytes, level, error)) {
        SolverResult result;
        result.stop = SolverStop::BadLevel;
        result.error = error;
        return result;
    }
    return SolveLevel(level, options, control);
}

std::string SolutionFileText(const SolverResult& result, uint64_t updatesToComplete, uint32_t decisions)
{
    char header[256];
    std::snprintf(header, sizeof header,
        "; Solution found by zonderik-solve: %llu updates, %u decisions.\n; states-visited: %llu\n",
        static_cast<unsigned long long>(updatesToComplete), decisions,
        static_cast<unsigned long long>(result.statesVisited));
    return header + InputScriptToText(result.script);
}
