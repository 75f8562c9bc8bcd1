// EditScreen: the level editor - painting and picking cells, start colour, message, level numbers, save and reload,
// undo, test play and the solvability check.
#pragma once

#include "game/LevelHistory.h"
#include "game/LevelRecord.h"
#include "input/InputRecord.h"
#include "screens/LevelChecker.h"
#include "screens/ScreenBase.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TextTable;

// Edits level (current level) of the current set (the game state of the level selection)
// in the process-wide playfield. The file is only written by Save; the level arrows,
// Reload and Back ask first (save, discard, cancel) when the level differs from its file,
// and the level number carries a mark while it does.
class EditScreen : public ScreenBase {
public:
    // Widget ids.
    enum : int32_t {
        kPanel = 27,
        kBack = 6,
        kPrevColour = 7,
        kNextColour = 8,
        kPrevLevel = 21,
        kNextLevel = 22,
        kMessageField = 26,
        kPalette = 35,
        kLevelPanel = 36,
        kPaletteList = 37,
        kClear = 38,
        kSave = 39,
        kReload = 40,
        kTestPlay = 41,
        kCheck = 42,
        kUndo = 43,
        kRedo = 44,
        kAskDialog = 60,
        kAskSave = 61,
        kAskDiscard = 62,
        kAskCancel = 63,
        kCheckDialog = 70,
        kCheckText = 71,
        kCheckClose = 72,
        kCheckShow = 73,
        kCheckCount = 74,
        kNoticeDialog = 80,
        kNoticeOk = 81,
    };
    // Keys besides Escape: F5 test play, F6 check, Ctrl+S save, Ctrl+Z undo, Ctrl+Y and
    // Ctrl+Shift+Z redo.
    static constexpr int kKeyTestPlay = KEY_F5;
    static constexpr int kKeyCheck = KEY_F6;
    static constexpr int kPaletteSize = 72;
    static constexpr int32_t kMessageLength = 999;

    // What asks before the edit is lost.
    enum class Action { None, PreviousLevel, NextLevel, Reload, Back, Quit };

    explicit EditScreen(ScreenHost& app, CheckSearch search = LevelChecker::DefaultSearch());
    ~EditScreen() override;

    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    void PollInput() override;
    bool HandleEvent(GuiMessage* message) override;
    // With unsaved changes the close button asks like Back (a test play over the editor
    // ends first); Save or Discard then quit the game, Cancel keeps editing.
    bool HoldClose() override;

    // The cells from (x0, y0) to (x1, y1) along a line, both ends included, so that a fast
    // stroke leaves no gaps.
    static std::vector<std::pair<int, int>> CellLine(int x0, int y0, int x1, int y1);

    uint16_t Block() const { return m_block; }
    // The level (with the message field's text) differs from the file it was loaded from.
    bool Dirty();
    const LevelHistory& History() const { return m_history; }
    Action Pending() const { return m_pending; }
    const LevelChecker& Checker() const { return m_checker; }
    const CheckResult& LastCheck() const { return m_lastCheck; }

private:
    void BuildWidgets();
    void ShowWidgets(bool on);
    // LoadLevel of the current level; it becomes the saved state; the history is cleared.
    void Reload();
    bool Save();
    // Asks first when the level would lose changes, else performs the action.
    void Request(Action action);
    void Perform(Action action);
    // Records the state before a change other than typing.
    void Checkpoint();
    // Takes the message field's text into the level (a run of typing is one undo step).
    void SyncMessage();
    void Undo();
    void Redo();
    void AfterHistoryStep();
    void SetColour(int32_t colour);
    void ClearGrid();

    void StrokeAt(int32_t x, int32_t y);
    void EndStroke();
    void PickAt(int32_t x, int32_t y);

    void StartTestPlay();
    // Test play, or with a solution its playback.
    void Play(const InputScript* solution);
    void StartCheck();
    void PollCheck();
    void CloseCheck();
    void ShowSolution();
    void OpenAsk();
    void ShowNotice(const std::string& text);
    bool DialogOpen() const;
    void HandleKeys();
    // HandleEvent's parts: the board panel's mouse, and the buttons by group (the edit
    // itself, the level's commands, the question before changes are lost).
    void HandlePanelMouse(const GuiMessage& message);
    // True when the screen is left (Back).
    [[nodiscard]] bool HandleButton(int32_t id);
    void HandleEditButton(int32_t id);
    void HandleLevelButton(int32_t id);
    void AnswerAsk(int32_t id);

    const TextTable* m_texts = nullptr;
    uint16_t m_block = 1;
    LevelRecord m_saved; // what the level's file holds (or an empty level without a file)
    LevelHistory m_history;
    bool m_typing = false; // the last change was typing in the message field
    bool m_stroking = false;
    bool m_strokeRecorded = false;
    bool m_haveLastCell = false;
    int m_lastCellX = 0;
    int m_lastCellY = 0;
    Action m_pending = Action::None;
    LevelChecker m_checker;
    CheckResult m_lastCheck;
    uint64_t m_shownStates = UINT64_MAX;
};
