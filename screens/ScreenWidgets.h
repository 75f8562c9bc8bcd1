// ScreenWidgets: the widget set-ups that the level selection and the editor share - dialogs, small buttons, list
// images.
#pragma once

#include <cstdint>
#include <string>

class Component;
class GfxButton;
class GfxDialog;
class GfxEdit;
class ItemView;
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

// A one-line edit field in the large font.
GfxEdit* EditField(ScreenHost& app, int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text,
    int32_t id, Component* parent);

// The caption of the component with that id ("" when there is none).
std::string CaptionOf(int32_t id);

} // namespace ScreenWidgets
