// ChooseLevelScreen: widgets, filling the tree from the set folders, selection, preview and the play command.
#include "screens/ChooseLevelScreen.h"

#include "base/HostPath.h"
#include "base/Stream.h"
#include "files/ProgramPath.h"
#include "files/TextTable.h"
#include "files/UserFolder.h"
#include "game/CommunityInstall.h"
#include "game/CommunitySet.h"
#include "game/GameFiles.h"
#include "game/GhostChoice.h"
#include "game/LevelCheck.h"
#include "game/Playfield.h"
#include "game/SetInfo.h"
#include "graphics/BitmapFont.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/GfxPage.h"
#include "graphics/Image.h"
#include "gui/Button.h"
#include "gui/GuiManager.h"
#include "gui/Hottip.h"
#include "gui/Label.h"
#include "gui/Screen.h"
#include "gui/TreeCtrl.h"
#include "input/InputSystem.h"
#include "screens/BoardPainter.h"
#include "screens/CommunityScreen.h"
#include "screens/CommunityText.h"
#include "screens/EditScreen.h"
#include "screens/GameScreen.h"
#include "screens/ListLook.h"
#include "screens/MainMenuScreen.h"
#include "screens/MenuKeys.h"
#include "screens/ReplayScreen.h"
#include "screens/RunsScreen.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>

// Play mode lists these sets first, in this order. IsBuiltInSet compares names without regard to
// case, so a user folder named easy is never listed as a set of its own.
const char* const ChooseLevelScreen::kBuiltInSets[5] = { "Tutorial", "Easy", "Medium", "Hard", "Classic" };

namespace {

// True when ReadFileBytes succeeds on the level's path; ListLevels uses this to find where a set's
// numbered levels end.
bool LevelExists(const std::string& set, int n)
{
    std::string bytes;
    return ReadFileBytes(Playfield::LevelPath(set, n), 1, bytes);
}

} // namespace

ChooseLevelScreen::ChooseLevelScreen(ScreenHost& app, Mode mode)
    : ScreenBase(app)
    , m_mode(mode)
    , m_worldRecord(app)
{
}

// The tree is looked up by id each time, so this is null before Enter builds the panel and after
// Leave closes it.
GfxTreeCtrl* ChooseLevelScreen::Tree() const
{
    return dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(kTree));
}

