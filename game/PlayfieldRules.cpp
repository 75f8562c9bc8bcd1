// Playfield rules: level start, hit test and cell actions, pushing, shadows, effects and the update step.
#include "game/Playfield.h"

#include "input/InputRecord.h"

#include <cstdlib>
#include <cstring>

namespace {

// Probe (act 0): nothing changes. Mirrors the order of the full hit test.
inline bool ProbeCell(const Playfield& f, int x, int y, int dir)
{
    // Answers the same question as HitTest with act 1 but touches nothing: outside the board is
    // blocked, an empty cell is free, a mode switch is blocked, a sliding block is free and a
    // one-way cell is free except in its forbidden direction. Gates are blocked here even when
    // they match the ball colour. With DIR_NONE every one-way cell reads as free, so the shadow
    // pass treats them as open.
    if (x < 0 || y < 0 || x >= kColumns || y >= kRows)
        return false;
    const int i = CellIndex(x, y);
    const uint16_t code = f.level.cells[i];
    if (code == CELL_EMPTY)
        return true;
    if (code == CELL_MODE_SWITCH)
        return false;
    if (f.slideX[i] != 0 || f.slideY[i] != 0)
        return true;
    switch (code) {
    case CELL_ONEWAY_NO_UP:
        return dir != DIR_UP;
    case CELL_ONEWAY_NO_RIGHT:
        return dir != DIR_RIGHT;
    case CELL_ONEWAY_NO_DOWN:
        return dir != DIR_DOWN;
    case CELL_ONEWAY_NO_LEFT:
        return dir != DIR_LEFT;
    default:
        return false;
    }
}

// Shadow type by (D, L, U) free, D being the cell up-left, L left and U above.
constexpr uint16_t kShadowType[2][2][2] = {
    // D blocked: L blocked {U blocked, U free}, L free {U blocked, U free}
    { { 7, 4 }, { 2, 3 } },
    // D free
    { { 6, 5 }, { 1, 0 } },
};

// Debris of an opened lock: (dx, dy) in the order the pieces are added.
constexpr int32_t kDebris[8][2]
    = { { -4, -4 }, { 4, -4 }, { -4, 4 }, { 4, 4 }, { -2, -3 }, { 2, -3 }, { -2, 3 }, { 2, 3 } };

} // namespace

// Sound is optional: without a sound host the rules run silently and the state changes the same
// way.
void Playfield::PlaySound(GameSound sound)
{
    if (m_host.sound)
        m_host.sound->Play(sound);
}

bool Playfield::StartLevel()
{
    // Resets everything a level run changes, so the same call serves a first start and a restart
    // after a death.
    effects.clear();
    ballX = ballY = -1;
    vx = 0;
    vy = 1;
    remaining = 0;
    bonus = 999;
    complete = 0;
    dying = 0;
    startDelay = 50;
    mode = 1;
    // The colour indexes ball pictures and colour tables; a damaged file's colour outside
    // 0..5 starts the ball red instead.
    ballColour = static_cast<uint16_t>(level.startColour & 0xFFFF);
    if (ballColour >= COLOUR_COUNT)
        ballColour = COL_RED;

    bool found = false;
    // The scan is column by column, so with several ball starts the last one found (highest
    // column, then lowest row in it) places the ball; every ball-start cell is emptied either way.
    for (int x = 0; x < kColumns; ++x) {
        for (int y = 0; y < kRows; ++y) {
            const int i = CellIndex(x, y);
            slideX[i] = slideY[i] = 0;
            const uint16_t code = level.cells[i];
            if (code == CELL_BALL_START) {
                level.cells[i] = CELL_EMPTY;
                ballX = kCellSize * x;
                ballY = kCellSize * y;
                found = true;
            } else if (code >= CELL_ENEMY_START && code < CELL_ENEMY_START + 8) {
                level.cells[i] = CELL_EMPTY;
                AddEffect(kCellSize * x, kCellSize * y, EFFECT_ENEMY).flags = kEnemyStartFlags[code - CELL_ENEMY_START];
            } else if (IsCountedCode(code)) {
                ++remaining;
            }
        }
    }
    // counted freezes the block total for step 11 of UpdateRules, while remaining goes down as
    // blocks break.
    counted = remaining;
    levelStartScore = score;
    levelBonus = 0;
    playUpdates = 0;
    // Shadows were just recomputed from the freshly cleared grid, so the dirty flag can be dropped
    // and the first slide update skips its pass.
    UpdateAllShadows();
    m_shadowsDirty = false;
    m_sliding = false;
    std::memset(keys, 0, sizeof keys);

    // Without a ball start the state is still reset and the enemies taken off the grid; only the
    // message setup is skipped.
    if (!found)
        return false;
    messageShowing = level.message[0] != 0 ? 1 : 0;
    messageTimer = 0;
    return true;
}

