// ListLook: the game's look for its lists - the list background and the scroll bar pictures.
#pragma once

class ItemView;
class ScreenHost;

// gfx\backlight.igf behind the rows, and the scroll bar's pictures (ApplyScrollBarLook).
void ApplyListLook(ScreenHost& app, ItemView& view);
// The scroll bar's arrows from gfx\up1-3.igf and gfx\down1-3.igf and its thumb from
// gfx\slider-top/middle/bottom.igf. Pictures that are missing leave the toolkit's own drawing.
void ApplyScrollBarLook(ScreenHost& app, ItemView& view);
