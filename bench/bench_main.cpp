// Measures the unmodified game against its physical floor, side by side in
// one run under one Xvfb, and prints a table of the three figures:
//   frame time: the game with the board in play against a bare loop that
//               only clears, flips and rests 1 ms;
//   start-up:   process start to the first game frame, against opening a
//               display plus decoding the music alone;
//   memory:     peak resident memory, against the library's own baseline
//               plus the decoded music plus the picture.
// Each round runs the game, the bare loop and the start-up floor once;
// the table shows the median of the rounds.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "audio_home.h"
#include "bench_figures.h"
#include "measured_run.h"
#include "x_session.h"

struct bench_options {
   std::string game, bare, floor, shim, work_dir, scratch;
   std::string call_clock;  // with it, one more run of each to profile calls
   std::string audio_folder;  // with it, each program's own audio device
   int rounds = 5;
   double warmup_s = 1.0;
   double measure_s = 4.0;
};

// Resident memory by kind, from /proc/PID/status.
struct resident_split {
   long anon_kib = 0, file_kib = 0, shmem_kib = 0;
};

static resident_split read_split(pid_t pid)
{
   resident_split split;
   std::ifstream status("/proc/" + std::to_string(pid) + "/status");
   std::string key;
   long value;
   while (status >> key) {
      if (key == "RssAnon:" && status >> value) split.anon_kib = value;
      else if (key == "RssFile:" && status >> value) split.file_kib = value;
      else if (key == "RssShmem:" && status >> value) split.shmem_kib = value;
      status.ignore(4096, '\n');
   }
   return split;
}

// One program's play: its frames, its start-up and its memory.
struct play_figures {
   double frame_ms = 0, start_ms = 0, rss_kib = 0;
   resident_split split;  // just before the end of play
   size_t frames = 0;
};

struct round_figures {
   play_figures game, bare;
   double floor_start_ms = 0;
};

// The game and the bare loop are played alike; they differ in the flip
// that is their first frame of play (the game's first is its grey
// start-up frame) and in how they are stopped.
struct played_program {
   const char *name;   // its scratch files' names
   const char *title;  // for failures
   std::string path;
   size_t first_frame;
   bool ends_on_escape;  // or else on SIGTERM
};

static played_program game_program(const bench_options &o)
{
   return { "game", "the game", o.game, 1, true };
}

static played_program bare_program(const bench_options &o)
{
   return { "bare", "the bare loop", o.bare, 0, false };
}

static bool parse_options(int argc, char **argv, bench_options &o)
{
   for (int i = 1; i + 1 < argc; i += 2) {
      const std::string key = argv[i], value = argv[i + 1];
      if (key == "--game") o.game = value;
      else if (key == "--bare") o.bare = value;
      else if (key == "--floor") o.floor = value;
      else if (key == "--shim") o.shim = value;
      else if (key == "--calls") o.call_clock = value;
      else if (key == "--work-dir") o.work_dir = value;
      else if (key == "--scratch") o.scratch = value;
      else if (key == "--audio-home") o.audio_folder = value;
      else if (key == "--rounds") o.rounds = atoi(value.c_str());
      else if (key == "--warmup") o.warmup_s = atof(value.c_str());
      else if (key == "--measure") o.measure_s = atof(value.c_str());
      else return false;
   }
   return !o.game.empty() && !o.bare.empty() && !o.floor.empty() &&
          !o.shim.empty() && !o.work_dir.empty() && !o.scratch.empty() &&
          o.rounds > 0;
}

static void sleep_s(double seconds)
{
   usleep((useconds_t)(seconds * 1e6));
}

static bool fail(const char *what, const measured_run &run)
{
   fprintf(stderr, "bench: %s (exit status %d)\n", what, run.exit_status);
   return false;
}

static void stop_playing(const played_program &p, x_session &x, pid_t pid)
{
   if (p.ends_on_escape)
      tap_escape(x);
   else
      kill(pid, SIGTERM);
}

// Waits for the program's first frame of play, puts the pointer over the
// board, lets it play, then stops it.
static bool measure_play(const bench_options &o, x_session &x,
                         const std::vector<std::string> &env,
                         const played_program &p, play_figures &f)
{
   measured_run run;
   const std::string title = p.title;
   const std::string log = o.scratch + "/" + p.name + ".flips";
   if (!start_measured(run, p.path, o.work_dir, o.shim, env, log,
                       o.scratch + "/" + p.name + ".out"))
      return fail(("cannot start " + title).c_str(), run);
   if (!wait_for_flips(run, p.first_frame + 1, 60)) {
      finish_measured(run, 0);
      return fail((title + " showed no frame").c_str(), run);
   }
   move_pointer(x, 420, 330);
   sleep_s(o.warmup_s + o.measure_s);
   f.split = read_split(run.pid);
   stop_playing(p, x, run.pid);
   if (!finish_measured(run, 20) || run.exit_status != 0)
      return fail((title + " did not end cleanly" +
                   (p.ends_on_escape ? " on Escape" : "")).c_str(), run);
   const std::vector<int64_t> flips = read_flips(log);
   f.start_ms = ms_to_flip(flips, p.first_frame, run.start_ns);
   f.frame_ms = mean_frame_ms(flips, p.first_frame, o.warmup_s, &f.frames);
   f.rss_kib = run.peak_rss_kib;
   return f.frame_ms > 0;
}

