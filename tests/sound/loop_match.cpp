// Lining a captured output up with the looped music and comparing them.

#include "loop_match.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>

std::vector<float> expected_loop(const decoded_music &music, int output_rate)
{
   const size_t frames = music.frames();
   if (frames == 0 || output_rate % music.rate != 0)
      throw std::runtime_error("the music's rate does not divide the output's");
   const size_t ratio = size_t(output_rate / music.rate);
   // The centre pan's gain; Allegro spreads a mono sound over left and
   // right at the square root of one half before panning it.
   const double gain = music.channels == 1 ? 0.5 : std::sqrt(0.5);
   std::vector<float> loop(frames * ratio * 2);
   for (size_t k = 0; k < frames * ratio; k++) {
      const size_t here = k / ratio;
      const size_t next = (here + 1) % frames;
      const double frac = double(k % ratio) / ratio;
      for (int c = 0; c < 2; c++) {
         const int from = music.channels == 1 ? 0 : c;
         const double a = music.samples[here * music.channels + from];
         const double b = music.samples[next * music.channels + from];
         loop[2 * k + c] =
            float(gain * (a * (1.0 - frac) + b * frac) * sixteen_bit_step);
      }
   }
   return loop;
}

static bool sounding(const wave_sound &capture, size_t frame)
{
   for (int c = 0; c < capture.channels; c++)
      if (capture.at(frame, c) != 0.0f)
         return true;
   return false;
}

size_t sounding_frames(const wave_sound &capture, size_t from)
{
   size_t count = 0;
   for (size_t i = from; i < capture.frames(); i++)
      count += sounding(capture, i);
   return count;
}

// The loop position that best matches the capture's stereo frames
// [from, from + width), by the least sum of squared differences.
static size_t best_phase(const wave_sound &capture, size_t from, size_t width,
                         const std::vector<float> &loop)
{
   const size_t loop_frames = loop.size() / 2;
   double best = std::numeric_limits<double>::max();
   size_t best_phase = 0;
   for (size_t phase = 0; phase < loop_frames; phase++) {
      double sum = 0;
      size_t position = phase;
      for (size_t k = 0; k < width && sum < best; k++) {
         const float *want = &loop[2 * position];
         const double l = capture.at(from + k, 0) - want[0];
         const double r = capture.at(from + k, 1) - want[1];
         sum += l * l + r * r;
         if (++position == loop_frames)
            position = 0;
      }
      if (sum < best) {
         best = sum;
         best_phase = phase;
      }
   }
   return best_phase;
}

// The first frame at or after `from` that is not silent, or `to`.
static size_t next_sound(const wave_sound &capture, size_t from, size_t to)
{
   while (from < to && !sounding(capture, from))
      from++;
   return from;
}

// Whether the capture from frame `at` on (a few frames, up to `end`) is
// the music from the loop frame `from` on.
static bool goes_on_from(const wave_sound &capture, size_t at, size_t end,
                         const std::vector<float> &loop, size_t from,
                         double tolerance)
{
   const size_t loop_frames = loop.size() / 2;
   const size_t last = std::min(end, at + 64);
   for (; at < last; at++, from = (from + 1) % loop_frames)
      for (int c = 0; c < 2; c++)
         if (std::fabs(capture.at(at, c) - loop[2 * from + c]) > tolerance)
            return false;
   return true;
}

// The device_gap at `restart` that explains a mismatch at capture frame
// `at`, where the music's frame `due` (counted from its start, not wrapped)
// was due, or none. The silence holding `at` reaches back to `floor` at
// most.
static std::optional<device_gap> underrun_at(const wave_sound &capture,
                                             size_t at, size_t floor,
                                             size_t end, long due,
                                             const std::vector<float> &loop,
                                             double tolerance,
                                             const device_restart &restart)
{
   size_t silent = at;
   if (!sounding(capture, at))
      while (silent > floor && !sounding(capture, silent - 1))
         silent--;
   if (silent + restart_tolerance < restart.dry_from ||
       silent > restart.dry_by + restart_tolerance)
      return std::nullopt;
   const size_t resumed = next_sound(capture, at, end);
   const long stopped = due - long(at - silent);
   const size_t loop_frames = loop.size() / 2;
   for (size_t buffers = 0; buffers <= voice_buffers; buffers++) {
      // A replay that reaches before the music's first frame starts with
      // the voice's silence, which cannot be told from the device's but
      // does not count towards it.
      const long replay = long(buffers * voice_buffer_frames);
      const long from = std::max(stopped - replay, 0L);
      const long device_silence =
         long(resumed - silent) - (replay - (stopped - from));
      if (device_silence < 0)
         continue;
      const size_t sounded = silent + size_t(device_silence);
      if (sounded + restart_tolerance < restart.resumed_from ||
          sounded > restart.resumed_by + restart_tolerance)
         continue;
      if (goes_on_from(capture, resumed, end, loop,
                       size_t(from) % loop_frames, tolerance))
         return device_gap{ silent, resumed - silent, size_t(stopped - from),
                            restart };
   }
   return std::nullopt;
}

