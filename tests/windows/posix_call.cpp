// A source like the game's, compiled by the Windows test as the game's are.
// As it is, it must compile: the library's headers are there and chose
// Windows. With CALL_FORK it must not, as Windows has no fork(); if it did,
// the test would be reading a POSIX system's headers, not Windows'.
#include <allegro5/allegro.h>

#ifndef ALLEGRO_WINDOWS
#error "Allegro's headers did not choose Windows"
#endif

#ifdef CALL_FORK
#include <unistd.h>
#endif

int main(int, char **)
{
   if (!al_init())
      return 1;
#ifdef CALL_FORK
   if (fork() < 0)
      return 1;
#endif
   return 0;
}
