// Preloaded into the game (LD_PRELOAD) by the sound tests. It changes
// nothing the game does; it wraps three calls and hands each on unchanged.
//
// alSourcePlay: Allegro's OpenAL driver starts its source once, and again
// each time the source has run dry because Allegro could not refill it in
// time (a busy machine). Each call adds a line to the file named by
// QUILDORN_SOUND_PLAY_LOG, so a test can tell such underruns (the device's
// silence, and buffers heard again) from a break in the music the game
// made.
//
// alGetSourcei: with QUILDORN_SOUND_LATE_VOICE set to a number of
// milliseconds, every 50th question for a source's state waits that long
// first. Allegro's voice thread asks it after each refill (some 43 times a
// second), so it is then late as on a starved machine, at a known point:
// its source runs dry with every queued buffer played, on demand.
//
// al_destroy_display: on the first call it writes "destroying" in the
// folder named by QUILDORN_SOUND_PAUSE_DIR and holds the game until the
// test writes "go" beside it, so the test can look at the sound and the
// window at the moment the window is about to go away.

#include <AL/al.h>
#include <allegro5/allegro.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <unistd.h>

extern "C" void alSourcePlay(unsigned int source)
{
   typedef void play_function(unsigned int);
   static auto *real_play =
      reinterpret_cast<play_function *>(dlsym(RTLD_NEXT, "alSourcePlay"));
   if (const char *log = getenv("QUILDORN_SOUND_PLAY_LOG")) {
      if (FILE *out = fopen(log, "a")) {
         fprintf(out, "play %u\n", source);
         fclose(out);
      }
   }
   real_play(source);
}

extern "C" void alGetSourcei(ALuint source, ALenum param, ALint *value)
{
   typedef void get_function(ALuint, ALenum, ALint *);
   static auto *real_get =
      reinterpret_cast<get_function *>(dlsym(RTLD_NEXT, "alGetSourcei"));
   static int state_questions = 0;
   const char *late = getenv("QUILDORN_SOUND_LATE_VOICE");
   if (late && param == AL_SOURCE_STATE && ++state_questions % 50 == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(atoi(late)));
   real_get(source, param, value);
}

static void hold_until_told(const std::string &folder)
{
   const std::string held = folder + "/destroying";
   if (FILE *marker = fopen(held.c_str(), "w"))
      fclose(marker);
   const std::string go = folder + "/go";
   const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::seconds(60);
   while (access(go.c_str(), F_OK) != 0 &&
          std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

extern "C" void al_destroy_display(ALLEGRO_DISPLAY *display)
{
   typedef void destroy_function(ALLEGRO_DISPLAY *);
   static auto *real_destroy = reinterpret_cast<destroy_function *>(
      dlsym(RTLD_NEXT, "al_destroy_display"));
   static bool held = false;
   const char *folder = getenv("QUILDORN_SOUND_PAUSE_DIR");
   if (folder && display && !held) {
      held = true;
      hold_until_told(folder);
   }
   real_destroy(display);
}
