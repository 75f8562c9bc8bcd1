// RunRecorder: stands between the game's input and flow and the rules, and records each level played as a RunFile.
#pragma once

#include "game/InputScript.h"
#include "game/Playfield.h"
#include "game/RulesHost.h"
#include "game/RunFile.h"

#include <cstdint>
#include <functional>

// The rules see the game's keys through this recorder, answered exactly as a Simulation
// answers from the recorded SimKey masks: a key counts as newly pressed when its bit is set
// and was clear on the update before. So the simulator replays every recorded run to the
// same outcome, updates and score.
//
// How a mask is formed: the steering and speed bits are the control keys held. The escape
// and space bits are set only on the update the game reports them newly pressed (Escape
// also as a controller's back button); a press that the key-script form cannot tell from
// holding the key (the same key newly pressed on two updates in a row) is not passed on.
// While the level message asks for Space, the speed bit is cleared unless Space was newly
// pressed (the rules read no steering then), so a speed key held since the last level does
// not hide the message.
//
// A run begins on the first update after the level started and ends with the level: on
// NextLevel (completed, the rest of that update then sees no key, so the next level starts
// as a fresh Simulation does), on ShowGameOver (died) or on Leave. A lost life that is not
// the last continues the run. Between updates the game may stand still (pause menu) while
// the update counter goes on, and the pause menu's retry may kill the ball: both are
// recorded as events.
class RunRecorder final : public RulesInput, public RulesFlow {
public:
    // Fills the header of a run about to begin: set, level, difficulty, profile, hash, date.
    using StartFn = std::function<void(RunFile&)>;
    // Receives each finished run.
    using FinishFn = std::function<void(RunFile&&)>;

    void SetHandlers(StartFn start, FinishFn finish);
    // The host the rules get: this recorder for input and flow over the game's, the game's
    // sound as it is.
    [[nodiscard]] RulesHost Wrap(const RulesHost& game);

    // Around every call of Playfield::UpdateRules, after the game set controls and counters.
    void BeginUpdate(const Playfield& field);
    void EndUpdate();
    // The pause menu's retry, before the next update: kills the ball as RetryKill does.
    void Retry(Playfield& field);
    // The game screen closes: a run under way ends as left.
    void Leave(const Playfield& field);

    bool Recording() const { return m_state == State::Recording; }
    const RunFile& Current() const { return m_run; }

    // RulesInput.
    bool IsDown(int code) const override;
    bool WasPressed(int code) const override;
    // RulesFlow.
    void PushPauseMenu() override;
    void ShowGameOver() override;
    void ShowMastered() override;
    bool NextLevel(Playfield& field) override;
    void ReloadLevel(Playfield& field) override;

private:
    enum class State {
        Idle, // the next update begins a run
        Recording,
        Ended, // the run ended inside this update: no key until it is over
        Passing, // the run grew past RunFile::kMaxUpdates: keys pass unrecorded until the level ends
    };
    void Finish(RunResult result, const Playfield& field, bool withThisUpdate);
    uint8_t MaskOf(int code) const;

    RulesHost m_game;
    StartFn m_start;
    FinishFn m_finish;
    State m_state = State::Idle;
    RunFile m_run;
    const Playfield* m_field = nullptr;
    ControlKeys m_controls;
    int32_t m_startScore = 0;
    uint16_t m_nextTick = 0;
    // This update's mask, the bits an answer has depended on, and the last update's mask.
    mutable uint8_t m_keys = 0;
    mutable uint8_t m_used = 0;
    uint8_t m_previous = 0;
};

// What the pause menu's retry does to the board: the ball dies (if alive) and the life goes
// 30 updates later.
void RetryKill(Playfield& field);
