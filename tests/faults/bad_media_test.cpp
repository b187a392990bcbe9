// Each of the five media files, damaged five ways, with the real game in
// its own X server. A damaged picture, cursor image, icon image or font
// stops the game at start-up with one line that names the file and the
// folder it was looked for in, and status 1; a damaged music leaves the
// game playing in silence until Escape ends it with status 0. Never a
// crash, a hang or a sanitizer report.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "audio_home.h"
#include "fault_run.h"
#include "game_lines.h"
#include "harness.h"

namespace fs = std::filesystem;

enum class damage { missing, empty, first_64_bytes, cut_in_half, wrong_format, directory };
enum class outcome { refuses, plays };

struct media_fault {
   const char *file;
   damage how;
   outcome expected;
   bool game_says_so;        // a "cannot load" line for this file on stderr
   const char *wrong_with;   // for wrong_format: whose content replaces it
   const char *asan_skip;    // if not null: why the AddressSanitizer build skips it
};

// The library's JPEG reader, at the end of a file cut short, hands the
// decoder an empty buffer instead of an end marker, and the decoder reads
// on past the buffer's end. In a plain build that read stays in the heap
// (valgrind sees it) until the decoder meets a marker and gives up, so the
// game refuses the file; under AddressSanitizer the heap is laid out
// apart and the read faults inside libjpeg.
static const char jpeg_overread[] =
   "the library's JPEG reader reads past its buffer on a file cut short; "
   "under AddressSanitizer that read faults inside libjpeg";

static const media_fault faults[] = {
   { "obrazek.jpg", damage::missing, outcome::refuses, true },
   { "obrazek.jpg", damage::empty, outcome::refuses, true },
   { "obrazek.jpg", damage::first_64_bytes, outcome::refuses, true, nullptr, jpeg_overread },
   { "obrazek.jpg", damage::cut_in_half, outcome::refuses, true, nullptr, jpeg_overread },
   { "obrazek.jpg", damage::wrong_format, outcome::refuses, true, "vostrel.ogg" },
   { "obrazek.jpg", damage::directory, outcome::refuses, true },

   { "kursor.png", damage::missing, outcome::refuses, true },
   { "kursor.png", damage::empty, outcome::refuses, true },
   { "kursor.png", damage::first_64_bytes, outcome::refuses, true },
   { "kursor.png", damage::cut_in_half, outcome::refuses, true },
   { "kursor.png", damage::wrong_format, outcome::refuses, true, "courbd.ttf" },
   { "kursor.png", damage::directory, outcome::refuses, true },

   { "pimbor.png", damage::missing, outcome::refuses, true },
   { "pimbor.png", damage::empty, outcome::refuses, true },
   { "pimbor.png", damage::first_64_bytes, outcome::refuses, true },
   { "pimbor.png", damage::cut_in_half, outcome::refuses, true },
   { "pimbor.png", damage::wrong_format, outcome::refuses, true, "vostrel.ogg" },
   { "pimbor.png", damage::directory, outcome::refuses, true },

   { "courbd.ttf", damage::missing, outcome::refuses, true },
   { "courbd.ttf", damage::empty, outcome::refuses, true },
   { "courbd.ttf", damage::first_64_bytes, outcome::refuses, true },
   // FreeType reads a face's tables at load and its glyphs only when they
   // are drawn: a font cut in half loads, and the game plays.
   { "courbd.ttf", damage::cut_in_half, outcome::plays, false },
   { "courbd.ttf", damage::wrong_format, outcome::refuses, true, "obrazek.jpg" },
   { "courbd.ttf", damage::directory, outcome::refuses, true },

   { "vostrel.ogg", damage::missing, outcome::plays, true },
   { "vostrel.ogg", damage::empty, outcome::plays, true },
   { "vostrel.ogg", damage::first_64_bytes, outcome::plays, true },
   // The decoder keeps what it can read: the first half plays.
   { "vostrel.ogg", damage::cut_in_half, outcome::plays, false },
   { "vostrel.ogg", damage::wrong_format, outcome::plays, true, "kursor.png" },
   { "vostrel.ogg", damage::directory, outcome::plays, true },
};

static const char *damage_name(damage how)
{
   switch (how) {
   case damage::missing: return "missing";
   case damage::empty: return "empty";
   case damage::first_64_bytes: return "first_64_bytes";
   case damage::cut_in_half: return "cut_in_half";
   case damage::wrong_format: return "wrong_format";
   default: return "directory";
   }
}

static void PrintTo(const media_fault &f, std::ostream *out)
{
   *out << f.file << " " << damage_name(f.how);
}

static void damage_file(const std::string &path, const media_fault &f)
{
   const std::string whole = read_file(path);
   switch (f.how) {
   case damage::missing:
      fs::remove(path);
      break;
   case damage::empty:
      write_file(path, "");
      break;
   case damage::first_64_bytes:
      write_file(path, whole.substr(0, 64));
      break;
   case damage::cut_in_half:
      write_file(path, whole.substr(0, whole.size() / 2));
      break;
   case damage::wrong_format:
      write_file(path, read_file(media_source_file(f.wrong_with)));
      break;
   case damage::directory:
      fs::remove(path);
      fs::create_directory(path);
      break;
   }
}

#if defined(__SANITIZE_ADDRESS__)
static const bool built_with_asan = true;
#else
static const bool built_with_asan = false;
#endif

class bad_media : public testing::TestWithParam<media_fault> {};

TEST_P(bad_media, is_reported_and_handled)
{
   const media_fault &f = GetParam();
   // QUILDORN_FAULTS_KNOWN=1 runs them anyway, to check a fix.
   if (built_with_asan && f.asan_skip && !getenv("QUILDORN_FAULTS_KNOWN"))
      GTEST_SKIP() << f.asan_skip;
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
   media, bad_media, testing::ValuesIn(faults),
   [](const testing::TestParamInfo<media_fault> &info) {
      std::string file = info.param.file;
      return file.substr(0, file.find('.')) + "_" + damage_name(info.param.how);
   });
