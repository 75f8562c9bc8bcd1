// ScreenWidgets: the widget set-ups that the level selection and the editor share - dialogs, small buttons, list
// images.
#pragma once

#include "graphics/Image.h"

#include <cstdint>
#include <string>

class CBitmapFont;
class CGfxPage;
class Component;
class GfxButton;
class GfxDialog;
class GfxEdit;
class ItemView;
class ScoreTable;
class ScreenHost;

namespace ScreenWidgets {

// The arrow buttons and the slider of the view's scroll bar get the game's pictures
// (gfx\up1-3.igf, gfx\slider-top/middle/bottom.igf, gfx\down1-3.igf).
void ApplyScrollBarImages(ScreenHost& app, ItemView& view);

// A dialog with a title bar that stays on screen, the large font and the backlight
// picture, added to the GUI manager and made modal. Its children use client coordinates.
GfxDialog* OpenDialog(
    ScreenHost& app, int32_t id, const std::string& caption, int32_t x, int32_t y, int32_t width, int32_t height);

// A button with the small button pictures (gfx\mbutton1-3.igf) in the large font.
GfxButton* SmallButton(ScreenHost& app, int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption,
    int32_t id, Component* parent);

// A one-line edit field in the field font; 22 pixels high holds its cell.
// Style as GfxEdit's (EditEnterKey: Enter reports MsgEditEnter).
GfxEdit* EditField(ScreenHost& app, int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text,
    int32_t id, Component* parent, int32_t style = 0);

// Draws text from (x, y) in the page's origin, cut with the font's ellipsis where it would pass
// right; the text's place for the text-place observer reaches from x to right and one font
// height down. The owner names the place in what the observer reports.
void DrawTextIn(CBitmapFont& font, CGfxPage* page, int32_t x, int32_t y, int32_t right, const std::string& text,
    const char* owner, uint32_t flags = PI_AUTO);

// The high-score table of the menu pages: ten rows 20 pixels apart from y 140, names in the
// column from kScoreNameLeft to kScoreNameRight (longer ones end with an ellipsis), scores
// right-aligned at kScoreRight.
constexpr int32_t kScoreNameLeft = 170;
constexpr int32_t kScoreNameRight = 380;
constexpr int32_t kScoreRight = 480;
void DrawScoreTable(CBitmapFont& font, CGfxPage* page, const ScoreTable& scores);

// The caption of the component with that id ("" when there is none).
std::string CaptionOf(int32_t id);

} // namespace ScreenWidgets
