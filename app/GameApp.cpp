// CGameApp: start-up and shut-down, the per-frame and per-step calls, the rules host and the screen flow.
#include "app/GameApp.h"

#include "app/DataCheck.h"
#include "app/NoticeText.h"
#include "base/Debug.h"
#include "base/HostPath.h"
#include "base/UserNotice.h"
#include "files/DataFileSystem.h"
#include "files/PlayerFiles.h"
#include "files/ProgramPath.h"
#include "files/TextTable.h"
#include "files/UserFolder.h"
#include "game/Playfield.h"
#include "graphics/GfxPage.h"
#include "gui/GuiManager.h"
#include "gui/InputGuiHost.h"
#include "input/InputSystem.h"
#include "platform/ErrorBox.h"
#include "platform/Platform.h"
#include "screens/GameOverScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MasteredScreen.h"
#include "screens/MenuKeys.h"
#include "screens/PauseScreen.h"
#include "screens/ReplayScreen.h"
#include "sound/SoundManager.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

CGameApp* g_game = nullptr;

} // namespace

// ---- construction ----

CGameApp::CGameApp()
    : m_scores(std::make_unique<ScoreTable>(10, 0, 1))
{
    if (!g_game)
        g_game = this;
}

CGameApp::~CGameApp()
{
    if (m_guiRegistered) {
        GuiManager::Instance().RemoveListener(&m_relay);
        DisconnectGui();
    }
    ThePlayfield().SetHost({});
    if (g_game == this)
        g_game = nullptr;
}

CGameApp* CGameApp::Instance()
{
    return g_game;
}

// ---- Init ----

bool CGameApp::Init()
{
    // 1. Display.
    SetLockedFps(80);
    SetTitle("Zonderik");
    if (!CreateDisplay(640, 480, 16, AF_CAPTION))
        return false;
    // 2. Data files and texts.
    DataFileSystem& files = DataFileSystem::Instance();
    files.AddFolder(ProgramFolder());
    std::vector<DataProblem> problems = CheckTextTables(files);
    {
        FileStream texts = files.OpenFile("data\\zonderik.dat");
        // A missing or damaged table is already among the problems CheckTextTables found,
        // which stop the start below with their own words.
        (void)TextTableStore::Instance().Load(texts, false);
    }
    // 3. Update step.
    SetFrameTime(20.0f);
    // 5 - 14 come before the settings: they need none, and a game that cannot start must
    // not touch the player's files.
    // 5. Colours.
    m_resources.ComputeColourTable();
    // 6 - 9. Animations and fonts.
    m_resources.LoadAnimations();
    m_resources.LoadFonts();
    // 10 - 14. Pictures and tiles.
    m_resources.LoadPictures();
    m_resources.CutTiles();
    // Without any one of the required files the game would start broken (texts without
    // words, invisible lists, a black background): it stops instead and says which.
    problems.insert(problems.end(), m_resources.Problems().begin(), m_resources.Problems().end());
    if (!problems.empty()) {
        m_startError = DescribeDataProblems(problems, HostPath(ProgramFolder()));
        std::fprintf(stderr, "zonderik: %s\n", m_startError.c_str());
        ShowErrorBox("Zonderik cannot start", "Zonderik cannot start: " + m_startError);
        return false;
    }
    // 4. Settings and high scores.
    LoadPlayerFiles();
    // 15. Shadow variants from the chosen background.
    int32_t back = Variables.GetInt("BackImage");
    if (back < 0 || back >= kBackgroundTileCount) {
        back = 0;
        Variables.SetInt("BackImage", 0);
    }
    m_resources.MakeShadowVariants(back);
    m_resources.ConvertForPage();
    // 16. Sounds.
    m_resources.LoadSounds();
    // 17. Game state.
    m_progress.level = 1;
    ThePlayfield().tick = 0;
    ThePlayfield().controls = GameSettings::Read(Variables).controls;
    EnsureProfile(Variables, PlatformLoginName());
    // 18. GUI.
    ConnectGui(GetInputSystem());
    GuiManager& gui = GuiManager::Instance();
    gui.SetDefaultFont(m_resources.SmallFont());
    gui.SetHotTipFont(m_resources.HotTipFont());
    // Every screen works from the keyboard or a controller alone.
    gui.SetKeyboardNavigation(true);
    gui.AddListener(&m_relay);
    m_guiRegistered = true;
    // 19. First screen.
    if (!m_replayPath.empty())
        return StartInReplay();
    m_screens.ChangeScreen(std::make_unique<MainMenuScreen>(*this));
    return true;
}

