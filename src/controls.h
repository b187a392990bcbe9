#ifndef QUILDORN_CONTROLS_H
#define QUILDORN_CONTROLS_H

#include <allegro5/allegro.h>

// The controls held in the frame's snapshots. Each acts while held, not
// on its press, and after every tile of the pass.
struct held_controls {
   bool deal;        // middle button, else Space
   bool credit;      // F1
   bool upright;     // the main Enter key; the keypad's does nothing
   bool grid_lines;  // right button
};

held_controls read_controls(const ALLEGRO_KEYBOARD_STATE &key_state,
                            int buttons);

// The control step that follows each tile's draw.
void control_step(const held_controls &held);

#endif
