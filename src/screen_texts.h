#ifndef QUILDORN_SCREEN_TEXTS_H
#define QUILDORN_SCREEN_TEXTS_H

#include <allegro5/allegro_font.h>

// The one font of every text on screen.
extern ALLEGRO_FONT *game_font;

extern const char font_path[];

// The texts as drawn, UTF-8.
extern const char count_format[];
extern const char leave_instruction[];
extern const char start_instruction[];
extern const char credit_text[];

// Loads the font into game_font; false when it cannot be loaded.
bool load_game_font();

// The count of turned tiles, and the two lines of instructions when no
// tile is left turned.
void draw_frame_texts(int turned_count);

// The author credit, centred at the top.
void draw_credit();

#endif
