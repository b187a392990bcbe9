/*
 * Test helpers that draw with the real library onto memory bitmaps and read the results back.
 * start_offscreen_library must run first: it sets the memory-bitmap flag the other helpers'
 * bitmaps rely on and moves into the source tree so the font loads. A place picture stores each
 * pixel's coordinates in its colour, and place_of reads them back from a drawn pixel.
 */
#include "offscreen.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "board_drawing.h"
#include "screen_texts.h"

void start_offscreen_library()
{
   // Returns at once when already started, so each test's SetUp can call it again.
   if (al_is_system_installed())
      return;
   ASSERT_TRUE(al_init());
   ASSERT_TRUE(al_init_image_addon());
   ASSERT_TRUE(al_init_font_addon());
   ASSERT_TRUE(al_init_ttf_addon());
   ASSERT_TRUE(al_init_primitives_addon());
   al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
   // The game finds its font by a path relative to the working directory.
   ASSERT_EQ(chdir(QUILDORN_SOURCE_DIR), 0);
   ASSERT_TRUE(load_game_font());
}

ALLEGRO_BITMAP *make_place_picture(int width, int height)
{
   ALLEGRO_BITMAP *picture = al_create_bitmap(width, height);
   ALLEGRO_LOCKED_REGION *region =
      al_lock_bitmap(picture, ALLEGRO_PIXEL_FORMAT_ABGR_8888,
                     ALLEGRO_LOCK_WRITEONLY);
   for (int y = 0; y < height; y++) {
      unsigned char *row = (unsigned char *)region->data + y * region->pitch;
      for (int x = 0; x < width; x++) {
         row[4 * x + 0] = x & 255;
         row[4 * x + 1] = y & 255;
         // Holds the high bits: x >> 8 in the top nibble, y >> 8 in the low two bits. E.g. (799,
         // 599) gives r 31, g 87, b 58, and place_of turns 58 back into 3 and 2.
         row[4 * x + 2] = ((x >> 8) << 4) | (y >> 8) | 8;
         row[4 * x + 3] = 255;
      }
   }
   al_unlock_bitmap(picture);
   return picture;
}

void place_of(rgb pixel, int &x, int &y)
{
   x = pixel.r | ((pixel.b >> 4) << 8);
   y = pixel.g | ((pixel.b & 3) << 8);
}

rgb pixel_at(ALLEGRO_BITMAP *bitmap, int x, int y)
{
   unsigned char r, g, b;
   al_unmap_rgb(al_get_pixel(bitmap, x, y), &r, &g, &b);
   return { r, g, b };
}

// Walks a's size only, so b must be at least as large.
bool same_pixels(ALLEGRO_BITMAP *a, ALLEGRO_BITMAP *b)
{
   for (int y = 0; y < al_get_bitmap_height(a); y++)
      for (int x = 0; x < al_get_bitmap_width(a); x++)
         if (!same_colour(pixel_at(a, x, y), pixel_at(b, x, y)))
            return false;
   return true;
}

bool same_colour(rgb a, rgb b)
{
   return a.r == b.r && a.g == b.g && a.b == b.b;
}

rgb background_rgb()
{
   unsigned char r, g, b;
   al_unmap_rgb(background_grey(), &r, &g, &b);
   return { r, g, b };
}

white_lines frame_white_lines(ALLEGRO_BITMAP *frame)
{
   const rgb white = { 255, 255, 255 };
   return find_white_lines(
      al_get_bitmap_width(frame), al_get_bitmap_height(frame),
      [&](int x, int y) { return same_colour(pixel_at(frame, x, y), white); },
      1.0, 1.0);
}

void hold_key(ALLEGRO_KEYBOARD_STATE &key_state, int keycode)
{
   // Sets bit keycode % 32 of word keycode / 32; keycode 59 sets bit 27 of word 1.
   key_state.__key_down__internal__[keycode / 32] |= 1u << (keycode % 32);
}
