// BoardPainter: the board, ball, slides, effects and status bar drawn from the playfield's state.
#include "screens/BoardPainter.h"

#include "game/CellPicture.h"
#include "game/Playfield.h"
#include "graphics/Animation.h"
#include "graphics/BitmapFont.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/GfxPage.h"
#include "graphics/Image.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"

#include <algorithm>
#include <cstdio>

namespace BoardPainter {

namespace {

// Side of one board cell in pixels: cell (x, y) covers page columns kCell * x to kCell * x + 39,
// and rows likewise.
constexpr int32_t kCell = 40;

// True for cell coordinates inside the kColumns by kRows board; DrawBall needs it because the
// cells under the ball's shadow can lie past the last column or row.
bool OnBoard(int x, int y)
{
    return x >= 0 && x < kColumns && y >= 0 && y < kRows;
}

} // namespace

// Cells are stored column by column, so cell (2, 3) is at index 3 + kRows * 2; CellPictureOf picks
// a shadow variant or a block tile for each, and a missing tile leaves that cell undrawn.
void DrawCells(ScreenHost& app, CGfxPage* page, const Playfield& field, bool greyAsWall)
{
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            const int index = y + kRows * x;
            const bool sliding = field.slideX[index] != 0 || field.slideY[index] != 0;
            const CellPicture picture
                = CellPictureOf(field.level.cells[index], field.shadow[index], sliding, greyAsWall);
            CImage* tile = picture.kind == CellPicture::Kind::Shadow ? app.ShadowVariant(picture.number)
                                                                     : app.BlockTile(picture.number);
            const uint32_t flags = picture.greyAsWall ? PI_AUTO : 0;
            if (tile)
                tile->PutImage(page, kCell * x, kCell * y, flags);
        }
}

// Nothing is drawn while field.dying is non-zero. The ball goes at its pixel position; its shadow
// goes 20 pixels right and down, once for each cell it may overlap, clipped to that cell, so it
// shows only on cells where HitTest returns true.
void DrawBall(ScreenHost& app, CGfxPage* page, Playfield& field)
{
    if (field.dying != 0)
        return;
    if (CImage* ball = app.BallImage(field.ballColour))
        ball->PutImage(page, field.ballX, field.ballY, PI_COMPRESSED);
    CImage* shadow = app.BallShadow();
    CImage* carrier = app.ColourCarrier();
    if (!shadow || !carrier)
        return;
    carrier->SetKey(0); // black in every pixel format
    // The shadow spans ballX + 20 to ballX + 39: with ballX = 45 that gives x1 = 65 / 40 = 1 and
    // x2 = 84 / 40 = 2, two columns; with ballX = 30 both are 1.
    const int x1 = (field.ballX + 20) / kCell, x2 = (field.ballX + 39) / kCell;
    const int y1 = (field.ballY + 20) / kCell, y2 = (field.ballY + 39) / kCell;
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) {
            if (!OnBoard(x, y) || !field.HitTest(x, y, 0, DIR_NONE))
                continue;
            page->SetClip(kCell * x, kCell * y, kCell * x + kCell - 1, kCell * y + kCell - 1);
            shadow->PutImage(page, field.ballX + 20, field.ballY + 20, PI_ALPHA_MAP, carrier);
        }
    // Without this reset, everything drawn afterwards would stay confined to the last shadowed
    // cell.
    page->SetClip(0, 0, page->Width() - 1, page->Height() - 1);
}

namespace {

// The opaque runs of one row of the image, as (first column, length): from its compress list
// when it has one (what DrawBall draws through), else the pixels that differ from its key.
template <typename Visit> void OpaqueRuns(const CImage& image, Visit visit)
{
    const int32_t width = image.Width(), height = image.Height();
    if (image.HasCompressList()) {
        const uint8_t* list = image.CompressList();
        for (int32_t y = 0; y < height; ++y) {
            // Each row starts with a little-endian 16-bit count of code bytes. A code's low 7 bits
            // are a run length, with 0 meaning the rest of the row, and a set high bit marks a
            // transparent run that is skipped. For width 40, the codes 0x85, 0x1E, 0x80 give one
            // opaque run of 30 pixels at x = 5.
            const uint16_t count = static_cast<uint16_t>(list[0] | list[1] << 8);
            list += 2;
            int32_t x = 0;
            for (uint16_t i = 0; i < count; ++i) {
                const uint8_t code = list[i];
                const int32_t length = (code & 0x7F) == 0 ? width - x : code & 0x7F;
                if ((code & 0x80) == 0)
                    visit(x, y, length);
                x += length;
            }
            list += count;
        }
        return;
    }
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width;) {
            // Each run ends at the first key pixel or at the row's end, and the scan resumes one
            // column past it, because that pixel is already known to be the key.
            int32_t end = x;
            while (end < width && image.GetPixel(end, y) != image.Key())
                ++end;
            if (end > x)
                visit(x, y, end - x);
            x = end + 1;
        }
}

} // namespace

