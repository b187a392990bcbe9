// A frame's tile pass and texts with the real library on an off-screen
// frame, fed with input snapshots that the test makes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "board_drawing.h"
#include "offscreen.h"
#include "screen_texts.h"
#include "tile_grid.h"
#include "tile_grids.h"
#include "tile_pass.h"
#include "tile_turning.h"

namespace {

// Each test starts the library off-screen and gets fresh bitmaps: the place picture, target (where
// passes and text calls draw) and expected (where board_of draws its reference). It also gets
// empty key and mouse snapshots and a clear latch, so a test sets only the controls it means to
// hold.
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
      // TearDown frees whatever picture points to at the end, so a test that swaps in its own
      // picture must free the old one itself.
      al_destroy_bitmap(picture);
      al_destroy_bitmap(target);
      al_destroy_bitmap(expected);
   }

   // One frame's clear and tile pass, as the game draws it.
   int run_pass()
   {
      // Target is set again so the pass never draws into expected, or into a picture a test was
      // just painting.
      al_set_target_bitmap(target);
      clear_frame();
      // click_latch lives in the fixture and the pass may set or free it, so successive calls act
      // like successive frames of one held press. Tests compare the returned count with the number
      // of nonzero tiles the frame shows.
      return tile_pass(key_state, mouse_state, picture, click_latch);
   }

   // The board as it looks with these values and nothing else drawn.
   ALLEGRO_BITMAP *board_of(const grid &values)
   {
      // Tiles are 100 pixels square, so tile (row, column) sits at (column * 100, row * 100).
      // Target is restored afterwards. The same expected bitmap comes back every call, so each
      // result holds only until the next board_of.
      al_set_target_bitmap(expected);
      clear_frame();
      for (int row = 0; row < tile_rows; row++)
         for (int column = 0; column < tile_columns; column++)
            draw_tile(picture, column * 100, row * 100, values[row][column]);
      al_set_target_bitmap(target);
      return expected;
   }

   // grid is an array type, so sizeof(grid) copies every tile into tile_turns, the state the pass
   // reads and turns.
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

// Counts the tiles that are not upright, in the same terms as the count a pass returns for the
// board it drew.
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
   // Seeding with the second and taking rand() % 4 in row order gives the same values for the same
   // second. Callers must therefore pass the very second the pass ran in, which is why the tests
   // retry when the clock ticks over.
   srand(second);
   for (auto &row : values)
      for (signed char &value : row)
         value = rand() % 4;
}

// Pixels of exactly this colour in a rectangle.
int count_colour(ALLEGRO_BITMAP *bitmap, int x0, int y0, int x1, int y1, rgb c)
{
   // The rectangle is half-open: x0..x1-1 and y0..y1-1. Only exact colour matches count, so
   // blended text edges are left out.
   int count = 0;
   for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) {
         count += same_colour(pixel_at(bitmap, x, y), c);
      }
   return count;
}

// Exact text colours for count_colour, which ignores the blended pixels at the glyph edges.
const rgb text_yellow = { 255, 255, 128 };
const rgb credit_cyan = { 155, 255, 255 };

struct pointer_case {
   int x, y;
   // -1 in both means the press is off the board and no tile may turn.
   int row, column;  // the tile that turns, or -1
};

// Every tile starts at 2, so the one that turns ends at 3. The grid and latch are reset per case,
// so each case is a fresh press.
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
      EXPECT_TRUE(same_grid(after, tile_turns))
         << "pointer (" << c.x << ", " << c.y << ")";
      // The latch is set exactly when a tile turned, so the off-board presses leave it clear.
      EXPECT_EQ(click_latch, c.row >= 0) << "pointer (" << c.x << ", " << c.y << ")";
   }
}

// Tile [2][5] goes from 3 to 0, so values wrap after 3. The frame still shows 3, and the count is
// 1.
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
   // The latch set by the first pass blocks a second turn even though the pointer moved to another
   // tile. The board now draws all upright.
   EXPECT_EQ(run_pass(), 0);
   grid upright = {};
   EXPECT_TRUE(same_pixels(target, board_of(upright)));
   EXPECT_TRUE(same_grid(upright, tile_turns));
}

