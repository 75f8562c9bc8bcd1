// Tests of the paint pass on a memory page: clipping, backgrounds, tiles, edges, text and deferred deletion.
#include "graphics/WindowedPage.h"
#include "gui/Edit.h"
#include "gui/Label.h"
#include "tests/gui/GuiTestSupport.h"

#include <cstring>

// Every test paints onto a 640 x 480 memory page that starts at 0, so a pixel still reading 0 was
// not drawn.
class PaintTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // The game's page: asked for 16 bits it is 5-5-5 (depth 15); 5-6-5 pictures are converted.
        ASSERT_TRUE(page.Create(nullptr, 640, 480, 16));
        // BeginFrame hands this page to the manager, and every later Paint draws on it.
        manager.BeginFrame(&page);
    }
    uint32_t Pixel(int32_t x, int32_t y) const
    {
        uint16_t v;
        // Each pixel takes two bytes and the pitch counts bytes per row. memcpy reads the value
        // without assuming the address is aligned for uint16_t.
        std::memcpy(&v, page.Bits() + y * page.Pitch() + x * 2, 2);
        return v;
    }
    // ToNative converts a 24-bit colour into the page's own pixel value, the same form Pixel
    // returns.
    uint32_t White() const { return page.ToNative(0xFFFFFF); }
    // Maps a palette index to the page's pixel value, so reads can be compared with the standard
    // colours.
    uint32_t Table(int32_t index) const { return GuiManager::Instance().NativeColor(&page, index); }
    WindowedPage page;
};

// Counts its updates; optionally closes itself from the first one.
class Counter : public Probe {
public:
    using Probe::Probe;
    void Update(float) override
    {
        ++updates;
        // Closing itself during its first Update lets tests close a component in the middle of a
        // paint pass.
        if (closeOnUpdate && updates == 1)
            GuiManager::Instance().Close(this);
    }
    int updates = 0;
    bool closeOnUpdate = false;
};

TEST_F(PaintTest, FillsBackgroundUnlessEdgeBitThree)
{
    // A plain Probe fills (10, 10) to (59, 39) with COLOR_BTNFACE; the right and bottom edges are
    // exclusive, so (60, 40) stays 0. The EdgeNoBackground probe leaves its area unfilled.
    Add<Probe>(10, 10, 50, 30, 1);
    Add<Probe>(100, 10, 50, 30, 2, EdgeNoBackground);
    manager.Paint();
    EXPECT_EQ(Pixel(10, 10), Table(COLOR_BTNFACE));
    EXPECT_EQ(Pixel(59, 39), Table(COLOR_BTNFACE));
    EXPECT_EQ(Pixel(60, 40), 0u);
    EXPECT_EQ(Pixel(100, 10), 0u);
}

TEST_F(PaintTest, BackgroundImageIsTiledOverTheWholeWindow)
{
    // A 30 x 20 tile of 5-6-5 red (0xF800) must come out as the page's red. The samples straddle
    // the seams at 29/30 and 19/20 and reach into the last, cut-off tiles up to (99, 49), while
    // nothing spills past the 100 x 50 window.
    auto tile = MakeImage(30, 20, 0xF800);
    auto* p = Add<Probe>(0, 0, 100, 50, 1);
    p->SetBackgroundImage(tile.get());
    manager.Paint();
    for (int32_t x : { 0, 29, 30, 95, 99 })
        for (int32_t y : { 0, 19, 20, 45, 49 })
            EXPECT_EQ(Pixel(x, y), page.ToNative(0xFF0000)) << x << "," << y;
    EXPECT_EQ(Pixel(100, 10), 0u);
    EXPECT_EQ(Pixel(10, 50), 0u);
}

// One edge style, a pixel of the 40 x 30 widget, and the palette colour expected there.
// EdgeNoBackground is added so that only the edge is drawn.
struct EdgeCase {
    int32_t edge;
    int32_t x, y; // relative to the widget at (20, 20), 40 x 30
    int32_t color;
};

void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << "edge " << c.edge << " (" << EdgeName(c.edge) << ") at (" << c.x << ", " << c.y << ") -> colour " << c.color;
}

