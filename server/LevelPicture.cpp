// LevelPicture: the tile sheets, the board drawn cell by cell and the bounded cache of PNG bytes.
#include "server/LevelPicture.h"

#include "base/Stream.h"
#include "game/CellPicture.h"
#include "game/LevelRecord.h"
#include "game/Playfield.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/Image.h"
#include "graphics/ShadowTile.h"
#include "platform/PngWriter.h"

namespace {

// The game's page depth, where the shadows are blended (5-6-5).
constexpr uint8_t kDepth = 16;

// Returns a tile sheet converted to the 16-bit depth, or null with a reason when the file does not
// open, does not load or does not end up at that depth.
std::unique_ptr<CImage> LoadSheet(const std::string& path, std::string& error)
{
    FileStream stream(path, SM_READ);
    auto sheet = std::make_unique<CImage>();
    if (!stream.IsOpen() || !sheet->Load(stream) || sheet->Convert(kDepth, nullptr) == ConvertResult::Failed
        || sheet->Format() != kDepth) {
        error = "the tile picture " + path + " does not read";
        return nullptr;
    }
    return sheet;
}

} // namespace

LevelPictures::LevelPictures() = default;
LevelPictures::~LevelPictures() = default;

bool LevelPictures::Load(const std::string& programFolder, std::string& error)
{
    // The tiles are cut as GameResources::CutTiles cuts them: 16 a row of 40 x 40.
    std::unique_ptr<CImage> blocks = LoadSheet(programFolder + "/gfx/blocks.igf", error);
    if (!blocks)
        return false;
    std::unique_ptr<CImage> backgrounds = LoadSheet(programFolder + "/gfx/backgrounds.igf", error);
    if (!backgrounds)
        return false;
    for (int k = 0; k < kTiles; ++k) {
        // Tile k sits at column k % 16 and row k / 16; for example, k = 17 is at pixel (40, 40).
        // SubImage gives null when the sheet is too small.
        m_blocks[k] = blocks->SubImage(40 * (k % 16), 40 * (k / 16), 40, 40);
        if (!m_blocks[k]) {
            error = "the block tile sheet is too small";
            return false;
        }
    }
    // The empty cell shows the first background, as in a game with the default settings.
    m_blocks[0] = backgrounds->SubImage(0, 0, 40, 40);
    if (!m_blocks[0]) {
        error = "the background tile sheet is too small";
        return false;
    }
    // Shadow picture v is the background tile shaded at level v + 1, so levels 1..7 sit at indexes
    // 0..6 and Draw looks them up with number - 1.
    for (int v = 0; v < kShadows; ++v) {
        m_shadows[v] = std::make_unique<CImage>(*m_blocks[0]);
        ShadeTile(*m_shadows[v], v + 1);
    }
    // Set only after every tile is cut, so a failed Load leaves Draw refusing.
    m_loaded = true;
    return true;
}

bool LevelPictures::Draw(const std::string& levelBytes, std::string& png) const
{
    if (!m_loaded || levelBytes.size() != kLevelFileSize)
        return false;
    auto field = std::make_unique<Playfield>();
    field->level = LevelRecordFromBytes(levelBytes);
    // Shadows are worked out for the whole field before any cell is drawn, because each cell's
    // picture depends on its shadow value.
    field->UpdateAllShadows();
    CImage board(kBoardWidth, kBoardHeight, kDepth, 0, 0);
    CContextDescriptor target(&board, nullptr);
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            const int index = CellIndex(x, y);
            const CellPicture picture = CellPictureOf(field->level.cells[index], field->shadow[index], false, true);
            CImage* tile = picture.kind == CellPicture::Kind::Shadow ? m_shadows[picture.number - 1].get()
                                                                     : m_blocks[picture.number].get();
            CContextDescriptor source(tile, nullptr);
            // Each 40-pixel cell is copied to (kCellSize * x, kCellSize * y) on the board.
            source.CopyArea(0, 0, kCellSize, kCellSize, kCellSize * x, kCellSize * y, &target);
        }
    PagePixels pixels;
    pixels.bits = board.GetData();
    pixels.width = board.Width();
    pixels.height = board.Height();
    pixels.pitch = static_cast<int32_t>(board.RowBytes());
    pixels.depth = kDepth;
    // The 5-6-5 masks describe kDepth's pixel layout to the PNG encoder.
    pixels.redMask = 0xF800;
    pixels.greenMask = 0x7E0;
    pixels.blueMask = 0x1F;
    return EncodePagePng(pixels, png);
}

bool LevelPictures::Png(const Sha256Digest& hash, const std::string& levelBytes, std::string& png)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto found = m_cache.find(hash);
        if (found != m_cache.end()) {
            png = found->second;
            return true;
        }
    }
    // Drawn outside the lock: two threads may draw one level at once, and both keep the same bytes.
    if (!Draw(levelBytes, png))
        return false;
    Keep(hash, png);
    return true;
}

void LevelPictures::Keep(const Sha256Digest& hash, const std::string& png)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A PNG bigger than the whole cache is not kept. When another thread kept this hash first,
    // emplace fails and the bytes are not counted twice.
    if (png.size() > kCacheBytes || !m_cache.emplace(hash, png).second)
        return;
    m_order.push_back(hash);
    m_cachedBytes += png.size();
    // Eviction goes oldest first by time of drawing, not of last use, since a cache hit does not
    // move a hash. The newest PNG is never evicted here, because it fits within kCacheBytes on its
    // own.
    while (m_cachedBytes > kCacheBytes) {
        const auto oldest = m_cache.find(m_order.front());
        m_cachedBytes -= oldest->second.size();
        m_cache.erase(oldest);
        m_order.pop_front();
    }
}
