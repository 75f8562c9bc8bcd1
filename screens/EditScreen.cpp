// EditScreen: widgets, painting and picking, the level commands, undo, the unsaved-changes question and drawing.
#include "screens/EditScreen.h"

#include "files/ProgramPath.h"
#include "files/TextTable.h"
#include "game/LevelSet.h"
#include "game/Playfield.h"
#include "graphics/BitmapFont.h"
#include "graphics/GfxPage.h"
#include "graphics/Image.h"
#include "gui/Button.h"
#include "gui/Dialog.h"
#include "gui/Edit.h"
#include "gui/GuiManager.h"
#include "gui/ListBox.h"
#include "gui/PullIn.h"
#include "gui/Screen.h"
#include "input/InputSystem.h"
#include "platform/Platform.h"
#include "screens/MainMenuScreen.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"
#include "screens/TestPlayScreen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Every load, edit, save comparison and draw in this file reaches the level through this accessor.
// The level being edited is held by the playfield it returns, not by the screen.
Playfield& Field()
{
    return ThePlayfield();
}

// Takes panel pixel coordinates, not cells. StrokeAt and PickAt divide by kCellSize only after
// this check, so a negative position never reaches the division, where truncation would turn -5
// into cell 0.
bool OnBoard(int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < kBoardWidth && y < kBoardHeight;
}

} // namespace

// Only the check search is stored here. Widgets and the level are set up in Enter.
EditScreen::EditScreen(ScreenHost& app, CheckSearch search)
    : ScreenBase(app)
    , m_checker(std::move(search))
{
}

EditScreen::~EditScreen() = default;

// ---- screen interface ----

bool EditScreen::Enter()
{
    m_texts = &TextTableStore::Instance().Find("Edit");
    // The painting block starts as code 1, and BuildWidgets selects the same row in the palette,
    // so it must be set before BuildWidgets runs.
    m_block = 1;
    BuildWidgets();
    // Reload runs after BuildWidgets because it writes the level's message into kMessageField,
    // which must already exist.
    Reload();
    return true;
}

