// ProfilesScreen: the profile list, the new-profile dialog and the deletion of a profile's progress.
#include "screens/ProfilesScreen.h"

#include "files/ProgramPath.h"
#include "files/TextTable.h"
#include "game/GameProgress.h"
#include "game/ProfileKey.h"
#include "game/SafeName.h"
#include "game/SentRuns.h"
#include "graphics/BitmapFont.h"
#include "graphics/Image.h"
#include "gui/Button.h"
#include "gui/Dialog.h"
#include "gui/Edit.h"
#include "gui/GuiManager.h"
#include "gui/Label.h"
#include "gui/ListCtrl.h"
#include "gui/Screen.h"
#include "input/InputSystem.h"
#include "platform/Platform.h"
#include "screens/ListLook.h"
#include "screens/MainMenuScreen.h"
#include "screens/MenuKeys.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"

#include <memory>

namespace {

constexpr int32_t kDuplicateEntry = 18;

const TextTable& Texts()
{
    return TextTableStore::Instance().Find("Profiles");
}

// The "Profiles" entry that explains why a name was refused (an empty name only closes the
// dialog, so it has none).
int32_t RefusalEntry(NameCheck check)
{
    switch (check) {
    case NameCheck::Separator:
        return 14;
    case NameCheck::DotDot:
        return 15;
    case NameCheck::Control:
        return 16;
    case NameCheck::LeadingDot:
        return 17;
    default:
        return -1;
    }
}

} // namespace

ProfilesScreen::ProfilesScreen(ScreenHost& app)
    : ScreenBase(app)
{
}

bool ProfilesScreen::Enter()
{
    const TextTable& texts = Texts();
    Screen* panel = GuiManager::Instance().AddChild(std::make_unique<Screen>(0, 0, 640, 480, kPanel));
    auto list = std::make_unique<GfxListCtrl>(100, 140, 440, 200, ListMouseSelects | ListShowHeader, kListId);
    list->SetFont(m_app.LargeFont());
    ApplyListLook(m_app, *list);
    list->AddColumn(texts.Get(7), -1, 0);
    GfxListCtrl* names = panel->AddChild(std::move(list));
    FillList();
    if (Component* title = m_app.CreateLabel(150, 25, 340, 30, texts.Get(8), 0, panel, 3))
        title->SetFont(m_app.SmallFont());
    m_app.CreateLabel(20, 70, 240, 20, texts.Get(9), 0, panel, 1);
    CImage* normal = m_app.LoadImage("gfx\\bigbutton1.igf");
    CImage* hover = m_app.LoadImage("gfx\\bigbutton2.igf");
    CImage* pressed = m_app.LoadImage("gfx\\bigbutton3.igf");
    m_app.CreateImageButton(40, 410, 100, 50, normal, hover, pressed, texts.Get(0), kNewId, panel);
    m_app.CreateImageButton(240, 410, 100, 50, normal, hover, pressed, texts.Get(2), kDeleteId, panel);
    m_app.CreateImageButton(440, 410, 100, 50, normal, hover, pressed, texts.Get(4), kBackId, panel);
    m_app.AttachHotTip(names, texts.Get(6), panel);
    m_app.AttachHotTipById(kNewId, texts.Get(1), panel);
    m_app.AttachHotTipById(kDeleteId, texts.Get(3), panel);
    m_app.AttachHotTipById(kBackId, texts.Get(5), panel);
    FollowSelection();
    return true;
}

void ProfilesScreen::Leave()
{
    GuiManager& gui = GuiManager::Instance();
    gui.CloseById(kDialogId);
    gui.CloseById(kDeleteDialogId);
    gui.CloseById(kPanel);
    // Beyond the save at exit: a game that is killed later keeps the profiles.
    m_app.SaveSettings();
}

void ProfilesScreen::Draw(CGfxPage* page)
{
    if (CImage* back = m_app.LoadImage("gfx\\back.igf"))
        back->PutImage(page, 0, 0, 0);
    if (CBitmapFont* font = m_app.LargeFont())
        // Under its label, up to the list's right edge.
        ScreenWidgets::DrawTextIn(
            *font, page, 20, 90, 540, m_app.GameVariables().GetString("LastProfile"), "current profile");
}

GfxListCtrl* ProfilesScreen::List() const
{
    return dynamic_cast<GfxListCtrl*>(GuiManager::Instance().FindById(kListId));
}

void ProfilesScreen::FillList()
{
    GfxListCtrl* list = List();
    if (!list)
        return;
    list->Clear();
    for (const std::string& name : ProfileNames(m_app.GameVariables()))
        list->AddItem(name, 0);
}

void ProfilesScreen::OpenDialog()
{
    GuiManager& gui = GuiManager::Instance();
    if (gui.FindById(kDialogId))
        return;
    const TextTable& texts = Texts();
    auto dialog
        = std::make_unique<GfxDialog>(170, 150, 300, 180, texts.Get(10), kDialogId, DialogTitle | DialogStayOnScreen);
    dialog->SetFont(m_app.LargeFont());
    dialog->SetBackgroundImage(m_app.LoadImage("gfx\\backlight.igf"));
    GfxDialog* raw = gui.AddChild(std::move(dialog));
    m_app.CreateImageButton(60, 110, 80, 25, nullptr, nullptr, nullptr, texts.Get(11), kOkId, raw);
    m_app.CreateImageButton(160, 110, 80, 25, nullptr, nullptr, nullptr, texts.Get(12), kCancelId, raw);
    // Enter in the field confirms like the OK button.
    auto* field = raw->AddChild(std::make_unique<GfxEdit>(50, 49, 200, 22, kNameFieldId, EditEnterKey));
    field->SetFont(m_app.FieldFont());
    // A name never wider than the field: it is shown whole in the list and over it.
    field->SetFitWidth(true);
    m_app.CreateLabel(20, 20, 260, 20, texts.Get(13), 0, raw, 12);
    m_app.CreateLabel(10, 78, 280, 20, "", kRefusalId, raw, 3);
    raw->GetRoot()->SetModal(raw);
}

