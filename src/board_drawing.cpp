/*
 * Draws the board. Each frame is cleared to grey. Each tile is drawn as the tile_size square of
 * the picture at that same spot, rotated about its own centre. White lines mark the tile
 * boundaries. A picture smaller than the board is padded out to it.
 */
#include "board_drawing.h"

#include <allegro5/allegro_primitives.h>

#include "tile_grid.h"

ALLEGRO_COLOR background_grey()
{
   return al_map_rgb(128, 128, 128);
}

float tile_angle(signed char t)
{
   // t counts quarter turns of about 1.57 radians each, so t = 2 gives 3.14.
   return t * 1.57;
}

void clear_frame()
{
   al_clear_to_color(background_grey());
}

void draw_tile(ALLEGRO_BITMAP *picture, int x, int y, signed char t)
{
   // half is both the pivot inside the region and the offset added to the destination, so each
   // tile turns about its centre and stays in place.
   const float half = tile_size / 2;
   al_draw_tinted_scaled_rotated_bitmap_region(
      picture, x, y, tile_size, tile_size, al_map_rgb(255, 255, 255),
      half, half, x + half, y + half, 1.0, 1.0, tile_angle(t), 0);
}

void draw_grid_lines()
{
   ALLEGRO_COLOR white = al_map_rgb_f(1.0, 1.0, 1.0);
   for (int k = 1; k < tile_rows; k++)
      al_draw_line(0, tile_size * k, board_width, tile_size * k, white, 1.0);
   for (int k = 1; k < tile_columns; k++)
      al_draw_line(tile_size * k, board_height, tile_size * k, 0, white, 1.0);
}

ALLEGRO_BITMAP *fit_picture_to_board(ALLEGRO_BITMAP *picture)
{
   // The picture is kept as it is only when it covers the board in both width and height.
   if (al_get_bitmap_width(picture) >= board_width &&
       al_get_bitmap_height(picture) >= board_height)
      return picture;

   ALLEGRO_BITMAP *board = al_create_bitmap(board_width, board_height);
   if (!board)
      return picture;
   ALLEGRO_STATE state;
   al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
   al_set_target_bitmap(board);
   al_clear_to_color(background_grey());
   al_draw_bitmap(picture, 0, 0, 0);
   al_restore_state(&state);
   // The picture passed in is freed once replaced. If the new bitmap cannot be made, the caller
   // keeps the original instead.
   al_destroy_bitmap(picture);
   return board;
}