// The gap at the first of restarts[next...] that explains a mismatch at
// `at`, and moves next past it; or none.
static std::optional<device_gap> gap_at_a_restart(
   const wave_sound &capture, size_t at, size_t floor, size_t end, long due,
   const std::vector<float> &loop, double tolerance,
   const std::vector<device_restart> &restarts, size_t &next)
{
   for (size_t r = next; r < restarts.size(); r++) {
      const std::optional<device_gap> gap = underrun_at(
         capture, at, floor, end, due, loop, tolerance, restarts[r]);
      if (gap) {
         next = r + 1;
         return gap;
      }
   }
   return std::nullopt;
}

loop_match match_loop(const wave_sound &capture,
                      const std::vector<float> &loop, double tolerance_steps,
                      const std::vector<device_restart> &restarts)
{
   if (capture.channels != 2)
      throw std::runtime_error("the capture is not stereo");
   loop_match match;
   const size_t frames = capture.frames();
   const size_t first = next_sound(capture, 0, frames);
   if (first == frames)
      return match;
   match.heard = true;
   match.end = frames;
   while (!sounding(capture, match.end - 1))
      match.end--;

   const size_t width = 1024;
   if (first + width > match.end) {
      match.first_mismatch = first;
      match.start = long(first);
      return match;
   }
   const size_t loop_frames = loop.size() / 2;
   match.start = long(first) - long(best_phase(capture, first, width, loop));
   for (size_t i = 0; i < size_t(std::max(match.start, 0L)); i++)
      match.sound_before_start += sounding(capture, i);

   const double tolerance = tolerance_steps * sixteen_bit_step;
   size_t i = size_t(std::max(match.start, 0L));
   long due = long(i) - match.start;  // the music's frame due at i
   size_t first_unused = 0;  // of the restarts
   while (i < match.end) {
      const size_t position = size_t(due) % loop_frames;
      double error = 0;
      for (int c = 0; c < 2; c++)
         error = std::max(error, double(std::fabs(capture.at(i, c) -
                                                  loop[2 * position + c])));
      if (error > tolerance) {
         const size_t floor =
            match.gaps.empty() ? size_t(std::max(match.start, 0L))
                               : match.gaps.back().at + match.gaps.back().frames;
         const std::optional<device_gap> gap =
            gap_at_a_restart(capture, i, floor, match.end, due, loop,
                             tolerance, restarts, first_unused);
         if (!gap)
            break;
         match.gaps.push_back(*gap);
         due -= long(i - gap->at) + long(gap->replayed);
         i = gap->at + gap->frames;
         continue;
      }
      match.worst_error = std::max(match.worst_error, error / sixteen_bit_step);
      due++;
      i++;
   }
   match.first_mismatch = i;
   match.mismatch_position = size_t(due) % loop_frames;
   if (first_unused < restarts.size())
      match.next_restart = restarts[first_unused];
   return match;
}

double loop_match::loops_heard(size_t loop_frames) const
{
   long heard = long(first_mismatch) - std::max(start, 0L);
   for (const device_gap &gap : gaps)
      heard -= long(gap.frames + gap.replayed);
   return heard > 0 ? double(heard) / loop_frames : 0.0;
}

static std::string restart_text(const device_restart &restart)
{
   std::ostringstream text;
   text << "restart logged dry from frame " << restart.dry_from << " to "
        << restart.dry_by << ", resumed from " << restart.resumed_from
        << " to " << restart.resumed_by;
   return text.str();
}

std::string describe(const loop_match &match, size_t loop_frames, int rate)
{
   std::ostringstream text;
   if (!match.heard)
      return "the capture is silent";
   text << "the music starts at capture frame " << match.start << " ("
        << match.sound_before_start << " sounding frames before it), "
        << "matches for " << match.loops_heard(loop_frames) << " loops up to "
        << "frame " << match.first_mismatch << " ("
        << double(match.first_mismatch) / rate << " s, loop position "
        << match.mismatch_position << ") with a worst error of " << match.worst_error
        << " steps; sound ends at frame " << match.end;
   for (const device_gap &gap : match.gaps)
      text << "; the device's silence at frame " << gap.at << " for "
           << gap.frames << " frames, then " << gap.replayed
           << " frames heard again (" << restart_text(gap.restart) << ")";
   if (match.next_restart)
      text << "; the next restart left: "
           << restart_text(*match.next_restart);
   return text.str();
}
