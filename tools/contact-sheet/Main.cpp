// contact-sheet: one PNG showing every picture, animation frame and font of the program folder,
// each read through the game's own loaders and labelled with its file name.
#include "base/Stream.h"
#include "files/DataFileSystem.h"
#include "graphics/Animation.h"
#include "graphics/BitmapFont.h"
#include "tools/contact-sheet/Scene.h"
#include "tools/contact-sheet/SheetImage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// One entry of the sheet: its label and its pictures. A file that could not be read keeps only the
// label, with no pictures.
struct Item {
    std::string label;
    std::vector<std::unique_ptr<Canvas>> pictures; // frames side by side
};

// Small pictures are enlarged for review: both sides at most 24 gives 3, at most 100 gives 2,
// anything larger 1. A 40 x 40 tile comes out at 80 x 80, and a 24 x 30 one gets 2 because its
// height passes 24.
int ScaleFor(const CImage& img)
{
    if (img.Width() <= 24 && img.Height() <= 24)
        return 3;
    return img.Width() <= 100 && img.Height() <= 100 ? 2 : 1;
}

// A font sample at twice the size: the font's glyphs for the text, drawn on a mid-blue strip.
std::unique_ptr<Canvas> FontSample(const CBitmapFont& font, const std::string& text)
{
    const int scale = 2;
    // The width is summed exactly as the drawing loop below advances: 4 pixels of padding on each
    // side, then glyph width plus the font's spacing, doubled, for each character the font has.
    // Characters without a glyph add nothing in either loop.
    int w = 8;
    for (unsigned char ch : text)
        if (const CImage* g = font.GetGlyph(ch))
            w += (g->Width() + font.GetSpacing()) * scale;
    auto c = std::make_unique<Canvas>(w, font.MaxHeight() * scale + 8);
    cairo_t* cr = c->Cr();
    SetColor(cr, Hex(0x5A6E9A));
    cairo_paint(cr);
    int x = 4;
    for (unsigned char ch : text) {
        const CImage* g = font.GetGlyph(ch);
        if (!g)
            continue;
        auto gc = ImageCanvas(*g, scale);
        cairo_set_source_surface(cr, gc->Surface(), x, 4);
        cairo_paint(cr);
        x += (g->Width() + font.GetSpacing()) * scale;
    }
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    // Accepts exactly two arguments, or four with "--scenes" as the third. Any other count or word
    // exits with 2 before anything is read.
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--scenes")) {
        std::fprintf(stderr, "usage: contact-sheet <program folder> <sheet.png> [--scenes <scenes.png>]\n");
        return 2;
    }
    const std::string root = argv[1];
    DataFileSystem fs;
    fs.AddFolder(root);
    std::vector<std::string> names;
    // With an error code the directory iterator does not throw, so a missing gfx folder simply
    // yields no names and an empty sheet.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root + "/gfx", ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());

    std::vector<Item> items;
    int unreadable = 0;
    for (const std::string& name : names) {
        // Without a dot, rfind gives npos, and npos + 1 wraps to 0. The whole name then becomes
        // the extension, and the file is skipped below.
        const std::string ext = name.substr(name.rfind('.') + 1);
        Item item;
        item.label = name;
        if (ext == "fnh") {
            CBitmapFont font;
            FileStream s = fs.OpenFile("gfx\\" + name);
            // A font that fails to load is still placed on the sheet, labelled and counted, so the
            // run ends with exit code 1.
            if (!font.Load(s, 16)) {
                item.label += " (unreadable)";
                ++unreadable;
            } else {
                // The game gives the hot-tip glyphs the magenta key; the other fonts keep key 0.
                if (name == "hottipfont.fnh")
                    for (int code = 0; code < 256; ++code)
                        if (CImage* g = font.GetGlyph(static_cast<uint8_t>(code)))
                            g->SetKey(0x7C1F);
                item.pictures.push_back(
                    FontSample(font, "Zonderik 0123456789 \xC4\xD6\xDC \xE4\xF6\xFC\xDF \xE9\xE8\xEA\xE7 \x80 !?%"));
            }
        } else if (ext == "igf") {
            CAnimation anim;
            FileStream s = fs.OpenFile("gfx\\" + name);
            // An .igf that loads as an animation of two or more frames shows every frame.
            // Otherwise it is read again as a single image, through a second stream opened from
            // the start of the file.
            if (anim.Load(s) && anim.FrameCount() > 1) {
                for (uint32_t i = 0; i < anim.FrameCount(); ++i)
                    item.pictures.push_back(ImageCanvas(*anim.GetFrame(i), ScaleFor(*anim.GetFrame(i))));
                item.label += " (" + std::to_string(anim.FrameCount()) + " frames)";
            } else {
                FileStream one = fs.OpenFile("gfx\\" + name);
                CImage img;
                if (!img.Load(one)) {
                    item.label += " (unreadable)";
                    ++unreadable;
                } else {
                    item.pictures.push_back(ImageCanvas(img, ScaleFor(img)));
                }
            }
        } else {
            // Other extensions are neither listed nor counted as unreadable.
            continue;
        }
        items.push_back(std::move(item));
    }

    // Row layout: items left to right, wrapping at the sheet width.
    const int sheetWidth = 1400, gap = 10, labelHeight = 16;
    struct Placed {
        const Item* item;
        int x, y, w, h;
    };
    std::vector<Placed> placed;
    int x = gap, y = gap, rowHeight = 0;
    for (const Item& item : items) {
        int w = 0, h = 0;
        for (const auto& p : item.pictures) {
            w += p->Width() + 4;
            h = std::max(h, p->Height());
        }
        // The label is estimated at 7 pixels per character so long names do not run into the next
        // item; "backgrounds.igf" needs 105 pixels.
        w = std::max(w, static_cast<int>(item.label.size()) * 7);
        h += labelHeight;
        // Wrap only when the item would pass the right margin and is not first in its row. An item
        // wider than the sheet then gets a row of its own instead of an empty row before it.
        if (x + w > sheetWidth - gap && x > gap) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        // The pointer into items stays valid because items is not changed after this loop.
        placed.push_back({ &item, x, y, w, h });
        x += w + gap;
        rowHeight = std::max(rowHeight, h);
    }
    Canvas sheet(sheetWidth, y + rowHeight + gap);
    cairo_t* cr = sheet.Cr();
    // A checkerboard shows what is transparent.
    for (int cy = 0; cy < sheet.Height(); cy += 8)
        for (int cx = 0; cx < sheetWidth; cx += 8) {
            // The 8 x 8 squares alternate by the parity of (cx + cy) / 8: (8, 0) gives 1 and the
            // darker grey, (0, 0) the lighter.
            SetColor(cr, ((cx + cy) / 8) % 2 ? Hex(0x8C8C96) : Hex(0x9C9CA6));
            cairo_rectangle(cr, cx, cy, 8, 8);
            cairo_fill(cr);
        }
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    for (const Placed& p : placed) {
        SetColor(cr, Hex(0x101018));
        // The baseline is 11 pixels down, matching the 11-point size, so the text stays inside the
        // 16-pixel label band above the pictures.
        cairo_move_to(cr, p.x, p.y + 11);
        cairo_show_text(cr, p.item->label.c_str());
        int px = p.x;
        for (const auto& pic : p.item->pictures) {
            cairo_set_source_surface(cr, pic->Surface(), px, p.y + labelHeight);
            cairo_paint(cr);
            px += pic->Width() + 4;
        }
    }
    if (!sheet.WritePng(argv[2])) {
        std::fprintf(stderr, "contact-sheet: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%zu files on %s\n", items.size(), argv[2]);
    // Unreadable files fail the run only after the sheet is written, and they stop the scenes from
    // being drawn.
    if (unreadable > 0) {
        std::fprintf(stderr, "contact-sheet: %d files could not be read\n", unreadable);
        return 1;
    }
    if (argc == 5 && !WriteScenes(fs, argv[4])) {
        std::fprintf(stderr, "contact-sheet: cannot draw the scenes into %s\n", argv[4]);
        return 1;
    }
    return 0;
}