void EditScreen::BuildWidgets()
{
    const TextTable& texts = *m_texts;
    GuiManager& gui = GuiManager::Instance();
    Screen* panel = gui.AddChild(std::make_unique<Screen>(0, 0, 640, 480, kPanel));
    // Each arrow image set is loaded once and shared by two buttons: one pair for the colour and
    // one for the level.
    CImage* left[3]
        = { m_app.LoadImage("gfx\\left1.igf"), m_app.LoadImage("gfx\\left2.igf"), m_app.LoadImage("gfx\\left3.igf") };
    CImage* right[3] = { m_app.LoadImage("gfx\\right1.igf"), m_app.LoadImage("gfx\\right2.igf"),
        m_app.LoadImage("gfx\\right3.igf") };
    m_app.CreateImageButton(10, 450, 100, 50, left[0], left[1], left[2], "", kPrevColour, panel);
    m_app.CreateImageButton(60, 450, 100, 50, right[0], right[1], right[2], "", kNextColour, panel);
    m_app.CreateImageButton(100, 450, 100, 50, left[0], left[1], left[2], "", kPrevLevel, panel);
    m_app.CreateImageButton(280, 450, 100, 50, right[0], right[1], right[2], "", kNextLevel, panel);
    m_app.CreateImageButton(600, 450, 100, 50, left[0], left[1], left[2], "", kBack, panel);
    GfxEdit* field = ScreenWidgets::EditField(m_app, 320, 449, 200, 22, "", kMessageField, panel);
    // The field's limit matches the truncation in SyncMessage, so the level's message never
    // exceeds kMessageLength.
    field->SetMaxLength(kMessageLength);
    m_app.AttachHotTipById(kMessageField, texts.Get(0), panel);
    m_app.AttachHotTipById(kPrevColour, texts.Get(1), panel);
    m_app.AttachHotTipById(kNextColour, texts.Get(1), panel);
    m_app.AttachHotTipById(kPrevLevel, texts.Get(2), panel);
    m_app.AttachHotTipById(kNextLevel, texts.Get(3), panel);
    m_app.AttachHotTipById(kBack, texts.Get(4), panel);

    CImage* backlight = m_app.LoadImage("gfx\\backlight.igf");
    auto palette = std::make_unique<GfxPullIn>(0, 0, 168, 288, texts.Get(5), kPalette, 2);
    palette->SetFont(m_app.LargeFont());
    palette->SetBackgroundImage(backlight);
    auto list = std::make_unique<GfxListBox>(0, 0, 144, 284, kPaletteList, ListBoxMouseSelects | ListBoxColumns);
    list->SetItemSize(40, 40);
    list->SetBackgroundImage(backlight);
    ScreenWidgets::ApplyScrollBarImages(m_app, *list);
    // One item for each block code from 0 to kPaletteSize - 1, with the code as the item's data.
    // MsgListSelChanged hands that code back in p2.
    for (int code = 0; code < kPaletteSize; ++code)
        list->AddImageItem(m_app.BlockTile(code), code);
    // AddChild returns the list's raw pointer after ownership moves to the pull-in. The selection
    // is set once the pull-in has joined the GUI.
    GfxListBox* rawList = palette->AddChild(std::move(list));
    gui.AddChild(std::move(palette));
    rawList->SetSelection(m_block);

    // The level panel: Clear, Reload and Save, then test play, the check, undo and redo.
    struct Command {
        int32_t entry, id;
    };
    // Each command pairs a text table entry for its caption with its button id.
    const Command commands[] = { { 7, kClear }, { 9, kReload }, { 11, kSave }, { 12, kTestPlay }, { 13, kCheck },
        { 14, kUndo }, { 15, kRedo } };
    const int32_t count = static_cast<int32_t>(std::size(commands));
    // The panel is 24 pixels for each button plus 5: with seven commands, 173 pixels.
    auto levelPanel = std::make_unique<GfxPullIn>(188, 0, 110, 24 * count + 5, texts.Get(6), kLevelPanel, 3);
    levelPanel->SetFont(m_app.LargeFont());
    levelPanel->SetBackgroundImage(backlight);
    Component* levelRaw = gui.AddChild(std::move(levelPanel));
    for (int32_t i = 0; i < count; ++i)
        ScreenWidgets::SmallButton(m_app, 0, 24 * i, 80, 24, texts.Get(commands[i].entry), commands[i].id, levelRaw);
}

void EditScreen::Leave()
{
    // The running check search is stopped first. Then each top-level panel and dialog this file
    // opens is closed by id.
    m_checker.Cancel();
    GuiManager& gui = GuiManager::Instance();
    for (int32_t id : { kPanel, kPalette, kLevelPanel, kAskDialog, kCheckDialog, kNoticeDialog })
        gui.CloseById(id);
}

void EditScreen::ShowWidgets(bool on)
{
    GuiManager& gui = GuiManager::Instance();
    for (int32_t id : { kPanel, kPalette, kLevelPanel })
        if (Component* c = gui.FindById(id))
            c->SetVisible(on);
    // Hiding also drops focus from the panel and the manager, so no widget keeps focus while
    // hidden.
    if (!on) {
        // Keys typed while the level is played must not reach the message field.
        if (Component* panel = gui.FindById(kPanel))
            panel->SetFocus(nullptr);
        gui.SetFocus(nullptr);
    }
}

// ---- level state ----

void EditScreen::Reload()
{
    const GameProgress& progress = m_app.Progress();
    // A level that cannot be read opens as the cleared record, ready to be drawn anew.
    (void)Field().LoadLevel(progress.set, progress.level);
    // This copy is the baseline that Dirty and the draw mark compare against.
    m_saved = Field().level;
    // The undo history is cleared so Undo cannot carry another level's state into this one.
    m_history.Clear();
    m_typing = false;
    EndStroke();
    // The field gets the loaded message, so the next SyncMessage sees no difference and pushes no
    // undo step.
    if (Component* field = GuiManager::Instance().FindById(kMessageField))
        field->SetCaption(Field().level.Message());
}

bool EditScreen::Save()
{
    // Typed text is copied into the level first, so the file gets what the field shows.
    SyncMessage();
    const GameProgress& progress = m_app.Progress();
    if (!Playfield::SaveLevel(progress.set, progress.level, Field().level))
        return false;
    m_saved = Field().level;
    // After a save, the next typed character starts a new undo step.
    m_typing = false;
    return true;
}

