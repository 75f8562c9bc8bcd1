// Verify: zonderik-sim --verify, the replay of a recorded run file against its level.
#pragma once

// True when the arguments ask for --verify.
bool WantsVerify(int argc, char** argv);
// zonderik-sim --verify RUNFILE [--level FILE] [--data DIR]; the exit status.
int VerifyMain(int argc, char** argv);