// --replay: the viewer is the only screen; a run it refuses stops the start with its reason.
bool CGameApp::StartInReplay()
{
    std::unique_ptr<ReplayScreen> viewer = ReplayScreen::OfFile(*this, m_replayPath, [this] { RequestQuit(); });
    if (viewer->Refused()) {
        m_startError = viewer->Refusal();
        for (char& c : m_startError)
            c = c == '\n' ? ' ' : c;
        std::fprintf(stderr, "zonderik: %s: %s\n", m_replayPath.c_str(), m_startError.c_str());
        return false;
    }
    m_screens.ChangeScreen(std::move(viewer));
    return true;
}

// ---- Exit ----

// The user folder, the settings and the high scores; each problem with them told once.
void CGameApp::LoadPlayerFiles()
{
    // What the game writes lives in the user's data folder;
    // without one it plays on unsaved, and that one line stands for every save that fails.
    // Every other file problem from here on is told once, on standard error and on screen
    // (TakeNotices in Render).
    bool userFolderExists = false;
    if (std::string error; !EnsureUserFolder(&error, &userFolderExists)) {
        const std::string folder = HostPath(UserFolder());
        if (userFolderExists)
            PostNotice("user folder",
                { NoticeKind::FolderNotWritable, { folder },
                    "cannot write to the user folder (" + error + "); nothing will be saved" });
        else
            PostNotice("user folder",
                { NoticeKind::FolderNotCreated, { folder },
                    "cannot create the user folder (" + error + "); nothing will be saved" });
    } else {
        RemoveLeftoverTemporaries();
        EnableSaveNotices(true);
    }
    GameSettings settings;
    // False only for a missing file, the first start: the defaults stand. Damage is told
    // through the store, just below.
    (void)settings.Load(Variables, UserFolder() + kSettingsFileName);
    if (const std::string& settingsKept = Variables.DamageKeptAs(); !Variables.Damage().empty())
        PostNotice(std::string("damaged:") + kSettingsFileName,
            { settingsKept.empty() ? NoticeKind::SettingsLost : NoticeKind::SettingsKept, { settingsKept },
                Variables.Damage() });
    ApplyNewPlayerDefaults(Variables);
    FollowVolume();
    std::string damage;
    std::string kept;
    if (!LoadScoresOrDefaults(*m_scores, UserFolder() + kScoresFileName, &damage, &kept) && !damage.empty())
        PostNotice(std::string("damaged:") + kScoresFileName,
            { kept.empty() ? NoticeKind::ScoresLost : NoticeKind::ScoresKept, { kept }, damage });
}

void CGameApp::Exit()
{
    m_screens.PopAll();
    m_screens.Collect();
    ThePlayfield().SetHost({});
    SaveSettings();
    FreeResources();
}

void CGameApp::FreeResources()
{
    // Widgets hold pointers to the fonts and pictures: they go first.
    GuiManager& gui = GuiManager::Instance();
    gui.DeleteAllChildren();
    if (m_guiRegistered) {
        gui.RemoveListener(&m_relay);
        gui.SetDefaultFont(nullptr);
        gui.SetHotTipFont(nullptr);
        gui.SetKeyboardNavigation(false);
        DisconnectGui();
        m_guiRegistered = false;
    }
    m_resources.Free();
}

// ---- platform events ----

int64_t CGameApp::OnPlatformEvent(const PlatformEvent& event)
{
    if (std::holds_alternative<event::CloseRequested>(event) && !QuitRequested()) {
        m_screens.Collect();
        // From the top down: an editor under its test play still holds its own edit.
        for (size_t i = m_screens.Size(); i-- > 0;)
            if (m_screens.At(i)->HoldClose())
                return 0;
    }
    return CKelvane2d::OnPlatformEvent(event);
}

// ---- per frame and per step ----

void CGameApp::OnFrameTime(float seconds)
{
    GuiManager::Instance().UpdateAll(seconds);
    m_notices.Advance(seconds);
}

void CGameApp::Render(CGfxPage* page)
{
    m_screens.Collect();
    for (size_t i = 0; i < m_screens.Size(); ++i)
        m_screens.At(i)->Draw(page);
    GuiManager& gui = GuiManager::Instance();
    gui.BeginFrame(page);
    gui.Paint();
    for (const UserNotice& notice : TakeNotices()) {
        const char* home = std::getenv("HOME");
        const std::string text
            = NoticeText(notice, TextTableStore::Instance().Find("Notices"), HostPath(UserFolder()), home ? home : "");
        m_notices.Add(text);
        Print("%s", text.c_str());
        DebugPrint("Notice on screen: %s\n", text.c_str());
    }
    m_notices.Draw(page, m_resources.SmallFont());
}

