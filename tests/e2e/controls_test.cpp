// The held controls: grid lines, the credit, standing every tile upright
// and dealing again.

#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

class controls : public testing::Test, protected dealt_session {};

static board all_upright()
{
   board b;
   b.fill(0);
   return b;
}

TEST_F(controls, right_button_held_shows_the_twelve_grid_lines_until_let_go)
{
   s.client->button_down(3);
   rgb_image shot;
   ASSERT_TRUE(wait_until([&] {
      shot = s.client->screenshot();
      return !screen_white_lines(shot).rows.empty();
   }, 10));
   EXPECT_EQ(grid_line_faults(screen_white_lines(shot)), "");
   // The tiles stay as they were under the lines.
   EXPECT_EQ(board_text(reader.read(shot)), board_text(dealt));

   // Any frame drawn after the release (one showing the credit, say) has
   // no line left.
   s.client->button_up(3);
   s.client->key_down("F1");
   ASSERT_TRUE(wait_until([&] {
      shot = s.client->screenshot();
      return text_presence(shot, credit_text()) > 0.9;
   }, 10));
   s.client->key_up("F1");
   const white_lines lines = screen_white_lines(shot);
   EXPECT_TRUE(lines.rows.empty());
   EXPECT_TRUE(lines.columns.empty());
}

TEST_F(controls, right_button_shows_the_grid_lines_with_the_left_held_too)
{
   // The lines go by the right button's own bit. The left press, held
   // first, turns its tile once; the right press beside it turns nothing.
   auto &x = *s.client;
   const board once = with_turn(dealt, 2, 5);
   x.move_pointer(550, 250);
   x.button_down(1);
   const bool turned = wait_for_board(x, reader, once, 10);
   x.button_down(3);
   sync_frames(x);
   const rgb_image shot = x.screenshot();
   x.button_up(3);
   x.button_up(1);
   ASSERT_TRUE(turned) << board_text(now());
   EXPECT_EQ(grid_line_faults(screen_white_lines(shot)), "");
   EXPECT_EQ(board_text(reader.read(shot)), board_text(once));
}

TEST_F(controls, enter_stands_every_tile_upright_and_shows_the_instructions)
{
   s.client->key_down("Return");
   EXPECT_TRUE(wait_for_board(*s.client, reader, all_upright(), 10));
   s.client->key_up("Return");
   sync_frames(*s.client);
   // Upright it stays, with the count at 0 and both lines of instructions.
   const text_mask count = count_text(0), leave = leave_text(),
                   start = start_text();
   const rgb_image want = expected_frame(reader, { &count, &leave, &start });
   EXPECT_EQ(count_differences(s.client->screenshot(), want, 3), 0);
}

TEST_F(controls, enter_outweighs_a_held_deal_until_let_go)
{
   // Each tile's controls deal first and then stand everything upright,
   // so with both held the board stays upright; letting Enter go leaves
   // the deal alone, and the board is dealt again.
   s.client->key_down("space");
   s.client->key_down("Return");
   EXPECT_TRUE(wait_for_board(*s.client, reader, all_upright(), 10));
   sync_frames(*s.client);
   EXPECT_EQ(board_text(now()), board_text(all_upright()));
   s.client->key_up("Return");
   EXPECT_TRUE(wait_until([&] {
      const board b = now();
      return board_known(b) && b != all_upright();
   }, 10));
   s.client->key_up("space");
}

TEST_F(controls, keypad_enter_does_nothing)
{
   s.client->key_down("KP_Enter");
   sync_frames(*s.client);
   sync_frames(*s.client);
   EXPECT_EQ(board_text(now()), board_text(dealt));
   s.client->key_up("KP_Enter");
}

