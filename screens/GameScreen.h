// GameScreen: plays the levels of the current set - runs the rules every update and draws the board.
#pragma once

#include "game/GhostRun.h"
#include "game/RunRecorder.h"
#include "gui/GuiEvent.h"
#include "screens/ScreenBase.h"

#include <cstdint>
#include <string>
#include <vector>

class CBitmapFont;

class Playfield;
class TextTable;

class GameScreen : public ScreenBase {
public:
    explicit GameScreen(ScreenHost& app);

    // Starts a game on the current set and level; false when the level has no ball start.
    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    void PollInput() override;
    // A click of the pause menu's retry (PauseScreen::kRetry) kills the ball: the life goes 30 updates later.
    bool HandleEvent(GuiMessage* message) override;

    // Widest line of the level message in pixels.
    static constexpr int32_t kMessageWidth = 600;
    // Top of the first message line, and the backing box's margin around the text in pixels.
    static constexpr int32_t kMessageTop = 210;
    static constexpr int32_t kMessagePadX = 12;
    static constexpr int32_t kMessagePadY = 6;
    // The backing box: a fill (0x00RRGGBB at alpha 0..255) and a two-pixel frame.
    static constexpr uint32_t kMessageBack = 0x0C1020;
    static constexpr uint32_t kMessageBackAlpha = 224;
    static constexpr uint32_t kMessageFrame = 0xC8D2E6;
    static constexpr uint32_t kMessageFrameShade = 0x283450;
    // The translucent dark box with its two-pixel frame that text over the board stands on.
    static void DrawBackingBox(CGfxPage* page, const GuiRect& box);
    // The level message in the large font, each line centred, the first at kMessageTop, on
    // a backing box around all lines (none for an empty message). A line break in the text
    // starts a new line; a line wider than kMessageWidth wraps at blanks.
    static void DrawMessage(ScreenHost& app, CGfxPage* page, const std::string& message);
    // The backing box, in page pixels, for text of that size centred on the 640-pixel page.
    static GuiRect MessageBackingBox(int32_t textWidth, int32_t textHeight);
    static std::vector<std::string> MessageLines(const CBitmapFont& font, const std::string& message, int32_t width);

    // The level-complete banner: a box over the board's centre with the title and the
    // level's score (rising while the bonus is paid), the bonus it earned and the time the
    // ball was in play, counted in update steps of stepMs.
    static constexpr int32_t kBannerWidth = 300;
    static constexpr int32_t kBannerHeight = 124;
    static void DrawCompleteBanner(
        ScreenHost& app, CGfxPage* page, const TextTable& texts, const Playfield& field, int32_t stepMs);
    static GuiRect CompleteBannerBox();
    // The hint under the banner: the key that watches the level just played.
    static void DrawWatchHint(ScreenHost& app, CGfxPage* page);
    // "m:ss.t" of the updates at stepMs milliseconds each.
    static std::string PlayTime(uint32_t updates, int32_t stepMs);
    // "m:ss.t" (decimals 1) or "m:ss.cc" (2) of the updates at stepMs milliseconds each.
    static std::string ClockText(uint32_t updates, int32_t stepMs, int decimals);

    // The ghost racing the player (tests).
    const GhostRun& Ghost() const { return m_ghost; }

private:
    // W (or a controller's west button) while the banner shows: the replay viewer on the
    // level just played; the game goes on when it closes. True when it opened.
    bool WatchRequested();

    const TextTable* m_texts = nullptr;
    int32_t m_stepMs = 20;
    // Begins the ghost the variable "Ghost" asks for on the level of the run just begun.
    void BeginGhost(const RunFile& header);

    // Every level played here is recorded into the run store (game/RunStore.h) and counted
    // in the profile's records (game/PlayRecords.h).
    RunRecorder m_recorder;
    // The run that races the player, one update for each of the game's (game/GhostChoice.h).
    GhostRun m_ghost;
};
