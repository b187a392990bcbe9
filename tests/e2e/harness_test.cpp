// The harness's own checks: what the other end-to-end tests lean on.

#include "harness.h"

#include "child_process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

// A screen made from the picture with each tile turned as b says.
static rgb_image turned_screen(const board_reader &reader, const board &b)
{
   rgb_image screen = reader.picture();
   for (int row = 0; row < board_rows; row++)
      for (int column = 0; column < board_columns; column++)
         for (int y = 0; y < tile_size; y++)
            for (int x = 0; x < tile_size; x++)
               screen.set(column * tile_size + x, row * tile_size + y,
                          reader.source_pixel(row, column,
                                              tile_at(b, row, column), x, y));
   return screen;
}

TEST(harness, board_reader_reads_every_turn_of_every_tile)
{
   // Also a check of the picture: every tile must look different at each
   // of its four turns, or no test could tell them apart.
   board_reader reader;
   for (int shift = 0; shift < 4; shift++) {
      board b;
      for (int i = 0; i < int(b.size()); i++)
         b[size_t(i)] = (i + i / 8 + shift) % 4;
      EXPECT_EQ(board_text(reader.read(turned_screen(reader, b))),
                board_text(b));
   }

   board upright;
   upright.fill(0);
   EXPECT_EQ(reader.read(reader.picture()), upright);
}

TEST(harness, board_reader_reads_through_the_texts)
{
   board_reader reader;
   const text_mask count = count_text(0), leave = leave_text(),
                   start = start_text(), credit = credit_text();
   const rgb_image frame =
      expected_frame(reader, { &credit, &count, &leave, &start });
   board upright;
   upright.fill(0);
   EXPECT_EQ(board_text(reader.read(frame)), board_text(upright));
   EXPECT_GT(text_presence(frame, count), 0.99);
   EXPECT_GT(text_presence(frame, credit), 0.99);
   EXPECT_LT(text_presence(reader.picture(), count), 0.2);
}

TEST(harness, grey_screen_reads_as_no_board)
{
   board_reader reader;
   rgb_image grey = reader.picture();
   grey.bytes.assign(grey.bytes.size(), 128);
   for (int t : reader.read(grey))
      EXPECT_EQ(t, -1);
}

TEST(harness, texts_lie_where_the_game_writes_them)
{
   const text_mask count = count_text(7);
   EXPECT_GE(count.x0, 603);
   EXPECT_LT(count.x0, 610);
   EXPECT_GE(count.y0, 30);
   EXPECT_LT(count.y0 + count.height, 60);
   const text_mask credit = credit_text();
   EXPECT_NEAR(credit.x0 + credit.width / 2.0, 400, 3);
}

TEST(harness, two_displays_get_different_numbers)
{
   xvfb_display a, b;
   EXPECT_NE(a.name(), b.name());
   x_client client(b.name());
   EXPECT_TRUE(client.top_windows().empty());
}

TEST(harness, game_process_reports_exit_code_and_output)
{
   temp_dir dir;
   game_process game({ dir.path(), ":0", {}, "/bin/sh" });
   // /bin/sh with no input ends at once with status 0.
   EXPECT_EQ(game.wait_for_exit(10), 0);
   EXPECT_EQ(game.stderr_text(), "");
}

TEST(harness, a_child_that_cannot_be_waited_for_does_not_read_as_a_clean_exit)
{
   // Reaped already by someone else in the process: the status it had is
   // not ours to know.
   temp_dir dir;
   game_process game({ dir.path(), ":0", {}, "/bin/sh" });
   int status = -1;
   ASSERT_EQ(waitpid(game.id(), &status, 0), game.id());
   ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
   EXPECT_EQ(game.wait_for_exit(10), lost_child);
   EXPECT_FALSE(game.running());

   // Never a child of ours at all.
   EXPECT_EQ(reap(getppid(), 10), lost_child);
}
