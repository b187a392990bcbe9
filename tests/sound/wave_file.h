#ifndef QUILDORN_SOUND_WAVE_FILE_H
#define QUILDORN_SOUND_WAVE_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A sound read from a WAV file, its samples interleaved and scaled so
// that full scale is 1.0.
struct wave_sound {
   int channels = 0;
   int rate = 0;
   // The data chunk's size field holds the real size: the writer has
   // closed the file. A capture still being written reads 0 there.
   bool finalized = false;
   std::vector<float> samples;

   size_t frames() const { return channels ? samples.size() / channels : 0; }
   float at(size_t frame, int channel) const
   {
      return samples[frame * channels + channel];
   }
};

// Reads 16-bit integer or 32-bit float samples (plain or extensible
// format). A data chunk whose size reads 0 runs to the end of the file,
// and a partly written last frame is left out. Throws std::runtime_error
// when the file is missing or not such a WAV file.
wave_sound read_wave(const std::string &path);

#endif
