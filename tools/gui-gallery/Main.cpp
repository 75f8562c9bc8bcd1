// gui-gallery: renders every widget in its states (normal, hover, pressed, focused, disabled, scrolled,
// unfolded, a dialog with a selection) onto one memory page and writes it as a PNG.
//
// Usage: gui-gallery [--check-text] [output.png] [program folder]
// The game's generated pictures and fonts are taken from <program folder>/gfx when they exist;
// without them the widgets draw as plain 3-D boxes and a small built-in font is used.
// --check-text lists every glyph whose ink lies outside the place of the widget that drew it,
// and exits with 1 when there is one.
#include "base/Stream.h"
#include "graphics/BitmapFont.h"
#include "graphics/GfxPage.h"
#include "graphics/Image.h"
#include "graphics/TextPlace.h"
#include "graphics/WindowedPage.h"
#include "gui/Button.h"
#include "gui/Dialog.h"
#include "gui/Edit.h"
#include "gui/GuiHost.h"
#include "gui/GuiManager.h"
#include "gui/Hottip.h"
#include "gui/Label.h"
#include "gui/ListBox.h"
#include "gui/ListCtrl.h"
#include "gui/PullIn.h"
#include "gui/Screen.h"
#include "gui/Scrollbar.h"
#include "gui/Slider.h"
#include "gui/TreeCtrl.h"
#include "platform/PngWriter.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The page, the GUI client area and the root screen all take this size, and the fixed section
// rectangles fit inside it. The rightmost section ends at x 950 and the lowest at y 610.
constexpr int32_t kWidth = 960;
constexpr int32_t kHeight = 720;

// A clock the gallery sets, so the edit caret is caught in its visible phase.
class GalleryHost : public DefaultGuiHost {
public:
    // Widgets asking the host for the time get this field. This lets main step the clock by hand
    // between its two paints, from 1000 to 1350.
    uint32_t TickCount() override { return tick; }
    uint32_t tick = 1000;
};

// Loads pictures and fonts from the gfx folder on first request and keeps them, owned here, for
// the rest of the run. Widgets only receive raw pointers, so main deletes every widget before this
// object goes out of scope.
class Assets {
public:
    explicit Assets(std::string gfx)
        : m_gfx(std::move(gfx))
    {
    }

    // Looks the name up as <gfx>/<name>.igf, so "button1" gives <gfx>/button1.igf. A missing file,
    // a failed load or an image without pixel data is stored as null. Every later call for that
    // name then returns null at once without reopening the file, so callers must check each
    // result.
    CImage* Image(const std::string& name)
    {
        auto it = m_images.find(name);
        if (it != m_images.end())
            return it->second.get();
        auto image = std::make_unique<CImage>();
        FileStream stream;
        if (!stream.Open(m_gfx + "/" + name + ".igf", SM_READ) || !image->Load(stream) || !image->GetData())
            image.reset();
        CImage* raw = image.get();
        m_images[name] = std::move(image);
        return raw;
    }

    // Unlike Image, this never returns null. A font that cannot be opened or loaded is replaced by
    // a fresh built-in font, cached under the requested name, so each missing name gets its own
    // copy.
    CBitmapFont* Font(const std::string& name)
    {
        auto it = m_fonts.find(name);
        if (it != m_fonts.end())
            return it->second.get();
        auto font = std::make_unique<CBitmapFont>();
        FileStream stream;
        if (!stream.Open(m_gfx + "/" + name + ".fnh", SM_READ) || !font->Load(stream, 15)) {
            font = BuiltInFont();
        } else if (name == "hottipfont") {
            // The tip font is ink on magenta; the file stores no key, so it is set as the game does.
            for (int c = 0; c < 256; ++c)
                if (CImage* glyph = font->GetGlyph(static_cast<uint8_t>(c)))
                    glyph->SetKey(0x7C1F);
        }
        CBitmapFont* raw = font.get();
        m_fonts[name] = std::move(font);
        return raw;
    }

