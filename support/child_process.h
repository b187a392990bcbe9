#ifndef QUILDORN_SUPPORT_CHILD_PROCESS_H
#define QUILDORN_SUPPORT_CHILD_PROCESS_H

// Starting and reaping the programs a test or benchmark runs (Xvfb, the
// game), so that none outlives the program that started it.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// argv and envp are built before fork: between fork and exec the child
// calls only what is safe in a copy of a threaded process.
struct exec_plan {
   std::vector<std::string> args, env;
   std::vector<char *> argv, envp;
   void seal();
};

// Our environment with extra ("NAME=value") set over it.
std::vector<std::string> environment_with(const std::vector<std::string> &extra);

// Forks a child that dies with its parent (SIGKILL); throws
// std::runtime_error if fork fails.
pid_t fork_child();

// What reap gives for a child it cannot wait for (not a child of ours, or
// reaped already elsewhere): its end is unknown. No wait status is
// negative, so no end of a child gives this one.
constexpr int lost_child = -1;

// Waits for the child for at most timeout_s; its wait status if it ended,
// lost_child if it cannot be waited for.
std::optional<int> reap(pid_t pid, double timeout_s);

#endif
