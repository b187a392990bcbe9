// Test music: made here, encoded with oggenc, decoded back with Allegro.

#include "music_fixture.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>

#include <cmath>
#include <cstring>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

#include "wave_file.h"
#include "wave_writer.h"

// Makes distinct test music, encodes it to Ogg Vorbis and decodes it back the way the game does.
// make_music_samples produces interleaved 16-bit samples. encode_music writes them to a WAV file
// beside the Ogg path and runs oggenc on that file. decode_music and allegro_loads_music first
// call start_decoding, which sets Allegro up once per process, then load the file with
// al_load_sample. environ is handed to posix_spawnp so that oggenc inherits the test's
// environment.
extern char **environ;

std::vector<int16_t> make_music_samples(int channels, int rate,
                                        double seconds)
{
   const size_t frames = size_t(seconds * rate);
   std::vector<int16_t> samples(frames * channels);
   for (int c = 0; c < channels; c++) {
      // Each channel gets its own seed, so the two channels' noise never matches.
      uint32_t seed = 12345u + 7919u * c;
      const double smoothing = c == 0 ? 0.35 : 0.12;
      // The left channel sweeps up from 300 Hz, the right down from 3 kHz.
      const double f0 = c == 0 ? 300.0 : 3000.0;
      const double f1 = c == 0 ? 2500.0 : 400.0;
      double noise = 0.0;
      for (size_t i = 0; i < frames; i++) {
         // A linear congruential step that wraps modulo 2^32 in uint32_t.
         seed = seed * 1664525u + 1013904223u;
         // The top 24 bits divided by 2^24 fall in [0, 1), then are mapped to [-1, 1).
         const double white = (seed >> 8) / double(1 << 24) * 2.0 - 1.0;
         // A one-pole low-pass filter: the larger left-channel factor (0.35) keeps that noise
         // brighter than the right's (0.12).
         noise += smoothing * (white - noise);
         const double t = double(i) / rate;
         // A linear chirp whose frequency runs from f0 at t = 0 to f1 at t = seconds.
         const double phase =
            2.0 * M_PI * (f0 * t + (f1 - f0) * t * t / (2.0 * seconds));
         const double value = 0.3 * std::sin(phase) + 0.6 * noise;
         // The value peaks at 0.3 + 0.6 = 0.9, which times 20000 gives 18000, inside the int16
         // range.
         samples[i * channels + c] = int16_t(std::lround(value * 20000.0));
      }
   }
   return samples;
}

// Runs a program with arguments; its exit status, or -1.
static int run_program(const std::vector<std::string> &args)
{
   std::vector<char *> argv;
   for (const auto &arg : args)
      argv.push_back(const_cast<char *>(arg.c_str()));
   argv.push_back(nullptr);
   pid_t pid;
   // posix_spawnp searches PATH; a nonzero return means the program was not started.
   if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ))
      return -1;
   int status = 0;
   // A child killed by a signal also counts as -1.
   if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
      return -1;
   return WEXITSTATUS(status);
}

void encode_music(const std::string &ogg_path, int channels, int rate,
                  const std::vector<int16_t> &samples)
{
   const std::string wave_path = ogg_path + ".wav";
   if (!write_wave_16(wave_path, channels, rate, samples))
      throw std::runtime_error(wave_path + ": cannot write");
   // Any nonzero status, including -1, throws.
   if (run_program({ "oggenc", "-Q", "-q", "6", "-o", ogg_path, wave_path }))
      throw std::runtime_error("oggenc could not encode " + wave_path);
}

// Allegro with its audio codecs, started once for the test process.
// Samples need the audio addon's bookkeeping, which al_install_audio sets
// up even when it finds no output; naming a driver that Linux lacks keeps
// it from opening a real device here.
static void start_decoding()
{
   static bool started = false;
   if (started)
      return;
   if (!al_is_system_installed() && !al_init())
      throw std::runtime_error("cannot start Allegro");
   al_set_config_value(al_get_system_config(), "audio", "driver",
                       "directsound");
   al_install_audio();
   if (!al_init_acodec_addon())
      throw std::runtime_error("cannot start Allegro's audio codecs");
   started = true;
}

decoded_music decode_music(const std::string &ogg_path)
{
   start_decoding();
   ALLEGRO_SAMPLE *sample = al_load_sample(ogg_path.c_str());
   if (!sample)
      throw std::runtime_error("Allegro cannot load " + ogg_path);
   decoded_music music;
   music.channels = int(al_get_channel_count(al_get_sample_channels(sample)));
   music.rate = int(al_get_sample_frequency(sample));
   const bool sixteen = al_get_sample_depth(sample) == ALLEGRO_AUDIO_DEPTH_INT16;
   if (sixteen) {
      const auto *data = static_cast<const int16_t *>(al_get_sample_data(sample));
      // The length is in frames, so multiplying by channels gives the sample count.
      music.samples.assign(data, data + al_get_sample_length(sample) *
                                           music.channels);
   }
   // The sample is destroyed before the depth check throws.
   al_destroy_sample(sample);
   if (!sixteen)
      throw std::runtime_error(ogg_path + " did not decode to 16 bits");
   return music;
}

bool allegro_loads_music(const std::string &path)
{
   start_decoding();
   ALLEGRO_SAMPLE *sample = al_load_sample(path.c_str());
   al_destroy_sample(sample);
   return sample != nullptr;
}
