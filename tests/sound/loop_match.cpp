// Lining a captured output up with the looped music and comparing them.

#include "loop_match.h"

#include <cmath>
#include <limits>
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

size_t sounding_frames(const wave_sound &capture)
{
   size_t count = 0;
   for (size_t i = 0; i < capture.frames(); i++)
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

loop_match match_loop(const wave_sound &capture,
                      const std::vector<float> &loop, double tolerance_steps,
                      size_t gaps_allowed)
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
   size_t position = size_t(long(i) - match.start) % loop_frames;
   while (i < match.end) {
      double error = 0;
      for (int c = 0; c < 2; c++)
         error = std::max(error, double(std::fabs(capture.at(i, c) -
                                                  loop[2 * position + c])));
      if (error > tolerance) {
         if (sounding(capture, i) || match.gaps.size() == gaps_allowed)
            break;
         // Silence where music should be: the device's silence starts with
         // the run of silent frames that holds this one, and the music
         // takes up again after it at the position where it stopped.
         const size_t floor =
            match.gaps.empty() ? size_t(std::max(match.start, 0L))
                               : match.gaps.back().at + match.gaps.back().frames;
         size_t silent = i;
         while (silent > floor && !sounding(capture, silent - 1))
            silent--;
         const size_t resumed = next_sound(capture, i, match.end);
         match.gaps.push_back({ silent, resumed - silent });
         position = (position + loop_frames - (i - silent) % loop_frames) %
                    loop_frames;
         i = resumed;
         continue;
      }
      match.worst_error = std::max(match.worst_error, error / sixteen_bit_step);
      if (++position == loop_frames)
         position = 0;
      i++;
   }
   match.first_mismatch = i;
   match.mismatch_position = position;
   return match;
}

double loop_match::loops_heard(size_t loop_frames) const
{
   long heard = long(first_mismatch) - std::max(start, 0L);
   for (const device_gap &gap : gaps)
      heard -= long(gap.frames);
   return heard > 0 ? double(heard) / loop_frames : 0.0;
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
           << gap.frames << " frames";
   return text.str();
}
