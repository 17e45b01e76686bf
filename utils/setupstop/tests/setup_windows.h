#pragma once

#include <X11/Xlib.h>

#include <map>
#include <string>
#include <vector>

// A small X client that shows windows the way the Windows 98 CD and its Setup
// would (class and title set as the Setup closer reads them) and records
// what each window receives: "close", "press", "focus", "release".
class SetupWindows {
 public:
  explicit SetupWindows(Display* display);

  // A shown top-level window that closes when asked to.
  Window AddDialog(const char* className, const char* title);
  // A shown child window that takes button and focus events.
  Window AddChild(Window parent, const char* className, const char* title);

  // Records what arrived, destroying windows asked to close.
  void Pump();
  const std::vector<std::string>& Received(Window window) { return m_received[window]; }

 private:
  Window Create(Window parent, const char* className, const char* title);

  Display* m_display;
  Atom m_wmProtocols;
  Atom m_wmDeleteWindow;
  std::map<Window, std::vector<std::string>> m_received;
};
