// BoardPainter: drawing of the board, the ball, sliding blocks, effects and the status bar for the game's screens.
#pragma once

#include <cstdint>
#include <string>

class ScreenHost;
class CGfxPage;
class Playfield;
struct LevelRecord;

// Everything is drawn at page coordinates; the board covers (0, 0) to (639, 439).
namespace BoardPainter {

// The cells column by column. Empty and sliding cells show the background tile of their
// shadow type. greyAsWall: code 47 is drawn with the wall tile (the running game does so).
void DrawCells(ScreenHost& app, CGfxPage* page, const Playfield& field, bool greyAsWall);
// The ball and its shadow on the free cells it covers (not while dying).
void DrawBall(ScreenHost& app, CGfxPage* page, Playfield& field);
// A ghost's ball (another playfield's) at alpha kGhostAlpha, with a solid dot of its colour
// in the middle so the colour reads through the translucency; nothing while it is dying.
constexpr uint32_t kGhostAlpha = 102; // about 40 %
void DrawGhost(ScreenHost& app, CGfxPage* page, const Playfield& ghost);
// Blocks with a slide offset at their offset position, pushable ones with their shadow.
void DrawSlides(ScreenHost& app, CGfxPage* page, Playfield& field);
// Bursts, enemies, debris and sparkles in list order.
void DrawEffects(ScreenHost& app, CGfxPage* page, const Playfield& field);
// The status-bar picture at (0, 440) and the texts: labels in the large font, values in
// the small font. bonus < 0: the bonus is not shown.
void DrawStatusBar(ScreenHost& app, CGfxPage* page, const std::string& levelLabel, const std::string& scoreLabel,
    const std::string& livesLabel, const std::string& bonusLabel, int32_t level, int32_t score, int32_t lives,
    int32_t bonus);
// A level's whole board in small: 16-pixel cells from (left, top), the wall tile for code 47
// (the level selection's preview and the community sets').
void DrawLevelPreview(ScreenHost& app, CGfxPage* page, const LevelRecord& level, int32_t left, int32_t top);
// Darkens the free board cells under the rectangle (inclusive corners) at alpha 64.
void DarkenRect(CGfxPage* page, Playfield& field, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

} // namespace BoardPainter
