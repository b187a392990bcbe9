#ifndef QUILDORN_E2E_HARNESS_H
#define QUILDORN_E2E_HARNESS_H

// Runs the real game in an X server of its own and drives it the way a
// player does: XTest input in, screenshots out.
//
//    xvfb_display x;                        // private Xvfb, ":N"
//    temp_dir dir;                          // working directory
//    copy_media(dir.path());                // dir/media = the game's media
//    game_process game({dir.path(), x.name()});
//    x_client client(x.name());
//    client.wait_for_window("Quildorn", 20);
//    board_reader reader;                   // knows the picture
//    board b = wait_for_stable_board(client, reader, 10);
//    client.move_pointer(150, 250); client.button_down(1); ...
//    EXPECT_EQ(game.wait_for_exit(10), 0);
//
// Set-up failures (no Xvfb, no window, missing media) throw
// std::runtime_error; GoogleTest reports them as test failures.
// Positions are screen pixels; with no window manager the game's window
// opens at (0, 0), so they are window pixels too.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "grid_lines.h"
#include "xvfb_display.h"

typedef struct _XDisplay Display;

// ---- Files ---------------------------------------------------------------

// The folder whose files the tests hand the game as its media: the
// project's media/ (QUILDORN_E2E_MEDIA in the environment overrides it).
std::string media_source_dir();
// media_source_dir() + "/" + name.
std::string media_source_file(const std::string &name);
// The game's executable (QUILDORN_E2E_BINARY in the environment overrides).
std::string game_binary();

// A fresh folder under $TMPDIR (or /tmp), removed with its contents.
class temp_dir {
public:
   temp_dir();
   ~temp_dir();
   temp_dir(const temp_dir &) = delete;
   temp_dir &operator=(const temp_dir &) = delete;
   const std::string &path() const { return dir; }
   std::string file(const std::string &name) const { return dir + "/" + name; }

private:
   std::string dir;
};

// Makes working_dir/media and copies every file of media_source_dir() into
// it except those named in leave_out (e.g. "kursor.png"). Copies, not links,
// so a test may overwrite them freely.
void copy_media(const std::string &working_dir,
                const std::vector<std::string> &leave_out = {});
std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &bytes);

// ---- Processes -----------------------------------------------------------

// Each test's own X server is an xvfb_display (xvfb_display.h).

struct game_options {
   std::string working_dir;
   std::string display;                // DISPLAY for the game, e.g. ":3"
   std::vector<std::string> env = {};  // extra "NAME=value", override ours
   std::string binary = {};            // default: game_binary()
   std::string stdout_path = {};       // default: working_dir/stdout.txt
   std::string stderr_path = {};       // default: working_dir/stderr.txt
};

// The game running in its own process; killed (SIGKILL) on destruction if
// it is still running. It inherits our environment plus DISPLAY and env.
class game_process {
public:
   explicit game_process(const game_options &options);
   ~game_process();
   game_process(const game_process &) = delete;
   game_process &operator=(const game_process &) = delete;

   // The exit code once the game has ended (128 + the signal if a signal
   // ended it), or nothing if it still runs after timeout_s seconds;
   // lost_child (-1) if its end cannot be known (see reap).
   std::optional<int> wait_for_exit(double timeout_s);
   bool running();
   void kill_now();
   pid_t id() const { return pid; }
   std::string stdout_text() const;
   std::string stderr_text() const;

private:
   pid_t pid = -1;
   std::optional<int> status;
   std::string out_path, err_path;
};

// "LD_PRELOAD=library", ahead of whatever this run already preloads (the
// sanitizer run's helper), for a game_options env.
std::string preloading(const std::string &library);

// ---- Waiting -------------------------------------------------------------

// Polls predicate until it holds or timeout_s passes; true if it held.
bool wait_until(const std::function<bool()> &predicate, double timeout_s);

// ---- Pictures ------------------------------------------------------------

struct rgb {
   int r, g, b;
};

struct rgb_image {
   int width = 0, height = 0;
   std::vector<uint8_t> bytes;  // r, g, b per pixel, row after row

   rgb at(int x, int y) const
   {
      const uint8_t *p = &bytes[3 * (size_t(y) * width + x)];
      return { p[0], p[1], p[2] };
   }
   void set(int x, int y, rgb c)
   {
      uint8_t *p = &bytes[3 * (size_t(y) * width + x)];
      p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b);
   }
};

// The grey the game shows before its first frame and behind the board.
constexpr rgb game_grey = { 128, 128, 128 };

// Largest per-channel difference between two colours.
int colour_distance(rgb a, rgb b);

