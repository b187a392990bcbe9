// Every ending ends with its status, even when the library's audio
// shutdown misses its wake-up and would wait for ever, and the game says
// that its deadline ended it. missed_wakeup, preloaded into the game,
// makes it miss every time.

#include <sys/stat.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "audio_home.h"
#include "game_lines.h"
#include "harness.h"
#include "media_damage.h"

namespace {

enum class ending { escape, close_button, failed_start_up };

struct ending_case {
   ending how;
   int status;
};

void PrintTo(const ending_case &c, std::ostream *out)
{
   *out << (c.how == ending::escape         ? "Escape"
            : c.how == ending::close_button ? "close button"
                                            : "failed start-up");
}

class ending_deadline : public testing::TestWithParam<ending_case> {};

TEST_P(ending_deadline, ends_with_its_status_though_the_audio_never_wakes)
{
   const ending_case &c = GetParam();
   xvfb_display x;
   temp_dir dir;
   copy_media(dir.path());
   if (c.how == ending::failed_start_up) {
      // The font comes last of the media: the voice has long been playing.
      const media_fault cut_font = { "courbd.ttf", damage::first_64_bytes,
                                     outcome::refuses, true };
      damage_file(dir.file("media/courbd.ttf"), cut_font);
   }
   temp_dir markers;
   std::vector<std::string> env = make_audio_home(dir.file("home"), audio_output::capture).env;
   env.push_back(preloading(QUILDORN_MISSED_WAKEUP));
   env.push_back("QUILDORN_MISSED_WAKEUP_DIR=" + markers.path());
   game_process game({ dir.path(), x.name(), env });

   if (c.how != ending::failed_start_up) {
      x_client client(x.name());
      const unsigned long window = client.wait_for_window("Quildorn", 60);
      client.move_pointer(790, 590);
      client.focus(window);
      board_reader reader(dir.file("media/obrazek.jpg"));
      wait_for_stable_board(client, reader, 30);
      if (c.how == ending::escape)
         client.key_down("Escape");
      else
         client.send_close(window);
      EXPECT_EQ(game.wait_for_exit(60), c.status) << game.stderr_text();
      EXPECT_EQ(client.find_window("Quildorn"), 0ul);
   } else {
      EXPECT_EQ(game.wait_for_exit(60), c.status) << game.stderr_text();
   }
   EXPECT_TRUE(std::filesystem::exists(markers.file("dropped")))
      << "the voice thread's wake-up was never dropped";
   EXPECT_TRUE(std::filesystem::exists(markers.file("waiting")))
      << "the audio shutdown never began to wait";
   EXPECT_FALSE(std::filesystem::exists(markers.file("woken")))
      << "the audio shutdown was woken after all, so its deadline went untried";

   // What the game said: for a failed start-up, the font it could not
   // load; then, always, that the deadline ended it.
   const std::vector<std::string> lines = game_lines(game.stderr_text());
   std::vector<std::string> expected;
   if (c.how == ending::failed_start_up)
      expected.push_back("quildorn: cannot load media/courbd.ttf from the working directory " +
                         std::filesystem::canonical(dir.path()).string());
   expected.push_back("quildorn: the ending took longer than 10 s; ended it with status " +
                      std::to_string(c.status));
   EXPECT_EQ(lines, expected) << game.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(
   endings, ending_deadline,
   testing::Values(ending_case{ ending::escape, 0 },
                   ending_case{ ending::close_button, 0 },
                   ending_case{ ending::failed_start_up, 1 }),
   [](const testing::TestParamInfo<ending_case> &info) {
      switch (info.param.how) {
      case ending::escape: return "escape";
      case ending::close_button: return "close_button";
      default: return "failed_start_up";
      }
   });

}  // namespace