bool EditScreen::Dirty()
{
    // This is not const: SyncMessage may push an undo step when the field holds unsynced text.
    SyncMessage();
    return !(Field().level == m_saved);
}

void EditScreen::Checkpoint()
{
    // The state before the change is pushed. Ending the typing run means the next message change
    // gets its own step.
    m_history.Push(Field().level);
    m_typing = false;
}

void EditScreen::SyncMessage()
{
    Component* field = GuiManager::Instance().FindById(kMessageField);
    if (!field)
        return;
    std::string text = field->GetCaption();
    // Clips to the same limit the field enforces, in case the caption is longer.
    if (text.size() > static_cast<size_t>(kMessageLength))
        text.resize(static_cast<size_t>(kMessageLength));
    LevelRecord& level = Field().level;
    // Nothing changed, so no undo step is pushed.
    if (text == level.Message())
        return;
    // A run of typing shares one undo step. The first change pushes the old level and later ones
    // do not, until something clears m_typing. Typing "ab" pushes once, and one Undo restores the
    // message from before "a".
    if (!m_typing)
        m_history.Push(level);
    m_typing = true;
    level.SetMessage(text);
}

void EditScreen::Undo()
{
    // Pending typed text is synced first, so it becomes a step of its own before the undo.
    // EndStroke makes the next drag start a fresh step.
    SyncMessage();
    EndStroke();
    // The history writes the restored state into the level and returns false when there is nothing
    // to undo.
    if (m_history.Undo(Field().level))
        AfterHistoryStep();
}

void EditScreen::Redo()
{
    SyncMessage();
    EndStroke();
    if (m_history.Redo(Field().level))
        AfterHistoryStep();
}

void EditScreen::AfterHistoryStep()
{
    // The field is reset to the restored message. Otherwise its old text would be read back by
    // SyncMessage as a new change, undoing the undo.
    m_typing = false;
    // Cells were written past SetCell: the shadows are the rules' business at level start.
    if (Component* field = GuiManager::Instance().FindById(kMessageField))
        field->SetCaption(Field().level.Message());
}

void EditScreen::SetColour(int32_t colour)
{
    // Typed text is synced before the checkpoint, so the message change and the colour change are
    // separate undo steps.
    SyncMessage();
    Checkpoint();
    Field().level.startColour = colour;
}

void EditScreen::ClearGrid()
{
    SyncMessage();
    const LevelRecord& level = Field().level;
    // An already empty grid adds no undo step, so pressing Clear twice does not leave a step that
    // changes nothing.
    if (std::all_of(std::begin(level.cells), std::end(level.cells), [](uint16_t c) { return c == 0; }))
        return;
    Checkpoint();
    Field().Clear();
}

void EditScreen::Request(Action action)
{
    const int level = m_app.Progress().level;
    // Only what would load another state can lose the edit.
    const bool loads = action == Action::Back || action == Action::Reload || action == Action::Quit
        || (action == Action::PreviousLevel && level > 1) || action == Action::NextLevel;
    if (!loads)
        return;
    if (Dirty()) {
        // The action waits in m_pending until AnswerAsk or Escape settles it.
        m_pending = action;
        OpenAsk();
        return;
    }
    Perform(action);
}

void EditScreen::Perform(Action action)
{
    GameProgress& progress = m_app.Progress();
    switch (action) {
    case Action::PreviousLevel:
        if (progress.level > 1) {
            --progress.level;
            Reload();
        }
        break;
    case Action::NextLevel:
        // At kMaxEditorLevel the level number stays, and the current level reloads from its file.
        if (progress.level < kMaxEditorLevel)
            ++progress.level;
        Reload();
        break;
    case Action::Reload:
        Reload();
        break;
    case Action::Back: {
        // The host reference is taken into a local before ChangeScreen, so the call does not go
        // through this screen's member while the screen stack changes.
        ScreenHost& app = m_app;
        app.Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app));
        break;
    }
    case Action::Quit:
        m_app.RequestQuit();
        break;
    case Action::None:
        break;
    }
}

// ---- painting and picking ----

