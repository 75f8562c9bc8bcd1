// ScreenHost: everything a game screen may ask of the application - pictures, fonts, sounds,
// widget builders, the screen stack and the shared game state.
#pragma once

#include "base/VariableStore.h"
#include "game/GameProgress.h"
#include "game/RulesHost.h"
#include "game/ScoreTable.h"
#include "screens/ScreenStack.h"

#include <cstdint>
#include <string>

class CAnimation;
class CBitmapFont;
class CImage;
class Component;
class GfxButton;
class GfxLabel;
class Hottip;
struct GuiMessage;

// The sounds the game loads, in load order: first the rules' sounds, numbered as GameSound
// numbers them, then the menus' own.
enum GameSoundId : int {
    SND_BLOCK = static_cast<int>(GameSound::Block),
    SND_UNLOCK = static_cast<int>(GameSound::Unlock),
    SND_COLOR = static_cast<int>(GameSound::Color),
    SND_THUMP = static_cast<int>(GameSound::Thump),
    SND_BONUSTICK = static_cast<int>(GameSound::BonusTick),
    SND_DISKPUSH = static_cast<int>(GameSound::DiskPush),
    SND_BUTTONDOWN = static_cast<int>(GameSound::Count),
    SND_FOLDEROPEN,
    SND_LEVELSELECTED,
    SND_COUNT
};
// A sound the rules add must be given its id and file above, before the menus' sounds.
static_assert(SND_DISKPUSH + 1 == static_cast<int>(GameSound::Count), "every GameSound needs its GameSoundId");

// The loaded sound that plays a sound of the rules.
constexpr GameSoundId SoundIdOf(GameSound sound)
{
    return static_cast<GameSoundId>(sound);
}

constexpr int kBlockTileCount = 78;
constexpr int kBackgroundTileCount = 14;
constexpr int kShadowVariantCount = 7;
constexpr int kBurstFrameCount = 6;

// The application implements this; screens see nothing else of it, so a test can run a screen
// on a small fake. Pictures, fonts and animations stay owned by the host (or its image registry)
// and live until the game exits; a null result means the file was missing.
class ScreenHost {
public:
    virtual ~ScreenHost() = default;

    // ---- frame services ----
    // The game's settings and state ("config.dat").
    virtual VariableStore& GameVariables() = 0;
    // A picture of the registry by program-relative path, loaded on first use.
    virtual CImage* LoadImage(const std::string& path) = 0;
    // A program-relative file name as a host path.
    virtual std::string MakePath(const std::string& name) const = 0;
    virtual void ShowCursor(bool show) = 0;
    // The update step in milliseconds (0 pauses the updates).
    virtual void SetFrameTime(float milliseconds) = 0;
    virtual void RequestQuit() = 0;

    // ---- pictures, fonts and animations ----
    virtual CImage* BlockTile(int code) const = 0; // codes above 77 give the wall tile
    virtual CImage* BackgroundTile(int n) const = 0; // 0..13
    virtual CImage* ShadowVariant(int t) const = 0; // 1..7
    virtual CImage* BallImage(int colour) const = 0; // 0..5
    virtual CImage* BallShadow() const = 0;
    virtual CImage* BurstFrame(int n) const = 0; // 0..5
    virtual CImage* ColourCarrier() const = 0;
    virtual CAnimation* Debris(int n) const = 0; // 0 or 1
    virtual CAnimation* Sparkle() const = 0;
    virtual CAnimation* Enemy() const = 0;
    virtual CBitmapFont* SmallFont() const = 0;
    virtual CBitmapFont* LargeFont() const = 0;
    virtual CBitmapFont* HotTipFont() const = 0;
    // What the player types into edit fields: dark on their white, as big as LargeFont.
    virtual CBitmapFont* FieldFont() const = 0;
    // The six ball colours and grey (6) as pixel values of the current page.
    virtual uint16_t Colour(int colour) const = 0;
    // Rebuilds the shadow variants and the empty-cell tile from background tile n (outside 0..13: 0).
    virtual void ApplyBackgroundNumber(int32_t n) = 0;

    // ---- sound ----
    virtual void PlaySound(GameSoundId sound) = 0;
    virtual void StopAll() = 0;
    // Sets "Volume" (percent, 0..100) and the sound system's volume at once.
    virtual void SetVolume(int32_t percent) = 0;

    // ---- settings ----
    // Writes the game variables to config.dat in the user folder now (atomically), as the
    // exit does. False when the file cannot be written.
    virtual bool SaveSettings() = 0;

    // ---- widget builders; parent null: the widget goes to the GUI manager ----
    virtual GfxButton* CreateImageButton(int32_t x, int32_t y, int32_t width, int32_t height, CImage* normal,
        CImage* hover, CImage* pressed, const std::string& caption, int32_t id, Component* parent)
        = 0;
    virtual GfxLabel* CreateLabel(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text,
        int32_t id, Component* parent, int32_t alignment)
        = 0;
    virtual Hottip* AttachHotTip(Component* target, const std::string& text, Component* parent) = 0;
    virtual Hottip* AttachHotTipById(int32_t id, const std::string& text, Component* parent) = 0;
    // The relay's handling of one GUI message: thump on a click, then the top screen.
    virtual bool HandleGuiMessage(GuiMessage* message) = 0;

    // ---- screens and game state ----
    virtual ScreenStack& Screens() = 0;
    virtual GameProgress& Progress() = 0;
    virtual ScoreTable& Scores() = 0;
    // Input, sound and flow for the rules (Playfield::SetHost).
    virtual RulesHost Host() = 0;
    virtual int32_t TickCounter() const = 0;
    virtual bool PreviewShown() const = 0;
    virtual void SetPreview(bool on) = 0;
    // The current profile's name ("LastProfile").
    virtual std::string ProfileName() const = 0;
};
