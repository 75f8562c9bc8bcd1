// RunRecorder: the masks answered to the rules, the run's ends and its events.
#include "game/RunRecorder.h"

#include "input/InputRecord.h"

#include <utility>

namespace {

// The bits the simulator reads as key code 57 (Space, and the speed key it defaults to).
constexpr uint8_t kSpaceBits = SIM_SPEED | SIM_SPACE;
// The rules' update counter runs 0..767, so the expected next value wraps at this count.
constexpr uint16_t kTicks = 768;

} // namespace

void RetryKill(Playfield& field)
{
    // Retry and RunPlayer's replay both call this, so a recorded retry and its replay change the
    // board the same way.
    field.KillBall();
    field.dying = 170;
}

void RunRecorder::SetHandlers(StartFn start, FinishFn finish)
{
    m_start = std::move(start);
    m_finish = std::move(finish);
}

RulesHost RunRecorder::Wrap(const RulesHost& game)
{
    m_game = game;
    // The recorder takes both the input and the flow places, and keeps the game's host in m_game
    // to pass calls on.
    return RulesHost { this, game.sound, this };
}

void RunRecorder::BeginUpdate(const Playfield& field)
{
    m_field = &field;
    m_controls = field.controls;
    // Ended lasts only until the end of the update in which the run ended; the next update starts
    // a new run.
    if (m_state == State::Ended)
        m_state = State::Idle;
    if (m_state == State::Idle) {
        m_run = RunFile {};
        if (m_start)
            m_start(m_run);
        // Lives and tick are set after the start handler, so the handler cannot change them.
        m_run.livesAtStart = static_cast<uint16_t>(field.lives);
        m_run.startTick = static_cast<uint16_t>(field.tick);
        m_startScore = field.score;
        // No previous mask, so a press of Escape or Space on the first update counts as new.
        m_previous = 0;
        m_state = State::Recording;
    } else if (m_state == State::Recording && field.tick != m_nextTick) {
        m_run.AppendEvent(RunEntry::kTick, static_cast<uint32_t>(field.tick));
    }
    m_nextTick = static_cast<uint16_t>((field.tick + 1) % kTicks);

    // The held keys as the simulator maps them; escape and space wait for the rules' question.
    m_keys = 0;
    m_used = 0;
    const RulesInput* input = m_game.input;
    // Outside Recording the mask stays 0; in Passing, IsDown and WasPressed ask the game directly.
    if (m_state != State::Recording || input == nullptr)
        return;
    const auto held = [input](int code, uint8_t bit) { return input->IsDown(code) ? bit : uint8_t { 0 }; };
    m_keys = held(m_controls.left, SIM_LEFT) | held(m_controls.right, SIM_RIGHT) | held(m_controls.up, SIM_UP)
        | held(m_controls.down, SIM_DOWN) | held(m_controls.speed, SIM_SPEED);
}

void RunRecorder::EndUpdate()
{
    if (m_state != State::Recording)
        return;
    // The mask includes the bits WasPressed set or cleared during this update.
    m_run.AppendKeys(m_keys);
    m_previous = m_keys;
    // From here no update is appended; keys pass through until Finish turns Passing into Ended.
    if (m_run.updates >= RunFile::kMaxUpdates)
        m_state = State::Passing;
}

uint8_t RunRecorder::MaskOf(int code) const
{
    uint8_t bits = 0;
    if (code == m_controls.left)
        bits |= SIM_LEFT;
    if (code == m_controls.right)
        bits |= SIM_RIGHT;
    if (code == m_controls.up)
        bits |= SIM_UP;
    if (code == m_controls.down)
        bits |= SIM_DOWN;
    // The speed key sets both speed and space bits, since the simulator reads them as one key.
    if (code == m_controls.speed)
        bits |= kSpaceBits;
    // Escape and Space count as themselves only when they are not also a control key.
    if (bits == 0 && code == KEY_ESCAPE)
        bits = SIM_ESCAPE;
    if (bits == 0 && code == KEY_SPACE)
        bits = kSpaceBits;
    return bits;
}

