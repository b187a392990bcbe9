/*
 * Frame, start-up and median figures for the bench, all worked out from flip stamps in nanoseconds
 * that must be in rising order.
 */
#include "bench_figures.h"

#include <algorithm>

double mean_frame_ms(const std::vector<int64_t> &flips, size_t first,
                     double warmup_s, size_t *frames_counted)
{
   *frames_counted = 0;
   if (flips.size() <= first)
      return 0;
   // With flips at 0, 10, 20 and 30 ms, first 0 and warmup_s 0.015, the search starts at the 20 ms
   // flip, leaving one interval and a mean of 10 ms.
   const int64_t begin = flips[first] + (int64_t)(warmup_s * 1e9);
   const auto from = std::lower_bound(flips.begin() + first, flips.end(), begin);
   if (flips.end() - from < 2)
      return 0;
   const size_t intervals = flips.end() - from - 1;
   *frames_counted = intervals;
   return (flips.back() - *from) / 1e6 / intervals;
}

double ms_to_flip(const std::vector<int64_t> &flips, size_t index, int64_t start_ns)
{
   if (flips.size() <= index)
      return -1;
   return (flips[index] - start_ns) / 1e6;
}

double median(std::vector<double> values)
{
   if (values.empty())
      return 0;
   // values is a copy, so sorting leaves the caller's vector as it was.
   std::sort(values.begin(), values.end());
   const size_t n = values.size();
   // An even count averages the two middle values.
   return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
