#pragma once

#include <X11/Xlib.h>

#include "utils/setupstop/desktop.h"

namespace setupstop {

// The desktop of an X display. A window's class is the class part of its
// WM_CLASS, its title _NET_WM_NAME or else WM_NAME. Top-level windows are the
// root's children (or, under a window manager, the client window inside each
// frame). Closing sends WM_DELETE_WINDOW; a button is pressed with synthetic
// button and focus events. Windows may vanish at any moment, so X errors are
// ignored while this object exists.
class X11Desktop : public Desktop {
 public:
  explicit X11Desktop(Display* display);
  ~X11Desktop() override;
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  WindowId FindTopLevel(std::string_view className, std::optional<std::string_view> title) override;
  std::vector<WindowId> TopLevelWindows() override;
  std::vector<WindowId> Children(WindowId window) override;
  std::string ClassName(WindowId window) override;
  std::string Title(WindowId window) override;
  void Close(WindowId window) override;
  void Send(WindowId window, ButtonMessage message) override;
  void Beep() override;

 private:
  std::vector<Window> ChildrenTopFirst(Window window);
  Window ClientWindow(Window frame);
  std::optional<std::string> StringProperty(Window window, Atom property, Atom type);

  Display* m_display;
  XErrorHandler m_previousHandler;
  Atom m_wmProtocols;
  Atom m_wmDeleteWindow;
  Atom m_netWmName;
  Atom m_utf8String;
};

}  // namespace setupstop
