// Files, processes and waiting for the end-to-end tests.

#include "harness.h"

#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

using steady = std::chrono::steady_clock;

static double seconds_since(steady::time_point start)
{
   return std::chrono::duration<double>(steady::now() - start).count();
}

static void fail(const std::string &what)
{
   throw std::runtime_error(what);
}

// ---- Files ---------------------------------------------------------------

std::string media_source_dir()
{
   const char *over = getenv("QUILDORN_E2E_MEDIA");
   // An empty QUILDORN_E2E_MEDIA counts as unset, so the project's media folder is used.
   if (over && *over)
      return over;
   return QUILDORN_SOURCE_DIR "/media";
}

std::string media_source_file(const std::string &name)
{
   return media_source_dir() + "/" + name;
}

std::string game_binary()
{
   // QUILDORN_E2E_BINARY runs the tests against another build of the game
   // (one with sanitizers, say).
   const char *over = getenv("QUILDORN_E2E_BINARY");
   if (over && *over)
      return over;
   return QUILDORN_BINARY;
}

temp_dir::temp_dir()
{
   const char *base = getenv("TMPDIR");
   // An empty TMPDIR falls back to /tmp, and the trailing six X's are the part mkdtemp replaces to
   // make the name unique.
   std::string pattern = std::string(base && *base ? base : "/tmp") +
                         "/quildorn-e2e-XXXXXX";
   // mkdtemp writes the chosen name back into its argument, so the pattern is copied into a
   // writable, NUL-terminated buffer.
   std::vector<char> name(pattern.begin(), pattern.end());
   name.push_back('\0');
   if (!mkdtemp(name.data()))
      fail("cannot make a temporary folder: " + std::string(strerror(errno)));
   dir = name.data();
}

temp_dir::~temp_dir()
{
   // The error_code overload does not throw, so a failed removal cannot escape the destructor.
   std::error_code ignored;
   fs::remove_all(dir, ignored);
}

void copy_media(const std::string &working_dir,
                const std::vector<std::string> &leave_out)
{
   const fs::path from = media_source_dir();
   const fs::path to = fs::path(working_dir) / "media";
   if (!fs::is_directory(from))
      fail("no media folder at " + from.string());
   fs::create_directories(to);
   for (const auto &entry : fs::directory_iterator(from)) {
      const std::string name = entry.path().filename().string();
      bool skip = false;
      // leave_out entries are compared with bare file names, exactly.
      for (const auto &left : leave_out)
         skip = skip || name == left;
      // Only regular files are copied, so subfolders are skipped; overwrite_existing lets
      // copy_media run again over the same working folder.
      if (!skip && entry.is_regular_file())
         fs::copy_file(entry.path(), to / name,
                       fs::copy_options::overwrite_existing);
   }
}

std::string read_file(const std::string &path)
{
   std::ifstream in(path, std::ios::binary);
   std::ostringstream all;
   // If the file cannot be opened, nothing is inserted and the result is an empty string rather
   // than an error.
   all << in.rdbuf();
   return all.str();
}

void write_file(const std::string &path, const std::string &bytes)
{
   std::ofstream out(path, std::ios::binary | std::ios::trunc);
   out << bytes;
   if (!out)
      fail("cannot write " + path);
}

// ---- Processes -----------------------------------------------------------

