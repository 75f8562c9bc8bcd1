// Simulation: the in-memory host and the step loop.
#include "game/Simulation.h"

#include "game/LevelText.h"
#include "input/InputRecord.h"

const char* SimOutcomeName(SimOutcome outcome)
{
    switch (outcome) {
    case SimOutcome::Running:
        return "running";
    case SimOutcome::Completed:
        return "completed";
    case SimOutcome::Died:
        return "died";
    }
    // Every listed outcome returns above. Only a value outside the enum reaches this empty string.
    return "";
}

// The record is held as a shared, unchangeable copy. Start and ReloadLevel restore the level from
// it, and copies of this Simulation share it rather than duplicating it.
Simulation::Simulation(const LevelRecord& level, uint64_t seed, int32_t lives)
    : m_original(std::make_shared<const LevelRecord>(level))
{
    m_field.level = level;
    m_field.random.Seed(seed);
    m_field.lives = lives;
    Wire();
}

// Every member except m_host is copied. m_host is built by its initializer to refer to this
// object, and Wire then points the copied playfield's host at it; without that, the copy's rules
// would still read the keys of other and count into its state.
Simulation::Simulation(const Simulation& other)
    : m_original(other.m_original)
    , m_field(other.m_field)
    , m_keys(other.m_keys)
    , m_previousKeys(other.m_previousKeys)
    , m_started(other.m_started)
    , m_bonusLoop(other.m_bonusLoop)
    , m_outcome(other.m_outcome)
    , m_updates(other.m_updates)
    , m_livesLost(other.m_livesLost)
    , m_pauseRequests(other.m_pauseRequests)
    , m_sounds(other.m_sounds)
{
    Wire();
}

Simulation& Simulation::operator=(const Simulation& other)
{
    if (this != &other) {
        m_original = other.m_original;
        m_field = other.m_field;
        m_keys = other.m_keys;
        m_previousKeys = other.m_previousKeys;
        m_started = other.m_started;
        m_bonusLoop = other.m_bonusLoop;
        m_outcome = other.m_outcome;
        m_updates = other.m_updates;
        m_livesLost = other.m_livesLost;
        m_pauseRequests = other.m_pauseRequests;
        m_sounds = other.m_sounds;
        // As in the copy constructor, the playfield taken from other must be rewired to this
        // object's host.
        Wire();
    }
    return *this;
}

void Simulation::Wire()
{
    m_field.SetHost(RulesHost { &m_host, &m_host, &m_host });
}

bool Simulation::Start()
{
    // Restoring the level from the original and clearing the score lets Start begin a fresh run
    // even after steps have changed the field.
    m_field.level = *m_original;
    m_field.score = 0;
    m_started = m_field.StartLevel();
    return m_started;
}

void Simulation::Step(uint8_t keys)
{
    if (!m_started || m_outcome != SimOutcome::Running)
        return;
    // The keys of the last update are kept so that WasPressed treats a key as pressed only in the
    // first update it is held.
    m_previousKeys = m_keys;
    m_keys = keys;
    m_field.UpdateRules();
    m_field.AdvanceTick();
    ++m_updates;
}

void Simulation::Run(const InputScript& script, uint64_t maxUpdates)
{
    for (const InputScript::Run& run : script.runs)
        for (uint32_t n = 0; n < run.count; ++n) {
            // The checks come before each step, so the rest of a script is ignored once the
            // outcome is decided or the update limit is reached.
            if (m_outcome != SimOutcome::Running || m_updates >= maxUpdates || !m_started)
                return;
            Step(run.keys);
        }
    while (m_outcome == SimOutcome::Running && m_updates < maxUpdates && m_started)
        Step(0);
}

uint64_t Simulation::Hash() const
{
    // Two states that differ only in held keys can behave differently next update. Multiplying the
    // key byte by a large odd constant spreads it over the hash.
    return m_field.Hash() ^ (uint64_t { m_keys } * 0x9E3779B97F4A7C15ULL);
}

bool Simulation::Host::Held(uint8_t keys, const ControlKeys& controls, int code)
{
    // Each SimKey bit matches one configured control, while Escape and Space match fixed key
    // codes. For example, with keys SIM_LEFT|SIM_SPEED, IsDown(controls.left) is true and
    // IsDown(controls.up) is false.
    return ((keys & SIM_LEFT) && code == controls.left) || ((keys & SIM_RIGHT) && code == controls.right)
        || ((keys & SIM_UP) && code == controls.up) || ((keys & SIM_DOWN) && code == controls.down)
        || ((keys & SIM_SPEED) && code == controls.speed) || ((keys & SIM_ESCAPE) && code == KEY_ESCAPE)
        || ((keys & SIM_SPACE) && code == KEY_SPACE);
}

bool Simulation::Host::IsDown(int code) const
{
    return Held(m_sim.m_keys, m_sim.m_field.controls, code);
}

bool Simulation::Host::WasPressed(int code) const
{
    return Held(m_sim.m_keys, m_sim.m_field.controls, code)
        && !Held(m_sim.m_previousKeys, m_sim.m_field.controls, code);
}

void Simulation::Host::Loop(GameSound sound)
{
    // A looped sound is counted once per Loop call, not once per update it would play.
    ++m_sim.m_sounds[static_cast<int>(sound)];
    if (sound == GameSound::BonusTick)
        m_sim.m_bonusLoop = true;
}

void Simulation::Host::Stop(GameSound sound)
{
    if (sound == GameSound::BonusTick)
        m_sim.m_bonusLoop = false;
}

void Simulation::Host::ShowGameOver()
{
    // The game-over screen counts the last life as lost and ends the run; Step then does nothing
    // more.
    ++m_sim.m_livesLost;
    m_sim.m_outcome = SimOutcome::Died;
}

bool Simulation::Host::NextLevel(Playfield&)
{
    // Marking the outcome Completed stops further Step calls.
    m_sim.m_outcome = SimOutcome::Completed;
    return false;
}

void Simulation::Host::ReloadLevel(Playfield& field)
{
    ++m_sim.m_livesLost;
    // After a lost life the level comes back from the original record, so blocks pushed or removed
    // before the loss are restored.
    field.level = *m_sim.m_original;
    field.StartLevel();
}

bool LevelFromFileBytes(const std::string& bytes, LevelRecord& record, std::string& error)
{
    error.clear();
    // A zero byte marks the binary level file form. Otherwise the bytes are taken as text.
    if (bytes.find('\0') != std::string::npos) {
        record = LevelRecordFromBytes(bytes);
        return true;
    }
    return ParseLevelText(bytes, record, error);
}
