#pragma once

#include <ostream>

namespace target {

// Writes the target description the test handler reads: for every element
// of the layout a "[name]" line and an "area=x y width height" line, in
// inches on the bed; a bar group adds "line_pairs_per_inch=N".
void WriteTargetDescription(std::ostream& out);

}  // namespace target
