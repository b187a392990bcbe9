#ifndef QUILDORN_PICTURE_FILE_H
#define QUILDORN_PICTURE_FILE_H

#include <allegro5/allegro.h>

// Loads a JPEG picture with the library's reader, or null. That reader,
// when a file ends before its end-of-image marker, reads on past its own
// buffer into whatever memory follows: it may crash, or search that
// memory for a marker for ever. Here it reads the file through a handle
// that answers every read past the end with an end-of-image marker, so
// it always stops; a picture whose file ran out is refused.
ALLEGRO_BITMAP *load_jpeg_picture(const char *path);

#endif
