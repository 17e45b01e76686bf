/*
 * Creates plain X windows for a test and keeps, per window, a log of the events that reached it.
 * Both kinds of window come from one shared creation step, which maps them and opens their log;
 * dialogs then accept close requests, while children select button and focus events. Nothing is
 * logged or closed until Pump drains the connection's queue, so a test has to call it repeatedly
 * while it waits.
 */
#include "utils/setupstop/tests/setup_windows.h"

#include <X11/Xutil.h>

#include <string>

SetupWindows::SetupWindows(Display* display)
    : m_display(display),
      m_wmProtocols(XInternAtom(display, "WM_PROTOCOLS", False)),
      m_wmDeleteWindow(XInternAtom(display, "WM_DELETE_WINDOW", False)) {}

Window SetupWindows::Create(Window parent, const char* className, const char* title) {
  const int screen = DefaultScreen(m_display);
  Window window = XCreateSimpleWindow(m_display, parent, 10, 10, 200, 100, 1, BlackPixel(m_display, screen),
                                      WhitePixel(m_display, screen));
  // XClassHint takes non-const char pointers, hence the local copies, which must live until
  // XSetClassHint returns.
  std::string name = "fake", klass = className;
  XClassHint hint{name.data(), klass.data()};
  XSetClassHint(m_display, window, &hint);
  XStoreName(m_display, window, title);
  XMapWindow(m_display, window);
  m_received[window];
  return window;
}

Window SetupWindows::AddDialog(const char* className, const char* title) {
  Window window = Create(DefaultRootWindow(m_display), className, title);
  XSetWMProtocols(m_display, window, &m_wmDeleteWindow, 1);
  XFlush(m_display);
  return window;
}

Window SetupWindows::AddChild(Window parent, const char* className, const char* title) {
  Window window = Create(parent, className, title);
  XSelectInput(m_display, window, ButtonPressMask | ButtonReleaseMask | FocusChangeMask);
  XFlush(m_display);
  return window;
}

void SetupWindows::Pump() {
  while (XPending(m_display)) {
    XEvent event;
    XNextEvent(m_display, &event);
    // The log outlives its window, so a test can still read "close" after the window is destroyed
    // below.
    auto& log = m_received[event.xany.window];
    switch (event.type) {
      case ButtonPress:
        log.push_back(event.xbutton.button == Button1 ? "press" : "press other");
        break;
      case ButtonRelease:
        log.push_back(event.xbutton.button == Button1 ? "release" : "release other");
        break;
      case FocusIn:
        log.push_back("focus");
        break;
      case ClientMessage:
        if (event.xclient.message_type == m_wmProtocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == m_wmDeleteWindow) {
          log.push_back("close");
          XDestroyWindow(m_display, event.xclient.window);
        }
        break;
    }
  }
  XFlush(m_display);
}
