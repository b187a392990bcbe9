// A frame's tile pass and texts with the real library on an off-screen
// frame, fed with input snapshots that the test makes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "board_drawing.h"
#include "offscreen.h"
#include "screen_texts.h"
#include "tile_grid.h"
#include "tile_pass.h"
#include "tile_turning.h"

namespace {

typedef signed char grid[tile_rows][tile_columns];

class frame : public ::testing::Test {
protected:
   void SetUp() override
   {
      start_offscreen_library();
      picture = make_place_picture();
      target = al_create_bitmap(board_width, board_height);
      expected = al_create_bitmap(board_width, board_height);
      al_set_target_bitmap(target);
      key_state = {};
      mouse_state = {};
   }
   void TearDown() override
   {
      al_destroy_bitmap(picture);
      al_destroy_bitmap(target);
      al_destroy_bitmap(expected);
   }

   // One frame's clear and tile pass, as the game draws it.
   int run_pass()
   {
      al_set_target_bitmap(target);
      clear_frame();
      return tile_pass(key_state, mouse_state, picture, click_latch);
   }

   // The board as it looks with these values and nothing else drawn.
   ALLEGRO_BITMAP *board_of(const grid &values)
   {
      al_set_target_bitmap(expected);
      clear_frame();
      for (int row = 0; row < tile_rows; row++)
         for (int column = 0; column < tile_columns; column++)
            draw_tile(picture, column * 100, row * 100, values[row][column]);
      al_set_target_bitmap(target);
      return expected;
   }

   void set_grid(const grid &values) { memcpy(tile_turns, values, sizeof(grid)); }

   ALLEGRO_BITMAP *picture, *target, *expected;
   ALLEGRO_KEYBOARD_STATE key_state;
   ALLEGRO_MOUSE_STATE mouse_state;
   bool click_latch = false;
};

void fill(grid &values, signed char t)
{
   for (auto &row : values)
      for (signed char &value : row)
         value = t;
}

int turned(const grid &values)
{
   int count = 0;
   for (auto &row : values)
      for (signed char value : row)
         count += value != 0;
   return count;
}

// The deal of a given second, as the game makes it.
void deal_of(time_t second, grid &values)
{
   srand(second);
   for (auto &row : values)
      for (signed char &value : row)
         value = rand() % 4;
}

// Pixels of exactly this colour in a rectangle.
int count_colour(ALLEGRO_BITMAP *bitmap, int x0, int y0, int x1, int y1, rgb c)
{
   int count = 0;
   for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) {
         const rgb p = pixel_at(bitmap, x, y);
         count += p.r == c.r && p.g == c.g && p.b == c.b;
      }
   return count;
}

const rgb text_yellow = { 255, 255, 128 };
const rgb credit_cyan = { 155, 255, 255 };

struct pointer_case {
   int x, y;
   int row, column;  // the tile that turns, or -1
};

TEST_F(frame, left_press_turns_the_first_tile_that_holds_the_pointer)
{
   const pointer_case cases[] = {
      { 50, 50, 0, 0 },
      { 100, 50, 0, 0 },    // shared edge: the left one
      { 300, 200, 1, 2 },   // inner corner: the upper left one
      { 799, 599, 5, 7 },
      { 800, 600, 5, 7 },   // beyond the client area, held from inside
      { 801, 601, -1, -1 },
      { -1, 300, -1, -1 },
   };
   for (const pointer_case &c : cases) {
      grid before;
      fill(before, 2);
      set_grid(before);
      click_latch = false;
      mouse_state.x = c.x;
      mouse_state.y = c.y;
      mouse_state.buttons = left_button;
      run_pass();
      grid after;
      memcpy(after, before, sizeof after);
      if (c.row >= 0)
         after[c.row][c.column] = 3;
      EXPECT_EQ(memcmp(after, tile_turns, sizeof after), 0)
         << "pointer (" << c.x << ", " << c.y << ")";
      EXPECT_EQ(click_latch, c.row >= 0) << "pointer (" << c.x << ", " << c.y << ")";
   }
}

TEST_F(frame, turned_tile_shows_its_old_value_until_the_next_frame)
{
   grid values = {};
   values[2][5] = 3;
   set_grid(values);
   mouse_state.x = 550;
   mouse_state.y = 250;
   mouse_state.buttons = left_button;

   EXPECT_EQ(run_pass(), 1);
   EXPECT_TRUE(same_pixels(target, board_of(values)));
   EXPECT_EQ(tile_turns[2][5], 0);

   // Still held, and dragged: nothing more turns.
   mouse_state.x = 150;
   EXPECT_EQ(run_pass(), 0);
   grid upright = {};
   EXPECT_TRUE(same_pixels(target, board_of(upright)));
   EXPECT_EQ(memcmp(upright, tile_turns, sizeof upright), 0);
}

