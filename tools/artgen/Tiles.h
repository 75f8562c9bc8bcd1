// Tiles: the 40 x 40 pictures of the board - one per cell code, the background patterns and the enemy.
#pragma once

#include <cairo.h>

constexpr int kTileCount = 78;
constexpr int kBackgroundCount = 14;

// Draws the tile of cell code 0..77 into (0, 0)-(40, 40).
void DrawTile(cairo_t* cr, int code);
// Draws background pattern 0..13 into (0, 0)-(40, 40); every pattern tiles seamlessly.
void DrawBackground(cairo_t* cr, int index);
// Draws the roaming enemy centred at (cx, cy) with body radius r; phase 0..1 turns its spikes
// one step of their eightfold symmetry, so phase 1 looks like phase 0.
void DrawEnemy(cairo_t* cr, double cx, double cy, double r, double phase);
// Draws a ball of colour k (0..5) with its mark, radius r, centred at (cx, cy).
void DrawBall(cairo_t* cr, int k, double cx, double cy, double r);
