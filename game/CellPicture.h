// CellPicture: which tile a board cell shows, for every picture of a board (the game's screens, the server's).
#pragma once

#include <cstdint>

// A block tile by number (0..77, the tile sheet's order; 0 is the empty cell's background) or
// a shadow variant (1..7) of the empty cell's tile.
struct CellPicture {
    enum class Kind { Block, Shadow };
    Kind kind = Kind::Block;
    uint16_t number = 0;
    bool greyAsWall = false; // a grey block drawn as the wall tile (the running game hides it)
};

// Empty and sliding cells show the background with their shadow (0: none); the grey block shows
// the wall tile when greyAsWall; codes without a tile of their own (above 77) the wall tile.
CellPicture CellPictureOf(uint16_t code, uint16_t shadow, bool sliding, bool greyAsWall);
