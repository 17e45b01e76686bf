/*
 * Searches the X window tree and sends synthetic events over one Display connection, which the
 * caller opens and closes. Lookups start at the root's children, take the topmost first and swap a
 * window manager's frame for the client window inside it, so the ids handed out are those of the
 * programs' own windows. No window list is kept between calls: each lookup asks the server again,
 * and a window that has vanished meanwhile gives an empty result.
 */
#include "utils/setupstop/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace setupstop {
namespace {

// Xlib's default handler ends the process on an error such as BadWindow; returning from this one
// lets the failed call report the failure instead.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Xlib has one error handler for the whole process, so the previous one is kept for the destructor
// to put back. Passing False makes the server create an atom that does not exist yet.
X11Desktop::X11Desktop(Display* display)
    : m_display(display),
      m_previousHandler(XSetErrorHandler(IgnoreError)),
      m_wmProtocols(XInternAtom(display, "WM_PROTOCOLS", False)),
      m_wmDeleteWindow(XInternAtom(display, "WM_DELETE_WINDOW", False)),
      m_netWmName(XInternAtom(display, "_NET_WM_NAME", False)),
      m_utf8String(XInternAtom(display, "UTF8_STRING", False)) {}

X11Desktop::~X11Desktop() { XSetErrorHandler(m_previousHandler); }

std::vector<Window> X11Desktop::ChildrenTopFirst(Window window) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<Window> list;
  if (XQueryTree(m_display, window, &root, &parent, &children, &count) && children) {
    list.assign(children, children + count);
    XFree(children);
  }
  std::reverse(list.begin(), list.end());  // X lists them from the bottom up
  return list;
}

std::optional<std::string> X11Desktop::StringProperty(Window window, Atom property, Atom type) {
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  // The length 1024 counts 32-bit units, so at most 4096 bytes are read and the rest of a longer
  // text is dropped.
  if (XGetWindowProperty(m_display, window, property, 0, 1024, False, type, &actualType, &format, &count,
                         &remaining, &data) != Success)
    return std::nullopt;
  std::optional<std::string> text;
  // A missing property also returns Success, but with actualType None, so the type decides whether
  // there is a text.
  if (data && actualType == type && format == 8) text.emplace(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return text;
}

// Under a window manager the root's child is a frame; the program's own
// window, the one with a class, is inside it.
Window X11Desktop::ClientWindow(Window frame) {
  XClassHint hint{};
  if (XGetClassHint(m_display, frame, &hint)) {
    XFree(hint.res_name);
    XFree(hint.res_class);
    return frame;
  }
  // Searches depth first; 0 means that no window in this subtree has a class.
  for (Window child : ChildrenTopFirst(frame)) {
    if (Window client = ClientWindow(child); client) return client;
  }
  return 0;
}

WindowId X11Desktop::FindTopLevel(std::string_view className, std::optional<std::string_view> title) {
  for (WindowId window : TopLevelWindows()) {
    if (ClassName(window) == className && (!title || Title(window) == *title)) return window;
  }
  return 0;
}

std::vector<WindowId> X11Desktop::TopLevelWindows() {
  std::vector<WindowId> windows;
  for (Window frame : ChildrenTopFirst(DefaultRootWindow(m_display))) {
    Window client = ClientWindow(frame);
    // A frame with no such window inside stands for itself, so each child of the root gives one
    // entry.
    windows.push_back(client ? client : frame);
  }
  return windows;
}

std::vector<WindowId> X11Desktop::Children(WindowId window) {
  std::vector<WindowId> all;
  for (Window child : ChildrenTopFirst(window)) {
    all.push_back(child);
    // Descendants follow their parent directly: A holding A1, then B, gives A, A1, B.
    std::vector<WindowId> inner = Children(child);
    all.insert(all.end(), inner.begin(), inner.end());
  }
  return all;
}

std::string X11Desktop::ClassName(WindowId window) {
  XClassHint hint{};
  if (!XGetClassHint(m_display, window, &hint)) return {};
  std::string name = hint.res_class ? hint.res_class : "";
  XFree(hint.res_name);
  XFree(hint.res_class);
  return name;
}

std::string X11Desktop::Title(WindowId window) {
  // WM_NAME is read only when this property is missing or of another type; an empty _NET_WM_NAME
  // still wins.
  if (auto title = StringProperty(window, m_netWmName, m_utf8String)) return *title;
  return StringProperty(window, XA_WM_NAME, XA_STRING).value_or(std::string());
}

void X11Desktop::Close(WindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = m_wmProtocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(m_wmDeleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers to the client that created the window, whatever
  // events it selected.
  XSendEvent(m_display, window, False, NoEventMask, &event);
  XFlush(m_display);
}

void X11Desktop::Send(WindowId window, ButtonMessage message) {
  XEvent event{};
  long mask = NoEventMask;
  switch (message) {
    case ButtonMessage::LeftButtonDown:
    case ButtonMessage::LeftButtonUp: {
      const bool down = message == ButtonMessage::LeftButtonDown;
      event.xbutton.type = down ? ButtonPress : ButtonRelease;
      event.xbutton.window = window;
      event.xbutton.root = DefaultRootWindow(m_display);
      event.xbutton.time = CurrentTime;
      event.xbutton.x = event.xbutton.y = 1;
      event.xbutton.button = Button1;
      // X gives the state before the event: the button is held only at its release.
      event.xbutton.state = down ? 0 : Button1Mask;
      event.xbutton.same_screen = True;
      mask = down ? ButtonPressMask : ButtonReleaseMask;
      break;
    }
    case ButtonMessage::GetDialogCode:
      return;  // X has no such query: a button answers it only on Windows
    case ButtonMessage::SetFocus:
      event.xfocus.type = FocusIn;
      event.xfocus.window = window;
      event.xfocus.mode = NotifyNormal;
      event.xfocus.detail = NotifyNonlinear;
      mask = FocusChangeMask;
      break;
  }
  // A nonzero mask reaches only clients that selected such events on this window; False keeps the
  // event from passing to its ancestors.
  XSendEvent(m_display, window, False, mask, &event);
  XFlush(m_display);
}

void X11Desktop::Beep() {
  XBell(m_display, 0);
  XFlush(m_display);
}

}  // namespace setupstop
