// Style: the shared look of the game's pictures - the six colours, their marks and the bevelled shapes.
#pragma once

#include "tools/artgen/ArtKit.h"

constexpr int kColours = 6;

// Tint of colour k (0 red, 1 green, 2 blue, 3 cream, 4 yellow, 5 lilac) as drawn on tiles and balls.
Rgb Tint(int k);
// True for the light colours, on which dark details read better than white ones.
bool IsLightTint(int k);

// Each colour's own mark, the same on every family so colours are told apart by shape:
// 0 ring, 1 triangle, 2 square, 3 diamond, 4 star, 5 plus.
void MarkPath(cairo_t* cr, int k, double cx, double cy, double size);
// The mark filled with fill and outlined with outline (line width lw; none when lw is 0).
void DrawMark(cairo_t* cr, int k, double cx, double cy, double size, Rgb fill, Rgb outline, double lw);
// The mark as it appears on a body of colour k: white with a dark rim of the colour.
void DrawMarkOn(cairo_t* cr, int k, double cx, double cy, double size);

// A rounded box lit from the top left: gradient body, dark rim, light inner edge top/left,
// dark inner edge bottom/right.
void BevelBox(cairo_t* cr, double x, double y, double w, double h, double r, Rgb base, double depth = 1.0);
// The same box pressed in: lit from the bottom right.
void SunkenBox(cairo_t* cr, double x, double y, double w, double h, double r, Rgb base);
// A shaded sphere of radius r at (cx, cy) lit from the top left, with a dark rim.
void Sphere(cairo_t* cr, double cx, double cy, double r, Rgb base);
// A filled triangle pointing in direction (dx, dy) (unit vector), centred at (cx, cy).
void Arrowhead(cairo_t* cr, double cx, double cy, double dx, double dy, double size);

// The dark groove that solid tiles sit in, and the recessed plate of passable item tiles.
constexpr uint32_t kGroove = 0x141A26;
void ItemPlate(cairo_t* cr);
// The steel plate of machine tiles (changers, locks, the mode switch).
void SteelPlate(cairo_t* cr, Rgb tint);
