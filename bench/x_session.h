#ifndef QUILDORN_BENCH_X_SESSION_H
#define QUILDORN_BENCH_X_SESSION_H

#include <memory>
#include <string>

#include "xvfb_display.h"

struct _XDisplay;

// A private Xvfb server for the measured programs, with a connection of
// our own for XTest input.
struct x_session {
   std::unique_ptr<xvfb_display> server;
   std::string name;  // ":N", for the programs' DISPLAY
   _XDisplay *connection = nullptr;
};

// Starts Xvfb on a free display number with a 1024 x 768 x 24 screen, and
// connects to it.
bool start_x_session(x_session &session);
void stop_x_session(x_session &session);

// Moves the pointer to screen (x, y); with no window manager the window
// sits at the top left, and keyboard focus follows the pointer.
void move_pointer(x_session &session, int x, int y);

// Presses and releases Escape.
void tap_escape(x_session &session);

#endif
