// Without an X display to open the game says so in one line and ends
// with status 1: with no DISPLAY at all, and with one that no server
// answers.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "audio_home.h"
#include "fault_run.h"
#include "game_lines.h"
#include "harness.h"

static void expect_refusal(const std::string &display)
{
   temp_dir dir;
   copy_media(dir.path());
   const audio_home audio =
      make_audio_home(dir.file("home"), audio_output::capture);
   game_process game({ dir.path(), display, audio.env });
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

// A display number far above those the tests' Xvfbs take (each takes the
// lowest free one) with no server's socket or lock file.
static std::string display_nobody_serves()
{
   for (int n = 4000; n < 5000; n++) {
      const std::string id = std::to_string(n);
      if (!std::filesystem::exists("/tmp/.X11-unix/X" + id) &&
          !std::filesystem::exists("/tmp/.X" + id + "-lock"))
         return ":" + id;
   }
   throw std::runtime_error("no free display number between 4000 and 4999");
}

TEST(no_display, with_a_display_no_server_answers_the_game_says_so_and_ends_with_1)
{
   expect_refusal(display_nobody_serves());
}
