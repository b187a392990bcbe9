// One tile's hit test, turn and click latch.
#include <gtest/gtest.h>

#include "tile_turning.h"

namespace {

ALLEGRO_MOUSE_STATE mouse_at(int x, int y, int buttons)
{
   ALLEGRO_MOUSE_STATE mouse_state = {};
   mouse_state.x = x;
   mouse_state.y = y;
   mouse_state.buttons = buttons;
   return mouse_state;
}

struct hit_case {
   int x, y, left, top;
   bool inside;
};

TEST(tile_turning, hit_area_is_101_by_101_with_both_edges_inclusive)
{
   const hit_case cases[] = {
      { 0, 0, 0, 0, true },
      { 100, 100, 0, 0, true },      // far corner belongs to the tile too
      { 101, 50, 0, 0, false },
      { 50, 101, 0, 0, false },
      { -1, 50, 0, 0, false },
      { 50, -1, 0, 0, false },
      { 100, 50, 100, 0, true },     // shared edge holds both neighbours
      { 300, 200, 200, 100, true },  // inner corner holds all four
      { 300, 200, 300, 200, true },
      { 800, 600, 700, 500, true },  // past the client area, still the last tile
      { 801, 600, 700, 500, false },
      { 800, 601, 700, 500, false },
   };
   for (const hit_case &c : cases)
      EXPECT_EQ(pointer_on_tile(c.x, c.y, c.left, c.top), c.inside)
         << "pointer (" << c.x << ", " << c.y << ") tile at ("
         << c.left << ", " << c.top << ")";
}

TEST(tile_turning, turn_goes_on_by_one_and_wraps_from_3_to_0)
{
   const signed char next[] = { 1, 2, 3, 0 };
   for (signed char t = 0; t < 4; t++) {
      signed char tile = t;
      bool click_latch = false;
      turn_tile(tile, 0, 0, mouse_at(50, 50, left_button), click_latch);
      EXPECT_EQ(tile, next[t]) << "from " << int(t);
      EXPECT_TRUE(click_latch);
   }
}

struct latch_case {
   int buttons;
   bool latch_before;
   bool turns;
   bool latch_after;
};

TEST(tile_turning, latch_over_the_button_words)
{
   const latch_case cases[] = {
      // No left button: only no button or the right one alone frees it.
      { 0, true, false, false },
      { 2, true, false, false },
      { 4, true, false, true },
      { 6, true, false, true },
      { 8, true, false, true },
      { 0, false, false, false },
      { 4, false, false, false },
      // Left button: turns only with the latch clear, never clears it.
      { 1, false, true, true },
      { 1, true, false, true },
      { 3, false, true, true },
      { 3, true, false, true },
      { 5, false, true, true },
      { 5, true, false, true },
   };
   for (const latch_case &c : cases) {
      signed char tile = 1;
      bool click_latch = c.latch_before;
      turn_tile(tile, 0, 0, mouse_at(10, 10, c.buttons), click_latch);
      EXPECT_EQ(tile, c.turns ? 2 : 1) << "buttons " << c.buttons;
      EXPECT_EQ(click_latch, c.latch_after) << "buttons " << c.buttons
                                            << " latch " << c.latch_before;
   }
}

TEST(tile_turning, left_press_outside_the_tile_neither_turns_nor_latches)
{
   signed char tile = 0;
   bool click_latch = false;
   turn_tile(tile, 100, 100, mouse_at(50, 50, left_button), click_latch);
   EXPECT_EQ(tile, 0);
   EXPECT_FALSE(click_latch);
}

}  // namespace
