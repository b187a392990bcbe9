#ifndef QUILDORN_E2E_ALLEGRO_SIDE_H
#define QUILDORN_E2E_ALLEGRO_SIDE_H

// Allegro in the test program itself, with no display: decoding the
// picture and rendering the texts exactly as the game's library does.
void start_allegro();

#endif
