// AppIcon: the desktop icon - board, blocks and ball laid out on whole pixels per size.
#include "tools/artgen/AppIcon.h"

#include "tools/artgen/Style.h"
#include "tools/artgen/Tiles.h"

#include <algorithm>
#include <cmath>

namespace {

const Rgb kWhite { 1, 1, 1 };
const Rgb kBoard = Hex(0x1E2642);

// The board: a rounded plate, lit from the top left.
void Board(cairo_t* cr, int size, double x, double w, double r)
{
    RoundRect(cr, x, x, w, w, r);
    SetLinear(cr, x, x, x, x + w, Lighter(kBoard, 0.12), Darker(kBoard, 0.35));
    cairo_fill_preserve(cr);
    SetColor(cr, Lighter(kBoard, 0.35));
    cairo_set_line_width(cr, size >= 64 ? 2.0 : 1.0);
    cairo_stroke(cr);
    if (size < 48)
        return;
    // An inner light edge along the top gives the plate its thickness.
    cairo_save(cr);
    RoundRect(cr, x + 1.5, x + 1.5, w - 3, w - 3, std::max(0.0, r - 1.5));
    cairo_clip(cr);
    SetColor(cr, kWhite, 0.18);
    cairo_set_line_width(cr, size / 64.0 + 0.5);
    cairo_move_to(cr, x, x + 2);
    cairo_line_to(cr, x + w, x + 2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A 16-pixel block: flat colour, a dark outline and a one-pixel light top edge.
void SmallBlock(cairo_t* cr, int x, int y, int b, int k)
{
    SetColor(cr, Darker(Tint(k), 0.55));
    cairo_rectangle(cr, x, y, b, b);
    cairo_fill(cr);
    SetColor(cr, Tint(k));
    cairo_rectangle(cr, x + 1, y + 1, b - 2, b - 2);
    cairo_fill(cr);
    SetColor(cr, Lighter(Tint(k), 0.5));
    cairo_rectangle(cr, x + 1, y + 1, b - 2, 1);
    cairo_fill(cr);
}

// A block from 32 pixels on: the bevelled box of the board's tiles scaled to b, with the
// colour's mark from 48 and the gloss from 128.
void Block(cairo_t* cr, int size, double x, double y, double b, int k)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, b / 40.0, b / 40.0);
    BevelBox(cr, 1, 1, 38, 38, 6, Tint(k), size >= 64 ? 1.0 : 0.7);
    if (size >= 128) {
        cairo_save(cr);
        cairo_translate(cr, 16, 8.5);
        cairo_scale(cr, 10, 4.5);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        SetLinear(cr, 0, 4, 0, 13, kWhite, kWhite, 0.45, 0.0);
        cairo_fill(cr);
    }
    if (size >= 64)
        DrawMarkOn(cr, k, 20, 21, 19);
    cairo_restore(cr);
}

// The ball: at 16 a flat disc with one light pixel, above that the shaded sphere of the game,
// with the red ring mark from 64.
void IconBall(cairo_t* cr, int size, double cx, double cy, double r)
{
    if (size < 32) {
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        SetColor(cr, Darker(Tint(0), 0.45));
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, r - 1, 0, 2 * M_PI);
        SetColor(cr, Tint(0));
        cairo_fill(cr);
        SetColor(cr, Lighter(Tint(0), 0.7));
        cairo_rectangle(cr, std::floor(cx - r * 0.5), std::floor(cy - r * 0.5), 1, 1);
        cairo_fill(cr);
    } else if (size < 64) {
        Sphere(cr, cx, cy, r, Tint(0));
    } else {
        DrawBall(cr, 0, cx, cy, r);
    }
}

