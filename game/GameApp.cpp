// CGameApp: start-up and shut-down, the per-frame and per-step calls, the GUI relay and the widget helpers.
#include "game/GameApp.h"

#include "files/ProgramPath.h"
#include "files/TextTable.h"
#include "files/WADFileSystem.h"
#include "base/Debug.h"
#include "game/Playfield.h"
#include "graphics/Animation.h"
#include "graphics/BitmapFont.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/GfxPage.h"
#include "graphics/Image.h"
#include "gui/Button.h"
#include "gui/GuiHost.h"
#include "gui/GuiManager.h"
#include "gui/Hottip.h"
#include "gui/Label.h"
#include "input/InputSystem.h"
#include "platform/Platform.h"
#include "screens/GameOverScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MasteredScreen.h"
#include "screens/PauseScreen.h"
#include "sound/SoundManager.h"

#include <cstdio>

namespace {

// The toolkit's view of the platform: the clock, the clipboard and the input system's
// pointer and modifier state.
class PlatformGuiHost : public GuiHost {
public:
    // Each override forwards straight to the platform or to the input system; the host keeps no
    // state of its own.
    uint32_t TickCount() override { return PlatformTicks(); }
    uint32_t DoubleClickTime() override { return PlatformDoubleClickTime(); }
    bool SetClipboardText(const std::string& text) override { return PlatformSetClipboard(text); }
    bool GetClipboardText(std::string& text) override { return PlatformGetClipboard(&text); }
    int32_t MouseX() override { return GetInputSystem().MouseX(); }
    int32_t MouseY() override { return GetInputSystem().MouseY(); }
    uint32_t MouseButtons() override { return GetInputSystem().MouseButtons(); }
    bool ShiftDown() override { return GetInputSystem().ShiftDown(); }
    bool CtrlDown() override { return GetInputSystem().CtrlDown(); }
};

// One host with static lifetime. Init hands it to SetGuiHost, and FreeResources withdraws it.
PlatformGuiHost g_guiHost;
// Set only by the first CGameApp built, and cleared only when that same object is destroyed;
// Instance returns it.
CGameApp* g_game = nullptr;

// File i is loaded into m_sounds[i], so this order must follow the GameSoundId values up to
// SND_COUNT.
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

// The index is the ball colour 0..5, the same numbers BallImage accepts.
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
    // Missing frames are skipped. A depth of 0 leaves each frame's format as it is.
    for (uint32_t i = 0; i < animation.FrameCount(); ++i) {
        CImage* frame = animation.GetFrame(i);
        if (!frame)
            continue;
        if (depth != 0 && frame->Format() != depth)
            frame->Convert(depth, nullptr);
        // The key is set after any conversion and before Compress, so the compress list is built
        // against the key in the frame's final format.
        frame->SetKey(nativeKey);
        frame->Compress();
    }
}

} // namespace

// ---- GUI relay ----

void GuiMessageRelay::Receive(Message* message)
{
    // Only GUI messages are copied into the queue, to be handled later by Tick; other messages are
    // ignored.
    if (auto* gui = dynamic_cast<GuiMessage*>(message))
        m_queue.push_back(*gui);
}

bool GuiMessageRelay::HandleMessage(Message* message)
{
    // Handles at once. It returns false for anything that is not a GUI message, so the caller can
    // pass it on.
    auto* gui = dynamic_cast<GuiMessage*>(message);
    if (!gui)
        return false;
    m_app.HandleGuiMessage(gui);
    return true;
}

void GuiMessageRelay::Tick()
{
    // The queue is moved out before handling, so messages that arrive through Receive while
    // handling wait for the next Tick instead of growing the vector being walked. The clear puts
    // the moved-from vector into a known empty state.
    std::vector<GuiMessage> queue = std::move(m_queue);
    m_queue.clear();
    for (GuiMessage& message : queue)
        HandleMessage(&message);
}

// ---- construction ----

CGameApp::CGameApp()
    : m_scores(std::make_unique<ScoreTable>(10, 0, 1))
{
    // A second instance leaves g_game pointing at the first.
    if (!g_game)
        g_game = this;
}

