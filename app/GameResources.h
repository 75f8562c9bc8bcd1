// GameResources: the game's pictures, tiles, fonts, animations, sounds and colour table, loaded at start.
#pragma once

#include "app/DataCheck.h"
#include "screens/ScreenHost.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAnimation;
class CBitmapFont;
class CImage;
class CKelvane2d;

// Owns what it loads, except pictures registered with the frame's image registry (balls,
// bursts, the ball shadow, block tiles), which the frame owns and which this object only
// points to. The frame must outlive it.
class GameResources {
public:
    explicit GameResources(CKelvane2d& frame);
    ~GameResources();
    GameResources(const GameResources&) = delete;
    GameResources& operator=(const GameResources&) = delete;

    // Loading steps, in the order start-up runs them.
    void ComputeColourTable();
    void LoadAnimations();
    void LoadFonts();
    void LoadPictures();
    void CutTiles();
    // Makes the seven shadow variants at the page depth and applies background tile n.
    void MakeShadowVariants(int32_t background);
    void LoadSounds();
    // The animations, fonts and pictures the loading steps could not read, each named with
    // what is wrong (missing or damaged); the game cannot run without any of them.
    const std::vector<DataProblem>& Problems() const { return m_problems; }
    // Converts what is drawn without conversion to the current page depth (after a mode change).
    void ConvertForPage();
    void Free();

    // Builds the seven shadow variants and the empty-cell tile from a background tile
    // (null: the current empty-cell tile).
    void ApplyBackground(CImage* tile);
    // ApplyBackground with background tile n; n outside 0..13 uses tile 0.
    void ApplyBackgroundNumber(int32_t n);

    uint16_t Colour(int colour) const;
    CImage* BlockTile(int code) const; // "block %d"; codes above 77 give the wall tile
    CImage* BackgroundTile(int n) const;
    CImage* ShadowVariant(int t) const; // 1..7
    CImage* BallImage(int colour) const;
    CImage* BallShadow() const { return m_ballShadow; }
    CImage* BurstFrame(int n) const;
    CImage* ColourCarrier() const { return m_colourCarrier.get(); }
    CAnimation* Debris(int n) const { return n == 0 ? m_debris1.get() : m_debris2.get(); }
    CAnimation* Sparkle() const { return m_sparkle.get(); }
    CAnimation* Enemy() const { return m_enemy.get(); }
    CBitmapFont* SmallFont() const { return m_smallFont.get(); }
    CBitmapFont* LargeFont() const { return m_largeFont.get(); }
    CBitmapFont* HotTipFont() const { return m_hotTipFont.get(); }
    CBitmapFont* FieldFont() const { return m_fieldFont.get(); }
    // Sound-manager id of a game sound (0: not loaded).
    uint32_t SoundId(int sound) const { return sound >= 0 && sound < SND_COUNT ? m_sounds[sound] : 0; }

private:
    // Records a required file that did not load; kind names what it should have been ("a font").
    void Required(bool loaded, const std::string& name, const char* kind);

    CKelvane2d& m_frame;
    std::vector<DataProblem> m_problems;
    std::array<uint16_t, 7> m_colours {};
    std::array<uint32_t, SND_COUNT> m_sounds {};
    std::unique_ptr<CAnimation> m_debris1;
    std::unique_ptr<CAnimation> m_debris2;
    std::unique_ptr<CAnimation> m_sparkle;
    std::unique_ptr<CAnimation> m_enemy;
    std::unique_ptr<CBitmapFont> m_smallFont;
    std::unique_ptr<CBitmapFont> m_largeFont;
    std::unique_ptr<CBitmapFont> m_hotTipFont;
    std::unique_ptr<CBitmapFont> m_fieldFont;
    std::unique_ptr<CImage> m_colourCarrier;
    std::array<std::unique_ptr<CImage>, kShadowVariantCount> m_shadows;
    std::array<std::unique_ptr<CImage>, kBackgroundTileCount> m_backgrounds;
    std::array<CImage*, 6> m_balls {};
    std::array<CImage*, kBurstFrameCount> m_bursts {};
    std::array<CImage*, kBlockTileCount> m_blocks {};
    CImage* m_ballShadow = nullptr;
};
