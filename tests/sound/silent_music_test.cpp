// Without music: a music file that is missing or broken, an audio device
// that opens no voice, or no audio device at all. The game plays on in
// silence, and Escape or the close button ends it with status 0.

#include <gtest/gtest.h>

#include <filesystem>

#include "game_lines.h"
#include "loop_match.h"
#include "music_fixture.h"
#include "music_session.h"

namespace {

enum class music_file {
   missing, empty, cut_in_its_headers, headers_only, not_ogg, good
};

struct silent_case {
   const char *name;
   music_file music;
   audio_output output;
   ending end;
};

// The bytes of an Ogg file's first pages, those before the first page
// that ends a packet of sound (granule position above 0): the headers.
size_t header_pages_size(const std::string &ogg)
{
   size_t at = 0;
   while (at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0) {
      uint64_t granule = 0;
      for (int i = 7; i >= 0; i--)
         granule = granule << 8 | uint8_t(ogg[at + 6 + i]);
      if (granule != 0)
         break;
      const size_t segments = uint8_t(ogg[at + 26]);
      size_t body = 0;
      for (size_t i = 0; i < segments; i++)
         body += uint8_t(ogg[at + 27 + i]);
      at += 27 + segments + body;
   }
   return at;
}

// Writes the music file of that kind at path (or none).
void put_music(const std::string &path, music_file kind)
{
   if (kind == music_file::missing)
      return;
   if (kind == music_file::not_ogg) {
      // Allegro recognises a WAV or FLAC file by its content whatever its
      // name, so this is no sound file of any kind.
      write_file(path, "Vostrel, a tune for Quildorn.\n");
      return;
   }
   encode_music(path, 2, 44100, make_music_samples(2, 44100, 1.0));
   std::string bytes = read_file(path);
   if (kind == music_file::empty)
      bytes.clear();
   // The first page of an Ogg Vorbis file holds its 58-byte identification
   // header, the next its comments and codebooks, some kilobytes.
   if (kind == music_file::cut_in_its_headers)
      bytes.resize(1000);
   if (kind == music_file::headers_only)
      bytes.resize(header_pages_size(bytes));
   write_file(path, bytes);
}

void PrintTo(const silent_case &c, std::ostream *out)
{
   *out << c.name;
}

class silent_game : public testing::TestWithParam<silent_case> {};

void expect_a_silent_run(const silent_case &c)
{
   std::string music_path;
   music_session session([&](const std::string &path) {
      music_path = path;
      put_music(path, c.music);
   }, c.output);
   if (c.music != music_file::good && c.music != music_file::missing &&
       c.music != music_file::headers_only)
      ASSERT_FALSE(allegro_loads_music(music_path))
         << "the broken music file is not broken for Allegro";

   // The board is up, so any music would have started; let a second of
   // output pass on top.
   if (c.output != audio_output::no_device)
      ASSERT_TRUE(session.wait_for_more_capture(output_rate, 30));
   EXPECT_TRUE(session.game->running());
   ASSERT_EQ(session.finish(c.end), 0) << session.game->stderr_text();
   EXPECT_TRUE(wait_until([&] {
      return !session.client->viewable(session.window);
   }, 10));

   const wave_sound heard = session.capture();
   if (c.output == audio_output::no_device) {
      EXPECT_EQ(heard.channels, 0) << "something opened an audio device";
   } else {
      EXPECT_GE(heard.frames(), size_t(output_rate));
      EXPECT_EQ(sounding_frames(heard), 0u) << "the capture is not silent";
   }
   EXPECT_EQ(game_lines(session.game->stderr_text()).size(), 1u)
      << "the game should say once why it plays without music:\n"
      << session.game->stderr_text();
}

TEST_P(silent_game, runs_in_silence_and_ends_with_status_0)
{
   expect_a_silent_run(GetParam());
}

const silent_case silent_cases[] = {
   { "music_file_missing", music_file::missing, audio_output::capture,
     ending::escape },
   { "music_file_missing_close_button", music_file::missing,
     audio_output::capture, ending::close_button },
   { "music_file_empty", music_file::empty, audio_output::capture,
     ending::close_button },
   { "music_file_cut_in_its_headers", music_file::cut_in_its_headers,
     audio_output::capture, ending::escape },
   { "music_file_not_ogg", music_file::not_ogg, audio_output::capture,
     ending::escape },
   { "no_voice_on_the_device", music_file::good, audio_output::no_voice,
     ending::escape },
   { "no_audio_device", music_file::good, audio_output::no_device,
     ending::escape },
   { "no_audio_device_close_button", music_file::good,
     audio_output::no_device, ending::close_button },
};

INSTANTIATE_TEST_SUITE_P(music, silent_game, testing::ValuesIn(silent_cases),
                         [](const testing::TestParamInfo<silent_case> &info) {
                            return std::string(info.param.name);
                         });

// Headers and no sound: Allegro decodes such a file into a sample of no
// frames, and looping that would play whatever memory lies beyond it, as
// loud as full scale.
TEST(music, a_file_of_headers_alone_runs_in_silence)
{
   expect_a_silent_run({ "headers_only", music_file::headers_only,
                         audio_output::capture, ending::escape });
}

}  // namespace