// Clears what the previous visit left behind: the preview, the chosen set, the set text, the date
// line and both record panels. Only Play mode loads the profile's records. Level buttons are
// created hidden, and Select shows the ones that fit the chosen row.
bool ChooseLevelScreen::Enter()
{
    const TextTable& texts = TextTableStore::Instance().Find("ChooseLevel");
    m_app.SetPreview(false);
    m_app.Progress().set.clear();
    m_setText.clear();
    m_dateLine.clear();
    m_recordsPanel.Clear();
    m_worldRecord.Reset();
    if (m_mode == Mode::Play)
        m_recordsPanel.Load(m_app.ProfileName());

    GuiManager& gui = GuiManager::Instance();
    Screen* panel = gui.AddChild(std::make_unique<Screen>(0, 0, 640, 480, kPanel));
    Component* back = m_app.CreateImageButton(560, 400, 100, 50, m_app.LoadImage("gfx\\button1.igf"),
        m_app.LoadImage("gfx\\button2.igf"), m_app.LoadImage("gfx\\button3.igf"), "", kBack, panel);
    m_app.CreateLabel(356, 280, 256, 20, "", kSetTextLabel, panel, 3);
    m_app.CreateLabel(356, 305, 256, 20, "", kDateLabel, panel, 3);
    if (m_mode == Mode::Play)
        m_app.CreateLabel(356, 335, 256, 20, "", kReasonLabel, panel, 3);

    auto tree = std::make_unique<GfxTreeCtrl>(60, 80, 240, 300, 7, kTree);
    tree->SetFont(m_app.LargeFont());
    // The icon files folder1 to folder(kUnplayableIcon + 1) are added in that order; the icon
    // numbers given to rows later index this list.
    for (int i = 1; i <= kUnplayableIcon + 1; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "gfx\\folder%d.igf", i);
        tree->AddIcon(m_app.LoadImage(name));
    }
    ApplyListLook(m_app, *tree);
    panel->AddChild(std::move(tree));
    // FillTree finds the tree by id through GuiManager, so it can only run once the panel owns the
    // tree.
    FillTree();

    CImage* big[3] = { m_app.LoadImage("gfx\\bigbutton1.igf"), m_app.LoadImage("gfx\\bigbutton2.igf"),
        m_app.LoadImage("gfx\\bigbutton3.igf") };
    CImage* small[3] = { m_app.LoadImage("gfx\\mbutton1.igf"), m_app.LoadImage("gfx\\mbutton2.igf"),
        m_app.LoadImage("gfx\\mbutton3.igf") };
    if (m_mode == Mode::Play) {
        m_app.CreateImageButton(40, 400, 100, 50, big[0], big[1], big[2], texts.Get(0), kPlay, panel)
            ->SetVisible(false);
        m_app
            .CreateImageButton(150, 400, 100, 50, big[0], big[1], big[2],
                TextTableStore::Instance().Find("Replay").Get(11), kRuns, panel)
            ->SetVisible(false);
        m_app.CreateImageButton(260, 400, 100, 50, big[0], big[1], big[2], texts.Get(44), kWatchRecord, panel)
            ->SetVisible(false);
        m_app.CreateImageButton(370, 400, 100, 50, big[0], big[1], big[2], texts.Get(45), kRaceRecord, panel)
            ->SetVisible(false);
    } else {
        m_app.CreateImageButton(240, 400, 100, 50, big[0], big[1], big[2], texts.Get(1), kNewSet, panel);
        m_app.CreateImageButton(40, 400, 100, 50, big[0], big[1], big[2], texts.Get(2), kEdit, panel)
            ->SetVisible(false);
        m_app.CreateImageButton(340, 340, 80, 50, small[0], small[1], small[2], texts.Get(16), kMoveUp, panel)
            ->SetVisible(false);
        m_app.CreateImageButton(430, 340, 80, 50, small[0], small[1], small[2], texts.Get(17), kMoveDown, panel)
            ->SetVisible(false);
        m_app.CreateImageButton(520, 340, 80, 50, small[0], small[1], small[2], texts.Get(20), kDelete, panel)
            ->SetVisible(false);
    }
    m_app.AttachHotTip(back, texts.Get(15), panel);
    // Without text until the pointer rests on a level that cannot be started.
    m_treeTip = m_app.AttachHotTip(Tree(), "", panel);
    if (m_mode == Mode::Edit) {
        m_app.AttachHotTipById(kNewSet, texts.Get(13), panel);
        m_app.AttachHotTipById(kEdit, texts.Get(14), panel);
        m_app.AttachHotTipById(kMoveUp, texts.Get(18), panel);
        m_app.AttachHotTipById(kMoveDown, texts.Get(19), panel);
        m_app.AttachHotTipById(kDelete, texts.Get(21), panel);
    } else {
        m_app.AttachHotTipById(kPlay, texts.Get(12), panel);
        m_app.AttachHotTipById(kRuns, TextTableStore::Instance().Find("Replay").Get(12), panel);
        m_app.AttachHotTipById(kWatchRecord, texts.Get(46), panel);
        m_app.AttachHotTipById(kRaceRecord, texts.Get(47), panel);
        // Last, so that the keys reach it after the list and the level's buttons.
        const TextTable& community = TextTableStore::Instance().Find("Community");
        ScreenWidgets::SmallButton(m_app, 60, 44, 140, 30, community.Get(kCommunityButton), kCommunity, panel);
        m_app.AttachHotTipById(kCommunity, community.Get(kCommunityButtonTip), panel);
    }
    return true;
}

// m_treeTip was attached to the panel closed below; FollowPointer does nothing while it is null.
void ChooseLevelScreen::Leave()
{
    m_treeTip = nullptr;
    GuiManager& gui = GuiManager::Instance();
    const int32_t ids[] = { kPanel, kNewSetDialog, kDeleteDialog, kNoticeDialog };
    for (int32_t id : ids)
        gui.CloseById(id);
}

