// ReplayScreen: the replay viewer - a recorded run played through the rules on the game's board, with its control
// strip.
#pragma once

#include "game/RunPlayer.h"
#include "screens/ScreenBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The run is replayed by a RunPlayer (the rules, as the verification replays them) and drawn
// as the game screen draws play, with a strip over the board's top edge: playing or paused,
// the speed, the progress and time, and the keys held on the current update. The viewer
// writes nothing: no progress, scores or runs. At the end it stays on the last frame with
// the result until the player leaves or restarts. A run that cannot be replayed faithfully
// (unreadable, another level or other rules) is refused with a notice instead.
//
// Keys: Space or P pause and play; Right or '.' one update on (paused); Up, '+' and Down,
// '-' change the speed; Home or R restart; Escape leaves (Enter too, on a refusal). A
// controller: south (A) pauses, the d-pad's right steps, the shoulders change the speed,
// north (Y) restarts, east (B) leaves.
class ReplayScreen : public ScreenBase {
public:
    // Called after the viewer popped itself.
    using LeaveFunction = std::function<void()>;

    // Speeds in quarters of an update per update step: 0.25x, 0.5x, 1x, 2x, 4x, 8x.
    static constexpr int kSpeedCount = 6;
    static constexpr int32_t kSpeedQuarters[kSpeedCount] = { 1, 2, 4, 8, 16, 32 };
    static constexpr int kNormalSpeed = 2;
    // The control strip over the board's top edge.
    static constexpr int32_t kStripHeight = 24;

    ReplayScreen(ScreenHost& app, RunPlayer player, std::string refusal, LeaveFunction onLeave);
    // The viewer on the run file at the program path, refused when it does not read.
    static std::unique_ptr<ReplayScreen> OfFile(ScreenHost& app, const std::string& path, LeaveFunction onLeave);
    static std::unique_ptr<ReplayScreen> OfRun(ScreenHost& app, const RunFile& run, LeaveFunction onLeave);
    // The viewer on the run under way on a completed level, its closing updates added
    // (FinishCompletedRun): the level-complete banner's Watch.
    static std::unique_ptr<ReplayScreen> OfCompletedLevel(
        ScreenHost& app, const RunFile& runSoFar, LeaveFunction onLeave);
    // Why the run cannot be played back, from the text table "Replay" ("" when it can).
    static std::string RefusalText(bool read, RunCheckFailure failure);

    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    void PollInput() override;

    void TogglePause() { m_paused = !m_paused; }
    // One update on; only while paused.
    void StepOnce();
    void ChangeSpeed(int delta);
    void Restart();
    // What one update step of the game does: the updates the speed asks for (none paused).
    void Advance();
    // Pops the viewer and calls its leave function.
    void Close();

    bool Refused() const { return !m_refusal.empty(); }
    const std::string& Refusal() const { return m_refusal; }
    bool Paused() const { return m_paused; }
    int Speed() const { return m_speed; }
    const RunPlayer& Player() const { return m_player; }
    // The update step the run was played at (its difficulty's).
    int32_t StepMs() const;
    // "0.25x" ... "8x".
    static std::string SpeedText(int speed);

private:
    void ReadKeys();
    void DrawStrip(CGfxPage* page);
    void DrawKeyMarks(CGfxPage* page, int32_t left);
    void DrawEnd(CGfxPage* page);

    RunPlayer m_player;
    std::string m_refusal;
    LeaveFunction m_onLeave;
    bool m_paused = false;
    bool m_closed = false;
    int m_speed = kNormalSpeed;
    int32_t m_quarters = 0; // updates owed, in quarters
};
