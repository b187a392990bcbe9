// Without an X display to open the game says so in one line and ends
// with status 1: with no DISPLAY at all, and with one that no server
// answers.

#include <gtest/gtest.h>

#include <memory>

#include "fault_run.h"
#include "harness.h"

static void expect_refusal(const std::string &display)
{
   temp_dir dir;
   copy_media(dir.path());
   game_process game({ dir.path(), display, quiet_audio_env(dir.file("home")) });
   ASSERT_EQ(game.wait_for_exit(60), 1) << game.stderr_text();
   const std::string err = game.stderr_text();
   EXPECT_EQ(sanitizer_report(err), "");
   const std::vector<std::string> lines = game_lines(err);
   ASSERT_EQ(lines.size(), 1u) << err;
   EXPECT_NE(lines[0].find("display"), std::string::npos) << lines[0];
}

TEST(no_display, with_no_display_named_the_game_says_so_and_ends_with_1)
{
   expect_refusal("");
}

TEST(no_display, with_a_display_no_server_answers_the_game_says_so_and_ends_with_1)
{
   // A number Xvfb picked as free, and free again once it has gone.
   std::string gone;
   {
      xvfb_display x;
      gone = x.name();
   }
   expect_refusal(gone);
}
