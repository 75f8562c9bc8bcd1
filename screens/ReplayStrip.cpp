// ReplayScreen's drawing over the board: the control strip (state, speed, progress, time, keys) and the result at the
// end.
#include "files/TextTable.h"
#include "game/InputScript.h"
#include "game/LevelRecord.h"
#include "graphics/BitmapFont.h"
#include "graphics/ContextDescriptor.h"
#include "screens/GameScreen.h"
#include "screens/ReplayScreen.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"

#include <algorithm>

namespace {

constexpr uint32_t kLit = 0xFFE060;
constexpr uint32_t kDim = 0x505870;
constexpr uint32_t kBarFill = 0x70A0E0;

// The strip's columns, in page pixels.
constexpr int32_t kSpeedLeft = 28;
constexpr int32_t kBarLeft = 84;
constexpr int32_t kBarRight = 320;
constexpr int32_t kTimeLeft = 328;
constexpr int32_t kKeysLeft = 532;
constexpr int32_t kMark = 16; // a key mark's square, and the room between two marks
constexpr int32_t kMarkGap = 4;

// A filled triangle pointing along (dx, dy), one of the four directions, in the square at (x, y).
void Arrow(CContextDescriptor& context, int32_t x, int32_t y, int dx, int dy, uint32_t colour)
{
    const int32_t half = kMark / 2;
    for (int32_t i = 0; i < half; ++i) {
        // Row i of the triangle, from its wide base to its tip.
        const int32_t along = dx + dy > 0 ? 3 + i : kMark - 4 - i;
        const int32_t from = 2 + i * (kMark - 4) / kMark, to = kMark - 3 - i * (kMark - 4) / kMark;
        if (dx != 0)
            context.Line(x + along, y + from, x + along, y + to, colour);
        else
            context.Line(x + from, y + along, x + to, y + along, colour);
    }
}

} // namespace

void ReplayScreen::DrawStrip(CGfxPage* page)
{
    GameScreen::DrawBackingBox(page, { 0, 0, kBoardWidth, kStripHeight });
    CContextDescriptor context(page, nullptr);
    // Playing: a triangle; paused (or over): two bars.
    if (m_paused || m_player.Finished()) {
        context.FillAreaAlpha(9, 6, 4, 12, kLit, 255);
        context.FillAreaAlpha(16, 6, 4, 12, kLit, 255);
    } else {
        Arrow(context, 6, 4, 1, 0, kLit);
    }
    CBitmapFont* font = m_app.LargeFont();
    if (font)
        ScreenWidgets::DrawTextIn(*font, page, kSpeedLeft, 4, kBarLeft - 6, SpeedText(m_speed), "replay speed");

    const uint32_t total = std::max(m_player.TotalUpdates(), 1u);
    const int32_t width = kBarRight - kBarLeft;
    const int32_t done = static_cast<int32_t>(
        uint64_t { std::min(m_player.Updates(), total) } * static_cast<uint64_t>(width - 4) / total);
    context.Rect(kBarLeft, 7, width, 10, kDim);
    context.FillAreaAlpha(kBarLeft + 2, 9, done, 6, kBarFill, 255);

    if (font) {
        const std::string time = GameScreen::ClockText(m_player.Updates(), StepMs(), 2) + " / "
            + GameScreen::ClockText(m_player.TotalUpdates(), StepMs(), 2);
        ScreenWidgets::DrawTextIn(*font, page, kTimeLeft, 4, kKeysLeft - 6, time, "replay time");
    }
    DrawKeyMarks(page, kKeysLeft);
}

void ReplayScreen::DrawKeyMarks(CGfxPage* page, int32_t left)
{
    CContextDescriptor context(page, nullptr);
    const uint8_t keys = m_player.Keys();
    const int32_t top = (kStripHeight - kMark) / 2;
    struct Mark {
        uint8_t bit;
        int dx, dy;
    };
    const Mark marks[] = { { SIM_LEFT, -1, 0 }, { SIM_RIGHT, 1, 0 }, { SIM_UP, 0, -1 }, { SIM_DOWN, 0, 1 } };
    int32_t x = left;
    for (const Mark& mark : marks) {
        Arrow(context, x, top, mark.dx, mark.dy, (keys & mark.bit) ? kLit : kDim);
        x += kMark + kMarkGap;
    }
    // The speed key: two arrows one behind the other.
    const uint32_t speed = (keys & SIM_SPEED) ? kLit : kDim;
    Arrow(context, x - 3, top, 1, 0, speed);
    Arrow(context, x + 3, top, 1, 0, speed);
}

void ReplayScreen::DrawEnd(CGfxPage* page)
{
    CBitmapFont* font = m_app.LargeFont();
    if (!font)
        return;
    const RunResult result = m_player.Result();
    const std::string text = TextTableStore::Instance().Find("Replay").Get(
        result == RunResult::Completed ? 0 : (result == RunResult::Died ? 1 : 2));
    constexpr int32_t kWidest = 400;
    const int32_t width = std::min(font->TextWidth(text.c_str()), kWidest);
    const int32_t left = (kBoardWidth - width) / 2;
    constexpr int32_t kTop = 396;
    const int32_t height = font->TextHeight(nullptr);
    GameScreen::DrawBackingBox(page, { left - 12, kTop - 6, left + width + 12, kTop + height + 6 });
    ScreenWidgets::DrawTextIn(*font, page, left, kTop, left + width, text, "replay result");
}
