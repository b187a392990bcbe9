#ifndef QUILDORN_SOUND_MUSIC_SESSION_H
#define QUILDORN_SOUND_MUSIC_SESSION_H

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "audio_home.h"
#include "harness.h"
#include "loop_match.h"
#include "wave_file.h"

// The output's rate: OpenAL Soft's default, which the capture runs at.
constexpr int output_rate = 44100;

enum class ending { escape, close_button };

// The real game in an X server of its own, with the project's media except
// the music, which put_music writes (or leaves out) at the path it is
// given, and its sound going where output says. sound_watch is preloaded
// into it. The constructor returns once the game shows its first dealt
// board.
struct music_session {
   music_session(const std::function<void(const std::string &)> &put_music,
                 audio_output output,
                 const std::vector<std::string> &extra_env = {});

   xvfb_display x;
   temp_dir dir;
   audio_home audio;
   std::unique_ptr<game_process> game;
   std::unique_ptr<x_client> client;
   unsigned long window = 0;
   board_reader reader;

   // The capture as far as it is written; no channels if there is none.
   wave_sound capture() const;
   // Where the output device ran dry and was started again, as
   // sound_watch logged it so far: each may have put a stretch of silence
   // into the capture, then buffers heard again.
   std::vector<device_restart> device_restarts() const;
   // Waits until the capture holds `frames` sounding frames; false after
   // timeout_s.
   bool wait_for_sound(size_t frames, double timeout_s);
   // Waits until the capture holds `loops` loops of the music (loop, as
   // expected_loop makes it), the device's silence and the buffers it
   // played again left out; false after timeout_s, or at once when the
   // capture has gone off the music.
   bool wait_for_music(const std::vector<float> &loop,
                       double tolerance_steps, double loops,
                       double timeout_s);
   // Waits until the capture has grown by `frames` beyond its length now.
   bool wait_for_more_capture(size_t frames, double timeout_s);
   std::string play_log() const;
   // Presses Escape (and keeps it down) or sends the close message.
   void end_by(ending how);
   // Ends the game so and waits for its exit status.
   std::optional<int> finish(ending how, double timeout_s = 20);
};

const char *ending_name(ending how);
inline void PrintTo(ending how, std::ostream *out)
{
   *out << ending_name(how);
}

#endif
