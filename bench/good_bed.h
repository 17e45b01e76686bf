#pragma once

#include <memory>
#include <string>

#include "devices/target/target_renderer.h"

// The whole bed (8.5 x 14 inches) in 24-bit colour as the virtual scanner's
// good preset draws it: sharp, a little noise, the target laid by hand.
// Samples count light, as the host sees them. Null if it cannot be drawn.
inline std::unique_ptr<target::Renderer> GoodBedRenderer(int resolution) {
  target::Window w;
  w.pixelsPerLine = static_cast<int>(8.5 * resolution);
  w.lines = 14 * resolution;
  w.xResolution = resolution;
  w.yResolution = resolution;
  w.form = target::SampleForm::Colour24;
  target::Optics o;
  o.blur = {0.0015, 0.0015, 0.0015};
  o.noise = 0.003;
  o.offsetX = -0.01;
  o.offsetY = 0.008;
  o.rotation = 0.05;
  std::string why;
  return target::Renderer::Create(w, o, why);
}
