// Preloaded into the game (LD_PRELOAD) by the deal tests. The deal seeds
// from time(), so the layout is a function of the clock's second; this
// holds that clock at a second the test chooses.
//
// time: while QUILDORN_FROZEN_CLOCK_FILE names a file, each call made by
// the game's own code returns the number of seconds written in it (the
// test rewrites it to move the clock). Calls from the libraries, and every
// call when the variable is unset or the file unreadable, get the real time.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <link.h>

// Whether the code at this address belongs to the program itself rather
// than to one of its libraries.
static bool in_program(void *address)
{
   static link_map *program = [] {
      link_map *map = nullptr;
      dlinfo(dlopen(nullptr, RTLD_LAZY), RTLD_DI_LINKMAP, &map);
      return map;
   }();
   Dl_info info;
   link_map *map = nullptr;
   return dladdr1(address, &info, reinterpret_cast<void **>(&map),
                  RTLD_DL_LINKMAP) &&
          map == program;
}

static bool frozen_second(time_t *second)
{
   const char *path = getenv("QUILDORN_FROZEN_CLOCK_FILE");
   FILE *in = path ? fopen(path, "r") : nullptr;
   if (!in)
      return false;
   long long value = 0;
   const bool read = fscanf(in, "%lld", &value) == 1;
   fclose(in);
   *second = time_t(value);
   return read;
}

extern "C" time_t time(time_t *result)
{
   typedef time_t time_function(time_t *);
   static auto *real_time =
      reinterpret_cast<time_function *>(dlsym(RTLD_NEXT, "time"));
   time_t now;
   if (!in_program(__builtin_return_address(0)) || !frozen_second(&now))
      return real_time(result);
   if (result)
      *result = now;
   return now;
}
