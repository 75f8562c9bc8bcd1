// Pictures: every picture file of the game, drawn on Cairo canvases and named by its file.
#include "tools/artgen/Pictures.h"

#include "tools/artgen/Style.h"
#include "tools/artgen/Tiles.h"

#include <cmath>
#include <cstdint>

namespace {

const Rgb kWhite { 1, 1, 1 };
const Rgb kInk = Hex(0x0B1226); // outline and matte of the keyed widgets

// Wraps one canvas in a single-frame Picture; the matte is the dark ink unless the caller passes
// another.
Picture Single(const std::string& name, PictureKind kind, std::unique_ptr<Canvas> canvas, Rgb matte = kInk)
{
    Picture p;
    p.name = name;
    p.kind = kind;
    p.matte = matte;
    p.frames.push_back(std::move(canvas));
    return p;
}

std::unique_ptr<Canvas> BlockSheet()
{
    // 640 x 200 holds 16 x 5 cells of 40 pixels, so at most 80 tiles fit; cells without a tile
    // keep the groove colour painted first.
    auto c = std::make_unique<Canvas>(640, 200);
    cairo_t* cr = c->Cr();
    SetColor(cr, Hex(kGroove));
    cairo_paint(cr);
    for (int k = 0; k < kTileCount; ++k) {
        cairo_save(cr);
        // Tile k goes to column k % 16 and row k / 16, so k = 17 lands at (40, 40); save and
        // restore keep each translation from adding to the next.
        cairo_translate(cr, 40 * (k % 16), 40 * (k / 16));
        DrawTile(cr, k);
        cairo_restore(cr);
    }
    return c;
}

std::unique_ptr<Canvas> BackgroundStrip()
{
    // One 40 x 40 cell per background, side by side from the left.
    auto c = std::make_unique<Canvas>(40 * kBackgroundCount, 40);
    for (int i = 0; i < kBackgroundCount; ++i) {
        cairo_save(c->Cr());
        cairo_translate(c->Cr(), 40 * i, 0);
        DrawBackground(c->Cr(), i);
        cairo_restore(c->Cr());
    }
    return c;
}

uint32_t Next(uint32_t& seed)
{
    // A linear congruential step that wraps modulo 2^32 in unsigned arithmetic; dropping the low 8
    // bits keeps the better-mixed upper 24.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// The menu background: a deep blue gradient, light from the top left, faint floating tiles.
std::unique_ptr<Canvas> MenuBack()
{
    auto c = std::make_unique<Canvas>(640, 480);
    cairo_t* cr = c->Cr();
    SetLinear(cr, 0, 0, 0, 480, Hex(0x25386A), Hex(0x0E1530));
    cairo_paint(cr);
    SetRadial(cr, 60, 20, 60, 20, 520, kWhite, kWhite, 0.16, 0.0);
    cairo_paint(cr);
    // A fixed seed makes the scattered tiles the same on every run.
    uint32_t seed = 4711;
    for (int i = 0; i < 26; ++i) {
        const double x = Next(seed) % 680 - 20, y = Next(seed) % 520 - 20;
        // Size runs from 18 to 57 pixels, and the turn from 0 to 0.99 of a quarter turn in 100
        // steps.
        const double s = 18 + Next(seed) % 40, a = (Next(seed) % 100) / 100.0 * M_PI / 2;
        // Colours cycle with the index, so the 26 tiles use each of the kColours tints in turn.
        const int k = i % kColours;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a);
        RoundRect(cr, -s / 2, -s / 2, s, s, s / 6);
        SetColor(cr, Tint(k), 0.07);
        cairo_fill_preserve(cr);
        SetColor(cr, Lighter(Tint(k), 0.5), 0.09);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // The mark of the same colour is drawn in the tile's turned frame, at 45 percent of its
        // size, as a faint white fill.
        MarkPath(cr, k, 0, 0, s * 0.45);
        SetColor(cr, kWhite, 0.05);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // A soft darker floor behind the buttons.
    SetLinear(cr, 0, 330, 0, 480, Rgb { 0, 0, 0 }, Rgb { 0, 0, 0 }, 0.0, 0.35);
    cairo_rectangle(cr, 0, 330, 640, 150);
    cairo_fill(cr);
    return c;
}

// The game's name in big letters, each letter in one of the six colours.
std::unique_ptr<Canvas> Title()
{
    const char* letters[] = { "Z", "o", "n", "d", "e", "r", "i", "k" };
    // A 1 x 1 canvas only measures the whole word at the final font, so the real canvas can be
    // sized before drawing.
    Canvas probe(1, 1);
    cairo_t* pc = probe.Cr();
    cairo_select_font_face(pc, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(pc, 84);
    cairo_text_extents_t ext;
    cairo_text_extents(pc, "Zonderik", &ext);
    // The 28 extra pixels leave room for the 12-pixel left start, the 5-pixel shadow offset and
    // the thick outline.
    const int w = static_cast<int>(ext.x_advance) + 28, h = 104;
    auto c = std::make_unique<Canvas>(w, h);
    cairo_t* cr = c->Cr();
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 84);
    const double base = 82;
    // Builds the path of all eight letters at an offset, advancing by each letter's own width
    // exactly as the colour loop below does, so shadow, outline and fills line up.
    auto textPath = [&](double dx, double dy) {
        cairo_new_path(cr);
        double x = 12 + dx;
        for (const char* l : letters) {
            cairo_move_to(cr, x, base + dy);
            cairo_text_path(cr, l);
            cairo_text_extents_t e;
            cairo_text_extents(cr, l, &e);
            x += e.x_advance;
        }
    };
    // Shadow, then outline, then each letter with its colour.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Shadow: the path moved 5 pixels right and down is stroked wide and then filled in ink;
    // stroke_preserve keeps the path for the fill.
    textPath(5, 5);
    cairo_set_line_width(cr, 8);
    SetColor(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    // Outline: stroked only. Half of the 8-pixel line lies inside each glyph and is covered by the
    // letter fill that follows, leaving a 4-pixel rim.
    textPath(0, 0);
    cairo_set_line_width(cr, 8);
    SetColor(cr, kInk);
    cairo_stroke(cr);
    double x = 12;
    // Tint index per letter; with only six colours, the seventh and eighth letters repeat colours
    // 0 and 2.
    const int order[8] = { 0, 1, 2, 3, 4, 5, 0, 2 };
    for (int i = 0; i < 8; ++i) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, letters[i], &e);
        const Rgb t = Tint(order[i]);
        cairo_new_path(cr);
        cairo_move_to(cr, x, base);
        cairo_text_path(cr, letters[i]);
        // The gradient runs from 62 pixels above the baseline to 4 below, lighter on top and
        // darker at the foot of the letters.
        SetLinear(cr, 0, base - 62, 0, base + 4, Lighter(t, 0.3), Darker(t, 0.2));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.6);
        SetColor(cr, Lighter(t, 0.8), 0.9);
        cairo_stroke(cr);
        x += e.x_advance;
    }
    // Gloss over the upper half of the letters.
    textPath(0, 0);
    // Clipping to the letter shapes keeps the gloss off the outline and the transparent
    // background; the clip is reset before the canvas is returned.
    cairo_clip(cr);
    SetLinear(cr, 0, 18, 0, 50, kWhite, kWhite, 0.35, 0.0);
    cairo_rectangle(cr, 0, 0, w, 50);
    cairo_fill(cr);
    cairo_reset_clip(cr);
    return c;
}

