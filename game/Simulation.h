// Simulation: one level run headlessly, update by update, for the simulator tool, the solver and tests.
#pragma once

#include "game/InputScript.h"
#include "game/Playfield.h"

#include <array>
#include <cstdint>
#include <memory>

enum class SimOutcome {
    Running,
    Completed, // the completed level's 200 updates are over (the bonus is paid)
    Died, // the last life was lost
};
const char* SimOutcomeName(SimOutcome outcome); // "running", "completed", "died"

// Owns a playfield wired to an in-memory host: keys come from the mask given to Step,
// sounds are counted, a lost life reloads the level from the original record, and the
// end of the level or of the lives ends the run. Copies are independent runs (the copy's
// playfield is wired to the copy), so a search can branch on them; the original record
// is shared between copies.
class Simulation {
public:
    // seed: sparkle random numbers; lives: lives at the start (the game's 3, 5 or 10).
    explicit Simulation(const LevelRecord& level, uint64_t seed = 1, int32_t lives = 3);
    Simulation(const Simulation& other);
    Simulation& operator=(const Simulation& other);
    ~Simulation() = default;

    // StartLevel on a fresh copy of the level; false when it has no ball start (the run
    // is then not started and Step does nothing).
    bool Start();
    // One update with the given SimKey mask held, then the tick advances. Nothing happens
    // once the outcome is decided or when the level did not start.
    void Step(uint8_t keys);
    // Steps through the script (then without keys) until the outcome is decided or
    // maxUpdates updates have run in total.
    void Run(const InputScript& script, uint64_t maxUpdates);

    Playfield& Field() { return m_field; }
    const Playfield& Field() const { return m_field; }
    bool Started() const { return m_started; }
    SimOutcome Outcome() const { return m_outcome; }
    uint64_t Updates() const { return m_updates; }
    int32_t LivesLost() const { return m_livesLost; }
    uint32_t PauseRequests() const { return m_pauseRequests; }
    uint32_t SoundsPlayed(GameSound sound) const { return m_sounds[static_cast<int>(sound)]; }
    bool BonusTickLooping() const { return m_bonusLoop; }

    // Playfield::Hash plus the keys held in the last update (they decide which keys are
    // newly pressed next).
    uint64_t Hash() const;

private:
    class Host final : public RulesInput, public RulesSound, public RulesFlow {
    public:
        explicit Host(Simulation& sim)
            : m_sim(sim)
        {
        }
        bool IsDown(int code) const override;
        bool WasPressed(int code) const override;
        void Play(GameSound sound) override { ++m_sim.m_sounds[static_cast<int>(sound)]; }
        void Loop(GameSound sound) override;
        void Stop(GameSound sound) override;
        void StopAll() override { m_sim.m_bonusLoop = false; }
        void PushPauseMenu() override { ++m_sim.m_pauseRequests; }
        void ShowGameOver() override;
        void ShowMastered() override { }
        bool NextLevel(Playfield& field) override;
        void ReloadLevel(Playfield& field) override;

    private:
        static bool Held(uint8_t keys, const ControlKeys& controls, int code);
        Simulation& m_sim;
    };

    void Wire();

    std::shared_ptr<const LevelRecord> m_original;
    Playfield m_field;
    Host m_host { *this };
    uint8_t m_keys = 0;
    uint8_t m_previousKeys = 0;
    bool m_started = false;
    bool m_bonusLoop = false;
    SimOutcome m_outcome = SimOutcome::Running;
    uint64_t m_updates = 0;
    int32_t m_livesLost = 0;
    uint32_t m_pauseRequests = 0;
    std::array<uint32_t, static_cast<int>(GameSound::Count)> m_sounds {};
};

// Loads a level in either form: bytes holding a zero byte are a level file (short data
// reads as zeros), anything else is parsed as the text form. False with error set when
// the text does not parse.
bool LevelFromFileBytes(const std::string& bytes, LevelRecord& record, std::string& error);