TEST_F(frame, held_press_turns_once_and_a_new_press_turns_again)
{
   grid values = {};
   set_grid(values);
   mouse_state.x = 50;
   mouse_state.y = 450;
   mouse_state.buttons = left_button;
   for (int i = 0; i < 5; i++)
      run_pass();
   EXPECT_EQ(tile_turns[4][0], 1);
   mouse_state.buttons = 0;
   run_pass();
   mouse_state.buttons = left_button;
   run_pass();
   EXPECT_EQ(tile_turns[4][0], 2);
}

TEST_F(frame, count_text_holds_the_count_in_a_field_of_two)
{
   struct { int count; const char *text; } const cases[] = {
      { 0, "Pozostało-  0" }, { 7, "Pozostało-  7" },
      { 10, "Pozostało- 10" }, { 48, "Pozostało- 48" },
   };
   for (const auto &c : cases) {
      char text[32];
      snprintf(text, sizeof text, count_format, c.count);
      EXPECT_STREQ(text, c.text);
   }
}

TEST_F(frame, count_shows_always_and_instructions_only_at_zero)
{
   clear_frame();
   draw_frame_texts(5);
   EXPECT_GT(count_colour(target, 603, 30, 800, 60, text_yellow), 20);
   EXPECT_EQ(count_colour(target, 0, 0, 600, 100, text_yellow), 0);
   EXPECT_EQ(count_colour(target, 0, 60, 800, 600, text_yellow), 0);

   clear_frame();
   draw_frame_texts(0);
   EXPECT_GT(count_colour(target, 603, 30, 800, 60, text_yellow), 20);
   EXPECT_GT(count_colour(target, 10, 30, 400, 55, text_yellow), 50);
   EXPECT_GT(count_colour(target, 10, 60, 400, 85, text_yellow), 50);
   EXPECT_EQ(count_colour(target, 0, 0, 800, 29, text_yellow), 0);
   EXPECT_EQ(count_colour(target, 0, 0, 10, 100, text_yellow), 0);
   EXPECT_EQ(count_colour(target, 0, 90, 800, 600, text_yellow), 0);
}

TEST_F(frame, count_shows_two_blanks_before_a_single_digit)
{
   // "- 10" and "-  0" put their last digit in the same column.
   clear_frame();
   draw_frame_texts(10);
   ALLEGRO_BITMAP *ten = al_clone_bitmap(target);
   clear_frame();
   draw_frame_texts(0);
   const int digit_width = al_get_text_width(game_font, "0");
   const int last_digit = 603 + al_get_text_width(game_font, "Pozostało- 1");
   bool same = true;
   for (int y = 30; y < 55; y++)
      for (int x = last_digit; x < last_digit + digit_width; x++) {
         const rgb p = pixel_at(ten, x, y), q = pixel_at(target, x, y);
         same = same && p.r == q.r && p.g == q.g && p.b == q.b;
      }
   EXPECT_TRUE(same);
   // And nothing where the 1 of 10 stood.
   EXPECT_EQ(count_colour(target, last_digit - digit_width, 30, last_digit, 55,
                          text_yellow), 0);
   EXPECT_GT(count_colour(ten, last_digit - digit_width, 30, last_digit, 55,
                          text_yellow), 0);
   al_destroy_bitmap(ten);
}

TEST_F(frame, credit_is_cyan_and_centred_on_the_middle)
{
   clear_frame();
   draw_credit();
   int left = board_width, right = -1, top = board_height;
   for (int y = 0; y < 130; y++)
      for (int x = 0; x < board_width; x++) {
         const rgb p = pixel_at(target, x, y);
         if (p.r == 128 && p.g == 128 && p.b == 128)
            continue;
         left = std::min(left, x);
         right = std::max(right, x);
         top = std::min(top, y);
      }
   EXPECT_NEAR((left + right) / 2.0, 400, 2);
   EXPECT_GE(top, 80);
   EXPECT_GT(count_colour(target, 0, 80, 800, 110, credit_cyan), 30);
}

TEST_F(frame, first_frame_of_a_deal_mixes_the_top_left_tile_with_the_deal)
{
   hold_key(key_state, ALLEGRO_KEY_SPACE);
   for (int buttons : { 0, middle_button }) {
      mouse_state.buttons = buttons;
      for (;;) {
         grid before;
         fill(before, 0);
         before[0][0] = 3;
         set_grid(before);
         const time_t second = time(NULL);
         const int count = run_pass();
         if (time(NULL) != second)
            continue;
         grid dealt;
         deal_of(second, dealt);
         EXPECT_EQ(memcmp(dealt, tile_turns, sizeof dealt), 0);
         grid shown;
         memcpy(shown, dealt, sizeof shown);
         shown[0][0] = 3;
         EXPECT_EQ(count, turned(shown)) << "buttons " << buttons;
         EXPECT_TRUE(same_pixels(target, board_of(shown))) << "buttons " << buttons;
         break;
      }
   }
}

TEST_F(frame, deal_in_the_second_of_the_last_deal_undoes_the_turns)
{
   for (;;) {
      const time_t second = time(NULL);
      shuffle_tiles();
      grid start;
      memcpy(start, tile_turns, sizeof start);
      mouse_state.x = 250;
      mouse_state.y = 350;
      mouse_state.buttons = left_button;
      run_pass();
      mouse_state.buttons = 0;
      hold_key(key_state, ALLEGRO_KEY_SPACE);
      run_pass();
      if (time(NULL) != second) {
         key_state = {};
         continue;
      }
      EXPECT_EQ(memcmp(start, tile_turns, sizeof start), 0);
      break;
   }
}

