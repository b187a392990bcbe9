/*
 * Gives one quarter turn per left press to the tile under the pointer.
 */
#include "tile_turning.h"

#include "tile_grid.h"

bool pointer_on_tile(int x, int y, int left, int top)
{
   // x = 100 matches both left 0 and left 100; the tile visited first turns and sets the latch, so
   // the other stays.
   return left <= x && x <= left + tile_size &&
          top <= y && y <= top + tile_size;
}

void turn_tile(signed char &tile, int left, int top,
               const ALLEGRO_MOUSE_STATE &mouse_state, bool &click_latch)
{
   if (mouse_state.buttons & left_button) {
      if (pointer_on_tile(mouse_state.x, mouse_state.y, left, top) &&
          !click_latch) {
         tile++;
         click_latch = true;
      }
      // 3 plus one wraps to 0, upright.
      if (tile > 3)
         tile = 0;
   }
   else if (mouse_state.buttons == 0 || mouse_state.buttons == right_button) {
      // The whole word: the middle button held keeps the latch set.
      click_latch = false;
   }
}
