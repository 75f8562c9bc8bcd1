// GameResources: loading the game's pictures, tiles, fonts, animations and sounds, and the shadow tiles.
#include "app/GameResources.h"

#include "base/Debug.h"
#include "files/DataFileSystem.h"
#include "frame/Kelvane2d.h"
#include "game/Playfield.h"
#include "graphics/Animation.h"
#include "graphics/BitmapFont.h"
#include "graphics/GfxPage.h"
#include "graphics/Image.h"
#include "graphics/ShadowTile.h"
#include "sound/SoundManager.h"

#include <cstdio>
#include <vector>

namespace {

constexpr const char* kSoundFiles[SND_COUNT] = {
    "sfx\\block.wav",
    "sfx\\unlock.wav",
    "sfx\\color.wav",
    "sfx\\thump.wav",
    "sfx\\bonustick.wav",
    "sfx\\diskpush.wav",
    "sfx\\buttondown.wav",
    "sfx\\folderopen.wav",
    "sfx\\levelselected.wav",
};

constexpr const char* kBallFiles[6] = {
    "gfx\\rot.igf",
    "gfx\\gruen.igf",
    "gfx\\blau.igf",
    "gfx\\creme.igf",
    "gfx\\gelb.igf",
    "gfx\\lila.igf",
};

// Converts every frame to the depth, then gives it the key and its compress list.
void PrepareFrames(CAnimation& animation, uint8_t depth, uint32_t nativeKey)
{
    for (uint32_t i = 0; i < animation.FrameCount(); ++i) {
        CImage* frame = animation.GetFrame(i);
        if (!frame)
            continue;
        // A frame that cannot take the depth (Convert has said why) is not keyed for a page it
        // does not match; PutImage tries the conversion again when it is drawn.
        if (depth != 0 && frame->Convert(depth, nullptr) == ConvertResult::Failed)
            continue;
        frame->SetKey(nativeKey);
        frame->Compress();
    }
}

} // namespace

GameResources::GameResources(CKelvane2d& frame)
    : m_frame(frame)
{
}

GameResources::~GameResources() = default;

void GameResources::LoadAnimations()
{
    CGfxPage* page = m_frame.GetPage();
    const uint8_t depth = page ? page->Depth() : 0;
    m_debris1 = std::make_unique<CAnimation>();
    m_debris2 = std::make_unique<CAnimation>();
    m_sparkle = std::make_unique<CAnimation>();
    auto animation = [this](CAnimation& into, const char* name) {
        Required(into.Load(m_frame.MakePath(name)) != 0 && into.FrameCount() > 0, name, "an animation");
    };
    animation(*m_debris1, "gfx\\chain1.igf");
    animation(*m_debris2, "gfx\\chain2.igf");
    animation(*m_sparkle, "gfx\\shine.igf");
    // The frames are 5-5-5: magenta is 0x7C1F there.
    PrepareFrames(*m_debris1, 0, 0x7C1F);
    PrepareFrames(*m_debris2, 0, 0x7C1F);
    PrepareFrames(*m_sparkle, 0, 0x7C1F);
    // Enemy frames are drawn through their lists at the page depth, so the key is the
    // page's magenta once they are converted.
    m_enemy = std::make_unique<CAnimation>();
    {
        FileStream stream = DataFileSystem::Instance().OpenFile("gfx\\zonderik-enemy.igf");
        Required(m_enemy->Load(stream) && m_enemy->FrameCount() > 0, "gfx\\zonderik-enemy.igf", "an animation");
    }
    PrepareFrames(*m_enemy, depth, page ? page->ToNative(0xFF00FF) : 0xF81F);
}

