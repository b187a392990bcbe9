// The tests' own X connection: windows, screenshots, fake input.

#include "harness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <stdexcept>

// A failed request must fail the test, not end the test program.
static int note_x_error(Display *, XErrorEvent *)
{
   // Returning 0 lets Xlib carry on after an error instead of running its default handler, which
   // ends the process; the failing call then shows the failure through its own result.
   return 0;
}

x_client::x_client(const std::string &display_name)
{
   dpy = XOpenDisplay(display_name.c_str());
   if (!dpy)
      throw std::runtime_error("cannot connect to X display " + display_name);
   // The handler is process-wide and stays in place for every connection opened later.
   XSetErrorHandler(note_x_error);
   int event_base, error_base, major, minor;
   // Pointer, button and key calls all go through XTest, so a server without it fails the test at
   // once instead of at its first input.
   if (!XTestQueryExtension(dpy, &event_base, &error_base, &major, &minor))
      throw std::runtime_error("the X server has no XTest");
}

x_client::~x_client()
{
   // The round trip lets the server handle any input still queued before the connection goes.
   XSync(dpy, False);
   XCloseDisplay(dpy);
}

std::vector<unsigned long> x_client::top_windows()
{
   Window root_return, parent_return, *children = nullptr;
   unsigned count = 0;
   std::vector<unsigned long> windows;
   // The root's children in the server's stacking order; if the query fails the list comes back
   // empty.
   if (XQueryTree(dpy, DefaultRootWindow(dpy), &root_return, &parent_return,
                  &children, &count)) {
      windows.assign(children, children + count);
      XFree(children);
   }
   return windows;
}

std::string x_client::window_title(unsigned long window)
{
   // The bytes of WM_NAME whatever their encoding (the library may store
   // it as UTF8_STRING, which XFetchName does not return).
   XTextProperty property;
   std::string title;
   if (XGetWMName(dpy, window, &property) && property.value) {
      // Only 8-bit data is taken, as nitems bytes, since the value need not end in a NUL; any
      // other format gives an empty title.
      if (property.format == 8)
         title.assign(reinterpret_cast<char *>(property.value),
                      property.nitems);
      XFree(property.value);
   }
   return title;
}

std::string x_client::window_net_title(unsigned long window)
{
   const Atom net_name = XInternAtom(dpy, "_NET_WM_NAME", False);
   const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
   Atom type;
   int format;
   unsigned long count, after;
   unsigned char *data = nullptr;
   std::string title;
   // The length counts 32-bit units, so up to 4096 bytes are read; a property of another type
   // yields no bytes and the title stays empty.
   if (XGetWindowProperty(dpy, window, net_name, 0, 1024, False, utf8, &type,
                          &format, &count, &after, &data) == Success &&
       data) {
      if (type == utf8 && format == 8)
         title.assign(reinterpret_cast<char *>(data), count);
      XFree(data);
   }
   return title;
}

unsigned long x_client::find_window(const std::string &title)
{
   // The first top-level window whose WM_NAME or _NET_WM_NAME matches; 0 when there is none.
   for (unsigned long window : top_windows())
      if (window_title(window) == title || window_net_title(window) == title)
         return window;
   return 0;
}

unsigned long x_client::wait_for_window(const std::string &title,
                                        double timeout_s)
{
   unsigned long window = 0;
   wait_until([&] {
      window = find_window(title);
      return window != 0 && viewable(window);
   }, timeout_s);
   // The wait's result is not used; this second check tells a timeout from success, since the
   // window may have been found but still not viewable.
   if (!window || !viewable(window))
      throw std::runtime_error("no viewable window titled \"" + title + "\"");
   return window;
}

window_geometry x_client::geometry(unsigned long window)
{
   XWindowAttributes attributes;
   window_geometry g;
   // If the window has gone, the geometry comes back as default-constructed.
   if (!XGetWindowAttributes(dpy, window, &attributes))
      return g;
   Window child;
   // Translating the window's origin to the root gives its place on the screen, not relative to
   // its parent.
   XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &g.x,
                         &g.y, &child);
   g.width = attributes.width;
   g.height = attributes.height;
   return g;
}

bool x_client::viewable(unsigned long window)
{
   XWindowAttributes attributes;
   return XGetWindowAttributes(dpy, window, &attributes) &&
          attributes.map_state == IsViewable;
}

std::vector<unsigned long> x_client::cardinal_property(
   unsigned long window, const std::string &name)
{
   const Atom atom = XInternAtom(dpy, name.c_str(), False);
   Atom type;
   int format;
   unsigned long count, after;
   unsigned char *data = nullptr;
   std::vector<unsigned long> values;
   // Up to 1 << 24 items, in practice the whole property, of any type; anything but 32-bit data
   // gives an empty list.
   if (XGetWindowProperty(dpy, window, atom, 0, 1 << 24, False,
                          AnyPropertyType, &type, &format, &count, &after,
                          &data) == Success && data) {
      // Xlib hands 32-bit items back as longs.
      if (format == 32) {
         const unsigned long *longs = reinterpret_cast<unsigned long *>(data);
         values.assign(longs, longs + count);
      }
      XFree(data);
   }
   return values;
}