class EdgePaintTest : public PaintTest, public ::testing::WithParamInterface<EdgeCase> { };

TEST_P(EdgePaintTest, EdgeColours)
{
    const EdgeCase c = GetParam();
    Add<Probe>(20, 20, 40, 30, 1, c.edge | EdgeNoBackground);
    manager.Paint();
    EXPECT_EQ(Pixel(20 + c.x, 20 + c.y), Table(c.color));
}

// Style 4 has COLOR_BTNHIGHLIGHT outside and COLOR_3DLIGHT inside at top left, and
// COLOR_3DDKSHADOW outside and COLOR_BTNSHADOW inside at bottom right. The sample at (39, 1) shows
// the right column takes the bottom-right colour from row 1 down. Style 1 reverses the scheme, and
// style 6 is checked only on its outer ring, bottom row included.
INSTANTIATE_TEST_SUITE_P(Edges, EdgePaintTest,
    ::testing::Values(EdgeCase { 4, 0, 0, COLOR_BTNHIGHLIGHT }, EdgeCase { 4, 1, 1, COLOR_3DLIGHT },
        EdgeCase { 4, 39, 29, COLOR_3DDKSHADOW }, EdgeCase { 4, 38, 28, COLOR_BTNSHADOW },
        EdgeCase { 4, 39, 1, COLOR_3DDKSHADOW }, EdgeCase { 1, 0, 0, COLOR_BTNSHADOW },
        EdgeCase { 1, 1, 1, COLOR_3DDKSHADOW }, EdgeCase { 1, 39, 29, COLOR_3DLIGHT },
        EdgeCase { 1, 38, 28, COLOR_BTNHIGHLIGHT }, EdgeCase { 6, 0, 0, COLOR_3DLIGHT },
        EdgeCase { 6, 39, 29, COLOR_BTNSHADOW }, EdgeCase { 6, 1, 29, COLOR_BTNSHADOW }),
    [](const testing::TestParamInfo<EdgeCase>& info) {
        // The edge's name together with the sampled point keeps every test name unique.
        return EdgeName(info.param.edge) + "_At" + std::to_string(info.param.x) + "_" + std::to_string(info.param.y);
    });

TEST_F(PaintTest, ChildrenAreCutAtTheParentClientEdge)
{
    auto* parent = Add<Probe>(0, 0, 100, 100, 1, EdgeRaised); // client 2..98
    // The child at (80, 80) in the client area spans 82 to 131 on the page but is cut at the
    // client edge 98. So (97, 97) has the child's colour, (98, 98) the parent's edge and (110,
    // 110) nothing.
    auto* child = parent->AddChild(std::make_unique<Probe>(80, 80, 50, 50, 2));
    child->SetBackColorIndex(COLOR_WINDOW);
    // A child lying wholly outside its parent is not drawn, yet it still gets its Update during
    // the paint.
    auto* outside = parent->AddChild(std::make_unique<Counter>(300, 300, 20, 20, 3));
    outside->SetBackColorIndex(COLOR_WINDOW);
    manager.Paint();
    EXPECT_EQ(Pixel(82, 82), Table(COLOR_WINDOW));
    EXPECT_EQ(Pixel(97, 97), Table(COLOR_WINDOW));
    EXPECT_EQ(Pixel(98, 98), Table(COLOR_BTNSHADOW)); // the parent's edge
    EXPECT_EQ(Pixel(110, 110), 0u);
    EXPECT_EQ(Pixel(305, 305), 0u);
    EXPECT_EQ(outside->updates, 1);
}

