// Quildorn: turn the 48 tiles of the picture back upright.

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include "board_drawing.h"
#include "ending_deadline.h"
#include "failure_report.h"
#include "music.h"
#include "picture_file.h"
#include "screen_texts.h"
#include "tile_grid.h"
#include "tile_pass.h"

// What main holds from start-up to the end.
struct game_handles {
   ALLEGRO_DISPLAY *display;
   ALLEGRO_BITMAP *picture;
   ALLEGRO_BITMAP *cursor_image;
   ALLEGRO_BITMAP *icon_image;
   ALLEGRO_MOUSE_CURSOR *mouse_cursor;
   ALLEGRO_EVENT_QUEUE *event_queue;
   ALLEGRO_SAMPLE *music;
};

static bool start_library()
{
   // al_init registers the library's shutdown with atexit.
   if (!al_init()) {
      report_failure("cannot start the Allegro library");
      return false;
   }
   struct { bool (*start)(); const char *what; } const parts[] = {
      { al_init_image_addon, "cannot start the image addon" },
      { al_install_mouse, "cannot install the mouse (is there a display to open?)" },
      { al_install_keyboard, "cannot install the keyboard (is there a display to open?)" },
      { al_init_font_addon, "cannot start the font addon" },
      { al_init_ttf_addon, "cannot start the TrueType font addon" },
      { al_init_primitives_addon, "cannot start the primitives addon" },
   };
   for (const auto &part : parts) {
      if (!part.start()) {
         report_failure(part.what);
         return false;
      }
   }
   return true;
}

static ALLEGRO_BITMAP *load_image(const char *path)
{
   ALLEGRO_BITMAP *image = al_load_bitmap(path);
   if (!image)
      report_file_failure(path, "");
   return image;
}

static const char picture_path[] = "media/obrazek.jpg";

static bool load_images(game_handles &h)
{
   h.picture = load_picture(picture_path);
   if (!h.picture) {
      report_file_failure(picture_path, "");
      return false;
   }
   h.picture = fit_picture_to_board(h.picture);
   h.cursor_image = load_image("media/kursor.png");
   if (!h.cursor_image)
      return false;
   h.icon_image = load_image("media/pimbor.png");
   return h.icon_image != NULL;
}

static bool start_up(game_handles &h)
{
   if (!start_library())
      return false;
   start_audio();

   h.display = al_create_display(board_width, board_height);
   if (!h.display) {
      report_failure("cannot open the 800 x 600 window (is there a display to open?)");
      return false;
   }
   al_clear_to_color(background_grey());
   al_flip_display();

   h.music = load_music();
   if (!load_images(h))
      return false;
   h.mouse_cursor = al_create_mouse_cursor(h.cursor_image, 0, 0);
   if (!h.mouse_cursor) {
      report_failure("cannot make the mouse cursor from media/kursor.png");
      return false;
   }
   al_set_window_title(h.display, "Quildorn");
   al_set_display_icon(h.display, h.icon_image);
   if (!load_game_font()) {
      report_file_failure(font_path, "");
      return false;
   }
   h.event_queue = al_create_event_queue();
   if (!h.event_queue) {
      report_failure("cannot create the event queue");
      return false;
   }
   al_register_event_source(h.event_queue,
                            al_get_display_event_source(h.display));

   play_music(h.music);
   shuffle_tiles();
   return true;
}

// One frame per pass, with no timer, until Escape or the close button.
static void frame_loop(const game_handles &h, bool &click_latch)
{
   ALLEGRO_KEYBOARD_STATE key_state;
   ALLEGRO_MOUSE_STATE mouse_state;
   ALLEGRO_EVENT event;
   for (;;) {
      al_get_keyboard_state(&key_state);
      al_get_mouse_state(&mouse_state);
      if (al_key_down(&key_state, ALLEGRO_KEY_ESCAPE))
         return;

      clear_frame();
      const int turned_count =
         tile_pass(key_state, mouse_state, h.picture, click_latch);

      // The frame that takes the close event is never shown.
      if (al_get_next_event(h.event_queue, &event) &&
          event.type == ALLEGRO_EVENT_DISPLAY_CLOSE)
         return;
      al_set_mouse_cursor(h.display, h.mouse_cursor);
      draw_frame_texts(turned_count);
      al_flip_display();
      al_rest(0.001);
   }
}

// The music falls silent before the window goes away. The library's exit
// hook frees the bitmaps, the font and the queue.
static void release(const game_handles &h)
{
   stop_music(h.music);
   al_destroy_display(h.display);
   al_destroy_mouse_cursor(h.mouse_cursor);
}

// After a failed start-up the window is left to the library's exit hook:
// a damaged PNG leaves the loader's half-made bitmap locked, and
// al_destroy_display would then hang; the hook frees everything in the
// reverse order of its making and copes.
static void release_after_failure(const game_handles &h)
{
   stop_music(h.music);
   if (h.mouse_cursor)
      al_destroy_mouse_cursor(h.mouse_cursor);
}

int main(int, char **)
{
   game_handles h = {};
   if (!start_up(h)) {
      end_within(ending_seconds, 1);
      release_after_failure(h);
      return 1;
   }
   bool click_latch = false;
   frame_loop(h, click_latch);
   end_within(ending_seconds, 0);
   release(h);
   return 0;
}