CGameApp::~CGameApp()
{
    // Unhooks from the GuiManager only if Init registered the relay and FreeResources has not
    // already undone it.
    if (m_guiRegistered) {
        GuiManager::Instance().RemoveListener(&m_relay);
        GuiManager::Instance().ListenTo(nullptr);
    }
    // An empty host, so the playfield keeps no pointers into this object after it is gone.
    ThePlayfield().SetHost({});
    if (g_game == this)
        g_game = nullptr;
}

CGameApp* CGameApp::Instance()
{
    // Null before the first instance is built and after it is destroyed.
    return g_game;
}

// ---- Init ----

bool CGameApp::Init()
{
    // 1. Display.
    SetLockedFps(80);
    SetTitle("Zonderik");
    SetIconId(101);
    // Only a failure to create the display makes Init return false. The steps after it read the
    // page's depth through GetPage.
    if (!CreateDisplay(640, 480, 16, AF_CAPTION))
        return false;
    // 2. Data files and texts.
    CWADFileSystem& files = CWADFileSystem::Instance();
    // The program folder is registered before any OpenFile below.
    files.AddFolder(ProgramFolder());
    {
        // The block ends the stream's life once the texts are loaded.
        FileStream texts = files.OpenFile("data\\zonderik.dat");
        TextTableStore::Instance().Load(texts, false);
    }
    // 3. Update step.
    SetFrameTime(20.0f);
    // 4. Settings and high scores.
    m_settings.Load(Variables, MakePath("config.dat"));
    // A negative volume becomes 0 before the conversion to unsigned, which would otherwise turn -1
    // into 4294967295.
    GetSoundManager().SetVolume(static_cast<uint32_t>(m_settings.volume < 0 ? 0 : m_settings.volume));
    LoadScoresOrDefaults(*m_scores, MakePath("scores.dat"));
    // 5. Colours.
    ComputeColourTable();
    // 6 - 9. Animations and fonts.
    LoadAnimations();
    LoadFonts();
    // 10 - 14. Pictures and tiles.
    LoadPictures();
    CutTiles();
    // 15. Shadow variants from the chosen background.
    CGfxPage* page = GetPage();
    // With no page the shadows are made at depth 16.
    const uint8_t depth = page ? page->Depth() : 16;
    for (auto& variant : m_shadows)
        variant = std::make_unique<CImage>(40, 40, depth, 0, 0);
    int32_t back = Variables.GetInt("BackImage");
    // An out-of-range saved background falls back to 0, and that is written back to the variables.
    if (back < 0 || back >= kBackgroundTileCount) {
        back = 0;
        Variables.SetInt("BackImage", 0);
    }
    // Needs the shadow images made just above and the background tiles from CutTiles, so it must
    // follow both.
    ApplyBackgroundNumber(back);
    ConvertForPage();
    // 16. Sounds.
    LoadSounds();
    // 17. Game state.
    m_progress.level = 1;
    ThePlayfield().tick = 0;
    ThePlayfield().controls = m_settings.controls;
    EnsureProfile(Variables);
    // 18. GUI.
    SetGuiHost(&g_guiHost);
    GuiManager& gui = GuiManager::Instance();
    // The GUI reads the input system and sends its messages to the relay. m_guiRegistered tells
    // the destructor and FreeResources to undo this.
    gui.ListenTo(&GetInputSystem());
    gui.SetDefaultFont(m_smallFont.get());
    gui.AddListener(&m_relay);
    m_guiRegistered = true;
    // 19. First screen.
    m_screens.ChangeScreen(std::make_unique<MainMenuScreen>(*this));
    return true;
}

