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

    // Ids of the new-profile dialog, its name field and the line that explains a refusal.
    static constexpr int32_t kDialogId = 32;
    static constexpr int32_t kNameFieldId = 12;
    static constexpr int32_t kRefusalId = 13;

private:
    GfxListCtrl* List() const;
    void FillList();
    void OpenDialog();
    void CloseDialog();
    // Takes the dialog's name: adds it, or keeps the dialog open with the reason of a refusal.
    void ConfirmDialog();
    void DeleteSelected();
};
