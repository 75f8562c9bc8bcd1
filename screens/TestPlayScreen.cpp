// TestPlayScreen: keys into the simulation, its sounds out to the game, drawing like the game screen.
#include "screens/TestPlayScreen.h"

#include "base/Debug.h"
#include "files/TextTable.h"
#include "game/GameProgress.h"
#include "game/Playfield.h"
#include "game/RunStore.h"
#include "game/ScriptRun.h"
#include "graphics/BitmapFont.h"
#include "input/InputSystem.h"
#include "screens/BoardPainter.h"
#include "screens/GameScreen.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

int32_t PlayerLives(ScreenHost& app, bool playback)
{
    // Playback always gets three lives; otherwise the lives come from the current difficulty.
    return playback ? 3 : DifficultyFor(app.GameVariables().GetInt("Difficulty")).lives;
}

} // namespace

TestPlayScreen::TestPlayScreen(
    ScreenHost& app, const LevelRecord& level, int32_t levelNumber, EndFunction onEnd, const InputScript* solution)
    : ScreenBase(app)
    , m_levelBytes(LevelRecordBytes(level))
    , m_lives(PlayerLives(app, solution != nullptr))
    , m_sim(level, 1, m_lives)
    , m_levelNumber(levelNumber)
    , m_onEnd(std::move(onEnd))
    , m_playback(solution != nullptr)
{
    if (solution)
        m_solution = solution->Expand();
}

bool TestPlayScreen::Enter()
{
    // Playback runs at 20 ms per step, the rate Leave restores; test play uses the difficulty's
    // step. The result is the simulation's Start.
    int32_t stepMs = 20;
    if (!m_playback)
        stepMs = DifficultyFor(m_app.GameVariables().GetInt("Difficulty")).stepMs;
    m_app.SetFrameTime(static_cast<float>(stepMs));
    m_app.ShowCursor(false);
    return m_sim.Start();
}

void TestPlayScreen::Leave()
{
    // Undoes Enter: the sounds stop, the frame time goes back to 20 ms and the cursor shows again,
    // however the screen was popped.
    if (RulesSound* sound = m_app.Host().sound)
        sound->StopAll();
    m_app.SetFrameTime(20.0f);
    m_app.ShowCursor(true);
}

uint8_t TestPlayScreen::KeyboardKeys() const
{
    // A key that went down and up again between two updates still counts as held once.
    InputSystem& input = GetInputSystem();
    // The mask comes from the profile's control keys, read anew each update, plus Space, which is
    // fixed.
    auto held = [&input](int code) { return input.IsDown(code) || input.WasPressed(code); };
    const ControlKeys keys = GameSettings::Read(m_app.GameVariables()).controls;
    uint8_t mask = 0;
    if (held(keys.left))
        mask |= SIM_LEFT;
    if (held(keys.right))
        mask |= SIM_RIGHT;
    if (held(keys.up))
        mask |= SIM_UP;
    if (held(keys.down))
        mask |= SIM_DOWN;
    if (held(keys.speed))
        mask |= SIM_SPEED;
    if (held(KEY_SPACE))
        mask |= SIM_SPACE;
    return mask;
}

void TestPlayScreen::PlayNewSounds()
{
    RulesSound* sound = m_app.Host().sound;
    for (int s = 0; s < static_cast<int>(GameSound::Count); ++s) {
        const auto id = static_cast<GameSound>(s);
        const uint32_t heard = m_sim.SoundsPlayed(id);
        // Only a change in a sound's counter plays it, once per update: a counter going from 3 to
        // 5 plays the sound one time. BonusTick is left out here because it loops.
        if (heard != m_soundsHeard[static_cast<size_t>(s)] && sound && id != GameSound::BonusTick)
            sound->Play(id);
        m_soundsHeard[static_cast<size_t>(s)] = heard;
    }
    // The looping tick starts or stops only when the simulation's flag changes.
    if (m_sim.BonusTickLooping() != m_bonusLooping && sound) {
        if (m_sim.BonusTickLooping())
            sound->Loop(GameSound::BonusTick);
        else
            sound->Stop(GameSound::BonusTick);
    }
    m_bonusLooping = m_sim.BonusTickLooping();
}

