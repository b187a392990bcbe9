// Loading the picture: whatever the library recognises loads as the
// library loads it, whatever the file is called; a JPEG cut anywhere
// before its end marker is refused, and the reader never runs past the
// file's end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "offscreen.h"
#include "picture_file.h"

namespace {

const std::string media_dir = std::string(QUILDORN_SOURCE_DIR) + "/media/";
const std::string game_picture = media_dir + "obrazek.jpg";

std::string read_bytes(const std::string &path)
{
   std::ifstream in(path, std::ios::binary);
   std::ostringstream all;
   all << in.rdbuf();
   return all.str();
}

void write_bytes(const std::string &path, const std::string &bytes)
{
   std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string temp_path(const std::string &name)
{
   return (std::filesystem::temp_directory_path() /
           ("quildorn-" + std::to_string(getpid()) + "-" + name))
      .string();
}

// The same JPEG without its JFIF segment: still a whole JPEG, but not
// content the library knows, so only a JPEG name gives it to the reader.
std::string without_jfif_segment(const std::string &jpeg)
{
   const size_t length = size_t((unsigned char)jpeg[4]) << 8 | (unsigned char)jpeg[5];
   return jpeg.substr(0, 2) + jpeg.substr(4 + length);
}

class picture_file : public ::testing::Test {
protected:
   void SetUp() override
   {
      start_offscreen_library();
      whole = read_bytes(game_picture);
      ASSERT_GT(whole.size(), 1000u);
      ASSERT_EQ(whole.substr(6, 4), "JFIF");
      bare = without_jfif_segment(whole);
      name_file("picture.jpg");
   }
   void TearDown() override { std::remove(path.c_str()); }

   void name_file(const std::string &name)
   {
      std::remove(path.c_str());
      path = temp_path(name);
   }

   // load_picture gives a picture, and the very one al_load_bitmap gives.
   void expect_loads_as_the_library(const std::string &bytes)
   {
      write_bytes(path, bytes);
      ALLEGRO_BITMAP *expected = al_load_bitmap(path.c_str());
      ASSERT_NE(expected, nullptr) << "the library cannot read it either";
      ALLEGRO_BITMAP *loaded = load_picture(path.c_str());
      ASSERT_NE(loaded, nullptr);
      EXPECT_EQ(al_get_bitmap_width(loaded), al_get_bitmap_width(expected));
      EXPECT_EQ(al_get_bitmap_height(loaded), al_get_bitmap_height(expected));
      EXPECT_TRUE(same_pixels(loaded, expected));
      al_destroy_bitmap(loaded);
      al_destroy_bitmap(expected);
   }

   void expect_refused(const std::string &bytes)
   {
      write_bytes(path, bytes);
      ALLEGRO_BITMAP *loaded = load_picture(path.c_str());
      EXPECT_EQ(loaded, nullptr);
      if (loaded)
         al_destroy_bitmap(loaded);
   }

   std::string path, whole, bare;
};

// JPEG names as the library matches them: either spelling, any case.
const char *const jpeg_names[] = { "picture.jpg", "picture.JPEG" };

TEST_F(picture_file, intact_jpeg_loads_as_the_library_reads_it)
{
   write_bytes(path, bare);
   ASSERT_EQ(al_identify_bitmap(path.c_str()), nullptr) << "known by its content";
   for (const char *name : jpeg_names) {
      name_file(name);
      for (const std::string *jpeg : { &whole, &bare }) {
         // Bytes after the end marker are no part of the picture.
         for (const char *after : { "", "trailing bytes" }) {
            SCOPED_TRACE(std::string(name) + (jpeg == &bare ? ", no JFIF segment" : "") +
                         ", bytes after the end: \"" + after + "\"");
            expect_loads_as_the_library(*jpeg + after);
         }
      }
   }
}

// The library knows a JPEG by its first 10 bytes: shorter cuts, and cuts
// of any length without the JFIF segment, go to the JPEG reader by name.
TEST_F(picture_file, jpeg_cut_before_its_end_marker_is_refused)
{
   for (const char *name : jpeg_names) {
      name_file(name);
      for (const std::string *jpeg : { &whole, &bare }) {
         const size_t n = jpeg->size();
         for (size_t length : { size_t(0), size_t(1), size_t(2), size_t(64),
                                size_t(600), size_t(4096), size_t(4097), n / 4,
                                n / 2, 3 * n / 4, n - 2, n - 1 }) {
            SCOPED_TRACE(std::string(name) + (jpeg == &bare ? ", no JFIF segment" : "") +
                         ", cut to " + std::to_string(length) + " of " +
                         std::to_string(n) + " bytes");
            expect_refused(jpeg->substr(0, length));
         }
      }
   }
}

// A picture file is the player's to replace: the library goes by the
// content, so a picture in another format loads under the JPEG name too.
TEST_F(picture_file, other_format_under_the_jpeg_name_loads_as_the_library_reads_it)
{
   ALLEGRO_BITMAP *picture = al_load_bitmap(game_picture.c_str());
   ASSERT_NE(picture, nullptr);
   for (const char *format : { ".png", ".bmp", ".tga" }) {
      SCOPED_TRACE(format);
      const std::string saved = temp_path(std::string("saved") + format);
      ASSERT_TRUE(al_save_bitmap(saved.c_str(), picture));
      const std::string bytes = read_bytes(saved);
      std::remove(saved.c_str());
      write_bytes(path, bytes);
      ASSERT_STREQ(al_identify_bitmap(path.c_str()), format);
      expect_loads_as_the_library(bytes);
   }
   al_destroy_bitmap(picture);
}

TEST_F(picture_file, file_the_library_cannot_read_is_refused)
{
   const std::string cursor = read_bytes(media_dir + "kursor.png");
   ASSERT_GT(cursor.size(), 100u);
   const std::string unreadable[] = {
      "no picture at all, only words\n",
      std::string(5000, '\0'),
      cursor.substr(0, 40),  // a PNG cut before its pixel data
   };
   for (const std::string &bytes : unreadable) {
      SCOPED_TRACE(bytes.size());
      write_bytes(path, bytes);
      ASSERT_EQ(al_load_bitmap(path.c_str()), nullptr);
      expect_refused(bytes);
   }
}

TEST_F(picture_file, missing_file_is_refused)
{
   EXPECT_EQ(load_picture(path.c_str()), nullptr);
}

}  // namespace