TEST_F(PaintTest, LaterChildrenPaintOverEarlierOnes)
{
    // The component added second paints over the first where the two overlap, from (25, 25) to
    // (49, 49).
    Add<Probe>(0, 0, 50, 50, 1);
    auto* top = Add<Probe>(25, 25, 50, 50, 2);
    top->SetBackColorIndex(COLOR_HIGHLIGHT);
    manager.Paint();
    EXPECT_EQ(Pixel(30, 30), Table(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(10, 10), Table(COLOR_BTNFACE));
}

TEST_F(PaintTest, PaintRestoresClipAndOrigin)
{
    Add<Probe>(10, 10, 50, 50, 1, EdgeRaised)->AddChild(std::make_unique<Probe>(5, 5, 10, 10, 2));
    // Paint must leave the page's clip and origin as it found them. The raised edge's top-left
    // pixel lands at (10 + 3, 10 + 4), which shows the drawing is offset by the origin.
    page.SetClip(5, 6, 600, 400);
    page.SetOrigin(3, 4);
    manager.Paint();
    EXPECT_EQ(page.ClipLeft(), 5);
    EXPECT_EQ(page.ClipTop(), 6);
    EXPECT_EQ(page.ClipRight(), 600);
    EXPECT_EQ(page.ClipBottom(), 400);
    EXPECT_EQ(page.OriginX(), 3);
    EXPECT_EQ(page.OriginY(), 4);
    EXPECT_EQ(Pixel(13, 14), Table(COLOR_BTNHIGHLIGHT)); // drawn relative to the origin
}

TEST_F(PaintTest, ComponentClosedDuringPaintIsDeletedAtItsEnd)
{
    auto* screen = Add<Probe>(0, 0, 640, 480, 1);
    auto* doomed = screen->AddChild(std::make_unique<Counter>(0, 0, 10, 10, 2));
    // The child closes itself from its Update inside Paint. It is deleted when that paint ends,
    // and a second Paint finds nothing more to remove.
    doomed->closeOnUpdate = true;
    screen->AddChild(std::make_unique<Counter>(20, 0, 10, 10, 3));
    auto lifetime = doomed->LifeToken();
    manager.Paint();
    EXPECT_TRUE(lifetime.expired());
    EXPECT_EQ(screen->ChildCount(), 1u);
    manager.Paint();
    EXPECT_EQ(screen->ChildCount(), 1u);
}

TEST_F(PaintTest, UpdateAllVisitsParentsFirstAndPaintUpdatesVisibleBranches)
{
    auto* a = Add<Counter>(0, 0, 10, 10, 1);
    auto* b = a->AddChild(std::make_unique<Counter>(0, 0, 5, 5, 2));
    auto* hidden = Add<Counter>(0, 0, 10, 10, 3);
    auto* below = hidden->AddChild(std::make_unique<Counter>(0, 0, 5, 5, 4));
    hidden->SetVisible(false);
    // UpdateAll reaches every component, hidden ones and their children included, and stores the
    // elapsed time. Paint then updates the hidden component itself but not the child below it, so
    // that child stays at 1.
    manager.UpdateAll(0.02f);
    EXPECT_EQ(manager.GetElapsed(), 0.02f);
    EXPECT_EQ((std::vector<int> { a->updates, b->updates, hidden->updates, below->updates }),
        (std::vector<int> { 1, 1, 1, 1 }));
    manager.Paint();
    EXPECT_EQ((std::vector<int> { a->updates, b->updates, hidden->updates, below->updates }),
        (std::vector<int> { 2, 2, 2, 1 }));
}

class TextTest : public PaintTest {
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        font = MakeTestFont(); // 9 x 12 glyphs, 10-pixel advance, body from (1, 2) to (7, 9)
    }
    std::unique_ptr<CBitmapFont> font;
};

// A caption, the width to wrap it in, and the lines expected. In these captions a backslash
// followed by n is two characters that break the line, while a real newline byte stays inside a
// line, as the "line\nfeed here" case shows.
struct WrapCase {
    const char* caption;
    int32_t width;
    std::vector<std::string> lines;
};

void PrintTo(const WrapCase& c, std::ostream* os)
{
    *os << testname::Quoted(c.caption) << " in " << c.width << " pixels -> " << testing::PrintToString(c.lines);
}

class WrapTest : public TextTest, public ::testing::WithParamInterface<WrapCase> { };

TEST_P(WrapTest, WordWrap)
{
    GfxLabel label(0, 0, 100, 100, "", AlignMultiLine, 1);
    label.SetFont(font.get());
    EXPECT_EQ(label.WrapText(GetParam().caption, GetParam().width), GetParam().lines);
}