bool ChooseLevelScreen::IsBuiltInSet(const std::string& name)
{
    for (const char* builtIn : kBuiltInSets)
        if (::strcasecmp(builtIn, name.c_str()) == 0)
            return true;
    return false;
}

// The user folder is scanned before the program folder, so a set with the same name in both is
// listed once. Built-in names are skipped, and a folder counts only if its setinfo.dat can be
// read. The order follows the directory listing.
std::vector<std::string> ChooseLevelScreen::PlayerSets(bool userOnly)
{
    // The player's sets live in the user folder; the installed data may hold more sets than
    // the built-in ones (a packager's additions).
    std::vector<std::string> sets;
    std::vector<std::string> roots = { UserFolder() };
    if (!userOnly)
        roots.push_back(ProgramFolder());
    for (const std::string& root : roots) {
        std::error_code error;
        const std::string folder = HostPath(root);
        // The error_code overloads keep failures from throwing: an unreadable folder or a failed
        // step ends that root's scan, keeping what was found so far.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (!it->is_directory(error))
                continue;
            const std::string name = it->path().filename().string();
            if (IsBuiltInSet(name) || std::find(sets.begin(), sets.end(), name) != sets.end())
                continue;
            std::string bytes;
            if (ReadFileBytes(root + name + "\\setinfo.dat", 1, bytes))
                sets.push_back(name);
        }
    }
    return sets;
}

// A level is open when it is the first level or the one before it is solved (progress[n - 2]). A
// faulty level takes kUnplayableIcon. An open level gets icon 5 if solved, else 3, and gains
// kPlayable in data. A locked level gets icon 3 if solved, else 2. Example: n = 4 with level 3
// solved and level 4 not gives icon 3 and data kPlayable + 4. n must be at least 1.
void ChooseLevelScreen::LevelState(const uint8_t* progress, int n, int32_t& icon, int32_t& data, LevelFault fault)
{
    const bool open = n == 1 || progress[n - 2] != 0;
    const bool solved = progress[n - 1] != 0;
    if (fault != LevelFault::None) {
        icon = kUnplayableIcon;
        data = n;
    } else if (open) {
        icon = solved ? 5 : 3;
        data = kPlayable + n;
    } else {
        icon = solved ? 3 : 2;
        data = n;
    }
}

// A damaged file, a missing ball start or a level with no blocks gives entry 31 followed by the
// specific entry. No fault or Missing falls through to the locked message, which names level n - 1
// (for n = 5, level 4), or to an empty string, which ListLevels takes to mean no reason.
std::string ChooseLevelScreen::LevelReason(LevelFault fault, bool locked, int n)
{
    const TextTable& texts = TextTableStore::Instance().Find("ChooseLevel");
    switch (fault) {
    case LevelFault::None:
    case LevelFault::Missing:
        break;
    case LevelFault::Damaged:
        return texts.Get(31) + " " + texts.Get(34);
    case LevelFault::NoBallStart:
        return texts.Get(31) + " " + texts.Get(32);
    case LevelFault::NoBlocks:
        return texts.Get(31) + " " + texts.Get(33);
    }
    return locked ? FormatText(texts.Get(35).c_str(), n - 1) : std::string();
}

void ChooseLevelScreen::FillTree()
{
    GfxTreeCtrl* tree = Tree();
    if (!tree)
        return;
    // m_reasons is keyed by the tree's nodes, which Clear discards, so it is emptied along with
    // them.
    m_reasons.clear();
    tree->Clear();
    // Edit mode lists only the user folder's sets: no built-in sets and no community branch.
    if (m_mode == Mode::Play)
        for (const char* name : kBuiltInSets)
            ListLevels(tree->AddNodeWithIcon(name, 0, 0), name);
    for (const std::string& name : PlayerSets(m_mode == Mode::Edit))
        ListLevels(tree->AddNodeWithIcon(name, 0, 0), name);
    if (m_mode == Mode::Play)
        ListCommunitySets();
}

