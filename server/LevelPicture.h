// LevelPicture: a level's whole board drawn with the game's own tiles, as PNG bytes kept per level hash.
#pragma once

#include "base/Sha256.h"

#include <array>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class CImage;

// The board as the game draws it (game/CellPicture.h): the tile of every cell's code, the
// empty cells in the first background with the walls' shadows, the grey block as a wall, the
// ball's and enemies' start cells by their tiles (as the level selection's preview shows
// them), 640 x 440 pixels at the game's 16-bit depth. Safe from any thread once loaded.
class LevelPictures {
public:
    LevelPictures();
    ~LevelPictures();
    LevelPictures(const LevelPictures&) = delete;
    LevelPictures& operator=(const LevelPictures&) = delete;

    // Reads the tile sheets gfx/blocks.igf and gfx/backgrounds.igf of the game's program
    // folder. False with a reason when one does not read.
    [[nodiscard]] bool Load(const std::string& programFolder, std::string& error);

    // The PNG of the level file, from the cache when the hash was drawn before. False when the
    // bytes are not a level file (its size) or the tiles are not loaded.
    [[nodiscard]] bool Png(const Sha256Digest& hash, const std::string& levelBytes, std::string& png);

    // PNG bytes kept at most; the oldest drawn go first.
    static constexpr size_t kCacheBytes = 32u << 20;

private:
    [[nodiscard]] bool Draw(const std::string& levelBytes, std::string& png) const;
    void Keep(const Sha256Digest& hash, const std::string& png);

    static constexpr int kTiles = 78;
    static constexpr int kShadows = 7;
    std::array<std::unique_ptr<CImage>, kTiles> m_blocks;
    std::array<std::unique_ptr<CImage>, kShadows> m_shadows;
    bool m_loaded = false;

    std::mutex m_lock;
    std::map<Sha256Digest, std::string> m_cache;
    std::list<Sha256Digest> m_order; // oldest first
    size_t m_cachedBytes = 0;
};
