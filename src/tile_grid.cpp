/*
 * Keeps the quarter turns of the board's tiles, dealt at random or reset to upright.
 */
#include "tile_grid.h"

#include <cstdlib>
#include <ctime>

signed char tile_turns[tile_rows][tile_columns];

void shuffle_tiles()
{
   srand(time(NULL));
   for (int row = 0; row < tile_rows; row++)
      for (int column = 0; column < tile_columns; column++)
         tile_turns[row][column] = rand() % 4;
}

void clear_tiles()
{
   for (int row = 0; row < tile_rows; row++)
      for (int column = 0; column < tile_columns; column++)
         tile_turns[row][column] = 0;
}
