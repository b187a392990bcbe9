// The game's audio output, set up through its HOME.

#include "audio_home.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

static void write_text(const std::string &path, const std::string &text)
{
   std::ofstream out(path, std::ios::trunc);
   out << text;
   if (!out)
      throw std::runtime_error("cannot write " + path);
}

audio_home make_audio_home(const std::string &home, audio_output output)
{
   std::filesystem::create_directories(home + "/.config");
   audio_home audio;
   audio.home = home;

   // Allegro tries PulseAudio and OSS before OpenAL; naming OpenAL keeps
   // the game off any PulseAudio server or /dev/dsp of this machine. The
   // voice that al_reserve_samples opens is 16-bit by default, and the
   // OpenAL driver cannot open a 32-bit float one.
   std::string allegro = "[audio]\ndriver = openal\n";
   if (output == audio_output::no_voice)
      allegro += "primary_voice_depth = float32\n";
   write_text(home + "/.allegro5rc", allegro);

   // OpenAL Soft's wave writer paces itself like a sound card, so the file
   // grows in real time: 44,100 stereo frames of 32-bit floats a second.
   // OSS on a device that does not exist gives no device at all.
   std::string drivers, openal;
   if (output == audio_output::no_device) {
      drivers = "oss";
      openal = "[general]\ndrivers = oss\n[oss]\ndevice = " + home +
               "/no-such-dsp\n";
   } else {
      // Without its output limiter, whose 1 ms look-ahead holds every
      // frame back by 44, the capture's frame k is the k-th frame the
      // device mixed, which is how the sound tests place its underruns.
      drivers = "wave";
      audio.capture_path = home + "/out.wav";
      openal = "[general]\ndrivers = wave\noutput-limiter = false\n"
               "[wave]\nfile = " + audio.capture_path + "\n";
   }
   write_text(home + "/.alsoftrc", openal);

   // Settings from the environment outrank the files, so they are set to
   // agree with them; the PulseAudio server named does not exist.
   audio.env = {
      "HOME=" + home,
      "XDG_CONFIG_HOME=" + home + "/.config",
      "ALSOFT_CONF=" + home + "/.alsoftrc",
      "ALSOFT_DRIVERS=" + drivers,
      "PULSE_SERVER=unix:" + home + "/no-pulse-server",
   };
   return audio;
}