std::vector<std::pair<int, int>> EditScreen::CellLine(int x0, int y0, int x1, int y1)
{
    // Bresenham's line between two cells, both ends included. From (0,0) to (3,1): dx 3, dy -1,
    // error 2. The steps give (0,0), (1,0), (2,1), (3,1). Equal ends give one cell.
    std::vector<std::pair<int, int>> cells;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        cells.emplace_back(x0, y0);
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
    return cells;
}

void EditScreen::StrokeAt(int32_t x, int32_t y)
{
    if (!OnBoard(x, y)) {
        // Leaving the board breaks the line: coming back does not join the two points.
        m_haveLastCell = false;
        return;
    }
    // The first point on the board starts a stroke. Typed text is synced first, so it keeps its
    // own undo step.
    if (!m_stroking) {
        SyncMessage();
        m_stroking = true;
        m_strokeRecorded = false;
        m_haveLastCell = false;
    }
    const int cx = x / kCellSize, cy = y / kCellSize;
    // Joining from the last cell fills the gaps when the mouse moves more than one cell between
    // events.
    const auto cells = m_haveLastCell ? CellLine(m_lastCellX, m_lastCellY, cx, cy) : CellLine(cx, cy, cx, cy);
    Playfield& field = Field();
    for (const auto& [px, py] : cells) {
        // Cells already holding the block are skipped, so a drag that changes nothing records no
        // undo step.
        if (field.CellAt(px, py) == m_block)
            continue;
        // One undo step per stroke, recorded before its first change.
        if (!m_strokeRecorded) {
            Checkpoint();
            m_strokeRecorded = true;
        }
        field.SetCell(px, py, m_block);
    }
    // The cell is kept as the start of the next segment.
    m_haveLastCell = true;
    m_lastCellX = cx;
    m_lastCellY = cy;
}

void EditScreen::EndStroke()
{
    m_stroking = false;
    m_haveLastCell = false;
}

void EditScreen::PickAt(int32_t x, int32_t y)
{
    if (!OnBoard(x, y))
        return;
    // The right-clicked cell's code becomes the painting block. The palette follows only for codes
    // below kPaletteSize; otherwise the list keeps its old row.
    m_block = Field().CellAt(x / kCellSize, y / kCellSize);
    if (auto* list = dynamic_cast<ListBox*>(GuiManager::Instance().FindById(kPaletteList)))
        if (m_block < kPaletteSize)
            list->SetSelection(m_block);
}

// ---- messages and keys ----

bool EditScreen::HandleEvent(GuiMessage* message)
{
    switch (message->msg) {
    case MsgLeftDown:
    case MsgMouseMove:
    case MsgLeftUp:
    case MsgRightDown:
        // Mouse events count only when they are the panel's. Every case returns false, so other
        // handlers still see them.
        if (message->id == kPanel)
            HandlePanelMouse(*message);
        return false;
    case MsgListSelChanged:
        // A negative p1 is skipped; otherwise p2 is the item data, the block code added in
        // BuildWidgets.
        if (message->id == kPaletteList && message->p1 >= 0)
            m_block = static_cast<uint16_t>(message->p2);
        return false;
    case MsgEditChanged:
        if (message->id == kMessageField)
            SyncMessage();
        return false;
    case MsgButtonClicked:
        // A click ends the stroke: the button press is not part of it.
        EndStroke();
        return HandleButton(message->id);
    default:
        return false;
    }
}

void EditScreen::HandlePanelMouse(const GuiMessage& message)
{
    switch (message.msg) {
    case MsgLeftDown:
        StrokeAt(message.p1, message.p2);
        break;
    case MsgMouseMove:
        // A move without the left button ends the stroke, so a later press starts a new line
        // instead of joining the old point.
        if (message.p3 & GuiButtonLeft)
            StrokeAt(message.p1, message.p2);
        else
            EndStroke();
        break;
    case MsgLeftUp:
        EndStroke();
        break;
    case MsgRightDown:
        PickAt(message.p1, message.p2);
        break;
    default:
        break;
    }
}

