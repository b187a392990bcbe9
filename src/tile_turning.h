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

// One tile's count, hit test and turn within the frame's tile pass.
// t is the tile's value as its visit read it; tile is its stored value.
// click_latch keeps one press from turning more than one tile once.
void count_and_turn(signed char &tile, signed char t, int left, int top,
                    const ALLEGRO_MOUSE_STATE &mouse_state,
                    bool &click_latch, int &turned_count);

#endif