TEST_F(frame, enter_stands_all_upright_after_the_first_tile)
{
   for (signed char top_left : { 2, 0 }) {
      grid before;
      fill(before, 1);
      before[0][0] = top_left;
      set_grid(before);
      key_state = {};
      hold_key(key_state, ALLEGRO_KEY_ENTER);
      EXPECT_EQ(run_pass(), top_left != 0 ? 1 : 0);
      grid shown = {};
      shown[0][0] = top_left;
      EXPECT_TRUE(same_pixels(target, board_of(shown)));
      EXPECT_EQ(run_pass(), 0);
   }
}

TEST_F(frame, keypad_enter_does_nothing)
{
   grid before;
   fill(before, 1);
   set_grid(before);
   hold_key(key_state, ALLEGRO_KEY_PAD_ENTER);
   EXPECT_EQ(run_pass(), 48);
   EXPECT_EQ(memcmp(before, tile_turns, sizeof before), 0);
}

TEST_F(frame, left_press_under_a_held_deal_or_clear_shows_no_turn)
{
   for (int key : { ALLEGRO_KEY_SPACE, ALLEGRO_KEY_ENTER }) {
      for (;;) {
         grid before;
         fill(before, 1);
         set_grid(before);
         click_latch = false;
         key_state = {};
         hold_key(key_state, key);
         mouse_state.x = 450;
         mouse_state.y = 150;
         mouse_state.buttons = left_button;
         const time_t second = time(NULL);
         run_pass();
         if (time(NULL) != second)
            continue;
         grid after = {};
         if (key == ALLEGRO_KEY_SPACE)
            deal_of(second, after);
         EXPECT_EQ(memcmp(after, tile_turns, sizeof after), 0) << "key " << key;
         EXPECT_TRUE(click_latch) << "key " << key;

         // Let the key go, keep the button down: still no turn.
         key_state = {};
         run_pass();
         EXPECT_EQ(memcmp(after, tile_turns, sizeof after), 0) << "key " << key;
         break;
      }
   }
}

TEST_F(frame, middle_button_keeps_the_latch_until_no_button_is_held)
{
   grid values = {};
   set_grid(values);
   mouse_state.x = 50;
   mouse_state.y = 50;
   click_latch = true;
   for (int buttons : { middle_button, middle_button | right_button }) {
      mouse_state.buttons = buttons;
      run_pass();
      EXPECT_TRUE(click_latch) << "buttons " << buttons;
   }
   mouse_state.buttons = right_button;
   run_pass();
   EXPECT_FALSE(click_latch);
}

TEST_F(frame, grid_line_at_400_crosses_the_credit)
{
   hold_key(key_state, ALLEGRO_KEY_F1);
   mouse_state.buttons = right_button;
   grid values = {};
   set_grid(values);
   run_pass();
   // The lines follow the credit in every step, so the middle line runs
   // white through the letters.
   int white_column = -1;
   for (int x = 399; x <= 400; x++) {
      int white = 0;
      for (int y = 80; y < 100; y++) {
         const rgb p = pixel_at(target, x, y);
         white += p.r == 255 && p.g == 255 && p.b == 255;
      }
      if (white == 20)
         white_column = x;
   }
   EXPECT_NE(white_column, -1);
   EXPECT_GT(count_colour(target, 300, 80, 399, 100, credit_cyan), 10);
   EXPECT_GT(count_colour(target, 401, 80, 500, 100, credit_cyan), 10);
}

// How far the credit's pixels stand from its full colour, in sum.
long credit_shortfall(ALLEGRO_BITMAP *bitmap)
{
   long sum = 0;
   for (int y = 80; y < 100; y++)
      for (int x = 330; x < 470; x++) {
         const rgb p = pixel_at(bitmap, x, y);
         if (p.r == 128 && p.g == 128 && p.b == 128)
            continue;
         sum += abs(p.r - credit_cyan.r) + abs(p.g - credit_cyan.g) +
                abs(p.b - credit_cyan.b);
      }
   return sum;
}

TEST_F(frame, credit_drawn_after_every_tile_is_heavier_than_once)
{
   // A grey picture, so only the credit differs from the background.
   ALLEGRO_BITMAP *place = picture;
   picture = al_create_bitmap(board_width, board_height);
   al_set_target_bitmap(picture);
   al_clear_to_color(al_map_rgb(128, 128, 128));
   al_set_target_bitmap(target);

   clear_frame();
   draw_credit();
   const long once = credit_shortfall(target);

   grid values = {};
   set_grid(values);
   hold_key(key_state, ALLEGRO_KEY_F1);
   run_pass();
   const long pass = credit_shortfall(target);
   EXPECT_LT(pass * 2, once);
   al_destroy_bitmap(place);
}

}  // namespace
