// CellPicture: the cell code, slide and shadow to a tile.
#include "game/CellPicture.h"

#include "game/LevelRecord.h"

// A sliding cell shows as empty whatever its code; the shadow number then picks the variant, and 0
// gives the plain background tile.
CellPicture CellPictureOf(uint16_t code, uint16_t shadow, bool sliding, bool greyAsWall)
{
    if (code == CELL_EMPTY || sliding) {
        if (shadow == 0)
            return { CellPicture::Kind::Block, CELL_EMPTY, false };
        return { CellPicture::Kind::Shadow, shadow, false };
    }
    if (code == CELL_GREY && greyAsWall)
        return { CellPicture::Kind::Block, CELL_WALL, true };
    return { CellPicture::Kind::Block, TileForCode(code), false };
}
