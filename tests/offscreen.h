// Drawing with the real library onto an off-screen 800 x 600 frame.
#ifndef QUILDORN_TESTS_OFFSCREEN_H
#define QUILDORN_TESTS_OFFSCREEN_H

#include <allegro5/allegro.h>

#include "grid_lines.h"

struct rgb {
   int r, g, b;
};

// Starts the library and its drawing addons, without a display, with
// memory bitmaps, and loads the game's font from the source tree.
void start_offscreen_library();

// An 800 x 600 picture whose every pixel names its own place, so a drawn
// pixel tells which picture pixel it came from.
ALLEGRO_BITMAP *make_place_picture(int width = 800, int height = 600);

// Where in the picture a pixel drawn from make_place_picture came from.
void place_of(rgb pixel, int &x, int &y);

rgb pixel_at(ALLEGRO_BITMAP *bitmap, int x, int y);

bool same_pixels(ALLEGRO_BITMAP *a, ALLEGRO_BITMAP *b);

bool same_colour(rgb a, rgb b);

// The game's background grey, as a pixel of it reads.
rgb background_rgb();

// The rows and columns of the frame that are pure white from end to end.
white_lines frame_white_lines(ALLEGRO_BITMAP *frame);

// Marks a key as held in a keyboard snapshot, as the keyboard driver does.
void hold_key(ALLEGRO_KEYBOARD_STATE &key_state, int keycode);

#endif
