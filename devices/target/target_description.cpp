#include "devices/target/target_description.h"

#include <cstdio>

#include "devices/target/target_layout.h"

namespace target {

void WriteTargetDescription(std::ostream& out) {
  // Lines that are neither entries nor areas are passed over by the reader.
  out << "; The printed test target, in inches on the bed: x y width height.\n"
      << "; Written by target_layout_tool from the target's layout table.\n";
  for (const LayoutElement& e : Layout()) {
    char area[80];
    std::snprintf(area, sizeof area, "area=%.4f %.4f %.4f %.4f", e.area.left, e.area.top, e.area.width,
                  e.area.height);
    out << '[' << e.name << "]\n" << area << '\n';
    // The bar groups' frequency, for the run's page to name them by.
    if (e.shape == Shape::XBars || e.shape == Shape::YBars) out << "line_pairs_per_inch=" << e.linePairsPerInch << '\n';
  }
}

}  // namespace target
