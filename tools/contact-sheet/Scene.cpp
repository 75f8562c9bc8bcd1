// Scene: a game screen and a menu screen put together from the generated files with the game's
// own drawing code, to judge the pictures and fonts in context.
#include "tools/contact-sheet/Scene.h"

#include "files/DataFileSystem.h"
#include "files/TextTable.h"
#include "graphics/Animation.h"
#include "graphics/BitmapFont.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/WindowedPage.h"
#include "tools/contact-sheet/SheetImage.h"

#include <cstdio>
#include <map>
#include <memory>

namespace {

// Loads each picture, font and animation once, on first request, and keeps it for both scenes. Any
// failed load clears m_ok for good. The object holds a reference to the file system, which must
// outlive it.
class Assets {
public:
    explicit Assets(const DataFileSystem& fs)
        : m_fs(fs)
    {
    }

    CImage* Image(const std::string& name)
    {
        // operator[] inserts an empty pointer on the first request. A file that fails to load
        // still leaves its CImage in the map, so later requests neither retry nor get a null
        // pointer.
        auto& img = m_images[name];
        if (!img) {
            FileStream s = m_fs.OpenFile("gfx\\" + name);
            img = std::make_unique<CImage>();
            if (!img->Load(s))
                m_ok = false;
        }
        return img.get();
    }
    CBitmapFont* Font(const std::string& name)
    {
        auto& f = m_fonts[name];
        if (!f) {
            f = std::make_unique<CBitmapFont>();
            FileStream s = m_fs.OpenFile("gfx\\" + name);
            // Load is called before m_ok is read, so every file is still loaded after an earlier
            // failure.
            m_ok = f->Load(s, 16) && m_ok;
            // Only the hot-tip font gets the magenta key and compression here; the other fonts
            // keep the key they were loaded with.
            if (name == "hottipfont.fnh") // as the game prepares it
                for (int c = 0; c < 256; ++c)
                    if (CImage* g = f->GetGlyph(static_cast<uint8_t>(c))) {
                        g->SetKey(0x7C1F);
                        g->Compress(true);
                    }
        }
        return f.get();
    }
    CAnimation* Animation(const std::string& name)
    {
        auto& a = m_anims[name];
        if (!a) {
            a = std::make_unique<CAnimation>();
            FileStream s = m_fs.OpenFile("gfx\\" + name);
            m_ok = a->Load(s) && m_ok;
            // Every frame is given the magenta key and compressed before any drawing.
            for (uint32_t i = 0; i < a->FrameCount(); ++i) {
                a->GetFrame(i)->SetKey(0x7C1F);
                a->GetFrame(i)->Compress(true);
            }
        }
        return a.get();
    }
    const TextTable& Texts(const std::string& table)
    {
        // The text file is read once, on the first call for any table; later calls only look the
        // table up by name.
        if (!m_textsLoaded) {
            FileStream s = m_fs.OpenFile("data\\zonderik.dat");
            m_ok = m_texts.Load(s, false) && m_ok;
            m_textsLoaded = true;
        }
        return m_texts.Find(table);
    }
    bool Ok() const { return m_ok; }

private:
    const DataFileSystem& m_fs;
    std::map<std::string, std::unique_ptr<CImage>> m_images;
    std::map<std::string, std::unique_ptr<CBitmapFont>> m_fonts;
    std::map<std::string, std::unique_ptr<CAnimation>> m_anims;
    TextTableStore m_texts;
    bool m_textsLoaded = false;
    bool m_ok = true;
};

// A sample level: a walled board with one of most cell families.
const char* const kBoard[11] = {
    "WWWWWWWWWWWWWWWW",
    "W..1..4..5..6..W",
    "W.....a..b.....W",
    "W..g..M..x..k..W",
    "W..............W",
    "W..p..L..d..s..W",
    "W..............W",
    "W..v..o..G..q..W",
    "W..D..c..e..#..W",
    "W..............W",
    "WWWWWWWWWWWWWWWW",
};

// Characters missing from the map, '.' among them, give code 0, which GameScene draws as floor.
int CodeOf(char c)
{
    static const std::map<char, int> codes
        = { { 'W', 3 }, { '1', 1 }, { '4', 4 }, { '5', 5 }, { '6', 6 }, { 'a', 9 }, { 'b', 13 }, { 'g', 30 },
              { 'M', 46 }, { 'x', 15 }, { 'k', 39 }, { 'p', 17 }, { 'L', 45 }, { 'd', 50 }, { 's', 58 }, { 'v', 55 },
              { 'o', 56 }, { 'G', 47 }, { 'q', 24 }, { 'D', 72 }, { 'c', 74 }, { 'e', 76 }, { '#', 77 } };
    auto it = codes.find(c);
    return it == codes.end() ? 0 : it->second;
}

void Text(CGfxPage& page, CBitmapFont* font, int x, int y, const std::string& s)
{
    font->DrawText(&page, x, y, s.c_str());
}

void GameScene(CGfxPage& page, Assets& a)
{
    CImage* sheet = a.Image("blocks.igf");
    CImage* backs = a.Image("backgrounds.igf");
    // The floor is the first 40 x 40 pattern, at the top left of the background sheet.
    std::unique_ptr<CImage> floor = backs->SubImage(0, 0, 40, 40);
    // 16 x 11 cells of 40 pixels fill 640 x 440, leaving the bottom 40 rows for the status bar
    // drawn at y 440.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 11; ++y) {
            const int code = CodeOf(kBoard[y][x]);
            if (code == 0) {
                floor->PutImage(&page, 40 * x, 40 * y, 0);
                continue;
            }
            // The block sheet holds 16 tiles per row: code 46 ('M') lies in column 14, row 2, at
            // (560, 80).
            std::unique_ptr<CImage> tile = sheet->SubImage(40 * (code % 16), 40 * (code / 16), 40, 40);
            tile->PutImage(&page, 40 * x, 40 * y, 0);
        }
    // A 1 x 1 8-bit image passed with every PI_ALPHA_MAP draw. Its key is set through ToNative
    // before each of them: black for the shadow, then red, then yellow.
    CImage carrier(1, 1, 8, 0, 0);
    // The ball, its shadow on the free cell, a burst and the effects.
    const int bx = 170, by = 250;
    a.Image("blau.igf")->PutImage(&page, bx, by, PI_COMPRESSED);
    carrier.SetKey(page.ToNative(0x000000));
    // The clip is board cell column 4, row 6 (160 = 4 x 40, 240 = 6 x 40), a free cell, so the
    // shadow offset by 20 pixels cannot spill onto its neighbours. The full 640 x 480 clip is
    // restored right after.
    page.SetClip(160, 240, 239, 319);
    a.Image("kugels.igf")->PutImage(&page, bx + 20, by + 20, PI_ALPHA_MAP, &carrier);
    page.SetClip(0, 0, 639, 479);
    carrier.SetKey(page.ToNative(0xFF0000));
    a.Image("wolke3.igf")->PutImage(&page, 300 - 32, 260 - 32, PI_ALPHA_MAP, &carrier);
    carrier.SetKey(page.ToNative(0xFFFF00));
    a.Image("wolke5.igf")->PutImage(&page, 540 - 32, 180 - 32, PI_ALPHA_MAP, &carrier);
    CAnimation* enemy = a.Animation("zonderik-enemy.igf");
    enemy->SetPosition(2);
    enemy->PutAnimation(&page, 400, 160, PI_AUTO);
    CAnimation* chain = a.Animation("chain1.igf");
    // The first draw uses whatever position the animation already has; frame 1 is chosen only for
    // the second copy.
    chain->PutAnimation(&page, 450, 290, PI_AUTO);
    chain->SetPosition(1);
    chain->PutAnimation(&page, 475, 275, PI_AUTO);
    a.Animation("chain2.igf")->PutAnimation(&page, 460, 310, PI_AUTO);
    // A sparkle, copied with its magenta key at alpha 160 as the game does.
    CImage* sparkle = a.Animation("shine.igf")->GetFrame(3);
    // The frame is converted to 16 bits inside the cached animation itself. If conversion fails,
    // the sparkle is left out.
    if (sparkle->Convert(16, nullptr) != ConvertResult::Failed) {
        CContextDescriptor from(sparkle, nullptr), to(&page, nullptr);
        from.CopyAreaKeyAlpha(0, 0, 40, 40, 120, 40, 160, 0xFF00FF, &to);
    }
    // Status bar.
    a.Image("editorleiste.igf")->PutImage(&page, 0, 440, 0);
    const TextTable& game = a.Texts("Game");
    CBitmapFont *large = a.Font("font2.fnh"), *small = a.Font("font1.fnh");
    Text(page, large, 10, 452, game.Get(0));
    Text(page, small, 70, 449, "7");
    Text(page, large, 130, 452, game.Get(1));
    // The score is right-aligned so it ends at x 300.
    Text(page, small, 300 - small->TextWidth("12340"), 449, "12340");
    Text(page, large, 330, 452, game.Get(3));
    Text(page, small, 400, 449, "815");
    Text(page, large, 500, 452, game.Get(2));
    Text(page, small, 570, 449, "3");
}

