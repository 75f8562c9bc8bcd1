// ShadowTile: the shaded parts of each shadow variant.
#include "graphics/ShadowTile.h"

#include "graphics/ContextDescriptor.h"
#include "graphics/Image.h"

#include <vector>

void ShadeTile(CImage& tile, int variant)
{
    struct Part {
        int32_t x, y, w, h;
    };
    // Indexed by variant - 1. Each part is a rectangle in tile pixels: the 40 × 40 tile in
    // 20-pixel quarters or halves.
    static const std::vector<Part> kParts[7] = {
        { { 20, 0, 20, 20 } },
        { { 0, 0, 40, 20 } },
        { { 0, 0, 20, 20 } },
        { { 0, 0, 20, 40 } },
        { { 0, 20, 20, 20 } },
        { { 20, 0, 20, 20 }, { 0, 20, 20, 20 } },
        { { 0, 0, 20, 20 }, { 20, 0, 20, 20 }, { 0, 20, 20, 20 } },
    };
    // Other variant numbers leave the tile unchanged.
    if (variant < 1 || variant > 7)
        return;
    // Each part gets colour 0 at alpha 64 through a context drawing on the tile.
    CContextDescriptor context(&tile, nullptr);
    for (const Part& part : kParts[variant - 1])
        context.FillAreaAlpha(part.x, part.y, part.w, part.h, 0, 64);
}
