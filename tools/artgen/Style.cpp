// Style: the shared look of the game's pictures - the six colours, their marks and the bevelled shapes.
#include "tools/artgen/Style.h"

#include <cmath>

Rgb Tint(int k)
{
    static const uint32_t tints[kColours] = { 0xE8383D, 0x34C24A, 0x2F6BE8, 0xC8961A, 0xFFE23C, 0xB77AD6 };
    // Indices wrap, so k = 7 gives the same colour as k = 1.
    return Hex(tints[k % kColours]);
}

bool IsLightTint(int k)
{
    // Indices 1 and 4 count as light; DrawMarkOn darkens their rim by 0.55 instead of 0.45.
    return k == 1 || k == 4;
}

void MarkPath(cairo_t* cr, int k, double cx, double cy, double s)
{
    // Starting a new sub-path keeps the mark from joining any point already in the current path.
    cairo_new_sub_path(cr);
    switch (k % kColours) {
    case 0: // a ring: the hole sets it apart from the square and the diamond
        cairo_arc(cr, cx, cy, 0.46 * s, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        // The inner circle runs the other way, so under cairo's default winding fill rule the hole
        // stays empty.
        cairo_arc_negative(cr, cx, cy, 0.22 * s, 2 * M_PI, 0);
        break;
    case 1:
        cairo_move_to(cr, cx, cy - 0.52 * s);
        cairo_line_to(cr, cx + 0.52 * s, cy + 0.40 * s);
        cairo_line_to(cr, cx - 0.52 * s, cy + 0.40 * s);
        cairo_close_path(cr);
        break;
    case 2:
        cairo_rectangle(cr, cx - 0.38 * s, cy - 0.38 * s, 0.76 * s, 0.76 * s);
        break;
    case 3:
        cairo_move_to(cr, cx, cy - 0.55 * s);
        cairo_line_to(cr, cx + 0.45 * s, cy);
        cairo_line_to(cr, cx, cy + 0.55 * s);
        cairo_line_to(cr, cx - 0.45 * s, cy);
        cairo_close_path(cr);
        break;
    case 4:
        // Ten points starting from the top, alternating radii 0.56 s and 0.24 s, make a
        // five-pointed star shifted 0.06 s down.
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double r = (i % 2 == 0) ? 0.56 * s : 0.24 * s;
            const double x = cx + r * std::cos(a), y = cy + 0.06 * s + r * std::sin(a);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        break;
    default: {
        // The remaining index: a plus sign with arms reaching 0.5 s and a half-width of 0.17 s.
        const double a = 0.5 * s, w = 0.17 * s;
        cairo_move_to(cr, cx - w, cy - a);
        cairo_line_to(cr, cx + w, cy - a);
        cairo_line_to(cr, cx + w, cy - w);
        cairo_line_to(cr, cx + a, cy - w);
        cairo_line_to(cr, cx + a, cy + w);
        cairo_line_to(cr, cx + w, cy + w);
        cairo_line_to(cr, cx + w, cy + a);
        cairo_line_to(cr, cx - w, cy + a);
        cairo_line_to(cr, cx - w, cy + w);
        cairo_line_to(cr, cx - a, cy + w);
        cairo_line_to(cr, cx - a, cy - w);
        cairo_line_to(cr, cx - w, cy - w);
        cairo_close_path(cr);
        break;
    }
    }
}

void DrawMark(cairo_t* cr, int k, double cx, double cy, double size, Rgb fill, Rgb outline, double lw)
{
    // Save and restore keep the line join, source and width changes local to the mark.
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    MarkPath(cr, k, cx, cy, size);
    SetColor(cr, fill);
    // A line width of zero or less fills the mark without an outline.
    if (lw > 0) {
        cairo_fill_preserve(cr);
        SetColor(cr, outline);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void DrawMarkOn(cairo_t* cr, int k, double cx, double cy, double size)
{
    const Rgb rim = Darker(Tint(k), IsLightTint(k) ? 0.55 : 0.45);
    // White fill with a rim in the darkened tint, at least 1 wide; size 12 gives 12 / 9 = 1.33.
    DrawMark(cr, k, cx, cy, size, Rgb { 1, 1, 1 }, rim, std::max(1.0, size / 9.0));
}

void BevelBox(cairo_t* cr, double x, double y, double w, double h, double r, Rgb base, double depth)
{
    cairo_save(cr);
    RoundRect(cr, x, y, w, h, r);
    // depth scales both the face gradient and the strength of the inner edge lines.
    SetLinear(cr, x, y, x + w * 0.6, y + h, Lighter(base, 0.28 * depth), Darker(base, 0.22 * depth));
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(base, 0.55));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Inner edges: light on top and left, shadow on bottom and right.
    const double e = 1.8;
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The inner edge lines are clipped to a rounded rectangle 1.8 inside the box, so they stay off
    // the outer stroke and follow its corners.
    RoundRect(cr, x + e, y + e, w - 2 * e, h - 2 * e, std::max(0.0, r - e));
    cairo_clip(cr);
    SetColor(cr, Rgb { 1, 1, 1 }, 0.55 * depth);
    // The light line runs up the left side and along the top, stopping r short of the far corners;
    // the shadow line mirrors it on the bottom and right.
    cairo_move_to(cr, x + e + 0.8, y + h - e - r);
    cairo_line_to(cr, x + e + 0.8, y + e + 0.8);
    cairo_line_to(cr, x + w - e - r, y + e + 0.8);
    cairo_stroke(cr);
    SetColor(cr, Rgb { 0, 0, 0 }, 0.30 * depth);
    cairo_move_to(cr, x + e + r, y + h - e - 0.8);
    cairo_line_to(cr, x + w - e - 0.8, y + h - e - 0.8);
    cairo_line_to(cr, x + w - e - 0.8, y + e + r);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void SunkenBox(cairo_t* cr, double x, double y, double w, double h, double r, Rgb base)
{
    cairo_save(cr);
    RoundRect(cr, x, y, w, h, r);
    // The reversed gradient, darker at the top left, and a single dark inner line along the top
    // and left make the box look pressed in.
    SetLinear(cr, x, y, x + w * 0.6, y + h, Darker(base, 0.25), Lighter(base, 0.05));
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(base, 0.6));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    RoundRect(cr, x + 1, y + 1, w - 2, h - 2, r);
    cairo_clip(cr);
    SetColor(cr, Rgb { 0, 0, 0 }, 0.35);
    cairo_set_line_width(cr, 2.0);
    cairo_move_to(cr, x + 1.5, y + h);
    cairo_line_to(cr, x + 1.5, y + 1.5);
    cairo_line_to(cr, x + w, y + 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Sphere(cairo_t* cr, double cx, double cy, double r, Rgb base)
{
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The gradient's inner circle sits up and left of the centre, which places the highlight
    // there; the stops run from the lightened colour through the base at 0.45 to the darkened one.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r);
    const Rgb hi = Lighter(base, 0.55), mid = base, lo = Darker(base, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 0.45, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The pattern can be released once set, as the context holds its own reference.
    cairo_pattern_destroy(p);
    SetColor(cr, Darker(base, 0.6));
    // The outline is r / 8 wide, but at least 1.
    cairo_set_line_width(cr, std::max(1.0, r / 8));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Arrowhead(cairo_t* cr, double cx, double cy, double dx, double dy, double size)
{
    // Only builds the path. The tip lies 0.55 size ahead along (dx, dy) and the base 0.45 behind
    // with a half-width of 0.55 size; these sizes hold only for a unit-length (dx, dy).
    const double px = -dy, py = dx; // perpendicular
    cairo_move_to(cr, cx + dx * size * 0.55, cy + dy * size * 0.55);
    cairo_line_to(cr, cx - dx * size * 0.45 + px * size * 0.55, cy - dy * size * 0.45 + py * size * 0.55);
    cairo_line_to(cr, cx - dx * size * 0.45 - px * size * 0.55, cy - dy * size * 0.45 - py * size * 0.55);
    cairo_close_path(cr);
}

void ItemPlate(cairo_t* cr)
{
    cairo_save(cr);
    // The whole 40 x 40 cell is first filled with the groove colour, then an inset recessed plate
    // is drawn on top.
    SetColor(cr, Hex(kGroove));
    cairo_rectangle(cr, 0, 0, 40, 40);
    cairo_fill(cr);
    const Rgb base = Hex(0x2A3350);
    RoundRect(cr, 1.5, 1.5, 37, 37, 4);
    SetLinear(cr, 0, 0, 0, 40, Darker(base, 0.25), Lighter(base, 0.08));
    cairo_fill(cr);
    // Recessed: shadow along the top and left inner edge, light along the bottom and right.
    cairo_set_line_width(cr, 1.2);
    SetColor(cr, Rgb { 0, 0, 0 }, 0.45);
    cairo_move_to(cr, 2.5, 37);
    cairo_line_to(cr, 2.5, 2.5);
    cairo_line_to(cr, 37, 2.5);
    cairo_stroke(cr);
    SetColor(cr, Rgb { 1, 1, 1 }, 0.12);
    cairo_move_to(cr, 3, 37.5);
    cairo_line_to(cr, 37.5, 37.5);
    cairo_line_to(cr, 37.5, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void SteelPlate(cairo_t* cr, Rgb tint)
{
    cairo_save(cr);
    SetColor(cr, Hex(kGroove));
    cairo_rectangle(cr, 0, 0, 40, 40);
    cairo_fill(cr);
    BevelBox(cr, 1, 1, 38, 38, 4, tint);
    // Rivets in the corners.
    const double pts[4][2] = { { 5.5, 5.5 }, { 34.5, 5.5 }, { 5.5, 34.5 }, { 34.5, 34.5 } };
    for (const auto& p : pts) {
        cairo_arc(cr, p[0], p[1], 1.6, 0, 2 * M_PI);
        SetRadial(cr, p[0] - 0.6, p[1] - 0.6, p[0], p[1], 1.8, Lighter(tint, 0.7), Darker(tint, 0.5));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}