    // The button picture is taken as the sign that the whole generated set exists; thanks to the
    // cache only the first call reads the disk.
    bool HaveGeneratedArt() { return Image("button1") != nullptr; }

private:
    // 6 x 10 blocks with a gap: enough to show where text goes.
    static std::unique_ptr<CBitmapFont> BuiltInFont()
    {
        // Only codes 33 to 126 get a glyph, so control codes and the upper half have none. Space
        // gets its own blank glyph below so that words stay apart.
        auto font = std::make_unique<CBitmapFont>();
        for (int c = 33; c < 127; ++c) {
            auto glyph = std::make_unique<CImage>(6, 10, 15, 0, 0);
            // The index y * 6 + x treats each row as exactly 6 pixels with no padding.
            auto* px = reinterpret_cast<uint16_t*>(glyph->GetData());
            // Only rows 2 to 8 and columns 0 to 4 are written, which leaves column 5 and rows 0, 1
            // and 9 as the gap. The colour alternates by (x + y + c) % 3: for 'A' (65) at x 0, y 2
            // the sum is 67, remainder 1, which picks 0x0421, while a remainder of 0 picks 0x0C63.
            for (int y = 2; y < 9; ++y)
                for (int x = 0; x < 5; ++x)
                    px[y * 6 + x] = (x + y + c) % 3 ? 0x0421 : 0x0C63;
            font->SetGlyph(static_cast<uint8_t>(c), std::move(glyph));
        }
        font->SetGlyph(' ', std::make_unique<CImage>(6, 10, 15, 0, 0));
        return font;
    }

    std::string m_gfx;
    std::map<std::string, std::unique_ptr<CImage>> m_images;
    std::map<std::string, std::unique_ptr<CBitmapFont>> m_fonts;
};

// Fills only the fields the gallery uses. Position, buttons and key default to zero for events
// that need none of them.
GuiEvent Event(int32_t type, int32_t x = 0, int32_t y = 0, uint32_t buttons = 0, uint16_t key = 0)
{
    GuiEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    e.key = key;
    return e;
}

// Every section is a titled dialog handed to the screen as a unique_ptr; the raw pointer returned
// is what the Build functions add children through.
GfxDialog* Section(Screen* screen, int32_t x, int32_t y, int32_t w, int32_t h, const char* title)
{
    return screen->AddChild(std::make_unique<GfxDialog>(x, y, w, h, title, 0, DialogTitle));
}

// 20 pixels high: the text font's 17-pixel cell.
void AddCaption(Component* parent, int32_t x, int32_t y, int32_t w, const char* text)
{
    parent->AddChild(std::make_unique<GfxLabel>(x, y - 2, w, 20, text, 13, 0));
}

// Glyphs whose ink leaves their place, counted and listed on standard error.
class TextChecker : public TextObserver {
public:
    // Starts the ink box inside out, with left at the glyph's right edge and right at its left
    // edge (likewise top and bottom). The first pixel that differs from the key therefore sets the
    // box, and later ones only widen it. Right and bottom are exclusive: ink in columns 2 to 4 of
    // a glyph drawn at x 100 gives left 102 and right 105.
    void OnGlyph(const GlyphDrawn& g) override
    {
        int32_t left = g.glyph.right, top = g.glyph.bottom, right = g.glyph.left, bottom = g.glyph.top;
        for (uint32_t y = 0; y < g.image->Height(); ++y)
            for (uint32_t x = 0; x < g.image->Width(); ++x)
                if (g.image->GetPixel(x, y) != g.image->Key()) {
                    left = std::min(left, g.glyph.left + static_cast<int32_t>(x));
                    top = std::min(top, g.glyph.top + static_cast<int32_t>(y));
                    right = std::max(right, g.glyph.left + static_cast<int32_t>(x) + 1);
                    bottom = std::max(bottom, g.glyph.top + static_cast<int32_t>(y) + 1);
                }
        // With no ink, right is still the glyph's left edge and left its right edge, so this test
        // catches blank glyphs.
        if (right <= left)
            return; // a blank
        // A glyph passes only when it has a place and its whole ink box lies within it. Glyphs
        // drawn without a place are always counted and reported as "(none)".
        if (g.hasPlace && left >= g.place.left && top >= g.place.top && right <= g.place.right
            && bottom <= g.place.bottom)
            return;
        ++faults;
        std::fprintf(stderr, "gui-gallery: glyph %d at (%d, %d)-(%d, %d) outside its place %s\n", g.code, left, top,
            right, bottom, g.hasPlace ? g.owner.c_str() : "(none)");
    }
    // Read by main after the second paint to choose the exit code.
    int faults = 0;
};

// Picture buttons keep the text font when the title font is handed out.
std::vector<GfxButton*> g_pictureButtons;

