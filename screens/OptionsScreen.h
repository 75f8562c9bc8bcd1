// OptionsScreen: volume, difficulty, background pattern and the five control keys, as a screen or over the paused game.
#pragma once

#include "screens/ScreenBase.h"

#include <cstdint>
#include <string>

class GfxListCtrl;

// Every change takes effect at once in the game variables (the one place the settings
// live); config.dat is written when the screen closes. A key is chosen by a double click on
// its row of the key list (or Enter on the selected row) and then the first key, mouse
// button other than the left one or controller button or direction that goes down.
class OptionsScreen : public ScreenBase {
public:
    // Widget ids of the screen.
    static constexpr int32_t kPanel = 45;
    static constexpr int32_t kBack = 1;
    static constexpr int32_t kVolumeDown = 7;
    static constexpr int32_t kVolumeUp = 8;
    static constexpr int32_t kEasier = 9;
    static constexpr int32_t kHarder = 10;
    static constexpr int32_t kPreviousPattern = 43;
    static constexpr int32_t kNextPattern = 44;
    static constexpr int32_t kVolumeLabel = 34;
    static constexpr int32_t kDifficultyLabel = 33;
    static constexpr int32_t kKeyList = 24;
    static constexpr int32_t kGhostPrevious = 46;
    static constexpr int32_t kGhostNext = 47;
    static constexpr int32_t kGhostLabel = 48;

    // overlay: opened from the pause menu over the running game (PauseScreen::kPanel).
    OptionsScreen(ScreenHost& app, bool overlay);

    bool Enter() override;
    // Closes the panel, lets the GUI take input again and saves the settings.
    void Leave() override;
    // The menu background and the pattern preview; over the game nothing.
    void Draw(CGfxPage* page) override;
    // The key capture while a key is awaited; nothing otherwise (Escape means nothing here).
    void PollInput() override;
    bool HandleEvent(GuiMessage* message) override;

    // The variables that hold the keys of the key list's rows 0..4.
    static constexpr const char* kControlNames[5]
        = { "ControlLeft", "ControlRight", "ControlUp", "ControlDown", "ControlSpeed" };
    // The "Options" entry that names a difficulty (7, 6, 5 for 0, 1, 2), or -1 for a value
    // without a name.
    static int32_t DifficultyEntry(int32_t difficulty);

    // Over the paused game: the backdrop over the board (0x00RRGGBB at alpha 0..255), the
    // frame kPanelMargin pixels inside the board, and the back button's top, which keeps it
    // off the status bar (from y 440).
    static constexpr uint32_t kBackdrop = 0x0A0E1A;
    static constexpr uint32_t kBackdropAlpha = 224;
    static constexpr uint32_t kPanelFrame = 0x5A6684;
    static constexpr int32_t kPanelMargin = 6;
    static constexpr int32_t kOverlayBackTop = 382;

    bool Overlay() const { return m_overlay; }
    bool WaitingForKey() const { return m_waiting; }

private:
    GfxListCtrl* KeyList() const;
    // Column 1 of every row: the name of the row's key.
    void FillKeyNames();
    void ShowVolume();
    void ShowDifficulty(int32_t difficulty);
    // The "Options" entry naming the ghost choice: Off, My best or Chosen run.
    void ShowGhost();
    void StartCapture(int32_t row);
    void EndCapture(int code);

    bool m_overlay;
    bool m_waiting = false;
    // The capture takes a key only after everything held when it began was let go, so the
    // Enter or controller button that began it is not taken as the new key.
    bool m_released = false;
    int32_t m_row = -1;
    // The chosen run "Ghost" named when the screen opened: it stays in the cycle while open.
    std::string m_chosenRun;
};