std::unique_ptr<Canvas> StatusBar()
{
    auto c = std::make_unique<Canvas>(640, 40);
    cairo_t* cr = c->Cr();
    SetLinear(cr, 0, 0, 0, 40, Hex(0x3A4766), Hex(0x161C2E));
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    SetColor(cr, kWhite, 0.35);
    // Half-pixel y values put these one-pixel lines exactly on pixel rows 0 and 1: a light edge
    // over a dark one.
    cairo_move_to(cr, 0, 0.5);
    cairo_line_to(cr, 640, 0.5);
    cairo_stroke(cr);
    SetColor(cr, Rgb { 0, 0, 0 }, 0.5);
    cairo_move_to(cr, 0, 1.5);
    cairo_line_to(cr, 640, 1.5);
    cairo_stroke(cr);
    // Fine brushed lines.
    for (int y = 4; y < 40; y += 3) {
        SetColor(cr, kWhite, 0.025);
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, 640, y + 0.5);
        cairo_stroke(cr);
    }
    return c;
}

std::unique_ptr<Canvas> ListBack()
{
    auto c = std::make_unique<Canvas>(32, 32);
    cairo_t* cr = c->Cr();
    SetColor(cr, Hex(0x18223C));
    cairo_paint(cr);
    SetColor(cr, Hex(0x1D2946));
    cairo_set_line_width(cr, 2);
    // Diagonals 8 pixels apart at 45 degrees. Starting from i = -4 lets lines that begin left of
    // the tile still cross it, and since 8 divides 32 the stripes land on the same positions at
    // opposite edges.
    for (int i = -4; i <= 8; ++i) {
        cairo_move_to(cr, i * 8, 0);
        cairo_line_to(cr, i * 8 + 32, 32);
    }
    cairo_stroke(cr);
    return c;
}

