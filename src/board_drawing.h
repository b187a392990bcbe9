#ifndef QUILDORN_BOARD_DRAWING_H
#define QUILDORN_BOARD_DRAWING_H

#include <allegro5/allegro.h>

const int board_width = 800;
const int board_height = 600;

// The angle a tile is drawn at: 1.57 radians per quarter turn, so a
// turned tile stands a hair short of its exact quarter turns.
float tile_angle(signed char t);

// The grey behind the board, shown before the first frame and wherever
// no tile is drawn.
ALLEGRO_COLOR background_grey();

// Wipes the frame to the grey of the background.
void clear_frame();

// Draws the picture's square at (x, y) in place, turned about its centre.
void draw_tile(ALLEGRO_BITMAP *picture, int x, int y, signed char t);

// Twelve white lines along the boundaries between the tiles.
void draw_grid_lines();

// A picture smaller than the board would leave the rest of its tiles
// undefined; this returns an 800 x 600 copy, grey where the picture ends,
// and frees the original. A picture of full size comes back as it is.
ALLEGRO_BITMAP *fit_picture_to_board(ALLEGRO_BITMAP *picture);

#endif