TEST_F(controls, f1_held_shows_the_credit_centred_in_pale_cyan)
{
   // On a solved board, so the whole frame is known: the picture, the
   // count, the instructions and the credit over them.
   s.client->key_down("Return");
   ASSERT_TRUE(wait_for_board(*s.client, reader, all_upright(), 10));
   s.client->key_up("Return");

   const text_mask credit = credit_text();
   s.client->key_down("F1");
   rgb_image shot;
   ASSERT_TRUE(wait_until([&] {
      shot = s.client->screenshot();
      return text_presence(shot, credit) > 0.9;
   }, 10));
   // The credit's solid pixels are its colour exactly...
   EXPECT_GT(text_presence(shot, credit, 2), 0.99);
   // ...and they lie centred on x = 400.
   int left = board_width, right = -1;
   for (int y = 70; y < 110; y++)
      for (int x = 200; x < 600; x++)
         if (colour_distance(shot.at(x, y), { 155, 255, 255 }) <= 2)
            left = std::min(left, x), right = std::max(right, x);
   EXPECT_NEAR((left + right) / 2.0, 400, 2.0) << left << " .. " << right;

   // Everywhere else the frame is the solved picture with its texts.
   const text_mask count = count_text(0), leave = leave_text(),
                   start = start_text();
   const rgb_image want = expected_frame(reader, { &count, &leave, &start });
   int elsewhere = 0;
   for (int y = 0; y < board_height; y++)
      for (int x = 0; x < board_width; x++)
         if (!credit.inside(x, y))
            elsewhere += colour_distance(shot.at(x, y), want.at(x, y)) > 3;
   EXPECT_EQ(elsewhere, 0);

   // Drawn once after each of the 48 tiles, one drawing over the other,
   // the credit's soft edge comes out far heavier than one drawing's: a
   // pixel one drawing would cover by a fifth shows the colour nearly whole.
   int edge = 0, heavy = 0;
   const rgb cyan = { 155, 255, 255 };
   for (int y = credit.y0; y < credit.y0 + credit.height; y++)
      for (int x = credit.x0; x < credit.x0 + credit.width; x++) {
         const float a = credit.alpha_at(x, y);
         if (a < 0.2f || a > 0.8f)
            continue;
         edge++;
         heavy += colour_distance(shot.at(x, y), cyan) <= 10;
      }
   EXPECT_GT(edge, 20);
   EXPECT_GT(heavy, edge * 9 / 10) << heavy << " of " << edge;

   s.client->key_up("F1");
   EXPECT_TRUE(wait_until([&] {
      return text_presence(s.client->screenshot(), credit) < 0.2;
   }, 10));
}

// ---- Dealing again -------------------------------------------------------

// The second of the clock the game seeds its deal from: time(). Not
// system_clock: time() reads the kernel's coarse clock, which for up to a
// tick after a second begins still gives the second before, and a frame
// dealt then has that second's layout.
static long long game_clock()
{
   return (long long)time(nullptr);
}

struct deal_control {
   const char *name;
   bool is_key;  // a key by keysym, or else the middle button
};

static void PrintTo(const deal_control &control, std::ostream *out)
{
   *out << control.name;
}

class deal : public testing::TestWithParam<deal_control> {
protected:
   explicit deal(const std::vector<std::string> &env = {}) : s({}, env) {}

   game_session s;
   board_reader reader{ s.picture() };
   board dealt = wait_for_stable_board(*s.client, reader, 20);

   void hold()
   {
      if (GetParam().is_key)
         s.client->key_down(GetParam().name);
      else
         s.client->button_down(2);
   }
   void let_go()
   {
      if (GetParam().is_key)
         s.client->key_up(GetParam().name);
      else
         s.client->button_up(2);
   }
   // Holds the control until the board has been dealt whole, lets it go
   // and returns the board.
   board deal_once()
   {
      hold();
      sync_frames(*s.client);
      let_go();
      sync_frames(*s.client);
      return reader.read(s.client->screenshot());
   }
};

// A board on screen and the game clock's seconds between which its frame
// made its deals.
struct board_sample {
   long long after, before;
   board b;
};

// Presses F1, or lets it go, waits until the screen shows the change (the
// credit come or gone) and takes the board. The frame showing the change,
// and any after it, read its input after the change, so it dealt after it,
// and before the board's screenshot ended. The wait reads only the rows
// down to the credit, to keep a sample short on a slow machine: two of
// them must fit in one second.
static board_sample sample_on_f1(x_client &x, const board_reader &reader,
                                 bool &f1_down)
{
   static const text_mask credit = credit_text();
   board_sample sample;
   sample.after = game_clock();
   f1_down = !f1_down;
   if (f1_down)
      x.key_down("F1");
   else
      x.key_up("F1");
   const bool shown = wait_until([&] {
      const rgb_image top =
         x.screenshot(0, 0, board_width, credit.y0 + credit.height);
      const double presence = text_presence(top, credit);
      return f1_down ? presence > 0.9 : presence < 0.2;
   }, 10);
   if (!shown)
      throw std::runtime_error("the credit did not follow F1");
   const rgb_image shot = x.screenshot();
   sample.before = game_clock();
   sample.b = reader.read(shot);
   return sample;
}

// The board without its top-left tile, which each frame draws before its
// first deal, with the value the frame before it dealt last.
static board after_top_left(board b)
{
   b[0] = -1;
   return b;
}

// The top-left tiles shown with the last layout seen before `last` whose
// other 47 tiles differ from its own (an earlier second's layout); none if
// no such layout was seen.
static std::vector<int>
earlier_layout_top_left(const std::vector<board_sample> &samples,
                        const board_sample &last)
{
   std::vector<int> tiles;
   board layout;
   layout.fill(-1);
   for (const board_sample &c : samples) {
      if (&c == &last)
         break;
      if (after_top_left(c.b) == after_top_left(last.b))
         continue;
      if (after_top_left(c.b) != layout)
         tiles.clear(), layout = after_top_left(c.b);
      tiles.push_back(c.b[0]);
   }
   return tiles;
}