// Button state: 0 normal, 1 hover (brighter), 2 pressed (sunken).
void ButtonFace(cairo_t* cr, double w, double h, double r, Rgb base, int state)
{
    // A pressed button is only sunken and darker, without the gloss.
    if (state == 2) {
        SunkenBox(cr, 1, 1, w - 2, h - 2, r, Darker(base, 0.15));
        return;
    }
    const Rgb b = state == 1 ? Lighter(base, 0.22) : base;
    // The face is inset by one pixel so its outline stays inside the canvas.
    BevelBox(cr, 1, 1, w - 2, h - 2, r, b);
    // Gloss on the upper half.
    RoundRect(cr, 3, 2.5, w - 6, (h - 4) * 0.45, std::max(1.0, r - 2));
    SetLinear(cr, 0, 2, 0, 2 + (h - 4) * 0.45, kWhite, kWhite, 0.32, 0.06);
    cairo_fill(cr);
}

const Rgb kButtonBlue = Hex(0x2E66C6);

std::unique_ptr<Canvas> Button(int w, int h, double r, int state)
{
    auto c = std::make_unique<Canvas>(w, h);
    ButtonFace(c->Cr(), w, h, r, kButtonBlue, state);
    return c;
}

// The back button: a button face with a bold left arrow instead of a caption. 80 wide, so that
// at x = 560 (the level selection's corner) it ends at the screen's right edge.
std::unique_ptr<Canvas> BackButton(int state)
{
    auto c = std::make_unique<Canvas>(80, 50);
    cairo_t* cr = c->Cr();
    ButtonFace(cr, 80, 50, 10, Hex(0xD0672A), state);
    // When pressed, the arrow moves one pixel down and right with the sunken face.
    const double o = state == 2 ? 1 : 0;
    cairo_new_path(cr);
    // A left-pointing arrow: the tip is at (20, 25), the head reaches back to x = 36 between y =
    // 12 and 38, and the shaft is 10 high out to x = 60.
    cairo_move_to(cr, 20 + o, 25 + o);
    cairo_line_to(cr, 36 + o, 12 + o);
    cairo_line_to(cr, 36 + o, 20 + o);
    cairo_line_to(cr, 60 + o, 20 + o);
    cairo_line_to(cr, 60 + o, 30 + o);
    cairo_line_to(cr, 36 + o, 30 + o);
    cairo_line_to(cr, 36 + o, 38 + o);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, Darker(Hex(0xD0672A), 0.6));
    cairo_set_line_width(cr, 3);
    // Stroking before filling lets the white fill cover the inner half of the dark 3-pixel
    // outline.
    cairo_stroke_preserve(cr);
    SetColor(cr, kWhite);
    cairo_fill(cr);
    return c;
}

