// The deal and the clear of the tile grid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "tile_grids.h"

namespace {

// Deals until one deal starts and ends within the same whole second;
// returns that second.
time_t deal_within_one_second()
{
   for (;;) {
      const time_t before = time(NULL);
      shuffle_tiles();
      if (time(NULL) == before)
         return before;
   }
}

TEST(tile_grid, deal_draws_48_quarter_turns_row_by_row_from_the_whole_second)
{
   const time_t second = deal_within_one_second();
   srand(second);
   grid dealt;
   for (int row = 0; row < tile_rows; row++)
      for (int column = 0; column < tile_columns; column++)
         dealt[row][column] = rand() % 4;
   EXPECT_TRUE(same_grid(dealt, tile_turns));
   for (auto &row : tile_turns)
      for (signed char t : row) {
         EXPECT_GE(t, 0);
         EXPECT_LE(t, 3);
      }
}

TEST(tile_grid, deals_within_one_second_are_the_same_whatever_came_before)
{
   for (;;) {
      const time_t before = time(NULL);
      shuffle_tiles();
      grid first;
      memcpy(first, tile_turns, sizeof first);

      // Disturb the generator and the grid: the next deal must not care.
      srand(12345);
      for (int i = 0; i < 17; i++)
         rand();
      tile_turns[2][3] = (tile_turns[2][3] + 1) % 4;
      shuffle_tiles();
      if (time(NULL) != before)
         continue;
      EXPECT_TRUE(same_grid(first, tile_turns));
      return;
   }
}

TEST(tile_grid, clear_stands_every_tile_upright)
{
   for (int row = 0; row < tile_rows; row++)
      for (int column = 0; column < tile_columns; column++)
         tile_turns[row][column] = (row + column) % 4;
   clear_tiles();
   grid upright = {};
   EXPECT_TRUE(same_grid(upright, tile_turns));
   clear_tiles();
   EXPECT_TRUE(same_grid(upright, tile_turns));
}

}  // namespace