bool EditScreen::HandleButton(int32_t id)
{
    switch (id) {
    case kBack:
        // Only Back reports the message as handled, since Request may have replaced this screen.
        Request(Action::Back);
        return true;
    case kPrevColour:
    case kNextColour:
    case kClear:
    case kUndo:
    case kRedo:
        HandleEditButton(id);
        break;
    case kPrevLevel:
    case kNextLevel:
    case kReload:
    case kSave:
    case kTestPlay:
    case kCheck:
        HandleLevelButton(id);
        break;
    case kAskSave:
    case kAskDiscard:
    case kAskCancel:
        AnswerAsk(id);
        break;
    case kCheckClose:
        CloseCheck();
        break;
    case kCheckShow:
        ShowSolution();
        break;
    case kNoticeOk:
        GuiManager::Instance().CloseById(kNoticeDialog);
        break;
    default:
        break;
    }
    return false;
}

void EditScreen::HandleEditButton(int32_t id)
{
    switch (id) {
    case kPrevColour:
        // Adding 5 mod 6 steps back one colour: 0 becomes 5. The next button wraps 5 to 0.
        SetColour((Field().level.startColour + 5) % 6);
        break;
    case kNextColour:
        SetColour((Field().level.startColour + 1) % 6);
        break;
    case kClear:
        ClearGrid();
        break;
    case kUndo:
        Undo();
        break;
    case kRedo:
        Redo();
        break;
    default:
        break;
    }
}

void EditScreen::HandleLevelButton(int32_t id)
{
    switch (id) {
    case kPrevLevel:
        Request(Action::PreviousLevel);
        break;
    case kNextLevel:
        Request(Action::NextLevel);
        break;
    case kReload:
        Request(Action::Reload);
        break;
    case kSave:
        if (!Save())
            ShowNotice(m_texts->Get(29));
        break;
    case kTestPlay:
        StartTestPlay();
        break;
    case kCheck:
        StartCheck();
        break;
    default:
        break;
    }
}

void EditScreen::AnswerAsk(int32_t id)
{
    GuiManager::Instance().CloseById(kAskDialog);
    // The pending action is taken and cleared before acting, so a later question starts clean.
    // Cancel matches neither branch and simply drops it.
    const Action action = std::exchange(m_pending, Action::None);
    if (id == kAskDiscard) {
        Perform(action);
    } else if (id == kAskSave) {
        if (Save())
            Perform(action);
        else
            ShowNotice(m_texts->Get(29));
    }
}

bool EditScreen::HoldClose()
{
    // Nothing unsaved: returns false so the close goes ahead.
    if (!Dirty())
        return false;
    ScreenStack& screens = m_app.Screens();
    if (screens.Top() != this) {
        // Screens above this one, such as a test play, are popped so the question shows over the
        // editor with its widgets visible again.
        while (screens.Top() && screens.Top() != this)
            screens.Pop();
        ShowWidgets(true);
    }
    EndStroke();
    // The question replaces whatever dialog was open: the close is what the player wants now.
    GuiManager& gui = GuiManager::Instance();
    if (gui.FindById(kCheckDialog))
        CloseCheck();
    gui.CloseById(kNoticeDialog);
    gui.CloseById(kAskDialog);
    // Both Save and Discard then end in RequestQuit through Perform.
    m_pending = Action::Quit;
    OpenAsk();
    return true;
}

bool EditScreen::DialogOpen() const
{
    GuiManager& gui = GuiManager::Instance();
    return gui.FindById(kAskDialog) || gui.FindById(kCheckDialog) || gui.FindById(kNoticeDialog);
}

void EditScreen::PollInput()
{
    if (m_checker.Active()) {
        // On the virtual clock (scripted runs) updates take no real time, and a run would
        // race past a search that takes real time on its thread: each update gives it a
        // real millisecond, so a script finds the result after a number of updates.
        if (PlatformVirtualClockOn())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        PollCheck();
    }
    HandleKeys();
    // A release over another widget never reaches the panel.
    if (m_stroking && !GetInputSystem().IsDown(KEY_MOUSE_LEFT_BUTTON))
        EndStroke();
}