bool Playfield::HitTest(int x, int y, int act, int dir)
{
    // A probe goes to ProbeCell and cannot change score, cells or mode.
    if (act == 0)
        return ProbeCell(*this, x, y, dir);
    if (x < 0 || y < 0 || x >= kColumns || y >= kRows)
        return false;
    const int i = CellIndex(x, y);
    const uint16_t code = level.cells[i];
    if (code == CELL_EMPTY)
        return true;
    // A mode switch blocks the ball and flips the mode. Entering mode 1 sets vy to 1 and bounces a
    // sideways ball back with speed 5 (hit moving left gives vx = 5); entering mode 0 does the
    // same on the other axis.
    if (code == CELL_MODE_SWITCH) {
        mode = mode ? 0 : 1;
        if (mode == 1) {
            vy = 1;
            if (dir == DIR_LEFT)
                vx = 5;
            else if (dir == DIR_RIGHT)
                vx = -5;
        } else {
            vx = 1;
            if (dir == DIR_UP)
                vy = 5;
            else if (dir == DIR_DOWN)
                vy = -5;
        }
        return false;
    }
    // A gate lets only a ball of its own colour through.
    if (code >= CELL_GATE && code < CELL_GATE + 6 && ballColour == code - CELL_GATE)
        return true;
    // A block still sliding after a push is passable, both here and in ProbeCell.
    if (slideX[i] != 0 || slideY[i] != 0)
        return true;
    switch (code) {
    case CELL_ONEWAY_NO_UP:
        if (dir != DIR_UP)
            return true;
        break;
    case CELL_ONEWAY_NO_RIGHT:
        if (dir != DIR_RIGHT)
            return true;
        break;
    case CELL_ONEWAY_NO_DOWN:
        if (dir != DIR_DOWN)
            return true;
        break;
    case CELL_ONEWAY_NO_LEFT:
        if (dir != DIR_LEFT)
            return true;
        break;
    default:
        break;
    }
    // Only one-way cells hit in their forbidden direction and other solid codes reach the cell
    // actions.
    return CellAction(x, y, dir);
}

void Playfield::Burst(int x, int y, uint16_t colour)
{
    AddEffect(x, y, EFFECT_BURST).colour = colour;
}

