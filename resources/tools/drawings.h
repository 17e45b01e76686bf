// The pictures and icons of the resource library with the ids they go by.
#pragma once

#include <span>

#include "resources/tools/canvas.h"

namespace res_tools {

struct Drawing {
  int id;
  bool icon;  // an icon, else a picture
  Canvas (*draw)();
};

// Sorted by id.
std::span<const Drawing> Drawings();

}  // namespace res_tools
