// Solving the puzzle by clicks: the whole picture, the count at 0 and the
// instructions, gone again with the next turn.

#include "harness.h"

#include <gtest/gtest.h>

TEST(solving, turning_every_tile_upright_shows_the_picture_and_the_instructions)
{
   game_session s;
   board_reader reader(s.picture());
   board b = wait_for_stable_board(*s.client, reader, 20);
   for (int row = 0; row < board_rows; row++)
      for (int column = 0; column < board_columns; column++)
         while (tile_at(b, row, column) != 0) {
            b = with_turn(b, row, column);
            click_expecting(*s.client, reader, column * tile_size + 50,
                            row * tile_size + 50, b);
         }

   // The picture's top left 800 x 600 untouched but for the count, which
   // reads "Pozostało-  0" (two blanks before the 0), and both lines.
   const text_mask count = count_text(0), leave = leave_text(),
                   start = start_text();
   const rgb_image want = expected_frame(reader, { &count, &leave, &start });
   rgb_image screen;
   const bool solved = wait_until([&] {
      screen = s.client->screenshot();
      return count_differences(screen, want, 3) == 0;
   }, 10);
   if (!solved) {
      save_ppm(screen, s.dir.file("seen.ppm"));
      save_ppm(want, s.dir.file("wanted.ppm"));
   }
   EXPECT_TRUE(solved) << count_differences(screen, want, 3)
                       << " pixels differ from the solved picture";

   // The next turn takes the instructions away and counts 1.
   click_expecting(*s.client, reader, 450, 350, with_turn(b, 3, 4));
   screen = s.client->screenshot();
   EXPECT_LT(text_presence(screen, leave), 0.2);
   EXPECT_LT(text_presence(screen, start), 0.2);
   EXPECT_GT(text_presence(screen, count_text(1)), 0.95);
}
