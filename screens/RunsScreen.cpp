// RunsScreen: the list of a level's runs from the run store, and its Watch, Race and Back buttons.
#include "screens/RunsScreen.h"

#include "files/ProgramPath.h"
#include "files/TextTable.h"
#include "game/GameProgress.h"
#include "game/RunStore.h"
#include "graphics/BitmapFont.h"
#include "graphics/Image.h"
#include "gui/GuiEvent.h"
#include "gui/GuiManager.h"
#include "gui/ListCtrl.h"
#include "gui/Screen.h"
#include "input/InputSystem.h"
#include "screens/GameScreen.h"
#include "screens/ListLook.h"
#include "screens/MenuKeys.h"
#include "screens/ReplayScreen.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"

#include <algorithm>
#include <ctime>

namespace {

const TextTable& Texts()
{
    // The same "Replay" table as the viewer's. This screen uses texts 12 to 25 and the result
    // texts 0 to 2.
    return TextTableStore::Instance().Find("Replay");
}

void ShowPanel(bool on)
{
    // The panel is found by id. When it is not there, nothing happens. Watch hides it, and the
    // viewer's leave function shows it again.
    if (Component* panel = GuiManager::Instance().FindById(RunsScreen::kPanel))
        panel->SetVisible(on);
}

} // namespace

RunsScreen::RunsScreen(ScreenHost& app, std::string set, int level, BackFunction onBack)
    : ScreenBase(app)
    , m_set(std::move(set))
    , m_level(level)
    , m_onBack(std::move(onBack))
{
}

std::vector<std::string> RunsScreen::RowOf(const RunFile& run, bool best)
{
    // When localtime_r fails, the date cell stays empty. Otherwise it reads year-month-day
    // hour:minute in local time.
    char date[32] = "";
    const std::time_t when = static_cast<std::time_t>(run.date);
    std::tm local {};
    if (localtime_r(&when, &local))
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local);
    // The result index is 0 for completed, 1 for died and 2 for anything else. These are the same
    // texts the viewer's end box shows.
    const int result = run.result == RunResult::Completed ? 0 : (run.result == RunResult::Died ? 1 : 2);
    // Only the best run gets the mark text 18; the others get an empty first cell. The time comes
    // from the update count and the step of the run's difficulty.
    return { best ? Texts().Get(18) : std::string(), date, Texts().Get(result), std::to_string(run.score),
        GameScreen::PlayTime(run.updates, DifficultyFor(run.difficulty).stepMs) };
}

GfxListCtrl* RunsScreen::List() const
{
    // Looked up by id on every call. The result is null when no widget has that id or it is not a
    // GfxListCtrl.
    return dynamic_cast<GfxListCtrl*>(GuiManager::Instance().FindById(kList));
}

bool RunsScreen::Enter()
{
    const TextTable& texts = Texts();
    // The panel covers the whole 640x480 page. The list and the buttons are its children, and
    // Leave closes the panel by id.
    Screen* panel = GuiManager::Instance().AddChild(std::make_unique<Screen>(0, 0, 640, 480, kPanel));
    auto list = std::make_unique<GfxListCtrl>(40, 80, 560, 300, ListMouseSelects | ListShowHeader, kList);
    list->SetFont(m_app.LargeFont());
    ApplyListLook(m_app, *list);
    list->AddColumn("", 60, 0);
    list->AddColumn(texts.Get(14), 170, 0);
    list->AddColumn(texts.Get(15), 110, 0);
    list->AddColumn(texts.Get(16), 100, 0);
    list->AddColumn(texts.Get(17), -1, 0);
    GfxListCtrl* runs = panel->AddChild(std::move(list));
    // Fill finds the list by id through List(), so it can only run after the list has been added
    // to the panel.
    Fill();
    CImage* normal = m_app.LoadImage("gfx\\bigbutton1.igf");
    CImage* hover = m_app.LoadImage("gfx\\bigbutton2.igf");
    CImage* pressed = m_app.LoadImage("gfx\\bigbutton3.igf");
    m_app.CreateImageButton(40, 410, 100, 50, normal, hover, pressed, texts.Get(19), kWatch, panel);
    m_app.CreateImageButton(240, 410, 100, 50, normal, hover, pressed, texts.Get(20), kRace, panel);
    m_app.CreateImageButton(440, 410, 100, 50, normal, hover, pressed, texts.Get(21), kBack, panel);
    m_app.AttachHotTip(runs, texts.Get(12), panel);
    m_app.AttachHotTipById(kWatch, texts.Get(22), panel);
    m_app.AttachHotTipById(kRace, texts.Get(23), panel);
    m_app.AttachHotTipById(kBack, texts.Get(24), panel);
    // The first row is selected so that Watch and Race work without a click. An empty list stays
    // unselected, and Selected then gives "".
    if (runs->GetCount() > 0)
        runs->SetSelection(0);
    return true;
}

