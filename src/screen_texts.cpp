/*
 * Holds the game's one font and its on-screen texts, and draws them each frame after the tile
 * pass; load_game_font must succeed before either draw function runs, since both use game_font.
 */
#include "screen_texts.h"

#include <allegro5/allegro_ttf.h>

ALLEGRO_FONT *game_font;

const char font_path[] = "media/courbd.ttf";

const char count_format[] = "Pozostało- %2d";
const char leave_instruction[] = "Wyjście Esc lub przycisk zamknij";
const char start_instruction[] = "Start środkowy klik lub spacja.";
const char credit_text[] = "Autor Pelquor";

bool load_game_font()
{
   game_font = al_load_ttf_font(font_path, 18, ALLEGRO_TTF_NO_KERNING);
   return game_font != NULL;
}

void draw_frame_texts(int turned_count)
{
   // "%2d" pads to two places, so 5 shows as " 5" and the count keeps one width from 0 to 48.
   al_draw_textf(game_font, al_map_rgb(255, 255, 128), 603, 30,
                 ALLEGRO_ALIGN_LEFT, count_format, turned_count);
   if (turned_count != 0)
      return;
   al_draw_textf(game_font, al_map_rgb(255, 255, 128), 10, 30,
                 ALLEGRO_ALIGN_LEFT, leave_instruction);
   al_draw_textf(game_font, al_map_rgb(255, 255, 128), 10, 60,
                 ALLEGRO_ALIGN_LEFT, start_instruction);
}

void draw_credit()
{
   al_draw_textf(game_font, al_map_rgb(155, 255, 255), 400, 80,
                 ALLEGRO_ALIGN_CENTRE, credit_text);
}