// The branch pointer and node map are reset first, so no node from the cleared tree stays in them.
// The branch is added only when some community set is installed; each of its rows shows a display
// name and maps to its internal set name.
void ChooseLevelScreen::ListCommunitySets()
{
    m_communityBranch = nullptr;
    m_communitySets.clear();
    GfxTreeCtrl* tree = Tree();
    const std::vector<CommunityRecord> installed = InstalledCommunitySets();
    if (!tree || installed.empty())
        return;
    m_communityBranch = tree->AddNodeWithIcon(TextTableStore::Instance().Find("Community").Get(kCommunityBranch), 0, 0);
    for (const CommunityRecord& record : installed) {
        TreeNode* node = tree->InsertNodeWithIcon(m_communityBranch, record.name, 0, 0);
        m_communitySets[node] = CommunitySetName(record.id);
        ListLevels(node, m_communitySets[node]);
    }
}

// Community set rows show a display name, so their set is looked up in m_communitySets; any other
// node's text is its set's name.
std::string ChooseLevelScreen::SetOfNode(const TreeNode* node) const
{
    if (const auto community = m_communitySets.find(node); community != m_communitySets.end())
        return community->second;
    const GfxTreeCtrl* tree = Tree();
    return tree && node ? tree->GetText(node) : std::string();
}

// Top-level rows other than the community branch are sets, and so are the community set rows under
// that branch.
bool ChooseLevelScreen::IsSetNode(const TreeNode* node) const
{
    const GfxTreeCtrl* tree = Tree();
    if (!tree || !node || node == m_communityBranch)
        return false;
    return !tree->GetParent(node) || m_communitySets.count(node) != 0;
}

void ChooseLevelScreen::ListLevels(TreeNode* set, const std::string& name)
{
    GfxTreeCtrl* tree = Tree();
    if (!tree || !set)
        return;
    GameProgress progress;
    progress.set = name;
    // False: no progress yet, or a damaged file its notice tells of; either way all zero.
    (void)progress.LoadProgress(m_app.ProfileName());
    // Edit mode marks every level solved, so every row is open there and no locked reason is made.
    if (m_mode == Mode::Edit)
        std::memset(progress.progress, 1, sizeof progress.progress);
    // A set is marked completed (icon 4, value kCompleted) only in Play mode, and only if every
    // listed level got icon 5; a set with no level files also keeps the mark.
    bool completed = m_mode == Mode::Play;
    for (int n = 1; n <= kProgressSize; ++n) {
        // Levels are numbered from 1, and the first missing number ends the set: with files 1, 2
        // and 4, only levels 1 and 2 are listed.
        if (!LevelExists(name, n))
            break;
        char label[32];
        std::snprintf(label, sizeof label, "Level %d", n);
        TreeNode* item = tree->InsertNodeWithIcon(set, label, 3, n);
        int32_t icon = 3, data = n;
        const LevelFault fault = CheckLevelFile(name, n);
        LevelState(progress.progress, n, icon, data, fault);
        if (icon != 5)
            completed = false;
        // Locked means Play mode and no kPlayable bit, so faulty levels count as locked too, but
        // LevelReason returns their fault first.
        const bool locked = m_mode == Mode::Play && (data & kPlayable) == 0;
        if (std::string reason = LevelReason(fault, locked, n); !reason.empty())
            m_reasons[item] = std::move(reason);
        tree->SetIcon(item, icon);
        tree->SetValue(item, data);
    }
    if (completed) {
        tree->SetIcon(set, 4);
        tree->SetValue(set, kCompleted);
    }
}

