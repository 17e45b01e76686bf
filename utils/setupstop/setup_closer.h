#pragma once

#include "utils/setupstop/desktop.h"

namespace setupstop {

// One look at the desktop, made every 50 ms: closes the CD's autorun windows
// and presses the exit button of every Windows 98 Setup dialog.
void CloseSetupWindows(Desktop& desktop);

}  // namespace setupstop