void CGameApp::LoadAnimations()
{
    CGfxPage* page = GetPage();
    // With no page, depth is 0, so the enemy frames keep their format and take the 0xF81F key.
    const uint8_t depth = page ? page->Depth() : 0;
    m_debris1 = std::make_unique<CAnimation>();
    m_debris2 = std::make_unique<CAnimation>();
    m_sparkle = std::make_unique<CAnimation>();
    // The debris and sparkle frames load from a MakePath path and are never converted here; the
    // enemy loads through the data file system.
    m_debris1->Load(MakePath("gfx\\chain1.igf"));
    m_debris2->Load(MakePath("gfx\\chain2.igf"));
    m_sparkle->Load(MakePath("gfx\\shine.igf"));
    // The frames are 5-5-5: magenta is 0x7C1F there.
    PrepareFrames(*m_debris1, 0, 0x7C1F);
    PrepareFrames(*m_debris2, 0, 0x7C1F);
    PrepareFrames(*m_sparkle, 0, 0x7C1F);
    // Enemy frames are drawn through their lists at the page depth, so the key is the
    // page's magenta once they are converted.
    m_enemy = std::make_unique<CAnimation>();
    {
        FileStream stream = CWADFileSystem::Instance().OpenFile("gfx\\zonderik-enemy.igf");
        m_enemy->Load(stream);
    }
    PrepareFrames(*m_enemy, depth, page ? page->ToNative(0xFF00FF) : 0xF81F);
}

void CGameApp::LoadFonts()
{
    CGfxPage* page = GetPage();
    const uint8_t depth = page ? page->Depth() : 16;
    // A failed load is only printed; the font object is returned and stored either way.
    auto load = [depth](const char* name) {
        auto font = std::make_unique<CBitmapFont>();
        FileStream stream = CWADFileSystem::Instance().OpenFile(name);
        if (!font->Load(stream, depth))
            DebugPrint("CGameApp::Init  Failed to load font %s\n", name);
        return font;
    };
    m_smallFont = load("gfx\\font1.fnh");
    m_largeFont = load("gfx\\font2.fnh");
    m_hotTipFont = load("gfx\\hottipfont.fnh");
    // The loader reads 16 as 15: bring the glyphs to the page depth before keying them.
    const uint32_t key = page ? page->ToNative(0xFF00FF) : 0xF81F;
    // Covers every byte value, skipping glyphs the font lacks; only the hot-tip font is treated
    // this way.
    for (int c = 0; c < 256; ++c) {
        CImage* glyph = m_hotTipFont->GetGlyph(static_cast<uint8_t>(c));
        if (!glyph)
            continue;
        if (glyph->Format() != depth)
            glyph->Convert(depth, nullptr);
        glyph->SetKey(key);
        glyph->Compress();
    }
}

void CGameApp::LoadPictures()
{
    // Builds a compress list only for an image that does not already have one.
    auto compressed = [this](const std::string& name) {
        if (CImage* image = LoadImage(name); image && !image->HasCompressList())
            image->Compress();
    };
    LoadImage("gfx\\blocks.igf");
    LoadImage("gfx\\back.igf");
    LoadImage("gfx\\editorleiste.igf");
    compressed("gfx\\titel.igf");
    LoadImage("gfx\\backlight.igf");
    LoadImage("gfx\\slider-top.igf");
    LoadImage("gfx\\slider-middle.igf");
    LoadImage("gfx\\slider-bottom.igf");
    for (const char* base : { "up", "down", "button", "bigbutton", "mbutton", "right", "left" })
        for (int i = 1; i <= 3; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "gfx\\%s%d.igf", base, i);
            compressed(name);
        }
    for (int c = 0; c < 6; ++c)
        m_balls[c] = LoadImage(kBallFiles[c]);
    for (int i = 1; i <= 6; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "gfx\\folder%d.igf", i);
        LoadImage(name);
    }
    // 11. The colour carrier: only its key is ever used.
    m_colourCarrier = std::make_unique<CImage>(1, 1, 8, 0, 0);
    // 12. Bursts and the ball shadow.
    for (int i = 1; i <= kBurstFrameCount; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "gfx\\wolke%d.igf", i);
        compressed(name);
        // Stored zero-based: file wolke1 goes into m_bursts[0].
        m_bursts[i - 1] = LoadImage(name);
    }
    compressed("gfx\\kugels.igf");
    m_ballShadow = LoadImage("gfx\\kugels.igf");
}

