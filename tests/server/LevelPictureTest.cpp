// Tests of the level pictures: a real level drawn with the game's tiles, decoded back and compared cell by cell.
#include "server/LevelPicture.h"
#include "base/Sha256.h"
#include "base/Stream.h"
#include "game/LevelRecord.h"
#include "graphics/Image.h"
#include "platform/PixelConvert.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace {

// Returns an empty string when the file cannot be opened.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// 0x00RRGGBB per pixel; empty when the bytes are no PNG.
std::vector<uint32_t> Decode(const std::string& png, uint32_t& width, uint32_t& height)
{
    // Uses libpng's simplified API, asking for 3 bytes per pixel. Stride 0 lets libpng derive the
    // row length from the width. width and height are set only on success.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return {};
    width = image.width;
    height = image.height;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t { bytes[3 * i] } << 16 | uint32_t { bytes[3 * i + 1] } << 8 | bytes[3 * i + 2];
    return pixels;
}

// The 40 x 40 tile at (column, row) of a 5-6-5 sheet of the program folder, as 0x00RRGGBB.
std::vector<uint32_t> Tile(const std::string& sheetFile, int column, int row)
{
    // Sheets are read from the gfx folder of the program folder and must be 16 bits per pixel.
    FileStream stream(std::string(ZK_GAME_DIR) + "/gfx/" + sheetFile, SM_READ);
    CImage sheet;
    EXPECT_TRUE(sheet.Load(stream));
    EXPECT_EQ(sheet.Format(), 16);
    std::vector<uint32_t> tile;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // The tile's pixel (x, y) lies at (40 * column + x, 40 * row + y) on the sheet.
            const uint32_t pixel = sheet.GetPixel(40 * column + x, 40 * row + y);
            // Each mask selects the red, green or blue field of the 5-6-5 pixel. The output is
            // row-major like Cell, so vectors compare pixel for pixel.
            tile.push_back(uint32_t { ExpandChannel(pixel, 0xF800) } << 16
                | uint32_t { ExpandChannel(pixel, 0x7E0) } << 8 | ExpandChannel(pixel, 0x1F));
        }
    return tile;
}

std::vector<uint32_t> Cell(const std::vector<uint32_t>& board, int column, int row)
{
    std::vector<uint32_t> cell;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            cell.push_back(board[static_cast<size_t>(40 * row + y) * 640 + 40 * column + x]);
    return cell;
}

uint64_t Brightness(const std::vector<uint32_t>& pixels)
{
    // Sums the three channels of every pixel, so a darker cell gives a smaller total.
    uint64_t sum = 0;
    for (uint32_t p : pixels)
        sum += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
    return sum;
}

} // namespace

// Every cell of a shipped level shows its code's tile from the game's sheet (the grey block the
// wall's), empty cells with nothing solid above or left the first background, and empty cells
// below a wall (or the board's edge) are shaded.
TEST(LevelPictures, DrawTheBoardWithTheGamesTiles)
{
    LevelPictures pictures;
    std::string error;
    ASSERT_TRUE(pictures.Load(ZK_GAME_DIR, error)) << error;
    const std::string level = ReadFile(ZK_GAME_DIR "/classic/level01.dat");
    ASSERT_EQ(level.size(), kLevelFileSize);
    std::string png;
    ASSERT_TRUE(pictures.Png(Sha256Of(level), level, png));
    uint32_t width = 0, height = 0;
    const std::vector<uint32_t> board = Decode(png, width, height);
    // 640 x 440 pixels is 16 x 11 cells of 40 pixels.
    ASSERT_EQ(width, 640u);
    ASSERT_EQ(height, 440u);

    const LevelRecord record = LevelRecordFromBytes(level);
    // Cells are stored column by column (index y + kRows * x). A position left of or above the
    // board counts as wall, so the first row and column act as if below or beside a wall. Only
    // those two edges are checked, because the loop only steps left and up.
    const auto code
        = [&](int x, int y) { return x < 0 || y < 0 ? uint16_t { CELL_WALL } : record.cells[y + kRows * x]; };
    const std::vector<uint32_t> background = Tile("backgrounds.igf", 0, 0);
    int blocks = 0, open = 0, shaded = 0;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            const uint16_t c = code(x, y);
            const std::vector<uint32_t> cell = Cell(board, x, y);
            if (c != CELL_EMPTY) {
                // A grey cell is expected to show the wall's tile. The sheet is 16 tiles wide, so
                // tile 17 lies at column 1, row 1.
                const uint16_t tile = c == CELL_GREY ? uint16_t { CELL_WALL } : TileForCode(c);
                EXPECT_EQ(cell, Tile("blocks.igf", tile % 16, tile / 16)) << "cell " << x << "," << y << " code " << c;
                ++blocks;
            } else if (code(x - 1, y) == CELL_EMPTY && code(x, y - 1) == CELL_EMPTY
                && code(x - 1, y - 1) == CELL_EMPTY) {
                EXPECT_EQ(cell, background) << "cell " << x << "," << y;
                ++open;
            } else if (code(x, y - 1) == CELL_WALL) {
                EXPECT_LT(Brightness(cell), Brightness(background)) << "cell " << x << "," << y;
                ++shaded;
            }
        }
    // Each count must be positive, so all three branches were exercised on this level.
    EXPECT_GT(blocks, 0);
    EXPECT_GT(open, 0);
    EXPECT_GT(shaded, 0);

    std::string again;
    ASSERT_TRUE(pictures.Png(Sha256Of(level), level, again));
    // The same input must give the same bytes.
    EXPECT_EQ(again, png);
    // Truncated bytes are refused, because they are not a level file.
    EXPECT_FALSE(pictures.Png(Sha256Of("short"), level.substr(0, 100), png)) << "not a level file";
    LevelPictures unloaded;
    // Png fails before Load. A Load from a missing folder names the first sheet it could not read.
    EXPECT_FALSE(unloaded.Png(Sha256Of(level), level, png));
    EXPECT_FALSE(unloaded.Load("/nonexistent", error));
    EXPECT_NE(error.find("blocks.igf"), std::string::npos) << error;
}
