// Each of the five media files, damaged five ways, with the real game in
// its own X server. A damaged picture, cursor image, icon image or font
// stops the game at start-up with one line that names the file and the
// folder it was looked for in, and status 1; a damaged music leaves the
// game playing in silence until Escape ends it with status 0. Never a
// crash, a hang or a sanitizer report.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "audio_home.h"
#include "fault_run.h"
#include "game_lines.h"
#include "harness.h"
#include "media_damage.h"

namespace fs = std::filesystem;

class bad_media : public testing::TestWithParam<media_fault> {};

TEST_P(bad_media, is_reported_and_handled)
{
   const media_fault &f = GetParam();
   xvfb_display x;
   temp_dir dir;
   copy_media(dir.path());
   damage_file(dir.file(std::string("media/") + f.file), f);
   const audio_home audio =
      make_audio_home(dir.file("home"), audio_output::capture);
   game_process game({ dir.path(), x.name(), audio.env });

   const std::string says = std::string("quildorn: cannot load media/") + f.file +
                            " from the working directory " +
                            fs::canonical(dir.path()).string();
   if (f.expected == outcome::refuses) {
      ASSERT_EQ(game.wait_for_exit(60), 1) << game.stderr_text();
   } else {
      x_client client(x.name());
      const unsigned long window = client.wait_for_window("Quildorn", 60);
      client.move_pointer(790, 590);
      client.focus(window);
      board_reader reader(media_source_file("obrazek.jpg"));
      wait_for_stable_board(client, reader, 30);
      ASSERT_TRUE(game.running()) << game.stderr_text();
      client.key_down("Escape");
      EXPECT_EQ(game.wait_for_exit(30), 0) << game.stderr_text();
   }

   const std::string err = game.stderr_text();
   EXPECT_EQ(sanitizer_report(err), "");
   const std::vector<std::string> lines = game_lines(err);
   if (!f.game_says_so) {
      EXPECT_TRUE(lines.empty()) << err;
   } else {
      ASSERT_EQ(lines.size(), 1u) << err;
      const std::string expected_line =
         f.expected == outcome::plays ? says + "; playing without music" : says;
      EXPECT_EQ(lines[0], expected_line);
   }
}

INSTANTIATE_TEST_SUITE_P(
   media, bad_media, testing::ValuesIn(media_faults),
   [](const testing::TestParamInfo<media_fault> &info) {
      return fault_name(info.param);
   });
