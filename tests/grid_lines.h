// Finding the game's 12 grid lines in a frame, for the in-process drawing
// tests and the end-to-end tests alike.
#ifndef QUILDORN_TESTS_GRID_LINES_H
#define QUILDORN_TESTS_GRID_LINES_H

#include <functional>
#include <string>
#include <vector>

// The rows and the columns of a frame that are white across at least the
// share of it asked for, in order.
struct white_lines {
   std::vector<int> rows, columns;
   long pixels = 0;  // white pixels in the whole frame
};

white_lines find_white_lines(int width, int height,
                             const std::function<bool(int x, int y)> &white,
                             double row_share, double column_share);

// What keeps the lines from being the grid's: 5 rows and 7 columns, the
// k-th on the pixel just before or just after 100 k. Empty when they are.
std::string grid_line_faults(const white_lines &lines);

#endif
