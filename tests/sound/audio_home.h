#ifndef QUILDORN_SOUND_AUDIO_HOME_H
#define QUILDORN_SOUND_AUDIO_HOME_H

#include <string>
#include <vector>

// Where the game's sound goes in a test. The game's HOME is a folder of
// the test's own whose Allegro and OpenAL Soft configuration picks the
// output; the environment keeps out any PulseAudio server, sound card or
// configuration of the machine the test runs on.
enum class audio_output {
   capture,    // OpenAL Soft writes the output, in real time, to a WAV file
   no_voice,   // the same device, but no voice opens on it, so
               // al_reserve_samples fails; the capture holds what it gets
   no_device,  // no output device at all: al_install_audio fails
};

struct audio_home {
   std::string home;
   std::string capture_path;      // empty for no_device
   std::vector<std::string> env;  // "NAME=value" for the game
};

// Makes the folder and its configuration files.
audio_home make_audio_home(const std::string &home, audio_output output);

#endif
