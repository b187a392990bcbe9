#ifndef QUILDORN_BENCH_MEASURED_RUN_H
#define QUILDORN_BENCH_MEASURED_RUN_H

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// One program run under measurement: the monotonic time just before it was
// forked, its flips as stamped by the preloaded shim, and at the end its
// exit status and peak resident memory.
struct measured_run {
   pid_t pid = -1;
   int64_t start_ns = 0;
   std::string flip_log;
   int exit_status = -1;     // -1 until it ends; 128 + n if signal n killed it
   long peak_rss_kib = 0;
};

int64_t monotonic_ns();

// Starts program in work_dir with the shim preloaded and the given extra
// environment ("NAME=value"); its stdout and stderr go to output_path.
bool start_measured(measured_run &run, const std::string &program,
                    const std::string &work_dir, const std::string &shim,
                    const std::vector<std::string> &environment,
                    const std::string &flip_log, const std::string &output_path);

// Waits up to timeout_s for the run to end; kills it if it does not and
// returns false.
bool finish_measured(measured_run &run, double timeout_s);

// The flip stamps logged so far, in nanoseconds.
std::vector<int64_t> read_flips(const std::string &flip_log);

// Waits up to timeout_s until count flips are logged.
bool wait_for_flips(const measured_run &run, size_t count, double timeout_s);

#endif
