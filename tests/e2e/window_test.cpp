// The game's window: where it opens, what it shows first, its icon and
// cursor, and what happens when the media are not where it looks.

#include "game_lines.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

static int turned_tiles(const board &b)
{
   int count = 0;
   for (int t : b)
      count += t != 0;
   return count;
}

// The game's line on stderr that names the file, or "".
static std::string line_naming(const std::string &text, const std::string &file)
{
   for (const std::string &line : game_lines(text))
      if (line.find(file) != std::string::npos)
         return line;
   return "";
}

TEST(window, opens_800_by_600_titled_quildorn_at_the_top_left)
{
   game_session s;
   const window_geometry g = s.client->geometry(s.window);
   EXPECT_EQ(g.x, 0);
   EXPECT_EQ(g.y, 0);
   EXPECT_EQ(g.width, 800);
   EXPECT_EQ(g.height, 600);
   EXPECT_EQ(s.client->window_title(s.window), "Quildorn");
   EXPECT_EQ(s.client->window_net_title(s.window), "Quildorn");
}

TEST(window, shows_the_picture_cut_into_48_tiles_each_turned_0_to_3_times)
{
   game_session s;
   board_reader reader(s.picture());
   const board dealt = wait_for_stable_board(*s.client, reader, 20);
   const rgb_image screen = s.client->screenshot();
   for (int row = 0; row < board_rows; row++)
      for (int column = 0; column < board_columns; column++) {
         const tile_match match = reader.match_tile(screen, row, column);
         // Inside its rim every tile is its square of the picture, pixel
         // for pixel, at one of its four turns.
         EXPECT_LT(match.error[size_t(tile_at(dealt, row, column))], 0.5)
            << "tile " << row << ", " << column;
      }
   const int turned = turned_tiles(dealt);
   EXPECT_GT(text_presence(screen, count_text(turned)), 0.95)
      << "the count should read " << turned << " for\n" << board_text(dealt);
   if (turned != 0)
      EXPECT_LT(text_presence(screen, leave_text()), 0.2);
}

// The picture is the player's to replace: one in another format the
// library reads, saved under the picture's name, plays as it would under
// its own name.
class picture_format : public testing::TestWithParam<const char *> {};

TEST_P(picture_format, saved_as_obrazek_jpg_plays)
{
   xvfb_display x;
   temp_dir dir;
   copy_media(dir.path());
   const std::string own_name = dir.file(std::string("picture.") + GetParam());
   write_noise_picture(own_name, board_width, board_height);
   fs::copy_file(own_name, dir.file("media/obrazek.jpg"),
                 fs::copy_options::overwrite_existing);
   game_process game({ dir.path(), x.name() });
   x_client client(x.name());
   const unsigned long window = client.wait_for_window("Quildorn", 30);
   client.move_pointer(790, 590);
   client.focus(window);

   board_reader reader(own_name);
   EXPECT_TRUE(board_known(wait_for_stable_board(client, reader, 20)));
   client.key_down("Escape");
   EXPECT_EQ(game.wait_for_exit(20), 0) << game.stderr_text();
   EXPECT_EQ(line_naming(game.stderr_text(), "obrazek.jpg"), "");
}

INSTANTIATE_TEST_SUITE_P(window, picture_format, testing::Values("png", "bmp"),
                         [](const testing::TestParamInfo<const char *> &info) {
                            return std::string(info.param);
                         });

// A picture that is slow to decode holds the start-up grey on screen long
// enough to look at it.
TEST(window, is_plain_grey_from_its_first_showing_until_the_first_frame)
{
   slow_start slow;
   x_client &client = slow.client;
   const board_reader &reader = slow.reader;

   ASSERT_TRUE(wait_until([&] {
      for (unsigned long w : client.top_windows())
         if (client.viewable(w))
            return true;
      return false;
   }, 30));
   // Before its first flip the window may still be black; after it,
   // nothing but the grey until the board.
   int grey_shots = 0;
   rgb_image shot;
   const bool board_came = wait_until([&] {
      shot = client.screenshot();
      if (uniform_colour(shot, game_grey)) {
         grey_shots++;
         return false;
      }
      if (grey_shots == 0 && uniform_colour(shot, { 0, 0, 0 }))
         return false;
      return true;
   }, 60);
   ASSERT_TRUE(board_came);
   EXPECT_GT(grey_shots, 0);
   // What replaced the grey is a whole frame of the game.
   EXPECT_TRUE(board_known(reader.read(shot))) << board_text(reader.read(shot));
}