// Small round arrow buttons: dir 0 up, 1 down, 2 left, 3 right.
std::unique_ptr<Canvas> ArrowButton(int dir, int state)
{
    auto c = std::make_unique<Canvas>(20, 20);
    cairo_t* cr = c->Cr();
    ButtonFace(cr, 20, 20, 5, Hex(0x3F68B0), state);
    // Unit direction for each dir value, in the same order as the names up, down, left, right in
    // DrawAllPictures.
    static const double d[4][2] = { { 0, -1 }, { 0, 1 }, { -1, 0 }, { 1, 0 } };
    const double o = state == 2 ? 0.8 : 0;
    // Vertical arrows are nudged 0.3 pixels along their direction and horizontal ones are not;
    // pressed adds 0.8 to both coordinates.
    Arrowhead(cr, 10 + o, 10 + o + (dir < 2 ? 0.3 * d[dir][1] : 0), d[dir][0], d[dir][1], 9);
    SetColor(cr, kWhite);
    cairo_fill_preserve(cr);
    SetColor(cr, kInk, 0.6);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    return c;
}

// The scroll bar thumb, split into top (8 rows), middle (4 rows, repeated) and bottom (8 rows).
std::unique_ptr<Canvas> ThumbPart(int part)
{
    // The whole 20 x 20 thumb is drawn once on a scratch canvas; the top and bottom parts are cut
    // out of it.
    Canvas whole(20, 20);
    cairo_t* wc = whole.Cr();
    const Rgb base = Hex(0x9AB0D8);
    RoundRect(wc, 2.5, 0.5, 15, 19, 6);
    SetLinear(wc, 2, 0, 18, 0, Lighter(base, 0.35), Darker(base, 0.25));
    cairo_fill_preserve(wc);
    SetColor(wc, Darker(base, 0.6));
    cairo_set_line_width(wc, 1);
    cairo_stroke(wc);
    // Part 0 takes rows 0-7, part 1 is 4 rows drawn on its own, and any other value takes rows
    // 12-19, so the top and bottom keep the rounded ends.
    const int y0 = part == 0 ? 0 : (part == 1 ? 8 : 12), h = part == 1 ? 4 : 8;
    auto c = std::make_unique<Canvas>(20, h);
    cairo_t* cr = c->Cr();
    if (part == 1) {
        // The middle repeats, so draw it straight: no rounded ends inside it.
        SetLinear(cr, 2, 0, 18, 0, Lighter(base, 0.35), Darker(base, 0.25));
        // Uses the same x range (2.5 to 17.5) and gradient as the whole thumb, so the repeated
        // middle joins the ends without a seam.
        cairo_rectangle(cr, 2.5, 0, 15, 4);
        cairo_fill(cr);
        SetColor(cr, Darker(base, 0.6));
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 2.5, 0);
        cairo_line_to(cr, 2.5, 4);
        cairo_move_to(cr, 17.5, 0);
        cairo_line_to(cr, 17.5, 4);
        cairo_stroke(cr);
        // A short groove across the middle at y = 2.
        SetColor(cr, Darker(base, 0.35), 0.6);
        cairo_move_to(cr, 6, 2);
        cairo_line_to(cr, 14, 2);
        cairo_stroke(cr);
    } else {
        // Offsetting the source by -y0 puts row y0 of the whole thumb at row 0 of the part.
        cairo_set_source_surface(cr, whole.Surface(), 0, -y0);
        cairo_paint(cr);
    }
    return c;
}

std::unique_ptr<Canvas> Ball(int k)
{
    auto c = std::make_unique<Canvas>(20, 20);
    DrawBall(c->Cr(), k, 10, 10, 9.4);
    return c;
}

