// SolverMap: cell sets of the board as bit sets, flood fills for the reachability check and the distance bound.
#include "game/SolverMap.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace {

using CellSet = std::bitset<kCellCount>;

// Cells of the first and the last row (index y + 11 * x).
CellSet RowMask(int row)
{
    CellSet rows;
    for (int x = 0; x < kColumns; ++x)
        rows.set(CellIndex(x, row));
    return rows;
}

const CellSet kNotTop = ~RowMask(0);
const CellSet kNotBottom = ~RowMask(kRows - 1);

// The cells above, below, left of and right of the cells of the set (the board edge is closed).
CellSet Above(const CellSet& s)
{
    return (s & kNotTop) >> 1;
}
CellSet Below(const CellSet& s)
{
    return (s & kNotBottom) << 1;
}
CellSet LeftOf(const CellSet& s)
{
    return s >> kRows;
}
CellSet RightOf(const CellSet& s)
{
    return s << kRows;
}
CellSet Neighbours(const CellSet& s)
{
    return Above(s) | Below(s) | LeftOf(s) | RightOf(s);
}

// The cells of a grid by what they are to the map.
struct Board {
    CellSet open; // passable in any colour
    CellSet passable[COLOUR_COUNT]; // passable in that colour, open included
    // Cells that a ball of that colour clears for every colour: coloured, double and soft
    // blocks, keys, locks and pushable blocks (pushed away) of the colour.
    CellSet clears[COLOUR_COUNT];
    CellSet pushables[COLOUR_COUNT]; // cleared when the ball can push them somewhere
    CellSet locks[COLOUR_COUNT]; // cleared like the others once the key of the colour is held
    CellSet keys[COLOUR_COUNT];
    CellSet changers[COLOUR_COUNT];
    CellSet nearChanger[COLOUR_COUNT]; // cells from which a changer of that colour can be touched
    CellSet blocks[COLOUR_COUNT]; // counted blocks
};

void Classify(const uint16_t* cells, const bool* keyHeld, bool pushablesClear, Board& b)
{
    CellSet gates[COLOUR_COUNT];
    for (int i = 0; i < kCellCount; ++i) {
        const uint16_t code = cells[i];
        if (code == CELL_EMPTY || code == CELL_BALL_START || code == CELL_GREY
            || (code >= CELL_ONEWAY_NO_UP && code <= CELL_ONEWAY_NO_LEFT)) {
            b.open.set(i);
        } else if (const int c = ColouredBlockColour(code); c >= 0) {
            b.clears[c].set(i);
            b.blocks[c].set(i);
        } else if (code >= CELL_CHANGER && code < CELL_CHANGER + 6) {
            b.changers[code - CELL_CHANGER].set(i);
        } else if (code >= CELL_PUSHABLE && code < CELL_PUSHABLE + 6) {
            if (pushablesClear)
                b.clears[code - CELL_PUSHABLE].set(i);
            else
                b.pushables[code - CELL_PUSHABLE].set(i);
        } else if (code >= CELL_GATE && code < CELL_GATE + 6) {
            gates[code - CELL_GATE].set(i);
        } else if (code >= CELL_KEY && code < CELL_KEY + 6) {
            b.clears[code - CELL_KEY].set(i);
            b.keys[code - CELL_KEY].set(i);
        } else if (code >= CELL_LOCK && code < CELL_LOCK + 6) {
            if (keyHeld[code - CELL_LOCK])
                b.clears[code - CELL_LOCK].set(i);
            else
                b.locks[code - CELL_LOCK].set(i);
        } else if (code >= CELL_DOUBLE && code < CELL_DOUBLE + 6) {
            b.clears[code - CELL_DOUBLE].set(i);
            b.blocks[code - CELL_DOUBLE].set(i);
        } else if (code >= CELL_SOFT && code < CELL_SOFT + 6) {
            b.clears[code - CELL_SOFT].set(i);
            b.blocks[code - CELL_SOFT].set(i);
        }
    }
    for (int c = 0; c < COLOUR_COUNT; ++c) {
        b.passable[c] = b.open | gates[c] | b.clears[c];
        b.nearChanger[c] = Neighbours(b.changers[c]);
    }
}

// Cells the ball covers at (px, py).
CellSet BallCells(int32_t px, int32_t py)
{
    CellSet cells;
    const int x0 = std::clamp(px / kCellSize, 0, kColumns - 1);
    const int x1 = std::clamp((px + 19) / kCellSize, 0, kColumns - 1);
    const int y0 = std::clamp(py / kCellSize, 0, kRows - 1);
    const int y1 = std::clamp((py + 19) / kCellSize, 0, kRows - 1);
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            cells.set(CellIndex(x, y));
    return cells;
}

CellSet Flood(CellSet reached, const CellSet& passable)
{
    for (;;) {
        const CellSet next = reached | (Neighbours(reached) & passable);
        if (next == reached)
            return reached;
        reached = next;
    }
}

} // namespace

SolverMap::SolverMap(const LevelRecord& level)
{
    for (uint16_t code : level.cells)
        if (code >= CELL_KEY && code < CELL_KEY + 6)
            m_keyInLevel[code - CELL_KEY] = true;
}

