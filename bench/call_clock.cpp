// Preloaded into a program to see where its frame time goes: wraps the
// library calls the game makes each frame, adds up the wall time each
// takes on the main thread, and at exit writes "name calls nanoseconds"
// lines to the file named by QUILDORN_CALL_CLOCK. Time outside these calls
// is the program's own work (and the library calls not listed).

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <dlfcn.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

struct call_total {
   const char *name;
   long calls;
   int64_t ns;
};

enum { flip, tile_draw, clear, text, cursor, rest, input, event, call_kinds };
static call_total totals[call_kinds] = {
   { "al_flip_display", 0, 0 },
   { "al_draw_tinted_scaled_rotated_bitmap_region", 0, 0 },
   { "al_clear_to_color", 0, 0 },
   { "al_draw_textf", 0, 0 },
   { "al_set_mouse_cursor", 0, 0 },
   { "al_rest", 0, 0 },
   { "al_get_keyboard_state+al_get_mouse_state", 0, 0 },
   { "al_get_next_event", 0, 0 },
};
static int64_t first_flip_ns, last_flip_ns;

static int64_t now_ns()
{
   struct timespec t;
   clock_gettime(CLOCK_MONOTONIC, &t);
   return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

static bool on_main_thread()
{
   return gettid() == getpid();
}

// Times one call of the real function on the main thread.
#define TIMED(kind, call)                         \
   do {                                           \
      if (!on_main_thread()) {                    \
         call;                                    \
         break;                                   \
      }                                           \
      const int64_t started = now_ns();           \
      call;                                       \
      totals[kind].ns += now_ns() - started;      \
      totals[kind].calls++;                       \
   } while (0)

#define REAL(name) \
   static const auto real = (decltype(&name))dlsym(RTLD_NEXT, #name)

__attribute__((destructor)) static void write_totals()
{
   const char *path = getenv("QUILDORN_CALL_CLOCK");
   FILE *out = path ? fopen(path, "w") : nullptr;
   if (!out)
      return;
   fprintf(out, "between_first_and_last_flip %ld %lld\n",
           totals[flip].calls - 1, (long long)(last_flip_ns - first_flip_ns));
   for (const call_total &t : totals)
      fprintf(out, "%s %ld %lld\n", t.name, t.calls, (long long)t.ns);
   fclose(out);
}

extern "C" {

void al_flip_display(void)
{
   REAL(al_flip_display);
   TIMED(flip, real());
   if (on_main_thread()) {
      last_flip_ns = now_ns();
      if (!first_flip_ns)
         first_flip_ns = last_flip_ns;
   }
}

void al_draw_tinted_scaled_rotated_bitmap_region(
   ALLEGRO_BITMAP *bitmap, float sx, float sy, float sw, float sh,
   ALLEGRO_COLOR tint, float cx, float cy, float dx, float dy, float xscale,
   float yscale, float angle, int flags)
{
   REAL(al_draw_tinted_scaled_rotated_bitmap_region);
   TIMED(tile_draw, real(bitmap, sx, sy, sw, sh, tint, cx, cy, dx, dy,
                         xscale, yscale, angle, flags));
}

void al_clear_to_color(ALLEGRO_COLOR colour)
{
   REAL(al_clear_to_color);
   TIMED(clear, real(colour));
}

// Formats here and draws with al_draw_text, as al_draw_textf does.
void al_draw_textf(const ALLEGRO_FONT *font, ALLEGRO_COLOR colour, float x,
                   float y, int flags, const char *format, ...)
{
   REAL(al_draw_text);
   char formatted[512];
   va_list args;
   va_start(args, format);
   vsnprintf(formatted, sizeof formatted, format, args);
   va_end(args);
   TIMED(text, real(font, colour, x, y, flags, formatted));
}

bool al_set_mouse_cursor(ALLEGRO_DISPLAY *display, ALLEGRO_MOUSE_CURSOR *mouse_cursor)
{
   REAL(al_set_mouse_cursor);
   bool result = false;
   TIMED(cursor, result = real(display, mouse_cursor));
   return result;
}

void al_rest(double seconds)
{
   REAL(al_rest);
   TIMED(rest, real(seconds));
}

void al_get_keyboard_state(ALLEGRO_KEYBOARD_STATE *state)
{
   REAL(al_get_keyboard_state);
   TIMED(input, real(state));
}

void al_get_mouse_state(ALLEGRO_MOUSE_STATE *state)
{
   REAL(al_get_mouse_state);
   TIMED(input, real(state));
}

bool al_get_next_event(ALLEGRO_EVENT_QUEUE *queue, ALLEGRO_EVENT *event_out)
{
   REAL(al_get_next_event);
   bool result = false;
   TIMED(event, result = real(queue, event_out));
   return result;
}
}
