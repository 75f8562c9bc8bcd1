// ScreenWidgets: building the shared dialogs, buttons and fields and dressing scroll bars.
#include "screens/ScreenWidgets.h"

#include "game/ScoreTable.h"
#include "graphics/BitmapFont.h"
#include "graphics/TextPlace.h"
#include "gui/Button.h"
#include "gui/Dialog.h"
#include "gui/Edit.h"
#include "gui/GuiManager.h"
#include "screens/ListLook.h"
#include "screens/ScreenHost.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace ScreenWidgets {

// Forwards unchanged to ApplyScrollBarLook, so the view's scroll bar gets the same look that the
// shared list set-up gives.
void ApplyScrollBarImages(ScreenHost& app, ItemView& view)
{
    ApplyScrollBarLook(app, view);
}

GfxDialog* OpenDialog(
    ScreenHost& app, int32_t id, const std::string& caption, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The dialog is handed to the manager first, and the root is made modal only after that, using
    // the pointer that AddChild gives back; the caller also gets that pointer, since the
    // unique_ptr is gone after the move.
    GuiManager& gui = GuiManager::Instance();
    auto dialog = std::make_unique<GfxDialog>(x, y, width, height, caption, id, DialogTitle | DialogStayOnScreen);
    dialog->SetFont(app.LargeFont());
    dialog->SetBackgroundImage(app.LoadImage("gfx\\backlight.igf"));
    GfxDialog* raw = gui.AddChild(std::move(dialog));
    gui.GetRoot()->SetModal(raw);
    return raw;
}

GfxButton* SmallButton(ScreenHost& app, int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption,
    int32_t id, Component* parent)
{
    // CreateImageButton can give back null, so the font is set only on a real button and a null
    // result passes straight through to the caller.
    GfxButton* button = app.CreateImageButton(x, y, width, height, app.LoadImage("gfx\\mbutton1.igf"),
        app.LoadImage("gfx\\mbutton2.igf"), app.LoadImage("gfx\\mbutton3.igf"), caption, id, parent);
    if (button)
        button->SetFont(app.LargeFont());
    return button;
}

GfxEdit* EditField(ScreenHost& app, int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text,
    int32_t id, Component* parent, int32_t style)
{
    auto field = std::make_unique<GfxEdit>(x, y, width, height, id, style);
    field->SetFont(app.FieldFont());
    field->SetCaption(text);
    // The raw pointer is taken before the move, because afterwards field is empty; with no parent
    // the field goes to the GUI manager's top level.
    GfxEdit* raw = field.get();
    if (parent)
        parent->AddChild(std::move(field));
    else
        GuiManager::Instance().AddChild(std::move(field));
    return raw;
}

void DrawTextIn(CBitmapFont& font, CGfxPage* page, int32_t x, int32_t y, int32_t right, const std::string& text,
    const char* owner, uint32_t flags)
{
    // The scope lives until the function returns, so the place it reports covers the draw call;
    // FitText gets the width right - x, e.g. x 170 and right 372 leave 202 pixels.
    const TextPlaceScope place(page, x, y, right, y + font.TextHeight(nullptr), owner);
    font.DrawText(page, x, y, font.FitText(text, right - x).c_str(), flags);
}

void DrawScoreTable(CBitmapFont& font, CGfxPage* page, const ScoreTable& scores)
{
    // Ranks 1 to 10: rank 1 is at y 140 and rank 10 at 140 + 20 * 9 = 320.
    for (uint32_t p = 1; p <= 10; ++p) {
        const int32_t y = 140 + 20 * static_cast<int32_t>(p - 1);
        // A gap of one space keeps a cut name apart from a wide score.
        DrawTextIn(font, page, kScoreNameLeft, y, kScoreNameRight - 8, scores.NameAt(p), "high-score names");
        char text[32];
        std::snprintf(text, sizeof text, "%d", scores.ScoreAt(p));
        // Capping the width at kScoreRight - kScoreNameRight = 100 keeps every score right of the
        // name column: a score 40 wide draws from 440 to 480.
        const int32_t w = std::min(font.TextWidth(text), kScoreRight - kScoreNameRight);
        DrawTextIn(font, page, kScoreRight - w, y, kScoreRight, text, "high scores");
    }
}

std::string CaptionOf(int32_t id)
{
    // With no component of that id the result is an empty string, not an error.
    Component* component = GuiManager::Instance().FindById(id);
    return component ? component->GetCaption() : std::string();
}

} // namespace ScreenWidgets
