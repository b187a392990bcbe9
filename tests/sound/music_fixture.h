#ifndef QUILDORN_SOUND_MUSIC_FIXTURE_H
#define QUILDORN_SOUND_MUSIC_FIXTURE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Music made for a test: distinct, never repeating content in each
// channel (coloured noise under a sweep), so that any stretch of it lines
// up with one place only. It starts loud, so its first frame is heard.
std::vector<int16_t> make_music_samples(int channels, int rate,
                                        double seconds);

// Writes the samples as a WAV file and encodes it with oggenc into
// ogg_path. Throws std::runtime_error if oggenc fails.
void encode_music(const std::string &ogg_path, int channels, int rate,
                  const std::vector<int16_t> &samples);

// The music as Allegro decodes it for the game: 16-bit samples,
// interleaved, at the file's own rate.
struct decoded_music {
   int channels = 0;
   int rate = 0;
   std::vector<int16_t> samples;

   size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Decodes an Ogg Vorbis file with al_load_sample, as the game does.
// Throws std::runtime_error if Allegro cannot load it.
decoded_music decode_music(const std::string &ogg_path);

// Whether al_load_sample accepts the file at all.
bool allegro_loads_music(const std::string &path);

#endif
