#include "ending_deadline.h"

#include <allegro5/allegro.h>
#include <cstdio>
#include <cstdlib>

#include "failure_report.h"

struct deadline {
   int seconds;
   int status;
   ALLEGRO_TIMEOUT due;
   ALLEGRO_MUTEX *mutex;
   ALLEGRO_COND *never_signalled;
};

// Set once, before the thread that reads it starts.
static deadline ending;

// Shares nothing with the game: it only waits for the time that was due
// and, if the process is still there, ends it. The wait needs nothing of
// the library once the time is set, so it holds even while the library's
// exit hook is taking the system down.
static void *end_when_due(void *)
{
   al_lock_mutex(ending.mutex);
   while (al_wait_cond_until(ending.never_signalled, ending.mutex,
                             &ending.due) == 0) {
      // Woken for nothing: the time is not yet up.
   }
   char line[80];
   snprintf(line, sizeof line,
            "the ending took longer than %d s; ended it with status %d",
            ending.seconds, ending.status);
   report_failure(line);
   std::_Exit(ending.status);
}

void end_within(int seconds, int status)
{
   if (!al_is_system_installed())
      return;
   ending.seconds = seconds;
   ending.status = status;
   al_init_timeout(&ending.due, seconds);
   ending.mutex = al_create_mutex();
   ending.never_signalled = al_create_cond();
   if (ending.mutex && ending.never_signalled)
      al_run_detached_thread(end_when_due, NULL);
}
