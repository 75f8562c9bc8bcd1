// The per-depth routine tables of CContextDescriptor and the row kernels behind them.
#pragma once

#include "graphics/ContextDescriptor.h"

#include <cstddef>
#include <cstdint>

// Fills the slots for a depth (1, 4, 8, 15, 16, 24, 32); other depths leave them untouched.
// AreaAlpha is set for every depth (the slow routine below 15 bits).
void SetupContextRoutines(ContextRoutines& routines, uint32_t depth);

// Clips a copy of (sx, sy, w, h) to (dx, dy) against the source's, then the destination's clip
// rectangle. False when nothing is left.
bool ClipContextCopy(const CContextDescriptor& src, const CContextDescriptor& dst, int32_t& sx, int32_t& sy, int32_t& w,
    int32_t& h, int32_t& dx, int32_t& dy);
