// Preloaded into the game (LD_PRELOAD) by the sound tests. It changes
// nothing the game does; it wraps two calls and hands each on unchanged.
//
// alSourcePlay: Allegro's OpenAL driver starts its source once, and again
// each time the source has run dry because Allegro could not refill it in
// time (a busy machine). Each call adds a line to the file named by
// QUILDORN_SOUND_PLAY_LOG, so a test can tell such underruns, silence the
// device put in, from a break in the music the game made.
//
// al_destroy_display: on the first call it writes "destroying" in the
// folder named by QUILDORN_SOUND_PAUSE_DIR and holds the game until the
// test writes "go" beside it, so the test can look at the sound and the
// window at the moment the window is about to go away.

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
