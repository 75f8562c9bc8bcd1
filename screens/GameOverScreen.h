// GameOverScreen: the end of a game over the frozen board, with name entry for a new high score.
#pragma once

#include "screens/ScreenBase.h"

class GameOverScreen : public ScreenBase {
public:
    // How the game ended: the title says so.
    enum class Ending { LivesLost, Mastered };

    explicit GameOverScreen(ScreenHost& app, Ending ending = Ending::LivesLost);

    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    void PollInput() override;
    bool HandleEvent(GuiMessage* message) override;

    bool Qualified() const { return m_qualified; }

private:
    // Inserts the score under the typed name and writes scores.dat (once).
    void EnterName();
    void BackToMenu();

    Ending m_ending;
    bool m_qualified = false;
    bool m_saved = false;
};
