#pragma once

namespace platform {

// Whether there is a window system to show windows on: always on Windows;
// elsewhere a display named in the environment (DISPLAY, WAYLAND_DISPLAY) or
// a toolkit platform chosen there (QT_QPA_PLATFORM, e.g. "offscreen"). Programs with windows check it
// before they start their toolkit, which would otherwise abort.
bool DisplayAvailable();

}  // namespace platform