bool Playfield::CellAction(int x, int y, int dir)
{
    const int i = CellIndex(x, y);
    const uint16_t code = level.cells[i];
    const int k = ballColour;
    // cx, cy is the cell's position plus 20 in each axis, the point where bursts and debris start.
    const int cx = kCellSize * x + 20;
    const int cy = kCellSize * y + 20;

    // A coloured block of the ball's colour breaks: one fewer to clear, 10 points. Other colours
    // fall through to the changer check and block.
    if (const int c = ColouredBlockColour(code); c >= 0) {
        if (c == k) {
            Burst(cx, cy, static_cast<uint16_t>(k));
            --remaining;
            PutCell(i, CELL_EMPTY);
            UpdateSquare(x, y);
            score += 10;
            PlaySound(GameSound::Block);
            return false;
        }
    } else if (code == CELL_GREY) {
        Burst(cx, cy, kGreyEffectColour);
        PutCell(i, CELL_EMPTY);
        UpdateSquare(x, y);
        score += 10;
        PlaySound(GameSound::Block);
        return false;
    } else if (code >= CELL_KEY && code < CELL_KEY + 6) {
        // Collecting a key sets keys[k]; the matching lock opens only once that flag is set.
        if (code - CELL_KEY == k) {
            keys[k] = 1;
            PutCell(i, CELL_EMPTY);
            UpdateSquare(x, y);
            Burst(cx, cy, static_cast<uint16_t>(k));
            score += 15;
            PlaySound(GameSound::Block);
            return false;
        }
    } else if (code >= CELL_LOCK && code < CELL_LOCK + 6) {
        if (code - CELL_LOCK == k && keys[k]) {
            PutCell(i, CELL_EMPTY);
            UpdateSquare(x, y);
            Burst(cx, cy, static_cast<uint16_t>(k));
            // Eight debris pieces alternate between the two debris kinds and fly out with the
            // kDebris offsets.
            for (int n = 0; n < 8; ++n) {
                Effect& piece = AddEffect(cx, cy, n % 2 == 0 ? EFFECT_DEBRIS1 : EFFECT_DEBRIS2);
                piece.dx = kDebris[n][0];
                piece.dy = kDebris[n][1];
            }
            score += 5;
            PlaySound(GameSound::Unlock);
            return false;
        }
    } else if (code >= CELL_PUSHABLE && code < CELL_PUSHABLE + 6) {
        // Only a pushable of the ball's colour moves; Push decides whether the target cell is
        // free.
        if (code - CELL_PUSHABLE == k) {
            Push(x, y, dir);
            return false;
        }
    } else if (code == CELL_DEADLY) {
        KillBall();
        return false;
    } else if (code >= CELL_DEADLY_COLOUR && code < CELL_DEADLY_COLOUR + 6) {
        if (code - CELL_DEADLY_COLOUR == k) {
            KillBall();
            return false;
        }
    } else if (code >= CELL_DOUBLE && code < CELL_DOUBLE + 6) {
        // A double block of the ball's colour turns into a coloured block of that colour; the cell
        // stays solid, so no shadow update is needed and remaining is unchanged.
        if (code - CELL_DOUBLE == k) {
            Burst(cx, cy, static_cast<uint16_t>(k));
            PutCell(i, ColouredBlock(k));
            score += 10;
            PlaySound(GameSound::Block);
            return false;
        }
    } else if (code >= CELL_SOFT && code < CELL_SOFT + 6) {
        // The one action that returns true: the soft block breaks and the ball passes into its
        // cell in the same move.
        if (code - CELL_SOFT == k) {
            Burst(cx, cy, static_cast<uint16_t>(k));
            PutCell(i, CELL_EMPTY);
            --remaining;
            UpdateSquare(x, y);
            score += 10;
            PlaySound(GameSound::Block);
            return true;
        }
    }

    // Reached whenever no earlier branch returned; a changer recolours the ball and still blocks
    // it.
    if (code >= CELL_CHANGER && code < CELL_CHANGER + 6) {
        ballColour = static_cast<uint16_t>(code - CELL_CHANGER);
        PlaySound(GameSound::Color);
    }
    return false;
}

void Playfield::Push(int x, int y, int dir)
{
    int tx = x;
    int ty = y;
    switch (dir) {
    case DIR_LEFT:
        --tx;
        break;
    case DIR_RIGHT:
        ++tx;
        break;
    case DIR_UP:
        --ty;
        break;
    case DIR_DOWN:
        ++ty;
        break;
    default:
        return;
    }
    // Probe, not a full hit test, so pushing into a coloured block never breaks it; a push into
    // anything not free, or off the board, does nothing.
    if (!Probe(tx, ty))
        return;
    const int i = CellIndex(x, y);
    const int j = CellIndex(tx, ty);
    const uint16_t code = level.cells[i];
    PutCell(i, CELL_EMPTY);
    UpdateSquare(x, y);
    // The block keeps its code in the new cell. A slide offset of one cell against the push
    // direction draws it where it was, and UpdateSlides moves it home; the other axis keeps its
    // offset.
    PutCell(j, code);
    switch (dir) {
    case DIR_LEFT:
        SetSlide(j, kCellSize, slideY[j]);
        break;
    case DIR_RIGHT:
        SetSlide(j, -kCellSize, slideY[j]);
        break;
    case DIR_UP:
        SetSlide(j, slideX[j], kCellSize);
        break;
    default:
        SetSlide(j, slideX[j], -kCellSize);
        break;
    }
    PlaySound(GameSound::DiskPush);
}

bool Playfield::BallFits(int32_t px, int32_t py, int dir)
{
    // Negative positions are refused first because integer division rounds toward zero: px = -1
    // would otherwise start in column 0.
    if (px < 0 || py < 0)
        return false;
    // Every covered cell is hit with act 1 even after one fails, so a ball striking two blocks at
    // once breaks both.
    bool fits = true;
    for (int i = px / kCellSize; i <= (px + 19) / kCellSize; ++i)
        for (int j = py / kCellSize; j <= (py + 19) / kCellSize; ++j)
            if (!HitTest(i, j, 1, dir))
                fits = false;
    return fits;
}

