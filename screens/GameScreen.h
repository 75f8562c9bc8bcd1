// GameScreen: plays the levels of the current set - runs the rules every update and draws the board.
#pragma once

#include "screens/ScreenBase.h"

class TextTable;

class GameScreen : public ScreenBase {
public:
    explicit GameScreen(CGameApp& app);

    // Starts a game on the current set and level; false when the level has no ball start.
    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    void PollInput() override;
    // A click from id 17 (the pause menu's retry) kills the ball: the life goes 30 updates later.
    bool HandleEvent(GuiMessage* message) override;

    // Lines of the level message, each centred, the first at y 210 (large font).
    static void DrawMessage(CGameApp& app, CGfxPage* page, const std::string& message);

private:
    const TextTable* m_texts = nullptr;
};
