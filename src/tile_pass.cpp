/*
 * Counts, turns and draws every tile once per frame, running the controls after each tile.
 */
#include "tile_pass.h"

#include "board_drawing.h"
#include "controls.h"
#include "tile_grid.h"
#include "tile_turning.h"

int tile_pass(const ALLEGRO_KEYBOARD_STATE &key_state,
              const ALLEGRO_MOUSE_STATE &mouse_state,
              ALLEGRO_BITMAP *picture, bool &click_latch)
{
   const held_controls held = read_controls(key_state, mouse_state.buttons);
   int turned_count = 0;
   for (int y = 0; y < board_height; y += tile_size) {
      for (int x = 0; x < board_width; x += tile_size) {
         // Pixel corner to cell: x = 300, y = 200 is row 2, column 3.
         signed char &tile = tile_turns[y / tile_size][x / tile_size];
         // t keeps the visit's value, so a click made now is counted and shown only from the next
         // frame.
         const signed char t = tile;
         if (t != 0)
            turned_count++;
         turn_tile(tile, x, y, mouse_state, click_latch);
         draw_tile(picture, x, y, t);
         control_step(held);
      }
   }
   return turned_count;
}
