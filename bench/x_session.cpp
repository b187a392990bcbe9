/*
 * Runs a private Xvfb server and keeps a connection to it, used to inject pointer motion and key
 * presses through XTest.
 */
#include "x_session.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <stdexcept>

bool start_x_session(x_session &session)
{
   try {
      // xvfb_display reports a failed start by throwing runtime_error.
      session.server = std::make_unique<xvfb_display>(1024, 768);
   } catch (const std::runtime_error &) {
      return false;
   }
   session.name = session.server->name();
   session.connection = XOpenDisplay(session.name.c_str());
   if (!session.connection) {
      // Shuts the server down, since it has already started.
      stop_x_session(session);
      return false;
   }
   return true;
}

void stop_x_session(x_session &session)
{
   if (session.connection)
      XCloseDisplay(session.connection);
   // Clearing both members lets this be called again harmlessly.
   session.connection = nullptr;
   session.server.reset();
}

void move_pointer(x_session &session, int x, int y)
{
   // XSync waits until the server has handled the event before returning.
   XTestFakeMotionEvent(session.connection, 0, x, y, CurrentTime);
   XSync(session.connection, False);
}

void tap_escape(x_session &session)
{
   Display *d = session.connection;
   const KeyCode escape = XKeysymToKeycode(d, XK_Escape);
   XTestFakeKeyEvent(d, escape, True, CurrentTime);
   XSync(d, False);
   // Held long enough for at least one frame's snapshot to see it.
   usleep(100 * 1000);
   XTestFakeKeyEvent(d, escape, False, CurrentTime);
   XSync(d, False);
}
