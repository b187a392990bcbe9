// Files, processes and waiting for the end-to-end tests.

#include "harness.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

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
   std::string pattern = std::string(base && *base ? base : "/tmp") +
                         "/quildorn-e2e-XXXXXX";
   std::vector<char> name(pattern.begin(), pattern.end());
   name.push_back('\0');
   if (!mkdtemp(name.data()))
      fail("cannot make a temporary folder: " + std::string(strerror(errno)));
   dir = name.data();
}

temp_dir::~temp_dir()
{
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
      for (const auto &left : leave_out)
         skip = skip || name == left;
      if (!skip && entry.is_regular_file())
         fs::copy_file(entry.path(), to / name,
                       fs::copy_options::overwrite_existing);
   }
}

std::string read_file(const std::string &path)
{
   std::ifstream in(path, std::ios::binary);
   std::ostringstream all;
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

// argv and envp are built before fork: between fork and exec the child
// calls only what is safe in a copy of a threaded process.
struct exec_plan {
   std::vector<std::string> args, env;
   std::vector<char *> argv, envp;
   void seal()
   {
      for (auto &a : args)
         argv.push_back(a.data());
      argv.push_back(nullptr);
      for (auto &e : env)
         envp.push_back(e.data());
      envp.push_back(nullptr);
   }
};

static std::vector<std::string> environment_with(
   const std::vector<std::string> &extra)
{
   std::vector<std::string> env;
   for (char **e = environ; *e; e++)
      env.push_back(*e);
   for (const auto &set : extra) {
      const std::string key = set.substr(0, set.find('=') + 1);
      bool replaced = false;
      for (auto &e : env) {
         if (e.compare(0, key.size(), key) == 0) {
            e = set;
            replaced = true;
         }
      }
      if (!replaced)
         env.push_back(set);
   }
   return env;
}

// Waits for the child for at most timeout_s; its wait status if it ended.
static std::optional<int> reap(pid_t pid, double timeout_s)
{
   const auto start = steady::now();
   for (;;) {
      int status = 0;
      const pid_t got = waitpid(pid, &status, WNOHANG);
      if (got == pid)
         return status;
      if (got < 0)
         return 0;
      if (seconds_since(start) >= timeout_s)
         return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
   }
}

// Forks a child that dies with the test, so no Xvfb or game outlives it.
static pid_t fork_child()
{
   const pid_t parent = getpid();
   const pid_t pid = fork();
   if (pid < 0)
      fail("fork failed");
   if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent)
         _exit(1);
   }
   return pid;
}

xvfb_display::xvfb_display(int width, int height)
{
   int fds[2];
   if (pipe2(fds, O_CLOEXEC) != 0)
      fail("pipe failed");
   exec_plan plan;
   plan.args = { "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                 std::to_string(width) + "x" + std::to_string(height) + "x24",
                 "-nolisten", "tcp", "-noreset" };
   plan.env = environment_with({});
   plan.seal();
   pid = fork_child();
   if (pid == 0) {
      fcntl(fds[1], F_SETFD, 0);  // Xvfb writes its display number here
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0), dup2(null, 1), dup2(null, 2);
      setpgid(0, 0);
      execvpe("Xvfb", plan.argv.data(), plan.envp.data());
      _exit(127);
   }
   close(fds[1]);

   // Xvfb writes "N\n" once it accepts connections.
   std::string number;
   const auto start = steady::now();
   while (number.find('\n') == std::string::npos) {
      const double left = 20 - seconds_since(start);
      pollfd p = { fds[0], POLLIN, 0 };
      if (left <= 0 || poll(&p, 1, int(left * 1000) + 1) <= 0)
         break;
      char buffer[32];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0)
         break;
      number.append(buffer, size_t(n));
   }
   close(fds[0]);
   if (number.find('\n') == std::string::npos) {
      kill(pid, SIGKILL);
      reap(pid, 5);
      fail("Xvfb did not start (is the xvfb package installed?)");
   }
   display_name = ":" + number.substr(0, number.find('\n'));
}

xvfb_display::~xvfb_display()
{
   if (pid <= 0)
      return;
   kill(pid, SIGTERM);
   if (!reap(pid, 5)) {
      kill(pid, SIGKILL);
      reap(pid, 5);
   }
}

game_process::game_process(const game_options &options)
{
   out_path = options.stdout_path.empty()
                 ? options.working_dir + "/stdout.txt" : options.stdout_path;
   err_path = options.stderr_path.empty()
                 ? options.working_dir + "/stderr.txt" : options.stderr_path;
   exec_plan plan;
   plan.args = { options.binary.empty() ? game_binary() : options.binary };
   std::vector<std::string> extra = { "DISPLAY=" + options.display };
   extra.insert(extra.end(), options.env.begin(), options.env.end());
   plan.env = environment_with(extra);
   plan.seal();
   const std::string dir = options.working_dir;

   const int out = open(out_path.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
   const int err = open(err_path.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
   if (out < 0 || err < 0)
      fail("cannot create the game's output files in " + dir);
   pid = fork_child();
   if (pid == 0) {
      dup2(out, 1);
      dup2(err, 2);
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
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
   close(out);
   close(err);
}

game_process::~game_process()
{
   kill_now();
}

std::optional<int> game_process::wait_for_exit(double timeout_s)
{
   if (!status && pid > 0) {
      const std::optional<int> raw = reap(pid, timeout_s);
      if (raw) {
         status = WIFEXITED(*raw) ? WEXITSTATUS(*raw)
                                  : 128 + (WIFSIGNALED(*raw) ? WTERMSIG(*raw) : 0);
      }
   }
   return status;
}

bool game_process::running()
{
   return !wait_for_exit(0);
}

void game_process::kill_now()
{
   if (running()) {
      kill(pid, SIGKILL);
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

// ---- Waiting -------------------------------------------------------------

bool wait_until(const std::function<bool()> &predicate, double timeout_s)
{
   const auto start = steady::now();
   for (;;) {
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
   return std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g),
                     std::abs(a.b - b.b) });
}

void save_ppm(const rgb_image &image, const std::string &path)
{
   std::ostringstream out;
   out << "P6\n" << image.width << " " << image.height << "\n255\n";
   out.write(reinterpret_cast<const char *>(image.bytes.data()),
             std::streamsize(image.bytes.size()));
   write_file(path, out.str());
}

int count_differences(const rgb_image &a, const rgb_image &b, int tolerance)
{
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
   copy_media(dir.path(), leave_out);
   game = std::make_unique<game_process>(
      game_options{ dir.path(), x.name(), env });
   client = std::make_unique<x_client>(x.name());
   window = client->wait_for_window("Quildorn", 30);
   client->move_pointer(790, 590);  // inside the window: focus follows it
   client->focus(window);
}

// Lays out the working folder before the reader and the game need it.
static std::string slow_picture(const temp_dir &dir)
{
   copy_media(dir.path());
   const std::string picture = dir.file("media/obrazek.jpg");
   write_noise_picture(picture, 4800, 3600);
   return picture;
}

slow_start::slow_start()
   : reader(slow_picture(dir)), client(x.name()),
     game({ dir.path(), x.name() })
{
}
