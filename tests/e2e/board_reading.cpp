// Reading the 48 tiles' turns from a screenshot.

#include "harness.h"
#include "allegro_side.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

// Initialisation happens once per process; if any addon fails, the flag stays false and the next
// call tries again.
void start_allegro()
{
   static bool started = false;
   if (started)
      return;
   if (!al_init() || !al_init_image_addon() || !al_init_font_addon() ||
       !al_init_ttf_addon())
      throw std::runtime_error("cannot start Allegro in the test program");
   started = true;
}

static rgb_image load_picture(const std::string &path)
{
   start_allegro();
   // Memory bitmaps need no display, which the test program does not have.
   al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
   ALLEGRO_BITMAP *bitmap = al_load_bitmap(path.c_str());
   if (!bitmap)
      throw std::runtime_error("cannot load the picture " + path);
   rgb_image picture;
   picture.width = board_width;
   picture.height = board_height;
   // The image is always board-sized and starts at 128 in every channel, so a smaller picture
   // leaves that grey in the uncovered area.
   picture.bytes.assign(size_t(board_width) * board_height * 3, 128);
   ALLEGRO_LOCKED_REGION *region = al_lock_bitmap(
      bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
   // A larger picture is cropped to its top-left board-sized part.
   const int width = std::min(board_width, al_get_bitmap_width(bitmap));
   const int height = std::min(board_height, al_get_bitmap_height(bitmap));
   for (int y = 0; y < height; y++) {
      const uint8_t *row =
         static_cast<const uint8_t *>(region->data) + y * region->pitch;
      for (int x = 0; x < width; x++)
         picture.set(x, y, { row[4 * x], row[4 * x + 1], row[4 * x + 2] });
   }
   al_unlock_bitmap(bitmap);
   al_destroy_bitmap(bitmap);
   return picture;
}

// An empty path selects the game's default picture.
board_reader::board_reader(const std::string &picture_path)
   : source(load_picture(picture_path.empty()
                            ? media_source_file("obrazek.jpg")
                            : picture_path))
{
}

rgb board_reader::source_pixel(int row, int column, int t, int x, int y) const
{
   // The screen pixel (x, y) of a tile turned t quarter turns clockwise
   // shows the source pixel (u, v): one turn takes (u, v) to (99 - v, u).
   int u = x, v = y;
   switch (t & 3) {
   // With t = 1, screen pixel (0, 0) shows source (0, 99), the source tile's bottom-left corner.
   case 1: u = y, v = 99 - x; break;
   case 2: u = 99 - x, v = 99 - y; break;
   case 3: u = 99 - y, v = x; break;
   }
   return source.at(column * tile_size + u, row * tile_size + v);
}

// Where the game may write over row 0: the count, the two instruction
// lines and the credit, each with a little margin. Fixed boxes, so the
// reading does not depend on which texts a frame shows.
static bool under_text(int x, int y)
{
   struct box { int x0, y0, x1, y1; };
   static const box boxes[] = {
      { 596, 26, 800, 58 },  // "Pozostało- NN" at (603, 30)
      { 4, 26, 380, 90 },    // the instructions at (10, 30) and (10, 60)
      { 320, 74, 480, 104 }, // the credit centred on x = 400 at y = 80
   };
   for (const box &b : boxes)
      if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1)
         return true;
   return false;
}

tile_match board_reader::match_tile(const rgb_image &screen, int row,
                                    int column) const
{
   // A rim of 3 pixels on every side of the tile is left out of the comparison.
   const int rim = 3;
   const int left = column * tile_size, top = row * tile_size;
   tile_match match;
   // One running total of absolute channel differences per candidate turn, filled in a single pass
   // over the tile.
   long sums[4] = { 0, 0, 0, 0 };
   long pixels = 0;
   for (int y = rim; y < tile_size - rim; y++)
      for (int x = rim; x < tile_size - rim; x++) {
         if (under_text(left + x, top + y))
            continue;
         const rgb seen = screen.at(left + x, top + y);
         for (int t = 0; t < 4; t++) {
            const rgb want = source_pixel(row, column, t, x, y);
            sums[t] += std::abs(seen.r - want.r) + std::abs(seen.g - want.g) +
                       std::abs(seen.b - want.b);
         }
         pixels++;
      }
   int best = 0;
   for (int t = 0; t < 4; t++) {
      // The error is the mean absolute difference per channel, from 0 to 255: a sum of 3000 over
      // 100 pixels gives 3000 / 300 = 10.
      match.error[t] = double(sums[t]) / (3.0 * pixels);
      // The strict comparison means a tie keeps the lower turn.
      if (match.error[t] < match.error[best])
         best = t;
   }
   // The game draws a tile's inside pixel for pixel from the picture, so
   // the right turn matches all but exactly; anything else is not a tile
   // of the picture (the grey of start-up, a wrong picture).
   double second = 1e9;
   for (int t = 0; t < 4; t++)
      if (t != best)
         second = std::min(second, match.error[t]);
   // Both conditions must hold: errors {0.4, 40, 38, 41} give turn 0, but {1, 3, 40, 40} are
   // rejected because the runner-up is only 3 away. A rejected tile keeps the turn tile_match
   // starts with.
   if (match.error[best] <= 2.0 && second >= 5.0)
      match.turn = best;
   return match;
}

