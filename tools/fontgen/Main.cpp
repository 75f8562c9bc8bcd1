// fontgen: writes the game's four bitmap fonts (".fnh", 5-5-5 glyphs) from DejaVu Sans.
#include "graphics/BitmapFont.h"
#include "tools/fontgen/GlyphRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

uint16_t Pack555(double r, double g, double b)
{
    auto c = [](double v) { return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0, 1.0) * 31.0)); };
    return static_cast<uint16_t>(c(r) << 10 | c(g) << 5 | c(b));
}

// Coverage at or above this is the letter; below it, faint antialiasing that would only thicken
// the outline.
constexpr double kSolid = 0.4;

// Moves the letter sideways within its cell so that a column is free for the outline on either
// side where the letter's side bearings allow it (the cell keeps its width: text keeps its
// measure).
GlyphCell RoomForTheOutline(const GlyphCell& cell)
{
    int left = cell.width, right = -1;
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x)
            if (cell.coverage[static_cast<size_t>(y) * cell.width + x] >= kSolid * 255) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    int shift = 0;
    if (right < 0)
        return cell;
    if (right > cell.width - 2 && left > 1)
        shift = -std::min(left - 1, right - (cell.width - 2));
    else if (left < 1 && right < cell.width - 2)
        shift = std::min(1 - left, (cell.width - 2) - right);
    if (shift == 0)
        return cell;
    GlyphCell moved = cell;
    std::fill(moved.coverage.begin(), moved.coverage.end(), uint8_t { 0 });
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x) {
            const int to = x + shift;
            if (to >= 0 && to < cell.width)
                moved.coverage[static_cast<size_t>(y) * cell.width + to]
                    = cell.coverage[static_cast<size_t>(y) * cell.width + x];
        }
    return moved;
}

// Light text for the screens: white letters in a dark outline, on key 0 (black is transparent).
// The outline keeps the text readable on light fills (edit fields, pale system colours) as well
// as on the game's dark pictures.
//
// The glyphs are drawn keyed, without alpha: every pixel is either fully shown or not at all.
// So each shown pixel carries its own colour, the letter blended over the outline, never a
// colour blended towards black (which shows as grey specks on light fields); and the outline is
// a closed ring of pure outline colour, the letter grown by one pixel in all eight directions,
// so that no letter pixel meets the field below. Only a letter that spans its whole cell (the
// tips of A, V or y, the hook of f) keeps its edge column unringed: the ring there would cost
// the letter its shape or the text its measure.
std::unique_ptr<CImage> OutlinedGlyph(const GlyphCell& source)
{
    const GlyphCell cell = RoomForTheOutline(source);
    auto img
        = std::make_unique<CImage>(static_cast<uint16_t>(cell.width), static_cast<uint16_t>(cell.height), 15, 0, 0);
    auto* px = reinterpret_cast<uint16_t*>(img->GetData());
    auto cover = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= cell.width || y >= cell.height)
            return 0.0;
        return cell.coverage[static_cast<size_t>(y) * cell.width + x] / 255.0;
    };
    // Deep blue-grey: dark on light fields, and not black, which is the key.
    const double outline[3] = { 0.05, 0.06, 0.12 };
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x) {
            double grown = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    grown = std::max(grown, cover(x + dx, y + dy));
            uint16_t v = 0;
            if (grown >= kSolid) {
                const double t = cover(x, y);
                // The letter proper, blended over the outline; everything else is outline.
                const double mix = t >= kSolid ? t : 0.0;
                v = Pack555(outline[0] + (1 - outline[0]) * mix, outline[1] + (1 - outline[1]) * mix,
                    outline[2] + (1 - outline[2]) * mix);
            }
            px[y * cell.width + x] = v;
        }
    return img;
}

// Dark text on a light ground: ink on magenta (the key), edges blended towards the ground
// (the hot tip's grey, or the white of an edit field).
std::unique_ptr<CImage> InkGlyph(const GlyphCell& cell, const double (&ground)[3])
{
    const uint16_t key = 0x7C1F;
    auto img
        = std::make_unique<CImage>(static_cast<uint16_t>(cell.width), static_cast<uint16_t>(cell.height), 15, 0, key);
    auto* px = reinterpret_cast<uint16_t*>(img->GetData());
    const double ink[3] = { 0.05, 0.07, 0.14 };
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x) {
            const double t = cell.coverage[static_cast<size_t>(y) * cell.width + x] / 255.0;
            px[y * cell.width + x] = t < 0.25
                ? key
                : Pack555(ground[0] + (ink[0] - ground[0]) * t, ground[1] + (ink[1] - ground[1]) * t,
                    ground[2] + (ink[2] - ground[2]) * t);
        }
    return img;
}

enum class Look { Outlined, Tip, Field };

bool MakeFont(const std::string& fontDir, const std::string& file, int size, Look look, const std::string& out)
{
    const bool inked = look != Look::Outlined;
    const double tipGround[3] = { 0.62, 0.65, 0.72 }, fieldGround[3] = { 1.0, 1.0, 1.0 };
    RasterOptions opt;
    opt.fontFile = fontDir + "/" + file;
    opt.pixelSize = size;
    // Screen fonts get a one-pixel outline all round; the font's own side bearings and the one
    // pixel the drawing adds already part the letters, so the outline takes one of them.
    opt.margin = inked ? 0 : 1;
    opt.extraWidth = inked ? -1 : -2;
    std::vector<GlyphCell> cells;
    std::string error;
    if (!RasterFont(opt, cells, error)) {
        std::fprintf(stderr, "fontgen: %s\n", error.c_str());
        return false;
    }
    CBitmapFont font;
    for (int code = 0; code < 256; ++code)
        font.SetGlyph(static_cast<uint8_t>(code),
            look == Look::Outlined ? OutlinedGlyph(cells[code])
                                   : InkGlyph(cells[code], look == Look::Tip ? tipGround : fieldGround));
    if (!font.Save(out, 15)) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontgen <DejaVu font folder> <output folder>\n");
        return 2;
    }
    const std::string fonts = argv[1], dir = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // font1: titles and button captions; font2: labels and lists; hottipfont: tool tips;
    // fieldfont: what the player types, dark on the edit fields' white, at font2's size.
    const bool ok = MakeFont(fonts, "DejaVuSans-Bold.ttf", 16, Look::Outlined, dir + "/font1.fnh")
        && MakeFont(fonts, "DejaVuSans.ttf", 12, Look::Outlined, dir + "/font2.fnh")
        && MakeFont(fonts, "DejaVuSans.ttf", 11, Look::Tip, dir + "/hottipfont.fnh")
        && MakeFont(fonts, "DejaVuSans.ttf", 12, Look::Field, dir + "/fieldfont.fnh");
    return ok ? 0 : 1;
}