// Builds rows of five buttons, 86 wide at a 90-pixel step from x 10, so the last one ends at 456
// inside the 470-wide section. The second row, with pictures, is only built when the generated art
// was found.
void BuildButtons(Screen* screen, Assets& assets)
{
    GfxDialog* d = Section(screen, 10, 10, 470, 160, "Buttons");
    const char* states[5] = { "Normal", "Hover", "Pressed", "Focused", "Disabled" };
    for (int row = 0; row < 2; ++row) {
        // Breaking rather than continuing ends the outer loop, so without art only the first row
        // exists.
        if (row == 1 && !assets.HaveGeneratedArt())
            break;
        for (int i = 0; i < 5; ++i) {
            auto* b = d->AddChild(std::make_unique<GfxButton>(10 + i * 90, 10 + row * 60, 86, 28, states[i], 0));
            if (row == 1) {
                // As the game's small picture buttons: in the text font, which their width holds.
                b->SetImages(assets.Image("mbutton1"), assets.Image("mbutton2"), assets.Image("mbutton3"));
                g_pictureButtons.push_back(b);
            }
            switch (i) {
            case 1:
                b->SetFlags(b->GetFlags() | FlagHot);
                break;
            // The pressed state comes from sending the key event through the button's own
            // HandleEvent, not from setting a flag.
            case 2: {
                GuiEvent space = Event(EvKeyDown, 0, 0, 0, 57);
                b->HandleEvent(&space);
                break;
            }
            // This case runs once per row, so with art the second row's Focused button receives
            // the last SetFocus call of the section.
            case 3:
                d->SetFocus(b);
                break;
            case 4:
                b->Enable(false);
                break;
            default:
                break;
            }
        }
    }
}

void BuildLabels(Screen* screen)
{
    GfxDialog* d = Section(screen, 490, 10, 460, 160, "Labels");
    // Every label gets the same thin raised edge with no background of its own, on the window
    // colour. The frame makes the text position, and so the alignment, visible against each box.
    auto frame = [&](int32_t x, int32_t y, int32_t w, int32_t h, const char* text, int32_t align) {
        auto* l = d->AddChild(std::make_unique<GfxLabel>(x, y, w, h, text, align, 0));
        l->SetEdge(EdgeThin | EdgeRaised, EdgeNoBackground);
        l->SetBackColorIndex(COLOR_WINDOW);
    };
    frame(10, 10, 140, 24, "Left, top", 0);
    frame(160, 10, 140, 24, "Centred", 15);
    frame(310, 10, 135, 24, "Right, bottom", 2 | 8);
    // The last label spans the section from x 10 to 445 and is 64 pixels high, which gives the
    // wrapped text room for several lines.
    frame(10, 44, 435, 64,
        "A word-wrapped caption runs on over several lines of the label.\\nAn explicit break starts this line.",
        AlignMultiLine);
}

void BuildEdits(Screen* screen)
{
    // Builds four fields: plain, focused with a caret, disabled, and one whose text is wider than
    // its box.
    GfxDialog* d = Section(screen, 10, 180, 470, 130, "Edit fields");
    AddCaption(d, 10, 8, 100, "Normal");
    d->AddChild(std::make_unique<GfxEdit>(110, 6, 150, 22, 0, 0))->SetCaption("Player one");
    AddCaption(d, 10, 38, 100, "Caret");
    auto* focused = d->AddChild(std::make_unique<GfxEdit>(110, 36, 150, 22, 0, 0));
    focused->SetCaption("Typing here");
    // An empty selection at 7 puts the caret after "Typing ", in front of the h.
    focused->SetSelection(7, 7);
    // Only this field receives the section's focus.
    d->SetFocus(focused);
    AddCaption(d, 10, 68, 100, "Disabled");
    auto* disabled = d->AddChild(std::make_unique<GfxEdit>(110, 66, 150, 22, 0, 0));
    disabled->SetCaption("Read only");
    disabled->Enable(false);
    AddCaption(d, 270, 8, 190, "Scrolled to the caret");
    auto* longText = d->AddChild(std::make_unique<GfxEdit>(270, 36, 180, 22, 0, 0));
    longText->SetCaption("A long name that does not fit at all");
    // The caption has 36 characters, so 36 puts the caret after the last one. At 180 pixels the
    // field cannot show them all and must scroll its text to keep the caret in view.
    longText->SetSelection(36, 36);
}