board board_reader::read(const rgb_image &screen) const
{
   board b;
   for (int row = 0; row < board_rows; row++)
      for (int column = 0; column < board_columns; column++)
         tile_at(b, row, column) = match_tile(screen, row, column).turn;
   return b;
}

std::string board_text(const board &b)
{
   std::ostringstream text;
   for (int row = 0; row < board_rows; row++) {
      for (int column = 0; column < board_columns; column++) {
         const int t = tile_at(b, row, column);
         // An unmatched tile (negative turn) prints as '?'.
         text << (t < 0 ? '?' : char('0' + t));
      }
      text << '\n';
   }
   return text.str();
}

bool board_known(const board &b)
{
   for (int t : b)
      if (t < 0)
         return false;
   return true;
}

white_lines screen_white_lines(const rgb_image &shot)
{
   return find_white_lines(
      shot.width, shot.height,
      [&](int x, int y) {
         // A pixel counts as white when it is within distance 5 of pure white.
         return colour_distance(shot.at(x, y), { 255, 255, 255 }) <= 5;
      },
      0.95, 0.85);
}

board wait_for_stable_board(x_client &client, const board_reader &reader,
                            double timeout_s)
{
   board last;
   // Starting from all -1 means the first read can never count as stable, so at least two
   // screenshots are taken.
   last.fill(-1);
   board now = last;
   const bool stable = wait_until([&] {
      now = reader.read(client.screenshot());
      // The board is stable only when two successive reads agree and every tile on them is known.
      const bool same = board_known(now) && now == last;
      last = now;
      return same;
   }, timeout_s);
   // The message includes the last read, with '?' marking the tiles that could not be matched.
   if (!stable)
      throw std::runtime_error("the board did not settle; last read:\n" +
                               board_text(now));
   return now;
}

bool wait_for_board(x_client &client, const board_reader &reader,
                    const board &expected, double timeout_s)
{
   return wait_until([&] {
      // A single matching screenshot is enough; there is no second read to confirm it.
      return reader.read(client.screenshot()) == expected;
   }, timeout_s);
}

argb_image load_argb(const std::string &path)
{
   start_allegro();
   al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
   ALLEGRO_BITMAP *bitmap = al_load_bitmap(path.c_str());
   if (!bitmap)
      throw std::runtime_error("cannot load " + path);
   argb_image image;
   image.width = al_get_bitmap_width(bitmap);
   image.height = al_get_bitmap_height(bitmap);
   for (int y = 0; y < image.height; y++)
      for (int x = 0; x < image.width; x++) {
         unsigned char r, g, b, a;
         // Pixels are read one at a time through al_get_pixel, so the bitmap's storage format does
         // not matter here.
         al_unmap_rgba(al_get_pixel(bitmap, x, y), &r, &g, &b, &a);
         // Packed as alpha, red, green, blue from the high byte down.
         image.argb.push_back(uint32_t(a) << 24 | uint32_t(r) << 16 |
                              uint32_t(g) << 8 | b);
      }
   al_destroy_bitmap(bitmap);
   return image;
}

void write_noise_picture(const std::string &path, int width, int height)
{
   start_allegro();
   al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
   // The new bitmap uses the same byte layout that the lock below writes in.
   al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
   ALLEGRO_BITMAP *bitmap = al_create_bitmap(width, height);
   if (!bitmap)
      throw std::runtime_error("cannot make a picture in memory");
   ALLEGRO_LOCKED_REGION *region = al_lock_bitmap(
      bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
   // Blocks of 8 x 8 pixels: each tile still looks different at each turn,
   // and the file stays small however large the picture.
   for (int y = 0; y < height; y++) {
      uint8_t *row = static_cast<uint8_t *>(region->data) + y * region->pitch;
      for (int x = 0; x < width; x++) {
         // The hash uses only the block coordinates, so all 64 pixels of an 8 × 8 block share one
         // colour.
         uint32_t h = uint32_t(x / 8) * 73856093u ^ uint32_t(y / 8) * 19349663u;
         h = (h ^ (h >> 13)) * 1274126177u;
         row[4 * x] = uint8_t(h >> 24);
         row[4 * x + 1] = uint8_t(h >> 16);
         row[4 * x + 2] = uint8_t(h >> 8);
         // Every pixel is fully opaque.
         row[4 * x + 3] = 255;
      }
   }
   al_unlock_bitmap(bitmap);
   // Allegro chooses the file format from the path's extension.
   const bool saved = al_save_bitmap(path.c_str(), bitmap);
   al_destroy_bitmap(bitmap);
   // The bitmap is already destroyed before this throw, so a failed save leaks nothing.
   if (!saved)
      throw std::runtime_error("cannot save the picture " + path);
}