void EditScreen::HandleKeys()
{
    InputSystem& input = GetInputSystem();
    const bool escape = input.WasPressed(KEY_ESCAPE);
    const bool testPlay = input.WasPressed(kKeyTestPlay);
    const bool check = input.WasPressed(kKeyCheck);
    const bool s = input.WasPressed(KEY_S), z = input.WasPressed(KEY_Z), y = input.WasPressed(KEY_Y);
    GuiManager& gui = GuiManager::Instance();
    // With a dialog open only Escape acts. It closes the notice first, then the question (dropping
    // its action), else the check.
    if (DialogOpen()) {
        if (!escape)
            return;
        if (gui.FindById(kNoticeDialog)) {
            gui.CloseById(kNoticeDialog);
        } else if (gui.FindById(kAskDialog)) {
            gui.CloseById(kAskDialog);
            m_pending = Action::None;
        } else {
            CloseCheck();
        }
        return;
    }
    if (escape) {
        Request(Action::Back);
        return;
    }
    // When both keys are pressed in one update, test play wins.
    if (testPlay)
        StartTestPlay();
    else if (check)
        StartCheck();
    if (!input.CtrlDown())
        return;
    // These shortcuts need Ctrl. Ctrl+Z undoes, while Ctrl+Shift+Z and Ctrl+Y redo; Save and an
    // undo or redo can all run in one update.
    if (s && !Save())
        ShowNotice(m_texts->Get(29));
    if (z && input.ShiftDown())
        Redo();
    else if (z)
        Undo();
    if (y)
        Redo();
}

// ---- dialogs ----

void EditScreen::OpenAsk()
{
    const TextTable& texts = *m_texts;
    GfxDialog* dialog = ScreenWidgets::OpenDialog(m_app, kAskDialog, texts.Get(16), 170, 160, 300, 150);
    // The question names the current level number through the text table's format.
    m_app.CreateLabel(10, 10, 276, 50, FormatText(texts.Get(17).c_str(), m_app.Progress().level), 0, dialog, 12 | 16);
    ScreenWidgets::SmallButton(m_app, 10, 80, 86, 24, texts.Get(18), kAskSave, dialog);
    ScreenWidgets::SmallButton(m_app, 103, 80, 86, 24, texts.Get(19), kAskDiscard, dialog);
    ScreenWidgets::SmallButton(m_app, 196, 80, 86, 24, texts.Get(20), kAskCancel, dialog);
}

void EditScreen::ShowNotice(const std::string& text)
{
    // An open notice is closed first, so only one is ever shown.
    GuiManager::Instance().CloseById(kNoticeDialog);
    GfxDialog* dialog = ScreenWidgets::OpenDialog(m_app, kNoticeDialog, "", 170, 160, 300, 130);
    m_app.CreateLabel(10, 10, 276, 50, text, 0, dialog, 12 | 16);
    ScreenWidgets::SmallButton(m_app, 103, 70, 86, 24, m_texts->Get(30), kNoticeOk, dialog);
}

// ---- drawing ----

void EditScreen::Draw(CGfxPage* page)
{
    // Under a test play only the play shows.
    if (m_app.Screens().Top() != this)
        return;
    const Playfield& field = Field();
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (CImage* tile = m_app.BlockTile(field.level.cells[CellIndex(x, y)]))
                tile->PutImage(page, kCellSize * x, kCellSize * y, 0);
    const InputSystem& input = GetInputSystem();
    if (CImage* block = m_app.BlockTile(m_block))
        block->PutImage(page, input.MouseX() - 20, input.MouseY() - 20, 0);
    if (CImage* bar = m_app.LoadImage("gfx\\editorleiste.igf"))
        bar->PutImage(page, 0, 440, 0);
    const int32_t colour = field.level.startColour;
    // A start colour outside 0 to 5 draws ball 0.
    if (CImage* ball = m_app.BallImage(colour >= 0 && colour < 6 ? colour : 0))
        ball->PutImage(page, 35, 450, PI_AUTO);
    if (CBitmapFont* font = m_app.SmallFont()) {
        // The mark tells that the level differs from its file.
        const bool dirty
            = !(field.level == m_saved) || ScreenWidgets::CaptionOf(kMessageField) != field.level.Message();
        char text[32];
        std::snprintf(text, sizeof text, dirty ? "LEVEL %d*" : "LEVEL %d", m_app.Progress().level);
        ScreenWidgets::DrawTextIn(*font, page, 130, 448, 316, text, "editor level number", PI_TRANSPARENT);
    }
}