void MenuScene(CGfxPage& page, Assets& a)
{
    a.Image("back.igf")->PutImage(&page, 0, 0, 0);
    CImage* title = a.Image("titel.igf");
    // Centred on the 640-pixel page: a title 200 pixels wide starts at x 220.
    title->PutImage(&page, (640 - title->Width()) / 2, 30, PI_AUTO);
    CBitmapFont *list = a.Font("font2.fnh"), *caption = a.Font("font1.fnh"), *tip = a.Font("hottipfont.fnh");
    // The default high-score lines of a fresh installation.
    const char* names[10] = { "ZONDERIK", "Game: Zonderik team", "Levels: Zonderik team", "Pictures: Zonderik team",
        "Sounds: Zonderik team", "Letters: DejaVu fonts", "Built on Kelvane", "Can you get here?", "Beat us all!",
        "Thanks for playing" };
    // Ten rows 20 pixels apart from y 140, with scores falling from 5000 by 500 down to 500, each
    // right-aligned to end at x 480.
    for (int p = 0; p < 10; ++p) {
        const std::string score = std::to_string(5000 - 500 * p);
        Text(page, list, 170, 140 + 20 * p, names[p]);
        Text(page, list, 480 - list->TextWidth(score.c_str()), 140 + 20 * p, score);
    }
    const TextTable& menu = a.Texts("MainMenu");
    const int pos[6][2] = { { 40, 350 }, { 240, 350 }, { 440, 350 }, { 40, 410 }, { 240, 410 }, { 440, 410 } };
    for (int i = 0; i < 6; ++i) {
        CImage* face = a.Image(i == 4 ? "bigbutton2.igf" : (i == 5 ? "bigbutton3.igf" : "bigbutton1.igf"));
        face->PutImage(&page, pos[i][0], pos[i][1], PI_AUTO);
        const std::string t = menu.Get(i);
        // Only the sixth caption sits one pixel right and one pixel down on its face.
        const int down = i == 5 ? 1 : 0;
        // Centred in a 100 x 50 face: a caption 60 wide and 16 high starts 20 pixels right and 17
        // pixels down.
        Text(page, caption, pos[i][0] + (100 - caption->TextWidth(t.c_str())) / 2 + down,
            pos[i][1] + (50 - caption->TextHeight(t.c_str())) / 2 + down, t);
    }
    a.Image("mbutton1.igf")->PutImage(&page, 500, 310, PI_AUTO);
    const std::string online = menu.Get(12);
    Text(page, list, 500 + (80 - list->TextWidth(online.c_str())) / 2, 310 + (24 - list->TextHeight(nullptr)) / 2,
        online);
    // A hot tip above the Info button: translucent white, a black outline, the text centred.
    const std::string hint = menu.Get(10);
    // Two pixels of padding on each side. The box is centred over the button at x 240 (pos[4]) and
    // ends 2 pixels above its top at y 410.
    const int w = tip->TextWidth(hint.c_str()) + 4, h = tip->TextHeight(nullptr) + 4;
    const int x = 240 + (100 - w) / 2, y = 410 - h - 2;
    CContextDescriptor ctx(&page, nullptr);
    // The translucent fill comes first so that the black outline and the text are drawn over it.
    ctx.FillAreaAlpha(x, y, w, h, 0xFFFFFF, 128);
    page.Rect(x, y, x + w - 1, y + h - 1, page.ToNative(0));
    Text(page, tip, x + 2, y + 2, hint);
    // The tree icons and the scroll bar parts as a list would show them.
    CImage* back = a.Image("backlight.igf");
    // A 5 x 3 block of 32-pixel tiles from (20, 140), lying behind the five folder rows at y 144
    // to 216.
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 5; ++tx)
            back->PutImage(&page, 20 + tx * 32, 140 + ty * 32, PI_AUTO);
    for (int i = 0; i < 5; ++i) {
        a.Image("folder" + std::to_string(i + 1) + ".igf")->PutImage(&page, 24, 144 + 18 * i, PI_AUTO);
        Text(page, list, 44, 144 + 18 * i, i % 2 ? "Level 3" : "Easy");
    }
    // The scroll bar column at x 160, from top to bottom: arrow, top cap, six middle pieces 4
    // pixels apart from y 170 to 190, bottom cap, arrow.
    a.Image("up1.igf")->PutImage(&page, 160, 140, PI_AUTO);
    a.Image("slider-top.igf")->PutImage(&page, 160, 162, PI_AUTO);
    for (int i = 0; i < 6; ++i)
        a.Image("slider-middle.igf")->PutImage(&page, 160, 170 + 4 * i, PI_AUTO);
    a.Image("slider-bottom.igf")->PutImage(&page, 160, 194, PI_AUTO);
    a.Image("down1.igf")->PutImage(&page, 160, 216, PI_AUTO);
}

} // namespace

