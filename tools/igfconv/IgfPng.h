// Conversion between the image file form (".igf") and PNG: RGBA pictures, key colour as magenta.
#pragma once

#include "graphics/Image.h"
#include "graphics/Palette.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace igfpng {

// An 8-bit RGBA picture, rows top first, 4 bytes a pixel (R, G, B, A).
struct Rgba {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// The contents of an ".igf": one image (kind, optional list and palette) or a sequence.
struct IgfFile {
    uint8_t kind = 1;
    uint8_t format = 0;
    std::vector<std::unique_ptr<CImage>> images;
    std::unique_ptr<CPalette> palette; // kinds 6 and 7
};

// Reads an ".igf" of any image count; false with a message in error.
bool ReadIgf(const std::string& path, IgfFile& file, std::string& error);

// The picture of an image: pixels equal to the key become magenta (opaque), or fully
// transparent black with keyAsAlpha. 8-bit images read through the palette (a grey ramp
// without one).
Rgba ToRgba(const CImage& image, const CPalette* palette, bool keyAsAlpha);

// An image of the given format (8, 15, 16, 24, 32) from a picture. Magenta (0xFF00FF) and pixels
// with alpha below 128 become the key, which is native magenta (8 bits: its palette index, the
// palette made from the picture's colours). Another colour that would land on the key is moved
// to the nearest other value; nudged counts those. False when an 8-bit image needs more than
// 256 colours or the picture is larger than 65535 pixels a side.
bool FromRgba(
    const Rgba& picture, uint8_t format, CImage& image, CPalette& palette, uint32_t& nudged, std::string& error);

// An 8-bit alpha map (the image byte is the picture's alpha, key 0) from a picture.
bool AlphaMapFromRgba(const Rgba& picture, CImage& image, std::string& error);

bool ReadPng(const std::string& path, Rgba& picture, std::string& error);
bool WritePng(const std::string& path, const Rgba& picture, std::string& error);

} // namespace igfpng