void ProfilesScreen::CloseDialog()
{
    GuiManager::Instance().CloseById(kDialogId);
}

void ProfilesScreen::ConfirmDialog()
{
    GuiManager& gui = GuiManager::Instance();
    Component* field = gui.FindById(kNameFieldId);
    const std::string name = field ? field->GetCaption() : std::string();
    if (name.empty()) {
        CloseDialog();
        return;
    }
    bool added = false;
    const NameCheck check = AddProfile(m_app.GameVariables(), name, &added);
    if (check != NameCheck::Ok) {
        // The name never reaches a path; the player sees why and may change it.
        if (Component* refusal = gui.FindById(kRefusalId))
            refusal->SetCaption(Texts().Get(RefusalEntry(check)));
        return;
    }
    if (!added) {
        // The same name but for case: the progress files could not tell the two apart.
        if (Component* refusal = gui.FindById(kRefusalId))
            refusal->SetCaption(Texts().Get(kDuplicateEntry));
        return;
    }
    FillList();
    CloseDialog();
}

void ProfilesScreen::AskDelete()
{
    GuiManager& gui = GuiManager::Instance();
    GfxListCtrl* list = List();
    if (!list || list->GetSelection() < 0 || gui.FindById(kDialogId) || gui.FindById(kDeleteDialogId))
        return;
    const TextTable& texts = Texts();
    const std::string name = list->GetItemText(list->GetSelection(), 0);
    GfxDialog* dialog = ScreenWidgets::OpenDialog(m_app, kDeleteDialogId, texts.Get(19), 170, 150, 300, 180);
    // A long name wraps inside the dialog instead of running past its edge.
    m_app.CreateLabel(
        10, 10, 276, 80, FormatText(texts.Get(20).c_str(), name.c_str()), kDeleteQuestionId, dialog, 12 | 16);
    ScreenWidgets::SmallButton(m_app, 60, 110, 80, 24, texts.Get(21), kDeleteYesId, dialog);
    ScreenWidgets::SmallButton(m_app, 160, 110, 80, 24, texts.Get(22), kDeleteNoId, dialog);
    gui.SetFocus(dialog);
}

void ProfilesScreen::DeleteSelected()
{
    GuiManager::Instance().CloseById(kDeleteDialogId);
    GfxListCtrl* list = List();
    if (!list || list->GetSelection() < 0)
        return;
    const std::string name = list->GetItemText(list->GetSelection(), 0);
    if (!RemoveProfileKeepingACurrent(m_app.GameVariables(), name, PlatformLoginName()))
        return;
    DeleteProfileProgress(name);
    // The key to the name on the score server and the runs it has sent go with the profile.
    ProfileKey::Delete(name);
    SentRuns::Delete(name);
    FillList();
    FollowSelection();
}

void ProfilesScreen::FollowSelection()
{
    GfxListCtrl* list = List();
    if (Component* remove = GuiManager::Instance().FindById(kDeleteId))
        remove->Enable(list && list->GetSelection() >= 0);
}

void ProfilesScreen::BackToMenu()
{
    ScreenHost& app = m_app;
    app.Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app));
}

void ProfilesScreen::PollInput()
{
    if (!BackPressed(GetInputSystem()))
        return;
    // Escape closes an open dialog like its Cancel, else leaves like Back.
    GuiManager& gui = GuiManager::Instance();
    if (gui.FindById(kDialogId))
        CloseDialog();
    else if (gui.FindById(kDeleteDialogId))
        gui.CloseById(kDeleteDialogId);
    else
        BackToMenu();
}

bool ProfilesScreen::HandleEvent(GuiMessage* message)
{
    switch (message->msg) {
    case MsgButtonClicked:
        switch (message->id) {
        case kBackId:
            BackToMenu();
            break;
        case kNewId:
            OpenDialog();
            break;
        case kOkId:
            ConfirmDialog();
            break;
        case kCancelId:
            CloseDialog();
            break;
        case kDeleteId:
            AskDelete();
            break;
        case kDeleteYesId:
            DeleteSelected();
            break;
        case kDeleteNoId:
            GuiManager::Instance().CloseById(kDeleteDialogId);
            break;
        default:
            break;
        }
        break;
    case MsgEditEnter:
        if (message->id == kNameFieldId)
            ConfirmDialog();
        break;
    case MsgListSelChanged:
        FollowSelection();
        break;
    case MsgListDoubleClick:
    case MsgListEnter:
        // Enter on the selected row chooses it like a double click.
        if (message->id == kListId && message->p1 >= 0)
            if (GfxListCtrl* list = List())
                m_app.GameVariables().SetString("LastProfile", list->GetItemText(message->p1, 0));
        break;
    default:
        break;
    }
    return false;
}