void CGameApp::CutTiles()
{
    // 13. Block tiles from the sheet, then the sheet goes.
    if (CImage* sheet = LoadImage("gfx\\blocks.igf")) {
        // The sheet is 16 tiles of 40 by 40 pixels per row: k = 17 is cut at (40, 40).
        for (int k = 0; k < kBlockTileCount; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "block %d", k);
            std::unique_ptr<CImage> tile = sheet->SubImage(40 * (k % 16), 40 * (k / 16), 40, 40);
            // When a cut fails, m_blocks[k] is left as it was.
            if (!tile)
                continue;
            // The raw pointer is kept before ownership moves under the name "block k" via
            // RegisterImage.
            m_blocks[k] = tile.get();
            RegisterImage(name, std::move(tile));
        }
        // SubImage returned separately owned images, so the sheet can be freed.
        FreeImage("gfx\\blocks.igf");
    }
    // 14. Background tiles, owned here.
    if (CImage* sheet = LoadImage("gfx\\backgrounds.igf")) {
        for (int i = 0; i < kBackgroundTileCount; ++i)
            m_backgrounds[i] = sheet->SubImage(40 * i, 0, 40, 40);
        FreeImage("gfx\\backgrounds.igf");
    }
}

void CGameApp::LoadSounds()
{
    for (int i = 0; i < SND_COUNT; ++i) {
        FileStream stream = CWADFileSystem::Instance().OpenFile(kSoundFiles[i]);
        // A sound id of 0 means nothing was loaded; PlaySound, Loop and Stop skip such ids.
        m_sounds[i] = GetSoundManager().LoadSound(stream, false);
    }
}

// ---- Exit ----

void CGameApp::Exit()
{
    // Screens go first, then the playfield is unhooked and the settings saved, and resources are
    // freed last.
    m_screens.PopAll();
    m_screens.Collect();
    ThePlayfield().SetHost({});
    m_settings.Save(Variables, MakePath("config.dat"));
    FreeResources();
}

