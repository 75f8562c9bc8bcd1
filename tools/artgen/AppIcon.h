// AppIcon: the desktop icon of the game, drawn for each size the desktop asks for.
#pragma once

#include "tools/artgen/ArtKit.h"

#include <memory>

// The sizes installed under share/icons/hicolor/<n>x<n>/apps/.
constexpr int kAppIconSizes[] = { 16, 32, 48, 64, 128, 256 };

// The icon at size x size pixels: a red ball bouncing up at a row of coloured blocks on the dark
// board, one block just broken. Each size is drawn for itself, on whole pixels, with as much as
// reads at that size: flat blocks and a flat ball at 16, bevelled blocks and a shaded ball from
// 32, the ball's shadow and track from 48, the colours' marks from 64, the board's grooves and
// the burst of the broken block from 128.
std::unique_ptr<Canvas> AppIcon(int size);
