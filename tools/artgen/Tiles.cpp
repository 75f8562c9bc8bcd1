// Tiles: the 40 x 40 pictures of the board - one per cell code, the background patterns and the enemy.
#include "tools/artgen/Tiles.h"

#include "tools/artgen/Style.h"

#include <cmath>
#include <cstdint>

namespace {

const Rgb kWhite { 1, 1, 1 };
const Rgb kBlack { 0, 0, 0 };

// Covers the whole 40 by 40 cell with the groove colour. Solid tiles call it first and then draw
// their block inset, so the groove shows as a dark border around the block.
void Groove(cairo_t* cr)
{
    SetColor(cr, Hex(kGroove));
    cairo_rectangle(cr, 0, 0, 40, 40);
    cairo_fill(cr);
}

// Adds a highlight ellipse that fills the box (x, y, w, h). cairo_save and cairo_restore do not
// touch the current path, so the path keeps its scaled, elliptical shape after the restore. The
// gradient is then set in unscaled tile coordinates and runs from the ellipse's top (y) to its
// bottom (y + h).
void Gloss(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetLinear(cr, x, y, x, y + h, kWhite, kWhite, 0.45, 0.0);
    cairo_fill(cr);
}

// Codes 1, 4-8: a solid bevelled block of its colour with the colour's mark.
void ColouredBlock(cairo_t* cr, int k)
{
    // The block is inset 2 px on each side, so a 2 px groove shows around it. The mark is centred
    // 1 px below the middle of the block.
    Groove(cr);
    BevelBox(cr, 2, 2, 36, 36, 6, Tint(k));
    Gloss(cr, 6, 4, 20, 9);
    DrawMarkOn(cr, k, 20, 21, 17);
}

// Codes 48-53: a block with a second block set on it - two hits to break.
void DoubleBlock(cairo_t* cr, int k)
{
    Groove(cr);
    // The lower layer is a shade darker than the tint and the upper one a shade lighter. The upper
    // box spans 8.5 to 31.5, which leaves a 6.5 px rim of the lower layer showing.
    BevelBox(cr, 2, 2, 36, 36, 6, Darker(Tint(k), 0.12));
    BevelBox(cr, 8.5, 8.5, 23, 23, 4, Lighter(Tint(k), 0.12));
    // Studs between the two layers make the second layer read as a separate piece.
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i picks the column and bit 1 the row, so i = 0..3 gives (6.5, 6.5), (33.5,
        // 6.5), (6.5, 33.5) and (33.5, 33.5): one stud in each corner of the lower layer's rim.
        // Each arc is filled on its own, so no line joins one stud to the next.
        const double x = (i % 2) ? 33.5 : 6.5, y = (i / 2) ? 33.5 : 6.5;
        cairo_arc(cr, x, y, 1.7, 0, 2 * M_PI);
        SetColor(cr, Lighter(Tint(k), 0.6));
        cairo_fill(cr);
    }
    DrawMarkOn(cr, k, 20, 20.5, 12);
}

// Codes 16-21: a crate with arrows on all four sides - it can be pushed.
void PushBlock(cairo_t* cr, int k)
{
    Groove(cr);
    const Rgb c = Tint(k);
    // The crate spans 1 to 39 with a corner radius of 3, so it is larger and squarer than the 36
    // px blocks with radius 6.
    BevelBox(cr, 1, 1, 38, 38, 3, c);
    // Crate frame.
    cairo_set_line_width(cr, 1.2);
    SetColor(cr, Darker(c, 0.45), 0.8);
    cairo_rectangle(cr, 6.5, 6.5, 27, 27);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        static const double d[4][2] = { { 0, -1 }, { 1, 0 }, { 0, 1 }, { -1, 0 } };
        // Each arrow sits 16.2 px from the centre along its direction; for i = 0, d = (0, -1)
        // gives a head at (20, 3.8) pointing up. Arrowhead only builds the path. Each head is
        // filled white and then stroked with the dark rim, and fill_preserve keeps the path for
        // that stroke.
        Arrowhead(cr, 20 + d[i][0] * 16.2, 20 + d[i][1] * 16.2, d[i][0], d[i][1], 6.5);
        SetColor(cr, kWhite);
        cairo_fill_preserve(cr);
        SetColor(cr, Darker(c, 0.55));
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
    DrawMarkOn(cr, k, 20, 20.5, 15);
}

// Builds a closed star path of 2n points without filling it. Even i points lie at radius ro and
// odd i points at ri, spaced pi / n apart and starting at angle turn. With n = 12 and turn = -pi /
// 2, the first point is straight up at radius ro and the points are 15 degrees apart.
void SpikeStar(cairo_t* cr, double cx, double cy, int n, double ro, double ri, double turn)
{
    for (int i = 0; i < 2 * n; ++i) {
        const double a = turn + i * M_PI / n;
        const double r = (i % 2 == 0) ? ro : ri;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Code 15 (k < 0) and 22-27: spikes - deadly to every ball, or only to a ball of their colour.
void Deadly(cairo_t* cr, int k)
{
    Groove(cr);
    // k < 0 picks fixed colours for the all-deadly code 15. A coloured spike uses a darkened tint
    // for the plate and the tint itself for the spikes.
    const Rgb plate = k < 0 ? Hex(0x3A1418) : Darker(Tint(k), 0.72);
    RoundRect(cr, 1, 1, 38, 38, 4);
    SetLinear(cr, 0, 0, 40, 40, Lighter(plate, 0.1), Darker(plate, 0.2));
    cairo_fill(cr);
    const Rgb spike = k < 0 ? Hex(0xD8DCE4) : Tint(k);
    // Mitre joins keep the star's tips sharp when it is outlined. The outer radius of 19 brings
    // the tips to within 1 px of the cell edge.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    SpikeStar(cr, 20, 20, 12, 19, 10, -M_PI / 2);
    SetRadial(cr, 15, 14, 20, 20, 19, Lighter(spike, 0.55), Darker(spike, 0.25));
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(spike, 0.65));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    if (k < 0) {
        // A black core with a red glow: plain danger, no colour mark.
        cairo_arc(cr, 20, 20, 7.5, 0, 2 * M_PI);
        SetRadial(cr, 18, 18, 20, 20, 7.5, Hex(0xFF4030), Hex(0x300000));
        cairo_fill(cr);
        // A small skull-like face: two eyes.
        SetColor(cr, Hex(0xFFE0D0));
        cairo_arc(cr, 17.5, 19, 1.5, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_arc(cr, 22.5, 19, 1.5, 0, 2 * M_PI);
        cairo_fill(cr);
        // The bar below the eyes completes the face.
        cairo_rectangle(cr, 18, 22.5, 4, 1.3);
        cairo_fill(cr);
    } else {
        // A disc darker than the tint sits behind the mark and separates it from the spike points
        // around it.
        cairo_arc(cr, 20, 20, 9.5, 0, 2 * M_PI);
        SetColor(cr, Darker(Tint(k), 0.35));
        cairo_fill(cr);
        DrawMarkOn(cr, k, 20, 20.3, 13.5);
    }
}

// Codes 28-33: a barred gate of its colour on the floor - only a ball of its colour passes.
void Gate(cairo_t* cr, int k)
{
    ItemPlate(cr);
    const Rgb c = Tint(k);
    cairo_set_line_width(cr, 1.0);
    for (int i = 0; i < 5; ++i) {
        // Five bars at x = 6, 13, 20, 27 and 34, each 3 px wide and spanning y 6 to 34. The
        // gradient runs across each bar's width.
        const double x = 6 + i * 7;
        cairo_rectangle(cr, x - 1.5, 6, 3, 28);
        SetLinear(cr, x - 1.5, 0, x + 1.5, 0, Lighter(c, 0.45), Darker(c, 0.25));
        cairo_fill_preserve(cr);
        SetColor(cr, Darker(c, 0.6), 0.9);
        cairo_stroke(cr);
    }
    // The top and bottom rails are 3.5 px tall and drawn after the bars, so they cover the bar
    // ends at y 6 and y 34.
    for (double y : { 3.5, 33.0 }) {
        RoundRect(cr, 3, y, 34, 3.5, 1.5);
        SetLinear(cr, 0, y, 0, y + 3.5, Lighter(c, 0.4), Darker(c, 0.3));
        cairo_fill_preserve(cr);
        SetColor(cr, Darker(c, 0.6));
        cairo_stroke(cr);
    }
    // The centre disc is drawn last and hides the middle bar behind the mark.
    cairo_arc(cr, 20, 20, 9.8, 0, 2 * M_PI);
    SetRadial(cr, 17, 17, 20, 20, 9.8, Lighter(c, 0.3), Darker(c, 0.2));
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(c, 0.6));
    cairo_stroke(cr);
    DrawMarkOn(cr, k, 20, 20.3, 12.5);
}

// Codes 34-39: a key of its colour, the mark in its bow.
void Key(cairo_t* cr, int k)
{
    ItemPlate(cr);
    const Rgb c = Tint(k);
    const Rgb rim = Darker(c, 0.6);
    cairo_save(cr);
    // Shaft and teeth are drawn in a frame turned 45 degrees about the centre, so the shaft points
    // down and right. The gradient and the stroke are set before cairo_restore, so they follow the
    // same turn.
    cairo_translate(cr, 20, 20);
    cairo_rotate(cr, M_PI / 4);
    // Clears any path left over, so only the key's rectangles are filled and stroked.
    cairo_new_path(cr);
    // Shaft and teeth.
    cairo_rectangle(cr, -4, -2.3, 21, 4.6);
    cairo_rectangle(cr, 9, 2, 3, 5);
    cairo_rectangle(cr, 14, 2, 3, 6.5);
    SetLinear(cr, 0, -3, 0, 6, Lighter(c, 0.35), Darker(c, 0.2));
    cairo_fill_preserve(cr);
    SetColor(cr, rim);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Bow: a ring carrying the mark (unrotated so the mark reads upright).
    const double bx = 20 - 10.5 * std::cos(M_PI / 4), by = 20 - 10.5 * std::sin(M_PI / 4);
    cairo_arc(cr, bx, by, 10.5, 0, 2 * M_PI);
    SetRadial(cr, bx - 3, by - 3, bx, by, 10.5, Lighter(c, 0.45), Darker(c, 0.2));
    cairo_fill_preserve(cr);
    SetColor(cr, rim);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    // The mark sits 0.3 px below the bow centre, the same small downward nudge used for marks on
    // other tiles.
    DrawMarkOn(cr, k, bx, by + 0.3, 12.5);
}

// Codes 40-45: a padlock of its colour on a steel plate, the mark on its body.
void Lock(cairo_t* cr, int k)
{
    SteelPlate(cr, Hex(0x7E8796));
    const Rgb c = Tint(k);
    // Shackle.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, 4.2);
    cairo_arc(cr, 20, 15, 7, M_PI, 2 * M_PI);
    cairo_line_to(cr, 27, 19);
    cairo_move_to(cr, 13, 19);
    cairo_line_to(cr, 13, 15);
    SetColor(cr, Hex(0x3A3F48));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 2.4);
    SetColor(cr, Hex(0xE4E8EE));
    cairo_stroke(cr);
    BevelBox(cr, 6.5, 16.5, 27, 19.5, 3, c);
    DrawMarkOn(cr, k, 20, 26.3, 13);
}

// Draws two arcs of radius r, each 0.62 pi long and opposite each other, each ending in an
// arrowhead. For i = 0 the arc runs from about -153 to about -41 degrees; i = 1 is the same arc
// turned by pi, from 27 to about 139 degrees. Each head points along (-sin a1, cos a1), the
// direction of increasing angle, which is clockwise on screen because y grows downwards.
void RingArrows(cairo_t* cr, double cx, double cy, double r, Rgb c)
{
    cairo_set_line_width(cr, 2.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 2; ++i) {
        const double a0 = -M_PI * 0.85 + i * M_PI, a1 = a0 + M_PI * 0.62;
        // Starts a fresh path so the arc does not begin with a line from the previous head or from
        // a path the caller left.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, a0, a1);
        SetColor(cr, c);
        cairo_stroke(cr);
        const double hx = cx + r * std::cos(a1), hy = cy + r * std::sin(a1);
        Arrowhead(cr, hx, hy, -std::sin(a1), std::cos(a1), 6.5);
        // The head is filled with c, which is still the current source from the arc stroke.
        cairo_fill(cr);
    }
}

// Codes 9-14: a colour changer - an orb of its colour inside turning arrows on a steel plate.
void Changer(cairo_t* cr, int k)
{
    SteelPlate(cr, Hex(0x8B94A3));
    // The arrow ring has radius 14.5 and surrounds an orb of radius 10.5; the orb is drawn after
    // the ring, over it.
    RingArrows(cr, 20, 20, 14.5, Hex(0xFFFFFF));
    Sphere(cr, 20, 20, 10.5, Tint(k));
    DrawMarkOn(cr, k, 20, 20.4, 12.5);
}

// Code 46: the mode switch - crossed double arrows inside turning arrows on a dark steel plate.
void ModeSwitch(cairo_t* cr)
{
    SteelPlate(cr, Hex(0x4E5A78));
    RingArrows(cr, 20, 20, 14, Hex(0xFFD040));
    // The cross reaches 7 px from the centre each way. The four heads sit 8.5 px out on the same
    // axes, point outward, and are filled with the white still set from the cross.
    SetColor(cr, kWhite);
    cairo_set_line_width(cr, 2.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, 13, 20);
    cairo_line_to(cr, 27, 20);
    cairo_move_to(cr, 20, 13);
    cairo_line_to(cr, 20, 27);
    cairo_stroke(cr);
    static const double d[4][2] = { { 0, -1 }, { 1, 0 }, { 0, 1 }, { -1, 0 } };
    for (const auto& v : d) {
        Arrowhead(cr, 20 + v[0] * 8.5, 20 + v[1] * 8.5, v[0], v[1], 5.5);
        cairo_fill(cr);
    }
}

// Code 47: a grey, cracked block that any ball breaks.
void GreyBlock(cairo_t* cr)
{
    Groove(cr);
    const Rgb c = Hex(0xA4AAB4);
    BevelBox(cr, 2, 2, 36, 36, 6, c);
    Gloss(cr, 6, 4, 20, 9);
    // The crack enters at the top (9, 3) and zigzags down to the bottom (17, 37). It branches at
    // (19, 25) towards the right edge and at (14, 12) to (25, 10). Each move_to starts a branch
    // from a point already on the main line, and round joins soften the corners.
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, Darker(c, 0.6));
    cairo_move_to(cr, 9, 3);
    cairo_line_to(cr, 14, 12);
    cairo_line_to(cr, 11, 19);
    cairo_line_to(cr, 19, 25);
    cairo_line_to(cr, 17, 37);
    cairo_move_to(cr, 19, 25);
    cairo_line_to(cr, 30, 29);
    cairo_line_to(cr, 37, 27);
    cairo_move_to(cr, 14, 12);
    cairo_line_to(cr, 25, 10);
    cairo_stroke(cr);
}

