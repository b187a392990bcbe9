// WAV files: reading the capture of the game's sound.

#include "wave_file.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Assembles a little-endian 32-bit field, as every WAV field is stored; the caller keeps at + 4
// within bytes. The top byte is widened before its shift so that a byte of 0x80 or more does not
// land in an int's sign bit.
static uint32_t read_u32(const std::string &bytes, size_t at)
{
   const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + at);
   return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

static uint16_t read_u16(const std::string &bytes, size_t at)
{
   const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + at);
   return uint16_t(p[0] | p[1] << 8);
}

// Throws, so no caller goes on after it; the message starts with the path so that a failing test
// names the file.
static void fail(const std::string &path, const std::string &why)
{
   throw std::runtime_error(path + ": " + why);
}

enum class sample_kind { none, int16, float32 };

// The sample kind of a "fmt " chunk's body.
static sample_kind format_kind(const std::string &bytes, size_t at,
                               uint32_t size)
{
   // The format tag sits at offset 0 of the body and bits per sample at 14. For the extensible tag
   // 0xFFFE the real format is the first word of the sub-format GUID at 24, which only a body of
   // 26 bytes or more holds; a shorter body keeps 0xFFFE and gives none.
   const uint16_t tag = read_u16(bytes, at);
   const uint16_t bits = read_u16(bytes, at + 14);
   uint16_t format = tag;
   if (tag == 0xFFFE && size >= 26)  // extensible: the GUID's first word
      format = read_u16(bytes, at + 24);
   // Tag 1 is integer PCM and 3 is IEEE float; any other pairing, such as 8-bit PCM or 64-bit
   // float, gives none, and read_wave fails on it at the data chunk.
   if (format == 1 && bits == 16)
      return sample_kind::int16;
   if (format == 3 && bits == 32)
      return sample_kind::float32;
   return sample_kind::none;
}

wave_sound read_wave(const std::string &path)
{
   std::ifstream in(path, std::ios::binary);
   if (!in)
      fail(path, "cannot open");
   const std::string bytes((std::istreambuf_iterator<char>(in)),
                           std::istreambuf_iterator<char>());
   if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 ||
       bytes.compare(8, 4, "WAVE") != 0)
      fail(path, "not a WAV file");

   wave_sound sound;
   sample_kind kind = sample_kind::none;
   size_t at = 12;
   // Walks the chunks after the 12-byte RIFF header, each an id of four characters, a 32-bit size
   // and a body; chunks of any other id are stepped over.
   while (at + 8 <= bytes.size()) {
      const std::string id = bytes.substr(at, 4);
      const uint32_t size = read_u32(bytes, at + 4);
      const size_t body = at + 8;
      if (id == "fmt ") {
         if (size < 16 || body + size > bytes.size())
            fail(path, "short format chunk");
         sound.channels = read_u16(bytes, body + 2);
         sound.rate = int(read_u32(bytes, body + 4));
         kind = format_kind(bytes, body, size);
      } else if (id == "data") {
         if (kind == sample_kind::none || sound.channels < 1)
            fail(path, "no 16-bit or float format before the data");
         const size_t left = bytes.size() - body;
         // A capture still open reads 0 here, and a size running past the end of the file cannot
         // be the real one; in both cases the samples run to the end of the file.
         sound.finalized = size != 0 && size <= left;
         const size_t length = sound.finalized ? size : left;
         const size_t width = kind == sample_kind::int16 ? 2 : 4;
         const size_t frame_bytes = width * sound.channels;
         // Whole frames only: with 2 channels of int16 (4 bytes a frame) and 1027 bytes left, 1027
         // / 4 = 256 frames, so 512 samples, and the last 3 bytes are dropped.
         const size_t count = length / frame_bytes * sound.channels;
         sound.samples.resize(count);
         for (size_t i = 0; i < count; i++) {
            if (kind == sample_kind::int16) {
               // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
               sound.samples[i] =
                  int16_t(read_u16(bytes, body + 2 * i)) / 32768.0f;
            } else {
               const uint32_t word = read_u32(bytes, body + 4 * i);
               // The word is built little-endian first, then its bits are copied into the float
               // unchanged; memcpy avoids reading one type through the other.
               std::memcpy(&sound.samples[i], &word, 4);
            }
         }
         return sound;
      }
      // Chunk bodies are padded to an even length: a 3-byte chunk at 12 moves the walk to 12 + 8 +
      // 3 + 1 = 24.
      at = body + size + (size & 1);
   }
   // Reached when fewer than 8 bytes remain and no data chunk was found.
   fail(path, "no data chunk");
   return sound;
}
