#ifndef QUILDORN_PICTURE_FILE_H
#define QUILDORN_PICTURE_FILE_H

#include <allegro5/allegro.h>

// Loads the picture as al_load_bitmap does, by its content or, when the
// library knows no such content, by its name's extension; or null. The
// library's JPEG reader, when a file ends before its end-of-image marker,
// reads on past its own buffer into whatever memory follows: it may
// crash, or search that memory for a marker for ever. So a file that
// reader would read is given to it through a handle that answers every
// read past the end with an end-of-image marker, and it always stops; a
// picture whose file ran out is refused. Every other format loads as the
// library loads it.
ALLEGRO_BITMAP *load_picture(const char *path);

#endif
