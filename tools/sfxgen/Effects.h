// Effects: the game's nine sound effects, each made from the synthesiser's parts.
#pragma once

#include "tools/sfxgen/Synth.h"

#include <string>
#include <vector>

struct Effect {
    std::string name; // file name inside sfx/, e.g. "block.wav"
    Samples samples;
};

// All nine effects. bonustick.wav is a loop: it starts and ends in silence so it repeats
// without a click.
std::vector<Effect> MakeEffects();
