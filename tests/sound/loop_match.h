#ifndef QUILDORN_SOUND_LOOP_MATCH_H
#define QUILDORN_SOUND_LOOP_MATCH_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "music_fixture.h"
#include "wave_file.h"

// One 16-bit step of the output, as a float sample.
constexpr double sixteen_bit_step = 1.0 / 32768.0;

// One loop of the music as a stereo output at output_rate should carry it:
// each channel of the music scaled by the square root of one half, the
// centre pan's gain (a mono music in both channels, at one half), and
// brought to the output's rate by linear interpolation between
// neighbouring frames, the last one leading into the first. Interleaved
// left, right. The output rate must be a whole multiple of the music's,
// so that a loop lasts whole frames.
std::vector<float> expected_loop(const decoded_music &music, int output_rate);

// Allegro's OpenAL voice (16-bit stereo) keeps four buffers of 1024
// frames queued on its source, refilling each from the mixer once played.
constexpr size_t voice_buffer_frames = 1024;
constexpr size_t voice_buffers = 4;

// A restart of the output device's source as sound_watch logged it, in
// capture frames (the frames the device had mixed, which the capture holds
// in order): the source ran dry within [dry_from, dry_by] and sounded
// again within [resumed_from, resumed_by].
struct device_restart {
   size_t dry_from = 0;
   size_t dry_by = 0;
   size_t resumed_from = 0;
   size_t resumed_by = 0;
};

// How far, in frames, a gap's silence may begin or end outside its
// restart's spans. The logged frames are exact: in 199 gaps over 16 runs
// of the sound tests, plain and sanitized, idle and beside eight busy
// loops, each began within its dry span (all but one at dry_from) and
// sounded again within its resumed span (all but one at resumed_from).
// This only lets frames of the music that are themselves silent pass at
// either edge (the test musics hold single ones, never two in a row).
constexpr size_t restart_tolerance = 4;

// Where the output device ran dry and was started again. Allegro's driver
// asks how many buffers were played, refills and requeues those, and only
// then asks whether the source has stopped: buffers that finished in
// between are still queued, and alSourcePlay on a stopped source starts
// again at the head of its queue. So after the device's silence (whole
// updates, none if the restart came in time) the last 0 to 4 buffers heard
// are heard again, and then the music goes on where it stopped.
struct device_gap {
   size_t at = 0;        // capture frame where the music stopped
   size_t frames = 0;    // silent frames before it sounded again
   size_t replayed = 0;  // music frames heard again after the silence
   device_restart restart;  // the logged restart it happened at
};

// How a capture lines up with the looped music.
struct loop_match {
   bool heard = false;       // the capture holds any sound at all
   long start = 0;           // capture frame of the music's first frame
   size_t end = 0;           // capture frame after the last sounding one
   size_t first_mismatch = 0;  // first frame in [start, end) off the music,
                               // or end
   size_t mismatch_position = 0;  // the loop frame due there
   double worst_error = 0;   // largest difference up to it, in 16-bit steps
   size_t sound_before_start = 0;  // sounding frames ahead of start
   std::vector<device_gap> gaps;   // underruns passed over, each at a
                                   // restart of its own
   std::optional<device_restart> next_restart;  // the first logged restart
                                                // no gap was tied to

   // Loops of music heard from start up to the first mismatch, gaps and
   // replays left out.
   double loops_heard(size_t loop_frames) const;
};

// Finds where the music starts in the capture (by the least squared
// difference between the capture's first sounding frames and every
// position in the loop), then compares the capture frame by frame with the
// music looped from that start, allowing tolerance_steps 16-bit steps per
// sample. A break is passed over if it is such a device_gap, tied to one
// of the restarts (in the order logged, each once): its silence (exact,
// or none) begins where the restart ran dry and ends where it resumed, so
// it lasts no longer than the stall, and then comes the music from where
// it stopped or from 1 to 4 whole voice buffers before (silence for what
// falls before the music's first frame). A break anywhere else is a
// mismatch.
loop_match match_loop(const wave_sound &capture,
                      const std::vector<float> &loop, double tolerance_steps,
                      const std::vector<device_restart> &restarts = {});

// A line for a failure message: where the match ended and why.
std::string describe(const loop_match &match, size_t loop_frames, int rate);

// Frames of the capture from `from` on that are not silent.
size_t sounding_frames(const wave_sound &capture, size_t from = 0);

#endif
