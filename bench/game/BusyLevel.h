// BusyLevel: the level the rules' benchmarks play - enemies, pushable blocks, and a block out of reach.
#pragma once

// The ball bounces among rows of red pushable blocks; four enemies (two of them diagonal)
// roam a closed room below; a red block out of reach keeps the level running.
inline const char* const kBusyLevel = R"(
colour red
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. Pr .. Pr .. Pr .. Pr .. Pr .. Pr .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. Pr .. Pr .. Pr .. Pr .. Pr .. Pr .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## E> .. .. .. .. .. .. .. .. .. .. .. .. E< ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## E9 .. .. .. .. .. .. .. .. .. .. .. .. E7 ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## Br ##
)";