// Returns true for a set row or no row, and false for a level row. A level row loads the set's
// progress and info into the host, shows either the reason or the records, loads the level into
// the shared playfield for the preview, and shows the buttons its value allows.
bool ChooseLevelScreen::Select(int32_t row, int32_t data)
{
    GfxTreeCtrl* tree = Tree();
    TreeNode* item = tree ? tree->NodeAtRow(row) : nullptr;
    TreeNode* parent = item ? tree->GetParent(item) : nullptr;
    // The community branch's rows are sets, not levels.
    if (parent && parent == m_communityBranch)
        parent = nullptr;
    GuiManager& gui = GuiManager::Instance();
    auto show = [&gui](int32_t id, bool on) {
        if (Component* c = gui.FindById(id))
            c->SetVisible(on);
    };
    if (!parent) {
        // A set row (or none) chooses no level: Play, the editor and the preview would
        // otherwise stay with the level chosen before, which the list no longer marks (and
        // which may have been deleted meanwhile).
        if (m_mode == Mode::Edit) {
            for (int32_t id : { kEdit, kMoveUp, kMoveDown, kDelete })
                show(id, false);
        } else {
            show(kPlay, false);
            show(kRuns, false);
        }
        m_app.SetPreview(false);
        m_recordsPanel.Clear();
        m_worldRecord.Clear();
        ShowRecordButtons();
        m_setText.clear();
        m_dateLine.clear();
        for (int32_t id : { kSetTextLabel, kDateLabel, kReasonLabel })
            if (Component* label = gui.FindById(id))
                label->SetCaption("");
        return true;
    }
    if (m_mode == Mode::Edit)
        for (int32_t id : { kMoveUp, kMoveDown, kDelete })
            show(id, true);
    GameProgress& progress = m_app.Progress();
    progress.set = SetOfNode(parent);
    // False: no progress yet, or a damaged file its notice tells of; either way all zero.
    (void)progress.LoadProgress(m_app.ProfileName());
    progress.progress[0] = 1;
    if (m_mode == Mode::Edit)
        std::memset(progress.progress, 1, sizeof progress.progress);

    const TextTable& texts = TextTableStore::Instance().Find("ChooseLevel");
    // The set's text and date are shown only when its info file opens; if the contents cannot be
    // read, entry 11 is shown with no date.
    FileStream stream(SetInfoPath(progress.set), SM_READ);
    if (stream.IsOpen()) {
        SetInfo info;
        if (ReadSetInfo(stream, info)) {
            m_setText = info.text;
            m_dateLine = FormatText("%s %d.%d.%d", texts.Get(10).c_str(), info.day, info.month, info.year);
        } else {
            m_setText = texts.Get(11);
            m_dateLine.clear();
        }
        if (Component* label = gui.FindById(kSetTextLabel))
            label->SetCaption(texts.Get(9) + " " + m_setText);
        if (Component* label = gui.FindById(kDateLabel))
            label->SetCaption(m_dateLine);
    }
    // The reason label exists only in Play mode, so Edit mode never selects records here.
    if (Component* label = gui.FindById(kReasonLabel)) {
        const auto reason = m_reasons.find(item);
        label->SetCaption(reason == m_reasons.end() ? std::string() : reason->second);
        // The records take the reason's place: a level that cannot be started shows the reason alone.
        if (reason == m_reasons.end()) {
            m_recordsPanel.Select(progress.set, data & 0xFF);
            m_worldRecord.Select(progress.set, data & 0xFF);
        } else {
            m_recordsPanel.Clear();
            m_worldRecord.Clear();
        }
    }
    m_app.SetPreview(true);
    m_app.PlaySound(SND_LEVELSELECTED);
    if (m_mode == Mode::Edit)
        show(5, true);
    else {
        // Play and Runs appear only for rows whose value carries kPlayable, that is, open levels
        // with no fault.
        show(kPlay, (data & kPlayable) != 0);
        show(kRuns, (data & kPlayable) != 0);
        ShowRecordButtons();
    }
    // The level number is the low byte of the row's value, the same byte that ConfirmDelete and
    // MoveSelected read.
    progress.level = static_cast<uint16_t>(data & 0xFF);
    // A level that cannot be read shows as the cleared field in the preview.
    (void)ThePlayfield().LoadLevel(progress.set, progress.level);
    return false;
}

// Replaces this screen with the game; Select has already stored the set and level in
// m_app.Progress().
void ChooseLevelScreen::StartSelected()
{
    ScreenHost& app = m_app;
    app.Screens().ChangeScreen(std::make_unique<GameScreen>(app));
}

// Works by id rather than through members, so the captureless callbacks passed to pushed screens
// can call it.
void ChooseLevelScreen::ShowPanel(bool on)
{
    if (Component* panel = GuiManager::Instance().FindById(kPanel))
        panel->SetVisible(on);
}

