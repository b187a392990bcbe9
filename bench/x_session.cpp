#include "x_session.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

static std::string read_display_number(int fd)
{
   std::string number;
   char c;
   while (read(fd, &c, 1) == 1 && c != '\n')
      number += c;
   return number;
}

bool start_x_session(x_session &session)
{
   int pipe_fds[2];
   if (pipe(pipe_fds) != 0)
      return false;
   const pid_t pid = fork();
   if (pid < 0)
      return false;
   if (pid == 0) {
      close(pipe_fds[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      const std::string fd_text = std::to_string(pipe_fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0",
             "1024x768x24", "-nolisten", "tcp", "-noreset", (char *)nullptr);
      _exit(127);
   }
   close(pipe_fds[1]);
   const std::string number = read_display_number(pipe_fds[0]);
   close(pipe_fds[0]);
   session.server_pid = pid;
   if (number.empty()) {
      stop_x_session(session);
      return false;
   }
   session.name = ":" + number;
   session.connection = XOpenDisplay(session.name.c_str());
   if (!session.connection) {
      stop_x_session(session);
      return false;
   }
   return true;
}

void stop_x_session(x_session &session)
{
   if (session.connection)
      XCloseDisplay(session.connection);
   session.connection = nullptr;
   if (session.server_pid > 0) {
      kill(session.server_pid, SIGTERM);
      waitpid(session.server_pid, nullptr, 0);
   }
   session.server_pid = -1;
}

void move_pointer(x_session &session, int x, int y)
{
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
