// LevelHistory: the two stacks of level records.
#include "game/LevelHistory.h"

LevelHistory::LevelHistory(size_t depth)
    : m_depth(depth == 0 ? 1 : depth)
{
}

void LevelHistory::Push(const LevelRecord& before)
{
    // A new change makes the undone states unreachable, so redo is emptied first.
    m_redo.clear();
    m_undo.push_back(before);
    // The oldest steps sit at the front and are dropped there.
    while (m_undo.size() > m_depth)
        m_undo.pop_front();
}

bool LevelHistory::Undo(LevelRecord& current)
{
    if (m_undo.empty())
        return false;
    m_redo.push_back(current);
    current = m_undo.back();
    m_undo.pop_back();
    return true;
}

bool LevelHistory::Redo(LevelRecord& current)
{
    if (m_redo.empty())
        return false;
    m_undo.push_back(current);
    current = m_redo.back();
    m_redo.pop_back();
    return true;
}

void LevelHistory::Clear()
{
    m_undo.clear();
    m_redo.clear();
}
