// CGameApp: the game's application object - resources, shared game state, the screen stack and the widget helpers.
#pragma once

#include "frame/Kelvane2d.h"
#include "game/GameProgress.h"
#include "game/RulesHost.h"
#include "game/ScoreTable.h"
#include "gui/GuiEvent.h"
#include "screens/ScreenStack.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CAnimation;
class CBitmapFont;
class CImage;
class Component;
class GfxButton;
class GfxLabel;
class Hottip;
class Playfield;

// The sounds the game loads, in load order.
enum GameSoundId : int {
    SND_BLOCK,
    SND_UNLOCK,
    SND_COLOR,
    SND_THUMP,
    SND_BONUSTICK,
    SND_DISKPUSH,
    SND_BUTTONDOWN,
    SND_FOLDEROPEN,
    SND_LEVELSELECTED,
    SND_COUNT
};

constexpr int kBlockTileCount = 78;
constexpr int kBackgroundTileCount = 14;
constexpr int kShadowVariantCount = 7;
constexpr int kBurstFrameCount = 6;

// Relays GUI messages to the top screen. A clicked button first plays the thump sound.
// Receive queues a message for the next Tick, which hands the queue to HandleMessage.
class GuiMessageRelay : public MessageListener {
public:
    explicit GuiMessageRelay(class CGameApp& app)
        : m_app(app)
    {
    }
    void Receive(Message* message) override;
    bool HandleMessage(Message* message) override;
    void Tick() override;

private:
    class CGameApp& m_app;
    std::vector<GuiMessage> m_queue;
};

// The process-wide game object. Screens get it by reference; everything it hands out
// (pictures, fonts, animations) stays owned by it or by the image registry.
//
// The rules reach input, sound and the screens through the three host interfaces; the
// flow's screen changes are made at once (screens popped during their own update are
// deleted later by the stack, so the caller may still return through them).
class CGameApp : public CKelvane2d, public RulesInput, public RulesSound, public RulesFlow {
public:
    CGameApp();
    ~CGameApp() override;
    CGameApp(const CGameApp&) = delete;
    CGameApp& operator=(const CGameApp&) = delete;

    // The game object of the process (null before one exists).
    static CGameApp* Instance();

    // Frame slots.
    bool Init() override;
    void Exit() override;
    void OnFrameTime(float seconds) override;
    void Render(CGfxPage* page) override;
    void Step() override;
    bool OnEvent(FrameEvent* event) override;

    // RulesInput.
    bool IsDown(int code) const override;
    bool WasPressed(int code) const override;
    // RulesSound.
    void Play(GameSound sound) override;
    void Loop(GameSound sound) override;
    void Stop(GameSound sound) override;
    void StopAll() override;
    // RulesFlow.
    void PushPauseMenu() override;
    void ShowGameOver() override;
    void ShowMastered() override;
    bool NextLevel(Playfield& field) override;
    void ReloadLevel(Playfield& field) override;
    // The three interfaces together, for Playfield::SetHost.
    RulesHost Host();

    // The relay's handling of one GUI message: thump on a click, then the top screen.
    bool HandleGuiMessage(GuiMessage* message);

    // Widget helpers. parent null: the widget goes to the GUI manager.
    GfxButton* CreateImageButton(int32_t x, int32_t y, int32_t width, int32_t height, CImage* normal, CImage* hover,
        CImage* pressed, const std::string& caption, int32_t id, Component* parent);
    GfxLabel* CreateLabel(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text, int32_t id,
        Component* parent, int32_t alignment);
    Hottip* AttachHotTip(Component* target, const std::string& text, Component* parent);
    Hottip* AttachHotTipById(int32_t id, const std::string& text, Component* parent);
    // Builds the seven shadow variants and the empty-cell tile from a background tile
    // (null: the current empty-cell tile).
    void ApplyBackground(CImage* tile);
    // ApplyBackground with background tile n; n outside 0..13 uses tile 0.
    void ApplyBackgroundNumber(int32_t n);

    // Colour table: the six ball colours and grey (6) as pixel values of the current page.
    uint16_t Colour(int colour) const;
    void ComputeColourTable();

    // Pictures (null when missing).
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

    // Sounds by the game's numbering (id 0: not loaded).
    uint32_t SoundId(GameSoundId sound) const { return m_sounds[sound]; }
    void PlaySound(GameSoundId sound);

    // Shared game state.
    ScreenStack& Screens() { return m_screens; }
    GameProgress& Progress() { return m_progress; }
    GameSettings& Settings() { return m_settings; }
    ScoreTable& Scores() { return *m_scores; }
    int32_t TickCounter() const;
    bool PreviewShown() const { return m_preview; }
    void SetPreview(bool on) { m_preview = on; }
    // The current profile's name ("LastProfile").
    std::string ProfileName() const;

private:
    void LoadAnimations();
    void LoadFonts();
    void LoadPictures();
    void CutTiles();
    void LoadSounds();
    void ConvertForPage();
    void FreeResources();

    GuiMessageRelay m_relay { *this };
    ScreenStack m_screens;
    GameSettings m_settings;
    GameProgress m_progress;
    std::unique_ptr<ScoreTable> m_scores;
    bool m_preview = false;

    std::array<uint16_t, 7> m_colours {};
    std::array<uint32_t, SND_COUNT> m_sounds {};
    std::unique_ptr<CAnimation> m_debris1;
    std::unique_ptr<CAnimation> m_debris2;
    std::unique_ptr<CAnimation> m_sparkle;
    std::unique_ptr<CAnimation> m_enemy;
    std::unique_ptr<CBitmapFont> m_smallFont;
    std::unique_ptr<CBitmapFont> m_largeFont;
    std::unique_ptr<CBitmapFont> m_hotTipFont;
    std::unique_ptr<CImage> m_colourCarrier;
    std::array<std::unique_ptr<CImage>, kShadowVariantCount> m_shadows;
    std::array<std::unique_ptr<CImage>, kBackgroundTileCount> m_backgrounds;
    std::array<CImage*, 6> m_balls {};
    std::array<CImage*, kBurstFrameCount> m_bursts {};
    std::array<CImage*, kBlockTileCount> m_blocks {};
    CImage* m_ballShadow = nullptr;
    bool m_guiRegistered = false;
};
