#ifndef QUILDORN_SUPPORT_WAVE_WRITER_H
#define QUILDORN_SUPPORT_WAVE_WRITER_H

// Writing 16-bit WAV files: the media generator's music and the tests'
// music. Header-only, so tools/make_media.sh can build the generator from
// its one file.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline void put_wave_u32(std::string &bytes, uint32_t value)
{
   for (int i = 0; i < 4; i++)
      bytes.push_back(char(value >> 8 * i & 0xFF));
}

inline void put_wave_u16(std::string &bytes, uint16_t value)
{
   bytes.push_back(char(value & 0xFF));
   bytes.push_back(char(value >> 8));
}

// Writes 16-bit samples, interleaved, as a plain WAV file; false if the
// file cannot be written.
inline bool write_wave_16(const std::string &path, int channels, int rate,
                          const std::vector<int16_t> &samples)
{
   const uint32_t data_size = uint32_t(samples.size() * 2);
   std::string bytes = "RIFF";
   put_wave_u32(bytes, 36 + data_size);
   bytes += "WAVEfmt ";
   put_wave_u32(bytes, 16);
   put_wave_u16(bytes, 1);  // integer samples
   put_wave_u16(bytes, uint16_t(channels));
   put_wave_u32(bytes, uint32_t(rate));
   put_wave_u32(bytes, uint32_t(rate * channels * 2));
   put_wave_u16(bytes, uint16_t(channels * 2));
   put_wave_u16(bytes, 16);
   bytes += "data";
   put_wave_u32(bytes, data_size);
   for (int16_t sample : samples)
      put_wave_u16(bytes, uint16_t(sample));

   FILE *f = std::fopen(path.c_str(), "wb");
   if (!f)
      return false;
   const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
   return std::fclose(f) == 0 && written;
}

#endif