void CGameApp::FreeResources()
{
    // Widgets hold pointers to the fonts and pictures: they go first.
    GuiManager& gui = GuiManager::Instance();
    // Removes every widget before the fonts and pictures they point to are released below.
    gui.DeleteAllChildren();
    if (m_guiRegistered) {
        gui.RemoveListener(&m_relay);
        gui.ListenTo(nullptr);
        gui.SetDefaultFont(nullptr);
        SetGuiHost(nullptr);
        m_guiRegistered = false;
    }
    m_smallFont.reset();
    m_largeFont.reset();
    m_hotTipFont.reset();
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

// ---- per frame and per step ----

void CGameApp::OnFrameTime(float seconds)
{
    GuiManager::Instance().UpdateAll(seconds);
}

void CGameApp::Render(CGfxPage* page)
{
    m_screens.Collect();
    // Every screen on the stack is drawn in index order; the GUI is painted afterwards, so it lies
    // over them.
    for (size_t i = 0; i < m_screens.Size(); ++i)
        m_screens.At(i)->Draw(page);
    GuiManager& gui = GuiManager::Instance();
    gui.BeginFrame(page);
    gui.Paint();
}

void CGameApp::Step()
{
    m_screens.Collect();
    // Only the top screen reads input, and the playfield then advances by one tick.
    if (ScreenBase* top = m_screens.Top())
        top->PollInput();
    ThePlayfield().AdvanceTick();
}

int32_t CGameApp::TickCounter() const
{
    return ThePlayfield().tick;
}

bool CGameApp::OnEvent(FrameEvent* event)
{
    // After a display mode change, the colour table and the page-depth images are rebuilt for the
    // new page. The event is never reported as consumed.
    if (event && event->type == FrameEvent::DisplayModeChanged) {
        ComputeColourTable();
        ConvertForPage();
    }
    return false;
}

void CGameApp::ConvertForPage()
{
    CGfxPage* page = GetPage();
    if (!page)
        return;
    const uint8_t depth = page->Depth();
    // Only the shadow variants and the sparkle frames are converted here.
    for (auto& variant : m_shadows)
        if (variant && variant->Format() != depth)
            variant->Convert(depth, nullptr);
    if (m_sparkle)
        for (uint32_t i = 0; i < m_sparkle->FrameCount(); ++i)
            if (CImage* frame = m_sparkle->GetFrame(i); frame && frame->Format() != depth)
                frame->Convert(depth, nullptr);
}

void CGameApp::ComputeColourTable()
{
    CGfxPage* page = GetPage();
    // With no page, every colour becomes 0.
    for (size_t c = 0; c < m_colours.size(); ++c)
        m_colours[c] = static_cast<uint16_t>(page ? page->ToNative(kColourRgb[c]) : 0);
}

uint16_t CGameApp::Colour(int colour) const
{
    // A colour number out of range gives 0.
    return colour >= 0 && colour < static_cast<int>(m_colours.size()) ? m_colours[colour] : 0;
}

// ---- pictures ----

CImage* CGameApp::BlockTile(int code) const
{
    if (code < 0)
        return nullptr;
    // A negative code gives null; codes at or above kBlockTileCount use tile 3.
    return code < kBlockTileCount ? m_blocks[code] : m_blocks[3];
}

CImage* CGameApp::BackgroundTile(int n) const
{
    return n >= 0 && n < kBackgroundTileCount ? m_backgrounds[n].get() : nullptr;
}

CImage* CGameApp::ShadowVariant(int t) const
{
    // t counts from 1: 1..kShadowVariantCount maps to m_shadows[0..].
    return t >= 1 && t <= kShadowVariantCount ? m_shadows[t - 1].get() : nullptr;
}

CImage* CGameApp::BallImage(int colour) const
{
    return colour >= 0 && colour < 6 ? m_balls[colour] : nullptr;
}

CImage* CGameApp::BurstFrame(int n) const
{
    return n >= 0 && n < kBurstFrameCount ? m_bursts[n] : nullptr;
}

void CGameApp::ApplyBackgroundNumber(int32_t n)
{
    // An out-of-range number uses background 0.
    if (n < 0 || n >= kBackgroundTileCount)
        n = 0;
    ApplyBackground(m_backgrounds[n].get());
}

void CGameApp::ApplyBackground(CImage* tile)
{
    // With no tile given, the current empty-cell tile m_blocks[0] is used.
    if (!tile)
        tile = m_blocks[0];
    if (!tile || !m_shadows[0])
        return;
    // The empty-cell tile may itself be the source: work on a copy.
    CImage source = *tile;
    // The copy is brought to the shadows' format; if that fails, nothing is changed.
    if (source.Format() != m_shadows[0]->Format() && !source.Convert(m_shadows[0]->Format(), nullptr))
        return;
    struct Part {
        int32_t x, y, w, h;
    };
    // Each variant darkens parts of a 40×40 cell made of 20-pixel squares and halves: variant 1
    // the top-right square, 2 the top half, 6 the top-right and bottom-left squares, and 7 every
    // square but the bottom-right.
    static const std::vector<Part> kParts[kShadowVariantCount] = {
        { { 20, 0, 20, 20 } },
        { { 0, 0, 40, 20 } },
        { { 0, 0, 20, 20 } },
        { { 0, 0, 20, 40 } },
        { { 0, 20, 20, 20 } },
        { { 20, 0, 20, 20 }, { 0, 20, 20, 20 } },
        { { 0, 0, 20, 20 }, { 20, 0, 20, 20 }, { 0, 20, 20, 20 } },
    };
    for (int v = 0; v < kShadowVariantCount; ++v) {
        *m_shadows[v] = source;
        CContextDescriptor context(m_shadows[v].get(), nullptr);
        for (const Part& part : kParts[v])
            context.FillAreaAlpha(part.x, part.y, part.w, part.h, 0, 64);
    }
    // The empty-cell tile becomes the converted source; this is why the copy above was needed when
    // tile is m_blocks[0].
    if (m_blocks[0])
        *m_blocks[0] = source;
}

// ---- sounds ----

void CGameApp::PlaySound(GameSoundId sound)
{
    // Ids outside the table, and sounds that did not load (id 0), are skipped.
    if (sound >= 0 && sound < SND_COUNT && m_sounds[sound] != 0)
        GetSoundManager().Play(m_sounds[sound]);
}

// GameSound numbers the first six of the game's sounds in the same order.
void CGameApp::Play(GameSound sound)
{
    PlaySound(static_cast<GameSoundId>(sound));
}

void CGameApp::Loop(GameSound sound)
{
    if (const uint32_t id = m_sounds[static_cast<int>(sound)])
        GetSoundManager().Loop(id);
}

void CGameApp::Stop(GameSound sound)
{
    if (const uint32_t id = m_sounds[static_cast<int>(sound)])
        GetSoundManager().Stop(id);
}

void CGameApp::StopAll()
{
    GetSoundManager().StopAll();
}

// ---- rules host ----

bool CGameApp::IsDown(int code) const
{
    return GetInputSystem().IsDown(code);
}

bool CGameApp::WasPressed(int code) const
{
    return GetInputSystem().WasPressed(code);
}

RulesHost CGameApp::Host()
{
    // This object serves the rules as input, sound and flow host all at once.
    RulesHost host;
    host.input = this;
    host.sound = this;
    host.flow = this;
    return host;
}

void CGameApp::PushPauseMenu()
{
    // The pause menu is pushed over the current screen, while game over and mastered replace it
    // through ChangeScreen.
    m_screens.Push(std::make_unique<PauseScreen>(*this));
}

void CGameApp::ShowGameOver()
{
    m_screens.ChangeScreen(std::make_unique<GameOverScreen>(*this));
}

void CGameApp::ShowMastered()
{
    m_screens.ChangeScreen(std::make_unique<MasteredScreen>(*this));
}

bool CGameApp::NextLevel(Playfield& field)
{
    return m_progress.AdvanceLevel(field, ProfileName());
}

void CGameApp::ReloadLevel(Playfield& field)
{
    // The current set's level is loaded again and then started.
    field.LoadLevel(m_progress.set, m_progress.level);
    field.StartLevel();
}

std::string CGameApp::ProfileName() const
{
    return Variables.GetString("LastProfile");
}

// ---- GUI ----

bool CGameApp::HandleGuiMessage(GuiMessage* message)
{
    // Any button click plays the thump sound before the top screen gets the message; every message
    // is reported as handled.
    if (message->msg == MsgButtonClicked)
        PlaySound(SND_THUMP);
    if (ScreenBase* top = m_screens.Top())
        top->HandleEvent(message);
    return true;
}

GfxButton* CGameApp::CreateImageButton(int32_t x, int32_t y, int32_t width, int32_t height, CImage* normal,
    CImage* hover, CImage* pressed, const std::string& caption, int32_t id, Component* parent)
{
    auto button = std::make_unique<GfxButton>(x, y, width, height, caption, id);
    button->SetImages(normal, hover, pressed);
    button->SetFont(m_smallFont.get());
    button->SetTextAlignment(button->GetTextAlignment() | 4 | 8);
    // The raw pointer is taken before ownership moves to the parent, or to the GuiManager when
    // there is none.
    GfxButton* raw = button.get();
    if (parent)
        parent->AddChild(std::move(button));
    else
        GuiManager::Instance().AddChild(std::move(button));
    return raw;
}

GfxLabel* CGameApp::CreateLabel(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text,
    int32_t id, Component* parent, int32_t alignment)
{
    auto label = std::make_unique<GfxLabel>(x, y, width, height, text, alignment, id);
    label->SetFont(m_largeFont.get());
    GfxLabel* raw = label.get();
    if (parent)
        parent->AddChild(std::move(label));
    else
        GuiManager::Instance().AddChild(std::move(label));
    return raw;
}

Hottip* CGameApp::AttachHotTip(Component* target, const std::string& text, Component* parent)
{
    // With no target, nothing is created and null is returned; AttachHotTipById with an id that is
    // not found ends here.
    if (!target)
        return nullptr;
    auto tip = std::make_unique<GfxHottip>(0, 0, 0, 0, text, 0);
    GfxHottip* raw = tip.get();
    if (parent)
        parent->AddChild(std::move(tip));
    else
        GuiManager::Instance().AddChild(std::move(tip));
    // The tip is added to its owner first, then attached to its target and given the hot-tip font.
    raw->AttachTo(target);
    raw->SetFont(m_hotTipFont.get());
    return raw;
}

Hottip* CGameApp::AttachHotTipById(int32_t id, const std::string& text, Component* parent)
{
    return AttachHotTip(GuiManager::Instance().FindById(id), text, parent);
}
