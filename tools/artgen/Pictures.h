// Pictures: every picture file of the game, drawn on Cairo canvases and named by its file.
#pragma once

#include "tools/artgen/ArtKit.h"

#include <memory>
#include <string>
#include <vector>

// How a picture is stored:
// Opaque   - 5-6-5 image without transparency (kind 1).
// Keyed    - 5-6-5 image whose transparent pixels hold magenta, saved with its compress list (kind 5).
// AlphaMap - 8-bit alpha map (key 0), saved with its compress list (kind 5).
// Sequence - animation frames, 5-5-5 with magenta 0x7C1F where transparent.
enum class PictureKind { Opaque, Keyed, AlphaMap, Sequence };

struct Picture {
    std::string name; // file name inside gfx/, lower case, e.g. "blocks.igf"
    PictureKind kind = PictureKind::Opaque;
    std::vector<std::unique_ptr<Canvas>> frames; // one unless kind is Sequence
    Rgb matte; // colour that half-covered edge pixels of keyed pictures are blended with
};

// Every picture the game loads, in a fixed order.
std::vector<Picture> DrawAllPictures();
