#ifndef QUILDORN_TILE_TURNING_H
#define QUILDORN_TILE_TURNING_H

#include <allegro5/allegro.h>

// Bits of ALLEGRO_MOUSE_STATE.buttons.
const int left_button = 1;
const int right_button = 2;
const int middle_button = 4;

// True when the pointer lies on the tile whose top left corner is
// (left, top). Both edges count, so neighbours share their common edge.
bool pointer_on_tile(int x, int y, int left, int top);

// The left button's turn of one tile within the frame's tile pass, made
// after the tile's count and before its draw, so tile still holds the
// value its visit read. click_latch keeps one press from turning more
// than one tile once; only a frame with no button, or the right one
// alone, frees it.
void turn_tile(signed char &tile, int left, int top,
               const ALLEGRO_MOUSE_STATE &mouse_state, bool &click_latch);

#endif