bool SolverMap::AllBlocksReachable(const Playfield& field) const
{
    bool keyHeld[COLOUR_COUNT];
    for (int c = 0; c < COLOUR_COUNT; ++c)
        keyHeld[c] = field.keys[c] != 0;
    Board board;
    Classify(field.level.cells, keyHeld, false, board);
    // A block still sliding lets the ball through for a few updates.
    for (int i = 0; i < kCellCount; ++i) {
        if (field.slideX[i] != 0 || field.slideY[i] != 0) {
            board.open.set(i);
            for (CellSet& p : board.passable)
                p.set(i);
        }
    }

    // Cells reachable in each colour; the colour changes at changers.
    CellSet reached[COLOUR_COUNT];
    const int colour = field.ballColour < COLOUR_COUNT ? field.ballColour : 0;
    reached[colour] = BallCells(field.ballX, field.ballY);
    bool grew = true;
    while (grew) {
        grew = false;
        for (int c = 0; c < COLOUR_COUNT; ++c)
            if (reached[c].any())
                reached[c] = Flood(reached[c], board.passable[c]);
        // A key reached in its colour opens the locks of the colour to it.
        for (int c = 0; c < COLOUR_COUNT; ++c) {
            if (board.locks[c].any() && (board.keys[c] & reached[c]).any()) {
                board.clears[c] |= board.locks[c];
                board.passable[c] |= board.locks[c];
                board.locks[c].reset();
                grew = true;
            }
        }
        // What one colour clears, every colour may pass afterwards. A pushable block
        // clears when the ball can stand on one side of it and the other side can empty.
        CellSet cleared;
        for (int c = 0; c < COLOUR_COUNT; ++c) {
            cleared |= board.clears[c] & reached[c];
            const CellSet& r = reached[c];
            const CellSet& o = board.open;
            cleared |= board.pushables[c]
                & ((RightOf(r) & LeftOf(o)) | (LeftOf(r) & RightOf(o)) | (Below(r) & Above(o)) | (Above(r) & Below(o)));
        }
        cleared &= ~board.open;
        if (cleared.any()) {
            board.open |= cleared;
            for (int c = 0; c < COLOUR_COUNT; ++c)
                board.passable[c] |= cleared;
            grew = true;
        }
        for (int k = 0; k < COLOUR_COUNT; ++k) {
            if (board.changers[k].none())
                continue;
            for (int c = 0; c < COLOUR_COUNT; ++c) {
                const CellSet switched = reached[c] & board.nearChanger[k];
                if ((switched & ~reached[k]).any()) {
                    reached[k] |= switched;
                    grew = true;
                }
            }
        }
    }
    for (int c = 0; c < COLOUR_COUNT; ++c)
        if ((board.blocks[c] & ~(reached[c] | Neighbours(reached[c]))).any())
            return false;
    return true;
}

uint32_t SolverMap::Bound(const Playfield& field, uint32_t grid)
{
    if (grid >= m_tableOf.size())
        m_tableOf.resize(std::max<size_t>(grid + 1, m_tableOf.size() * 2), 0);
    if (m_tableOf[grid] == 0) {
        Board board;
        Classify(field.level.cells, m_keyInLevel, true, board);
        const size_t at = m_distances.size();
        m_distances.resize(at + COLOUR_COUNT * kCellCount, 255);
        uint8_t* table = m_distances.data() + at;

        // Backwards from the cells next to a block of each colour: a cell gets distance d
        // + 1 when a passable neighbour has d, and a cell next to a changer of colour k has
        // in every colour the distance it has in colour k.
        CellSet reached[COLOUR_COUNT];
        for (int c = 0; c < COLOUR_COUNT; ++c)
            reached[c] = Neighbours(board.blocks[c]);
        for (int d = 0; d < 255; ++d) {
            bool grew = true;
            while (grew) {
                grew = false;
                for (int k = 0; k < COLOUR_COUNT; ++k) {
                    const CellSet switching = reached[k] & board.nearChanger[k];
                    for (int c = 0; c < COLOUR_COUNT; ++c) {
                        if ((switching & ~reached[c]).any()) {
                            reached[c] |= switching;
                            grew = true;
                        }
                    }
                }
            }
            bool any = false;
            for (int c = 0; c < COLOUR_COUNT; ++c) {
                uint8_t* row = table + c * kCellCount;
                for (int i = 0; i < kCellCount; ++i)
                    if (row[i] == 255 && reached[c].test(i))
                        row[i] = static_cast<uint8_t>(d);
                const CellSet next = reached[c] | Neighbours(reached[c] & board.passable[c]);
                any = any || next != reached[c];
                reached[c] = next;
            }
            if (!any)
                break;
        }
        m_tableOf[grid] = static_cast<uint32_t>(at / (COLOUR_COUNT * kCellCount)) + 1;
    }

    const uint8_t* table = m_distances.data() + size_t { m_tableOf[grid] - 1 } * COLOUR_COUNT * kCellCount;
    const int colour = field.ballColour < COLOUR_COUNT ? field.ballColour : 0;
    const uint8_t* row = table + colour * kCellCount;
    const int x0 = std::clamp(field.ballX / kCellSize, 0, kColumns - 1);
    const int x1 = std::clamp((field.ballX + 19) / kCellSize, 0, kColumns - 1);
    const int y0 = std::clamp(field.ballY / kCellSize, 0, kRows - 1);
    const int y1 = std::clamp((field.ballY + 19) / kCellSize, 0, kRows - 1);
    uint32_t best = 255;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            best = std::min<uint32_t>(best, row[CellIndex(x, y)]);
    return best * 10;
}
