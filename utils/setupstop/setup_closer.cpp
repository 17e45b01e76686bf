/*
 * Makes one pass over the desktop, finding windows by exact class and title and closing or
 * pressing them. Nothing is kept between passes, so a window left over is simply met again by the
 * next one.
 */
#include "utils/setupstop/setup_closer.h"

namespace setupstop {
namespace {

constexpr std::string_view kDialogClass = "#32770";

}  // namespace

void CloseSetupWindows(Desktop& desktop) {
  // Closes at most one window of each autorun kind per pass.
  if (WindowId cdRom = desktop.FindTopLevel(kDialogClass, "Windows 98 CD-ROM")) desktop.Close(cdRom);
  if (WindowId autorun = desktop.FindTopLevel("AutoRunMain", std::nullopt)) desktop.Close(autorun);

  for (WindowId window : desktop.TopLevelWindows()) {
    if (desktop.ClassName(window) != kDialogClass || desktop.Title(window) != "Windows 98 Setup") continue;
    for (WindowId child : desktop.Children(window)) {
      if (desktop.ClassName(child) != "Button" || desktop.Title(child) != "E&xit Setup") continue;
      desktop.Beep();
      // The button gets its messages in this order, with the release last.
      for (ButtonMessage message : {ButtonMessage::LeftButtonDown, ButtonMessage::GetDialogCode,
                                    ButtonMessage::SetFocus, ButtonMessage::LeftButtonUp})
        desktop.Send(child, message);
    }
  }
}

bool StartTicking(const std::function<bool()>& start, const std::function<bool()>& askRetry) {
  while (!start()) {
    if (!askRetry()) return false;
  }
  return true;
}

}  // namespace setupstop