void BuildLists(Screen* screen, Assets& assets)
{
    // Builds the list control, tree and picture list box, then gives each a state: a selection, a
    // hover from a synthetic mouse move and, in the tree, unfolded branches.
    GfxDialog* d = Section(screen, 490, 180, 460, 250, "Lists and trees");
    auto* list = d->AddChild(std::make_unique<GfxListCtrl>(10, 10, 200, 120, ListMouseSelects | ListShowHeader, 0));
    list->AddColumn("Player", -1, 0);
    list->AddColumn("Score", 60, 0);
    // Adds fourteen rows with falling scores, from 10000 for Player 1 down to 10000 - 13 * 731 =
    // 497 for Player 14.
    for (int i = 0; i < 14; ++i) {
        const int32_t row = list->AddItem("Player " + std::to_string(i + 1), i);
        list->SetItemText(row, 1, std::to_string(10000 - i * 731));
    }
    list->SetSelection(9); // scrolls the list
    // The move lands at x 20, y 72 (20 + 48 + 4).
    GuiEvent hover = Event(EvMouseMove, 20, 20 + 16 * 3 + 4);
    list->HandleEvent(&hover);

    auto* tree = d->AddChild(
        std::make_unique<GfxTreeCtrl>(220, 10, 230, 206, TreeMouseSelects | TreeShowButtons | TreeShowIcons, 0));
    // An icon index of -1 is passed on when a folder picture is missing, so the tree is built the
    // same way with or without art.
    int32_t icons[3] = { -1, -1, -1 };
    for (int i = 0; i < 3; ++i)
        if (CImage* icon = assets.Image("folder" + std::to_string(i + 1)))
            icons[i] = tree->AddIcon(icon);
    TreeNode* sets = tree->AddNodeWithIcon("Level sets", icons[0], 0);
    tree->InsertNodeWithIcon(sets, "Tutorial", icons[1], 1);
    TreeNode* easy = tree->InsertNodeWithIcon(sets, "Easy", icons[1], 2);
    for (int i = 1; i <= 3; ++i)
        tree->InsertNodeWithIcon(easy, "Level " + std::to_string(i), icons[2], 10 + i);
    tree->InsertNodeWithIcon(sets, "Hard", icons[1], 3);
    TreeNode* own = tree->AddNodeWithIcon("My sets", icons[0], 4);
    tree->InsertNodeWithIcon(own, "Unfolded later", icons[1], 5);
    // Only the first set and its Easy branch are unfolded; My sets stays folded.
    tree->Expand(sets);
    tree->Expand(easy);
    // The text here must match the caption inserted above for FindByText to locate the node.
    tree->SelectNode(tree->FindByText("Level 2"));
    GuiEvent treeHover = Event(EvMouseMove, 60, 16 * 1 + 4);
    tree->HandleEvent(&treeHover);

    auto* box = d->AddChild(std::make_unique<GfxListBox>(10, 140, 200, 76, 0, ListBoxMouseSelects | ListBoxColumns));
    const char* pictures[6] = { "rot", "gruen", "blau", "creme", "gelb", "lila" };
    CImage* first = assets.Image(pictures[0]);
    // The item size is the first picture plus 4 pixels each way, or 20 high and 30 wide without
    // it; height goes first, width second.
    box->SetItemSize(first ? first->Height() + 4 : 20, first ? first->Width() + 4 : 30);
    // Three rounds of six give 18 items. A missing picture becomes a text item with the same id.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 6; ++i) {
            if (CImage* image = assets.Image(pictures[i]))
                box->AddImageItem(image, i);
            else
                box->AddItem("item", i);
        }
    box->SetSelection(2);
    // x is four item widths plus 2, for example 30 * 4 + 2 = 122 without pictures.
    GuiEvent boxHover = Event(EvMouseMove, (first ? first->Width() + 4 : 30) * 4 + 2, 2);
    box->HandleEvent(&boxHover);
}