// Counts the zero bits below the mask's lowest set bit: 0xff0000 gives 16, and a zero mask gives
// 0.
static int mask_shift(unsigned long mask)
{
   int shift = 0;
   while (mask && !(mask & 1)) {
      mask >>= 1;
      shift++;
   }
   return shift;
}

rgb_image x_client::screenshot(int x, int y, int width, int height)
{
   XImage *image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, unsigned(width),
                             unsigned(height), AllPlanes, ZPixmap);
   if (!image)
      throw std::runtime_error("XGetImage failed");
   rgb_image shot;
   shot.width = width;
   shot.height = height;
   shot.bytes.resize(size_t(width) * height * 3);
   const int rs = mask_shift(image->red_mask);
   const int gs = mask_shift(image->green_mask);
   const int bs = mask_shift(image->blue_mask);
   // With 32-bit pixels in LSB order each pixel is read as one word; any other layout goes through
   // XGetPixel, one call per pixel.
   const bool direct = image->bits_per_pixel == 32 &&
                       image->byte_order == LSBFirst;
   uint8_t *out = shot.bytes.data();
   for (int row = 0; row < height; row++) {
      // Rows are stepped by bytes_per_line, which can be more than the width times four when the
      // server pads its rows.
      const uint32_t *line = reinterpret_cast<const uint32_t *>(
         image->data + size_t(row) * image->bytes_per_line);
      for (int column = 0; column < width; column++) {
         const unsigned long p = direct ? line[column]
                                        : XGetPixel(image, column, row);
         *out++ = uint8_t((p & image->red_mask) >> rs);
         *out++ = uint8_t((p & image->green_mask) >> gs);
         *out++ = uint8_t((p & image->blue_mask) >> bs);
      }
   }
   XDestroyImage(image);
   return shot;
}

void x_client::move_pointer(int x, int y)
{
   // Screen -1 moves the pointer on the current screen; the sync makes sure the server has the
   // motion before the call returns.
   XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
   XSync(dpy, False);
}

void x_client::button_down(int button)
{
   XTestFakeButtonEvent(dpy, unsigned(button), True, CurrentTime);
   XSync(dpy, False);
}

void x_client::button_up(int button)
{
   XTestFakeButtonEvent(dpy, unsigned(button), False, CurrentTime);
   XSync(dpy, False);
}

void x_client::key(const std::string &keysym, bool down)
{
   const KeySym sym = XStringToKeysym(keysym.c_str());
   // A name the library does not know, or a keysym this keyboard has no key for, ends in the throw
   // below.
   const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
   if (!code)
      throw std::runtime_error("no key for keysym " + keysym);
   XTestFakeKeyEvent(dpy, code, down ? True : False, CurrentTime);
   XSync(dpy, False);
}

void x_client::key_down(const std::string &keysym)
{
   key(keysym, true);
}

void x_client::key_up(const std::string &keysym)
{
   key(keysym, false);
}

void x_client::focus(unsigned long window)
{
   XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
   XSync(dpy, False);
}

void x_client::send_close(unsigned long window)
{
   // Zeroing the event leaves every unused field at 0.
   XEvent event = {};
   event.xclient.type = ClientMessage;
   event.xclient.window = window;
   event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
   event.xclient.format = 32;
   event.xclient.data.l[0] =
      long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
   event.xclient.data.l[1] = CurrentTime;
   // WM_PROTOCOLS carrying WM_DELETE_WINDOW is the close request a window's close button sends;
   // with an empty event mask it goes only to the client that made the window.
   XSendEvent(dpy, window, False, NoEventMask, &event);
   // Closing the connection right after a flush loses the message now
   // and then; a round trip makes sure the server has it.
   XSync(dpy, False);
}

cursor_picture x_client::cursor()
{
   cursor_picture picture;
   int event_base, error_base;
   if (!XFixesQueryExtension(dpy, &event_base, &error_base))
      throw std::runtime_error("the X server has no XFixes");
   int major = 4, minor = 0;
   // The version has to be agreed before any other XFixes request, or the server rejects them.
   XFixesQueryVersion(dpy, &major, &minor);
   XFixesCursorImage *image = XFixesGetCursorImage(dpy);
   if (!image)
      return picture;
   picture.width = image->width;
   picture.height = image->height;
   picture.xhot = image->xhot;
   picture.yhot = image->yhot;
   // Each pixel comes as an unsigned long holding one ARGB value and is narrowed to 32 bits.
   for (int i = 0; i < image->width * image->height; i++)
      picture.argb.push_back(uint32_t(image->pixels[i]));
   XFree(image);
   return picture;
}
