// ShadowTile: an empty cell's tile darkened where the walls above and to the left cast their shadow.
#pragma once

class CImage;

// Darkens the parts of the 40 x 40 tile that shadow variant v (1..7, the playfield's shadow
// types) covers, black at alpha 64. Blending works on 15- and 16-bit pictures only; others and
// other variants stay as they are.
void ShadeTile(CImage& tile, int variant);
