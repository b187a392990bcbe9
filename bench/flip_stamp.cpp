// Preloaded into a program under measurement: wraps al_flip_display and
// appends the monotonic time in nanoseconds after each flip, as a
// little-endian 64-bit integer, to the file named by QUILDORN_FLIP_LOG.
// One write per flip keeps the stamps even if the program dies; it costs
// about a microsecond, against frames of milliseconds, and every program
// measured pays it alike.

#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void flip_function(void);

static int open_log()
{
   const char *path = getenv("QUILDORN_FLIP_LOG");
   if (!path)
      return -1;
   return open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

extern "C" void al_flip_display(void)
{
   static flip_function *real_flip =
      (flip_function *)dlsym(RTLD_NEXT, "al_flip_display");
   static const int log_fd = open_log();
   real_flip();
   if (log_fd < 0)
      return;
   struct timespec now;
   clock_gettime(CLOCK_MONOTONIC, &now);
   const int64_t stamp = (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
   if (write(log_fd, &stamp, sizeof stamp) != (ssize_t)sizeof stamp)
      return;  // A lost stamp shows as a short log, nothing worse.
}
