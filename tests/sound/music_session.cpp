// The game with test music, its sound captured.

#include "music_session.h"

#include "loop_match.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

music_session::music_session(
   const std::function<void(const std::string &)> &put_music,
   audio_output output, const std::vector<std::string> &extra_env)
   : audio(make_audio_home(dir.file("home"), output))
{
   copy_media(dir.path(), { "vostrel.ogg" });
   put_music(dir.file("media/vostrel.ogg"));
   std::vector<std::string> env = audio.env;
   env.push_back(preloading(QUILDORN_SOUND_WATCH));
   env.push_back("QUILDORN_SOUND_PLAY_LOG=" + play_log());
   env.insert(env.end(), extra_env.begin(), extra_env.end());
   game = std::make_unique<game_process>(
      game_options{ dir.path(), x.name(), env });
   client = std::make_unique<x_client>(x.name());
   // A game that ends before its window shows fails the test at once.
   wait_until([&] {
      const unsigned long shown = client->find_window("Quildorn");
      return (shown && client->viewable(shown)) || !game->running();
   }, 30);
   if (!game->running())
      throw std::runtime_error(
         "the game ended with status " +
         std::to_string(game->wait_for_exit(0).value_or(-1)) +
         " before its window showed; it wrote:\n" + game->stderr_text());
   window = client->wait_for_window("Quildorn", 30);
   client->move_pointer(790, 590);  // inside the window: focus follows it
   client->focus(window);
   wait_for_stable_board(*client, reader, 30);
}

wave_sound music_session::capture() const
{
   if (audio.capture_path.empty() ||
       !std::filesystem::exists(audio.capture_path))
      return wave_sound();
   return read_wave(audio.capture_path);
}

// The capture while the game writes it: nothing yet until its header is
// all there.
static wave_sound capture_so_far(const music_session &session)
{
   try {
      return session.capture();
   } catch (const std::runtime_error &) {
      return wave_sound();
   }
}


// Like wait_until, but at a pace that leaves the machine to the game and
// its sound: each look reads the whole capture.
static bool wait_calmly(const std::function<bool()> &predicate,
                        double timeout_s)
{
   const auto give_up = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(timeout_s);
   for (;;) {
      if (predicate())
         return true;
      if (std::chrono::steady_clock::now() >= give_up)
         return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
   }
}

std::string music_session::play_log() const
{
   return audio.home + "/source-plays.txt";
}

std::vector<device_restart> music_session::device_restarts() const
{
   // "restart <dry from> <dry by> <resumed from> <resumed by>", whole
   // lines only: the game may be writing the last.
   const std::string log = read_file(play_log());
   std::istringstream lines(log.substr(0, log.rfind('\n') + 1));
   std::vector<device_restart> restarts;
   std::string line, word;
   while (std::getline(lines, line)) {
      std::istringstream fields(line);
      device_restart restart;
      if (fields >> word >> restart.dry_from >> restart.dry_by >>
             restart.resumed_from >> restart.resumed_by &&
          word == "restart")
         restarts.push_back(restart);
   }
   return restarts;
}

bool music_session::wait_for_sound(size_t frames, double timeout_s)
{
   return wait_calmly([&] {
      return sounding_frames(capture_so_far(*this)) >= frames;
   }, timeout_s);
}

bool music_session::wait_for_music(const std::vector<float> &loop,
                                   double tolerance_steps, double loops,
                                   double timeout_s)
{
   const size_t loop_frames = loop.size() / 2;
   bool enough = false;
   wait_calmly([&] {
      // The log after the capture: it holds every restart before the
      // capture's last frame.
      const wave_sound heard = capture_so_far(*this);
      if (heard.channels != 2)
         return false;
      const loop_match match =
         match_loop(heard, loop, tolerance_steps, device_restarts());
      enough = match.loops_heard(loop_frames) >= loops;
      // sound_watch logs a restart before Allegro queues anything more, so
      // more sound after a mismatch than the voice's queue holds means the
      // restart that could explain it would be in the log: the capture has
      // gone off the music.
      return enough ||
             (match.heard &&
              sounding_frames(heard, match.first_mismatch) >
                 voice_buffers * voice_buffer_frames + restart_tolerance);
   }, timeout_s);
   return enough;
}

bool music_session::wait_for_more_capture(size_t frames, double timeout_s)
{
   const size_t now = capture_so_far(*this).frames();
   return wait_calmly([&] {
      return capture_so_far(*this).frames() >= now + frames;
   }, timeout_s);
}

void music_session::end_by(ending how)
{
   // Escape stays down: the game reads the keyboard once a frame, and a
   // press and release between two frames would go unseen.
   if (how == ending::escape)
      client->key_down("Escape");
   else
      client->send_close(window);
}

std::optional<int> music_session::finish(ending how, double timeout_s)
{
   end_by(how);
   const std::optional<int> status = game->wait_for_exit(timeout_s);
   if (how == ending::escape)
      client->key_up("Escape");
   return status;
}

const char *ending_name(ending how)
{
   return how == ending::escape ? "escape" : "close_button";
}
