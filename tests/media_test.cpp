// The game's media files: every tile of the picture can be told from its
// own turns and from every other tile, the cursor's tip is its top left
// pixel, the font holds every letter of the game's texts, the Windows
// resource script builds the icon group IKONA, and the music loops
// without a click.

#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "music.h"
#include "screen_texts.h"

namespace {

const std::string source_dir = QUILDORN_SOURCE_DIR;
const std::string media_dir = source_dir + "/media/";

const int tile_size = 100, tile_rows = 6, tile_cols = 8;

// A tile must differ from its own turns by this much (mean absolute
// difference per colour channel, 0..255). JPEG noise is about 1.2 and
// drawing at 1.57 rather than pi / 2 radians adds under 1; the picture's
// closest tiles differ by about 14.
const double min_turn_difference = 10.0;
// And from every other tile, in any of its turns, by this much.
const double min_tile_difference = 10.0;

void start_allegro()
{
   ASSERT_TRUE(al_init());
   ASSERT_TRUE(al_init_image_addon());
   ASSERT_TRUE(al_init_font_addon());
   ASSERT_TRUE(al_init_ttf_addon());
   al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
}

void start_audio_decoding()
{
   // Samples need the audio addon installed even where there is no audio
   // device and al_install_audio fails: without it al_load_sample crashes.
   al_install_audio();
   ASSERT_TRUE(al_init_acodec_addon());
}

struct rgba_pixels {
   int w = 0, h = 0;
   std::vector<unsigned char> px;  // r, g, b, a per pixel, row by row
   const unsigned char *at(int x, int y) const { return &px[(y * w + x) * 4]; }
};

// Reads an image file into plain memory; w stays 0 when it cannot load.
rgba_pixels read_image(const std::string &path)
{
   rgba_pixels image;
   ALLEGRO_BITMAP *bitmap = al_load_bitmap(path.c_str());
   if (!bitmap)
      return image;
   image.w = al_get_bitmap_width(bitmap);
   image.h = al_get_bitmap_height(bitmap);
   image.px.resize(size_t(image.w) * image.h * 4);
   ALLEGRO_LOCKED_REGION *lock =
      al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
   for (int y = 0; y < image.h; y++) {
      const unsigned char *row = static_cast<const unsigned char *>(lock->data) + y * lock->pitch;
      std::copy(row, row + image.w * 4, &image.px[size_t(y) * image.w * 4]);
   }
   al_unlock_bitmap(bitmap);
   al_destroy_bitmap(bitmap);
   return image;
}

// One tile's square as r, g, b floats.
using tile_square = std::vector<float>;

tile_square cut_tile(const rgba_pixels &picture, int row, int col)
{
   tile_square square;
   square.reserve(tile_size * tile_size * 3);
   for (int y = 0; y < tile_size; y++)
      for (int x = 0; x < tile_size; x++)
         for (int c = 0; c < 3; c++)
            square.push_back(picture.at(col * tile_size + x, row * tile_size + y)[c]);
   return square;
}

// The square turned a quarter turn clockwise.
tile_square turn_once(const tile_square &square)
{
   tile_square out(square.size());
   for (int y = 0; y < tile_size; y++)
      for (int x = 0; x < tile_size; x++)
         for (int c = 0; c < 3; c++)
            out[(y * tile_size + x) * 3 + c] = square[((tile_size - 1 - x) * tile_size + y) * 3 + c];
   return out;
}

// The square in its four turns, 0 to 3 quarter turns.
std::vector<tile_square> all_turns(const tile_square &square)
{
   std::vector<tile_square> turns{square};
   for (int k = 1; k < 4; k++)
      turns.push_back(turn_once(turns.back()));
   return turns;
}

double mean_difference(const tile_square &a, const tile_square &b)
{
   double sum = 0;
   for (size_t i = 0; i < a.size(); i++)
      sum += std::fabs(a[i] - b[i]);
   return sum / a.size();
}

std::vector<std::vector<tile_square>> picture_tiles()
{
   const rgba_pixels picture = read_image(media_dir + "obrazek.jpg");
   std::vector<std::vector<tile_square>> tiles;
   if (picture.w < tile_cols * tile_size || picture.h < tile_rows * tile_size)
      return tiles;
   for (int row = 0; row < tile_rows; row++)
      for (int col = 0; col < tile_cols; col++)
         tiles.push_back(all_turns(cut_tile(picture, row, col)));
   return tiles;
}

std::string tile_name(int index)
{
   return "tile row " + std::to_string(index / tile_cols) + " col " + std::to_string(index % tile_cols);
}

TEST(media_picture, covers_the_board)
{
   start_allegro();
   const rgba_pixels picture = read_image(media_dir + "obrazek.jpg");
   ASSERT_GT(picture.w, 0) << "media/obrazek.jpg does not load";
   EXPECT_GE(picture.w, tile_cols * tile_size);
   EXPECT_GE(picture.h, tile_rows * tile_size);
}

// A player solves the puzzle by eye, and a screenshot test reads a tile's
// turn by matching it against its four turns: a tile that looks alike
// turned would be ambiguous to both.
TEST(media_picture, every_tile_differs_from_its_own_turns)
{
   start_allegro();
   const auto tiles = picture_tiles();
   ASSERT_EQ(tiles.size(), size_t(tile_rows * tile_cols)) << "media/obrazek.jpg is missing or too small";
   double smallest = 1e9;
   for (size_t i = 0; i < tiles.size(); i++) {
      for (int k = 1; k < 4; k++) {
         const double d = mean_difference(tiles[i][0], tiles[i][k]);
         smallest = std::min(smallest, d);
         EXPECT_GT(d, min_turn_difference) << tile_name(int(i)) << " turned " << k << " quarter turns";
      }
   }
   std::printf("smallest difference of a tile from its own turns: %.1f\n", smallest);
}

TEST(media_picture, every_tile_differs_from_every_other_tile_in_any_turn)
{
   start_allegro();
   const auto tiles = picture_tiles();
   ASSERT_EQ(tiles.size(), size_t(tile_rows * tile_cols)) << "media/obrazek.jpg is missing or too small";
   double smallest = 1e9;
   for (size_t i = 0; i < tiles.size(); i++) {
      for (size_t j = 0; j < tiles.size(); j++) {
         if (i == j)
            continue;
         for (int k = 0; k < 4; k++) {
            const double d = mean_difference(tiles[i][0], tiles[j][k]);
            smallest = std::min(smallest, d);
            EXPECT_GT(d, min_tile_difference)
               << tile_name(int(i)) << " against " << tile_name(int(j)) << " turned " << k;
         }
      }
   }
   std::printf("smallest difference between two tiles: %.1f\n", smallest);
}

// The game makes the cursor with its hot spot at (0, 0), so the arrow's tip
// must be that pixel, and the rest of the square must let the picture show.
TEST(media_cursor, tip_is_the_top_left_pixel_and_the_rest_is_clear)
{
   start_allegro();
   const rgba_pixels cursor = read_image(media_dir + "kursor.png");
   ASSERT_GT(cursor.w, 0) << "media/kursor.png does not load";
   EXPECT_EQ(cursor.at(0, 0)[3], 255) << "the tip pixel must be opaque";
   EXPECT_EQ(cursor.at(cursor.w - 1, 0)[3], 0);
   EXPECT_EQ(cursor.at(0, cursor.h - 1)[3], 0);
   EXPECT_EQ(cursor.at(cursor.w - 1, cursor.h - 1)[3], 0);
   int clear = 0, dark = 0, light = 0;
   for (int y = 0; y < cursor.h; y++) {
      for (int x = 0; x < cursor.w; x++) {
         const unsigned char *p = cursor.at(x, y);
         clear += p[3] == 0;
         dark += p[3] == 255 && p[0] < 64 && p[1] < 64 && p[2] < 64;
         light += p[3] == 255 && p[0] > 192 && p[1] > 192 && p[2] > 192;
      }
   }
   EXPECT_GT(clear, cursor.w * cursor.h / 2) << "most of the cursor square must be transparent";
   // Outline and fill, so the arrow shows on dark and light tiles alike.
   EXPECT_GT(dark, 20);
   EXPECT_GT(light, 20);
}

TEST(media_icon, is_a_small_square_image_with_clear_corners)
{
   start_allegro();
   const rgba_pixels icon = read_image(media_dir + "pimbor.png");
   ASSERT_GT(icon.w, 0) << "media/pimbor.png does not load";
   EXPECT_EQ(icon.w, icon.h);
   EXPECT_LE(icon.w, 64);
   EXPECT_EQ(icon.at(0, 0)[3], 0);
   EXPECT_EQ(icon.at(icon.w / 2, icon.h / 2)[3], 255);
}

// Glyph widths prove nothing here: a letter the font lacks is drawn as the
// font's empty box, which has a width too. The font's own ranges tell.
bool font_covers(ALLEGRO_FONT *font, int code_point)
{
   const int count = al_get_font_ranges(font, 0, nullptr);
   std::vector<int> ranges(size_t(count) * 2);
   al_get_font_ranges(font, count, ranges.data());
   for (int i = 0; i < count; i++)
      if (ranges[2 * i] <= code_point && code_point <= ranges[2 * i + 1])
         return true;
   return false;
}

// A letter missing from the font would show as an empty box on screen.
TEST(media_font, holds_every_letter_of_the_game_texts)
{
   start_allegro();
   ALLEGRO_FONT *font = al_load_ttf_font((source_dir + "/" + font_path).c_str(), 18, ALLEGRO_TTF_NO_KERNING);
   ASSERT_NE(font, nullptr) << font_path << " does not load";
   EXPECT_TRUE(font_covers(font, 0x0142)) << "no glyph for l with stroke";
   EXPECT_TRUE(font_covers(font, 0x015B)) << "no glyph for s with acute";
   for (const char *text : {count_format, leave_instruction, start_instruction, credit_text}) {
      ALLEGRO_USTR_INFO info;
      const ALLEGRO_USTR *ustr = al_ref_cstr(&info, text);
      int pos = 0;
      for (int32_t c = al_ustr_get_next(ustr, &pos); c >= 0; c = al_ustr_get_next(ustr, &pos)) {
         EXPECT_TRUE(font_covers(font, c)) << "U+" << std::hex << c << " of \"" << text << "\"";
         if (c != ' ') {
            EXPECT_GT(al_get_glyph_width(font, c), 0) << "U+" << std::hex << c;
         }
      }
   }
   al_destroy_font(font);
}

// ---------------------------------------------------------------- Windows icon

// The first program of the list that the shell can find, or "".
std::string find_program(const std::vector<std::string> &names)
{
   for (const std::string &name : names) {
      const std::string probe = "command -v " + name + " >/dev/null 2>&1";
      if (std::system(probe.c_str()) == 0)
         return name;
   }
   return "";
}

std::vector<unsigned char> read_file(const std::string &path)
{
   std::ifstream in(path, std::ios::binary);
   return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t read_u32(const std::vector<unsigned char> &b, size_t at)
{
   return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

uint16_t read_u16(const std::vector<unsigned char> &b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// One entry of a compiled .res file. A type or name is either a number
// (name empty) or a UTF-16 string, kept here as ASCII.
struct resource {
   int type = -1, id = -1;
   std::string name;
   std::vector<unsigned char> data;
};

// Reads a type or name field at `at`, returning where the next one starts.
size_t read_name_or_id(const std::vector<unsigned char> &b, size_t at, int &id, std::string &name)
{
   if (read_u16(b, at) == 0xFFFF) {
      id = read_u16(b, at + 2);
      return at + 4;
   }
   for (; read_u16(b, at) != 0; at += 2)
      name += char(read_u16(b, at));
   return at + 2;
}

std::vector<resource> parse_res(const std::vector<unsigned char> &b)
{
   std::vector<resource> entries;
   size_t at = 0;
   while (at + 32 <= b.size()) {
      const uint32_t data_size = read_u32(b, at), header_size = read_u32(b, at + 4);
      resource r;
      std::string type_name;
      const size_t name_at = read_name_or_id(b, at + 8, r.type, type_name);
      read_name_or_id(b, name_at, r.id, r.name);
      if (at + header_size + data_size > b.size())
         break;
      r.data.assign(b.begin() + at + header_size, b.begin() + at + header_size + data_size);
      if (data_size > 0)
         entries.push_back(r);
      at += (header_size + data_size + 3) & ~size_t(3);
   }
   return entries;
}

const int rt_icon = 3, rt_group_icon = 14;

// Windows shows the program's icon from its icon group; the group's entries
// point at the icon images by number, one per size.
TEST(media_windows_icon, resource_script_builds_the_icon_group_ikona)
{
   const std::string windres =
      find_program({"x86_64-w64-mingw32-windres", "i686-w64-mingw32-windres", "windres"});
   ASSERT_FALSE(windres.empty())
      << "no MinGW resource compiler: apt-get install binutils-mingw-w64-x86-64";
   // Without MinGW's gcc, windres preprocesses with the host's cpp.
   const std::string preprocessor =
      find_program({"x86_64-w64-mingw32-gcc"}).empty() ? " --preprocessor=cpp --preprocessor-arg=-DRC_INVOKED" : "";
   const std::filesystem::path out_dir =
      std::filesystem::temp_directory_path() / ("quildorn_media_test_" + std::to_string(getpid()));
   std::filesystem::create_directories(out_dir);
   const std::string res = (out_dir / "quildorn.res").string();
   const std::string command = windres + preprocessor + " --include-dir=\"" + source_dir + "/src\" -O res -i \"" +
      source_dir + "/src/quildorn.rc\" -o \"" + res + "\"";
   const int status = std::system(command.c_str());
   const std::vector<resource> entries = parse_res(read_file(res));
   std::filesystem::remove_all(out_dir);
   ASSERT_EQ(status, 0) << command;

   const resource *group = nullptr;
   for (const resource &r : entries)
      if (r.type == rt_group_icon)
         group = group ? group : &r;
   ASSERT_NE(group, nullptr) << "no icon group in src/quildorn.rc";
   EXPECT_EQ(group->name, "IKONA");
   ASSERT_GE(group->data.size(), 6u);
   const int count = read_u16(group->data, 4);
   ASSERT_EQ(group->data.size(), size_t(6 + 14 * count));
   std::vector<int> sizes;
   for (int i = 0; i < count; i++) {
      const size_t at = 6 + 14 * i;
      sizes.push_back(group->data[at] ? group->data[at] : 256);
      const uint32_t bytes = read_u32(group->data, at + 8);
      const int id = read_u16(group->data, at + 12);
      const auto image = std::find_if(entries.begin(), entries.end(),
                                      [&](const resource &r) { return r.type == rt_icon && r.id == id; });
      ASSERT_NE(image, entries.end()) << "the group names icon image " << id << ", which is missing";
      EXPECT_EQ(image->data.size(), bytes);
   }
   for (int wanted : {16, 32, 48})
      EXPECT_NE(std::find(sizes.begin(), sizes.end(), wanted), sizes.end()) << "no " << wanted << " pixel icon";
}

// ---------------------------------------------------------------- music

// The 90th percentile of the absolute differences of one channel's
// samples `order` times over (1: steps, 2: changes of slope), and the same
// difference taken across the loop's seam, from the last frames into the
// first.
struct seam_measure {
   int typical, seam;
};

seam_measure measure_seam(const int16_t *s, long frames, int channels, int channel, int order)
{
   // One channel laid out twice over, so differences can run across the seam.
   std::vector<int> wave;
   for (int pass = 0; pass < 2; pass++)
      for (long i = 0; i < frames; i++)
         wave.push_back(s[i * channels + channel]);
   for (int k = 0; k < order; k++)
      for (size_t i = wave.size() - 1; i > 0; i--)
         wave[i] -= wave[i - 1];
   // After `order` differences, index frames + order - 1 is the first one
   // that reaches back over the seam.
   std::vector<int> inside;
   for (long i = order; i < frames; i++)
      inside.push_back(std::abs(wave[i]));
   std::sort(inside.begin(), inside.end());
   int seam = 0;
   for (long i = frames; i < frames + order; i++)
      seam = std::max(seam, std::abs(wave[i]));
   return {inside[inside.size() * 9 / 10], seam};
}

// The game loops the whole sample, so its last frame runs straight into its
// first: the jump there, and the bend in the wave, must be no bigger than
// the music's usual ones, or every loop clicks.
TEST(media_music, decodes_and_its_end_joins_its_start_smoothly)
{
   start_allegro();
   start_audio_decoding();
   ALLEGRO_SAMPLE *music = al_load_sample((source_dir + "/" + music_path).c_str());
   ASSERT_NE(music, nullptr) << music_path << " does not decode";
   ASSERT_EQ(al_get_sample_depth(music), ALLEGRO_AUDIO_DEPTH_INT16);
   const int channels = al_get_channel_count(al_get_sample_channels(music));
   const long frames = long(al_get_sample_length(music));
   const int16_t *s = static_cast<const int16_t *>(al_get_sample_data(music));
   ASSERT_GT(frames, 1000);
   std::printf("music: %ld frames, %d channels, %u Hz\n", frames, channels, al_get_sample_frequency(music));

   for (int c = 0; c < channels; c++) {
      for (int order : {1, 2}) {
         const seam_measure m = measure_seam(s, frames, channels, c, order);
         std::printf("channel %d, difference of order %d: %d at the seam, %d typical\n", c, order,
                     m.seam, m.typical);
         EXPECT_LE(m.seam, m.typical) << "channel " << c << " breaks where the loop wraps (order " << order << ")";
      }
   }

   // Sound right up to both ends: silence there would be a gap in the loop.
   const long edge = std::min(frames / 4, long(al_get_sample_frequency(music) / 20));
   for (long start : {0L, frames - edge}) {
      double power = 0;
      for (long i = start; i < start + edge; i++)
         for (int c = 0; c < channels; c++)
            power += double(s[i * channels + c]) * s[i * channels + c];
      EXPECT_GT(std::sqrt(power / (edge * channels)), 300.0) << "near silence at frame " << start;
   }
   al_destroy_sample(music);
}

}  // namespace
