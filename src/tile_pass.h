#ifndef QUILDORN_TILE_PASS_H
#define QUILDORN_TILE_PASS_H

#include <allegro5/allegro.h>

// Visits the 48 tiles row by row: counts, turns and draws each from the
// value read at its visit, then runs the controls. A deal or clear made
// after one tile reaches only the tiles visited after it. Returns the
// number of tiles counted as turned.
int tile_pass(const ALLEGRO_KEYBOARD_STATE &key_state,
              const ALLEGRO_MOUSE_STATE &mouse_state,
              ALLEGRO_BITMAP *picture, bool &click_latch);

#endif