// Push keeps this screen under the runs screen; the callback given to it shows the panel again.
void ChooseLevelScreen::OpenRuns()
{
    // The runs cover the whole page: this screen's widgets go while they show.
    ShowPanel(false);
    ScreenHost& app = m_app;
    app.Screens().Push(
        std::make_unique<RunsScreen>(app, app.Progress().set, app.Progress().level, [] { ShowPanel(true); }));
}

// Watch and race need a visible Play button and a world record. Buttons are touched only when
// their visibility differs, since PollInput calls this on every poll.
void ChooseLevelScreen::ShowRecordButtons()
{
    GuiManager& gui = GuiManager::Instance();
    const Component* play = gui.FindById(kPlay);
    const bool on = play && play->IsVisible() && m_worldRecord.HasRecord();
    for (int32_t id : { kWatchRecord, kRaceRecord })
        if (Component* button = gui.FindById(id); button && button->IsVisible() != on)
            button->SetVisible(on);
}

// FetchRecord hands its callback either a file path or, with an empty path, a refusal text that is
// shown as a notice. Race stores the path as the ghost and saves the settings before the game
// starts; watching pushes a replay viewer over this screen.
void ChooseLevelScreen::UseRecordRun(bool race)
{
    (void)m_worldRecord.FetchRecord([this, race](const std::string& path, const std::string& refusal) {
        if (path.empty()) {
            ShowNotice(refusal);
            return;
        }
        ScreenHost& app = m_app;
        if (race) {
            // As the runs screen's Race: the ghost is the chosen run, and the level starts.
            app.GameVariables().SetString(kGhostVariable, path);
            (void)app.SaveSettings();
            StartSelected();
            return;
        }
        // The viewer covers the whole page: this screen's widgets go while it shows.
        ShowPanel(false);
        app.Screens().Push(ReplayScreen::OfFile(app, path, [] { ShowPanel(true); }));
    });
}

void ChooseLevelScreen::OpenEditor()
{
    ScreenHost& app = m_app;
    app.Screens().ChangeScreen(std::make_unique<EditScreen>(app));
}

// Returns true for Back, Play, Runs, Community, the record buttons and Edit, and passes on
// Select's result; every other message returns false.
bool ChooseLevelScreen::HandleEvent(GuiMessage* message)
{
    GuiManager& gui = GuiManager::Instance();
    auto visible = [&gui](int32_t id) {
        Component* c = gui.FindById(id);
        return c && c->IsVisible();
    };
    switch (message->msg) {
    case MsgButtonClicked: {
        ScreenHost& app = m_app;
        if (message->id == kBack) {
            app.Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app));
            return true;
        }
        if (message->id == kPlay) {
            StartSelected();
            return true;
        }
        if (message->id == kRuns) {
            OpenRuns();
            return true;
        }
        if (message->id == kCommunity) {
            app.Screens().ChangeScreen(std::make_unique<CommunityScreen>(app, CommunityScreen::From::LevelSelection));
            return true;
        }
        if (message->id == kWatchRecord || message->id == kRaceRecord) {
            UseRecordRun(message->id == kRaceRecord);
            return true;
        }
        // The notice is handled before the mode check, so it closes in both modes.
        if (message->id == kNoticeOk) {
            gui.CloseById(kNoticeDialog);
            return false;
        }
        if (m_mode != Mode::Edit)
            return false;
        switch (message->id) {
        case kEdit:
            OpenEditor();
            return true;
        case kNewSet:
            OpenNewSetDialog();
            break;
        case kOkButton:
            // One OK id serves both dialogs: the name field tells them apart.
            if (gui.FindById(kNameField))
                ConfirmNewSet();
            else
                ConfirmDelete();
            break;
        case kCancelButton:
            gui.CloseById(kNewSetDialog);
            gui.CloseById(kDeleteDialog);
            break;
        case kMoveUp:
        case kMoveDown:
            MoveSelected(message->id == kMoveUp);
            break;
        case kDelete:
            OpenDeleteDialog();
            break;
        default:
            break;
        }
        return false;
    }
    case MsgTreeSelChanged:
        if (message->id == kTree)
            return Select(message->p1, message->p2);
        return false;
    case MsgEditEnter:
        // Enter in either field of the new-set dialog confirms like OK.
        if (m_mode == Mode::Edit && (message->id == kNameField || message->id == kTextField))
            ConfirmNewSet();
        return false;
    case MsgTreeDoubleClick:
        if (message->id != kTree)
            return false;
        // A double click follows whichever action button the selected row left visible, the editor
        // first and Play otherwise; a set row shows neither, so nothing starts.
        if (visible(kEdit))
            OpenEditor();
        else if (visible(kPlay))
            StartSelected();
        return false;
    case MsgTreeExpanded:
    case MsgTreeCollapsed:
        if (message->id != kTree)
            return false;
        // Only a set's folder opens and closes: a level row that is double-clicked keeps its
        // own icon (its mark of solved, locked or cannot be played).
        if (GfxTreeCtrl* tree = Tree())
            if (TreeNode* node = tree->GetNodeByIndex(message->p1);
                node && (IsSetNode(node) || node == m_communityBranch)) {
                // A completed set keeps icon 4; other set rows get icon 1 when expanded and 0 when
                // collapsed. In Play mode, expanding a set passes it to m_worldRecord.OpenSet.
                if (message->p2 != kCompleted)
                    tree->SetIcon(node, message->msg == MsgTreeExpanded ? 1 : 0);
                if (m_mode == Mode::Play && message->msg == MsgTreeExpanded && IsSetNode(node))
                    m_worldRecord.OpenSet(SetOfNode(node));
            }
        // The sound plays for every expand or collapse message from the tree, level rows included.
        m_app.PlaySound(SND_FOLDEROPEN);
        return false;
    default:
        return false;
    }
}

