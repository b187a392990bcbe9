#ifndef QUILDORN_BENCH_FIGURES_H
#define QUILDORN_BENCH_FIGURES_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Mean time between flips, in milliseconds, over the flips that come at
// least warmup_s after flip number first (counted from 0); 0 when fewer
// than two flips are left.
double mean_frame_ms(const std::vector<int64_t> &flips, size_t first,
                     double warmup_s, size_t *frames_counted);

// Milliseconds from start_ns to flip number index; -1 if it never came.
double ms_to_flip(const std::vector<int64_t> &flips, size_t index, int64_t start_ns);

double median(std::vector<double> values);

#endif
