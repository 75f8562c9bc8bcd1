// RulesHost: the small interfaces through which the rules reach input, sound and the game's screens.
#pragma once

#include <cstdint>

class Playfield;

// The sounds the rules play; the application maps them to its sound-manager ids.
enum class GameSound : int { Block, Unlock, Color, Thump, BonusTick, DiskPush, Count };

// Key state of the current update step, by key code (input/InputRecord.h code space).
class RulesInput {
public:
    virtual ~RulesInput() = default;
    // The key is held during this update step.
    virtual bool IsDown(int code) const = 0;
    // The key went down since the previous update step.
    virtual bool WasPressed(int code) const = 0;
};

// Sound output. Play starts a sound once; Loop starts it repeating until Stop or StopAll.
class RulesSound {
public:
    virtual ~RulesSound() = default;
    virtual void Play(GameSound sound) = 0;
    virtual void Loop(GameSound sound) = 0;
    virtual void Stop(GameSound sound) = 0;
    virtual void StopAll() = 0;
};

// Screen changes and level changes the rules ask for. The rules call each of these from
// inside UpdateRules and end or continue the update as documented there.
class RulesFlow {
public:
    virtual ~RulesFlow() = default;
    // Escape was pressed while the level runs: put the pause menu over the game screen.
    virtual void PushPauseMenu() = 0;
    // The last life is gone: replace the game screen with the game-over screen.
    virtual void ShowGameOver() = 0;
    // NextLevel started no further level: replace the game screen with the end of the set
    // (the mastered screen, or the game-over screen when the next level cannot be played).
    virtual void ShowMastered() = 0;
    // A completed level's 200 updates are over: record the progress, load the next level
    // into the playfield and start it (GameProgress::AdvanceLevel). False when no next
    // level was started.
    virtual bool NextLevel(Playfield& field) = 0;
    // A life was lost and lives remain: load the current level again and start it.
    virtual void ReloadLevel(Playfield& field) = 0;
};

// Any pointer may be null: no keys held, silence, no screen changes. Without a flow a
// completed level counts as the last one and a reload restarts the board as it stands.
struct RulesHost {
    RulesInput* input = nullptr;
    RulesSound* sound = nullptr;
    RulesFlow* flow = nullptr;
};