void Playfield::KillBall()
{
    // A second hit while already dying is ignored, so a death is counted once.
    if (dying != 0)
        return;
    dying = 1;
    PlaySound(GameSound::Block);
    Burst(ballX + 10, ballY + 10, ballColour);
}

void Playfield::UpdateShadow(int x, int y)
{
    // Blocked cells keep whatever shadow they had; only free cells get a type.
    if (!ProbeCell(*this, x, y, DIR_NONE))
        return;
    const bool left = ProbeCell(*this, x - 1, y, DIR_NONE);
    const bool up = ProbeCell(*this, x, y - 1, DIR_NONE);
    const bool diagonal = ProbeCell(*this, x - 1, y - 1, DIR_NONE);
    // Example: left and above blocked, up-left free gives kShadowType[1][0][0] = 6.
    shadow[CellIndex(x, y)] = kShadowType[diagonal][left][up];
}

// A cell's change can alter the shadows of itself and of its right, lower and lower-right
// neighbours, the cells that look at it.
void Playfield::UpdateSquare(int x, int y)
{
    UpdateShadow(x, y);
    UpdateShadow(x + 1, y);
    UpdateShadow(x, y + 1);
    UpdateShadow(x + 1, y + 1);
}

void Playfield::UpdateAllShadows()
{
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            UpdateShadow(x, y);
}

void Playfield::UpdateSparkles()
{
    // One update in a hundred, on average, tries to place a sparkle.
    if (random.Next() % 100 != 0)
        return;
    // Four attempts; the fifth pair of numbers is drawn and dropped.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int column = static_cast<int>(random.Next() % kColumns);
        const int row = static_cast<int>(random.Next() % kRows);
        if (attempt == 4)
            break;
        if (IsSparkleCode(level.cells[CellIndex(column, row)])) {
            AddEffect(kCellSize * column, kCellSize * row, EFFECT_SPARKLE);
            break;
        }
    }
}

void Playfield::UpdateSlides()
{
    if (m_sliding) {
        // Offsets move 4 pixels toward zero per update; a remainder under 4 snaps to 0, so 10 goes
        // 6, 2, 0.
        auto towardZero = [](int32_t v) { return v > 4 ? v - 4 : (v < -4 ? v + 4 : 0); };
        bool still = false;
        for (int i = 0; i < kCellCount; ++i) {
            if ((slideX[i] | slideY[i]) == 0)
                continue;
            slideX[i] = towardZero(slideX[i]);
            slideY[i] = towardZero(slideY[i]);
            // A block coming to rest changes which cells are free, so the shadow pass must run.
            if ((slideX[i] | slideY[i]) == 0)
                m_shadowsDirty = true;
            else
                still = true;
        }
        // m_sliding falls back to false only when no offset is left, so later updates skip the
        // scan.
        m_sliding = still;
    }
    // Every cell at rest has the shadows of its square recomputed. Shadows depend only on
    // which cells are free, which changes only with the cells and the offsets, so the pass
    // is skipped when neither changed since the last one: the result would be the same.
    if (!m_shadowsDirty)
        return;
    // A shadow depends only on which cells are free, not on other shadows, so recomputing
    // each cell once when any square holding it belongs to a cell at rest is the same as
    // recomputing the squares one by one.
    auto atRest
        = [this](int x, int y) { return x >= 0 && y >= 0 && (slideX[CellIndex(x, y)] | slideY[CellIndex(x, y)]) == 0; };
    // Negative neighbours are not at rest by atRest, so row 0 and column 0 rely on their own cell.
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (atRest(x, y) || atRest(x - 1, y) || atRest(x, y - 1) || atRest(x - 1, y - 1))
                UpdateShadow(x, y);
    m_shadowsDirty = false;
}

