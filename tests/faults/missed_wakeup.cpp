// Preloaded into the game (LD_PRELOAD) by the ending tests and the stress
// run. It makes the library's audio shutdown miss its wake-up every time,
// as it does now and then on a busy machine.
//
// al_uninstall_audio stops the OpenAL voice thread: it asks the thread to
// stop, looks whether it has stopped and, if not, waits on the voice's
// condition. The thread flags its stop and wakes the waiters without
// holding the voice's lock, so a wake-up sent between that look and the
// wait reaches nobody, and the wait never ends. Here every wake-up another
// thread sends during the shutdown is dropped, which leaves the shutdown
// in that same wait.
//
// With QUILDORN_MISSED_WAKEUP_DIR set, it writes "dropped" there when it
// drops a wake-up, "waiting" when the shutdown begins to wait and "woken"
// if a wait of the shutdown returns.

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>
#include <string>

static pthread_t shutting_down_thread;
static volatile bool shutting_down = false;

static void mark(const char *name)
{
   const char *folder = getenv("QUILDORN_MISSED_WAKEUP_DIR");
   if (!folder)
      return;
   const std::string path = std::string(folder) + "/" + name;
   if (FILE *marker = fopen(path.c_str(), "w"))
      fclose(marker);
}

extern "C" void al_uninstall_audio()
{
   typedef void uninstall_function();
   static auto *real_uninstall = reinterpret_cast<uninstall_function *>(
      dlsym(RTLD_NEXT, "al_uninstall_audio"));
   shutting_down_thread = pthread_self();
   shutting_down = true;
   real_uninstall();
   shutting_down = false;
}

extern "C" void al_broadcast_cond(void *cond)
{
   typedef void broadcast_function(void *);
   static auto *real_broadcast = reinterpret_cast<broadcast_function *>(
      dlsym(RTLD_NEXT, "al_broadcast_cond"));
   if (shutting_down && !pthread_equal(pthread_self(), shutting_down_thread)) {
      mark("dropped");
      return;
   }
   real_broadcast(cond);
}

extern "C" void al_wait_cond(void *cond, void *mutex)
{
   typedef void wait_function(void *, void *);
   static auto *real_wait =
      reinterpret_cast<wait_function *>(dlsym(RTLD_NEXT, "al_wait_cond"));
   const bool shutdown_waits =
      shutting_down && pthread_equal(pthread_self(), shutting_down_thread);
   if (shutdown_waits)
      mark("waiting");
   real_wait(cond, mutex);
   if (shutdown_waits)
      mark("woken");
}
