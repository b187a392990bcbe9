// Preloaded into the game (LD_PRELOAD) by the sound tests. It changes
// nothing the game does; it wraps a few calls and hands each on unchanged.
//
// alSourcePlay: Allegro's OpenAL driver starts its source once, and again
// each time the source has run dry because Allegro could not refill it in
// time (a busy machine). Each call adds a line to the file named by
// QUILDORN_SOUND_PLAY_LOG saying where in the output it happened, so that
// a test can tell such an underrun (the device's silence, and buffers
// heard again) from a break in the music the game made:
//    start <before> <after>
//    restart <dry from> <dry by> <before> <after>
// Each is a count of output frames by OpenAL Soft's device clock: the
// frames the device had mixed, and so the capture's frame index, whether
// the device kept time or caught up after the game was stopped. The
// source sounds again from the first frame mixed after <before> was read,
// which is <after> at the latest. It ran dry no earlier than <dry from>,
// the end of what it still had queued when last seen playing (after it
// was played, after each time Allegro queued buffers on it and each time
// Allegro asked after it), and no later than <dry by>, when it was first
// seen stopped.
//
// alGetSourcei: with QUILDORN_SOUND_LATE_VOICE set to a number of
// milliseconds, every 50th question for a source's state waits that long
// first. Allegro's voice thread asks it after each refill (some 43 times a
// second), so it is then late as on a starved machine, at a known point:
// its source runs dry with every queued buffer played, on demand.
//
// al_destroy_display: on the first call it writes "destroying" in the
// folder named by QUILDORN_SOUND_PAUSE_DIR and holds the game until the
// test writes "go" beside it, so the test can look at the sound and the
// window at the moment the window is about to go away.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <allegro5/allegro.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <dlfcn.h>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <unistd.h>

// The library's own function of that name, the one behind this file's.
template <typename function> static function *next_named(const char *name)
{
   return reinterpret_cast<function *>(dlsym(RTLD_NEXT, name));
}

static void real_get_sourcei(ALuint source, ALenum param, ALint *value)
{
   static auto *get = next_named<void(ALuint, ALenum, ALint *)>("alGetSourcei");
   get(source, param, value);
}

// ---- Output frames ------------------------------------------------------

static ALCdevice *current_device()
{
   static auto *context = next_named<ALCcontext *()>("alcGetCurrentContext");
   static auto *device_of =
      next_named<ALCdevice *(ALCcontext *)>("alcGetContextsDevice");
   return device_of(context());
}

// The device clock (nanoseconds) as frames. It is whole seconds plus
// frames * 10^9 / rate rounded down, so rounding up gives the frames back.
static long long frames_at(long long nanoseconds)
{
   static auto *get_integer =
      next_named<void(ALCdevice *, ALCenum, ALCsizei, ALCint *)>(
         "alcGetIntegerv");
   ALCint rate = 0;
   get_integer(current_device(), ALC_FREQUENCY, 1, &rate);
   return (nanoseconds * rate + 999999999) / 1000000000;
}

// Frames the device has mixed so far.
static long long device_frames()
{
   static auto *get_integer64 =
      next_named<void(ALCdevice *, ALCenum, ALCsizei, ALCint64SOFT *)>(
         "alcGetInteger64vSOFT");
   ALCint64SOFT clock = 0;
   get_integer64(current_device(), ALC_DEVICE_CLOCK_SOFT, 1, &clock);
   return frames_at(clock);
}

// ---- Where the source ran dry --------------------------------------------

// The game's one voice, as seen since it was last played. Allegro's voice
// thread alone queues, plays and asks after its source.
struct source_watch {
   std::deque<long long> queue;  // frames of each buffer queued, in order
   bool started = false;
   long long dry_from = 0;
   long long dry_by = -1;
};

static std::mutex watch_lock;
static source_watch watch;

static long long buffer_frames(ALuint buffer)
{
   static auto *get = next_named<void(ALuint, ALenum, ALint *)>("alGetBufferi");
   ALint bytes = 0, channels = 0, bits = 0;
   get(buffer, AL_SIZE, &bytes);
   get(buffer, AL_CHANNELS, &channels);
   get(buffer, AL_BITS, &bits);
   return channels && bits ? 8LL * bytes / (channels * bits) : 0;
}

static long long queued_frames()
{
   return std::accumulate(watch.queue.begin(), watch.queue.end(), 0LL);
}

