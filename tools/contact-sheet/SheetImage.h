// SheetImage: turns the game's images (any stored format) into Cairo pictures for review sheets.
#pragma once

#include "graphics/Image.h"
#include "tools/artgen/ArtKit.h"

#include <memory>

// Straight 0xAARRGGBB colour of pixel (x, y) of an image: 15/16/24/32-bit pixels equal to the
// key are transparent; an 8-bit image is an alpha map, shown as white of that coverage.
uint32_t ImagePixel(const CImage& image, int x, int y);

// A canvas holding the image at the given whole-number scale.
std::unique_ptr<Canvas> ImageCanvas(const CImage& image, int scale);