void BuildScrolling(Screen* screen, Assets& assets)
{
    // Builds two vertical bars, one dressed in pictures, a horizontal bar, and two sliders, the
    // second shown as dragged.
    GfxDialog* d = Section(screen, 10, 320, 470, 180, "Scroll bars and sliders");
    AddCaption(d, 10, 4, 120, "Plain");
    auto* plain = d->AddChild(std::make_unique<GfxScrollbar>(10, 24, 20, 120, 0, 0));
    plain->SetRange(0, 50, 0);
    plain->SetPosition(20);
    auto* withArt = d->AddChild(std::make_unique<GfxScrollbar>(50, 24, 20, 120, 0, 0));
    withArt->SetRange(0, 10, 0);
    withArt->SetPosition(7);
    if (auto* up = dynamic_cast<GfxButton*>(withArt->FindById(ScrollbarUpId)))
        up->SetImages(assets.Image("up1"), assets.Image("up2"), assets.Image("up3"));
    // Layout is re-run with the bar's own size once the arrow pictures are set, and only when the
    // down button was found.
    if (auto* down = dynamic_cast<GfxButton*>(withArt->FindById(ScrollbarDownId))) {
        down->SetImages(assets.Image("down1"), assets.Image("down2"), assets.Image("down3"));
        withArt->Layout(withArt->GetSize().x, withArt->GetSize().y);
    }
    if (auto* thumb = dynamic_cast<GfxSlider*>(withArt->FindById(ScrollbarSliderId)))
        thumb->SetThumbImages(assets.Image("slider-top"), assets.Image("slider-middle"), assets.Image("slider-bottom"));
    auto* horizontal = d->AddChild(std::make_unique<GfxScrollbar>(90, 24, 200, 20, SliderHorizontal, 0));
    horizontal->SetRange(0, 100, 0);
    horizontal->SetPosition(70);
    AddCaption(d, 90, 54, 320, "Sliders: value 3 of 8, dragging");
    auto* slider = d->AddChild(std::make_unique<GfxSlider>(90, 76, 200, 20, SliderHorizontal, 0));
    slider->SetRange(8, 30);
    slider->SetValue(3);
    auto* dragged = d->AddChild(std::make_unique<GfxSlider>(420, 24, 24, 120, 0, 0));
    dragged->SetRange(8, 30);
    dragged->SetValue(6);
    dragged->SetThumbImages(assets.Image("slider-top"), assets.Image("slider-middle"), assets.Image("slider-bottom"));
    // The dragging style is set directly, with no mouse events sent.
    dragged->SetStyle(SliderDragging, 0);
}

void BuildDialog(Screen* screen)
{
    // The dialog goes straight onto the screen and, unlike the Section boxes, carries
    // DialogStayOnScreen as well as a title.
    auto* dialog = screen->AddChild(
        std::make_unique<GfxDialog>(490, 440, 300, 150, "Enter your name", 0, DialogTitle | DialogStayOnScreen));
    AddCaption(dialog, 10, 10, 270, "Name for the high-score table:");
    auto* edit = dialog->AddChild(std::make_unique<GfxEdit>(10, 34, 270, 22, 0, EditUpper));
    edit->SetCaption("ZONDERIK CHAMPION");
    // The caption has 17 characters, and the selection from 9 to 17 covers the second word up to
    // the end.
    edit->SetSelection(9, 17);
    dialog->SetFocus(edit);
    dialog->AddChild(std::make_unique<GfxButton>(10, 80, 120, 26, "OK", 0));
    dialog->AddChild(std::make_unique<GfxButton>(160, 80, 120, 26, "Cancel", 0));
}

void BuildPanels(Screen* screen, CBitmapFont* tipFont)
{
    // The tip is attached to a button that is marked hot and sent a mouse-enter event. Update is
    // then called once with 0.6 before anything is painted. The pull-ins go onto the screen
    // directly.
    GfxDialog* d = Section(screen, 10, 510, 470, 100, "Hot tip");
    auto* target = d->AddChild(std::make_unique<GfxButton>(160, 40, 150, 26, "Pointer here", 0));
    auto* tip = d->AddChild(std::make_unique<GfxHottip>(0, 0, 10, 10, "Starts the level", 0));
    tip->AttachTo(target);
    tip->SetFont(tipFont);
    GuiEvent enter = Event(EvMouseEnter);
    target->SetFlags(target->GetFlags() | FlagHot);
    target->HandleEvent(&enter);
    tip->Update(0.6f);

    // A pull-in resting at the top edge, and one at the bottom edge slid half out.
    screen->AddChild(std::make_unique<GfxPullIn>(820, 0, 130, 120, "Tools", 0, 1));
    auto* out = screen->AddChild(std::make_unique<GfxPullIn>(520, 0, 200, 110, "Pull-in, sliding out", 0, 0));
    out->SetFlags(out->GetFlags() | FlagHot);
    // A single Update of 0.06 on a hot pull-in is the only time it is advanced before the paint.
    out->Update(0.06f);
}