// Bricks over the whole tile; drawn past the edges so neighbouring walls join up.
void Bricks(cairo_t* cr, Rgb stone, int rows, int perRow, uint32_t seed)
{
    Groove(cr);
    // h and w are one brick's height and width. Odd rows shift left by half a brick, and each row
    // draws perRow + 1 bricks so a shifted row still reaches x = 40; the spare brick of an even
    // row lies past 40 and is cut away by DrawTile's clip. Example: rows 3 and perRow 2 give
    // bricks 20 by about 13.3 px, with odd-row bricks at x = -10, 10 and 30.
    const double h = 40.0 / rows, w = 40.0 / perRow;
    for (int r = 0; r < rows; ++r) {
        const double off = (r % 2) ? -w / 2 : 0;
        for (int i = 0; i <= perRow; ++i) {
            // A linear congruential step on the unsigned seed, where wrap-around is defined. One
            // step per brick gives each brick its own shade, and the fixed seed passed in draws
            // the same pattern every run. v falls in -0.5 to 0.49, so a brick is lightened or
            // darkened by at most 0.08.
            seed = seed * 1103515245u + 12345u;
            const double v = ((seed >> 16) % 100) / 100.0 - 0.5;
            const Rgb c = v > 0 ? Lighter(stone, v * 0.16) : Darker(stone, -v * 0.16);
            // The 0.6 px gap on every side leaves the groove showing as mortar.
            BevelBox(cr, off + i * w + 0.6, r * h + 0.6, w - 1.2, h - 1.2, 1.5, c, 0.9);
        }
    }
}

