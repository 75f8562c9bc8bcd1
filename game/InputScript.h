// InputScript: which keys are held on which update, as the simulator, the solver and test drivers replay it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Logical keys of a script. The simulation maps the first five to the control keys and
// escape / space to KEY_ESCAPE and KEY_SPACE.
enum SimKey : uint8_t {
    SIM_LEFT = 1,
    SIM_RIGHT = 2,
    SIM_UP = 4,
    SIM_DOWN = 8,
    SIM_SPEED = 16,
    SIM_ESCAPE = 32,
    SIM_SPACE = 64,
};

// Text form (docs/simulator.md): one run per line, "<count> <key> <key> ..." holding the
// keys for count updates, "-" for none; ';' starts a comment.
struct InputScript {
    struct Run {
        uint32_t count = 0;
        uint8_t keys = 0;
        bool operator==(const Run&) const = default;
    };
    std::vector<Run> runs;

    // Appends count updates with the keys held, joining an equal previous run.
    void Append(uint8_t keys, uint32_t count = 1);
    uint64_t TotalUpdates() const;
    // The keys of every update in order.
    std::vector<uint8_t> Expand() const;
};

// Parses the text form. On failure returns false with error "line N: ...". The total is
// limited to 100 million updates.
bool ParseInputScript(const std::string& text, InputScript& script, std::string& error);
std::string InputScriptToText(const InputScript& script);
// "left+speed" style names of a key set, "-" when empty.
std::string SimKeyNames(uint8_t keys);
