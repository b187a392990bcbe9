// The music as the player hears it: the real game playing short test
// music, its output captured from an audio device of the test's own and
// compared, frame by frame, with the music as Allegro decodes it.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "loop_match.h"
#include "music_fixture.h"
#include "music_session.h"

namespace {

// The 16-bit voice between the mixer and the device rounds each sample,
// so the output may be one step off the exact value.
constexpr double tolerance_steps = 1.5;
constexpr double music_seconds = 1.5;

struct music_format {
   const char *name;
   int channels;
   int rate;
};

// Makes test music of that format at path; what the game will decode.
decoded_music put_test_music(const std::string &path, int channels, int rate)
{
   encode_music(path, channels, rate,
                make_music_samples(channels, rate, music_seconds));
   return decode_music(path);
}

// Compares the whole capture with the music looped from its first frame,
// passing over no silence but the device's own underruns.
void expect_music_throughout(const music_session &session,
                             const std::vector<float> &loop,
                             double least_loops)
{
   const wave_sound heard = session.capture();
   ASSERT_EQ(heard.rate, output_rate);
   ASSERT_EQ(heard.channels, 2);
   const size_t loop_frames = loop.size() / 2;
   const loop_match match = match_loop(heard, loop, tolerance_steps,
                                       session.device_restarts());
   ASSERT_TRUE(match.heard) << "the capture is silent";
   const std::string how = describe(match, loop_frames, output_rate);
   EXPECT_GE(match.start, 0) << "the music did not start at its beginning: "
                             << how;
   EXPECT_EQ(match.sound_before_start, 0u) << how;
   EXPECT_EQ(match.first_mismatch, match.end) << how;
   EXPECT_GE(match.loops_heard(loop_frames), least_loops) << how;
   if (!match.gaps.empty())
      std::cout << "note: the device ran dry " << match.gaps.size()
                << " times: " << how << "\n";
}

void PrintTo(const music_format &format, std::ostream *out)
{
   *out << format.name;
}

class music_playback : public testing::TestWithParam<music_format> {};

// A music of any rate plays at its own pitch and tempo (one loop of a
// 22,050 Hz music lasts twice its frames at the output's 44,100 Hz), and a
// mono music sounds in both channels.
TEST_P(music_playback, loops_from_its_first_frame_without_a_gap_in_both_channels)
{
   const music_format format = GetParam();
   decoded_music music;
   music_session session([&](const std::string &path) {
      music = put_test_music(path, format.channels, format.rate);
   }, audio_output::capture);
   const std::vector<float> loop = expected_loop(music, output_rate);
   const size_t loop_frames = loop.size() / 2;

   EXPECT_TRUE(session.wait_for_music(loop, tolerance_steps, 2.5, 60))
      << "two and a half loops of music never came";
   ASSERT_EQ(session.finish(ending::escape), 0);
   expect_music_throughout(session, loop, 2.5);
}

const music_format formats[] = {
   { "stereo_44100_Hz", 2, 44100 },
   { "mono_44100_Hz", 1, 44100 },
   { "stereo_22050_Hz", 2, 22050 },
};

INSTANTIATE_TEST_SUITE_P(music, music_playback, testing::ValuesIn(formats),
                         [](const testing::TestParamInfo<music_format> &info) {
                            return std::string(info.param.name);
                         });

// A way to make the output device run dry while the music plays.
struct starving {
   const char *name;
   std::vector<std::string> env;  // for the game
   bool stop_the_game;            // SIGSTOP, then SIGCONT, now and then
   bool replays_the_queue;        // a restart plays all four buffers again
};

void PrintTo(const starving &how, std::ostream *out)
{
   *out << how.name;
}

class music_underrun : public testing::TestWithParam<starving> {};

// Underruns made on demand, so that the rule the music tests allow for
// holds on any machine: at each restart sound_watch logged, the device's
// silence for as long as the source was dry and the voice's queued
// buffers heard again, then the music where it stopped.
TEST_P(music_underrun, leaves_the_music_going_on_where_it_stopped)
{
   const starving how = GetParam();
   decoded_music music;
   music_session session([&](const std::string &path) {
      music = put_test_music(path, 2, 44100);
   }, audio_output::capture, how.env);
   const std::vector<float> loop = expected_loop(music, output_rate);
   const size_t loop_frames = loop.size() / 2;
   ASSERT_TRUE(session.wait_for_sound(loop_frames / 4, 60));

   // Longer than the voice's four buffers last (93 ms), each.
   if (how.stop_the_game)
      for (int ms : { 150, 200, 250, 300 }) {
         kill(session.game->id(), SIGSTOP);
         std::this_thread::sleep_for(std::chrono::milliseconds(ms));
         kill(session.game->id(), SIGCONT);
         session.wait_for_more_capture(output_rate / 4, 10);
      }
   EXPECT_TRUE(session.wait_for_music(loop, tolerance_steps, 2.5, 60));
   ASSERT_EQ(session.finish(ending::escape), 0);
   ASSERT_GE(session.device_restarts().size(), 1u)
      << "the device never ran dry";
   expect_music_throughout(session, loop, 2.5);

   if (how.replays_the_queue) {
      const loop_match match = match_loop(session.capture(), loop,
                                          tolerance_steps,
                                          session.device_restarts());
      EXPECT_TRUE(std::any_of(
         match.gaps.begin(), match.gaps.end(), [](const device_gap &gap) {
            return gap.replayed == voice_buffers * voice_buffer_frames;
         }))
         << "no restart played the voice's queue again: "
         << describe(match, loop_frames, output_rate);
   }
}

const starving starvings[] = {
   { "game_stopped_and_continued", {}, true, false },
   // Late after a refill: every queued buffer plays out before the voice
   // thread finds its source stopped.
   { "voice_thread_late", { "QUILDORN_SOUND_LATE_VOICE=200" }, false, true },
};

INSTANTIATE_TEST_SUITE_P(music, music_underrun, testing::ValuesIn(starvings),
                         [](const testing::TestParamInfo<starving> &info) {
                            return std::string(info.param.name);
                         });

// Holds a key or button down until the screen shows what it does.
void hold_until(const std::function<void()> &press,
                const std::function<void()> &release,
                const std::function<bool()> &shown, const char *what)
{
   press();
   const bool seen = wait_until(shown, 15);
   release();
   EXPECT_TRUE(seen) << what;
}

TEST(music, plays_on_without_a_break_while_the_player_uses_every_control)
{
   decoded_music music;
   music_session session([&](const std::string &path) {
      music = put_test_music(path, 2, 44100);
   }, audio_output::capture);
   const std::vector<float> loop = expected_loop(music, output_rate);
   const size_t loop_frames = loop.size() / 2;
   ASSERT_TRUE(session.wait_for_sound(loop_frames / 4, 60));

   x_client &x = *session.client;
   const board_reader &reader = session.reader;
   board upright;
   upright.fill(0);
   board one_turned = upright;
   tile_at(one_turned, 2, 3) = 1;
   const text_mask credit = credit_text();
   auto board_now = [&] { return reader.read(x.screenshot()); };
   auto dealt_from = [&](const board &before) {
      return [&, before] {
         const board now = board_now();
         return board_known(now) && now != before;
      };
   };
   auto key = [&](const char *name) {
      return std::make_pair([&x, name] { x.key_down(name); },
                            [&x, name] { x.key_up(name); });
   };
   auto button = [&](int number) {
      return std::make_pair([&x, number] { x.button_down(number); },
                            [&x, number] { x.button_up(number); });
   };

   auto enter = key("Return");
   hold_until(enter.first, enter.second,
              [&] { return board_now() == upright; }, "Enter stood the tiles up");
   x.move_pointer(350, 250);
   auto left = button(1);
   hold_until(left.first, left.second,
              [&] { return board_now() == one_turned; }, "a left press turned a tile");
   auto f1 = key("F1");
   hold_until(f1.first, f1.second,
              [&] { return text_presence(x.screenshot(), credit) > 0.9; },
              "F1 showed the credit");
   auto right = button(3);
   hold_until(right.first, right.second,
              [&] {
                 return grid_line_faults(screen_white_lines(x.screenshot()))
                    .empty();
              },
              "the right button showed the grid lines");
   auto space = key("space");
   hold_until(space.first, space.second, dealt_from(one_turned),
              "Space dealt again");
   hold_until(enter.first, enter.second,
              [&] { return board_now() == upright; }, "Enter stood the tiles up");
   auto middle = button(2);
   hold_until(middle.first, middle.second, dealt_from(upright),
              "the middle button dealt again");

   // The pointer sweeps over the board, and the window loses the keyboard
   // focus and gets it back, each while a little music passes.
   for (int step = 0; step < 8; step++) {
      x.move_pointer(50 + 100 * step, 50 + 70 * (step % 8));
      session.wait_for_more_capture(output_rate / 50, 10);
   }
   x.focus(DefaultRootWindow(x.display()));
   session.wait_for_more_capture(output_rate / 10, 10);
   x.focus(session.window);
   session.wait_for_more_capture(output_rate / 10, 10);

   // At least two seams, whatever time the controls took.
   EXPECT_TRUE(session.wait_for_music(loop, tolerance_steps, 2.5, 60));
   ASSERT_TRUE(session.wait_for_more_capture(loop_frames / 4, 30));
   ASSERT_EQ(session.finish(ending::escape), 0);
   expect_music_throughout(session, loop, 2.5);
}

}  // namespace
