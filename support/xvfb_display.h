#ifndef QUILDORN_SUPPORT_XVFB_DISPLAY_H
#define QUILDORN_SUPPORT_XVFB_DISPLAY_H

#include <sys/types.h>

#include <string>

// A private Xvfb with a 24-bit screen; it picks its own free display
// number (-displayfd), so runs in parallel never share one. Throws
// std::runtime_error if it does not start; killed on destruction, and
// with its starter if that dies first.
class xvfb_display {
public:
   explicit xvfb_display(int width = 1024, int height = 768);
   ~xvfb_display();
   xvfb_display(const xvfb_display &) = delete;
   xvfb_display &operator=(const xvfb_display &) = delete;
   const std::string &name() const { return display_name; }  // ":N"

private:
   pid_t pid = -1;
   std::string display_name;
};

#endif