static void observe(ALuint source)
{
   static auto *get_integer64 =
      next_named<void(ALuint, ALenum, ALint64SOFT *)>("alGetSourcei64vSOFT");
   // The offset (32.32 frames into the queue) and the clock come as one
   // pair; a source playing after them was playing at them, as only this
   // thread plays it.
   ALint64SOFT offset_clock[2] = { 0, 0 };
   get_integer64(source, AL_SAMPLE_OFFSET_CLOCK_SOFT, offset_clock);
   ALint state = 0;
   real_get_sourcei(source, AL_SOURCE_STATE, &state);
   if (state == AL_PLAYING)
      watch.dry_from =
         std::max(watch.dry_from, frames_at(offset_clock[1]) +
                                     queued_frames() - (offset_clock[0] >> 32));
   else if (state == AL_STOPPED && watch.dry_by < 0)
      watch.dry_by = device_frames();
}

static void log_play(long long before, long long after)
{
   const char *log = getenv("QUILDORN_SOUND_PLAY_LOG");
   FILE *out = log ? fopen(log, "a") : nullptr;
   if (!out)
      return;
   if (!watch.started)
      fprintf(out, "start %lld %lld\n", before, after);
   else
      fprintf(out, "restart %lld %lld %lld %lld\n", watch.dry_from,
              watch.dry_by < 0 ? before : watch.dry_by, before, after);
   fclose(out);
}

extern "C" void alSourcePlay(ALuint source)
{
   static auto *real_play = next_named<void(ALuint)>("alSourcePlay");
   std::lock_guard<std::mutex> hold(watch_lock);
   observe(source);
   const long long before = device_frames();
   real_play(source);
   const long long after = device_frames();
   // Written before Allegro queues anything more: the capture cannot hold
   // more than this queue's sound past the restart until it is logged.
   log_play(before, after);
   // It starts with the first frame mixed after `before` and plays its
   // whole queue, however late this thread looks at it next.
   watch.started = true;
   watch.dry_from = before + queued_frames();
   watch.dry_by = -1;
   observe(source);
}

extern "C" void alSourceQueueBuffers(ALuint source, ALsizei count,
                                     const ALuint *buffers)
{
   static auto *real_queue =
      next_named<void(ALuint, ALsizei, const ALuint *)>("alSourceQueueBuffers");
   std::lock_guard<std::mutex> hold(watch_lock);
   real_queue(source, count, buffers);
   for (ALsizei i = 0; i < count; i++)
      watch.queue.push_back(buffer_frames(buffers[i]));
   if (watch.started)
      observe(source);
}

extern "C" void alSourceUnqueueBuffers(ALuint source, ALsizei count,
                                       ALuint *buffers)
{
   static auto *real_unqueue =
      next_named<void(ALuint, ALsizei, ALuint *)>("alSourceUnqueueBuffers");
   std::lock_guard<std::mutex> hold(watch_lock);
   real_unqueue(source, count, buffers);
   for (ALsizei i = 0; i < count && !watch.queue.empty(); i++)
      watch.queue.pop_front();
}

extern "C" void alGetSourcei(ALuint source, ALenum param, ALint *value)
{
   static int state_questions = 0;
   {
      std::lock_guard<std::mutex> hold(watch_lock);
      if (watch.started)
         observe(source);
   }
   const char *late = getenv("QUILDORN_SOUND_LATE_VOICE");
   if (late && param == AL_SOURCE_STATE && ++state_questions % 50 == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(atoi(late)));
   real_get_sourcei(source, param, value);
}

// ---- The window going away -----------------------------------------------

static void hold_until_told(const std::string &folder)
{
   const std::string held = folder + "/destroying";
   if (FILE *marker = fopen(held.c_str(), "w"))
      fclose(marker);
   const std::string go = folder + "/go";
   const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::seconds(60);
   while (access(go.c_str(), F_OK) != 0 &&
          std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

extern "C" void al_destroy_display(ALLEGRO_DISPLAY *display)
{
   static auto *real_destroy =
      next_named<void(ALLEGRO_DISPLAY *)>("al_destroy_display");
   static bool held = false;
   const char *folder = getenv("QUILDORN_SOUND_PAUSE_DIR");
   if (folder && display && !held) {
      held = true;
      hold_until_told(folder);
   }
   real_destroy(display);
}