// Five held passes turn tile [4][0] once, from 0 to 1. A pass with no button frees the latch, and
// the next press turns it to 2.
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

// Worked example: t = 3 turns to 0, yet the count is 47 + 1 = 48, because the pressed tile was
// counted at 3. With t = 0 the count is 47.
TEST_F(frame, count_goes_by_the_value_each_visit_read_before_its_turn)
{
   // The pressed tile is counted at the value it had before the press,
   // along with the 47 others.
   const signed char next[] = { 1, 2, 3, 0 };
   for (signed char t = 0; t < 4; t++) {
      grid before;
      fill(before, 2);
      before[2][3] = t;
      set_grid(before);
      click_latch = false;
      mouse_state.x = 350;
      mouse_state.y = 250;
      mouse_state.buttons = left_button;
      EXPECT_EQ(run_pass(), 47 + (t != 0)) << "from " << int(t);
      grid after;
      memcpy(after, before, sizeof after);
      after[2][3] = next[t];
      EXPECT_TRUE(same_grid(after, tile_turns)) << "from " << int(t);
      EXPECT_TRUE(click_latch);
   }
}

// The count is padded to two characters, so 0 to 48 all give text of one length.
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

// The count stands at x 603 and y 30 to 60 at any count. Only at zero do the two instruction lines
// appear, from x 10 at y 30 to 55 and y 60 to 85. Nothing yellow may show above y 30 or below y
// 90.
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
   // The last digit starts where the text up to and including the 1 of "10" ends, measured in the
   // game's font from x 603.
   const int last_digit = 603 + al_get_text_width(game_font, "Pozostało- 1");
   // Both clones are compared channel by channel over the last digit's cell, rows 30 to 54.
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

// The bounding box of all non-background pixels in the top 130 rows must be centred within 2
// pixels of x 400 and start no higher than y 80.
TEST_F(frame, credit_is_cyan_and_centred_on_the_middle)
{
   clear_frame();
   draw_credit();
   int left = board_width, right = -1, top = board_height;
   for (int y = 0; y < 130; y++)
      for (int x = 0; x < board_width; x++) {
         if (same_colour(pixel_at(target, x, y), background_rgb()))
            continue;
         left = std::min(left, x);
         right = std::max(right, x);
         top = std::min(top, y);
      }
   EXPECT_NEAR((left + right) / 2.0, 400, 2);
   EXPECT_GE(top, 80);
   EXPECT_GT(count_colour(target, 0, 80, 800, 110, credit_cyan), 30);
}

// Space is held with no button and again with the middle button. The tile at [0][0] is set to 3
// and the rest to 0 before each pass.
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
         // The deal depends on time(NULL). If the second changed during the pass, the deal cannot
         // be rebuilt, so the case reruns.
         if (time(NULL) != second)
            continue;
         grid dealt;
         deal_of(second, dealt);
         EXPECT_TRUE(same_grid(dealt, tile_turns));
         grid shown;
         memcpy(shown, dealt, sizeof shown);
         // The state holds the whole deal, but the frame shows [0][0] at its value from before the
         // deal, 3. The count follows that shown board.
         shown[0][0] = 3;
         EXPECT_EQ(count, turned(shown)) << "buttons " << buttons;
         EXPECT_TRUE(same_pixels(target, board_of(shown))) << "buttons " << buttons;
         break;
      }
   }
}

// Two deals in one second use the same seed, so the second deal restores the first one and erases
// the turn made between them.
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
         // The key is released before retrying, so the next round's left press does not run under
         // a held Space.
         key_state = {};
         continue;
      }
      EXPECT_TRUE(same_grid(start, tile_turns));
      break;
   }
}

// Enter sets every tile to 0, but [0][0] is drawn at its old value: a pass from 2 counts 1, and a
// pass from 0 counts 0. The next pass counts 0 either way.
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

// Under a held Space or Enter the left press turns nothing, yet it still sets the latch. With the
// key released and the button still down, nothing turns either.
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
         EXPECT_TRUE(same_grid(after, tile_turns)) << "key " << key;
         EXPECT_TRUE(click_latch) << "key " << key;

         // Let the key go, keep the button down: still no turn.
         key_state = {};
         run_pass();
         EXPECT_TRUE(same_grid(after, tile_turns)) << "key " << key;
         break;
      }
   }
}

