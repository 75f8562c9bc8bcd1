// ReplayScreen: opening a run, the viewer's keys, the stepping by speed, and the board with the strip drawn over it.
#include "screens/ReplayScreen.h"

#include "files/TextTable.h"
#include "game/GameFiles.h"
#include "game/GameProgress.h"
#include "game/Playfield.h"
#include "game/SafeName.h"
#include "graphics/BitmapFont.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/GfxPage.h"
#include "input/InputSystem.h"
#include "screens/BoardPainter.h"
#include "screens/GameScreen.h"
#include "screens/MenuKeys.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"

#include <algorithm>
#include <cstdio>

namespace {

// The most bytes a run file read may take: 1 << 24, that is 16,777,216. When the read fails,
// OfFile opens a refused viewer.
constexpr uint32_t kMaxRunBytes = 1u << 24;
// The most bytes read from the level file: 1 << 20, that is 1,048,576. When this read fails, found
// stays false and the run is opened without level bytes.
constexpr uint32_t kMaxLevelBytes = 1u << 20;

const TextTable& Texts()
{
    return TextTableStore::Instance().Find("Replay");
}

// Opens the run on its level file as the game reads it (the user folder's copy first). A
// run under way on a completed level gets its closing updates first.
RunCheckFailure OpenOnGameLevel(RunPlayer& player, const RunFile& run, bool finishCompleted)
{
    std::string bytes;
    // The set name is checked before any path is built from it. An unsafe name counts as not
    // found, so player.Open is given nullptr for the level.
    const bool found
        = IsSafePathName(run.set) && ReadFileBytes(Playfield::LevelPath(run.set, run.level), kMaxLevelBytes, bytes);
    LevelRecord level;
    // The closing updates are added only when the run checks as replayable against these very
    // bytes. Otherwise the run is opened as it stands, and player.Open reports why it cannot be
    // played.
    if (finishCompleted && found && CheckReplayable(run, &bytes, level) == RunCheckFailure::None)
        return player.Open(FinishCompletedRun(run, level), &bytes);
    return player.Open(run, found ? &bytes : nullptr);
}

std::unique_ptr<ReplayScreen> Opened(
    ScreenHost& app, const RunFile& run, bool finishCompleted, ReplayScreen::LeaveFunction onLeave)
{
    RunPlayer player;
    // The failure becomes the refusal text. None gives "", so the viewer is not refused.
    const RunCheckFailure failure = OpenOnGameLevel(player, run, finishCompleted);
    return std::make_unique<ReplayScreen>(
        app, std::move(player), ReplayScreen::RefusalText(true, failure), std::move(onLeave));
}

// Any of the keys newly pressed; every one is asked, so a press seen twice counts once.
bool AnyPressed(InputSystem& input, std::initializer_list<int> keys, int controllerRole)
{
    // WasPressed is called before the || is tested. Short-circuiting therefore never skips a key
    // once an earlier key or the controller has counted.
    bool pressed = ControllerPressed(input, controllerRole);
    for (const int key : keys)
        pressed = input.WasPressed(key) || pressed;
    return pressed;
}

} // namespace

ReplayScreen::ReplayScreen(ScreenHost& app, RunPlayer player, std::string refusal, LeaveFunction onLeave)
    : ScreenBase(app)
    , m_player(std::move(player))
    , m_refusal(std::move(refusal))
    , m_onLeave(std::move(onLeave))
{
}

std::unique_ptr<ReplayScreen> ReplayScreen::OfFile(ScreenHost& app, const std::string& path, LeaveFunction onLeave)
{
    std::string bytes, error;
    RunFile run;
    // A file that cannot be read or parsed still gives a viewer. It has an empty RunPlayer and
    // RefusalText(false, {}), which is texts 4 and 5.
    if (!ReadFileBytes(path, kMaxRunBytes, bytes) || !ParseRunFile(bytes, run, error))
        return std::make_unique<ReplayScreen>(app, RunPlayer {}, RefusalText(false, {}), std::move(onLeave));
    return OfRun(app, run, std::move(onLeave));
}

std::unique_ptr<ReplayScreen> ReplayScreen::OfRun(ScreenHost& app, const RunFile& run, LeaveFunction onLeave)
{
    return Opened(app, run, false, std::move(onLeave));
}

std::unique_ptr<ReplayScreen> ReplayScreen::OfCompletedLevel(
    ScreenHost& app, const RunFile& runSoFar, LeaveFunction onLeave)
{
    return Opened(app, runSoFar, true, std::move(onLeave));
}

std::string ReplayScreen::RefusalText(bool read, RunCheckFailure failure)
{
    // Text 5 is for a run that was not read. With read true, each failure picks its own text: a
    // level hash mismatch gives 6, another rules version 7, no ball start 26, and any other
    // failure 8. Text 4 heads every refusal.
    int reason = 5;
    if (read) {
        switch (failure) {
        case RunCheckFailure::None:
            return "";
        case RunCheckFailure::LevelHashDiffers:
            reason = 6;
            break;
        case RunCheckFailure::RulesVersionDiffers:
            reason = 7;
            break;
        case RunCheckFailure::NoBallStart:
            reason = 26;
            break;
        default:
            reason = 8;
            break;
        }
    }
    return Texts().Get(4) + "\n" + Texts().Get(reason);
}

int32_t ReplayScreen::StepMs() const
{
    return DifficultyFor(m_player.Run().difficulty).stepMs;
}

