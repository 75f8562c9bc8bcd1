// LevelCheck: the playability checks of level records and level files.
#include "game/LevelCheck.h"

#include "game/GameFiles.h"
#include "game/Playfield.h"
#include "game/SafeName.h"

LevelFault CheckLevelRecord(const LevelRecord& record)
{
    bool ball = false;
    bool blocks = false;
    for (const uint16_t code : record.cells) {
        ball = ball || code == CELL_BALL_START;
        blocks = blocks || IsCountedCode(code);
    }
    if (!ball)
        return LevelFault::NoBallStart;
    return blocks ? LevelFault::None : LevelFault::NoBlocks;
}

LevelFault CheckLevelBytes(const std::string& bytes)
{
    // A short file would play with the cells it lacks left empty, a long one is not ours:
    // neither is the level its author made.
    if (bytes.size() != kLevelFileSize)
        return LevelFault::Damaged;
    return CheckLevelRecord(LevelRecordFromBytes(bytes));
}

LevelFault CheckLevelFile(const std::string& set, int number)
{
    if (!IsSafePathName(set))
        return LevelFault::Missing;
    std::string bytes;
    // One byte more than a whole record tells a long file from a whole one.
    if (!ReadFileBytes(Playfield::LevelPath(set, number), kLevelFileSize + 1, bytes))
        return LevelFault::Missing;
    return CheckLevelBytes(bytes);
}
