// Turning tiles with the left button: one quarter turn per press, on the
// tile under the pointer, whatever else is held.

#include "harness.h"

#include <gtest/gtest.h>

// X's fourth button (8) is the library's fourth mouse button.
static const int fourth_button = 8;

class turning : public testing::Test, protected dealt_session {};

TEST_F(turning, each_click_turns_the_tile_under_the_pointer_one_quarter_turn)
{
   // Four clicks take the tile through all four turns and back, 3 to 0
   // included; every other tile stays as dealt.
   board expected = dealt;
   for (int click = 0; click < 4; click++) {
      expected = with_turn(expected, 2, 5);
      click_expecting(*s.client, reader, 550, 250, expected);
      EXPECT_EQ(board_text(now()), board_text(expected));
   }
   EXPECT_EQ(expected, dealt);
}

TEST_F(turning, a_press_held_for_many_frames_turns_once_and_dragging_turns_nothing)
{
   const board once = with_turn(dealt, 1, 1);
   s.client->move_pointer(150, 150);
   s.client->button_down(1);
   ASSERT_TRUE(wait_for_board(*s.client, reader, once, 10));
   for (int i = 0; i < 5; i++)
      sync_frames(*s.client);
   EXPECT_EQ(board_text(now()), board_text(once));

   // Across the board with the button still held, stopping on each tile.
   const int stops[][2] = { { 250, 150 }, { 350, 250 }, { 450, 350 },
                            { 150, 450 }, { 750, 550 }, { 50, 50 } };
   for (const auto &stop : stops) {
      s.client->move_pointer(stop[0], stop[1]);
      sync_frames(*s.client);
      EXPECT_EQ(board_text(now()), board_text(once))
         << "after dragging to " << stop[0] << ", " << stop[1];
   }
   s.client->button_up(1);
   sync_frames(*s.client);
   EXPECT_EQ(board_text(now()), board_text(once));
}

struct press_case {
   int x, y;         // where the pointer is
   int row, column;  // the one tile that turns
};

static void PrintTo(const press_case &c, std::ostream *out)
{
   *out << "(" << c.x << ", " << c.y << ")";
}

class press_on_a_shared_edge : public testing::TestWithParam<press_case> {};

// Neighbouring tiles share the pixels of their common edge; the first of
// them in scan order, upper and left, takes the press.
TEST_P(press_on_a_shared_edge, turns_only_the_first_tile_holding_the_pointer)
{
   const press_case c = GetParam();
   game_session s;
   board_reader reader(s.picture());
   const board dealt = wait_for_stable_board(*s.client, reader, 20);
   click_expecting(*s.client, reader, c.x, c.y,
                   with_turn(dealt, c.row, c.column));
   EXPECT_EQ(board_text(reader.read(s.client->screenshot())),
             board_text(with_turn(dealt, c.row, c.column)));
}

INSTANTIATE_TEST_SUITE_P(turning, press_on_a_shared_edge,
                         testing::Values(press_case{ 100, 50, 0, 0 },
                                         press_case{ 300, 200, 1, 2 },
                                         press_case{ 700, 500, 4, 6 },
                                         press_case{ 799, 599, 5, 7 }),
                         [](const testing::TestParamInfo<press_case> &info) {
                            return "at_" + std::to_string(info.param.x) + "_" +
                                   std::to_string(info.param.y);
                         });

TEST_F(turning, with_the_right_button_held_each_new_left_press_turns)
{
   s.client->button_down(3);
   s.client->move_pointer(350, 450);
   sync_frames(*s.client);
   // Letting the left go with only the right held frees the press.
   const board once = with_turn(dealt, 4, 3);
   click_expecting(*s.client, reader, 350, 450, once);
   click_expecting(*s.client, reader, 350, 450, with_turn(once, 4, 3));
   s.client->button_up(3);
}

TEST_F(turning, the_middle_or_fourth_button_held_keeps_a_press_spent)
{
   // The middle button deals in every frame and so wipes any turn it sees;
   // the fourth button takes over from it so that the board stands still
   // while the spent press is tried again. Only after a frame with no
   // button held does a press turn again.
   auto &x = *s.client;
   x.move_pointer(250, 350);
   x.button_down(2);
   sync_frames(x);
   x.button_down(1);  // turns the tile and spends the press
   sync_frames(x);
   x.button_up(1);    // middle alone: the press stays spent
   sync_frames(x);
   x.button_down(fourth_button);
   sync_frames(x);
   x.button_up(2);    // fourth alone: no more deals
   const board held = wait_for_stable_board(x, reader, 10);

   x.button_down(1);
   sync_frames(x);
   sync_frames(x);
   EXPECT_EQ(board_text(now()), board_text(held));
   x.button_up(1);
   sync_frames(x);
   x.button_down(1);
   sync_frames(x);
   EXPECT_EQ(board_text(now()), board_text(held));
   x.button_up(1);
   x.button_up(fourth_button);  // no button held: the press is free again
   sync_frames(x);
   click_expecting(x, reader, 250, 350, with_turn(held, 3, 2));
}