void GameResources::LoadFonts()
{
    CGfxPage* page = m_frame.GetPage();
    const uint8_t depth = page ? page->Depth() : 16;
    auto load = [this, depth](const char* name) {
        auto font = std::make_unique<CBitmapFont>();
        FileStream stream = DataFileSystem::Instance().OpenFile(name);
        const bool loaded = font->Load(stream, depth);
        if (!loaded)
            DebugPrint("CGameApp::Init  Failed to load font %s\n", name);
        Required(loaded, name, "a font");
        return font;
    };
    m_smallFont = load("gfx\\font1.fnh");
    m_largeFont = load("gfx\\font2.fnh");
    m_hotTipFont = load("gfx\\hottipfont.fnh");
    m_fieldFont = load("gfx\\fieldfont.fnh");
    // The loader reads 16 as 15: bring the glyphs to the page depth before keying them.
    const uint32_t key = page ? page->ToNative(0xFF00FF) : 0xF81F;
    for (CBitmapFont* inked : { m_hotTipFont.get(), m_fieldFont.get() })
        for (int c = 0; c < 256; ++c) {
            CImage* glyph = inked->GetGlyph(static_cast<uint8_t>(c));
            if (!glyph)
                continue;
            if (glyph->Convert(depth, nullptr) == ConvertResult::Failed)
                continue; // as with the animation frames: left for PutImage to try again
            glyph->SetKey(key);
            glyph->Compress();
        }
}

void GameResources::LoadPictures()
{
    auto load = [this](const std::string& name) {
        CImage* image = m_frame.LoadImage(name);
        Required(image != nullptr, name, "a picture");
        return image;
    };
    auto compressed = [&load](const std::string& name) {
        if (CImage* image = load(name); image && !image->HasCompressList())
            image->Compress();
    };
    load("gfx\\blocks.igf");
    load("gfx\\back.igf");
    load("gfx\\editorleiste.igf");
    compressed("gfx\\titel.igf");
    load("gfx\\backlight.igf");
    load("gfx\\slider-top.igf");
    load("gfx\\slider-middle.igf");
    load("gfx\\slider-bottom.igf");
    for (const char* base : { "up", "down", "button", "bigbutton", "mbutton", "right", "left" })
        for (int i = 1; i <= 3; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "gfx\\%s%d.igf", base, i);
            compressed(name);
        }
    for (int c = 0; c < 6; ++c)
        m_balls[c] = load(kBallFiles[c]);
    for (int i = 1; i <= 7; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "gfx\\folder%d.igf", i);
        load(name);
    }
    // 11. The colour carrier: only its key is ever used.
    m_colourCarrier = std::make_unique<CImage>(1, 1, 8, 0, 0);
    // 12. Bursts and the ball shadow.
    for (int i = 1; i <= kBurstFrameCount; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "gfx\\wolke%d.igf", i);
        compressed(name);
        m_bursts[i - 1] = load(name);
    }
    compressed("gfx\\kugels.igf");
    m_ballShadow = load("gfx\\kugels.igf");
}

void GameResources::CutTiles()
{
    // 13. Block tiles from the sheet, then the sheet goes.
    if (CImage* sheet = m_frame.LoadImage("gfx\\blocks.igf")) {
        for (int k = 0; k < kBlockTileCount; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "block %d", k);
            std::unique_ptr<CImage> tile = sheet->SubImage(40 * (k % 16), 40 * (k / 16), 40, 40);
            if (!tile)
                continue;
            m_blocks[k] = tile.get();
            m_frame.RegisterImage(name, std::move(tile));
        }
        m_frame.FreeImage("gfx\\blocks.igf");
    }
    // 14. Background tiles, owned here.
    CImage* backgrounds = m_frame.LoadImage("gfx\\backgrounds.igf");
    Required(backgrounds != nullptr, "gfx\\backgrounds.igf", "a picture");
    if (CImage* sheet = backgrounds) {
        for (int i = 0; i < kBackgroundTileCount; ++i)
            m_backgrounds[i] = sheet->SubImage(40 * i, 0, 40, 40);
        m_frame.FreeImage("gfx\\backgrounds.igf");
    }
}

void GameResources::MakeShadowVariants(int32_t background)
{
    CGfxPage* page = m_frame.GetPage();
    const uint8_t depth = page ? page->Depth() : 16;
    for (auto& variant : m_shadows)
        variant = std::make_unique<CImage>(40, 40, depth, 0, 0);
    ApplyBackgroundNumber(background);
}

