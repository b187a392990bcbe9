/*
 * Starts test children that die with their parent, merges environments for them, and waits for
 * their ends within a time limit.
 */
#include "child_process.h"

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

void exec_plan::seal()
{
   // These pointers point into args and env, so neither may change after seal; each list ends with
   // the null that exec expects.
   for (auto &a : args)
      argv.push_back(a.data());
   argv.push_back(nullptr);
   for (auto &e : env)
      envp.push_back(e.data());
   envp.push_back(nullptr);
}

std::vector<std::string> environment_with(const std::vector<std::string> &extra)
{
   std::vector<std::string> env;
   for (char **e = environ; *e; e++)
      env.push_back(*e);
   for (const auto &set : extra) {
      // The key keeps its '=', so "HOME=x" replaces HOME=... but not HOMEDIR=....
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

pid_t fork_child()
{
   const pid_t parent = getpid();
   const pid_t pid = fork();
   if (pid < 0)
      throw std::runtime_error("fork failed");
   if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // If the parent died before prctl took effect, no signal will come; a changed parent shows
      // this, and the child leaves.
      if (getppid() != parent)
         _exit(1);
   }
   return pid;
}

std::optional<int> reap(pid_t pid, double timeout_s)
{
   const auto give_up = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(timeout_s);
   for (;;) {
      int status = 0;
      // WNOHANG returns 0 while the child still runs, so this polls every 2 ms until give_up; a
      // timeout of 0 polls once.
      const pid_t got = waitpid(pid, &status, WNOHANG);
      if (got == pid)
         return status;
      if (got < 0)
         return lost_child;
      if (std::chrono::steady_clock::now() >= give_up)
         return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
   }
}
