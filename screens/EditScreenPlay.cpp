// EditScreen: test play, the solvability check with its dialog, and the playback of a found solution.
#include "screens/EditScreen.h"

#include "files/ProgramPath.h"
#include "files/TextTable.h"
#include "game/Playfield.h"
#include "gui/Button.h"
#include "gui/Dialog.h"
#include "gui/GuiManager.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"
#include "screens/TestPlayScreen.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// True when at least one cell holds the ball start; test play needs one and refuses a level
// without it.
bool HasBallStart(const LevelRecord& level)
{
    return std::find(std::begin(level.cells), std::end(level.cells), uint16_t { CELL_BALL_START })
        != std::end(level.cells);
}

// 1234567 -> "1,234,567".
std::string Grouped(uint64_t n)
{
    // Puts a comma before each digit with a multiple of three digits after it. For "1234567" (7
    // digits) that is before i=1 (6 left) and i=4 (3 left); i=0 is skipped so no leading comma
    // appears, and "123" gets none.
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

void SetCaption(int32_t id, const std::string& text)
{
    // Does nothing when no widget has this id, for example after the check dialog has closed.
    if (Component* c = GuiManager::Instance().FindById(id))
        c->SetCaption(text);
}

} // namespace

void EditScreen::StartTestPlay()
{
    // The typed message is taken into the level and any paint stroke is ended first, so the play
    // sees the level as it is shown.
    SyncMessage();
    EndStroke();
    const LevelRecord& level = ThePlayfield().level;
    // Shows the same text entry as the NoBallStart verdict of the check.
    if (!HasBallStart(level)) {
        ShowNotice(m_texts->Get(26));
        return;
    }
    Play(nullptr);
}

void EditScreen::Play(const InputScript* solution)
{
    // The editor stays on the stack under the play with its widgets hidden; the play works
    // on a copy of the level.
    ShowWidgets(false);
    ScreenHost& app = m_app;
    // The play gets the current level and level number; the callback runs for every kind of end
    // and brings the editor's widgets back.
    app.Screens().Push(std::make_unique<TestPlayScreen>(
        app, ThePlayfield().level, app.Progress().level, [this](TestPlayScreen::End) { ShowWidgets(true); }, solution));
}

void EditScreen::StartCheck()
{
    SyncMessage();
    EndStroke();
    const TextTable& texts = *m_texts;
    GfxDialog* dialog = ScreenWidgets::OpenDialog(m_app, kCheckDialog, texts.Get(21), 150, 160, 340, 140);
    m_app.CreateLabel(10, 8, 316, 20, texts.Get(22), kCheckText, dialog, 0);
    m_app.CreateLabel(10, 34, 316, 20, "", kCheckCount, dialog, 0);
    ScreenWidgets::SmallButton(m_app, 230, 80, 96, 24, texts.Get(20), kCheckClose, dialog);
    if (GfxButton* show = ScreenWidgets::SmallButton(m_app, 10, 80, 96, 24, texts.Get(27), kCheckShow, dialog))
        show->SetVisible(false);
    // Clears the previous result. UINT64_MAX differs from any count, so the first poll always
    // writes the count caption, even for zero states.
    m_lastCheck = CheckResult();
    m_shownStates = UINT64_MAX;
    // Polled once at once so the count label is filled before the first frame.
    m_checker.Start(ThePlayfield().level);
    PollCheck();
}

void EditScreen::PollCheck()
{
    const TextTable& texts = *m_texts;
    const bool finished = m_checker.Finished();
    if (finished)
        m_lastCheck = m_checker.TakeResult();
    const uint64_t states = finished ? m_lastCheck.statesSearched : m_checker.StatesSearched();
    // The caption is rebuilt only when the count has changed since the last poll.
    if (states != m_shownStates) {
        m_shownStates = states;
        SetCaption(kCheckCount, FormatText(texts.Get(32).c_str(), Grouped(states).c_str()));
    }
    if (!finished)
        return;
    // The default 24 covers any verdict the switch does not list.
    int entry = 24;
    switch (m_lastCheck.verdict) {
    case CheckVerdict::Solvable:
        entry = 23;
        break;
    case CheckVerdict::Unsolvable:
        entry = 25;
        break;
    case CheckVerdict::LimitReached:
        entry = 24;
        break;
    case CheckVerdict::NoBallStart:
        entry = 26;
        break;
    case CheckVerdict::Cancelled:
        entry = 31;
        break;
    }
    SetCaption(kCheckText, texts.Get(entry));
    // Once finished, the close button gets text 28, and Show appears only for a solvable level.
    SetCaption(kCheckClose, texts.Get(28));
    if (m_lastCheck.verdict == CheckVerdict::Solvable)
        if (Component* show = GuiManager::Instance().FindById(kCheckShow))
            show->SetVisible(true);
}

void EditScreen::CloseCheck()
{
    // Cancel while searching: the search ends at once and the dialog goes with it.
    if (m_checker.Active()) {
        // A cancelled search still leaves a result: the Cancelled verdict and the states counted
        // so far.
        m_checker.Cancel();
        m_lastCheck = CheckResult();
        m_lastCheck.verdict = CheckVerdict::Cancelled;
        m_lastCheck.statesSearched = m_checker.StatesSearched();
    }
    GuiManager::Instance().CloseById(kCheckDialog);
}

void EditScreen::ShowSolution()
{
    GuiManager::Instance().CloseById(kCheckDialog);
    if (m_lastCheck.verdict != CheckVerdict::Solvable)
        return;
    Play(&m_lastCheck.solution);
}
