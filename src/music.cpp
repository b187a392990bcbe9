#include "music.h"

#include <allegro5/allegro_acodec.h>

#include "failure_report.h"

const char music_path[] = "media/vostrel.ogg";

void start_audio()
{
   const bool installed = al_install_audio();
   al_init_acodec_addon();
   if (!installed)
      report_failure("no audio output device; playing without music");
   else if (!al_reserve_samples(1))
      report_failure("cannot open the audio output; playing without music");
}

ALLEGRO_SAMPLE *load_music()
{
   ALLEGRO_SAMPLE *music = al_load_sample(music_path);
   // A file of Ogg headers alone decodes to no sound at all; looping
   // that would play whatever lies behind the empty buffer.
   if (music && al_get_sample_length(music) == 0) {
      al_destroy_sample(music);
      music = NULL;
   }
   if (!music)
      report_file_failure(music_path, "; playing without music");
   return music;
}

void play_music(ALLEGRO_SAMPLE *music)
{
   // Pan 0.0 is the centre, each channel at the square root of one half.
   if (music)
      al_play_sample(music, 1.0, 0.0, 1.0, ALLEGRO_PLAYMODE_LOOP, NULL);
}

void stop_music(ALLEGRO_SAMPLE *music)
{
   al_stop_samples();
   al_destroy_sample(music);
   al_uninstall_audio();
}