bool RunRecorder::IsDown(int code) const
{
    if (m_state == State::Passing)
        return m_game.input != nullptr && m_game.input->IsDown(code);
    if (m_state != State::Recording)
        return false;
    const uint8_t bits = MaskOf(code);
    // Marks the bits an answer depended on, so a later WasPressed in this update leaves them as
    // they were and the replayed mask gives the same answer.
    m_used |= bits;
    return (m_keys & bits) != 0;
}

bool RunRecorder::WasPressed(int code) const
{
    if (m_state == State::Passing)
        return m_game.input != nullptr && m_game.input->WasPressed(code);
    if (m_state != State::Recording || (code != KEY_ESCAPE && code != KEY_SPACE))
        return false;
    const uint8_t bits = code == KEY_ESCAPE ? uint8_t { SIM_ESCAPE } : kSpaceBits;
    if ((m_used & bits) == 0) {
        // The game's answer, shaped so that the mask gives it: newly pressed needs the bits
        // clear on the update before, not pressed needs them clear now (or set before).
        const bool pressed = m_game.input != nullptr && m_game.input->WasPressed(code) && (m_previous & bits) == 0;
        // If the game's answer is no press and the bits were clear before, they are cleared now,
        // dropping a held speed key; if they were set before, the answer is already false.
        if (pressed)
            m_keys |= code == KEY_ESCAPE ? uint8_t { SIM_ESCAPE } : uint8_t { SIM_SPACE };
        else if ((m_previous & bits) == 0)
            m_keys &= static_cast<uint8_t>(~bits);
        m_used |= bits;
    }
    // For example, Space newly pressed with previous 0 sets SIM_SPACE and answers true; pressed
    // again on the next update, previous has the bit, so the press is not passed on and the answer
    // is false.
    return (m_keys & bits) != 0 && (m_previous & bits) == 0;
}

void RunRecorder::Retry(Playfield& field)
{
    RetryKill(field);
    if (m_state == State::Recording)
        m_run.AppendEvent(RunEntry::kRetry, 0);
}

void RunRecorder::Finish(RunResult result, const Playfield& field, bool withThisUpdate)
{
    if (m_state != State::Recording) {
        // A capped level ends here without a saved run; Idle and Ended stay as they are.
        m_state = m_state == State::Passing ? State::Ended : m_state;
        return;
    }
    if (withThisUpdate) {
        // EndUpdate appends nothing once the state leaves Recording, so the ending update's keys
        // are added here.
        m_run.AppendKeys(m_keys);
        m_previous = m_keys;
    }
    m_state = State::Ended;
    m_run.DropTrailingEvents();
    // A run without updates is dropped without calling the finish handler.
    if (m_run.updates == 0)
        return;
    m_run.result = result;
    m_run.score = field.score - m_startScore;
    m_run.bonus = field.bonus;
    if (m_finish)
        m_finish(std::move(m_run));
    // The moved-from run is replaced, so Current shows an empty run.
    m_run = RunFile {};
}

void RunRecorder::Leave(const Playfield& field)
{
    Finish(RunResult::Left, field, false);
    // Whatever Finish left, the next update starts a new run.
    m_state = State::Idle;
}

void RunRecorder::PushPauseMenu()
{
    if (m_game.flow)
        m_game.flow->PushPauseMenu();
}

void RunRecorder::ShowGameOver()
{
    // Counted before Finish, which hands the run away.
    if (m_state == State::Recording)
        ++m_run.livesLost;
    if (m_field)
        Finish(RunResult::Died, *m_field, true);
    if (m_game.flow)
        m_game.flow->ShowGameOver();
}

void RunRecorder::ShowMastered()
{
    if (m_game.flow)
        m_game.flow->ShowMastered();
}

bool RunRecorder::NextLevel(Playfield& field)
{
    Finish(RunResult::Completed, field, true);
    // Finish runs before the game's NextLevel is handed the field, and the Ended state gives the
    // rest of this update no keys.
    return m_game.flow != nullptr && m_game.flow->NextLevel(field);
}

void RunRecorder::ReloadLevel(Playfield& field)
{
    // A life lost that is not the last is counted and the run goes on.
    if (m_state == State::Recording)
        ++m_run.livesLost;
    if (m_game.flow)
        m_game.flow->ReloadLevel(field);
    else
        field.StartLevel();
}