void Playfield::UpdateEnemy(Effect& enemy)
{
    // Horizontal and vertical motion are checked separately, one pixel per update; a turn happens
    // only on a cell boundary, where the next cell is probed in the direction of travel.
    if (enemy.flags & DIR_RIGHT) {
        if (enemy.x % kCellSize != 0 || ProbeCell(*this, enemy.x / kCellSize + 1, enemy.y / kCellSize, DIR_RIGHT))
            ++enemy.x;
        else
            enemy.flags = (enemy.flags & ~DIR_RIGHT) | DIR_LEFT;
    } else if (enemy.flags & DIR_LEFT) {
        if (enemy.x % kCellSize != 0 || ProbeCell(*this, enemy.x / kCellSize - 1, enemy.y / kCellSize, DIR_LEFT))
            --enemy.x;
        else
            enemy.flags = (enemy.flags & ~DIR_LEFT) | DIR_RIGHT;
    }
    if (enemy.flags & DIR_DOWN) {
        if (enemy.y % kCellSize != 0 || ProbeCell(*this, enemy.x / kCellSize, enemy.y / kCellSize + 1, DIR_DOWN))
            ++enemy.y;
        else
            enemy.flags = (enemy.flags & ~DIR_DOWN) | DIR_UP;
    } else if (enemy.flags & DIR_UP) {
        if (enemy.y % kCellSize != 0 || ProbeCell(*this, enemy.x / kCellSize, enemy.y / kCellSize - 1, DIR_UP))
            --enemy.y;
        else
            enemy.flags = (enemy.flags & ~DIR_UP) | DIR_DOWN;
    }
    // The seven-frame animation advances every fourth tick.
    if (tick % 4 == 0)
        enemy.frame = static_cast<uint16_t>((enemy.frame + 1) % 7);
    if (std::abs(enemy.x + 10 - ballX) < 20 && std::abs(enemy.y + 10 - ballY) < 20)
        KillBall(); // may append to the effect list: the enemy reference is not used afterwards
}

void Playfield::UpdateEffects()
{
    // An index loop, because erasing shifts later effects and KillBall may append a burst, which
    // can move the whole vector.
    for (size_t n = 0; n < effects.size();) {
        bool remove = false;
        Effect& effect = effects[n];
        switch (effect.kind) {
        case EFFECT_BURST:
            if (tick % 4 == 0)
                ++effect.frame;
            remove = effect.frame >= 6;
            break;
        case EFFECT_ENEMY:
            // Enemies freeze while the level-complete count runs.
            if (complete == 0)
                UpdateEnemy(effect);
            break;
        case EFFECT_DEBRIS1:
        case EFFECT_DEBRIS2:
            if (tick % 4 == 0) {
                effect.frame = static_cast<uint16_t>((effect.frame + 1) % 3);
                ++effect.dy;
            }
            effect.x += effect.dx;
            effect.y += effect.dy;
            // Debris falls under a growing dy and is dropped once 40 pixels beyond the 0..679 by
            // 0..519 area.
            remove = effect.x < -40 || effect.x >= 680 || effect.y < -40 || effect.y >= 520;
            break;
        case EFFECT_SPARKLE:
            if (tick % 2 == 0)
                ++effect.frame;
            remove = effect.frame >= 8;
            break;
        default:
            break;
        }
        if (remove)
            effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(n));
        else
            ++n;
    }
}

void Playfield::SubStep()
{
    // Movement is 4 pixels per substep. On the steered axis the speed counts toward zero, so vx =
    // -5 moves 20 pixels and stops; on the bouncing axis it stays ±1. A blocked move is undone and
    // reverses: 5 on the steered axis, 1 on the other.
    if (vx < 0) {
        if (mode == 1)
            ++vx;
        ballX -= 4;
        if (!BallFits(ballX, ballY, DIR_LEFT)) {
            ballX += 4;
            vx = mode == 1 ? 5 : 1;
            PlaySound(GameSound::Thump);
        }
    } else if (vx > 0) {
        if (mode == 1)
            --vx;
        ballX += 4;
        if (!BallFits(ballX, ballY, DIR_RIGHT)) {
            ballX -= 4;
            vx = mode == 1 ? -5 : -1;
            PlaySound(GameSound::Thump);
        }
    }
    if (vy > 0) {
        if (mode == 0)
            --vy;
        ballY += 4;
        if (!BallFits(ballX, ballY, DIR_DOWN)) {
            ballY -= 4;
            vy = mode == 0 ? -5 : -1;
            PlaySound(GameSound::Thump);
        }
    } else if (vy < 0) {
        if (mode == 0)
            ++vy;
        ballY -= 4;
        if (!BallFits(ballX, ballY, DIR_UP)) {
            ballY += 4;
            vy = mode == 0 ? 5 : 1;
            PlaySound(GameSound::Thump);
        }
    }
}