// Buttons and dialog titles use the large font; everything else keeps the text font every
// widget got at construction (edit fields measure their text with it).
void UseTitleFont(Component* component, CBitmapFont* font)
{
    // Walks the whole tree from the given component down, the screen included, matching on
    // ClassName. Picture buttons are also "Button", so main puts the text font back on them
    // afterwards.
    const std::string& name = component->ClassName();
    if (name == "Button" || name == "Dialog" || name == "PullIn")
        component->SetFont(font);
    for (size_t i = 0; i < component->ChildCount(); ++i)
        UseTitleFont(component->ChildAt(i), font);
}

} // namespace

int main(int argc, char** argv)
{
    // The arguments come in a fixed order. --check-text is recognised only in first place, then
    // comes the output path, then the program folder, which defaults to ZK_GAME_DIR.
    int first = 1;
    const bool checkText = argc > 1 && std::string(argv[1]) == "--check-text";
    if (checkText)
        ++first;
    const std::string output = argc > first ? argv[first] : "gui-gallery.png";
    const std::string programFolder = argc > first + 1 ? argv[first + 1] : ZK_GAME_DIR;
    Assets assets(programFolder + "/gfx");
    GalleryHost host;
    // The host is installed before any widget is made and removed only after all widgets are
    // deleted, because it is a local of main.
    SetGuiHost(&host);

    WindowedPage page;
    // A 16-bit page; failing to create it is one of the three ways this program exits with 1.
    if (!page.Create(nullptr, kWidth, kHeight, 16)) {
        std::fprintf(stderr, "gui-gallery: cannot create the page\n");
        return 1;
    }
    GuiManager& manager = GuiManager::Instance();
    // The default font is set before any widget exists, so each widget takes font2 at
    // construction. The title font is swapped in only after everything is built.
    manager.SetDefaultFont(assets.Font("font2"));
    manager.SetClientArea({ 0, 0, kWidth, kHeight });

    auto* screen = manager.AddChild(std::make_unique<Screen>(0, 0, kWidth, kHeight, 1));
    if (CImage* back = assets.Image("back")) {
        screen->SetBackgroundImage(back); // tiled over the whole gallery
        screen->SetEdge(0, EdgeNoBackground);
    }
    BuildButtons(screen, assets);
    BuildLabels(screen);
    BuildEdits(screen);
    BuildLists(screen, assets);
    BuildScrolling(screen, assets);
    BuildDialog(screen);
    BuildPanels(screen, assets.Font("hottipfont"));
    manager.SetFocus(screen);
    UseTitleFont(screen, assets.Font("font1"));
    // Must come after UseTitleFont, which also gave these buttons font1.
    for (GfxButton* button : g_pictureButtons)
        button->SetFont(assets.Font("font2"));

    // The whole page is filled first, so any area no widget paints keeps the workspace colour.
    page.FillRect(0, 0, kWidth - 1, kHeight - 1, page.ToNative(manager.GetSystemColor(COLOR_APPWORKSPACE)));
    manager.BeginFrame(&page);
    manager.Paint(); // the caret blink starts now
    host.tick += 350; // ... and shows 300 ms later
    // The checker is attached for the second paint only, so each glyph is checked once, and it is
    // detached again before it leaves scope.
    TextChecker checker;
    if (checkText)
        SetTextObserver(&checker);
    manager.Paint();
    SetTextObserver(nullptr);

    // The PNG is taken from the page after the second paint. Widgets are deleted and the host is
    // unset whether or not the write worked.
    const bool ok = WritePagePng(output, page.Pixels());
    manager.DeleteAllChildren();
    SetGuiHost(nullptr);
    if (!ok) {
        std::fprintf(stderr, "gui-gallery: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("gui-gallery: wrote %s (%s)\n", output.c_str(),
        assets.HaveGeneratedArt() ? "generated pictures and fonts" : "plain 3-D edges");
    // A write failure is reported first. Text faults only change the exit code when --check-text
    // was given.
    if (checkText && checker.faults > 0) {
        std::fprintf(stderr, "gui-gallery: %d glyphs outside their place\n", checker.faults);
        return 1;
    }
    return 0;
}