// The start-up floor also reports the decoded sizes of the music and the
// picture, which the memory floor adds to the library's baseline.
static bool measure_startup_floor(const bench_options &o,
                                  const std::vector<std::string> &env,
                                  round_figures &f, long long &music_bytes,
                                  long long &picture_bytes)
{
   measured_run run;
   const std::string log = o.scratch + "/floor.flips";
   const std::string out = o.scratch + "/floor.out";
   if (!start_measured(run, o.floor, o.work_dir, o.shim, env, log, out))
      return fail("cannot start the start-up floor", run);
   if (!finish_measured(run, 120) || run.exit_status != 0)
      return fail("the start-up floor failed", run);
   f.floor_start_ms = ms_to_flip(read_flips(log), 1, run.start_ns);
   std::ifstream sizes(out);
   std::string name;
   long long value;
   while (sizes >> name >> value) {
      if (name == "music_bytes") music_bytes = value;
      if (name == "picture_bytes") picture_bytes = value;
   }
   return f.floor_start_ms > 0 && music_bytes > 0 && picture_bytes > 0;
}

// One more run of a program with the call clock preloaded as well; its
// totals, name -> (calls, nanoseconds).
typedef std::map<std::string, std::pair<long, long long>> call_totals;

static bool clock_calls(const bench_options &o, x_session &x,
                        std::vector<std::string> env, const played_program &p,
                        call_totals &totals)
{
   const std::string name = p.name;
   const std::string path = o.scratch + "/" + name + ".calls";
   env.push_back("QUILDORN_CALL_CLOCK=" + path);
   measured_run run;
   if (!start_measured(run, p.path, o.work_dir, o.shim + " " + o.call_clock, env,
                       o.scratch + "/" + name + "-calls.flips",
                       o.scratch + "/" + name + "-calls.out"))
      return fail("cannot start a profiled run", run);
   if (!wait_for_flips(run, 2, 60)) {
      finish_measured(run, 0);
      return fail("a profiled run showed no frame", run);
   }
   move_pointer(x, 420, 330);
   sleep_s(o.warmup_s + o.measure_s);
   stop_playing(p, x, run.pid);
   if (!finish_measured(run, 20) || run.exit_status != 0)
      return fail("a profiled run did not end cleanly", run);
   std::ifstream in(path);
   std::string call;
   long calls;
   long long ns;
   while (in >> call >> calls >> ns)
      totals[call] = { calls, ns };
   return totals.count("between_first_and_last_flip") > 0;
}

static void print_calls(const call_totals &game, const call_totals &bare)
{
   const auto frames = [](const call_totals &t) {
      return std::max(1L, t.at("between_first_and_last_flip").first);
   };
   const double game_frames = frames(game), bare_frames = frames(bare);
   printf("\nwhere a frame's time goes on the main thread (one profiled run of "
          "each, wall time per frame):\n\n");
   printf("| call | game ms | bare loop ms |\n|---|---|---|\n");
   double game_listed = 0, bare_listed = 0;
   for (const auto &[call, totals] : game) {
      if (call == "between_first_and_last_flip" || totals.first == 0)
         continue;
      const double g = totals.second / 1e6 / game_frames;
      const auto in_bare = bare.find(call);
      const double b = in_bare == bare.end() ? 0
                       : in_bare->second.second / 1e6 / bare_frames;
      game_listed += g;
      bare_listed += b;
      printf("| %s (%.0f a frame) | %.3f | %.3f |\n", call.c_str(),
             totals.first / game_frames, g, b);
   }
   const double game_frame = game.at("between_first_and_last_flip").second / 1e6 / game_frames;
   const double bare_frame = bare.at("between_first_and_last_flip").second / 1e6 / bare_frames;
   printf("| everything else (the game's own code, other calls) | %.3f | %.3f |\n",
          game_frame - game_listed, bare_frame - bare_listed);
   printf("| whole frame | %.3f | %.3f |\n", game_frame, bare_frame);
}

static const char *verdict(double ratio, double target)
{
   return ratio <= target ? "met" : "MISSED";
}