void TestPlayScreen::PollInput()
{
    // After Finish the screen is popped but still alive until the stack collects it, so later
    // calls must do nothing.
    if (m_finished)
        return;
    // Escape is the keyboard's in both modes; the rules see it as their pause request.
    uint8_t keys = GetInputSystem().WasPressed(KEY_ESCAPE) ? SIM_ESCAPE : 0;
    if (m_playback) {
        const uint64_t update = m_sim.Updates();
        // With 500 solution keys, updates 0 to 499 take them, updates 500 to 1499 step with no
        // keys, and update 1500 ends the playback as Left.
        if (update < m_solution.size())
            keys |= m_solution[update];
        else if (update >= m_solution.size() + kPlaybackTail)
            return Finish(End::Left);
    } else {
        keys |= KeyboardKeys();
        // Escape is recorded too, so m_played holds exactly the keys the simulation stepped with.
        m_played.Append(keys);
    }
    // A pause request counted during this step means Escape: the screen leaves.
    const uint32_t pauses = m_sim.PauseRequests();
    m_sim.Step(keys);
    PlayNewSounds();
    if (m_sim.Outcome() == SimOutcome::Completed)
        Finish(End::Completed);
    else if (m_sim.Outcome() == SimOutcome::Died)
        Finish(End::Died);
    else if (m_sim.PauseRequests() != pauses)
        Finish(End::Left);
}

void TestPlayScreen::Finish(End end)
{
    // The end function and the host are taken out before Pop, and the function is called only
    // after the screen is off the stack, so it sees the screen below on top.
    m_finished = true;
    if (end == End::Completed && !m_playback)
        KeepRun();
    EndFunction onEnd = std::move(m_onEnd);
    ScreenHost& app = m_app;
    app.Screens().Pop();
    if (onEnd)
        onEnd(end);
}

void TestPlayScreen::KeepRun() const
{
    const std::string& set = m_app.Progress().set;
    const RunFile header = NewRun(set, m_levelNumber, m_app.GameVariables().GetInt("Difficulty"), m_app.ProfileName());
    // A run that does not replay to the same end is not saved; both failures are only logged, and
    // the test play still ends normally.
    const std::optional<RunFile> run = RecordScriptRun(m_levelBytes, m_played, header, m_lives);
    if (!run)
        DebugPrint("test play: the run of %s %d does not replay; not kept\n", set.c_str(), m_levelNumber);
    else if (!RunStore::Save(*run))
        DebugPrint("test play: the run of %s %d cannot be kept\n", set.c_str(), m_levelNumber);
}

void TestPlayScreen::Draw(CGfxPage* page)
{
    Playfield& field = m_sim.Field();
    // The layers go from the board up: cells, ball, slides and effects, then the status bar, the
    // level message and the replay tag on top.
    BoardPainter::DrawCells(m_app, page, field, true);
    BoardPainter::DrawBall(m_app, page, field);
    BoardPainter::DrawSlides(m_app, page, field);
    BoardPainter::DrawEffects(m_app, page, field);
    const TextTable& texts = TextTableStore::Instance().Find("Game");
    BoardPainter::DrawStatusBar(m_app, page, texts.Get(0), texts.Get(1), texts.Get(2), texts.Get(3), m_levelNumber,
        field.score, field.lives, field.bonus);
    if (field.messageShowing)
        GameScreen::DrawMessage(m_app, page, field.level.Message());
    if (m_playback)
        DrawReplayNote(page);
}

void TestPlayScreen::DrawReplayNote(CGfxPage* page)
{
    CBitmapFont* font = m_app.LargeFont();
    if (!font)
        return;
    // Nobody steers this ball: a tag at the top of the board says so all the time.
    const std::string text = TextTableStore::Instance().Find("Edit").Get(33);
    // The text is at most kBoardWidth - 40 wide and centred on the board; the box reaches 10
    // pixels beyond it on each side and 3 above and below, from y 7 to 13 plus the font height.
    const int32_t width = std::min(font->TextWidth(text.c_str()), kBoardWidth - 4 * kReplayPad);
    const int32_t left = (kBoardWidth - width) / 2;
    const int32_t height = font->TextHeight(nullptr);
    GameScreen::DrawBackingBox(
        page, { left - kReplayPad, kReplayTop - 3, left + width + kReplayPad, kReplayTop + height + 3 });
    ScreenWidgets::DrawTextIn(*font, page, left, kReplayTop, left + width, text, "replay note");
}