// Every pixel of the shot is exactly this colour.
bool uniform_colour(const rgb_image &shot, rgb colour);
// Saves an image as a binary PPM (for looking at a failure).
void save_ppm(const rgb_image &image, const std::string &path);

// The current cursor as XFixes reports it: premultiplied ARGB pixels.
struct cursor_picture {
   int width = 0, height = 0, xhot = 0, yhot = 0;
   std::vector<uint32_t> argb;
};

// ---- The X side ----------------------------------------------------------

struct window_geometry {
   int x = 0, y = 0;  // the window's top left corner on the screen
   int width = 0, height = 0;
};

// One Xlib connection for looking at the screen and faking input.
// Every input call ends with XSync, so the server has it when it returns.
class x_client {
public:
   explicit x_client(const std::string &display_name);
   ~x_client();
   x_client(const x_client &) = delete;
   x_client &operator=(const x_client &) = delete;
   Display *display() const { return dpy; }

   // Top-level windows (children of the root, mapped or not).
   std::vector<unsigned long> top_windows();
   // The first window whose WM_NAME or _NET_WM_NAME is title, or 0.
   unsigned long find_window(const std::string &title);
   // Waits for it; throws if it does not come within timeout_s.
   unsigned long wait_for_window(const std::string &title, double timeout_s);
   std::string window_title(unsigned long window);      // WM_NAME
   std::string window_net_title(unsigned long window);  // _NET_WM_NAME
   window_geometry geometry(unsigned long window);
   bool viewable(unsigned long window);
   // A 32-bit property as longs (e.g. _NET_WM_ICON: width, height, ARGB...).
   std::vector<unsigned long> cardinal_property(unsigned long window,
                                                const std::string &name);

   // Screen pixels, read with XGetImage from the root window.
   rgb_image screenshot(int x = 0, int y = 0, int width = 800,
                        int height = 600);

   void move_pointer(int x, int y);
   void button_down(int button);  // 1 left, 2 middle, 3 right
   void button_up(int button);
   // Keys by keysym name: "Escape", "space", "Return", "KP_Enter", "F1".
   void key_down(const std::string &keysym);
   void key_up(const std::string &keysym);
   void focus(unsigned long window);
   // The window's close button: a WM_PROTOCOLS / WM_DELETE_WINDOW message.
   void send_close(unsigned long window);
   cursor_picture cursor();

private:
   void key(const std::string &keysym, bool down);
   Display *dpy = nullptr;
};

// ---- The board -----------------------------------------------------------

constexpr int tile_size = 100;
constexpr int board_rows = 6;
constexpr int board_columns = 8;
constexpr int board_width = 800;
constexpr int board_height = 600;

// The 48 tiles' quarter turns, row after row; -1 where unreadable.
using board = std::array<int, board_rows * board_columns>;
inline int &tile_at(board &b, int row, int column)
{
   return b[row * board_columns + column];
}
inline int tile_at(const board &b, int row, int column)
{
   return b[row * board_columns + column];
}
std::string board_text(const board &b);  // 6 lines of 8 digits
bool board_known(const board &b);        // no -1 in it

struct tile_match {
   int turn = -1;                // the nearest of the four, or -1 if poor
   std::array<double, 4> error;  // mean channel difference per turn
};

// Knows the picture (media_source_file("obrazek.jpg") by default, decoded
// by Allegro as the game decodes it) and reads screenshots against it.
class board_reader {
public:
   explicit board_reader(const std::string &picture_path = {});

   // The picture's top left 800 x 600 (grey where a small one ends).
   const rgb_image &picture() const { return source; }
   // How the tile's square looks turned t quarter turns clockwise.
   rgb source_pixel(int row, int column, int t, int x, int y) const;

   // Compares the screen's square of the tile with the picture's square
   // turned 0..3 times. The square's 3-pixel rim and the places where the
   // game writes its texts are left out, so texts, the credit, grid lines
   // and the cursor (if drawn) leave the reading alone.
   tile_match match_tile(const rgb_image &screen, int row, int column) const;
   board read(const rgb_image &screen) const;

private:
   rgb_image source;
};

// The rows and columns of a screenshot that are white nearly end to end:
// the grid lines, which the texts over the top row may hide a little of.
white_lines screen_white_lines(const rgb_image &shot);

// Waits until two screenshots in a row read as the same fully known board
// and returns it; throws after timeout_s.
board wait_for_stable_board(x_client &client, const board_reader &reader,
                            double timeout_s);
// Waits until the board reads as the given one; false after timeout_s.
bool wait_for_board(x_client &client, const board_reader &reader,
                    const board &expected, double timeout_s);

