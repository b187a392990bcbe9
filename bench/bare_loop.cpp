// The physical floor of the game's frame and memory: the same library parts
// the game starts (image, input, font, TrueType, primitives, audio with one
// reserved sample), the same 800 x 600 display, and then a loop that only
// clears, flips and rests 1 ms, until SIGTERM. It loads no media, so its
// peak resident memory is the library's own baseline.

#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <csignal>
#include <cstdio>

static volatile sig_atomic_t stop_requested = 0;

static void request_stop(int)
{
   stop_requested = 1;
}

int main()
{
   if (!al_init() || !al_init_image_addon() || !al_install_mouse() ||
       !al_install_keyboard() || !al_init_font_addon() ||
       !al_init_ttf_addon() || !al_init_primitives_addon()) {
      fprintf(stderr, "bare_loop: cannot start the library\n");
      return 1;
   }
   // As in the game, a machine without audio output goes on silently.
   const bool audio = al_install_audio();
   al_init_acodec_addon();
   if (audio)
      al_reserve_samples(1);
   ALLEGRO_DISPLAY *display = al_create_display(800, 600);
   if (!display) {
      fprintf(stderr, "bare_loop: cannot open the display\n");
      return 1;
   }
   signal(SIGTERM, request_stop);
   const ALLEGRO_COLOR grey = al_map_rgb(128, 128, 128);
   while (!stop_requested) {
      al_clear_to_color(grey);
      al_flip_display();
      al_rest(0.001);
   }
   al_uninstall_audio();
   al_destroy_display(display);
   return 0;
}
