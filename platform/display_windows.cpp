#include "platform/display.h"

namespace platform {

// Windows always has its desktop to show windows on.
bool DisplayAvailable() { return true; }

}  // namespace platform