static void print_table(const bench_options &o, const std::vector<round_figures> &rounds,
                        long long music_bytes, long long picture_bytes)
{
   std::vector<double> gf, bf, gs, fs, gr, br;
   size_t game_frames = 0, bare_frames = 0;
   for (const round_figures &r : rounds) {
      gf.push_back(r.game.frame_ms);
      bf.push_back(r.bare.frame_ms);
      gs.push_back(r.game.start_ms);
      fs.push_back(r.floor_start_ms);
      gr.push_back(r.game.rss_kib / 1024);
      br.push_back(r.bare.rss_kib / 1024);
      game_frames += r.game.frames;
      bare_frames += r.bare.frames;
   }
   const double game_frame = median(gf), bare_frame = median(bf);
   const double game_start = median(gs), floor_start = median(fs);
   const double game_mib = median(gr), base_mib = median(br);
   const double music_mib = music_bytes / 1048576.0;
   const double picture_mib = picture_bytes / 1048576.0;
   const double floor_mib = base_mib + music_mib + picture_mib;

   printf("\n%d rounds, median; frames counted: game %zu, bare loop %zu "
          "(%.1f s warm-up, %.1f s measured per run)\n\n",
          o.rounds, game_frames, bare_frames, o.warmup_s, o.measure_s);
   printf("| figure | game | floor | game / floor | target | |\n");
   printf("|---|---|---|---|---|---|\n");
   printf("| frame time | %.3f ms (%.0f frames/s) | %.3f ms (%.0f frames/s) | %.2f | <= 1.30 | %s |\n",
          game_frame, 1000 / game_frame, bare_frame, 1000 / bare_frame,
          game_frame / bare_frame, verdict(game_frame / bare_frame, 1.3));
   printf("| start-up | %.0f ms | %.0f ms | %.2f | <= 1.20 | %s |\n",
          game_start, floor_start, game_start / floor_start,
          verdict(game_start / floor_start, 1.2));
   printf("| peak memory | %.1f MiB | %.1f MiB | %.2f | <= 1.10 | %s |\n",
          game_mib, floor_mib, game_mib / floor_mib,
          verdict(game_mib / floor_mib, 1.1));
   printf("\nmemory floor = library baseline %.1f MiB (the bare loop's peak)"
          " + decoded music %.1f MiB + picture %.1f MiB\n",
          base_mib, music_mib, picture_mib);
   const resident_split &g = rounds.back().game.split, &b = rounds.back().bare.split;
   printf("resident in play (last round), MiB: game %.1f anonymous + %.1f "
          "file-backed + %.1f shared; bare loop %.1f + %.1f + %.1f\n",
          g.anon_kib / 1024.0, g.file_kib / 1024.0, g.shmem_kib / 1024.0,
          b.anon_kib / 1024.0, b.file_kib / 1024.0, b.shmem_kib / 1024.0);
   printf("per round (ms, ms, ms, ms, MiB, MiB): game frame, bare frame, "
          "game start-up, floor start-up, game peak, baseline peak\n");
   for (const round_figures &r : rounds)
      printf("  %.3f %.3f %.0f %.0f %.1f %.1f\n", r.game.frame_ms,
             r.bare.frame_ms, r.game.start_ms, r.floor_start_ms,
             r.game.rss_kib / 1024, r.bare.rss_kib / 1024);
}

int main(int argc, char **argv)
{
   bench_options o;
   if (!parse_options(argc, argv, o)) {
      fprintf(stderr, "usage: %s --game BIN --bare BIN --floor BIN --shim SO "
              "--work-dir DIR --scratch DIR [--rounds N] [--warmup S] "
              "[--measure S] [--calls SO] [--audio-home DIR]\n", argv[0]);
      return 2;
   }
   x_session x;
   if (!start_x_session(x)) {
      fprintf(stderr, "bench: cannot start Xvfb\n");
      return 1;
   }
   std::vector<std::string> env = {"DISPLAY=" + x.name};
   // OpenAL Soft's wave writer plays at real-time pace into a scratch file,
   // in place of the machine's own output.
   if (!o.audio_folder.empty()) {
      const std::vector<std::string> audio =
         make_audio_home(o.audio_folder, audio_output::capture).env;
      env.insert(env.end(), audio.begin(), audio.end());
   }
   std::vector<round_figures> rounds;
   long long music_bytes = 0, picture_bytes = 0;
   bool ok = true;
   for (int k = 0; k < o.rounds && ok; k++) {
      round_figures f;
      ok = measure_play(o, x, env, game_program(o), f.game) &&
           measure_play(o, x, env, bare_program(o), f.bare) &&
           measure_startup_floor(o, env, f, music_bytes, picture_bytes);
      if (ok) {
         rounds.push_back(f);
         fprintf(stderr, "bench: round %d of %d done\n", k + 1, o.rounds);
      }
   }
   call_totals game_calls, bare_calls;
   if (ok && !o.call_clock.empty())
      ok = clock_calls(o, x, env, game_program(o), game_calls) &&
           clock_calls(o, x, env, bare_program(o), bare_calls);
   stop_x_session(x);
   if (!ok) {
      fprintf(stderr, "bench: measurement failed; the programs' output is in %s\n",
              o.scratch.c_str());
      return 1;
   }
   print_table(o, rounds, music_bytes, picture_bytes);
   if (!o.call_clock.empty())
      print_calls(game_calls, bare_calls);
   return 0;
}
