#ifndef QUILDORN_SUPPORT_AUDIO_HOME_H
#define QUILDORN_SUPPORT_AUDIO_HOME_H

#include <string>
#include <vector>

// Where the game's sound goes in a test or a benchmark run. The game's
// HOME is a folder of the run's own whose Allegro and OpenAL Soft
// configuration picks the output; the environment keeps out any
// PulseAudio server, sound card or configuration of the machine.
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

// Makes the folder and its configuration files. With capture, the game's
// stderr holds only what the game says about its own faults, not the
// library's complaints about a machine without sound.
audio_home make_audio_home(const std::string &home, audio_output output);

#endif