void FolderShape(cairo_t* cr, bool open, Rgb base)
{
    // Back with its tab.
    cairo_move_to(cr, 1, 3);
    // The back panel starts at (1, 3) with a tab up to x = 6 that slopes down to the body at y =
    // 4.5.
    cairo_line_to(cr, 6, 3);
    cairo_line_to(cr, 7.5, 4.5);
    cairo_line_to(cr, 15, 4.5);
    cairo_line_to(cr, 15, 14);
    cairo_line_to(cr, 1, 14);
    cairo_close_path(cr);
    SetColor(cr, Darker(base, 0.2));
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(base, 0.6));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Open: a white sheet shows inside, then a front panel slants out from its top left. Closed: a
    // plain front covers the lower part. Both branches end in one path that is closed and filled
    // below.
    if (open) {
        SetColor(cr, kWhite);
        cairo_rectangle(cr, 3, 5.5, 10, 6);
        cairo_fill(cr);
        cairo_move_to(cr, 3.5, 7.5);
        cairo_line_to(cr, 0.5, 14.5);
        cairo_line_to(cr, 12.5, 14.5);
        cairo_line_to(cr, 15.5, 7.5);
    } else {
        cairo_move_to(cr, 1, 6.5);
        cairo_line_to(cr, 15, 6.5);
        cairo_line_to(cr, 15, 14.5);
        cairo_line_to(cr, 1, 14.5);
    }
    cairo_close_path(cr);
    SetLinear(cr, 0, 6, 0, 15, Lighter(base, 0.3), base);
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(base, 0.6));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void PageShape(cairo_t* cr, Rgb paper)
{
    // A page whose top right corner is cut off diagonally from (10, 1.5) to (13.5, 5).
    cairo_move_to(cr, 3, 1.5);
    cairo_line_to(cr, 10, 1.5);
    cairo_line_to(cr, 13.5, 5);
    cairo_line_to(cr, 13.5, 14.5);
    cairo_line_to(cr, 3, 14.5);
    cairo_close_path(cr);
    SetLinear(cr, 0, 0, 16, 16, paper, Darker(paper, 0.15));
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0x404858));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void CheckMark(cairo_t* cr, double x, double y, double s)
{
    // A dark wide stroke under a bright narrow one of the same path gives the tick an outline. s
    // scales it from the start point (x, y), with the bend at 0.35 s and the end 0.45 s above the
    // start.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + s * 0.35, y + s * 0.35);
    cairo_line_to(cr, x + s, y - s * 0.45);
    SetColor(cr, Hex(0x0E3A12));
    cairo_set_line_width(cr, 3.6);
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex(0x3CDC4A));
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
}

// Tree icons in order of use: closed set, open set, locked level, open level, completed set, solved level,
// a level that cannot be played.
std::unique_ptr<Canvas> FolderIcon(int i)
{
    auto c = std::make_unique<Canvas>(16, 16);
    cairo_t* cr = c->Cr();
    const Rgb folder = Hex(0xF2B632);
    switch (i) {
    case 0:
        FolderShape(cr, false, folder);
        break;
    case 1:
        FolderShape(cr, true, folder);
        break;
    // Locked level: a grey page with a padlock whose shackle is the upper half of a circle above
    // the body.
    case 2: {
        PageShape(cr, Hex(0x9AA2B2));
        cairo_set_line_width(cr, 1.8);
        SetColor(cr, Hex(0x30343C));
        cairo_arc(cr, 8.5, 8, 2.6, M_PI, 2 * M_PI);
        cairo_stroke(cr);
        RoundRect(cr, 4.5, 8, 8, 5.5, 1);
        SetColor(cr, Hex(0x30343C));
        cairo_fill(cr);
        break;
    }
    case 3:
        PageShape(cr, Hex(0xFFFFFF));
        // Open level: a right-pointing arrowhead on a white page.
        Arrowhead(cr, 8.5, 9, 1, 0, 6.5);
        SetColor(cr, Hex(0x2E66C6));
        cairo_fill(cr);
        break;
    case 4:
        FolderShape(cr, false, folder);
        CheckMark(cr, 5, 10, 9);
        break;
    case 5:
        PageShape(cr, Hex(0xFFFFFF));
        CheckMark(cr, 4.5, 9.5, 8.5);
        break;
    // Covers index 6 and any other value.
    default:
        // A red cross over a greyed page: nothing here can be played.
        PageShape(cr, Hex(0xB8BCC6));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Each pass draws both diagonals, first 3.6 wide in dark red and then 2.0 wide in bright
        // red, giving an outlined cross.
        for (const double width : { 3.6, 2.0 }) {
            cairo_move_to(cr, 4.5, 5);
            cairo_line_to(cr, 12, 12.5);
            cairo_move_to(cr, 12, 5);
            cairo_line_to(cr, 4.5, 12.5);
            SetColor(cr, width > 3 ? Hex(0x4A0C0C) : Hex(0xF03C3C));
            cairo_set_line_width(cr, width);
            cairo_stroke(cr);
        }
        break;
    }
    return c;
}

