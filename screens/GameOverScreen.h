// GameOverScreen: the end of a game over the frozen board, with name entry for a new high score.
#pragma once

#include "screens/ScreenBase.h"

#include <cstdint>

class GameOverScreen : public ScreenBase {
public:
    // How the game ended: the title says so.
    enum class Ending { LivesLost, Mastered };

    // Widget ids of the screen (the name's label and field only after a new high score).
    static constexpr int32_t kTitle = 50;
    static constexpr int32_t kNameLabel = 18;
    static constexpr int32_t kNameField = 19;
    static constexpr int32_t kOkButton = 14;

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