// ---- The game's texts ----------------------------------------------------

// The texts the game writes, rendered off screen with the media font as
// the game renders them (size 18, no kerning): for each pixel of the frame,
// how much of the text's colour one drawing lays on it (its alpha), and
// how much covers it after `times` drawings blended one over the other.
struct text_mask {
   int x0 = 0, y0 = 0, width = 0, height = 0;  // bounding box on the screen
   std::vector<float> alpha;                   // 0..1, width x height
   std::vector<float> coverage;                // 0..1, after `times`
   int times = 1;
   rgb colour = { 0, 0, 0 };
   bool inside(int x, int y) const
   {
      return x >= x0 && y >= y0 && x < x0 + width && y < y0 + height;
   }
   float at(int x, int y) const  // coverage; 0 outside the box
   {
      return inside(x, y) ? coverage[size_t(y - y0) * width + (x - x0)] : 0;
   }
   float alpha_at(int x, int y) const
   {
      return inside(x, y) ? alpha[size_t(y - y0) * width + (x - x0)] : 0;
   }
};

enum class text_align { left, centre };
text_mask render_text(const std::string &text, int x, int y, text_align align,
                      rgb colour, int times = 1);

// The game's four texts.
text_mask count_text(int turned_count);  // "Pozostało- %2d" at (603, 30)
text_mask leave_text();                  // first instruction line, (10, 30)
text_mask start_text();                  // second instruction line, (10, 60)
text_mask credit_text();                 // "Autor Pelquor" centred, 48 times

// The share (0..1) of the text's solid pixels (one drawing's alpha at
// least 0.97) that show the text's colour on the screen within tolerance.
double text_presence(const rgb_image &screen, const text_mask &text,
                     int tolerance = 8);

// The frame the game shows when every tile stands upright: the picture's
// top left 800 x 600 with the texts blended over it. Exact (within a step
// or two) for texts drawn once; for a text drawn many times the screen's
// 8-bit blending leaves its faint edge pixels short of this.
rgb_image expected_frame(const board_reader &reader,
                         const std::vector<const text_mask *> &texts);
// Pixels where two images differ by more than tolerance in any channel.
int count_differences(const rgb_image &a, const rgb_image &b, int tolerance);

// An image file as the library loads it by default, pixel by pixel as
// 0xAARRGGBB with premultiplied alpha (as X wants cursors and icons).
struct argb_image {
   int width = 0, height = 0;
   std::vector<uint32_t> argb;
};
argb_image load_argb(const std::string &path);

// Writes a picture of coloured noise, width x height, in the format its
// name's extension asks for (".jpg": JPEG), with the library the game uses.
void write_noise_picture(const std::string &path, int width, int height);

// ---- Playing -------------------------------------------------------------

// Makes sure the game has drawn a frame from all the input sent so far:
// holds F1 until the credit shows, then lets it go and waits until it has
// gone. The credit changes nothing else, so any test can use this except
// one about F1 itself. Throws after timeout_s.
void sync_frames(x_client &client, double timeout_s = 10);

// The board with one tile turned on by a quarter turn.
board with_turn(board b, int row, int column);

// One left click at (x, y) that should make the board `expected`: presses,
// waits for that board, releases and syncs (so the next press is a new
// one). Throws if the board does not come within timeout_s.
void click_expecting(x_client &client, const board_reader &reader, int x,
                     int y, const board &expected, double timeout_s = 10);

// The usual start: its own Xvfb, a working folder holding the media, the
// game, an X connection, the game's window found (by its title) and given
// the keyboard focus. leave_out and env as for copy_media and game_options.
struct game_session {
   explicit game_session(const std::vector<std::string> &leave_out = {},
                         const std::vector<std::string> &env = {});
   xvfb_display x;
   temp_dir dir;
   std::unique_ptr<game_process> game;
   std::unique_ptr<x_client> client;
   unsigned long window = 0;
   // The picture this game was given, for a board_reader.
   std::string picture() const { return dir.file("media/obrazek.jpg"); }
};

// A started game whose deal stands still on screen, with its reader.
struct dealt_session {
   game_session s;
   board_reader reader{ s.picture() };
   board dealt = wait_for_stable_board(*s.client, reader, 20);

   board now() { return reader.read(s.client->screenshot()); }
};

// A game whose picture (4800 x 3600 of noise) is slow to decode, so that
// the start-up grey stays on screen long enough to look at.
struct slow_start {
   slow_start();
   xvfb_display x;
   temp_dir dir;
   board_reader reader;
   x_client client;
   game_process game;
};

#endif
