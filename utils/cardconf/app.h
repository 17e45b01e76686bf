#pragma once

#include "platform/os_version.h"
#include "platform/registry.h"

namespace cardconf {

// The program after the application object and its translations exist:
// refuses every system but Windows NT, then shows the dialog over `registry`
// until it closes.
int RunCardConf(const platform::OsVersion& system, platform::Registry& registry);

}  // namespace cardconf