void RunsScreen::Leave()
{
    GuiManager::Instance().CloseById(kPanel);
}

void RunsScreen::Fill()
{
    GfxListCtrl* list = List();
    if (!list)
        return;
    list->Clear();
    m_paths.clear();
    // The runs come from the store for this set, level and the current profile.
    const RunStore::Listing listing = RunStore::Load(m_set, m_level, m_app.ProfileName());
    auto add = [this, list](const RunStore::Stored& stored, bool best) {
        const std::vector<std::string> cells = RowOf(stored.run, best);
        // Each row's item data is its index in m_paths. Rows and paths are added together, so row
        // n's run is at m_paths[n].
        const int32_t row = list->AddItem(cells[0], static_cast<int32_t>(m_paths.size()));
        for (size_t column = 1; column < cells.size(); ++column)
            list->SetItemText(row, static_cast<int32_t>(column), cells[column]);
        m_paths.push_back(stored.path);
    };
    // The best run, if any, comes first. The recent runs are walked from the end of the listing,
    // giving newest first.
    if (listing.best)
        add(*listing.best, true);
    for (auto it = listing.recent.rbegin(); it != listing.recent.rend(); ++it)
        add(*it, false);
}

std::string RunsScreen::Selected() const
{
    const GfxListCtrl* list = List();
    const int32_t row = list ? list->GetSelection() : -1;
    // A row of -1, as with no selection or no list, or a row past the paths, gives "".
    return row >= 0 && row < static_cast<int32_t>(m_paths.size()) ? m_paths[static_cast<size_t>(row)] : std::string();
}

void RunsScreen::Watch()
{
    const std::string path = Selected();
    if (path.empty())
        return;
    // The viewer covers the whole page: this screen's widgets go while it shows.
    ShowPanel(false);
    // The leave lambda captures nothing of this screen. It only shows the panel again by id.
    ScreenHost& app = m_app;
    app.Screens().Push(ReplayScreen::OfFile(app, path, [] { ShowPanel(true); }));
}

void RunsScreen::Race()
{
    const std::string path = Selected();
    if (path.empty())
        return;
    ScreenHost& app = m_app;
    // The result of the save is ignored, so a settings file that cannot be written does not stop
    // the race. The host is held in a local because Pop may delete this screen before the game
    // screen replaces what is below.
    app.GameVariables().SetString("Ghost", path);
    (void)app.SaveSettings();
    app.Screens().Pop();
    app.Screens().ChangeScreen(std::make_unique<GameScreen>(app));
}

void RunsScreen::Back()
{
    // Moved out before Pop for the same reason as in Race: after Pop only locals are used.
    BackFunction onBack = std::move(m_onBack);
    m_app.Screens().Pop();
    if (onBack)
        onBack();
}

void RunsScreen::PollInput()
{
    if (BackPressed(GetInputSystem()))
        Back();
}

bool RunsScreen::HandleEvent(GuiMessage* message)
{
    switch (message->msg) {
    // Every case returns false, so no message is reported as taken, even one this screen acted on.
    case MsgButtonClicked:
        if (message->id == kWatch)
            Watch();
        else if (message->id == kRace)
            Race();
        else if (message->id == kBack)
            Back();
        return false;
    case MsgListDoubleClick:
    // A double click or Enter on the list watches the selected run, as the Watch button does.
    case MsgListEnter:
        if (message->id == kList)
            Watch();
        return false;
    default:
        return false;
    }
}

void RunsScreen::Draw(CGfxPage* page)
{
    if (CImage* back = m_app.LoadImage("gfx\\back.igf"))
        back->PutImage(page, 0, 0, 0);
    CBitmapFont* title = m_app.SmallFont();
    if (title)
        ScreenWidgets::DrawTextIn(
            *title, page, 150, 25, 630, FormatText(Texts().Get(13).c_str(), m_level), "runs title", PI_TRANSPARENT);
    CBitmapFont* font = m_app.LargeFont();
    // The "no runs" text shows only when the list has no paths.
    if (font && m_paths.empty())
        ScreenWidgets::DrawTextIn(*font, page, 60, 120, 580, Texts().Get(25), "no runs");
}