// Code 3 and 72-77: walls in several materials; all are solid.
void Wall(cairo_t* cr, int variant)
{
    // DrawTile passes 0 for code 3 and code - 71 for the rest. Codes 72 to 76 give variants 1 to
    // 5, and 77 gives the cobblestones of default, as does any variant above 5 or below 0.
    switch (variant) {
    case 0:
        Bricks(cr, Hex(0x7B8292), 3, 2, 7);
        break;
    case 1: { // Riveted steel with a cross brace.
        SteelPlate(cr, Hex(0x7D8796));
        cairo_set_line_width(cr, 3.2);
        SetColor(cr, Hex(0x59616E));
        cairo_move_to(cr, 8, 8);
        cairo_line_to(cr, 32, 32);
        cairo_move_to(cr, 32, 8);
        cairo_line_to(cr, 8, 32);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 1.0);
        SetColor(cr, Hex(0xB8C0CC));
        cairo_move_to(cr, 8, 7);
        cairo_line_to(cr, 32, 31);
        cairo_move_to(cr, 32, 7);
        cairo_line_to(cr, 8, 31);
        cairo_stroke(cr);
        break;
    }
    case 2: { // Dark granite slabs with speckles.
        Groove(cr);
        for (int i = 0; i < 4; ++i)
            BevelBox(cr, (i % 2) * 20 + 0.7, (i / 2) * 20 + 0.7, 18.6, 18.6, 2, Hex(0x4B505C), 0.9);
        uint32_t s = 99;
        for (int i = 0; i < 60; ++i) {
            s = s * 1103515245u + 12345u;
            // x and y take different bit ranges of the same step, each mod 36 plus 2, so speckles
            // land in 2 to 37. Even i draws dark and odd i light, and the fixed seed gives the
            // same 60 speckles each time.
            const double x = 2 + (s >> 8) % 36, y = 2 + (s >> 18) % 36;
            SetColor(cr, (i % 2) ? Hex(0x8A90A0) : Hex(0x2A2E36), 0.7);
            cairo_rectangle(cr, x, y, 1, 1);
            cairo_fill(cr);
        }
        break;
    }
    case 3:
        Bricks(cr, Hex(0xB0584A), 4, 2, 31);
        break;
    case 4: { // Wooden planks.
        Groove(cr);
        for (int i = 0; i < 4; ++i) {
            // Four planks 10 px tall in alternating shades. The grain curve's end points shift
            // with i so neighbouring planks differ, and a dark nail dot sits at x = 4 and x = 36
            // on each plank's middle line.
            BevelBox(cr, 0.6, i * 10 + 0.6, 38.8, 8.8, 1.5, (i % 2) ? Hex(0xA8743E) : Hex(0x9A6836), 0.9);
            SetColor(cr, Hex(0x5A3A1A), 0.35);
            cairo_set_line_width(cr, 0.8);
            cairo_move_to(cr, 4 + i * 7, i * 10 + 5);
            cairo_curve_to(cr, 14 + i * 3, i * 10 + 3, 22, i * 10 + 7, 36 - i * 4, i * 10 + 5);
            cairo_stroke(cr);
            SetColor(cr, Hex(0x3A2410));
            cairo_arc(cr, 4, i * 10 + 5, 0.9, 0, 2 * M_PI);
            cairo_arc(cr, 36, i * 10 + 5, 0.9, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        break;
    }
    case 5: { // A block of ice.
        Groove(cr);
        BevelBox(cr, 1.5, 1.5, 37, 37, 4, Hex(0x9CD8EE));
        cairo_set_line_width(cr, 2.2);
        SetColor(cr, kWhite, 0.65);
        cairo_move_to(cr, 8, 22);
        cairo_line_to(cr, 22, 8);
        cairo_move_to(cr, 12, 30);
        cairo_line_to(cr, 30, 12);
        cairo_stroke(cr);
        break;
    }
    default: { // Cobblestones.
        Groove(cr);
        // Each row is the x, y, width and height of one stone. Together they fill the cell in
        // three rows with 1 px gaps, and i alternates the two shades.
        static const double st[6][4] = { { 1, 1, 21, 13 }, { 23, 1, 16, 13 }, { 1, 15, 13, 12 }, { 15, 15, 24, 12 },
            { 1, 28, 18, 11 }, { 20, 28, 19, 11 } };
        int i = 0;
        for (const auto& s : st)
            BevelBox(cr, s[0], s[1], s[2], s[3], 4, (i++ % 2) ? Hex(0x7D8A78) : Hex(0x8A9484), 0.9);
        break;
    }
    }
}

// Code 2: where the ball starts - a pale ball in a target ring.
void BallStart(cairo_t* cr)
{
    ItemPlate(cr);
    cairo_set_line_width(cr, 1.6);
    SetColor(cr, kWhite, 0.85);
    // Cairo keeps the dash pattern in its state, so it is reset to none straight after the ring.
    // Without the reset, the ticks and any later strokes in this tile would come out dashed too.
    const double dash[] = { 3.0, 2.5 };
    cairo_set_dash(cr, dash, 2, 0);
    cairo_arc(cr, 20, 20, 13, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // Four ticks at 0, 90, 180 and 270 degrees run from radius 15 to 18.5, outside the ring; a = 0
    // gives (35, 20) to (38.5, 20). All four ticks are stroked together.
    for (int i = 0; i < 4; ++i) {
        const double a = i * M_PI / 2;
        cairo_move_to(cr, 20 + 15 * std::cos(a), 20 + 15 * std::sin(a));
        cairo_line_to(cr, 20 + 18.5 * std::cos(a), 20 + 18.5 * std::sin(a));
    }
    cairo_stroke(cr);
    Sphere(cr, 20, 20, 7.5, Hex(0xE8ECF4));
}

// Codes 54-57: one-way cells - chevrons point the way through; the cell blocks the opposite way.
void OneWay(cairo_t* cr, int code)
{
    ItemPlate(cr);
    // 54 blocks moving up, so the way through is down; 55 blocks right, 56 down, 57 left.
    static const double dir[4][2] = { { 0, 1 }, { -1, 0 }, { 0, -1 }, { 1, 0 } };
    // code must be 54 to 57 to index the table. (dx, dy) is the way through, and (px, py) is that
    // direction turned a quarter-turn. Example: code 54 gives d = (0, 1) and p = (-1, 0).
    const double dx = dir[code - 54][0], dy = dir[code - 54][1];
    const double px = -dy, py = dx;
    // Side rails along the way through.
    SetColor(cr, Hex(0x8FB8FF), 0.35);
    for (double s : { -1.0, 1.0 }) {
        // Rails run 15 px to each side of the centre line, from 15 px behind the centre to 15 px
        // ahead. For code 54 they are the vertical lines x = 5 and x = 35, from y 5 to 35.
        cairo_move_to(cr, 20 + px * 15 * s - dx * 15, 20 + py * 15 * s - dy * 15);
        cairo_line_to(cr, 20 + px * 15 * s + dx * 15, 20 + py * 15 * s + dy * 15);
    }
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Two chevrons have their tips 1 px behind and 10 px ahead of the centre, and each arm goes 8
    // px back and 10 px to the side. For code 54 the second tip is (20, 30), with arms to (10, 22)
    // and (30, 22). Each chevron is stroked dark at width 6, then light at width 4 on the kept
    // path, leaving a dark outline.
    for (double o : { -7.0, 4.0 }) {
        const double tx = 20 + dx * (o + 6), ty = 20 + dy * (o + 6);
        cairo_move_to(cr, tx - dx * 8 + px * 10, ty - dy * 8 + py * 10);
        cairo_line_to(cr, tx, ty);
        cairo_line_to(cr, tx - dx * 8 - px * 10, ty - dy * 8 - py * 10);
        cairo_set_line_width(cr, 6.0);
        SetColor(cr, Hex(0x0A1020), 0.6);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 4.0);
        SetColor(cr, Hex(0xBFE0FF));
        cairo_stroke(cr);
    }
}

// Codes 58-63: a soft bubble of its colour - the ball of its colour bursts it and passes through.
void SoftBlock(cairo_t* cr, int k)
{
    ItemPlate(cr);
    const Rgb c = Tint(k);
    cairo_arc(cr, 20, 20, 15.5, 0, 2 * M_PI);
    // The radial fill runs from a lightened tint near the upper left to the plain tint at the rim.
    // The dash is cleared after the dashed outline so the mark's outline is drawn solid.
    SetRadial(cr, 15, 14, 20, 20, 15.5, Lighter(c, 0.65), c, 0.85, 0.75);
    cairo_fill_preserve(cr);
    const double dash[] = { 3.2, 2.2 };
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1.6);
    SetColor(cr, Lighter(c, 0.75));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    Gloss(cr, 10, 7, 12, 6);
    DrawMarkOn(cr, k, 20, 20.5, 13);
}

