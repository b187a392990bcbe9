// The stress run (bench/stress.sh): every way the game can end, run many
// times over, many games at once, on a machine kept busier than it has
// cores. It counts how each run ended: with its status (and of those, how
// many at the game's ending deadline), with another, or not at all (a
// hang, of which gdb writes every thread's stack). Figures,
// not a test: it fails only when a run did not end with its status.
//
//   quildorn_stress [--runs N] [--parallel P] [--hogs H] [--only TEXT]
//                   [--missed-wakeup LIBRARY] [--out DIR]
//
// The endings: each damaged media file that stops the game at start-up,
// no X display, Escape held from the start, and the close button at the
// first frame. --missed-wakeup preloads a library into every game (the
// tests' missed_wakeup) to see each ending through its deadline.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "audio_home.h"
#include "child_process.h"
#include "game_lines.h"
#include "harness.h"
#include "media_damage.h"

namespace {

enum class how_it_ends { start_up_fault, no_display, escape, close_button };

struct ending {
   std::string name;
   how_it_ends how;
   int status;                        // the status it must end with
   const media_fault *fault = nullptr;
};

struct options {
   int runs = 1000;
   int parallel = 0;  // 0: three games for each core
   int hogs = -1;     // -1: one busy loop for each core
   std::string only;
   std::string missed_wakeup;
   std::string out = "stress-out";
   double hang_seconds = 60;
};

std::vector<ending> all_endings()
{
   std::vector<ending> endings;
   for (const media_fault &f : media_faults)
      if (f.expected == outcome::refuses)
         endings.push_back({ std::string("start-up, ") + f.file + " " +
                                damage_name(f.how),
                             how_it_ends::start_up_fault, 1, &f });
   endings.push_back({ "start-up, no display", how_it_ends::no_display, 1 });
   endings.push_back({ "Escape held from the start", how_it_ends::escape, 0 });
   endings.push_back({ "close button at the first frame",
                       how_it_ends::close_button, 0 });
   return endings;
}

struct run_result {
   int ending_index;
   std::string outcome;  // "status", "other" or "hang"
   double seconds;       // from the start, or from Escape or the close
};

double seconds_since(std::chrono::steady_clock::time_point start)
{
   return std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                        start).count();
}

// Writes every thread's stack of a running game to path.
void take_stacks(const game_process &game, const std::string &path)
{
   const std::string command = "gdb -p " + std::to_string(game.id()) +
                               " -batch -ex 'thread apply all bt' > '" +
                               path + "' 2>&1";
   if (std::system(command.c_str()) != 0)
      write_file(path, "gdb could not take the stacks\n");
}

// How long an ending may run before its stacks are taken: well beyond the
// slowest ending that did not wait on anything, and before the game's own
// deadline (10 s) ends it.
const double slow_ending_seconds = 6;

// Waits for the game to end, for hang_seconds at most. An ending still
// running slow_ending_seconds after the game decided to end (at `decided`,
// or when it wrote its first line, for a start-up that fails) gets its
// stacks taken to stacks_path, unless it is meant to wait.
std::optional<int> wait_for_ending(game_process &game,
                                   std::optional<std::chrono::steady_clock::time_point> decided,
                                   const options &o, const std::string &stacks_path)
{
   const auto start = std::chrono::steady_clock::now();
   bool taken = !o.missed_wakeup.empty();
   for (;;) {
      if (const std::optional<int> status = game.wait_for_exit(0.05))
         return status;
      if (!decided && !game_lines(game.stderr_text()).empty())
         decided = std::chrono::steady_clock::now();
      if (!taken && decided && seconds_since(*decided) > slow_ending_seconds) {
         take_stacks(game, stacks_path);
         taken = true;
      }
      if (seconds_since(start) > o.hang_seconds)
         return std::nullopt;
   }
}

