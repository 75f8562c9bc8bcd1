// TestPlayScreen: plays a level from memory with the normal rules - the editor's test play and its solution playback.
#pragma once

#include "game/InputScript.h"
#include "game/LevelRecord.h"
#include "game/Simulation.h"
#include "screens/ScreenBase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The level runs in a simulation of its own, so the playfield that the editor works on is
// never touched: whatever happens here, the edit is intact afterwards. The screen is pushed
// over the editor and pops itself when the level is complete (its bonus paid), the last
// life is gone, or Escape asks for the pause (there is no pause menu here: Escape leaves).
// Then it calls its end function, once, after it was popped. A screen popped from outside
// (the game closing) does not call it. A level the player completes here is kept as a run of
// the profile in the user folder's runs (RunStore), as in play mode, under the set and level
// being edited: it proves the level when the set is published while the file is the one played.
class TestPlayScreen : public ScreenBase {
public:
    enum class End { Completed, Died, Left };
    using EndFunction = std::function<void(End)>;

    // levelNumber is only shown. With a solution its keys drive the ball from the first
    // update on (the keyboard's Escape still leaves), with three lives as the check
    // replayed it; without one the player steers, with the lives of the difficulty.
    TestPlayScreen(ScreenHost& app, const LevelRecord& level, int32_t levelNumber, EndFunction onEnd,
        const InputScript* solution = nullptr);

    // False when the level has no ball start.
    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    void PollInput() override;

    const Simulation& Run() const { return m_sim; }
    bool PlayingBack() const { return m_playback; }

    // Updates the playback goes on without keys after the solution's last one.
    static constexpr uint64_t kPlaybackTail = 1000;
    // The replay's tag: top of its text in page pixels, and the box's margin beside the text.
    static constexpr int32_t kReplayTop = 10;
    static constexpr int32_t kReplayPad = 10;

private:
    uint8_t KeyboardKeys() const;
    void PlayNewSounds();
    void Finish(End end);
    // The player's completed test play, recorded from the keys it took and kept by RunStore.
    void KeepRun() const;
    // The tag that says the ball follows the solution, not the player.
    void DrawReplayNote(CGfxPage* page);

    std::string m_levelBytes;
    int32_t m_lives;
    Simulation m_sim;
    int32_t m_levelNumber;
    InputScript m_played; // the keys of every update so far (not in playback)
    EndFunction m_onEnd;
    bool m_playback = false;
    std::vector<uint8_t> m_solution;
    std::array<uint32_t, static_cast<size_t>(GameSound::Count)> m_soundsHeard {};
    bool m_bonusLooping = false;
    bool m_finished = false;
};