// A soft shadow under the ball, offset down and right.
void BallShadow(cairo_t* cr, double cx, double cy, double r)
{
    const double x = cx + r * 0.25, y = cy + r * 0.35;
    SetRadial(cr, x, y, x, y, r * 1.15, Rgb {}, Rgb {}, 0.55, 0.0);
    cairo_arc(cr, x, y, r * 1.15, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Where the ball came from: fading dots down to the lower left, bounced off the floor.
void Track(cairo_t* cr, int size, double cx, double cy, double r, double floorY)
{
    const int dots = size >= 128 ? 5 : 3;
    const double dotR = std::max(1.6, r * 0.16);
    for (int i = 1; i <= dots; ++i) {
        const double t = i / static_cast<double>(dots + 1);
        // Up from the floor at the left edge to the ball: a straight bounce line.
        const double x = cx - (cx - r * 0.4) * t * 0.9;
        const double y = cy + (floorY - cy) * t;
        SetColor(cr, Lighter(Tint(0), 0.35), 0.9 * (1.0 - 0.7 * t));
        cairo_arc(cr, x, y, dotR * (1.0 - 0.4 * t), 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// The burst where the broken block stood: short white rays around the cell's middle.
void Burst(cairo_t* cr, double cx, double cy, double c)
{
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, std::max(1.5, c / 14));
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4 + M_PI / 8;
        const double r0 = c * 0.14, r1 = c * (i % 2 ? 0.34 : 0.44);
        SetColor(cr, Hex(0xFFF2B0), 0.9);
        cairo_move_to(cr, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
        cairo_line_to(cr, cx + r1 * std::cos(a), cy + r1 * std::sin(a));
        cairo_stroke(cr);
    }
    // Two chips of the red block flying off.
    for (int s : { -1, 1 }) {
        cairo_save(cr);
        cairo_translate(cr, cx + s * c * 0.3, cy + c * 0.3);
        cairo_rotate(cr, s * 0.6);
        cairo_rectangle(cr, -c * 0.07, -c * 0.07, c * 0.14, c * 0.14);
        SetColor(cr, Tint(0));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// The board's grooves: one faint line between cells.
void Grooves(cairo_t* cr, double ox, double c, int cells)
{
    cairo_save(cr);
    SetColor(cr, Rgb {}, 0.28);
    cairo_set_line_width(cr, std::max(1.0, c / 28));
    for (int i = 1; i < cells; ++i) {
        cairo_move_to(cr, ox + i * c, ox);
        cairo_line_to(cr, ox + i * c, ox + cells * c);
        cairo_move_to(cr, ox, ox + i * c);
        cairo_line_to(cr, ox + cells * c, ox + i * c);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace

std::unique_ptr<Canvas> AppIcon(int size)
{
    auto canvas = std::make_unique<Canvas>(size, size);
    cairo_t* cr = canvas->Cr();
    // Margins and cells on whole pixels: the board holds 3 x 3 cells, the blocks fill the top row.
    const int pad = size >= 32 ? size / 16 : 0;
    const int board = size - 2 * pad;
    const int cell = (board - (size >= 32 ? 2 * std::max(1, size / 32) : 2)) / 3;
    const int ox = pad + (board - 3 * cell) / 2; // the grid's top left corner
    const int gap = size >= 48 ? std::max(1, cell / 14) : 0;
    Board(cr, size, pad + 0.5, board - 1, size < 32 ? 2.5 : board * 0.14);
    if (size >= 128)
        Grooves(cr, ox, cell, 3);
    // Blue, broken red and green along the top row: the ball has just broken the red one.
    const int colours[3] = { 2, -1, 1 };
    for (int i = 0; i < 3; ++i) {
        if (colours[i] < 0)
            continue;
        const int x = ox + i * cell + gap, y = ox + gap;
        if (size < 32)
            SmallBlock(cr, x, y, cell, colours[i]);
        else
            Block(cr, size, x, y, cell - 2 * gap - 1, colours[i]);
    }
    // The ball under the gap it made, as large as the cells allow.
    const double r = size < 32 ? 3.5 : cell * 0.46;
    const double cx = ox + 1.5 * cell + (size < 32 ? 0.5 : 0);
    const double cy = ox + 1.85 * cell + (size < 32 ? 0.5 : 0);
    if (size >= 128)
        Burst(cr, ox + 1.5 * cell, ox + 0.5 * cell, cell);
    if (size >= 48) {
        Track(cr, size, cx, cy, r, ox + 3 * cell - r * 0.3);
        BallShadow(cr, cx, cy, r);
    }
    IconBall(cr, size, cx, cy, r);
    return canvas;
}