// The ball is converted to the page's depth first because CopyAreaAlpha copies raw pixel values;
// if the conversion fails, nothing is drawn.
void DrawGhost(ScreenHost& app, CGfxPage* page, const Playfield& ghost)
{
    CImage* ball = ghost.dying == 0 ? app.BallImage(ghost.ballColour) : nullptr;
    if (!ball)
        return;
    if (ball->Convert(page->Depth(), nullptr) == ConvertResult::Failed)
        return;
    CContextDescriptor source(ball, nullptr);
    CContextDescriptor target(page, nullptr);
    const int32_t right = page->Width(), bottom = page->Height();
    OpaqueRuns(*ball, [&](int32_t x, int32_t y, int32_t length) {
        const int32_t px = ghost.ballX + x, py = ghost.ballY + y;
        // Each one-row run is clipped to the page's columns, and its source start moves by the
        // same amount: ballX = -5 and a run at x = 2 of length 10 give px = -3, left = 0 and end =
        // 7, so 7 pixels from source column 5 land at column 0.
        const int32_t left = std::max(px, 0), end = std::min(px + length, right);
        if (py >= 0 && py < bottom && left < end)
            source.CopyAreaAlpha(x + left - px, y, end - left, 1, left, py, kGhostAlpha, &target);
    });
    // The dot: a 6 x 6 square with its corners cut, at the ball's centre.
    const uint16_t colour = app.Colour(ghost.ballColour);
    // The square's top-left corner lies 3 pixels up and left of the ball's centre. Skipping the
    // four corners leaves 32 pixels, each written only if it is on the page.
    const int32_t cx = ghost.ballX + ball->Width() / 2 - 3, cy = ghost.ballY + ball->Height() / 2 - 3;
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            const bool corner = (x == 0 || x == 5) && (y == 0 || y == 5);
            if (!corner && cx + x >= 0 && cx + x < right && cy + y >= 0 && cy + y < bottom)
                target.PutDirectPixel(cx + x, cy + y, colour);
        }
}

// Only the touched cells for which HitTest returns true get the part of the rectangle inside them
// filled with colour 0 at alpha 64. The rectangle (100, 60)-(119, 99) covers cell (2, 1) in rows
// 60 to 79 and cell (2, 2) in rows 80 to 99.
void DarkenRect(CGfxPage* page, Playfield& field, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    CContextDescriptor context(page, nullptr);
    for (int cx = std::max(0, x1 / kCell); cx <= std::min(kColumns - 1, x2 / kCell); ++cx)
        for (int cy = std::max(0, y1 / kCell); cy <= std::min(kRows - 1, y2 / kCell); ++cy) {
            // Division truncates toward zero, so x2 = -10 would give cell 0; the x2 and y2 test
            // keeps a rectangle lying wholly left of or above the board from darkening the first
            // column or row.
            if (x2 < 0 || y2 < 0 || !field.HitTest(cx, cy, 0, DIR_NONE))
                continue;
            const int32_t left = std::max(x1, kCell * cx), right = std::min(x2, kCell * cx + kCell - 1);
            const int32_t top = std::max(y1, kCell * cy), bottom = std::min(y2, kCell * cy + kCell - 1);
            if (left <= right && top <= bottom)
                context.FillAreaAlpha(left, top, right - left + 1, bottom - top + 1, 0, 64);
        }
}

void DrawSlides(ScreenHost& app, CGfxPage* page, Playfield& field)
{
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            const int index = y + kRows * x;
            const int32_t dx = field.slideX[index], dy = field.slideY[index];
            if (dx == 0 && dy == 0)
                continue;
            const int32_t px = kCell * x + dx, py = kCell * y + dy;
            const uint16_t code = field.level.cells[index];
            // Codes 16 to 21 first get an L-shaped darkening, offset 20 pixels right and down: a
            // strip 20 wide down the block's right side and one 20 high under it, both outside the
            // 40-pixel tile.
            if (code >= 16 && code <= 21) {
                DarkenRect(page, field, px + 40, py + 20, px + 59, py + 59);
                DarkenRect(page, field, px + 20, py + 40, px + 39, py + 59);
            }
            if (CImage* tile = app.BlockTile(code))
                tile->PutImage(page, px, py, 0);
        }
}

