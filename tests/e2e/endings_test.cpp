// The two ways out: Escape and the window's close button, each ending the
// game with status 0 and taking the window away, by itself: not through
// the deadline that would end a shutdown that hung.

#include "game_lines.h"
#include "harness.h"

#include <gtest/gtest.h>

enum class ending { escape, close_button, both };

static void end_game(game_session &s, ending how)
{
   if (how != ending::close_button)
      s.client->key_down("Escape");
   if (how != ending::escape)
      s.client->send_close(s.window);
}

static void PrintTo(ending how, std::ostream *out)
{
   *out << (how == ending::escape ? "Escape"
            : how == ending::close_button ? "close button" : "both");
}

class endings : public testing::TestWithParam<ending> {};

TEST_P(endings, end_with_status_0_and_the_window_gone)
{
   game_session s;
   board_reader reader(s.picture());
   wait_for_stable_board(*s.client, reader, 20);
   end_game(s, GetParam());
   EXPECT_EQ(s.game->wait_for_exit(20), 0) << s.game->stderr_text();
   EXPECT_EQ(deadline_line(s.game->stderr_text()), "");
   EXPECT_EQ(s.client->find_window("Quildorn"), 0ul);
}

INSTANTIATE_TEST_SUITE_P(endings, endings,
                         testing::Values(ending::escape, ending::close_button,
                                         ending::both),
                         [](const testing::TestParamInfo<ending> &info) {
                            switch (info.param) {
                            case ending::escape: return "escape";
                            case ending::close_button: return "close_button";
                            default: return "escape_and_close_together";
                            }
                         });

static bool plain_grey(const rgb_image &shot)
{
   return uniform_colour(shot, game_grey);
}

TEST(endings, escape_held_before_the_first_frame_ends_the_game_at_once)
{
   // Escape goes down while the start-up grey shows (a slow picture makes
   // that last): the game ends without drawing a frame of the board.
   slow_start slow;
   x_client &client = slow.client;
   game_process &game = slow.game;
   const board_reader &reader = slow.reader;
   unsigned long window = 0;
   ASSERT_TRUE(wait_until([&] {
      for (unsigned long w : client.top_windows())
         if (client.viewable(w) && plain_grey(client.screenshot()))
            window = w;
      return window != 0;
   }, 30));
   client.move_pointer(400, 300);
   client.focus(window);
   client.key_down("Escape");
   if (!plain_grey(client.screenshot())) {
      client.key_up("Escape");
      GTEST_SKIP() << "the first frame came before Escape could be pressed";
   }
   bool board_seen = false;
   wait_until([&] {
      board_seen = board_seen || board_known(reader.read(client.screenshot()));
      return !game.running();
   }, 30);
   client.key_up("Escape");
   EXPECT_EQ(game.wait_for_exit(10), 0);
   EXPECT_EQ(deadline_line(game.stderr_text()), "");
   EXPECT_FALSE(board_seen);
}
