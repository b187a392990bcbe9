// Boards of tile values in the in-process tests, and their comparison
// with both boards shown when they differ.
#ifndef QUILDORN_TESTS_TILE_GRIDS_H
#define QUILDORN_TESTS_TILE_GRIDS_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tile_grid.h"

typedef signed char grid[tile_rows][tile_columns];

// Six lines of eight values.
inline std::string grid_text(const grid &values)
{
   std::string text;
   for (const auto &row : values) {
      for (signed char t : row)
         text += " " + std::to_string(t);
      text += '\n';
   }
   return text;
}

// EXPECT_TRUE(same_grid(want, tile_turns)) shows both grids on failure.
inline ::testing::AssertionResult same_grid(const grid &want, const grid &got)
{
   if (memcmp(want, got, sizeof(grid)) == 0)
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure()
          << "wanted\n" << grid_text(want) << "got\n" << grid_text(got);
}

#endif