TEST_P(deal, held_deals_one_layout_per_clock_second)
{
   // While held the control deals in every frame, seeded from the clock's
   // whole second: the board stands still within a second and changes
   // from one second to another. Only the top-left tile may lag: a frame
   // draws it before its first deal, so the first frame of a new second
   // shows it from the second before and the other 47 from the new one.
   // A frame may stay on screen long after its deals on a busy machine,
   // so each board is taken as F1 changes (the credit leaves the tiles
   // alone), which bounds, on the game's own clock, when its frame dealt.
   // Boards are taken until both kinds of pairs have been seen, however
   // slow the machine.
   auto &x = *s.client;
   hold();
   sync_frames(x);
   bool f1_down = false;
   std::vector<board_sample> samples;
   int same_second = 0, later_second = 0;
   const long long begin = game_clock();
   while ((same_second < 5 || later_second < 5) && game_clock() - begin < 60) {
      const board_sample b = sample_on_f1(x, reader, f1_down);
      if (!board_known(b.b))
         continue;
      for (const board_sample &a : samples) {
         if (a.after == b.before) {
            same_second++;
            ASSERT_EQ(board_text(after_top_left(a.b)),
                      board_text(after_top_left(b.b)))
               << "boards drawn within one second differ";
            if (a.b[0] == b.b[0])
               continue;
            // The earlier one is the second's first frame: its top-left
            // tile is one the layout before showed there, when we saw that
            // layout at all. Any one of them, as the first may have been
            // that layout's own first frame, lagging in its turn.
            const std::vector<int> tiles = earlier_layout_top_left(samples, a);
            ASSERT_TRUE(tiles.empty() ||
                        std::find(tiles.begin(), tiles.end(), a.b[0]) !=
                           tiles.end())
               << "the top-left tile of a second's first frame is "
               << a.b[0] << ", not one the second before showed\n"
               << board_text(a.b) << "then\n" << board_text(b.b);
         } else if (a.before < b.after) {
            later_second++;
            ASSERT_NE(board_text(after_top_left(a.b)),
                      board_text(after_top_left(b.b)))
               << "boards of different seconds are the same";
         }
      }
      samples.push_back(b);
   }
   if (f1_down)
      x.key_up("F1");
   let_go();
   EXPECT_GE(same_second, 5);
   EXPECT_GE(later_second, 5);
}

// The game's clock, held at a second the test sets: frozen_clock, preloaded
// into the game, reads it from a file.
struct held_clock {
   temp_dir dir;
   std::string file = dir.file("second");

   static constexpr long long first_second = 1000000000;

   held_clock() { set_clock(first_second); }
   void set_clock(long long second)
   {
      // Written beside and renamed, so the game never reads half a number.
      write_file(file + ".new", std::to_string(second));
      if (std::rename((file + ".new").c_str(), file.c_str()) != 0)
         throw std::runtime_error("cannot set the clock in " + file);
   }
   std::vector<std::string> env() const
   {
      return { preloading(QUILDORN_FROZEN_CLOCK),
               "QUILDORN_FROZEN_CLOCK_FILE=" + file };
   }
};

// The clock comes first, so the game starts on it.
class deal_on_held_clock : protected held_clock, public deal {
protected:
   deal_on_held_clock() : deal(held_clock::env()) {}
};

TEST_P(deal_on_held_clock, again_within_the_same_second_brings_back_the_layout)
{
   // The layout is a function of the clock's second alone: a deal in the
   // second of the deal before it, the start-up deal too, brings back
   // that layout and undoes the turns made since.
   const board first = deal_once();
   ASSERT_TRUE(board_known(first)) << board_text(first);
   EXPECT_EQ(board_text(first), board_text(dealt));

   auto &x = *s.client;
   click_expecting(x, reader, 650, 150, with_turn(first, 1, 6));
   hold();
   sync_frames(x);
   const board again = reader.read(x.screenshot());
   let_go();
   EXPECT_EQ(board_text(again), board_text(first));

   // Another second deals another layout, and the first second the first.
   set_clock(first_second + 1);
   const board other = deal_once();
   EXPECT_TRUE(board_known(other)) << board_text(other);
   EXPECT_NE(board_text(other), board_text(first));
   set_clock(first_second);
   EXPECT_EQ(board_text(deal_once()), board_text(first));
}

static std::string
control_name(const testing::TestParamInfo<deal_control> &info)
{
   return info.param.name;
}

static const auto deal_controls = testing::Values(
   deal_control{ "space", true }, deal_control{ "middle", false });
INSTANTIATE_TEST_SUITE_P(controls, deal, deal_controls, control_name);
INSTANTIATE_TEST_SUITE_P(controls, deal_on_held_clock, deal_controls,
                         control_name);
