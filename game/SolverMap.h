// SolverMap: an optimistic map of where the ball could still go, for the solver's pruning and its search order.
#pragma once

#include "game/LevelRecord.h"
#include "game/Playfield.h"

#include <cstdint>
#include <vector>

// The map forgets how the ball moves and keeps only which cells it could ever stand in,
// and in which colour. Empty, one-way and sliding cells and grey blocks are open to every
// colour; a gate only to its colour. Coloured, double and soft blocks and keys are cleared
// by a ball of their colour that reaches them, a lock by one of its colour once the key of
// that colour is held or has been reached, a pushable block by one of its colour that
// reaches one side of it while the other side is open; whatever is cleared is open to
// every colour from then on (a pushed block is forgotten, not moved). Walls, changers,
// deadly cells, the mode switch and unknown codes never open. A ball standing next to a
// changer may take its colour. Enemies are ignored.
//
// AllBlocksReachable grows the cells reachable in each colour from the ball's cells until
// nothing changes. Everything the rules allow is allowed on the map, so a block that the
// map cannot reach can never be broken: a state it rejects leads to no solution.
//
// Bound uses a simpler map per grid (pushable blocks count as cleared by their colour,
// locks by theirs when the level has a key of it, and only the ball's own colour clears
// a cell for it): it is only a guess for the order of the search.
//
// Not shared between threads: one map per search.
class SolverMap {
public:
    explicit SolverMap(const LevelRecord& level);

    // False when some counted block of the playfield can no longer be broken: no cell next
    // to it can be reached from the cells the ball covers while the ball has its colour.
    bool AllBlocksReachable(const Playfield& field) const;

    // Estimated updates until the ball can touch a counted block of its colour: cells on
    // the map from the cells the ball covers (changing colour at changers on the way) times
    // the 10 updates the ball needs per cell without the speed key; kUnreachable when the
    // map shows no way. grid numbers field's cells: the distances are kept per grid, about
    // 1 KB each (slides are not looked at).
    uint32_t Bound(const Playfield& field, uint32_t grid);
    static constexpr uint32_t kUnreachable = 255 * 10;

    // Size of the kept distances, bytes.
    uint64_t Bytes() const { return m_distances.capacity() + m_tableOf.capacity() * sizeof(uint32_t); }

private:
    bool m_keyInLevel[COLOUR_COUNT] = {};
    // Per grid: 1 + index of its table in m_distances (in tables), 0 while not computed.
    std::vector<uint32_t> m_tableOf;
    // Tables of COLOUR_COUNT * kCellCount distances in cells (255: unreachable).
    std::vector<uint8_t> m_distances;
};