// The ball's shadow: a soft round alpha map.
std::unique_ptr<Canvas> BallShadow()
{
    auto c = std::make_unique<Canvas>(20, 20);
    cairo_t* cr = c->Cr();
    // Fades to nothing well inside the border, so the sprite shows no edge.
    SetRadial(cr, 10, 10, 10, 10, 8.5, Rgb { 0, 0, 0 }, Rgb { 0, 0, 0 }, 0.6, 0.0);
    cairo_arc(cr, 10, 10, 8.5, 0, 2 * M_PI);
    cairo_fill(cr);
    return c;
}

// Burst frame f (0..5): a ring of puffs that grows and fades.
std::unique_ptr<Canvas> Burst(int f)
{
    auto c = std::make_unique<Canvas>(64, 64);
    cairo_t* cr = c->Cr();
    // t runs from 1/6 at f = 0 to 1 at f = 5, and fade falls from about 0.98 to 0.2.
    const double t = (f + 1) / 6.0;
    const double fade = 1.0 - 0.8 * t * t;
    // ring goes from 7.5 to 20 and puff from about 4.8 to 9, so the puffs reach at most 29 pixels
    // from the centre.
    const double ring = 5 + 15 * t, puff = 4 + 5 * t; // stays inside the 64 x 64 map
    // Core flash, strong at first.
    SetRadial(cr, 32, 32, 32, 32, ring + puff, Rgb { 0, 0, 0 }, Rgb { 0, 0, 0 }, fade * (1.0 - t), 0.0);
    cairo_paint(cr);
    for (int i = 0; i < 8; ++i) {
        // The eight puffs sit 45 degrees apart and turn by 0.6 t radians as the burst grows.
        const double a = i * M_PI / 4 + t * 0.6;
        const double x = 32 + ring * std::cos(a), y = 32 + ring * std::sin(a);
        SetRadial(cr, x, y, x, y, puff, Rgb { 0, 0, 0 }, Rgb { 0, 0, 0 }, fade, 0.0);
        cairo_arc(cr, x, y, puff, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // Sparks between the puffs.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4 + M_PI / 8;
        // The outer end is capped at 29; on the last frame ring + 1.2 puff would be 30.8.
        const double r0 = ring * 0.6, r1 = std::min(29.0, ring + puff * 1.2);
        SetColor(cr, Rgb { 0, 0, 0 }, fade * 0.8);
        cairo_set_line_width(cr, 1.6);
        cairo_move_to(cr, 32 + r0 * std::cos(a), 32 + r0 * std::sin(a));
        cairo_line_to(cr, 32 + r1 * std::cos(a), 32 + r1 * std::sin(a));
        cairo_stroke(cr);
    }
    return c;
}

// Debris of an opened lock: kind 0 a chain link, kind 1 a broken shackle piece; three turns.
std::unique_ptr<Canvas> Debris(int kind, int f)
{
    auto c = std::make_unique<Canvas>(16, 16);
    cairo_t* cr = c->Cr();
    cairo_translate(cr, 8, 8);
    // Each frame turns the piece by 60 degrees, so the three frames cover 0, 60 and 120 degrees;
    // the kind adds 0.4 radians.
    cairo_rotate(cr, f * M_PI / 3 + kind * 0.4);
    const Rgb steel = Hex(0xC8D0DC);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (kind == 0) {
        // The scale only flattens the circle's path. Restoring before stroking keeps the pen
        // round, since cairo keeps the path as it was drawn.
        cairo_save(cr);
        cairo_scale(cr, 1.0, 0.6);
        cairo_arc(cr, 0, 0, 5.5, 0, 2 * M_PI);
        cairo_restore(cr);
    } else {
        cairo_arc(cr, 0, 1, 5, M_PI * 1.05, M_PI * 1.95);
        cairo_line_to(cr, 4.8, 5);
    }
    // Three strokes of the same path (ink 4.2 wide, steel 2.4, then a 0.9 white highlight) give an
    // outlined metal line.
    cairo_set_line_width(cr, 4.2);
    SetColor(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 2.4);
    SetColor(cr, steel);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 0.9);
    SetColor(cr, kWhite, 0.8);
    cairo_stroke(cr);
    return c;
}

