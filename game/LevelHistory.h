// LevelHistory: the editor's undo and redo of whole level records.
#pragma once

#include "game/LevelRecord.h"

#include <cstddef>
#include <deque>

// Every step keeps the record as it was before one change (a painted stroke, a new start
// colour, a cleared grid, a run of typing in the message). A record is 1396 bytes, so
// whole copies are cheaper than anything cleverer. The oldest step is dropped once depth
// steps are kept.
class LevelHistory {
public:
    static constexpr size_t kDefaultDepth = 200;

    explicit LevelHistory(size_t depth = kDefaultDepth);

    // Records the state before a change; the redo steps are gone.
    void Push(const LevelRecord& before);
    // Current becomes the state before the last change; what it was goes to redo. False
    // (current unchanged) when there is nothing to undo.
    bool Undo(LevelRecord& current);
    // The reverse of Undo.
    bool Redo(LevelRecord& current);
    void Clear();

    size_t UndoCount() const { return m_undo.size(); }
    size_t RedoCount() const { return m_redo.size(); }
    size_t Depth() const { return m_depth; }

private:
    size_t m_depth;
    std::deque<LevelRecord> m_undo;
    std::deque<LevelRecord> m_redo;
};