run_result run_once(const ending &e, int index, int run, xvfb_display &x,
                    x_client &client, const options &o)
{
   temp_dir dir;
   copy_media(dir.path());
   if (e.fault)
      damage_file(dir.file(std::string("media/") + e.fault->file), *e.fault);
   std::vector<std::string> env =
      make_audio_home(dir.file("home"), audio_output::capture).env;
   if (!o.missed_wakeup.empty())
      env.push_back(preloading(o.missed_wakeup));
   const std::string display = e.how == how_it_ends::no_display ? "" : x.name();

   auto start = std::chrono::steady_clock::now();
   std::optional<std::chrono::steady_clock::time_point> decided;
   game_process game({ dir.path(), display, env });
   if (e.how == how_it_ends::escape || e.how == how_it_ends::close_button) {
      unsigned long window = 0;
      wait_until([&] {
         window = client.find_window("Quildorn");
         return window != 0 || !game.running();
      }, o.hang_seconds);
      if (window && e.how == how_it_ends::escape) {
         client.move_pointer(400, 300);
         client.focus(window);
         client.key_down("Escape");
      } else if (window) {
         // A close before the display's events reach the game's queue
         // would go unheard: wait for the first frame of the board.
         wait_until([&] {
            return !game.running() ||
                   !uniform_colour(client.screenshot(), game_grey);
         }, o.hang_seconds);
         client.send_close(window);
      }
      start = std::chrono::steady_clock::now();
      decided = start;
   }
   const std::string name = std::to_string(index) + "-" + std::to_string(run);
   const std::optional<int> status =
      wait_for_ending(game, decided, o, o.out + "/slow-" + name + ".txt");
   const double took = seconds_since(start);
   if (e.how == how_it_ends::escape)
      client.key_up("Escape");
   if (!status) {
      take_stacks(game, o.out + "/hang-" + name + ".txt");
      game.kill_now();
      return { index, "hang", took };
   }
   if (*status != e.status)
      write_file(o.out + "/status-" + name + ".txt",
                 "status " + std::to_string(*status) + "\n" +
                    game.stderr_text());
   // A run the deadline ended still ended with its status, but says so.
   const char *outcome = *status != e.status ? "other"
                         : deadline_line(game.stderr_text()).empty() ? "status"
                                                                     : "deadline";
   return { index, outcome, took };
}

// One worker's share of the runs, with an X server of its own; its
// results go to results_path a line each.
void work(int worker, int workers, const std::vector<ending> &endings,
          const options &o, const std::string &results_path)
{
   xvfb_display x;
   x_client client(x.name());
   std::ofstream results(results_path);
   int job = 0;
   for (int run = 0; run < o.runs; run++) {
      for (size_t i = 0; i < endings.size(); i++, job++) {
         if (job % workers != worker)
            continue;
         const run_result r = run_once(endings[i], int(i), run, x, client, o);
         results << r.ending_index << " " << r.outcome << " " << r.seconds
                 << std::endl;
      }
   }
}

std::vector<pid_t> start_hogs(int count)
{
   std::vector<pid_t> hogs;
   for (int i = 0; i < count; i++) {
      const pid_t pid = fork_child();
      if (pid == 0)
         for (volatile unsigned long spin = 0;; spin++) {
         }
      hogs.push_back(pid);
   }
   return hogs;
}

double median(std::vector<double> v)
{
   if (v.empty())
      return 0;
   std::sort(v.begin(), v.end());
   return v[v.size() / 2];
}

std::string load_average()
{
   std::ifstream in("/proc/loadavg");
   std::string one, five;
   in >> one >> five;
   return one + " (1 min), " + five + " (5 min)";
}

options read_options(int argc, char **argv)
{
   options o;
   for (int i = 1; i + 1 < argc; i += 2) {
      const std::string name = argv[i], value = argv[i + 1];
      if (name == "--runs") o.runs = std::stoi(value);
      else if (name == "--parallel") o.parallel = std::stoi(value);
      else if (name == "--hogs") o.hogs = std::stoi(value);
      else if (name == "--only") o.only = value;
      else if (name == "--missed-wakeup") o.missed_wakeup = value;
      else if (name == "--out") o.out = value;
      else throw std::runtime_error("unknown option " + name);
   }
   if (argc % 2 == 0)
      throw std::runtime_error(std::string("no value after ") + argv[argc - 1]);
   const int cores = int(sysconf(_SC_NPROCESSORS_ONLN));
   if (o.parallel <= 0) o.parallel = 3 * cores;
   if (o.hogs < 0) o.hogs = cores;
   return o;
}

