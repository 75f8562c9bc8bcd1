// Playfield: the board, its level record and the complete run-time state of the rules.
#pragma once

#include "game/Effect.h"
#include "game/LevelRecord.h"
#include "game/RulesHost.h"
#include "input/InputRecord.h"

#include <cstdint>
#include <string>
#include <vector>

class Stream;

// Steering keys (key codes) the rules read.
struct ControlKeys {
    int32_t left = KEY_LEFT;
    int32_t right = KEY_RIGHT;
    int32_t up = KEY_UP;
    int32_t down = KEY_DOWN;
    int32_t speed = KEY_SPACE;

    bool operator==(const ControlKeys&) const = default;
};

// The sparkles' random numbers: a small seedable generator (xorshift64*), part of the
// state so that a run replays exactly from the same seed.
class RulesRandom {
public:
    explicit RulesRandom(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t Next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return static_cast<uint32_t>((m_state * 0x2545F4914F6CDD1DULL) >> 33);
    }
    uint64_t State() const { return m_state; }
    bool operator==(const RulesRandom&) const = default;

private:
    uint64_t m_state = 1;
};

// Everything the rules read and change is a plain member, so that the state can be
// copied (the solver branches on copies), compared and hashed. The game screen, the
// renderer and the editor read and set the members directly.
//
// The host interfaces are not owned; a copy uses the same host as the original.
//
// Score and lives are kept here rather than in the game's variable store so that the
// rules stay self-contained; the application copies them to and from the store's
// "score" and "leben" around each update (GameProgress::PullCounters / PushCounters).
class Playfield {
public:
    Playfield();

    // ---- level record ----
    // Change cells through SetCell while a level runs: the shadow update relies on it.
    LevelRecord level;

    // ---- run-time state kept with the grid ----
    std::vector<Effect> effects;
    uint8_t keys[COLOUR_COUNT] = {}; // key of colour k collected
    uint8_t mode = 1; // 1: steer horizontally, bounce vertically; 0: the reverse
    int32_t vx = 0;
    int32_t vy = 0;
    // Pixels; a pushed block is drawn at its cell plus this offset. Written through
    // SetSlide, so that the update step knows that blocks slide.
    int32_t slideX[kCellCount] = {};
    int32_t slideY[kCellCount] = {};
    uint16_t shadow[kCellCount] = {}; // 0..7, the darkened parts of an empty cell

    // ---- game-screen state ----
    int32_t ballX = -1; // top-left corner of the 20 x 20 ball, board pixels
    int32_t ballY = -1;
    uint8_t messageShowing = 0;
    uint16_t messageTimer = 0;
    uint16_t startDelay = 0;
    uint16_t dying = 0; // 0 alive, else updates since the ball was killed
    uint16_t complete = 0; // 0 running, 1 paying the bonus, then counts to 200
    uint16_t bonus = 999;
    uint16_t remaining = 0;
    // Blocks counted at level start. A level that had none is never complete: clearing
    // nothing must not earn the bonus or a place in the set's progress.
    uint16_t counted = 0;
    // The level's own figures for the level-complete banner; they never steer the rules.
    int32_t levelStartScore = 0; // score when the level last started
    uint16_t levelBonus = 0; // bonus left when the last block went
    uint32_t playUpdates = 0; // updates in which the ball could move

    // ---- game state shared with the application ----
    uint16_t ballColour = 0;
    int32_t score = 0;
    int32_t lives = 0;
    int32_t tick = 0; // the game's update counter 0..767; AdvanceTick after every update step
    ControlKeys controls;
    RulesRandom random;

    // ---- level files ----

