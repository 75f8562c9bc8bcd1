// Export: turns drawn pictures into the game's images and writes them as image files.
#pragma once

#include "graphics/Image.h"
#include "tools/artgen/Pictures.h"

#include <memory>
#include <string>

// The image a canvas becomes for a picture kind: 5-6-5 (Opaque, Keyed), 8-bit alpha (AlphaMap)
// or 5-5-5 (Sequence frames). Opaque pictures are dithered. Keyed pixels less than half covered become the magenta key;
// the others are blended over the matte. A visible pixel never takes the key's value.
std::unique_ptr<CImage> ToImage(const Canvas& canvas, PictureKind kind, Rgb matte);

// Writes a picture into folder dir under its name: kind 1 for Opaque, kind 5 (with its compress
// list) for Keyed and AlphaMap, a sequence file of 5-5-5 frames for Sequence. False on failure.
bool SavePicture(const Picture& picture, const std::string& dir);