// Sparkle frame f (0..7): a four-pointed star that grows, turns and shrinks.
std::unique_ptr<Canvas> Sparkle(int f)
{
    auto c = std::make_unique<Canvas>(40, 40);
    cairo_t* cr = c->Cr();
    // Size follows half a sine wave over eight frames: about 5.7 at f = 0 and 7, and near 16.7 at
    // f = 3 and 4, so the star stays inside the 40 x 40 canvas.
    const double s = 3 + 14 * std::sin(M_PI * (f + 0.5) / 8);
    cairo_translate(cr, 20, 20);
    cairo_rotate(cr, f * M_PI / 16);
    // Eight points alternating between radius s and 0.22 s make a four-pointed star, which also
    // turns by pi/16 per frame.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        const double r = (i % 2 == 0) ? s : s * 0.22;
        if (i == 0)
            cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
        else
            cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
    cairo_close_path(cr);
    SetRadial(cr, 0, 0, 0, 0, s, kWhite, Hex(0xFFE070));
    cairo_fill(cr);
    // A white centre dot with a radius of at least 1.2.
    cairo_arc(cr, 0, 0, std::max(1.2, s * 0.18), 0, 2 * M_PI);
    SetColor(cr, kWhite);
    cairo_fill(cr);
    return c;
}

std::unique_ptr<Canvas> EnemyFrame(int f)
{
    auto c = std::make_unique<Canvas>(40, 40);
    // The radius pulses by 0.6 around 11.5 over the seven frames, and the last argument runs from
    // 0 to 6/7.
    DrawEnemy(c->Cr(), 20, 20, 11.5 + 0.6 * std::sin(2 * M_PI * f / 7), f / 7.0);
    return c;
}

std::unique_ptr<Canvas> WindowIcon()
{
    auto c = std::make_unique<Canvas>(32, 32);
    cairo_t* cr = c->Cr();
    // The bevel box and mark are drawn at 0.8 scale, so the 30-unit box becomes 24 pixels.
    // Resetting the matrix puts the ball back in pixel coordinates at the lower right, over the
    // box's corner.
    cairo_scale(cr, 0.8, 0.8);
    cairo_translate(cr, 0, 0);
    BevelBox(cr, 1, 1, 30, 30, 5, Tint(0));
    DrawMarkOn(cr, 0, 16, 16.5, 12);
    cairo_identity_matrix(cr);
    DrawBall(cr, 2, 22, 22, 9);
    return c;
}

} // namespace

