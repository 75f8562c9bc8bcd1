// Frame composition speed on a 640 x 480 depth-15 page: each operation alone, the whole frame,
// the memcpy floor and SDL2's own surface blits as the peer. Every figure is also printed as a
// ratio to the floor measured in the same run (CPU time; with --benchmark_repetitions=N the
// medians are compared).
#include "graphics/BitmapFont.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/Image.h"
#include "graphics/WindowedPage.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// 16 columns by 11 rows of 40-pixel cells cover 640 x 440, leaving the bottom 40 rows for the text
// line drawn at y 452; 16 x 11 gives the 176 tiles.
constexpr int kW = 640, kH = 480, kCols = 16, kRows = 11, kCell = 40;
// Two bytes per pixel; the memcpy floor copies exactly this much, and SetBytes reports it per
// iteration.
constexpr size_t kFrameBytes = static_cast<size_t>(kW) * kH * 2; // 614,400
// The colour key of the tiles and the sprite, also set as the SDL sprite's colour key.
constexpr uint16_t kKey555 = 0x7C1F;
const char kTextLine[] = "Score 0012340   Level 07   Lives 3   Bonus 950";

uint16_t Pattern(uint32_t x, uint32_t y, uint32_t seed)
{
    // A multiplicative hash of position and seed, masked to 15 bits, so every value has the top
    // bit clear like a 5-5-5 pixel.
    return static_cast<uint16_t>(((x * 7 + y * 13 + seed * 29) * 2654435761u >> 11) & 0x7FFF);
}

// Everything a frame draws, built once.
struct Scene {
    WindowedPage page;
    std::vector<std::unique_ptr<CImage>> tiles; // 176 plain 40 x 40
    CImage sprite; // 20 x 20 ball through its compress list
    std::vector<std::unique_ptr<CImage>> alphaSprites; // six 64 x 64 alpha maps
    CImage tint; // carries the alpha maps' colour in its key
    CBitmapFont font;

    Scene()
    {
        if (!page.Create(nullptr, kW, kH, 16)) // the windowed page: depth 15
            std::abort();
        for (int i = 0; i < kCols * kRows; ++i) {
            // Tile i is filled with seed i and stored at the index Tiles() reads, c * kRows + r,
            // so the order is column by column.
            auto tile = std::make_unique<CImage>(kCell, kCell, 15, 0, kKey555);
            for (uint32_t y = 0; y < kCell; ++y)
                for (uint32_t x = 0; x < kCell; ++x) {
                    const uint16_t v = Pattern(x, y, static_cast<uint32_t>(i));
                    // GetData is addressed in bytes; memcpy stores the 16-bit value in native byte
                    // order.
                    std::memcpy(tile->GetData() + 2 * (y * kCell + x), &v, 2);
                }
            tiles.push_back(std::move(tile));
        }
        if (!sprite.Init(20, 20, 15, 0, kKey555))
            std::abort();
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const int dx = x - 10, dy = y - 10;
                // Pixels within a distance of sqrt(90), about 9.5, of (10, 10) get the pattern and
                // the rest the key: corner (0, 0) has 100 + 100 = 200 > 90, so it is keyed.
                const uint16_t v = dx * dx + dy * dy <= 90 ? Pattern(x, y, 999) : kKey555;
                std::memcpy(sprite.GetData() + 2 * (y * 20 + x), &v, 2);
            }
        sprite.Compress();
        for (int i = 0; i < 6; ++i) {
            auto map = std::make_unique<CImage>(64, 64, 8, 0, 0);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const int dx = x - 32, dy = y - 32, d2 = dx * dx + dy * dy;
                    // Alpha falls from 255 at the centre by a quarter of the squared distance: d2
                    // = 400 gives 155, d2 = 1020 gives 0, and from d2 = 1024 (radius 32) it is 0.
                    map->GetData()[y * 64 + x] = static_cast<uint8_t>(d2 >= 1024 ? 0 : 255 - d2 / 4);
                }
            map->Compress();
            alphaSprites.push_back(std::move(map));
        }
        if (!tint.Init(1, 1, 15, 0, 0x7FE0)) // yellow, page-native
            std::abort();
        font.SetFixed(0, 0);
        for (const char* p = kTextLine; *p; ++p) {
            const uint8_t c = static_cast<uint8_t>(*p);
            // One glyph per distinct character; repeats in the text and the space are skipped, the
            // space being made after the loop.
            if (font.GetGlyph(c) != nullptr || c == ' ')
                continue;
            auto glyph = std::make_unique<CImage>(8, 12, 15, 0, 0);
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 8; ++x) {
                    // Letter-like strokes: bars across and two stems, varying with the code.
                    const bool bar = (y == 1 || y == 10 || (y == 5 && (c & 1))) && x >= 1 && x <= 6;
                    const bool stem = (x == 1 || x == 2) || ((x == 5 || x == 6) && (y < 6 || (c & 2)));
                    const uint16_t v = (bar || (stem && y >= 1 && y <= 10)) ? 0x7FFF : 0;
                    std::memcpy(glyph->GetData() + 2 * (y * 8 + x), &v, 2);
                }
            glyph->Compress();
            font.SetGlyph(c, std::move(glyph));
        }
        // The space is a 4 x 12 image, compressed like the other glyphs.
        font.SetGlyph(' ', std::make_unique<CImage>(4, 12, 15, 0, 0));
        font.GetGlyph(' ')->Compress();
    }

    void Tiles()
    {
        for (int c = 0; c < kCols; ++c)
            for (int r = 0; r < kRows; ++r)
                tiles[static_cast<size_t>(c * kRows + r)]->PutImage(&page, c * kCell, r * kCell, 0);
    }
    void Sprite() { sprite.PutImage(&page, 313, 207, PI_COMPRESSED); }
    void AlphaSprites()
    {
        // x steps by 96 from 40 to 520 and y alternates between 150 and 250, so each of the six 64
        // x 64 maps lies wholly inside the page.
        for (int i = 0; i < 6; ++i)
            alphaSprites[static_cast<size_t>(i)]->PutImage(
                &page, 40 + i * 96, 150 + (i % 2) * 100, PI_ALPHA_MAP, &tint);
    }
    void FillAlpha(int cells)
    {
        CContextDescriptor ctx(&page, nullptr);
        // Cell i goes to column i % 16, row i / 16: 20 cells fill the top row and four of the
        // next, and 176 cover the whole tile grid.
        for (int i = 0; i < cells; ++i)
            ctx.FillAreaAlpha((i % kCols) * kCell, (i / kCols) * kCell, kCell, kCell, 0x000000, 64);
    }
    void Text() { font.DrawText(&page, 8, 452, kTextLine, PI_AUTO); }
    void Frame()
    {
        // The order fixes what covers what: the shade and the sprites land on the tiles, and the
        // text is drawn last.
        Tiles();
        FillAlpha(20);
        Sprite();
        AlphaSprites();
        Text();
    }
};

