// ProfilesScreen: the player profiles - choose the current one, add one, delete one with all of its progress.
#pragma once

#include "screens/ScreenBase.h"

#include <cstdint>
#include <string>

class GfxListCtrl;

// A profile is a name in the game variables; its progress is one file per level set in the
// user folder. config.dat is written when the screen closes.
class ProfilesScreen : public ScreenBase {
public:
    explicit ProfilesScreen(ScreenHost& app);

    bool Enter() override;
    // Closes the panel (27) and an open dialog (32), then saves the settings.
    void Leave() override;
    // The menu background and the current profile's name.
    void Draw(CGfxPage* page) override;
    bool HandleEvent(GuiMessage* message) override;

    void PollInput() override;

    // Widget ids of the screen.
    static constexpr int32_t kPanel = 27;
    // The new-profile dialog, its name field and the line that explains a refusal.
    static constexpr int32_t kDialogId = 32;
    static constexpr int32_t kNameFieldId = 12;
    static constexpr int32_t kRefusalId = 13;
    static constexpr int32_t kOkId = 14;
    static constexpr int32_t kCancelId = 15;
    // The list, the buttons New, Delete and Back.
    static constexpr int32_t kListId = 29;
    static constexpr int32_t kNewId = 30;
    static constexpr int32_t kDeleteId = 31;
    static constexpr int32_t kBackId = 6;
    // The question before a profile is deleted, and its two buttons.
    static constexpr int32_t kDeleteDialogId = 33;
    static constexpr int32_t kDeleteYesId = 34;
    static constexpr int32_t kDeleteNoId = 35;
    static constexpr int32_t kDeleteQuestionId = 36;

private:
    GfxListCtrl* List() const;
    void FillList();
    void OpenDialog();
    void CloseDialog();
    // Takes the dialog's name: adds it, or keeps the dialog open with the reason of a refusal.
    void ConfirmDialog();
    // Asks before the selected profile goes.
    void AskDelete();
    void DeleteSelected();
    // The Delete button works only with a row selected.
    void FollowSelection();
    void BackToMenu();
};