void Playfield::UpdateRules()
{
    // Without an input host no key reads as pressed or held.
    const RulesInput* input = m_host.input;
    auto pressed = [input](int code) { return input != nullptr && input->WasPressed(code); };
    auto held = [input](int code) { return input != nullptr && input->IsDown(code); };

    // 1. The level message holds everything else.
    if (messageShowing) {
        ++messageTimer;
        if (messageTimer >= 100 || pressed(KEY_ESCAPE) || pressed(KEY_SPACE))
            messageShowing = 0;
        return;
    }
    // 2. Pause menu.
    if (pressed(KEY_ESCAPE)) {
        if (m_host.flow)
            m_host.flow->PushPauseMenu();
        return;
    }
    // 3. Start delay.
    if (startDelay > 0)
        --startDelay;
    // 4. Level complete: pay out the bonus, then wait 200 updates and go on.
    if (complete != 0) {
        if (complete == 1 && bonus > 0) {
            // The bonus pays in steps of 20, 5 or 1: 47 pays 20, 20, 5, 1, 1.
            const uint16_t pay = bonus >= 20 ? 20 : (bonus >= 5 ? 5 : 1);
            bonus = static_cast<uint16_t>(bonus - pay);
            score += pay;
            if (bonus == 0 && m_host.sound)
                m_host.sound->Stop(GameSound::BonusTick);
        } else {
            // The count toward 200 starts only once the bonus is empty.
            ++complete;
        }
        if (complete == 200) {
            // NextLevel false, or no flow host, ends the set: sounds stop and the mastered screen
            // shows.
            const bool next = m_host.flow != nullptr && m_host.flow->NextLevel(*this);
            if (!next) {
                if (m_host.sound)
                    m_host.sound->StopAll();
                if (m_host.flow)
                    m_host.flow->ShowMastered();
                return;
            }
        }
    }
    // 5. Death animation, then a life is lost.
    if (dying != 0) {
        ++dying;
        // Two hundred updates after the hit a life is lost; at zero lives the game-over screen
        // shows instead of a restart.
        if (dying == 200) {
            if (m_host.sound)
                m_host.sound->StopAll();
            --lives;
            if (lives == 0) {
                if (m_host.flow)
                    m_host.flow->ShowGameOver();
                return;
            }
            if (m_host.flow)
                m_host.flow->ReloadLevel(*this);
            else
                StartLevel();
        }
    }
    // 6. Sparkles.
    UpdateSparkles();
    // 7. Sliding blocks and the falling bonus.
    if (startDelay == 0 && complete == 0 && dying == 0) {
        UpdateSlides();
        // tick runs 0..767 and 768 is a multiple of 8, so the bonus drops every eighth update: 999
        // lasts 7992 updates.
        if (tick % 8 == 0 && bonus > 0)
            --bonus;
    }
    // 8. Effects.
    if (startDelay == 0)
        UpdateEffects();
    // 9. Steering.
    if (mode == 1) {
        // Steering only starts a move from rest on the steered axis; a key held during a move
        // changes nothing.
        if (held(controls.left) && vx == 0)
            vx = -5;
        if (held(controls.right) && vx == 0)
            vx = 5;
    } else {
        if (held(controls.up) && vy == 0)
            vy = -5;
        if (held(controls.down) && vy == 0)
            vy = 5;
    }
    // 10. Ball movement.
    if (complete == 0 && dying == 0 && startDelay == 0) {
        // playUpdates counts updates in which the ball could move, whether or not it did.
        ++playUpdates;
        SubStep();
        if (held(controls.speed))
            SubStep();
    }
    // 11. Completion; a level that had nothing to clear never completes.
    if (remaining == 0 && complete == 0 && counted != 0) {
        // complete = 1 starts the bonus payout in step 4 from the next update; levelBonus keeps
        // what was left for the banner.
        complete = 1;
        levelBonus = bonus;
        if (bonus != 0 && m_host.sound)
            m_host.sound->Loop(GameSound::BonusTick);
    }
}

