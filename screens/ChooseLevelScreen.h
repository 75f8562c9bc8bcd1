// ChooseLevelScreen: the level sets as a tree with progress icons, a preview of the selected level, play and edit
// modes; in edit mode the set commands (new set, move and delete levels) and the way into the editor.
#pragma once

#include "game/LevelCheck.h"
#include "screens/LevelRecordsPanel.h"
#include "screens/ScreenBase.h"
#include "screens/WorldRecordPanel.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class GfxTreeCtrl;
class Hottip;
struct TreeNode;

class ChooseLevelScreen : public ScreenBase {
public:
    enum class Mode { Play, Edit };

    // Tree item data: bit 1024 marks a playable level (low byte: its number); 2048 a
    // completed set.
    static constexpr int32_t kPlayable = 1024;
    static constexpr int32_t kCompleted = 2048;
    // The built-in sets, listed first in play mode.
    static const char* const kBuiltInSets[5];

    ChooseLevelScreen(ScreenHost& app, Mode mode);

    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    // Escape (or a controller's east button) closes an open dialog (16, then 57, then the
    // notice 58), else goes back to the main menu.
    void PollInput() override;
    bool HandleEvent(GuiMessage* message) override;

    // Empties and refills the tree.
    void FillTree();
    // The player's set folders: folders holding setinfo.dat whose names are none of the
    // built-in ones (ignoring case), in enumeration order; those of the user folder first,
    // then (unless userOnly) those that only the installed data holds. Edit mode lists the
    // user folder's alone: only those sets can be changed.
    static std::vector<std::string> PlayerSets(bool userOnly = false);
    // True for the names of the built-in sets, ignoring case.
    static bool IsBuiltInSet(const std::string& name);
    // Icon and data of level n (1-based) from the progress table, as the tree shows them. A
    // level with a fault gets the cannot-be-played icon and is never playable.
    static void LevelState(
        const uint8_t* progress, int n, int32_t& icon, int32_t& data, LevelFault fault = LevelFault::None);
    // Why level n cannot be started in play, for the tree's hot tip and the line under the
    // preview: its fault, else (locked) the level to solve first; "" when it can be.
    static std::string LevelReason(LevelFault fault, bool locked, int n);
    // Tree icon of a level that cannot be played (gfx\folder7.igf).
    static constexpr int32_t kUnplayableIcon = 6;
    // Widget ids of the screen.
    static constexpr int32_t kPanel = 27;
    static constexpr int32_t kBack = 1;
    static constexpr int32_t kTree = 2;
    static constexpr int32_t kPlay = 3; // play mode
    static constexpr int32_t kNewSet = 4; // edit mode from here to kDelete
    static constexpr int32_t kEdit = 5;
    static constexpr int32_t kMoveUp = 51;
    static constexpr int32_t kMoveDown = 52;
    static constexpr int32_t kDelete = 53;
    static constexpr int32_t kSetTextLabel = 41;
    static constexpr int32_t kDateLabel = 42;
    // The line under the preview that says why the selected level cannot be started (play mode).
    static constexpr int32_t kReasonLabel = 43;
    // The selected level's recorded runs (play mode): RunsScreen over this one.
    static constexpr int32_t kRuns = 44;
    // The score server's record run of the selected level (play mode, shown while the board as
    // last fetched has one): watched in the replay viewer, or raced as the ghost.
    static constexpr int32_t kWatchRecord = 45;
    static constexpr int32_t kRaceRecord = 46;
    // The community screen (play mode): the score server's published sets.
    static constexpr int32_t kCommunity = 55;

    Mode GetMode() const { return m_mode; }
    const LevelRecordsPanel& RecordsPanel() const { return m_recordsPanel; }
    const WorldRecordPanel& WorldRecord() const { return m_worldRecord; }

    // Dialog and widget ids of the set commands.
    enum : int32_t {
        kNewSetDialog = 16,
        kNameField = 12,
        kTextField = 13,
        kNameMessage = 17,
        kOkButton = 14,
        kCancelButton = 15,
        kDeleteDialog = 57,
        kNoticeDialog = 58,
        kNoticeOk = 59,
    };

private:
    void ListLevels(TreeNode* set, const std::string& name);
    bool Select(int32_t row, int32_t data);
    GfxTreeCtrl* Tree() const;
    void StartSelected();
    // This screen's widgets go while a screen that covers the whole page shows over it.
    static void ShowPanel(bool on);
    void OpenRuns();
    // Watch or Race the record run once it is in the user folder; a refusal shows as a notice.
    void UseRecordRun(bool race);
    // The record buttons follow the board: shown while the selected level has a record.
    void ShowRecordButtons();
    void OpenEditor();
    // Edit mode (ChooseLevelEdit.cpp).
    void OpenNewSetDialog();
    void ConfirmNewSet();
    void OpenDeleteDialog();
    void ConfirmDelete();
    void MoveSelected(bool up);
    void ShowNotice(const std::string& text);
    // Refills the tree from the folders, unfolds the sets that were unfolded and selects
    // level n of the set (or, past its last level, the row after it; none clears the selection).
    void Refill(const std::string& set, int n);
    // The tree's hot tip tells the reason of the row under the pointer.
    void FollowPointer();
    // Community sets (play mode): the branch of the installed ones, listed by their names; the
    // set a set row stands for ("@12" for a community set, else its text).
    void ListCommunitySets();
    [[nodiscard]] std::string SetOfNode(const TreeNode* node) const;
    [[nodiscard]] bool IsSetNode(const TreeNode* node) const;

    Mode m_mode;
    std::string m_setText;
    std::string m_dateLine;
    std::string m_question;
    // The reason (LevelReason) of each level row that has one.
    std::map<const TreeNode*, std::string> m_reasons;
    Hottip* m_treeTip = nullptr;
    // Play mode: the selected level's records and par under the preview.
    LevelRecordsPanel m_recordsPanel;
    // Play mode: the world record and the player's rank above the preview.
    WorldRecordPanel m_worldRecord;
    // Play mode: the "Community" branch (null without installed community sets) and its sets.
    TreeNode* m_communityBranch = nullptr;
    std::map<const TreeNode*, std::string> m_communitySets;
};
