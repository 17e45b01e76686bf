#pragma once

#include "devices/target/target_layout.h"

namespace target::detail {

// The photograph-like picture: a landscape with sky, sun, hills, fields and
// a house, smooth enough to look like a print, at s and t from 0 to 1 across
// and down its area.
Colour PhotoColour(double s, double t);

}  // namespace target::detail