std::vector<Picture> DrawAllPictures()
{
    std::vector<Picture> all;
    // Main saves the pictures in the order of this list, and each name becomes the file name under
    // the gfx folder.
    all.push_back(Single("blocks.igf", PictureKind::Opaque, BlockSheet()));
    all.push_back(Single("backgrounds.igf", PictureKind::Opaque, BackgroundStrip()));
    all.push_back(Single("back.igf", PictureKind::Opaque, MenuBack()));
    all.push_back(Single("editorleiste.igf", PictureKind::Opaque, StatusBar()));
    all.push_back(Single("titel.igf", PictureKind::Keyed, Title()));
    all.push_back(Single("backlight.igf", PictureKind::Opaque, ListBack()));
    all.push_back(Single("slider-top.igf", PictureKind::Keyed, ThumbPart(0)));
    all.push_back(Single("slider-middle.igf", PictureKind::Keyed, ThumbPart(1)));
    all.push_back(Single("slider-bottom.igf", PictureKind::Keyed, ThumbPart(2)));
    const char* arrows[4] = { "up", "down", "left", "right" };
    // Twelve arrow buttons named up1 to right3; the digit is the state plus one (1 normal, 2
    // hover, 3 pressed).
    for (int d = 0; d < 4; ++d)
        for (int s = 0; s < 3; ++s)
            all.push_back(
                Single(std::string(arrows[d]) + std::to_string(s + 1) + ".igf", PictureKind::Keyed, ArrowButton(d, s)));
    // For each state: the back button plus two sizes of caption-less button, 100 x 50 and 80 x 24.
    for (int s = 0; s < 3; ++s) {
        const std::string n = std::to_string(s + 1);
        all.push_back(Single("button" + n + ".igf", PictureKind::Keyed, BackButton(s)));
        all.push_back(Single("bigbutton" + n + ".igf", PictureKind::Keyed, Button(100, 50, 10, s)));
        all.push_back(Single("mbutton" + n + ".igf", PictureKind::Keyed, Button(80, 24, 6, s)));
    }
    const char* balls[kColours] = { "rot", "gruen", "blau", "creme", "gelb", "lila" };
    for (int k = 0; k < kColours; ++k)
        all.push_back(Single(std::string(balls[k]) + ".igf", PictureKind::Keyed, Ball(k)));
    // Folder icons blend their half-covered edge pixels with a grey matte instead of the ink.
    for (int i = 0; i < 7; ++i)
        all.push_back(
            Single("folder" + std::to_string(i + 1) + ".igf", PictureKind::Keyed, FolderIcon(i), Hex(0x303440)));
    all.push_back(Single("kugels.igf", PictureKind::AlphaMap, BallShadow()));
    for (int f = 0; f < 6; ++f)
        all.push_back(Single("wolke" + std::to_string(f + 1) + ".igf", PictureKind::AlphaMap, Burst(f)));
    // Sequence pictures are built by hand because they carry several frames; each debris kind gets
    // 3 frames, as chain1 and chain2.
    for (int kind = 0; kind < 2; ++kind) {
        Picture p;
        p.name = "chain" + std::to_string(kind + 1) + ".igf";
        p.kind = PictureKind::Sequence;
        p.matte = kInk;
        for (int f = 0; f < 3; ++f)
            p.frames.push_back(Debris(kind, f));
        all.push_back(std::move(p));
    }
    {
        Picture p;
        p.name = "shine.igf";
        p.kind = PictureKind::Sequence;
        // The matte matches the sparkle's outer yellow, so blended edge pixels keep its colour.
        p.matte = Hex(0xFFE070);
        for (int f = 0; f < 8; ++f)
            p.frames.push_back(Sparkle(f));
        all.push_back(std::move(p));
    }
    {
        Picture p;
        p.name = "zonderik-enemy.igf";
        p.kind = PictureKind::Sequence;
        p.matte = Hex(0x2A0A14);
        for (int f = 0; f < 7; ++f)
            p.frames.push_back(EnemyFrame(f));
        all.push_back(std::move(p));
    }
    all.push_back(Single("icon.igf", PictureKind::Keyed, WindowIcon()));
    return all;
}
