#pragma once

#include "utils/setupstop/desktop.h"

namespace setupstop {

// The desktop of the Windows session this program runs in. Class names and
// titles are compared as UTF-8; each is read into 256 characters, as the
// Windows 98 dialogs' are short. Closing sends WM_CLOSE; a button is pressed
// with the mouse and focus messages its own window procedure answers.
// Windows may vanish at any moment: a message to a window that is gone does
// nothing.
class WindowsDesktop : public Desktop {
 public:
  WindowId FindTopLevel(std::string_view className, std::optional<std::string_view> title) override;
  std::vector<WindowId> TopLevelWindows() override;
  std::vector<WindowId> Children(WindowId window) override;
  std::string ClassName(WindowId window) override;
  std::string Title(WindowId window) override;
  void Close(WindowId window) override;
  void Send(WindowId window, ButtonMessage message) override;
  void Beep() override;
};

}  // namespace setupstop