bool ReplayScreen::Enter()
{
    // What the game was playing stops: the viewer has sounds of its own to none.
    m_app.StopAll();
    m_app.ShowCursor(false);
    // Each update step becomes the run's own difficulty step, so one player Step per update step
    // plays at 1x.
    m_app.SetFrameTime(static_cast<float>(StepMs()));
    return true;
}

void ReplayScreen::Leave()
{
    // Puts back a 20 ms update step and shows the cursor again, which Enter had hidden.
    m_app.SetFrameTime(20.0f);
    m_app.ShowCursor(true);
}

void ReplayScreen::Close()
{
    // m_closed makes a second Close do nothing. The leave function is moved into a local before
    // Pop, because Pop may delete this viewer; only the local is touched afterwards.
    if (m_closed)
        return;
    m_closed = true;
    LeaveFunction onLeave = std::move(m_onLeave);
    m_app.Screens().Pop();
    if (onLeave)
        onLeave();
}

void ReplayScreen::StepOnce()
{
    // While playing, stepping is left to Advance.
    if (m_paused)
        m_player.Step();
}

void ReplayScreen::ChangeSpeed(int delta)
{
    // The speed is clamped to 0..5. The owed quarters are dropped so that a part-update left from
    // the old speed does not carry over.
    m_speed = std::clamp(m_speed + delta, 0, kSpeedCount - 1);
    m_quarters = 0;
}

void ReplayScreen::Restart()
{
    m_player.Restart();
    m_quarters = 0;
}

void ReplayScreen::Advance()
{
    if (m_paused || m_player.Finished())
        return;
    // Speed 0 adds 1 quarter per update step, so the player steps once every fourth update step.
    // Speed 5 adds 32 quarters, giving 8 Steps per update step. At speed 1 two update steps reach
    // 4 quarters: one Step, and the count returns to 0.
    m_quarters += kSpeedQuarters[m_speed];
    for (; m_quarters >= 4; m_quarters -= 4)
        m_player.Step();
}

void ReplayScreen::PollInput()
{
    // The viewer may be popped below: nothing of it is used afterwards.
    InputSystem& input = GetInputSystem();
    // On a refusal only leaving works. Escape, the controller's back, Enter, numpad Enter, Space
    // or the controller's south button all close the viewer.
    if (Refused()) {
        const bool confirm = AnyPressed(input, { KEY_ENTER, KEY_NUMPADENTER, KEY_SPACE }, PAD_SOUTH);
        if (BackPressed(input) || confirm)
            Close();
        return;
    }
    // Nothing runs after Close, since the viewer may have been popped. Keys are read before
    // Advance so a pause or speed change applies to this very update step.
    if (BackPressed(input))
        return Close();
    ReadKeys();
    Advance();
}

void ReplayScreen::ReadKeys()
{
    InputSystem& input = GetInputSystem();
    // Each group is tested on its own, so several actions can happen in one update step, in this
    // order.
    if (AnyPressed(input, { KEY_SPACE, KEY_P }, PAD_SOUTH))
        TogglePause();
    if (AnyPressed(input, { KEY_RIGHT, KEY_PERIOD }, PAD_RIGHT))
        StepOnce();
    if (AnyPressed(input, { KEY_UP, KEY_EQUALS, KEY_ADD }, PAD_RIGHT_SHOULDER))
        ChangeSpeed(1);
    if (AnyPressed(input, { KEY_DOWN, KEY_MINUS, KEY_SUBTRACT }, PAD_LEFT_SHOULDER))
        ChangeSpeed(-1);
    if (AnyPressed(input, { KEY_HOME, KEY_R }, PAD_NORTH))
        Restart();
}

std::string ReplayScreen::SpeedText(int speed)
{
    static const char* const kFactors[kSpeedCount] = { "0.25", "0.5", "1", "2", "4", "8" };
    // Clamping lets any int index the table. Text 3 is appended, so speed 2 gives "1" followed by
    // that text.
    return std::string(kFactors[std::clamp(speed, 0, kSpeedCount - 1)]) + Texts().Get(3);
}

void ReplayScreen::Draw(CGfxPage* page)
{
    // When refused or not opened, the page is filled black over 640x480, and the refusal is shown
    // with text 9 under it.
    if (Refused() || !m_player.Opened()) {
        CContextDescriptor(page, nullptr).FillAreaAlpha(0, 0, 640, 480, 0x000000, 255);
        GameScreen::DrawMessage(m_app, page, m_refusal + "\n" + Texts().Get(9));
        return;
    }
    Playfield& field = m_player.Sim().Field();
    // Drawing order: the board layers, the status bar, any level message and the complete banner,
    // then the strip, which lies over the board's top edge.
    BoardPainter::DrawCells(m_app, page, field, true);
    BoardPainter::DrawBall(m_app, page, field);
    BoardPainter::DrawSlides(m_app, page, field);
    BoardPainter::DrawEffects(m_app, page, field);
    const TextTable& game = TextTableStore::Instance().Find("Game");
    BoardPainter::DrawStatusBar(m_app, page, game.Get(0), game.Get(1), game.Get(2), game.Get(3), m_player.Run().level,
        field.score, field.lives, field.bonus);
    if (field.messageShowing)
        GameScreen::DrawMessage(m_app, page, field.level.Message());
    if (field.complete != 0)
        GameScreen::DrawCompleteBanner(m_app, page, game, field, StepMs());
    DrawStrip(page);
    // The result box is drawn only once the run has played to its end.
    if (m_player.Finished())
        DrawEnd(page);
}