void CGameApp::Step()
{
    FollowVolume();
    m_screens.Collect();
    if (ScreenBase* top = m_screens.Top())
        top->PollInput();
    ThePlayfield().AdvanceTick();
}

int32_t CGameApp::TickCounter() const
{
    return ThePlayfield().tick;
}

bool CGameApp::OnEvent(FrameEvent* event)
{
    if (event && event->type == FrameEvent::DisplayModeChanged) {
        m_resources.ComputeColourTable();
        m_resources.ConvertForPage();
    }
    return false;
}

void CGameApp::ToggleConsole()
{
    CKelvane2d::ToggleConsole();
    // What is typed into the open console is the console's: the focused widget must not get it too.
    if (m_guiRegistered)
        GuiManager::Instance().ListenTo(ConsoleOpen() ? nullptr : &GetInputSystem());
}

void CGameApp::ScreenshotTaken(bool saved, const std::string& reason)
{
    // F3 leaves no other trace on screen: the player is told either way.
    const TextTable& texts = TextTableStore::Instance().Find("Screenshot");
    m_notices.Add(saved ? texts.Get(0) : texts.Get(1) + " " + reason, kScreenshotNoticeSeconds);
}

// ---- sounds and settings ----

void CGameApp::FollowVolume()
{
    const int32_t volume = GameSettings::Read(Variables).volume;
    if (volume == m_appliedVolume)
        return;
    m_appliedVolume = volume;
    GetSoundManager().SetVolume(static_cast<uint32_t>(volume < 0 ? 0 : volume));
}

void CGameApp::SetVolume(int32_t percent)
{
    Variables.SetInt("Volume", percent);
    FollowVolume();
}

bool CGameApp::SaveSettings()
{
    return ::SaveSettings(Variables, UserWritePath(kSettingsFileName));
}

void CGameApp::PlaySound(GameSoundId sound)
{
    if (const uint32_t id = m_resources.SoundId(sound))
        GetSoundManager().Play(id);
}

void CGameApp::Play(GameSound sound)
{
    PlaySound(SoundIdOf(sound));
}

void CGameApp::Loop(GameSound sound)
{
    if (const uint32_t id = m_resources.SoundId(SoundIdOf(sound)))
        GetSoundManager().Loop(id);
}

void CGameApp::Stop(GameSound sound)
{
    if (const uint32_t id = m_resources.SoundId(SoundIdOf(sound)))
        GetSoundManager().Stop(id);
}

void CGameApp::StopAll()
{
    GetSoundManager().StopAll();
}

// ---- rules host ----

bool CGameApp::IsDown(int code) const
{
    return GetInputSystem().IsDown(code);
}

bool CGameApp::WasPressed(int code) const
{
    if (code == KEY_ESCAPE)
        return BackPressed(GetInputSystem());
    return GetInputSystem().WasPressed(code);
}

RulesHost CGameApp::Host()
{
    RulesHost host;
    host.input = this;
    host.sound = this;
    host.flow = this;
    return host;
}

void CGameApp::PushPauseMenu()
{
    m_screens.Push(std::make_unique<PauseScreen>(*this));
}

void CGameApp::ShowGameOver()
{
    m_screens.ChangeScreen(std::make_unique<GameOverScreen>(*this));
}

void CGameApp::ShowMastered()
{
    // The rules ask for the mastered screen whenever no next level starts; only a set
    // that has no further level is mastered.
    if (m_lastAdvance == LevelAdvance::Unplayable)
        ShowGameOver();
    else
        m_screens.ChangeScreen(std::make_unique<MasteredScreen>(*this));
}

bool CGameApp::NextLevel(Playfield& field)
{
    m_lastAdvance = m_progress.AdvanceLevel(field, ProfileName());
    return m_lastAdvance == LevelAdvance::Next;
}

void CGameApp::ReloadLevel(Playfield& field)
{
    // The level being played is read again; one gone meanwhile leaves the field cleared,
    // as StartLevel then finds.
    (void)field.LoadLevel(m_progress.set, m_progress.level);
    field.StartLevel();
}

std::string CGameApp::ProfileName() const
{
    return Variables.GetString("LastProfile");
}

// ---- GUI ----

bool CGameApp::HandleGuiMessage(GuiMessage* message)
{
    if (message->msg == MsgButtonClicked)
        PlaySound(SND_THUMP);
    if (ScreenBase* top = m_screens.Top())
        top->HandleEvent(message);
    return true;
}