// Codes 64-71: where an enemy starts, with arrows for its first directions.
void EnemyStart(cairo_t* cr, int code)
{
    // One bit per direction, matching the d table below. code - 64 picks the entry, so code must
    // be 64 to 71. Example: code 68 has 6 = 2 + 4, which means right and up.
    static const int flags[8] = { 2, 1, 8, 4, 6, 10, 5, 5 };
    ItemPlate(cr);
    DrawEnemy(cr, 20, 20, 8, 0);
    const int f = flags[code - 64];
    static const double d[4][2] = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } }; // flags 1, 2, 4, 8
    for (int i = 0; i < 4; ++i) {
        // Bit i of f selects d[i]; a direction whose bit is clear gets no arrow.
        if (!(f & (1 << i)))
            continue;
        // Big, bright arrows: they are all that sets the eight start cells apart.
        Arrowhead(cr, 20 + d[i][0] * 14.5, 20 + d[i][1] * 14.5, d[i][0], d[i][1], 10);
        SetColor(cr, Hex(0xFFE040));
        cairo_fill_preserve(cr);
        SetColor(cr, kBlack, 0.8);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
}

// Mixes the bits of x with alternating xor-shifts and multiplies in wrapping unsigned 32-bit
// arithmetic, so neighbouring lattice indices give unrelated values.
uint32_t Hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Smooth value noise with period 40 in both directions (so the tile repeats without seams).
double PeriodicNoise(double x, double y, int cell, uint32_t seed)
{
    // n is the number of lattice cells in one 40 px period. cell must be a positive divisor of 40
    // for the period to come out exact. A cell above 40 makes n zero, and the modulo below would
    // then divide by zero.
    const int n = 40 / cell;
    const double fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double tx = fx - ix, ty = fy - iy;
    // Lattice indices are wrapped into 0 to n - 1, negatives included, before hashing, so index n
    // gives the same value as index 0; this is what makes x = 40 match x = 0. The low 16 bits
    // divided by 65535 give a value from 0 to 1.
    auto v = [&](int a, int b) {
        return (Hash(static_cast<uint32_t>(((a % n + n) % n) * 73 + ((b % n + n) % n) * 9151) + seed) & 0xFFFF)
            / 65535.0;
    };
    // Smoothstep weights, 3t squared minus 2t cubed, flatten the slope at each lattice point so
    // the blend shows no creases. a and b blend along x on rows iy and iy + 1, and then the two
    // are blended along y. Example: cell 10 at x = 35 gives ix 3 and tx 0.5, and ix + 1 = 4 wraps
    // to 0.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * sx;
    const double b = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * sx;
    return a + (b - a) * sy;
}