Scene& TheScene()
{
    // Built on first use and shared by every benchmark, so all of them draw onto the same page.
    static Scene scene;
    return scene;
}

void SetBytes(benchmark::State& state)
{
    // Iterations times 614,400 bytes, so the floor's rate reads as bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}

// ---- Floor ----

void BM_Floor_Memcpy(benchmark::State& state)
{
    // Two separate buffers, both written once before the timed copies.
    std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kFrameBytes);
        // Together with ClobberMemory, this keeps the compiler from dropping the copy as unused.
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_Floor_Memcpy);

// Row-wise memcpy of the 176 tiles: what a tile blit cannot beat.
void BM_Floor_TileRowsMemcpy(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        for (int c = 0; c < kCols; ++c)
            for (int r = 0; r < kRows; ++r) {
                const uint8_t* src = s.tiles[static_cast<size_t>(c * kRows + r)]->GetData();
                // The page row for cell row r starts r * kCell * Pitch bytes in; the column offset
                // is c * kCell pixels of two bytes each.
                uint8_t* dst = s.page.Bits() + r * kCell * s.page.Pitch() + c * kCell * 2;
                for (int y = 0; y < kCell; ++y)
                    std::memcpy(dst + y * s.page.Pitch(), src + y * kCell * 2, kCell * 2);
            }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Floor_TileRowsMemcpy);

// ---- Ours ----

