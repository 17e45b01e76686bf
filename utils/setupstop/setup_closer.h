#pragma once

#include <functional>

#include "utils/setupstop/desktop.h"

namespace setupstop {

// One look at the desktop, made every 50 ms: closes the CD's autorun windows
// and presses the exit button of every Windows 98 Setup dialog.
void CloseSetupWindows(Desktop& desktop);

// Starts the ticks with `start`; each time that fails, `askRetry` says whether
// to try again. False when the user gave up: the program cannot work then.
bool StartTicking(const std::function<bool()>& start, const std::function<bool()>& askRetry);

}  // namespace setupstop
