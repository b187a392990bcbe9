// Long play: the real game fed random pointer moves, clicks, button holds
// and keys (never Escape) for a set time. It must stay alive, keep its
// resident memory flat once warmed up (no growth beyond 1 MiB), and still
// end with status 0 on Escape.
//
// Resident memory is read four times a second; its level over each 5 s is
// the lowest reading, so that a buffer the graphics driver maps for a frame
// or two does not count as growth. The warm-up is every control once, the
// heaviest frames for a few seconds, then the first fifth of the random
// play (at most 60 s).
//
// The game runs with glibc's mmap threshold fixed at its default. Left
// to itself glibc raises the threshold each time a large block it mapped
// is freed, so later blocks of that size come from the heap, which keeps
// their pages: the resident size then creeps up by a megabyte or two over
// the first minutes while the memory in use stays flat (heaptrack shows
// it), which would hide a real leak's growth in noise.
//
// Under AddressSanitizer (the sanitizer stage of scripts/test.sh) the
// heap is the sanitizer's: it holds freed blocks back in its quarantine,
// and even without one its resident size swings by megabytes, so there the
// memory is printed but not judged; the game must still live and end well.
//
// QUILDORN_SOAK_SECONDS sets the time of random play (60 by default);
// QUILDORN_SOAK_SEED replays one run's input.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio_home.h"
#include "fault_run.h"
#include "game_lines.h"
#include "harness.h"

using steady = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__)
static const bool heap_is_glibc = false;
#else
static const bool heap_is_glibc = true;
#endif

static double env_number(const char *name, double fallback)
{
   const char *text = getenv(name);
   return text && *text ? atof(text) : fallback;
}

static void pause_ms(int ms)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Every control once, so that everything the game ever draws has been
// drawn before memory is watched: grid lines, credit, deal, upright,
// a click on each row. Then the heaviest frames for a while: the credit
// and the grid lines drawn after every tile, while the board is dealt
// over and over, which is when the graphics driver needs the most memory.
static void play_every_control(x_client &client)
{
   client.move_pointer(450, 350);
   client.button_down(3);
   sync_frames(client);
   client.button_up(3);
   for (const char *key : { "space", "Return" }) {
      client.key_down(key);
      sync_frames(client);
      client.key_up(key);
   }
   client.button_down(2);
   sync_frames(client);
   client.button_up(2);
   for (int row = 0; row < 6; row++) {
      client.move_pointer(50 + 100 * row, 50 + 100 * row);
      client.button_down(1);
      sync_frames(client);
      client.button_up(1);
   }
   client.key_down("F1");
   client.button_down(3);
   client.button_down(2);
   for (int k = 0; k < 100; k++) {
      client.move_pointer(8 * k, 6 * k);
      pause_ms(30);
   }
   client.button_up(2);
   client.button_up(3);
   client.key_up("F1");
   sync_frames(client);
}

// Random input, anything but Escape.
class random_player {
public:
   random_player(x_client &client, unsigned seed) : client(client), random(seed) {}

   void act()
   {
      const int choice = pick(0, 99);
      if (choice < 40) {
         client.move_pointer(pick(0, 799), pick(0, 599));
      } else if (choice < 60) {
         client.button_down(1);
         pause_ms(pick(1, 20));
         client.button_up(1);
      } else if (choice < 75) {
         const int button = pick(1, 3);
         client.button_down(button);
         for (int k = pick(0, 5); k > 0; k--) {
            client.move_pointer(pick(0, 799), pick(0, 599));
            pause_ms(pick(5, 60));
         }
         client.button_up(button);
      } else {
         static const char *const keys[] = { "space", "Return", "KP_Enter", "F1",
                                             "F2", "a", "Left", "Tab", "Shift_L" };
         const char *key = keys[pick(0, 8)];
         client.key_down(key);
         pause_ms(pick(1, 300));
         client.key_up(key);
      }
      pause_ms(pick(1, 25));
   }

private:
   int pick(int low, int high)
   {
      return std::uniform_int_distribution<int>(low, high)(random);
   }
   x_client &client;
   std::mt19937 random;
};

TEST(soak, random_play_keeps_the_game_alive_and_its_memory_flat)
{
   const double play_s = env_number("QUILDORN_SOAK_SECONDS", 60);
   const unsigned seed = (unsigned)env_number("QUILDORN_SOAK_SEED",
                                              (double)(time(nullptr) & 0xffff));
   const double warm_s = std::min(60.0, play_s / 5);
   printf("soak: %.0f s of random play (first %.0f s warm-up), seed %u\n",
          play_s, warm_s, seed);

   temp_dir audio;
   std::vector<std::string> env =
      make_audio_home(audio.path(), audio_output::capture).env;
   env.push_back("MALLOC_MMAP_THRESHOLD_=131072");
   game_session s({}, env);
   board_reader reader(s.picture());
   wait_for_stable_board(*s.client, reader, 30);
   play_every_control(*s.client);

   random_player player(*s.client, seed);
   std::vector<long> levels;  // the lowest reading of each 5 s
   size_t warm_levels = 0;    // how many of them fall in the warm-up
   long window_low = -1, peak = 0;
   const auto start = steady::now();
   auto next_sample = start;
   int samples = 0;
   for (;;) {
      const double t = std::chrono::duration<double>(steady::now() - start).count();
      if (t >= play_s)
         break;
      if (steady::now() >= next_sample) {
         ASSERT_TRUE(s.game->running())
            << "the game died after " << t << " s:\n" << s.game->stderr_text();
         const long now_kib = resident_kib(s.game->id());
         peak = std::max(peak, now_kib);
         window_low = window_low < 0 ? now_kib : std::min(window_low, now_kib);
         if (++samples % 20 == 0) {
            levels.push_back(window_low);
            if (t < warm_s)
               warm_levels = levels.size();
            printf("soak: %4.0f s  resident %ld KiB\n", t, window_low);
            fflush(stdout);
            window_low = -1;
         }
         next_sample += std::chrono::milliseconds(250);
      }
      player.act();
   }
   ASSERT_GT(warm_levels, 0u);
   ASSERT_GT(levels.size(), warm_levels) << "too short to watch after warm-up";
   const long baseline = levels[warm_levels - 1];
   const long highest = *std::max_element(levels.begin() + warm_levels, levels.end());
   printf("soak: resident after warm-up %ld KiB, highest later %ld KiB, "
          "highest reading %ld KiB\n", baseline, highest, peak);

   // Let go of everything, check the game still answers, then Escape.
   for (int button = 1; button <= 3; button++)
      s.client->button_up(button);
   sync_frames(*s.client, 30);
   s.client->key_down("Escape");
   EXPECT_EQ(s.game->wait_for_exit(30), 0) << s.game->stderr_text();
   EXPECT_EQ(sanitizer_report(s.game->stderr_text()), "");
   EXPECT_TRUE(game_lines(s.game->stderr_text()).empty()) << s.game->stderr_text();
   if (heap_is_glibc)
      EXPECT_LE(highest - baseline, 1024)
         << "resident memory grew from " << baseline << " KiB to " << highest
         << " KiB after warm-up";
}
