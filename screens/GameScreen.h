// GameScreen: plays the levels of the current set - runs the rules every update and draws the board.
#pragma once

#include "screens/ScreenBase.h"

#include <cstdint>
#include <string>
#include <vector>

class CBitmapFont;

class TextTable;

class GameScreen : public ScreenBase {
public:
    explicit GameScreen(ScreenHost& app);

    // Starts a game on the current set and level; false when the level has no ball start.
    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    void PollInput() override;
    // A click from id 17 (the pause menu's retry) kills the ball: the life goes 30 updates later.
    bool HandleEvent(GuiMessage* message) override;

    // Widest line of the level message in pixels.
    static constexpr int32_t kMessageWidth = 600;
    // The level message in the large font, each line centred, the first at y 210. A line
    // break in the text starts a new line; a line wider than kMessageWidth wraps at blanks.
    static void DrawMessage(ScreenHost& app, CGfxPage* page, const std::string& message);
    static std::vector<std::string> MessageLines(const CBitmapFont& font, const std::string& message, int32_t width);

private:
    const TextTable* m_texts = nullptr;
};
