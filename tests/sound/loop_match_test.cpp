// The comparison the music tests rest on, on captures made up here: it
// must pass the music looped without a fault, and the device's underruns
// (silence, then the last few voice buffers again) only when told of them,
// and catch a click, a restart, a skip, a replay the voice's queue could
// not hold and a wrong level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "loop_match.h"

namespace {

struct capture_fault {
   const char *name;
   size_t underruns_told;
   bool passes;
   size_t silence = 0;  // frames of silence put in at the fault
   long back = 0;       // then the music from this many frames back
   double at_loops = 1.25;  // where, in loops of music heard
};

// Half a second of silence, then the music up to two and a half loops in,
// with the fault put in (if any) where it says.
wave_sound made_up_capture(const std::vector<float> &loop,
                           const capture_fault &fault)
{
   const long loop_frames = long(loop.size() / 2);
   const long fault_at = long(loop_frames * fault.at_loops);
   wave_sound capture;
   capture.channels = 2;
   capture.rate = 44100;
   capture.samples.assign(2 * 22050, 0.0f);
   bool faulted = false;
   for (long position = 0; position < loop_frames * 5 / 2; position++) {
      if (position == fault_at && !faulted) {
         faulted = true;
         capture.samples.insert(capture.samples.end(), 2 * fault.silence,
                                0.0f);
         // What the voice played before the music's first frame is silence.
         for (long k = position - fault.back; k < 0; k++)
            capture.samples.insert(capture.samples.end(), 2, 0.0f);
         position = std::max(position - fault.back, 0L);
      }
      const float *frame = &loop[2 * (position % loop_frames)];
      float left = frame[0], right = frame[1];
      if (position == fault_at && fault.name == std::string("click"))
         left += float(3 * sixteen_bit_step);
      if (fault.name == std::string("full_level"))
         left *= float(std::sqrt(2.0)), right *= float(std::sqrt(2.0));
      capture.samples.push_back(left);
      capture.samples.push_back(right);
   }
   return capture;
}

void PrintTo(const capture_fault &fault, std::ostream *out)
{
   *out << fault.name << ", " << fault.underruns_told << " underruns told";
}

class loop_matching : public testing::TestWithParam<capture_fault> {};

TEST_P(loop_matching, passes_the_music_and_the_told_underruns_only)
{
   decoded_music music;
   music.channels = 2;
   music.rate = 44100;
   music.samples = make_music_samples(2, 44100, 1.0);
   const std::vector<float> loop = expected_loop(music, 44100);
   const size_t loop_frames = loop.size() / 2;

   const capture_fault fault = GetParam();
   const loop_match match = match_loop(made_up_capture(loop, fault),
                                       loop, 1.5, fault.underruns_told);
   const std::string how = describe(match, loop_frames, 44100);
   EXPECT_EQ(match.start, 22050) << how;
   EXPECT_EQ(match.first_mismatch == match.end, fault.passes) << how;
   if (fault.passes)
      EXPECT_NEAR(match.loops_heard(loop_frames), 2.5, 1e-3) << how;
   else
      EXPECT_LE(match.loops_heard(loop_frames), fault.at_loops) << how;
}

const long buffer = long(voice_buffer_frames);

const capture_fault faults[] = {
   { "none", 0, true },
   { "underrun", 1, true, 4096 },
   { "underrun", 0, false, 4096 },
   { "underrun_replaying_a_buffer", 1, true, 1024, buffer },
   { "underrun_replaying_three_buffers", 1, true, 1024, 3 * buffer },
   { "underrun_replaying_three_buffers", 0, false, 1024, 3 * buffer },
   { "replay_of_the_whole_queue_without_silence", 1, true, 0, 4 * buffer },
   { "replay_from_before_the_first_frame", 1, true, 2048, 4 * buffer,
     1000.0 / 44100 },
   { "replay_of_more_than_the_queue", 1, false, 1024, 5 * buffer },
   { "replay_of_part_of_a_buffer", 1, false, 1024, buffer / 2 },
   { "skip_after_silence", 1, false, 1024, -buffer },
   { "restart_after_silence", 1, false, 4096, long(44100 * 5 / 4) },
   { "click", 0, false },
   { "full_level", 0, false },
};

INSTANTIATE_TEST_SUITE_P(
   sound, loop_matching, testing::ValuesIn(faults),
   [](const testing::TestParamInfo<capture_fault> &info) {
      return std::string(info.param.name) + "_told_" +
             std::to_string(info.param.underruns_told);
   });

}  // namespace
