// LevelRecord: the 1396-byte level image (grid, start colour, message), cell codes and colour numbers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

class Stream;

// Board size in cells and pixels. Cell (x, y) has index y + 11 * x (column-major).
constexpr int kColumns = 16;
constexpr int kRows = 11;
constexpr int kCellCount = kColumns * kRows;
constexpr int kCellSize = 40;
constexpr int kBoardWidth = kColumns * kCellSize; // 640
constexpr int kBoardHeight = kRows * kCellSize; // 440

constexpr int CellIndex(int x, int y)
{
    return y + kRows * x;
}

// Colour numbers of the ball and of every coloured cell family.
enum Colour : int { COL_RED, COL_GREEN, COL_BLUE, COL_CREAM, COL_YELLOW, COL_LILAC, COLOUR_COUNT };

// 0x00RRGGBB of each colour number; index 6 is the grey of a destroyed grey block.
constexpr uint32_t kColourRgb[7] = { 0xFF0000, 0x00FF00, 0x0000FF, 0xC59C00, 0xFFFF00, 0xBD7CD5, 0xA0A0A0 };
constexpr uint16_t kGreyEffectColour = 6;

// Cell codes. Families of six run from their first code in colour order.
enum CellCode : uint16_t {
    CELL_EMPTY = 0,
    CELL_BLOCK_RED = 1, // coloured block of colour 0; colours 1..5 are CELL_BLOCK_1 + c - 1
    CELL_BALL_START = 2,
    CELL_WALL = 3,
    CELL_BLOCK_1 = 4, // coloured blocks of colours 1..5: 4..8
    CELL_CHANGER = 9, // colour changers 9..14
    CELL_DEADLY = 15,
    CELL_PUSHABLE = 16, // 16..21
    CELL_DEADLY_COLOUR = 22, // 22..27
    CELL_GATE = 28, // 28..33
    CELL_KEY = 34, // 34..39
    CELL_LOCK = 40, // 40..45
    CELL_MODE_SWITCH = 46,
    CELL_GREY = 47,
    CELL_DOUBLE = 48, // 48..53
    CELL_ONEWAY_NO_UP = 54, // blocks movement upward only
    CELL_ONEWAY_NO_RIGHT = 55,
    CELL_ONEWAY_NO_DOWN = 56,
    CELL_ONEWAY_NO_LEFT = 57,
    CELL_SOFT = 58, // 58..63
    CELL_ENEMY_START = 64, // 64..71
    CELL_INERT = 72, // 72..77: no rule, solid
    CELL_LAST_KNOWN = 77, // codes above have no tile and no rule; they act as walls
};

// Code of the coloured block of colour c (1 for colour 0, 3 + c otherwise).
constexpr uint16_t ColouredBlock(int c)
{
    return static_cast<uint16_t>(c == 0 ? 1 : 3 + c);
}
// Colour of a coloured block code (1, 4..8), -1 for other codes.
constexpr int ColouredBlockColour(uint16_t code)
{
    return code == CELL_BLOCK_RED ? 0 : (code >= 4 && code <= 8 ? code - 3 : -1);
}

// Codes counted toward the blocks remaining at level start.
constexpr bool IsCountedCode(uint16_t code)
{
    return code == 1 || (code >= 4 && code <= 8) || (code >= 48 && code <= 53) || (code >= 58 && code <= 63);
}
// Codes on which random sparkles may appear.
constexpr bool IsSparkleCode(uint16_t code)
{
    return code == 1 || code == 3 || (code >= 4 && code <= 14) || (code >= 34 && code <= 45)
        || (code >= 48 && code <= 53) || (code >= 58 && code <= 63);
}
// Tile to draw for a cell code: codes without a tile of their own (above 77) use the wall tile.
constexpr uint16_t TileForCode(uint16_t code)
{
    return code <= CELL_LAST_KNOWN ? code : uint16_t { CELL_WALL };
}

// Direction flags of the enemy that starts on code 64 + i.
constexpr int32_t kEnemyStartFlags[8] = { 2, 1, 8, 4, 6, 10, 5, 5 };

// The level record exactly as stored in a level file (little-endian host layout):
//   0  int32  reserved, written as 0
//   4  36     reserved, ignored when read
//  40  int32  start colour (the game uses the low 16 bits)
//  44  352    176 uint16 cell codes in index order
// 396  1000   message text up to the first zero byte
struct LevelRecord {
    int32_t reserved0 = 0;
    uint8_t reserved[36] = {};
    int32_t startColour = 0;
    uint16_t cells[kCellCount] = {};
    char message[1000] = {};

    // The message text: bytes up to the first zero (all 1000 when there is none).
    std::string Message() const;
    // Stores the text (cut to 1000 bytes) and zeroes the rest of the field.
    void SetMessage(const std::string& text);

    bool operator==(const LevelRecord&) const = default;
};

constexpr size_t kLevelFileSize = 1396;
static_assert(sizeof(LevelRecord) == kLevelFileSize, "level record layout must match the file");
static_assert(offsetof(LevelRecord, startColour) == 40 && offsetof(LevelRecord, cells) == 44
        && offsetof(LevelRecord, message) == 396,
    "level record offsets must match the file");
static_assert(std::endian::native == std::endian::little, "level records are copied as little-endian bytes");

// Reads up to 1396 bytes from the stream over the start of the record; bytes past the
// end of the stream keep what the record held. Returns the number of bytes read.
[[nodiscard]] uint32_t ReadLevelRecord(Stream& stream, LevelRecord& record);
// Writes the 1396 bytes of the record.
void WriteLevelRecord(Stream& stream, const LevelRecord& record);
// The record as the 1396 bytes of a level file, and back (short data leaves zeros).
std::string LevelRecordBytes(const LevelRecord& record);
LevelRecord LevelRecordFromBytes(const std::string& bytes);
