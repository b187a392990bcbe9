#ifndef QUILDORN_TILE_GRID_H
#define QUILDORN_TILE_GRID_H

// The puzzle's whole state: the quarter turns of each of the 48 tiles.
const int tile_rows = 6;
const int tile_columns = 8;
const int tile_size = 100;

// Row r, column c is the tile whose top left corner is (100 c, 100 r);
// 0 is upright, 1 to 3 are that many quarter turns clockwise.
extern signed char tile_turns[tile_rows][tile_columns];

// Deals a new puzzle. The generator is seeded with the current whole
// second on every call, so deals within one second are all the same.
void shuffle_tiles();

// Stands every tile upright.
void clear_tiles();

#endif