game_process::game_process(const game_options &options)
{
   out_path = options.stdout_path.empty()
                 ? options.working_dir + "/stdout.txt" : options.stdout_path;
   err_path = options.stderr_path.empty()
                 ? options.working_dir + "/stderr.txt" : options.stderr_path;
   exec_plan plan;
   plan.args = { options.binary.empty() ? game_binary() : options.binary };
   // options.env follows DISPLAY in the list handed to environment_with.
   std::vector<std::string> extra = { "DISPLAY=" + options.display };
   extra.insert(extra.end(), options.env.begin(), options.env.end());
   plan.env = environment_with(extra);
   plan.seal();
   const std::string dir = options.working_dir;

   // O_CLOEXEC keeps these descriptors out of other programs; the copies dup2 makes on 1 and 2 do
   // not carry the flag, so the game keeps them.
   const int out = open(out_path.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
   const int err = open(err_path.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
   if (out < 0 || err < 0)
      fail("cannot create the game's output files in " + dir);
   // Everything the child needs is built before the fork, so the child itself calls only dup2,
   // open, chdir, write, execve and _exit.
   pid = fork_child();
   if (pid == 0) {
      dup2(out, 1);
      dup2(err, 2);
      // With standard input on /dev/null, a program that reads it sees end of file at once;
      // /bin/sh in the harness tests ends that way.
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      // Exit code 126 means the folder could not be entered and 127 means execve failed, so each
      // failure has its own status.
      if (chdir(dir.c_str()) != 0) {
         static const char message[] = "harness: cannot enter the folder\n";
         (void)!write(2, message, sizeof message - 1);
         _exit(126);
      }
      execve(plan.argv[0], plan.argv.data(), plan.envp.data());
      static const char message[] = "harness: cannot run the game\n";
      (void)!write(2, message, sizeof message - 1);
      _exit(127);
   }
   // The parent closes its copies; the child's duplicates stay open.
   close(out);
   close(err);
}

game_process::~game_process()
{
   kill_now();
}

std::optional<int> game_process::wait_for_exit(double timeout_s)
{
   // Once known, the status is kept, so later calls return it without calling reap again.
   if (!status && pid > 0) {
      const std::optional<int> raw = reap(pid, timeout_s);
      if (raw == lost_child)
         status = lost_child;
      else if (raw)
         status = WIFEXITED(*raw) ? WEXITSTATUS(*raw)
                                  : 128 + (WIFSIGNALED(*raw) ? WTERMSIG(*raw) : 0);
   }
   return status;
}

bool game_process::running()
{
   // A zero timeout only polls, and it reaps the child if it has already ended.
   return !wait_for_exit(0);
}

void game_process::kill_now()
{
   if (running()) {
      kill(pid, SIGKILL);
      // Waiting after SIGKILL reaps the child and records its status.
      wait_for_exit(10);
   }
}

std::string game_process::stdout_text() const
{
   return read_file(out_path);
}

std::string game_process::stderr_text() const
{
   return read_file(err_path);
}

std::string preloading(const std::string &library)
{
   const char *preloaded = getenv("LD_PRELOAD");
   // With library "a.so" and LD_PRELOAD "b.so" this gives "LD_PRELOAD=a.so:b.so"; the new library
   // comes first.
   return "LD_PRELOAD=" + library +
          (preloaded && *preloaded ? std::string(":") + preloaded : "");
}

// ---- Waiting -------------------------------------------------------------

bool wait_until(const std::function<bool()> &predicate, double timeout_s)
{
   const auto start = steady::now();
   for (;;) {
      // The predicate is checked before the deadline, so a timeout of 0 still tries it once.
      if (predicate())
         return true;
      if (seconds_since(start) >= timeout_s)
         return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
   }
}

// ---- Pictures ------------------------------------------------------------

bool uniform_colour(const rgb_image &shot, rgb colour)
{
   for (int y = 0; y < shot.height; y++)
      for (int x = 0; x < shot.width; x++)
         if (colour_distance(shot.at(x, y), colour) != 0)
            return false;
   return true;
}

int colour_distance(rgb a, rgb b)
{
   // (10, 20, 30) against (13, 15, 30) gives max(3, 5, 0) = 5.
   return std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g),
                     std::abs(a.b - b.b) });
}

void save_ppm(const rgb_image &image, const std::string &path)
{
   std::ostringstream out;
   // The P6 header gives width, height and a maximum of 255, followed by raw r, g, b bytes in the
   // same order rgb_image keeps them.
   out << "P6\n" << image.width << " " << image.height << "\n255\n";
   out.write(reinterpret_cast<const char *>(image.bytes.data()),
             std::streamsize(image.bytes.size()));
   write_file(path, out.str());
}

int count_differences(const rgb_image &a, const rgb_image &b, int tolerance)
{
   // Images of different sizes count as one more than a's pixel count, so 800 x 600 against any
   // other size gives 480001, which is never zero.
   if (a.width != b.width || a.height != b.height)
      return a.width * a.height + 1;
   int count = 0;
   for (int y = 0; y < a.height; y++)
      for (int x = 0; x < a.width; x++)
         count += colour_distance(a.at(x, y), b.at(x, y)) > tolerance;
   return count;
}

// ---- A whole session -----------------------------------------------------

game_session::game_session(const std::vector<std::string> &leave_out,
                           const std::vector<std::string> &env)
{
   // Members are built in declaration order, so the display and folder exist here, and the media
   // is in place before the game starts.
   copy_media(dir.path(), leave_out);
   game = std::make_unique<game_process>(
      game_options{ dir.path(), x.name(), env });
   client = std::make_unique<x_client>(x.name());
   window = client->wait_for_window("Quildorn", 30);
   // (790, 590) lies inside the 800 x 600 window that opens at (0, 0).
   client->move_pointer(790, 590);  // inside the window: focus follows it
   client->focus(window);
}

// Lays out the working folder before the reader and the game need it.
static std::string slow_picture(const temp_dir &dir)
{
   copy_media(dir.path());
   const std::string picture = dir.file("media/obrazek.jpg");
   // Overwrites the copied obrazek.jpg with a large noise picture that decodes slowly.
   write_noise_picture(picture, 4800, 3600);
   return picture;
}

// The member order (x, dir, reader, client, game) makes slow_picture write the picture after dir
// exists and before the reader loads it or the game starts.
slow_start::slow_start()
   : reader(slow_picture(dir)), client(x.name()),
     game({ dir.path(), x.name() })
{
}
