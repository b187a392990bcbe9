/*
 * Finds the white rows and columns of a frame and checks them against the tile grid.
 * find_white_lines asks the white predicate about each pixel once, counting per row and per
 * column. A row is kept when its count reaches row_share of the width, a column when it reaches
 * column_share of the height, and pixels totals every white pixel. grid_line_faults then checks
 * the kept lines against 5 rows and 7 columns on 100-pixel boundaries.
 */
#include "grid_lines.h"

white_lines find_white_lines(int width, int height,
                             const std::function<bool(int x, int y)> &white,
                             double row_share, double column_share)
{
   white_lines lines;
   std::vector<int> in_column(size_t(width), 0);
   for (int y = 0; y < height; y++) {
      int in_row = 0;
      for (int x = 0; x < width; x++)
         if (white(x, y)) {
            in_row++;
            in_column[size_t(x)]++;
         }
      // For example, with width 800 and row_share 0.9 a row needs 720 white pixels.
      if (in_row >= row_share * width)
         lines.rows.push_back(y);
      lines.pixels += in_row;
   }
   for (int x = 0; x < width; x++)
      if (in_column[size_t(x)] >= column_share * height)
         lines.columns.push_back(x);
   return lines;
}

// One line at each boundary between tiles along one direction.
static std::string boundary_faults(const std::vector<int> &lines, int count,
                                   const char *what)
{
   std::string faults;
   if (int(lines.size()) != count)
      faults += std::to_string(lines.size()) + " " + what + "s, not " +
                std::to_string(count) + "; ";
   for (size_t i = 0; i < lines.size(); i++) {
      const int k = int(i) + 1;
      if (lines[i] != 100 * k - 1 && lines[i] != 100 * k)
         faults += std::string(what) + " line " + std::to_string(k) +
                   " at " + std::to_string(lines[i]) + "; ";
   }
   return faults;
}

std::string grid_line_faults(const white_lines &lines)
{
   return boundary_faults(lines.rows, 5, "row") +
          boundary_faults(lines.columns, 7, "column");
}
