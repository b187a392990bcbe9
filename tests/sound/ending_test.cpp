// Either ending, Escape or the close button, silences the music before the
// window goes away. The preloaded sound_watch holds the game at the start
// of al_destroy_display; while it is held, the audio device must already
// be closed (OpenAL Soft fills in the capture's sizes when it closes it)
// and the window must still be on the screen.

#include <gtest/gtest.h>

#include <filesystem>

#include "loop_match.h"
#include "music_fixture.h"
#include "music_session.h"

namespace {

class music_at_the_end : public testing::TestWithParam<ending> {};

TEST_P(music_at_the_end, stops_while_the_window_is_still_there)
{
   decoded_music music;
   temp_dir pause;
   music_session session([&](const std::string &path) {
      encode_music(path, 2, 44100, make_music_samples(2, 44100, 1.5));
      music = decode_music(path);
   }, audio_output::capture, { "QUILDORN_SOUND_PAUSE_DIR=" + pause.path() });
   const std::vector<float> loop = expected_loop(music, output_rate);
   const size_t loop_frames = loop.size() / 2;
   ASSERT_TRUE(session.wait_for_sound(loop_frames * 5 / 4, 60));

   session.end_by(GetParam());
   const bool held = wait_until([&] {
      return std::filesystem::exists(pause.file("destroying")) ||
             !session.game->running();
   }, 20);
   ASSERT_TRUE(held && std::filesystem::exists(pause.file("destroying")))
      << "the game never began to destroy its window";

   const wave_sound at_the_moment = session.capture();
   EXPECT_TRUE(at_the_moment.finalized)
      << "the audio device is still open as the window is being destroyed";
   EXPECT_TRUE(session.client->viewable(session.window))
      << "the window went away before the music stopped";
   const loop_match match = match_loop(at_the_moment, loop, 1.5,
                                       session.device_restarts());
   EXPECT_EQ(match.first_mismatch, match.end)
      << "the music did not play right up to the end: "
      << describe(match, loop_frames, output_rate);

   write_file(pause.file("go"), "");
   EXPECT_EQ(session.game->wait_for_exit(20), 0);
   if (GetParam() == ending::escape)
      session.client->key_up("Escape");
   EXPECT_FALSE(session.client->viewable(session.window));
   EXPECT_EQ(session.capture().samples.size(), at_the_moment.samples.size())
      << "sound was written after the window began to go away";
}

INSTANTIATE_TEST_SUITE_P(music, music_at_the_end,
                         testing::Values(ending::escape, ending::close_button),
                         [](const testing::TestParamInfo<ending> &info) {
                            return std::string(ending_name(info.param));
                         });

}  // namespace
