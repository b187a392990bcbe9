#include "ending_deadline.h"

#include <chrono>
#include <cstdlib>
#include <thread>

void end_within(int seconds, int status)
{
   // A thread that shares nothing with the game: it only sleeps and, if
   // the process is still there, ends it.
   std::thread([seconds, status] {
      std::this_thread::sleep_for(std::chrono::seconds(seconds));
      std::_Exit(status);
   }).detach();
}
