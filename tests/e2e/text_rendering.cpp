// The game's texts rendered off screen, to know where they fall and how
// they blend, and the frame that a solved board should show.

#include "harness.h"
#include "allegro_side.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

// The game's font as the game loads it, glyphs cached in memory bitmaps.
static ALLEGRO_FONT *test_font()
{
   static ALLEGRO_FONT *font = nullptr;
   if (!font) {
      start_allegro();
      // The flag has to be in place before the font is loaded, so that the glyphs it caches end up
      // in memory bitmaps too.
      al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
      const std::string path = media_source_file("courbd.ttf");
      font = al_load_ttf_font(path.c_str(), 18, ALLEGRO_TTF_NO_KERNING);
      // On a failed load the static stays null, so the next call starts the load over instead of
      // keeping the failure.
      if (!font)
         throw std::runtime_error("cannot load the font " + path);
   }
   return font;
}

text_mask render_text(const std::string &text, int x, int y, text_align align,
                      rgb colour, int times)
{
   ALLEGRO_FONT *font = test_font();
   al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
   // A fixed little-endian ABGR layout puts each pixel's alpha in its fourth byte, which is the
   // byte the alpha lambda reads.
   al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
   // The canvas is as big as the board, so canvas coordinates are screen coordinates and the mask
   // can be laid straight over a screenshot.
   ALLEGRO_BITMAP *canvas = al_create_bitmap(board_width, board_height);
   if (!canvas)
      throw std::runtime_error("cannot make a memory bitmap");
   ALLEGRO_STATE state;
   // Saving and restoring the target keeps the caller's target bitmap as it was after the drawing.
   al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
   al_set_target_bitmap(canvas);
   al_clear_to_color(al_map_rgba(0, 0, 0, 0));
   // White over transparent with the default blender leaves each pixel's
   // coverage in its alpha.
   al_draw_text(font, al_map_rgb(255, 255, 255), float(x), float(y),
                align == text_align::centre ? ALLEGRO_ALIGN_CENTRE
                                            : ALLEGRO_ALIGN_LEFT,
                text.c_str());
   al_restore_state(&state);

   ALLEGRO_LOCKED_REGION *region = al_lock_bitmap(
      canvas, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
   auto alpha = [&](int px, int py) {
      const uint8_t *row =
         static_cast<const uint8_t *>(region->data) + py * region->pitch;
      return row[px * 4 + 3];
   };
   // The bounds start inverted; if no pixel gets any alpha, as with an empty string, right stays
   // -1 and the mask keeps only its colour and times.
   int left = board_width, top = board_height, right = -1, bottom = -1;
   for (int py = 0; py < board_height; py++)
      for (int px = 0; px < board_width; px++)
         if (alpha(px, py)) {
            left = std::min(left, px), right = std::max(right, px);
            top = std::min(top, py), bottom = std::max(bottom, py);
         }
   text_mask mask;
   mask.colour = colour;
   mask.times = times;
   if (right >= 0) {
      mask.x0 = left, mask.y0 = top;
      mask.width = right - left + 1, mask.height = bottom - top + 1;
      for (int py = top; py <= bottom; py++)
         for (int px = left; px <= right; px++) {
            // Each drawing leaves (1 - a) of what was under it.
            const float a = alpha(px, py) / 255.0f;
            mask.alpha.push_back(a);
            // Coverage after the given number of drawings: with a = 0.5, one drawing covers 0.5,
            // two cover 1 - 0.25 = 0.75, and 48 cover all but about 3.6e-15.
            mask.coverage.push_back(1.0f - std::pow(1.0f - a, float(times)));
         }
   }
   // The bitmap is unlocked before it is destroyed, and the mask keeps copies of the alphas, not
   // pointers into the bitmap.
   al_unlock_bitmap(canvas);
   al_destroy_bitmap(canvas);
   return mask;
}

static const rgb text_yellow = { 255, 255, 128 };

text_mask count_text(int turned_count)
{
   char text[32];
   // %2d pads a one-digit count with a space, so 5 reads " 5" and the text keeps the same width
   // from 0 to 48.
   snprintf(text, sizeof text, "Pozostało- %2d", turned_count);
   return render_text(text, 603, 30, text_align::left, text_yellow);
}

text_mask leave_text()
{
   return render_text("Wyjście Esc lub przycisk zamknij", 10, 30,
                      text_align::left, text_yellow);
}

text_mask start_text()
{
   return render_text("Start środkowy klik lub spacja.", 10, 60,
                      text_align::left, text_yellow);
}

text_mask credit_text()
{
   // Held F1 draws the credit once after each of the 48 tiles.
   return render_text("Autor Pelquor", 400, 80, text_align::centre,
                      { 155, 255, 255 }, 48);
}

// Only the glyph cores are counted, the pixels a single drawing covers almost fully, so
// anti-aliased rims don't lower the score; with 200 core pixels and 190 of them near the colour
// the result is 0.95, and a mask with no core gives 0.
double text_presence(const rgb_image &screen, const text_mask &text,
                     int tolerance)
{
   int core = 0, shown = 0;
   for (int y = text.y0; y < text.y0 + text.height; y++)
      for (int x = text.x0; x < text.x0 + text.width; x++)
         if (text.alpha_at(x, y) >= 0.97f) {
            core++;
            shown += colour_distance(screen.at(x, y), text.colour) <= tolerance;
         }
   return core ? double(shown) / core : 0.0;
}

rgb_image expected_frame(const board_reader &reader,
                         const std::vector<const text_mask *> &texts)
{
   // The texts are blended over the picture in list order, so a later text lies over an earlier
   // one where they overlap.
   rgb_image frame = reader.picture();
   for (const text_mask *text : texts)
      for (int y = text->y0; y < text->y0 + text->height; y++)
         for (int x = text->x0; x < text->x0 + text->width; x++) {
            const float c = text->at(x, y);
            const rgb under = frame.at(x, y);
            auto mix = [c](int b, int t) {
               // Linear blend rounded to the nearest integer: grey 0 under white 255 at c = 0.5
               // gives 127.5, and lround makes it 128.
               return int(std::lround(b * (1 - c) + t * c));
            };
            frame.set(x, y, { mix(under.r, text->colour.r),
                              mix(under.g, text->colour.g),
                              mix(under.b, text->colour.b) });
         }
   return frame;
}
