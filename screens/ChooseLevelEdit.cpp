// ChooseLevelScreen in edit mode: the new-set and delete dialogs, moving and deleting levels, refilling the tree.
#include "screens/ChooseLevelScreen.h"

#include "files/ProgramPath.h"
#include "files/TextTable.h"
#include "game/CommunitySet.h"
#include "game/LevelSet.h"
#include "game/Playfield.h"
#include "game/SafeName.h"
#include "gui/Dialog.h"
#include "gui/Edit.h"
#include "gui/GuiManager.h"
#include "gui/TreeCtrl.h"
#include "screens/CommunityText.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"

#include <vector>

namespace {

const TextTable& Texts()
{
    return TextTableStore::Instance().Find("ChooseLevel");
}

// The text-table entry that explains a refused set name.
int RefusalEntry(NameCheck check)
{
    switch (check) {
    case NameCheck::Separator:
        return 24;
    case NameCheck::DotDot:
        return 25;
    case NameCheck::Control:
        return 26;
    case NameCheck::LeadingDot:
        return 27;
    default:
        return 29;
    }
}

bool IsLevelItem(GfxTreeCtrl& tree, const TreeNode* node)
{
    return node && tree.GetParent(node) != nullptr;
}

} // namespace

void ChooseLevelScreen::OpenNewSetDialog()
{
    GuiManager& gui = GuiManager::Instance();
    if (gui.FindById(kNewSetDialog) || gui.FindById(kDeleteDialog))
        return;
    const TextTable& texts = Texts();
    GfxDialog* dialog = ScreenWidgets::OpenDialog(m_app, kNewSetDialog, texts.Get(5), 170, 150, 300, 220);
    ScreenWidgets::SmallButton(m_app, 60, 158, 80, 24, texts.Get(6), kOkButton, dialog);
    ScreenWidgets::SmallButton(m_app, 160, 158, 80, 24, texts.Get(7), kCancelButton, dialog);
    // Both fields take no more than they show: the name becomes the set's row in the list.
    GfxEdit* name = ScreenWidgets::EditField(m_app, 50, 49, 200, 22, "", kNameField, dialog, EditEnterKey);
    name->SetFitWidth(true);
    m_app.CreateLabel(20, 20, 260, 20, texts.Get(8), 0, dialog, 12);
    // The description is the player's to write; it starts empty.
    ScreenWidgets::EditField(m_app, 50, 109, 200, 22, "", kTextField, dialog, EditEnterKey)->SetFitWidth(true);
    m_app.CreateLabel(20, 80, 260, 20, texts.Get(9), 0, dialog, 0);
    // Why a name was refused; empty until then. It lies between the fields and the buttons,
    // inside the dialog's client area.
    m_app.CreateLabel(10, 134, 276, 20, "", kNameMessage, dialog, 3);
    // Typing goes straight into the name.
    gui.SetFocus(dialog);
    dialog->SetFocus(name);
}

void ChooseLevelScreen::ConfirmNewSet()
{
    GuiManager& gui = GuiManager::Instance();
    const std::string name = ScreenWidgets::CaptionOf(kNameField);
    const std::string text = ScreenWidgets::CaptionOf(kTextField);
    // An empty name is taken as a change of mind: nothing is made.
    if (name.empty()) {
        gui.CloseById(kNewSetDialog);
        return;
    }
    std::string refusal;
    const NameCheck check = CheckPathName(name);
    if (check != NameCheck::Ok)
        refusal = Texts().Get(RefusalEntry(check));
    else if (name.front() == kCommunitySetMark)
        refusal = TextTableStore::Instance().Find("Community").Get(kCommunityMarkRefusal);
    else if (IsBuiltInSet(name) || SetFolderExists(name))
        refusal = Texts().Get(28);
    else if (!Playfield::CreateSet(name, text))
        refusal = Texts().Get(29);
    if (!refusal.empty()) {
        // The dialog stays open so that the name can be corrected.
        if (Component* label = gui.FindById(kNameMessage))
            label->SetCaption(refusal);
        return;
    }
    gui.CloseById(kNewSetDialog);
    Refill(name, 0);
}