void GameResources::LoadSounds()
{
    for (int i = 0; i < SND_COUNT; ++i) {
        FileStream stream = DataFileSystem::Instance().OpenFile(kSoundFiles[i]);
        m_sounds[i] = GetSoundManager().LoadSound(stream, false);
    }
}

void GameResources::Required(bool loaded, const std::string& name, const char* kind)
{
    if (loaded)
        return;
    for (const DataProblem& known : m_problems)
        if (known.file == name)
            return;
    const bool present = DataFileSystem::Instance().OpenFile(name).IsOpen();
    m_problems.push_back({ name, present ? std::string("damaged (not readable as ") + kind + ")" : "missing" });
}

void GameResources::Free()
{
    m_smallFont.reset();
    m_largeFont.reset();
    m_hotTipFont.reset();
    m_fieldFont.reset();
    m_enemy.reset();
    m_debris1.reset();
    m_debris2.reset();
    m_sparkle.reset();
    m_colourCarrier.reset();
    for (auto& variant : m_shadows)
        variant.reset();
    for (auto& tile : m_backgrounds)
        tile.reset();
}

void GameResources::ConvertForPage()
{
    CGfxPage* page = m_frame.GetPage();
    if (!page)
        return;
    const uint8_t depth = page->Depth();
    // Converting ahead only saves PutImage the work at every frame: a picture that cannot take
    // the depth (Convert has said why) stays as it is, and PutImage tries again when drawing.
    for (auto& variant : m_shadows)
        if (variant)
            (void)variant->Convert(depth, nullptr);
    if (m_sparkle)
        for (uint32_t i = 0; i < m_sparkle->FrameCount(); ++i)
            if (CImage* frame = m_sparkle->GetFrame(i))
                (void)frame->Convert(depth, nullptr);
}

void GameResources::ComputeColourTable()
{
    CGfxPage* page = m_frame.GetPage();
    for (size_t c = 0; c < m_colours.size(); ++c)
        m_colours[c] = static_cast<uint16_t>(page ? page->ToNative(kColourRgb[c]) : 0);
}

uint16_t GameResources::Colour(int colour) const
{
    return colour >= 0 && colour < static_cast<int>(m_colours.size()) ? m_colours[colour] : 0;
}

// ---- pictures ----

CImage* GameResources::BlockTile(int code) const
{
    if (code < 0)
        return nullptr;
    return code < kBlockTileCount ? m_blocks[code] : m_blocks[3];
}

CImage* GameResources::BackgroundTile(int n) const
{
    return n >= 0 && n < kBackgroundTileCount ? m_backgrounds[n].get() : nullptr;
}

CImage* GameResources::ShadowVariant(int t) const
{
    return t >= 1 && t <= kShadowVariantCount ? m_shadows[t - 1].get() : nullptr;
}

CImage* GameResources::BallImage(int colour) const
{
    return colour >= 0 && colour < 6 ? m_balls[colour] : nullptr;
}

CImage* GameResources::BurstFrame(int n) const
{
    return n >= 0 && n < kBurstFrameCount ? m_bursts[n] : nullptr;
}

void GameResources::ApplyBackgroundNumber(int32_t n)
{
    if (n < 0 || n >= kBackgroundTileCount)
        n = 0;
    ApplyBackground(m_backgrounds[n].get());
}

void GameResources::ApplyBackground(CImage* tile)
{
    if (!tile)
        tile = m_blocks[0];
    if (!tile || !m_shadows[0])
        return;
    // The empty-cell tile may itself be the source: work on a copy.
    CImage source = *tile;
    // An empty tile has nothing to convert and still no pixels of the shadows' format.
    if (source.Convert(m_shadows[0]->Format(), nullptr) == ConvertResult::Failed
        || source.Format() != m_shadows[0]->Format())
        return;
    for (int v = 0; v < kShadowVariantCount; ++v) {
        *m_shadows[v] = source;
        ShadeTile(*m_shadows[v], v + 1);
    }
    if (m_blocks[0])
        *m_blocks[0] = source;
}