void NoiseFill(cairo_t* cr, Rgb base, double amount, int cell, uint32_t seed)
{
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // Two octaves are mixed: noise at the cell size weighted 0.65, plus noise at half the
            // cell with a shifted seed weighted 0.35, so n stays in 0 to 1. Above 0.5 the pixel is
            // lightened and below it darkened, by its distance from 0.5 times amount; with amount
            // 0.5, n = 0.9 lightens by 0.2. Each pixel is filled as its own 1 by 1 rectangle.
            const double n = PeriodicNoise(x, y, cell, seed) * 0.65 + PeriodicNoise(x, y, cell / 2, seed + 7) * 0.35;
            SetColor(cr, n > 0.5 ? Lighter(base, (n - 0.5) * amount) : Darker(base, (0.5 - n) * amount));
            cairo_rectangle(cr, x, y, 1, 1);
            cairo_fill(cr);
        }
}

} // namespace

// The ball uses the same tint and mark as the tiles. The mark's size equals the radius, and it is
// nudged down by 5 percent of r.
void DrawBall(cairo_t* cr, int k, double cx, double cy, double r)
{
    Sphere(cr, cx, cy, r, Tint(k));
    DrawMarkOn(cr, k, cx, cy + r * 0.05, r * 1.0);
}

// Everything scales with r. The spikes are an 8-point star reaching 1.55 r, with inner points at
// 0.85 r hidden under the body. phase turns the star by phase times 45 degrees, one spike spacing,
// so phase 1 looks like phase 0 and phase 0.5 falls halfway between. The save and restore keep the
// caps, widths and sources set here from leaking to the caller.
void DrawEnemy(cairo_t* cr, double cx, double cy, double r, double phase)
{
    cairo_save(cr);
    const Rgb body = Hex(0x5C2040), spike = Hex(0xFF7A30);
    SpikeStar(cr, cx, cy, 8, r * 1.55, r * 0.85, phase * M_PI / 4);
    SetRadial(cr, cx - r * 0.4, cy - r * 0.4, cx, cy, r * 1.55, Lighter(spike, 0.4), Darker(spike, 0.25));
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(spike, 0.6));
    // Line widths have floors so small enemies keep visible lines; at r = 8, r / 10 is exactly the
    // 0.8 floor.
    cairo_set_line_width(cr, std::max(0.8, r / 10));
    cairo_stroke(cr);
    Sphere(cr, cx, cy, r, body);
    // Eyes with angry brows.
    for (double s : { -1.0, 1.0 }) {
        // s = -1 draws the left eye and s = 1 the right. The pupil shifts outward by 0.04 r and
        // down by 0.06 r. The brow runs from 0.1 r out of the centre at height -0.3 r to 0.7 r out
        // at -0.5 r, so it rises outward.
        const double ex = cx + s * r * 0.38, ey = cy - r * 0.05;
        cairo_arc(cr, ex, ey, r * 0.27, 0, 2 * M_PI);
        SetColor(cr, Rgb { 1, 1, 1 });
        cairo_fill(cr);
        cairo_arc(cr, ex + s * r * 0.04, ey + r * 0.06, r * 0.13, 0, 2 * M_PI);
        SetColor(cr, Rgb { 0, 0, 0 });
        cairo_fill(cr);
        cairo_move_to(cr, cx + s * r * 0.1, cy - r * 0.3);
        cairo_line_to(cr, cx + s * r * 0.7, cy - r * 0.5);
        cairo_set_line_width(cr, std::max(1.0, r * 0.14));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // Mouth.
    cairo_move_to(cr, cx - r * 0.35, cy + r * 0.5);
    cairo_line_to(cr, cx - r * 0.12, cy + r * 0.38);
    cairo_line_to(cr, cx + r * 0.12, cy + r * 0.5);
    cairo_line_to(cr, cx + r * 0.35, cy + r * 0.38);
    SetColor(cr, Rgb { 1, 0.85, 0.8 });
    cairo_set_line_width(cr, std::max(0.8, r * 0.1));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void DrawTile(cairo_t* cr, int code)
{
    // The clip to the 40 by 40 cell keeps shapes drawn past the edges, such as shifted bricks,
    // inside the tile. cairo_restore removes the clip and undoes the caps, joins, widths and
    // sources the painters set.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 40, 40);
    cairo_clip(cr);
    // Each range of six maps to colour k = code minus the range's first code; for example, 25 is
    // Deadly with k 3. Code 1 is colour 0 and codes 4 to 8 are colours 1 to 5. Code 0 draws the
    // first background, and any unmatched code falls to Wall(code - 71).
    if (code == 0)
        DrawBackground(cr, 0);
    else if (code == 1)
        ColouredBlock(cr, 0);
    else if (code == 2)
        BallStart(cr);
    else if (code == 3)
        Wall(cr, 0);
    else if (code >= 4 && code <= 8)
        ColouredBlock(cr, code - 3);
    else if (code >= 9 && code <= 14)
        Changer(cr, code - 9);
    else if (code == 15)
        Deadly(cr, -1);
    else if (code >= 16 && code <= 21)
        PushBlock(cr, code - 16);
    else if (code >= 22 && code <= 27)
        Deadly(cr, code - 22);
    else if (code >= 28 && code <= 33)
        Gate(cr, code - 28);
    else if (code >= 34 && code <= 39)
        Key(cr, code - 34);
    else if (code >= 40 && code <= 45)
        Lock(cr, code - 40);
    else if (code == 46)
        ModeSwitch(cr);
    else if (code == 47)
        GreyBlock(cr);
    else if (code >= 48 && code <= 53)
        DoubleBlock(cr, code - 48);
    else if (code >= 54 && code <= 57)
        OneWay(cr, code);
    else if (code >= 58 && code <= 63)
        SoftBlock(cr, code - 58);
    else if (code >= 64 && code <= 71)
        EnemyStart(cr, code);
    else
        Wall(cr, code - 71);
    cairo_restore(cr);
}

void DrawBackground(cairo_t* cr, int index)
{
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 40, 40);
    cairo_clip(cr);
    // Each case paints its base colour, which the clip limits to the cell, and then draws its
    // pattern. Indices above 12 or below 0 draw the starry default.
    switch (index) {
    case 0: { // Slate floor tiles, four per cell.
        SetColor(cr, Hex(0x262E42));
        cairo_paint(cr);
        for (int i = 0; i < 4; ++i) {
            const double x = (i % 2) * 20, y = (i / 2) * 20;
            RoundRect(cr, x + 0.8, y + 0.8, 18.4, 18.4, 2);
            SetLinear(cr, x, y, x + 20, y + 20, Hex(0x3A4560), Hex(0x323C55));
            cairo_fill(cr);
        }
        break;
    }
    case 1: { // Teal with a grid of soft dots.
        SetColor(cr, Hex(0x1F4A50));
        cairo_paint(cr);
        SetColor(cr, Hex(0x2E6A70));
        for (int i = 0; i < 4; ++i) {
            cairo_arc(cr, 5 + (i % 2) * 20, 5 + (i / 2) * 20, 2.2, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, 15 + (i % 2) * 20, 15 + (i / 2) * 20, 1.4, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        break;
    }
    case 2: { // Navy with diagonal stripes.
        SetColor(cr, Hex(0x1E2A52));
        cairo_paint(cr);
        SetColor(cr, Hex(0x26356A));
        cairo_set_line_width(cr, 4);
        // Lines of slope 1 every 10 px start at y -10 and end at y 50, so after clipping they
        // cross the whole cell. The seven lines from i = -2 to 4 cover it, and the 10 px spacing
        // divides 40.
        for (int i = -2; i <= 4; ++i) {
            cairo_move_to(cr, i * 10 - 10, -10);
            cairo_line_to(cr, i * 10 + 50, 50);
        }
        cairo_stroke(cr);
        break;
    }
    case 3: { // Plum checkerboard.
        SetColor(cr, Hex(0x3C2648));
        cairo_paint(cr);
        SetColor(cr, Hex(0x472E55));
        // A 4 by 4 grid of 10 px squares in which i % 4 is the column and i / 4 the row. Squares
        // with an even column-plus-row sum are added to one path, which is filled once.
        for (int i = 0; i < 16; ++i)
            if ((i % 4 + i / 4) % 2 == 0)
                cairo_rectangle(cr, (i % 4) * 10, (i / 4) * 10, 10, 10);
        cairo_fill(cr);
        break;
    }
    case 4: { // Forest green crosshatch.
        SetColor(cr, Hex(0x1E3E2A));
        cairo_paint(cr);
        SetColor(cr, Hex(0x2A5238), 0.9);
        cairo_set_line_width(cr, 1.2);
        // Nine lines each way, 5 px apart; 5 divides 40, so the grid continues into neighbouring
        // cells.
        for (int i = 0; i <= 8; ++i) {
            cairo_move_to(cr, i * 5 + 0.5, 0);
            cairo_line_to(cr, i * 5 + 0.5, 40);
            cairo_move_to(cr, 0, i * 5 + 0.5);
            cairo_line_to(cr, 40, i * 5 + 0.5);
        }
        cairo_stroke(cr);
        break;
    }
    case 5: { // Charcoal floor in a brick bond.
        SetColor(cr, Hex(0x22242A));
        cairo_paint(cr);
        for (int r = 0; r < 4; ++r)
            for (int i = -1; i < 2; ++i) {
                // Rows are 10 px tall, and odd rows shift right by 10. i starts at -1 so a shifted
                // row also begins before x = 0. The shade is picked by (r + i) % 2, which is -1
                // when r + i is -1 and counts as true.
                const double x = i * 20 + (r % 2) * 10, y = r * 10;
                cairo_rectangle(cr, x + 0.7, y + 0.7, 18.6, 8.6);
                SetColor(cr, ((r + i) % 2) ? Hex(0x33363F) : Hex(0x2F323A));
                cairo_fill(cr);
            }
        break;
    }
    case 6: { // Dark wood parquet.
        SetColor(cr, Hex(0x2E1E14));
        cairo_paint(cr);
        for (int q = 0; q < 4; ++q) {
            // Quadrants 1 (top right) and 2 (bottom left) hold vertical strips, and quadrants 0
            // and 3 horizontal ones, alternating like a checkerboard. Four 5 px strips fill each
            // 20 px quadrant.
            const bool vertical = (q % 2) != (q / 2);
            const double x0 = (q % 2) * 20, y0 = (q / 2) * 20;
            for (int s = 0; s < 4; ++s) {
                const Rgb c = (s % 2) ? Hex(0x4A3220) : Hex(0x54392A);
                if (vertical)
                    cairo_rectangle(cr, x0 + s * 5 + 0.4, y0 + 0.4, 4.2, 19.2);
                else
                    cairo_rectangle(cr, x0 + 0.4, y0 + s * 5 + 0.4, 19.2, 4.2);
                SetColor(cr, c);
                cairo_fill(cr);
            }
        }
        break;
    }
    case 7: { // Deep blue waves.
        SetColor(cr, Hex(0x17285A));
        cairo_paint(cr);
        SetColor(cr, Hex(0x22387A));
        cairo_set_line_width(cr, 2);
        for (int r = 0; r < 4; ++r) {
            for (int x = 0; x <= 40; ++x) {
                // Each wave has period 20, which divides 40, so y at x = 0 and at x = 40 are both
                // r * 10 + 5 and the waves join the neighbouring cell. Each row is built from 40
                // one-pixel segments.
                const double y = r * 10 + 5 + 2.5 * std::sin(x * 2 * M_PI / 20);
                if (x == 0)
                    cairo_move_to(cr, x, y);
                else
                    cairo_line_to(cr, x, y);
            }
            cairo_stroke(cr);
        }
        break;
    }
    case 8: // Grey stone.
        NoiseFill(cr, Hex(0x3E424C), 0.5, 10, 17);
        break;
    case 9: { // Dark cyan circuit lines.
        SetColor(cr, Hex(0x10303A));
        cairo_paint(cr);
        SetColor(cr, Hex(0x1E5260));
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, 0, 10);
        cairo_line_to(cr, 12, 10);
        cairo_line_to(cr, 20, 18);
        cairo_line_to(cr, 40, 18);
        cairo_move_to(cr, 30, 0);
        cairo_line_to(cr, 30, 18);
        cairo_move_to(cr, 10, 40);
        cairo_line_to(cr, 10, 30);
        cairo_line_to(cr, 18, 30);
        cairo_line_to(cr, 26, 38);
        cairo_line_to(cr, 26, 40);
        // The short stubs at the top edge, at x = 26 and x = 10 from y 0 to 2, continue the traces
        // that leave the bottom edge at those x, so cells stacked vertically join up.
        cairo_move_to(cr, 26, 0);
        cairo_line_to(cr, 26, 2);
        cairo_move_to(cr, 10, 0);
        cairo_line_to(cr, 10, 2);
        cairo_stroke(cr);
        // The dots' centres live as long as the loop (compound literals would end with the
        // initializer list).
        static constexpr double kDots[3][2] = { { 12, 10 }, { 30, 18 }, { 18, 30 } };
        for (const auto& p : kDots) {
            cairo_arc(cr, p[0], p[1], 2.2, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        break;
    }
    case 10: { // Indigo diamonds.
        SetColor(cr, Hex(0x25204E));
        cairo_paint(cr);
        SetColor(cr, Hex(0x2F2962));
        for (int i = 0; i < 4; ++i) {
            // Four diamonds of half-width 8, one centred in each 20 px quadrant, are collected in
            // one path and filled once.
            const double cx = 10 + (i % 2) * 20, cy = 10 + (i / 2) * 20;
            cairo_move_to(cr, cx, cy - 8);
            cairo_line_to(cr, cx + 8, cy);
            cairo_line_to(cr, cx, cy + 8);
            cairo_line_to(cr, cx - 8, cy);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        break;
    }
    case 11: { // Olive basket weave.
        SetColor(cr, Hex(0x2E3318));
        cairo_paint(cr);
        for (int q = 0; q < 4; ++q) {
            const bool vertical = (q % 2) != (q / 2);
            const double x0 = (q % 2) * 20, y0 = (q / 2) * 20;
            // Three 5 px strips per quadrant at 20 / 3 px spacing; as in the parquet, quadrants 1
            // and 2 run vertically.
            for (int s = 0; s < 3; ++s) {
                if (vertical)
                    RoundRect(cr, x0 + s * 6.67 + 0.8, y0 + 0.8, 5, 18.4, 2);
                else
                    RoundRect(cr, x0 + 0.8, y0 + s * 6.67 + 0.8, 18.4, 5, 2);
                SetColor(cr, Hex(0x434A24));
                cairo_fill(cr);
            }
        }
        break;
    }
    case 12: { // Maroon panels.
        SetColor(cr, Hex(0x3A1A22));
        cairo_paint(cr);
        // A single panel inset 2 px from every edge, so neighbouring cells show a 4 px seam
        // between panels.
        RoundRect(cr, 2, 2, 36, 36, 3);
        SetLinear(cr, 0, 0, 40, 40, Hex(0x4A2430), Hex(0x3F1E28));
        cairo_fill(cr);
        break;
    }
    default: { // Midnight with small stars.
        SetColor(cr, Hex(0x121830));
        cairo_paint(cr);
        // Each row holds the x, y and radius of one star.
        static const double stars[7][3] = { { 6, 8, 1.0 }, { 27, 4, 0.7 }, { 17, 19, 1.2 }, { 34, 24, 0.8 },
            { 8, 31, 0.7 }, { 24, 35, 1.0 }, { 37, 13, 0.6 } };
        for (const auto& s : stars) {
            cairo_arc(cr, s[0], s[1], s[2], 0, 2 * M_PI);
            SetColor(cr, Hex(0x8090C8), 0.8);
            cairo_fill(cr);
        }
        break;
    }
    }
    cairo_restore(cr);
}
