// The physical floor of the game's start-up: open the 800 x 600 display,
// show it once, decode the whole music and show the next frame; nothing
// else. The library can make a sample only once its audio addon is
// installed, so that is part of the floor too (whether or not an output
// device opens); reserving a sample instance is not. Run from the folder that holds media/. After that second frame
// (outside the timed part) it prints the sizes the memory floor is built
// from: the decoded music at two bytes per sample per channel, and the
// picture at four bytes per pixel.

#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_image.h>

#include <cstdio>

int main()
{
   if (!al_init()) {
      fprintf(stderr, "startup_floor: cannot start the library\n");
      return 1;
   }
   al_install_audio();
   al_init_acodec_addon();
   ALLEGRO_DISPLAY *display = al_create_display(800, 600);
   if (!display) {
      fprintf(stderr, "startup_floor: cannot open the display\n");
      return 1;
   }
   al_clear_to_color(al_map_rgb(128, 128, 128));
   al_flip_display();
   ALLEGRO_SAMPLE *music = al_load_sample("media/vostrel.ogg");
   if (!music) {
      fprintf(stderr, "startup_floor: cannot decode media/vostrel.ogg\n");
      return 1;
   }
   al_flip_display();

   const long long music_bytes =
      (long long)al_get_sample_length(music) * 2 *
      al_get_channel_count(al_get_sample_channels(music));
   al_init_image_addon();
   al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
   ALLEGRO_BITMAP *picture = al_load_bitmap("media/obrazek.jpg");
   if (!picture) {
      fprintf(stderr, "startup_floor: cannot load media/obrazek.jpg\n");
      return 1;
   }
   const long long picture_bytes =
      4LL * al_get_bitmap_width(picture) * al_get_bitmap_height(picture);
   printf("music_bytes %lld\npicture_bytes %lld\n", music_bytes, picture_bytes);
   al_destroy_display(display);
   return 0;
}
