// Loading the picture: an intact JPEG loads as the library's own reader
// loads it; a file cut anywhere before its end marker is refused, and the
// reader never runs past the file's end.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "offscreen.h"
#include "picture_file.h"

namespace {

const std::string game_picture =
   std::string(QUILDORN_SOURCE_DIR) + "/media/obrazek.jpg";

std::string read_bytes(const std::string &path)
{
   std::ifstream in(path, std::ios::binary);
   std::ostringstream all;
   all << in.rdbuf();
   return all.str();
}

class picture_file : public ::testing::Test {
protected:
   void SetUp() override
   {
      start_offscreen_library();
      path = (std::filesystem::temp_directory_path() /
              ("quildorn-picture-" + std::to_string(getpid()) + ".jpg"))
                .string();
      whole = read_bytes(game_picture);
      ASSERT_GT(whole.size(), 1000u);
   }
   void TearDown() override { std::remove(path.c_str()); }

   void write_bytes(const std::string &bytes)
   {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
   }

   std::string path, whole;
};

TEST_F(picture_file, intact_picture_loads_as_the_library_reads_it)
{
   ALLEGRO_BITMAP *expected = al_load_bitmap(game_picture.c_str());
   ASSERT_NE(expected, nullptr);
   // Bytes after the end marker are no part of the picture.
   for (const std::string &after : { std::string(), std::string("trailing bytes") }) {
      write_bytes(whole + after);
      ALLEGRO_BITMAP *loaded = load_jpeg_picture(path.c_str());
      ASSERT_NE(loaded, nullptr) << after.size() << " bytes after the end";
      EXPECT_TRUE(same_pixels(loaded, expected));
      al_destroy_bitmap(loaded);
   }
   al_destroy_bitmap(expected);
}

TEST_F(picture_file, file_cut_before_its_end_marker_is_refused)
{
   const size_t n = whole.size();
   for (size_t length : { size_t(0), size_t(1), size_t(2), size_t(64),
                          size_t(600), size_t(4096), size_t(4097), n / 4,
                          n / 2, 3 * n / 4, n - 2, n - 1 }) {
      write_bytes(whole.substr(0, length));
      ALLEGRO_BITMAP *loaded = load_jpeg_picture(path.c_str());
      EXPECT_EQ(loaded, nullptr) << "cut to " << length << " of " << n << " bytes";
      if (loaded)
         al_destroy_bitmap(loaded);
   }
}

TEST_F(picture_file, missing_or_foreign_file_is_refused)
{
   EXPECT_EQ(load_jpeg_picture(path.c_str()), nullptr) << "no file";
   write_bytes(read_bytes(std::string(QUILDORN_SOURCE_DIR) + "/media/kursor.png"));
   EXPECT_EQ(load_jpeg_picture(path.c_str()), nullptr) << "a PNG";
}

}  // namespace