void ChooseLevelScreen::OpenDeleteDialog()
{
    GuiManager& gui = GuiManager::Instance();
    GfxTreeCtrl* tree = Tree();
    if (!tree || gui.FindById(kNewSetDialog) || gui.FindById(kDeleteDialog))
        return;
    TreeNode* selected = tree->GetSelected();
    if (!IsLevelItem(*tree, selected))
        return;
    const TextTable& texts = Texts();
    m_question = FormatText(texts.Get(23).c_str(), tree->GetText(selected).c_str());
    GfxDialog* dialog = ScreenWidgets::OpenDialog(m_app, kDeleteDialog, texts.Get(22), 170, 150, 300, 220);
    ScreenWidgets::SmallButton(m_app, 60, 150, 80, 24, texts.Get(6), kOkButton, dialog);
    ScreenWidgets::SmallButton(m_app, 160, 150, 80, 24, texts.Get(7), kCancelButton, dialog);
    m_app.CreateLabel(20, 20, 260, 20, m_question, 0, dialog, 12);
}

void ChooseLevelScreen::ConfirmDelete()
{
    GuiManager& gui = GuiManager::Instance();
    gui.CloseById(kDeleteDialog);
    GfxTreeCtrl* tree = Tree();
    TreeNode* selected = tree ? tree->GetSelected() : nullptr;
    if (!IsLevelItem(*tree, selected))
        return;
    const std::string set = tree->GetText(tree->GetParent(selected));
    const int n = tree->GetValue(selected) & 0xFF;
    const bool done = DeleteLevelFile(set, n);
    // The tree is rebuilt from the files either way, so it shows what is on disk.
    Refill(set, n);
    if (!done)
        ShowNotice(Texts().Get(30));
}

void ChooseLevelScreen::MoveSelected(bool up)
{
    GfxTreeCtrl* tree = Tree();
    if (!tree)
        return;
    TreeNode* selected = tree->GetSelected();
    TreeNode* other = up ? tree->PrevVisible(selected) : tree->NextVisible(selected);
    // The first level's row above is its set and the last level's row below the next set:
    // nothing moves across sets.
    if (!IsLevelItem(*tree, selected) || !IsLevelItem(*tree, other))
        return;
    const std::string set = tree->GetText(tree->GetParent(selected));
    const int a = tree->GetValue(selected) & 0xFF, b = tree->GetValue(other) & 0xFF;
    if (!SwapLevelFiles(set, a, b)) {
        ShowNotice(Texts().Get(30));
        return;
    }
    // The rows keep their numbers while the files trade places; the selection follows the level.
    tree->SelectNode(other);
}

void ChooseLevelScreen::ShowNotice(const std::string& text)
{
    GuiManager& gui = GuiManager::Instance();
    gui.CloseById(kNoticeDialog);
    GfxDialog* dialog = ScreenWidgets::OpenDialog(m_app, kNoticeDialog, "", 170, 150, 300, 150);
    m_app.CreateLabel(20, 20, 260, 60, text, 0, dialog, 12 | 16);
    ScreenWidgets::SmallButton(m_app, 110, 90, 80, 24, Texts().Get(6), kNoticeOk, dialog);
}

void ChooseLevelScreen::Refill(const std::string& set, int n)
{
    GfxTreeCtrl* tree = Tree();
    if (!tree)
        return;
    std::vector<std::string> unfolded;
    for (int32_t i = 0; TreeNode* node = tree->GetNodeByIndex(i); ++i)
        if (!tree->GetParent(node) && !tree->IsCollapsed(node))
            unfolded.push_back(node->text);
    FillTree();
    TreeNode* setItem = nullptr;
    for (int32_t i = 0; TreeNode* node = tree->GetNodeByIndex(i); ++i) {
        if (tree->GetParent(node))
            continue;
        if (node->text == set)
            setItem = node;
        for (const std::string& name : unfolded)
            if (node->text == name)
                tree->Expand(node);
    }
    if (!setItem)
        return;
    tree->Expand(setItem);
    if (n < 1)
        return;
    TreeNode* target = nullptr;
    if (static_cast<size_t>(n) <= setItem->children.size())
        target = setItem->children[static_cast<size_t>(n) - 1].get();
    else
        target = tree->NextVisible(setItem->children.empty() ? setItem : setItem->children.back().get());
    if (target) {
        tree->SelectNode(target);
    } else {
        // Nothing below: no level is selected any more.
        Select(-1, 0);
    }
}