// An empty caption still gives one empty line, a trailing break adds no empty line, and width 0
// puts each word on its own line.
INSTANTIATE_TEST_SUITE_P(Cases, WrapTest,
    ::testing::Values(WrapCase { "one\\ntwo", 200, { "one", "two" } },
        WrapCase { "hello world", 60, { "hello", "world" } }, WrapCase { "abcdefghij", 35, { "abcd", "efgh", "ij" } },
        WrapCase { "", 50, { "" } }, WrapCase { "a\\n", 50, { "a" } }, WrapCase { "a b", 0, { "a", "b" } },
        WrapCase { "line\nfeed here", 60, { "line\nfe", "ed here" } },
        WrapCase { "abcdef\nxy", 59, { "abcdef", "xy" } }),
    [](const testing::TestParamInfo<WrapCase>& info) {
        // testname::Spelled builds the name from the caption, which may hold characters that test
        // names do not allow.
        return testname::Spelled(info.param.caption) + "_Width" + std::to_string(info.param.width);
    });

TEST_F(TextTest, MultiLineCaptionUsesATwentyPixelPitch)
{
    // Glyph bodies start 1 pixel right and 2 down, so the first line shows at (101, 102) and the
    // second 20 pixels lower at (101, 122), with nothing at 112 between them.
    auto* label = Add<GfxLabel>(100, 100, 200, 100, "one\\ntwo", AlignMultiLine, 1);
    label->SetFont(font.get());
    manager.Paint();
    EXPECT_EQ(Pixel(101, 102), White());
    EXPECT_EQ(Pixel(101, 122), White());
    EXPECT_EQ(Pixel(101, 112), 0u);
    EXPECT_EQ(Pixel(131, 102), 0u); // "one" ends at 130
    // Without bit 16 the backslash shows on one line.
    label->SetTextAlignment(0);
    label->SetCaption("a\\nb");
    // The page is wiped so that pixels left by the first paint cannot satisfy the checks below.
    std::memset(page.Bits(), 0, size_t(page.Pitch()) * 480);
    manager.Paint();
    // On one line, "a\\nb" is four glyphs at x 100, 110, 120 and 130, so the fourth glyph's body
    // shows at 131 and nothing is drawn where a second line would be.
    EXPECT_EQ(Pixel(131, 102), White());
    EXPECT_EQ(Pixel(101, 122), 0u);
}

struct AlignCase {
    int32_t alignment;
    int32_t left, top; // expected text origin inside a 100 x 40 label at (0, 0)
};

void PrintTo(const AlignCase& c, std::ostream* os)
{
    *os << "alignment " << c.alignment << " -> origin (" << c.left << ", " << c.top << ")";
}

class AlignTest : public TextTest, public ::testing::WithParamInterface<AlignCase> { };

