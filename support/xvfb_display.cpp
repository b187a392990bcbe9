/*
 * Starts a private Xvfb X server as a child process and learns its display number from it. The
 * constructor opens a pipe, forks, and in the child execs Xvfb with the pipe's write end passed
 * through -displayfd. The parent then waits up to 20 seconds for the number, and kills, reaps and
 * throws if none comes. The destructor asks the server to end with SIGTERM and escalates to
 * SIGKILL if reaping it fails.
 */
#include "xvfb_display.h"

#include "child_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

// Xvfb writes "N\n" on fd once it accepts connections; "" if it does not
// within timeout_s.
static std::string read_display_number(int fd, double timeout_s)
{
   using steady = std::chrono::steady_clock;
   // One deadline is fixed for the whole wait, so several partial reads share a single timeout_s
   // budget.
   const auto give_up = steady::now() + std::chrono::duration<double>(timeout_s);
   std::string number;
   while (number.find('\n') == std::string::npos) {
      const double left =
         std::chrono::duration<double>(give_up - steady::now()).count();
      pollfd p = { fd, POLLIN, 0 };
      // The +1 keeps a sub-millisecond remainder from turning into a zero poll timeout: 0.0004 s
      // left gives int(0.4) + 1 = 1 ms.
      if (left <= 0 || poll(&p, 1, int(left * 1000) + 1) <= 0)
         return "";
      char buffer[32];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      // A read of 0 is end of file: every write end closed before a newline arrived.
      if (n <= 0)
         return "";
      number.append(buffer, size_t(n));
   }
   // For "3\n" this returns "3".
   return number.substr(0, number.find('\n'));
}

xvfb_display::xvfb_display(int width, int height)
{
   int fds[2];
   // Both ends are close-on-exec, so neither leaks into later children; only the child below
   // clears the flag on the write end.
   if (pipe2(fds, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe failed");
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
   // Without this close the parent would hold a write end itself, and a dead Xvfb would never
   // produce end of file, only the timeout.
   close(fds[1]);
   const std::string number = read_display_number(fds[0], 20);
   close(fds[0]);
   if (number.empty()) {
      kill(pid, SIGKILL);
      reap(pid, 5);
      throw std::runtime_error(
         "Xvfb did not start (is the xvfb package installed?)");
   }
   display_name = ":" + number;
}

xvfb_display::~xvfb_display()
{
   if (pid <= 0)
      return;
   kill(pid, SIGTERM);
   // A lost Xvfb (reaped elsewhere) gets no SIGKILL: its process number
   // may be another program's by now.
   if (!reap(pid, 5)) {
      kill(pid, SIGKILL);
      reap(pid, 5);
   }
}
