// The comparison the music tests rest on, on captures made up here: it
// must pass the music looped without a fault, and the device's underruns
// (silence, then the last few voice buffers again) only where a restart
// was logged and no longer than it lasted, and catch a click, a restart, a
// skip, a replay the voice's queue could not hold, a pause or a replay
// away from any logged restart, a silence longer than its restart's and a
// wrong level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "loop_match.h"

namespace {

// What the made-up log of restarts says about the fault.
enum class logged {
   nothing,
   its_restart,             // ran dry where the music stopped, resumed
                            // where the silence ends
   its_restart_in_spans,    // known within a few voice buffers only
   an_unheard_restart_then_its_own,  // one in the music, heard nowhere
   a_restart_a_buffer_later,
   a_restart_a_quarter_loop_before,
   its_restart_resumed_a_buffer_early,  // a silence longer than the stall
   its_restart_resumed_a_buffer_late,   // the music back before the restart
   its_restart_dry_a_buffer_early,  // the music went on after it ran dry
   its_restart_dry_a_buffer_late,   // the silence began before it ran dry
};

const char *const logged_names[] = {
   "no_restart",
   "its_restart",
   "its_restart_in_spans",
   "an_unheard_restart_then_its_own",
   "a_restart_a_buffer_later",
   "a_restart_a_quarter_loop_before",
   "its_restart_resumed_a_buffer_early",
   "its_restart_resumed_a_buffer_late",
   "its_restart_dry_a_buffer_early",
   "its_restart_dry_a_buffer_late",
};

struct capture_fault {
   const char *name;
   logged log;
   bool passes;
   size_t silence = 0;  // frames of silence put in at the fault
   long back = 0;       // then the music from this many frames back
   double at_loops = 1.25;  // where, in loops of music heard
};

constexpr long lead_in = 22050;  // the capture's silence before the music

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
   capture.samples.assign(2 * lead_in, 0.0f);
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

// The restarts the log holds for the fault, placed as in the capture
// made_up_capture makes.
std::vector<device_restart> restarts_for(const capture_fault &fault,
                                         size_t loop_frames)
{
   const size_t at = size_t(lead_in + long(loop_frames * fault.at_loops));
   const size_t buffer = voice_buffer_frames;  // a buffer's frames
   const size_t end = at + fault.silence;
   auto moved = [&](long by) {
      const size_t dry = size_t(long(at) + by);
      const size_t resumed = size_t(long(end) + by);
      return device_restart{ dry, dry, resumed, resumed };
   };
   switch (fault.log) {
   case logged::nothing:
      return {};
   case logged::its_restart:
      return { moved(0) };
   case logged::its_restart_in_spans:
      return { { at - 2 * buffer, at + 2 * buffer, end, end + buffer } };
   case logged::an_unheard_restart_then_its_own:
      return { moved(-long(loop_frames) / 2), moved(0) };
   case logged::a_restart_a_buffer_later:
      return { moved(long(buffer)) };
   case logged::a_restart_a_quarter_loop_before:
      return { moved(-long(loop_frames) / 4) };
   case logged::its_restart_resumed_a_buffer_early:
      return { { at, at, end - buffer, end - buffer } };
   case logged::its_restart_resumed_a_buffer_late:
      return { { at, at, end + buffer, end + buffer } };
   case logged::its_restart_dry_a_buffer_early:
      return { { at - buffer, at - buffer, end, end } };
   case logged::its_restart_dry_a_buffer_late:
      return { { at + buffer, at + buffer, end, end } };
   }
   return {};
}

void PrintTo(const capture_fault &fault, std::ostream *out)
{
   *out << fault.name << ", " << logged_names[int(fault.log)];
}

class loop_matching : public testing::TestWithParam<capture_fault> {};

TEST_P(loop_matching, passes_the_music_and_the_logged_underruns_only)
{
   decoded_music music;
   music.channels = 2;
   music.rate = 44100;
   music.samples = make_music_samples(2, 44100, 1.0);
   const std::vector<float> loop = expected_loop(music, 44100);
   const size_t loop_frames = loop.size() / 2;

   const capture_fault fault = GetParam();
   const loop_match match = match_loop(made_up_capture(loop, fault), loop,
                                       1.5, restarts_for(fault, loop_frames));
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
   { "none", logged::nothing, true },
   { "underrun", logged::its_restart, true, 4096 },
   { "underrun", logged::nothing, false, 4096 },
   { "underrun_replaying_a_buffer", logged::its_restart, true, 1024, buffer },
   { "underrun_replaying_three_buffers", logged::its_restart, true, 1024,
     3 * buffer },
   { "underrun_replaying_three_buffers", logged::nothing, false, 1024,
     3 * buffer },
   { "replay_of_the_whole_queue_without_silence", logged::its_restart, true,
     0, 4 * buffer },
   { "replay_from_before_the_first_frame", logged::its_restart, true, 2048,
     4 * buffer, 1000.0 / 44100 },
   { "replay_of_more_than_the_queue", logged::its_restart, false, 1024,
     5 * buffer },
   { "replay_of_part_of_a_buffer", logged::its_restart, false, 1024,
     buffer / 2 },
   { "skip_after_silence", logged::its_restart, false, 1024, -buffer },
   { "restart_after_silence", logged::its_restart, false, 4096,
     long(44100 * 5 / 4) },
   { "click", logged::nothing, false },
   { "full_level", logged::nothing, false },
   // Where the device ran dry is known within the span the log gives, and
   // a restart may come with no gap heard at all.
   { "underrun", logged::its_restart_in_spans, true, 4096 },
   { "underrun_replaying_a_buffer", logged::an_unheard_restart_then_its_own,
     true, 1024, buffer },
   // A pause or a replay away from the one restart logged.
   { "underrun", logged::a_restart_a_buffer_later, false, 4096 },
   { "underrun", logged::a_restart_a_quarter_loop_before, false, 4096 },
   { "underrun_replaying_a_buffer", logged::a_restart_a_quarter_loop_before,
     false, 1024, buffer },
   { "replay_of_the_whole_queue_without_silence",
     logged::a_restart_a_buffer_later, false, 0, 4 * buffer },
   // Silence longer or shorter than the stall of the restart logged
   // there: at either end, a buffer more or less.
   { "underrun", logged::its_restart_resumed_a_buffer_early, false, 4096 },
   { "replay_from_before_the_first_frame",
     logged::its_restart_resumed_a_buffer_early, false, 2048, 4 * buffer,
     1000.0 / 44100 },
   { "underrun", logged::its_restart_resumed_a_buffer_late, false, 4096 },
   { "underrun", logged::its_restart_dry_a_buffer_early, false, 4096 },
   { "underrun_replaying_a_buffer", logged::its_restart_dry_a_buffer_late,
     false, 2048, buffer },
};

INSTANTIATE_TEST_SUITE_P(
   sound, loop_matching, testing::ValuesIn(faults),
   [](const testing::TestParamInfo<capture_fault> &info) {
      return std::string(info.param.name) + "_" +
             logged_names[int(info.param.log)];
   });

}  // namespace