bool WriteScenes(const DataFileSystem& files, const std::string& pngPath)
{
    Assets assets(files);
    // Two 640-pixel pages with a 10-pixel gap between them: the second is pasted at x 650.
    Canvas out(1290, 480);
    SetColor(out.Cr(), Hex(0x202020));
    cairo_paint(out.Cr());
    for (int s = 0; s < 2; ++s) {
        // Each scene gets a fresh page. If one cannot be created, the function returns false
        // without writing anything.
        WindowedPage page;
        if (!page.Create(nullptr, 640, 480, 16))
            return false;
        if (s == 0)
            GameScene(page, assets);
        else
            MenuScene(page, assets);
        CImage shot(640, 480, 16, 0, 0x10000); // a key no 16-bit pixel has: nothing transparent
        shot.GetImage(&page, 0, 0);
        auto c = ImageCanvas(shot, 1);
        cairo_set_source_surface(out.Cr(), c->Surface(), s * 650, 0);
        cairo_paint(out.Cr());
    }
    if (!assets.Ok())
        std::fprintf(stderr, "contact-sheet: some files for the scenes could not be read\n");
    // Because of &&, the PNG is written only when every file loaded; otherwise nothing is written
    // and the result is false.
    return assets.Ok() && out.WritePng(pngPath);
}
