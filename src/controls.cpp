/*
 * Turns one frame's keyboard and mouse snapshots into held_controls, then acts on them each time
 * control_step runs: dealing, the credit, standing tiles upright and the grid lines.
 */
#include "controls.h"

#include "board_drawing.h"
#include "screen_texts.h"
#include "tile_grid.h"
#include "tile_turning.h"

held_controls read_controls(const ALLEGRO_KEYBOARD_STATE &key_state,
                            int buttons)
{
   held_controls held;
   held.deal = (buttons & middle_button) ||
               al_key_down(&key_state, ALLEGRO_KEY_SPACE);
   held.credit = al_key_down(&key_state, ALLEGRO_KEY_F1);
   held.upright = al_key_down(&key_state, ALLEGRO_KEY_ENTER);
   held.grid_lines = (buttons & right_button) != 0;
   return held;
}

void control_step(const held_controls &held)
{
   if (held.deal)
      shuffle_tiles();
   if (held.credit)
      draw_credit();
   // Runs after the deal, so with Space and Enter both held, the tiles visited after this step end
   // up upright.
   if (held.upright)
      clear_tiles();
   if (held.grid_lines)
      draw_grid_lines();
}