class missing_media : public testing::TestWithParam<const char *> {};

TEST_P(missing_media, ends_with_status_1_naming_the_file_and_the_folder)
{
   xvfb_display x;
   temp_dir dir;
   copy_media(dir.path(), { GetParam() });
   game_process game({ dir.path(), x.name() });
   EXPECT_EQ(game.wait_for_exit(30), 1);
   const std::string line =
      line_naming(game.stderr_text(), std::string("media/") + GetParam());
   EXPECT_NE(line, "") << "stderr:\n" << game.stderr_text();
   EXPECT_NE(line.find(fs::canonical(dir.path()).string()), std::string::npos)
      << line;
}

INSTANTIATE_TEST_SUITE_P(window, missing_media,
                         testing::Values("obrazek.jpg", "kursor.png",
                                         "pimbor.png", "courbd.ttf"));

TEST(window, finds_no_media_without_a_media_folder_in_the_working_directory)
{
   // The media lie beside a copy of the executable; the game is started
   // from another, empty folder.
   xvfb_display x;
   temp_dir installed, work;
   fs::copy_file(game_binary(), installed.file("quildorn"));
   copy_media(installed.path());
   game_process game({ work.path(), x.name(), {}, installed.file("quildorn") });
   EXPECT_EQ(game.wait_for_exit(30), 1);
   const std::string line =
      line_naming(game.stderr_text(), "media/obrazek.jpg");
   EXPECT_NE(line, "") << "stderr:\n" << game.stderr_text();
   EXPECT_NE(line.find(fs::canonical(work.path()).string()), std::string::npos)
      << line;
}

// Pixels as X holds them (premultiplied ARGB) against the file's, a step
// of rounding allowed; fully transparent pixels only need to be so.
static int differing_pixels(const std::vector<uint32_t> &seen,
                            const std::vector<uint32_t> &want)
{
   int count = 0;
   for (size_t i = 0; i < want.size() && i < seen.size(); i++) {
      const uint32_t a = seen[i], b = want[i];
      if ((a >> 24) == 0 && (b >> 24) == 0)
         continue;
      for (int shift = 0; shift < 32; shift += 8) {
         const int d = int((a >> shift) & 255) - int((b >> shift) & 255);
         if (d > 1 || d < -1) {
            count++;
            break;
         }
      }
   }
   return count;
}

TEST(window, carries_the_icon_of_pimbor_png)
{
   game_session s;
   const argb_image icon = load_argb(s.dir.file("media/pimbor.png"));
   std::vector<unsigned long> property;
   wait_until([&] {
      property = s.client->cardinal_property(s.window, "_NET_WM_ICON");
      return !property.empty();
   }, 10);
   // The property holds width, height and the pixels of each icon size.
   ASSERT_EQ(property.size(), 2 + icon.argb.size());
   EXPECT_EQ(property[0], unsigned(icon.width));
   EXPECT_EQ(property[1], unsigned(icon.height));
   std::vector<uint32_t> pixels(property.begin() + 2, property.end());
   EXPECT_EQ(differing_pixels(pixels, icon.argb), 0);
}

TEST(window, pointer_over_it_shows_kursor_png_with_the_hot_spot_at_its_tip)
{
   game_session s;
   const argb_image image = load_argb(s.dir.file("media/kursor.png"));
   s.client->move_pointer(420, 310);
   cursor_picture cursor;
   const bool ours = wait_until([&] {
      cursor = s.client->cursor();
      return cursor.width == image.width && cursor.height == image.height;
   }, 10);
   ASSERT_TRUE(ours) << "cursor " << cursor.width << " x " << cursor.height;
   EXPECT_EQ(cursor.xhot, 0);
   EXPECT_EQ(cursor.yhot, 0);
   EXPECT_EQ(differing_pixels(cursor.argb, image.argb), 0);
}
