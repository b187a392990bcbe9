// The comparison the music tests rest on, on captures made up here: it
// must pass the music looped without a fault, and the device's underruns
// only when told of them, and catch a click, a restart and a wrong level.

#include <gtest/gtest.h>

#include <cmath>

#include "loop_match.h"

namespace {

struct capture_fault {
   const char *name;
   size_t underruns_told;
   bool passes;
};

// Half a second of silence, then two and a half loops of the music, with
// the fault named (if any) put in at one and a quarter loops.
wave_sound made_up_capture(const std::vector<float> &loop,
                           const std::string &fault)
{
   const size_t loop_frames = loop.size() / 2;
   const size_t fault_at = loop_frames * 5 / 4;
   wave_sound capture;
   capture.channels = 2;
   capture.rate = 44100;
   capture.samples.assign(2 * 22050, 0.0f);
   size_t position = 0;
   for (size_t played = 0; played < loop_frames * 5 / 2; played++) {
      if (played == fault_at && fault == "underrun")
         capture.samples.insert(capture.samples.end(), 2 * 4096, 0.0f);
      if (played == fault_at && fault == "restart_after_silence") {
         capture.samples.insert(capture.samples.end(), 2 * 4096, 0.0f);
         position = 0;
      }
      float left = loop[2 * position], right = loop[2 * position + 1];
      if (played == fault_at && fault == "click")
         left += float(3 * sixteen_bit_step);
      if (fault == "full_level")
         left *= float(std::sqrt(2.0)), right *= float(std::sqrt(2.0));
      capture.samples.push_back(left);
      capture.samples.push_back(right);
      position = (position + 1) % loop_frames;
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
   const loop_match match = match_loop(made_up_capture(loop, fault.name),
                                       loop, 1.5, fault.underruns_told);
   const std::string how = describe(match, loop_frames, 44100);
   EXPECT_EQ(match.start, 22050) << how;
   EXPECT_EQ(match.first_mismatch == match.end, fault.passes) << how;
   if (fault.passes)
      EXPECT_NEAR(match.loops_heard(loop_frames), 2.5, 1e-3) << how;
   else
      EXPECT_LE(match.loops_heard(loop_frames), 1.25) << how;
}

const capture_fault faults[] = {
   { "none", 0, true },
   { "underrun", 1, true },
   { "underrun", 0, false },
   { "restart_after_silence", 1, false },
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