    // All 176 cell codes := 0; the rest of the record stays.
    void Clear();
    // Clear, empty message, then reads level%02d.dat of the set folder over the record.
    // A missing or short file is not an error: what was read replaces the start of the
    // record and the start colour and reserved bytes keep their values otherwise. False
    // when the file could not be opened, or the set name is refused (SafeName.h).
    [[nodiscard]] bool LoadLevel(const std::string& set, int number);
    // The same from a stream; returns the number of bytes read.
    [[nodiscard]] uint32_t LoadLevel(Stream& stream);
    // Creates or replaces level%02d.dat of the set folder in the user folder (UserFolder.h).
    // False when the set name is refused or the file could not be written.
    [[nodiscard]] static bool SaveLevel(const std::string& set, int number, const LevelRecord& record);
    // Creates the set folder in the user folder, setinfo.dat dated today and an empty level 1.
    // False when the name is refused, a set of that name exists (in the user folder or the
    // installed data) or its folder cannot be created, or setinfo.dat cannot be written.
    [[nodiscard]] static bool CreateSet(const std::string& set, const std::string& text);
    // "<set>\levelNN.dat" (relative to a data folder).
    static std::string LevelName(const std::string& set, int number);
    // The level file to read: the user folder's when it exists, else the installed one.
    static std::string LevelPath(const std::string& set, int number);

    // ---- board ----
    // Cell code at (x, y); outside the board reads as a wall.
    uint16_t CellAt(int x, int y) const;
    // Sets a cell; ignored outside the board.
    void SetCell(int x, int y, uint16_t code);
    // Sets the slide offsets of a cell (index as CellIndex).
    void SetSlide(int index, int32_t dx, int32_t dy)
    {
        slideX[index] = dx;
        slideY[index] = dy;
        m_sliding = true;
        m_shadowsDirty = true;
    }
    // Appends an effect (frame 0, colour 0, flags 2, dx = dy = 0) and returns it. The
    // reference is valid until the next change of the list.
    Effect& AddEffect(int32_t x, int32_t y, int32_t kind);

    // ---- rules (PlayfieldRules.cpp) ----
    void SetHost(const RulesHost& host) { m_host = host; }
    const RulesHost& Host() const { return m_host; }

    // Level-start scan: resets the run-time state, takes ball and enemies off the grid,
    // counts the blocks and computes the shadows. False when there is no ball start. A
    // level without counted blocks starts, but never completes (see counted).
    bool StartLevel();
    // Is cell (x, y) free for something moving in direction dir (Direction)? With act 1
    // the ball touches the cell and its action happens; with act 0 nothing changes.
    bool HitTest(int x, int y, int act, int dir);
    // Ball-sized test at (px, py): touches every covered cell; true only when all are free.
    bool BallFits(int32_t px, int32_t py, int dir);
    // Starts the ball's death (only while alive).
    void KillBall();
    // One update of the running level.
    void UpdateRules();
    // tick := (tick + 1) mod 768; the host's update loop calls it after every update step.
    void AdvanceTick() { tick = (tick + 1) % 768; }

    // Shadow type of one cell from its neighbours (only when the cell is free).
    void UpdateShadow(int x, int y);
    // Shadows of (x, y), (x+1, y), (x, y+1), (x+1, y+1).
    void UpdateSquare(int x, int y);
    // Shadows of every cell, column by column.
    void UpdateAllShadows();

    // Hash of everything that decides how the rules go on: grid, slide offsets, keys, mode,
    // velocities, ball, counters, score, lives, enemies and tick mod 8. Shadows, bursts,
    // debris, sparkles, enemy animation frames and the random state only change pictures.
    uint64_t Hash() const;
    // Equality under the same view as Hash.
    bool SameRulesState(const Playfield& other) const;

private:
    // Writes a cell and remembers that the shadows may have changed.
    void PutCell(int index, uint16_t code)
    {
        level.cells[index] = code;
        m_shadowsDirty = true;
    }
    bool Probe(int x, int y) { return HitTest(x, y, 0, DIR_NONE); }
    bool CellAction(int x, int y, int dir);
    void Push(int x, int y, int dir);
    void Burst(int x, int y, uint16_t colour);
    void UpdateSparkles();
    void UpdateSlides();
    void UpdateEffects();
    void UpdateEnemy(Effect& enemy);
    void SubStep();
    void PlaySound(GameSound sound);

    RulesHost m_host;
    // Cells or slide offsets changed since the last shadow pass of the slide update.
    bool m_shadowsDirty = true;
    // Some slide offset may be nonzero.
    bool m_sliding = false;
};

// The process-wide playfield of the game, created on first use.
Playfield& ThePlayfield();