namespace {

class Hasher {
public:
    void Add(uint64_t value)
    {
        // Each value is mixed into the running hash, so the order of Add calls changes the result.
        m_hash ^= value + 0x9E3779B97F4A7C15ULL + (m_hash << 6) + (m_hash >> 2);
        m_hash *= 0xFF51AFD7ED558CCDULL;
    }
    // Four independent lanes per 32 bytes keep the multiplies from waiting on each other.
    void AddBytes(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        uint64_t lane[4]
            = { 0x243F6A8885A308D3ULL, 0x13198A2E03707344ULL, 0xA4093822299F31D0ULL, 0x082EFA98EC4E6C89ULL };
        size_t n = 0;
        // Whole 32-byte blocks go through the four lanes; the remaining 8-byte words and the final
        // partial word are added one by one afterwards.
        for (; n + 32 <= size; n += 32) {
            for (int k = 0; k < 4; ++k) {
                uint64_t word;
                std::memcpy(&word, bytes + n + 8 * k, 8);
                lane[k] = (lane[k] ^ word) * 0x9FB21C651E98DF25ULL;
                lane[k] ^= lane[k] >> 29;
            }
        }
        for (const uint64_t value : lane)
            Add(value);
        for (; n + 8 <= size; n += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + n, 8);
            Add(word);
        }
        uint64_t rest = 0;
        // Copies the 0..7 trailing bytes into a zeroed word; mixing in size tells apart inputs
        // that differ only by trailing zero bytes.
        std::memcpy(&rest, bytes + n, size - n);
        Add(rest ^ size);
    }
    uint64_t Value() const { return m_hash ^ (m_hash >> 33); }

private:
    uint64_t m_hash = 0xCBF29CE484222325ULL;
};

} // namespace

uint64_t Playfield::Hash() const
{
    Hasher h;
    // Only fields that steer the rules go in; scalars are packed into 64-bit words, for example vx
    // in the low and vy in the high 32 bits, so vx = -5 adds 0xFFFFFFFB in the low half.
    h.AddBytes(level.cells, sizeof level.cells);
    h.AddBytes(slideX, sizeof slideX);
    h.AddBytes(slideY, sizeof slideY);
    h.AddBytes(keys, sizeof keys);
    h.Add(mode);
    h.Add(static_cast<uint32_t>(vx) | (static_cast<uint64_t>(static_cast<uint32_t>(vy)) << 32));
    h.Add(static_cast<uint32_t>(ballX) | (static_cast<uint64_t>(static_cast<uint32_t>(ballY)) << 32));
    // Packing: messageShowing in bits 0-7, messageTimer 8-23, startDelay 24-39, dying 40-55.
    h.Add(messageShowing | (uint64_t { messageTimer } << 8) | (uint64_t { startDelay } << 24)
        | (uint64_t { dying } << 40));
    h.Add(complete | (uint64_t { bonus } << 16) | (uint64_t { remaining } << 32) | (uint64_t { ballColour } << 48));
    h.Add(static_cast<uint32_t>(score) | (static_cast<uint64_t>(static_cast<uint32_t>(lives)) << 32));
    // The rules read tick only modulo 8, 4 or 2, so ticks that agree modulo 8 behave alike.
    h.Add(static_cast<uint64_t>(tick % 8));
    // Enemies are hashed in list order, with only position and direction flags; their animation
    // frame is left out.
    for (const Effect& e : effects)
        if (e.kind == EFFECT_ENEMY)
            h.Add(static_cast<uint64_t>(static_cast<uint32_t>(e.x)) | (static_cast<uint64_t>(e.y & 0xFFFF) << 32)
                | (static_cast<uint64_t>(e.flags & 0xFF) << 48));
    return h.Value();
}

bool Playfield::SameRulesState(const Playfield& o) const
{
    // Builds each side's enemy list from only kind, position and flags, so animation frames do not
    // make states differ.
    auto enemies = [](const Playfield& f) {
        std::vector<Effect> list;
        for (const Effect& e : f.effects)
            if (e.kind == EFFECT_ENEMY)
                list.push_back(Effect { e.kind, e.x, e.y, 0, 0, e.flags, 0, 0 });
        return list;
    };
    // counted is compared here as well, besides the fields Hash uses.
    return std::memcmp(level.cells, o.level.cells, sizeof level.cells) == 0
        && std::memcmp(slideX, o.slideX, sizeof slideX) == 0 && std::memcmp(slideY, o.slideY, sizeof slideY) == 0
        && std::memcmp(keys, o.keys, sizeof keys) == 0 && mode == o.mode && vx == o.vx && vy == o.vy && ballX == o.ballX
        && ballY == o.ballY && messageShowing == o.messageShowing && messageTimer == o.messageTimer
        && startDelay == o.startDelay && dying == o.dying && complete == o.complete && bonus == o.bonus
        && remaining == o.remaining && counted == o.counted && ballColour == o.ballColour && score == o.score
        && lives == o.lives && tick % 8 == o.tick % 8 && enemies(*this) == enemies(o);
}
