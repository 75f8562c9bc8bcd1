// ChooseLevelScreen: the level sets as a tree with progress icons, a preview of the selected level, play and edit
// modes.
#pragma once

#include "screens/ScreenBase.h"

#include <cstdint>
#include <string>
#include <vector>

class GfxTreeCtrl;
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
    // Escape (or a controller's east button) closes an open dialog (16, then 57), else goes
    // back to the main menu.
    void PollInput() override;
    bool HandleEvent(GuiMessage* message) override;

    // Empties and refills the tree.
    void FillTree();
    // The player's set folders in the program folder: folders holding setinfo.dat whose
    // names are none of the built-in ones (ignoring case), in enumeration order.
    static std::vector<std::string> PlayerSets();
    // Icon and data of level n (1-based) from the progress table, as the tree shows them.
    static void LevelState(const uint8_t* progress, int n, int32_t& icon, int32_t& data);

    Mode GetMode() const { return m_mode; }
    const std::string& SetTextLine() const { return m_setText; }
    const std::string& DateLine() const { return m_dateLine; }

private:
    void ListLevels(TreeNode* set, const std::string& name);
    bool Select(int32_t row, int32_t data);
    GfxTreeCtrl* Tree() const;
    void StartSelected();

    Mode m_mode;
    std::string m_setText;
    std::string m_dateLine;
    std::string m_question;
};