TEST_P(AlignTest, SingleLineAlignment)
{
    const AlignCase c = GetParam();
    // "ab" measures 19 x 12 in the 100 x 40 label. Right alignment puts it at x 100 - 19 = 81,
    // bottom alignment at y 40 - 12 = 28, and centring at (100 - 19) / 2 = 40 and (40 - 12) / 2 =
    // 14, rounded down.
    auto* label = Add<GfxLabel>(0, 0, 100, 40, "ab", c.alignment, 1);
    label->SetFont(font.get());
    manager.Paint();
    // "ab" is 19 pixels wide and 12 high; the first glyph's body starts at (1, 2).
    EXPECT_EQ(Pixel(c.left + 1, c.top + 2), White());
    // The blank pixels just left of and above the glyph body pin the origin exactly.
    EXPECT_EQ(Pixel(c.left, c.top + 2), 0u);
    EXPECT_EQ(Pixel(c.left + 1, c.top + 1), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AlignTest,
    ::testing::Values(AlignCase { 0, 0, 0 }, AlignCase { 15, 40, 14 }, AlignCase { 2, 81, 0 }, AlignCase { 8, 0, 28 },
        AlignCase { 13, 0, 14 }),
    [](const testing::TestParamInfo<AlignCase>& info) {
        const int32_t a = info.param.alignment;
        // The centre masks are tested whole with == before Right and Bottom are considered.
        const char* across = (a & AlignHCenter) == AlignHCenter ? "HCenter" : (a & AlignRight) ? "Right" : "Left";
        const char* down = (a & AlignVCenter) == AlignVCenter ? "VCenter" : (a & AlignBottom) ? "Bottom" : "Top";
        return "Align" + std::to_string(a) + "_" + across + "_" + down;
    });

TEST_F(TextTest, EditDrawsSelectionAndBlinkingCaret)
{
    // The glyphs b and c span x 10 to 30 from the client edge. The highlight covers that span, and
    // the caret stands at position 3, x 30.
    auto* edit = Add<GfxEdit>(0, 0, 200, 20, 1, 0);
    edit->SetFont(font.get());
    edit->SetCaption("abcdef");
    edit->SetSelection(1, 3);
    manager.SetFocus(edit);
    // ResetBlink starts the blink cycle at the current tick, which makes the hidden and shown
    // phases predictable.
    GfxEdit::ResetBlink();
    manager.Paint();
    // Client area at (2, 2); text vertically centred at 2 + (16 - 12) / 2.
    EXPECT_EQ(Pixel(2 + 10, 4), Table(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(2 + 10 + 1, 4 + 2), White()); // the glyph over the highlight
    EXPECT_EQ(Pixel(2 + 30, 4), Table(COLOR_HIGHLIGHT)); // the fill includes its right edge
    EXPECT_EQ(Pixel(2 + 31, 4), Table(COLOR_WINDOW));
    // The caret (x 30 and 31) shows in the second 300 ms of each 600 ms cycle.
    EXPECT_EQ(Pixel(2 + 31, 4 + 6), Table(COLOR_WINDOW));
    // 350 ms falls in the shown half of the first cycle; adding 300 more reaches 650 ms, early in
    // the next cycle.
    host.tick += 350;
    manager.Paint();
    EXPECT_EQ(Pixel(2 + 30, 4 + 6), Table(COLOR_WINDOWTEXT));
    EXPECT_EQ(Pixel(2 + 31, 4 + 6), Table(COLOR_WINDOWTEXT));
    host.tick += 300; // a new cycle starts hidden
    manager.Paint();
    manager.Paint();
    EXPECT_EQ(Pixel(2 + 31, 4 + 6), Table(COLOR_WINDOW));
}

TEST_F(PaintTest, BeginFrameSetsTheScreenAndTellsEveryComponentItsSize)
{
    auto* top = Add<Probe>(0, 0, 10, 10, 1);
    auto* nested = top->AddChild(std::make_unique<Probe>(0, 0, 5, 5, 2));
    WindowedPage small;
    ASSERT_TRUE(small.Create(nullptr, 320, 200, 16));
    // Switching to a 320 x 200 page updates the manager's client rectangle and sends EvDisplaySize
    // with that size to every component, nested ones included.
    manager.BeginFrame(&small);
    GuiRect screen;
    manager.GetClientRect(screen);
    EXPECT_EQ(screen.right, 320);
    EXPECT_EQ(screen.bottom, 200);
    for (Probe* p : { top, nested }) {
        const GuiEvent* e = p->Last(EvDisplaySize);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->x, 320);
        EXPECT_EQ(e->y, 200);
    }
    // The local page is destroyed when the test ends, so the fixture's page is put back into the
    // manager first.
    manager.SetPage(&page);
}

TEST_F(PaintTest, CloseByIdClosesDeepComponentsAndPaintDeletesThem)
{
    auto* screen = Add<Probe>(0, 0, 640, 480, 1);
    auto* panel = screen->AddChild(std::make_unique<Probe>(0, 0, 100, 100, 2));
    auto* deep = panel->AddChild(std::make_unique<Probe>(0, 0, 10, 10, 3));
    auto life = deep->LifeToken();
    // CloseById finds the component two levels down and marks it closed; it lives on until the
    // next Paint deletes it.
    manager.CloseById(3);
    EXPECT_TRUE(deep->IsClosed());
    EXPECT_FALSE(life.expired());
    manager.CloseById(3); // no longer found
    manager.Paint();
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(panel->ChildCount(), 0u);
}
