/*
 * Runs one program as a forked child with the flip shim preloaded, then watches it from outside.
 * start_measured records the start time and the flip log path in the run. wait_for_flips polls
 * that log's size. finish_measured reaps the child and fills in its exit status and peak memory. A
 * caller starts a run first and finishes it last. wait_for_flips must come between the two, since
 * it needs the child not yet reaped.
 */
#include "measured_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int64_t monotonic_ns()
{
   struct timespec now;
   clock_gettime(CLOCK_MONOTONIC, &now);
   return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

bool start_measured(measured_run &run, const std::string &program,
                    const std::string &work_dir, const std::string &shim,
                    const std::vector<std::string> &environment,
                    const std::string &flip_log, const std::string &output_path)
{
   // Removes any stale log so flips from an earlier run never count toward this one.
   unlink(flip_log.c_str());
   run.flip_log = flip_log;
   // Taken before fork, so start-up time includes the fork and exec.
   run.start_ns = monotonic_ns();
   const pid_t pid = fork();
   if (pid < 0)
      return false;
   if (pid == 0) {
      const int out = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(out, 2);
      if (chdir(work_dir.c_str()) != 0)
         _exit(126);
      setenv("LD_PRELOAD", shim.c_str(), 1);
      setenv("QUILDORN_FLIP_LOG", flip_log.c_str(), 1);
      // These settings come after the shim's own, so an entry with the same name replaces them.
      for (const std::string &setting : environment)
         putenv(const_cast<char *>(setting.c_str()));
      // Exit code 126 means the folder could not be entered, and 127 means exec failed.
      execl(program.c_str(), program.c_str(), (char *)nullptr);
      _exit(127);
   }
   run.pid = pid;
   return true;
}

bool finish_measured(measured_run &run, double timeout_s)
{
   const int64_t deadline = monotonic_ns() + (int64_t)(timeout_s * 1e9);
   bool ended_itself = true;
   for (;;) {
      int status;
      struct rusage usage;
      // Polled every 2 ms without blocking. On Linux, ru_maxrss is in kilobytes.
      const pid_t done = wait4(run.pid, &status, WNOHANG, &usage);
      if (done == run.pid) {
         run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status)
                                             : 128 + WTERMSIG(status);
         run.peak_rss_kib = usage.ru_maxrss;
         return ended_itself;
      }
      if (done < 0)
         return false;
      // SIGKILL is sent once, and the loop then keeps waiting to reap the child. A timeout of 0
      // kills it at once.
      if (ended_itself && monotonic_ns() > deadline) {
         kill(run.pid, SIGKILL);
         ended_itself = false;
      }
      usleep(2000);
   }
}

std::vector<int64_t> read_flips(const std::string &flip_log)
{
   std::vector<int64_t> flips;
   FILE *f = fopen(flip_log.c_str(), "rb");
   if (!f)
      return flips;
   int64_t stamp;
   // A trailing partial stamp is dropped.
   while (fread(&stamp, sizeof stamp, 1, f) == 1)
      flips.push_back(stamp);
   fclose(f);
   return flips;
}

bool wait_for_flips(const measured_run &run, size_t count, double timeout_s)
{
   const int64_t deadline = monotonic_ns() + (int64_t)(timeout_s * 1e9);
   while (monotonic_ns() < deadline) {
      struct stat info;
      if (stat(run.flip_log.c_str(), &info) == 0 &&
          (size_t)info.st_size >= count * sizeof(int64_t))
         return true;
      siginfo_t ended = {};
      // WNOWAIT only checks whether the child has exited and leaves it unreaped, so
      // finish_measured can still collect its status and memory.
      if (waitid(P_PID, run.pid, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
          ended.si_pid != 0)
         return false;  // It ended (or vanished) before that many flips.
      usleep(2000);
   }
   return false;
}