void print_table(const std::vector<ending> &endings,
                 const std::vector<run_result> &results)
{
   std::map<int, std::vector<double>> times;
   std::map<int, std::map<std::string, int>> counts;
   for (const run_result &r : results) {
      counts[r.ending_index][r.outcome]++;
      times[r.ending_index].push_back(r.seconds);
   }
   printf("%-40s %6s %12s %9s %7s %6s %8s %8s\n", "ending", "runs",
          "its status", "deadline", "other", "hangs", "median", "slowest");
   for (size_t i = 0; i < endings.size(); i++) {
      auto &c = counts[int(i)];
      const std::vector<double> &t = times[int(i)];
      if (t.empty())
         continue;
      printf("%-40s %6zu %12d %9d %7d %6d %7.2fs %7.2fs\n",
             endings[i].name.c_str(), t.size(), c["status"] + c["deadline"],
             c["deadline"], c["other"], c["hang"], median(t),
             *std::max_element(t.begin(), t.end()));
   }
}

}  // namespace

int main(int argc, char **argv)
{
   try {
      const options o = read_options(argc, argv);
      std::vector<ending> endings;
      for (const ending &e : all_endings())
         if (o.only.empty() || e.name.find(o.only) != std::string::npos)
            endings.push_back(e);
      std::system(("mkdir -p '" + o.out + "'").c_str());

      const int cores = int(sysconf(_SC_NPROCESSORS_ONLN));
      const std::time_t now = std::time(nullptr);
      char day[16];
      std::strftime(day, sizeof day, "%Y-%m-%d", std::gmtime(&now));
      printf("Quildorn stress run, %s: %d cores, %d games at once, %d busy "
             "loops, %d runs of each ending%s\n", day, cores, o.parallel,
             o.hogs, o.runs,
             o.missed_wakeup.empty() ? "" : ", the audio wake-up always missed");
      fflush(stdout);

      const std::vector<pid_t> hogs = start_hogs(o.hogs);
      std::vector<pid_t> workers;
      for (int w = 0; w < o.parallel; w++) {
         const pid_t pid = fork_child();
         if (pid == 0) {
            try {
               work(w, o.parallel, endings, o,
                    o.out + "/worker-" + std::to_string(w) + ".txt");
               _exit(0);
            } catch (const std::exception &error) {
               fprintf(stderr, "worker %d: %s\n", w, error.what());
               _exit(1);
            }
         }
         workers.push_back(pid);
      }
      bool workers_ok = true;
      for (pid_t pid : workers) {
         // A worker that cannot be waited for has not ended well.
         int status = 0;
         const bool reaped = waitpid(pid, &status, 0) == pid;
         workers_ok = workers_ok && reaped && WIFEXITED(status) &&
                      WEXITSTATUS(status) == 0;
      }
      const std::string load = load_average();
      for (pid_t pid : hogs) {
         kill(pid, SIGKILL);
         waitpid(pid, nullptr, 0);
      }

      std::vector<run_result> results;
      for (int w = 0; w < o.parallel; w++) {
         std::ifstream in(o.out + "/worker-" + std::to_string(w) + ".txt");
         run_result r;
         while (in >> r.ending_index >> r.outcome >> r.seconds)
            results.push_back(r);
      }
      print_table(endings, results);
      const long bad = std::count_if(results.begin(), results.end(),
                                     [](const run_result &r) {
                                        return r.outcome != "status" &&
                                               r.outcome != "deadline";
                                     });
      printf("load average at the end: %s\n", load.c_str());
      const std::string where = bad ? " (stacks and stderr in " + o.out + ")" : "";
      printf("%zu runs, %ld did not end with their status%s\n", results.size(),
             bad, where.c_str());
      int slow = 0;
      for (const auto &entry : std::filesystem::directory_iterator(o.out))
         slow += entry.path().filename().string().rfind("slow-", 0) == 0;
      if (slow)
         printf("%d endings were slow to end: their stacks, taken after %g s, "
                "are in %s (slow-*.txt)\n", slow, slow_ending_seconds,
                o.out.c_str());
      return bad == 0 && workers_ok ? 0 : 1;
   } catch (const std::exception &error) {
      fprintf(stderr, "quildorn_stress: %s\n", error.what());
      return 2;
   }
}
