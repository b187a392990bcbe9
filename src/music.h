#ifndef QUILDORN_MUSIC_H
#define QUILDORN_MUSIC_H

#include <allegro5/allegro_audio.h>

extern const char music_path[];

// Opens the audio output and reserves the one sample instance the music
// plays on. Without an audio device the game plays on in silence.
void start_audio();

// Decodes the whole music into memory; null when it cannot be loaded.
ALLEGRO_SAMPLE *load_music();

// Loops the music until stop_music.
void play_music(ALLEGRO_SAMPLE *music);

// Stops the music, frees it and shuts the audio down.
void stop_music(ALLEGRO_SAMPLE *music);

#endif
