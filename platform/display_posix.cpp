/*
 * Takes a non-empty value in one of three environment variables as sign of a display.
 */
#include "platform/display.h"

#include <cstdlib>
#include <initializer_list>

namespace platform {

bool DisplayAvailable() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace platform
