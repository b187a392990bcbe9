// Allegro's configuration for a MinGW-w64 build, standing in for the one
// Allegro's own build generates (Debian's selects Linux and X11). The game
// is only compiled against it, never linked, so it says what the library's
// headers read: the platform, which brings in its MinGW header, and the
// standard headers that MinGW-w64 has.
#ifndef QUILDORN_WINDOWS_ALPLATF_H
#define QUILDORN_WINDOWS_ALPLATF_H

#define ALLEGRO_MINGW32
#define ALLEGRO_HAVE_INTTYPES_H
#define ALLEGRO_HAVE_STDINT_H
#define ALLEGRO_HAVE_STDBOOL_H
#define ALLEGRO_HAVE_SYS_TYPES_H

#endif