// Each control reads its own bit of the button word or its own key,
// whatever else is held; the click latch goes by the whole word.
struct held_case {
   // One bit per button, as the cases read: 1 left, 2 right, 4 middle, 8 fourth, 16 fifth.
   int buttons;
   std::vector<int> keys;
   bool latch_before;
   // What acts, and the latch the pass leaves.
   bool deal, credit, upright, grid_lines, turns;
   bool latch_after;
};

const int space = ALLEGRO_KEY_SPACE, f1 = ALLEGRO_KEY_F1,
          enter = ALLEGRO_KEY_ENTER, pad_enter = ALLEGRO_KEY_PAD_ENTER;

// Any key that is not Space, F1 or Enter prints as keypad Enter.
std::string held_text(const held_case &c)
{
   std::string text = "buttons " + std::to_string(c.buttons) + ", keys";
   for (int key : c.keys)
      text += key == space ? " Space" : key == f1 ? " F1"
              : key == enter ? " Enter" : " keypad Enter";
   return text + ", latch " + (c.latch_before ? "set" : "clear");
}

TEST_F(frame, each_control_acts_on_its_own_bit_or_key_whatever_else_is_held)
{
   // Worked example: buttons 7 is left, right and middle with the latch clear, so the tile turns,
   // the deal runs, lines show and the latch ends set. Buttons 18 is right and fifth with no left
   // bit, so only the lines show and the latch stays clear. Keypad Enter never acts.
   const held_case cases[] = {
      // buttons, keys, latch; deal, credit, upright, lines, turns; latch
      // No button: the latch is freed.
      { 0, {}, true, false, false, false, false, false, false },
      { 0, {}, false, false, false, false, false, false, false },
      // Left alone: turns only with the latch clear.
      { 1, {}, false, false, false, false, false, true, true },
      { 1, {}, true, false, false, false, false, false, true },
      // Right: the lines, alone or with any other button.
      { 2, {}, true, false, false, false, true, false, false },
      { 3, {}, false, false, false, false, true, true, true },
      { 3, {}, true, false, false, false, true, false, true },
      { 6, {}, true, true, false, false, true, false, true },
      { 7, {}, false, true, false, false, true, true, true },
      { 10, {}, true, false, false, false, true, false, true },
      { 18, {}, false, false, false, false, true, false, false },
      { 27, {}, true, false, false, false, true, false, true },
      // Middle: the deal, alone or with others; it keeps the latch.
      { 4, {}, true, true, false, false, false, false, true },
      { 4, {}, false, true, false, false, false, false, false },
      { 5, {}, false, true, false, false, false, true, true },
      { 5, {}, true, true, false, false, false, false, true },
      { 12, {}, true, true, false, false, false, false, true },
      { 20, {}, false, true, false, false, false, false, false },
      // Fourth and fifth: nothing of their own; they keep the latch.
      { 8, {}, true, false, false, false, false, false, true },
      { 9, {}, false, false, false, false, false, true, true },
      { 16, {}, true, false, false, false, false, false, true },
      { 17, {}, true, false, false, false, false, false, true },
      { 24, {}, false, false, false, false, false, false, false },
      // Keys, alone and together.
      { 0, { space }, true, true, false, false, false, false, false },
      { 0, { f1 }, false, false, true, false, false, false, false },
      { 0, { enter }, false, false, false, true, false, false, false },
      { 0, { pad_enter }, false, false, false, false, false, false, false },
      { 0, { space, f1 }, false, true, true, false, false, false, false },
      { 0, { space, enter }, false, true, false, true, false, false, false },
      { 0, { f1, enter }, false, false, true, true, false, false, false },
      { 0, { space, f1, enter }, false, true, true, true, false, false, false },
      { 0, { space, pad_enter }, false, true, false, false, false, false, false },
      // Keys with buttons.
      { 4, { space }, false, true, false, false, false, false, false },
      { 8, { space }, true, true, false, false, false, false, true },
      { 2, { f1 }, false, false, true, false, true, false, false },
      { 6, { f1 }, true, true, true, false, true, false, true },
      { 1, { space, f1 }, false, true, true, false, false, true, true },
      { 3, { enter }, false, false, false, true, true, true, true },
      { 10, { f1, enter }, true, false, true, true, true, false, true },
      { 5, { pad_enter }, false, true, false, false, false, true, true },
   };
   for (const held_case &c : cases) {
      for (;;) {
         grid before;
         fill(before, 1);
         set_grid(before);
         key_state = {};
         for (int key : c.keys)
            hold_key(key_state, key);
         // On the tile at row 1, column 4.
         mouse_state.x = 450;
         mouse_state.y = 150;
         mouse_state.buttons = c.buttons;
         click_latch = c.latch_before;
         const time_t second = time(NULL);
         const int count = run_pass();
         // A tick of the clock mid-pass would break the deal check, so the case reruns.
         if (time(NULL) != second)
            continue;

         // What the pass leaves, and what it showed: every tile but the
         // first is drawn after the first control step.
         grid after;
         memcpy(after, before, sizeof after);
         // The turn is applied first, and a deal or upright step then replaces the whole grid. For
         // buttons 7 that leaves just the deal.
         if (c.turns)
            after[1][4] = 2;
         if (c.deal)
            deal_of(second, after);
         if (c.upright)
            fill(after, 0);
         grid shown;
         // When a deal or upright step acts, tiles after the first are drawn from the new grid.
         // Otherwise they show the values from before any turn, and [0][0] always shows its old
         // value.
         memcpy(shown, c.deal || c.upright ? after : before, sizeof shown);
         shown[0][0] = before[0][0];

         const std::string what = held_text(c);
         EXPECT_TRUE(same_grid(after, tile_turns)) << what;
         EXPECT_EQ(count, turned(shown)) << what;
         EXPECT_EQ(click_latch, c.latch_after) << what;
         // More than 30 exact cyan pixels in x 300 to 500, y 80 to 110 counts as the credit shown.
         EXPECT_EQ(count_colour(target, 300, 80, 500, 110, credit_cyan) > 30,
                   c.credit) << what;
         const white_lines lines = frame_white_lines(target);
         if (c.grid_lines) {
            EXPECT_EQ(grid_line_faults(lines), "") << what;
         } else {
            // Without the grid lines, the frame must hold not a single white pixel.
            EXPECT_EQ(lines.pixels, 0) << what;
         }
         // The full-frame comparison runs only when no credit or lines were drawn over the tiles.
         if (!c.credit && !c.grid_lines) {
            EXPECT_TRUE(same_pixels(target, board_of(shown))) << what;
         }
         break;
      }
   }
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
   // The middle line may fall on x 399 or x 400. All 20 rows from y 80 to 99 must be white there,
   // with cyan letters on both sides.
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
   // Sums the per-channel distance from full cyan over every non-background pixel in x 330 to 470,
   // y 80 to 100. Blended edges add to the sum, and pixels of full cyan add nothing.
   long sum = 0;
   for (int y = 80; y < 100; y++)
      for (int x = 330; x < 470; x++) {
         const rgb p = pixel_at(bitmap, x, y);
         if (same_colour(p, background_rgb()))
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
   // The grey picture is created while it is the target, and target is restored before drawing.
   // TearDown frees this picture, and the place picture is freed at the end of the test.
   picture = al_create_bitmap(board_width, board_height);
   al_set_target_bitmap(picture);
   al_clear_to_color(background_grey());
   al_set_target_bitmap(target);

   clear_frame();
   draw_credit();
   const long once = credit_shortfall(target);

   grid values = {};
   set_grid(values);
   hold_key(key_state, ALLEGRO_KEY_F1);
   run_pass();
   const long pass = credit_shortfall(target);
   // Drawing the credit again over itself pushes blended pixels toward full cyan, so one pass must
   // leave under half the shortfall of a single draw.
   EXPECT_LT(pass * 2, once);
   al_destroy_bitmap(place);
}

}  // namespace