// Sets the tree's tip to the reason of the row under the pointer, or to empty when that row has
// none, and writes the caption only when it changes.
void ChooseLevelScreen::FollowPointer()
{
    GfxTreeCtrl* tree = Tree();
    if (!m_treeTip || !tree)
        return;
    const auto reason = m_reasons.find(tree->GetHotNode());
    const std::string text = reason == m_reasons.end() ? std::string() : reason->second;
    if (m_treeTip->GetCaption() != text)
        m_treeTip->SetCaption(text);
}

// Each Back press closes one dialog, checking the new-set dialog first, then delete, then the
// notice; it leaves for the main menu only when none is open.
void ChooseLevelScreen::PollInput()
{
    FollowPointer();
    m_recordsPanel.Poll();
    if (m_mode == Mode::Play) {
        m_worldRecord.Poll();
        ShowRecordButtons();
    }
    if (!BackPressed(GetInputSystem()))
        return;
    GuiManager& gui = GuiManager::Instance();
    if (gui.FindById(kNewSetDialog)) {
        gui.CloseById(kNewSetDialog);
    } else if (gui.FindById(kDeleteDialog)) {
        gui.CloseById(kDeleteDialog);
    } else if (gui.FindById(kNoticeDialog)) {
        gui.CloseById(kNoticeDialog);
    } else {
        ScreenHost& app = m_app;
        app.Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app));
    }
}

// The background and title are drawn every frame. The board preview at (356, 80) with 16-pixel
// cells, and both record panels, are drawn only while a level row has turned the preview on.
void ChooseLevelScreen::Draw(CGfxPage* page)
{
    if (CImage* back = m_app.LoadImage("gfx\\back.igf"))
        back->PutImage(page, 0, 0, 0);
    const TextTable& texts = TextTableStore::Instance().Find("ChooseLevel");
    if (CBitmapFont* font = m_app.SmallFont())
        ScreenWidgets::DrawTextIn(*font, page, 250, 25, 630, texts.Get(4), "level selection title", PI_TRANSPARENT);
    if (!m_app.PreviewShown())
        return;
    BoardPainter::DrawLevelPreview(m_app, page, ThePlayfield().level, 356, 80);
    m_recordsPanel.Draw(m_app, page);
    m_worldRecord.Draw(m_app, page);
}