void BM_Frame(benchmark::State& state)
{
    for (auto _ : state) {
        TheScene().Frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Frame);

void BM_Tiles176(benchmark::State& state)
{
    for (auto _ : state) {
        TheScene().Tiles();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Tiles176);

void BM_SpriteCompressed(benchmark::State& state)
{
    for (auto _ : state) {
        TheScene().Sprite();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SpriteCompressed);

void BM_AlphaMapSprites6(benchmark::State& state)
{
    for (auto _ : state) {
        TheScene().AlphaSprites();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AlphaMapSprites6);

void BM_FillAreaAlpha20(benchmark::State& state)
{
    for (auto _ : state) {
        TheScene().FillAlpha(20);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillAreaAlpha20);

void BM_FillAreaAlpha176(benchmark::State& state)
{
    for (auto _ : state) {
        TheScene().FillAlpha(176);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillAreaAlpha176);

void BM_TextLine(benchmark::State& state)
{
    for (auto _ : state) {
        TheScene().Text();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextLine);

// ---- Peer: SDL2 surface blits ----

struct SdlScene {
    SDL_Surface* page = nullptr;
    std::vector<SDL_Surface*> tiles;
    SDL_Surface* sprite = nullptr;
    SDL_Surface* shade = nullptr;

    SdlScene()
    {
        // The same 5-5-5 layout as the tiles' bytes, which are copied in raw below.
        const uint32_t fmt = SDL_PIXELFORMAT_RGB555;
        page = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 15, fmt);
        Scene& s = TheScene();
        for (const auto& tile : s.tiles) {
            SDL_Surface* t = SDL_CreateRGBSurfaceWithFormat(0, kCell, kCell, 15, fmt);
            // Row by row, because the SDL surface's pitch need not equal the 80-byte row of a
            // tile.
            for (int y = 0; y < kCell; ++y)
                std::memcpy(
                    static_cast<uint8_t*>(t->pixels) + y * t->pitch, tile->GetData() + y * kCell * 2, kCell * 2);
            tiles.push_back(t);
        }
        sprite = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 15, fmt);
        // Source rows are 20 pixels of two bytes, 40 bytes apart.
        for (int y = 0; y < 20; ++y)
            std::memcpy(static_cast<uint8_t*>(sprite->pixels) + y * sprite->pitch, s.sprite.GetData() + y * 40, 40);
        SDL_SetColorKey(sprite, SDL_TRUE, kKey555);
        // With the colour key set, RLE lets SDL skip keyed runs, the peer of the compressed
        // sprite.
        SDL_SetSurfaceRLE(sprite, 1);
        shade = SDL_CreateRGBSurfaceWithFormat(0, kCell, kCell, 15, fmt);
        SDL_FillRect(shade, nullptr, 0);
        SDL_SetSurfaceBlendMode(shade, SDL_BLENDMODE_BLEND);
        // A zero-filled surface blended with alpha modulation 64, the peer of FillAlpha's alpha of
        // 64.
        SDL_SetSurfaceAlphaMod(shade, 64);
    }
};

SdlScene& TheSdlScene()
{
    static SdlScene scene;
    return scene;
}

void BM_Peer_SdlTiles176(benchmark::State& state)
{
    SdlScene& s = TheSdlScene();
    for (auto _ : state) {
        for (int c = 0; c < kCols; ++c)
            for (int r = 0; r < kRows; ++r) {
                SDL_Rect at { c * kCell, r * kCell, kCell, kCell };
                // The rectangle is rebuilt each pass because SDL_BlitSurface writes the clipped
                // rectangle back into it.
                SDL_BlitSurface(s.tiles[static_cast<size_t>(c * kRows + r)], nullptr, s.page, &at);
            }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Peer_SdlTiles176);

void BM_Peer_SdlSpriteRle(benchmark::State& state)
{
    SdlScene& s = TheSdlScene();
    for (auto _ : state) {
        SDL_Rect at { 313, 207, 20, 20 };
        SDL_BlitSurface(s.sprite, nullptr, s.page, &at);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Peer_SdlSpriteRle);

void BM_Peer_SdlAlpha64_20(benchmark::State& state)
{
    SdlScene& s = TheSdlScene();
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            SDL_Rect at { (i % kCols) * kCell, (i / kCols) * kCell, kCell, kCell };
            SDL_BlitSurface(s.shade, nullptr, s.page, &at);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Peer_SdlAlpha64_20);

void BM_Peer_SdlAlpha64_176(benchmark::State& state)
{
    SdlScene& s = TheSdlScene();
    for (auto _ : state) {
        for (int i = 0; i < 176; ++i) {
            SDL_Rect at { (i % kCols) * kCell, (i / kCols) * kCell, kCell, kCell };
            SDL_BlitSurface(s.shade, nullptr, s.page, &at);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Peer_SdlAlpha64_176);

// Prints the usual table, then every benchmark's time as a multiple of the memcpy floor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // With repetitions the median stands for the benchmark, otherwise the single run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            const std::string name = run.run_name.str();
            // With repetitions, a name's iteration runs arrive first and each overwrites m_ns; its
            // median then overwrites them and marks the name, after which no single run replaces
            // it. The mean and other aggregates were already skipped above.
            if (!median && m_fromMedian.count(name))
                continue;
            if (median)
                m_fromMedian.insert(name);
            // m_order keeps first-seen order, so the ratio table lists benchmarks as they ran.
            if (!m_ns.count(name))
                m_order.push_back(name);
            // CPU time: the machine is shared, and waiting for a core is not work.
            const double unit = run.time_unit == benchmark::kMicrosecond ? 1e3
                : run.time_unit == benchmark::kMillisecond               ? 1e6
                : run.time_unit == benchmark::kSecond                    ? 1e9
                                                                         : 1.0;
            // Scaled to nanoseconds: 0.05 ms gives 0.05 x 1e6 = 50,000 ns.
            m_ns[name] = run.GetAdjustedCPUTime() * unit;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto floor = m_ns.find("BM_Floor_Memcpy");
        // No table when the floor did not run, for example because a filter left it out, or when
        // it measured zero.
        if (floor == m_ns.end() || floor->second <= 0)
            return;
        std::printf("\n%-28s %14s %10s\n", "benchmark", "cpu ns", "x floor");
        // Example: a floor of 20,000 ns and a frame of 100,000 ns print 5.00.
        for (const std::string& name : m_order)
            std::printf("%-28s %14.0f %10.2f\n", name.c_str(), m_ns[name], m_ns[name] / floor->second);
    }

private:
    std::vector<std::string> m_order;
    std::map<std::string, double> m_ns;
    std::set<std::string> m_fromMedian;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    // The custom reporter takes the place of the default display and still prints the usual table
    // through its base.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