void DrawEffects(ScreenHost& app, CGfxPage* page, const Playfield& field)
{
    CImage* carrier = app.ColourCarrier();
    for (const Effect& e : field.effects) {
        switch (e.kind) {
        case EFFECT_BURST:
            if (CImage* burst = app.BurstFrame(e.frame); burst && carrier) {
                // The burst frame is an alpha map coloured through the shared carrier, which is
                // keyed to the effect's colour; it is placed 32 pixels up and left of the effect's
                // point.
                carrier->SetKey(app.Colour(e.colour));
                burst->PutImage(page, e.x - 32, e.y - 32, PI_ALPHA_MAP, carrier);
            }
            break;
        case EFFECT_ENEMY:
        case EFFECT_DEBRIS1:
        case EFFECT_DEBRIS2: {
            CAnimation* animation = e.kind == EFFECT_ENEMY ? app.Enemy() : app.Debris(e.kind - EFFECT_DEBRIS1);
            if (animation && e.frame < animation->FrameCount()) {
                animation->SetPosition(e.frame);
                animation->PutAnimation(page, e.x, e.y, PI_AUTO);
            }
            break;
        }
        case EFFECT_SPARKLE:
            if (app.Sparkle()) {
                CImage* frame = app.Sparkle()->GetFrame(e.frame);
                // Sparkle frames are not converted. A frame whose format differs from the page's
                // depth is skipped; a matching one is copied at alpha 160, leaving out pixels of
                // the key colour.
                if (frame && frame->Format() == page->Depth()) {
                    CContextDescriptor source(frame, nullptr);
                    CContextDescriptor target(page, nullptr);
                    source.CopyAreaKeyAlpha(0, 0, frame->Width(), frame->Height(), e.x, e.y, 160, 0xFF00FF, &target);
                }
            }
            break;
        default:
            break;
        }
    }
}

void DrawStatusBar(ScreenHost& app, CGfxPage* page, const std::string& levelLabel, const std::string& scoreLabel,
    const std::string& livesLabel, const std::string& bonusLabel, int32_t level, int32_t score, int32_t lives,
    int32_t bonus)
{
    if (CImage* bar = app.LoadImage("gfx\\editorleiste.igf"))
        bar->PutImage(page, 0, 440, 0);
    CBitmapFont* large = app.LargeFont();
    CBitmapFont* small = app.SmallFont();
    if (!large || !small)
        return;
    // Each label and number keeps to its own stretch of the bar; a longer one ends with an ellipsis.
    char text[32];
    using ScreenWidgets::DrawTextIn;
    DrawTextIn(*large, page, 10, 452, 68, levelLabel, "status bar: level label");
    std::snprintf(text, sizeof text, "%d", level);
    DrawTextIn(*small, page, 70, 449, 128, text, "status bar: level");
    std::snprintf(text, sizeof text, "%d", score);
    // The score is right-aligned to x 300 but never starts left of 160, and its label must end 4
    // pixels before it: a 50-pixel score starts at 250, while a 200-pixel one starts at 160 and is
    // cut to end at 300.
    const int32_t scoreLeft = std::max(160, 300 - small->TextWidth(text));
    DrawTextIn(*large, page, 130, 452, scoreLeft - 4, scoreLabel, "status bar: score label");
    DrawTextIn(*small, page, scoreLeft, 449, 300, text, "status bar: score");
    if (bonus >= 0) {
        DrawTextIn(*large, page, 330, 452, 398, bonusLabel, "status bar: bonus label");
        std::snprintf(text, sizeof text, "%d", bonus);
        DrawTextIn(*small, page, 400, 449, 498, text, "status bar: bonus");
    }
    DrawTextIn(*large, page, 500, 452, 568, livesLabel, "status bar: lives label");
    std::snprintf(text, sizeof text, "%d", lives);
    DrawTextIn(*small, page, 570, 449, 636, text, "status bar: lives");
}

// Each cell's full 40-pixel tile is scaled down to 16 pixels, so cell (2, 3) lands at (left + 32,
// top + 48); a tile that is missing or cannot be converted to the page's depth is left out.
void DrawLevelPreview(ScreenHost& app, CGfxPage* page, const LevelRecord& level, int32_t left, int32_t top)
{
    CContextDescriptor target(page, nullptr);
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            const uint16_t code = level.cells[y + kRows * x];
            CImage* tile = app.BlockTile(code == 47 ? 3 : code);
            if (!tile)
                continue;
            // A tile of another depth would be copied as raw values of the wrong format.
            if (tile->Convert(page->Depth(), nullptr) == ConvertResult::Failed)
                continue;
            CContextDescriptor source(tile, nullptr);
            source.CopyAreaScaled(40, 40, left + 16 * x, top + 16 * y, 16, 16, &target);
        }
}

} // namespace BoardPainter
