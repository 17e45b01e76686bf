#include "resources/tools/icons.h"

#include <cmath>
#include <algorithm>

namespace res_tools {
namespace {

constexpr Rgba kInk{40, 40, 48, 255};

}  // namespace

Canvas HandPointingDownIcon() {
  constexpr Rgba kSkin{250, 214, 170, 255};
  constexpr Rgba kCuff{70, 110, 190, 255};
  Canvas canvas(32, 32);
  // Sleeve cuff at the top, the back of the hand, curled fingers beside the
  // knuckles and the index finger pointing down.
  canvas.FillOutlined(RoundedBox(8, 1, 25, 7, 1.5), kCuff, kInk);
  Shape hand = RoundedBox(8, 6, 25, 19, 3.5);
  hand = Union(hand, Capsule(12.5, 16, 12.5, 30, 2.6));
  canvas.FillOutlined(hand, kSkin, kInk, 1.1);
  for (double x : {17.0, 20.5}) canvas.FillOutlined(Capsule(x, 15, x, 21, 1.9), kSkin, kInk, 1.1);
  canvas.FillOutlined(Capsule(23.5, 13, 23.5, 18.5, 1.7), kSkin, kInk, 1.1);
  // The fingernail.
  canvas.Fill(RoundedBox(11.3, 25.5, 13.7, 29, 1), {236, 176, 140, 255});
  return canvas;
}

Canvas CurvedArrowIcon() {
  constexpr Rgba kArrow{30, 130, 60, 255};
  Canvas canvas(32, 32);
  // A quarter ring from the bottom left up and over to the right, then a head
  // pointing right.
  constexpr double cx = 22, cy = 27, outer = 17, inner = 10;
  const Shape ring = [=](double x, double y) {
    const double r = std::hypot(x - cx, y - cy);
    const double band = std::max(r - outer, inner - r);
    // Only the upper-left quarter: left of the centre and above it.
    const double quarter = std::max(x - cx, y - cy);
    return std::max(band, quarter);
  };
  const Shape head = Polygon({21, 3, 31, 13.5, 21, 24});
  canvas.FillOutlined(Union(ring, head), kArrow, kInk, 1.2);
  return canvas;
}

Canvas TickIcon() {
  constexpr Rgba kGreen{20, 150, 40, 255};
  Canvas canvas(16, 16);
  const Shape tick = Union(Capsule(2.5, 8.5, 6.2, 12.5, 1.6), Capsule(6.2, 12.5, 13.5, 3, 1.6));
  canvas.FillOutlined(tick, kGreen, {10, 80, 20, 255}, 0.8);
  return canvas;
}

Canvas CrossIcon() {
  constexpr Rgba kRed{215, 30, 30, 255};
  Canvas canvas(16, 16);
  const Shape cross = Union(Capsule(3, 3, 13, 13, 1.7), Capsule(13, 3, 3, 13, 1.7));
  canvas.FillOutlined(cross, kRed, {120, 10, 10, 255}, 0.8);
  return canvas;
}

Canvas ProgramIcon() {
  constexpr Rgba kBody{200, 202, 210, 255};
  constexpr Rgba kLid{150, 154, 166, 255};
  constexpr Rgba kLight{90, 220, 120, 255};
  Canvas canvas(32, 32);
  // A flatbed scanner: lid, body and the lamp's light along its front; a
  // tick for the test on its lid.
  canvas.FillOutlined(RoundedBox(2, 10, 30, 15, 1.5), kLid, kInk);
  canvas.FillOutlined(RoundedBox(2, 14, 30, 26, 2), kBody, kInk);
  canvas.Fill(RoundedBox(5, 17.5, 27, 19.5, 1), kLight);
  canvas.Fill(Circle(25, 23, 1.2), {230, 60, 40, 255});
  const Shape tick = Union(Capsule(10, 6, 14, 9.5, 1.8), Capsule(14, 9.5, 21, 2.5, 1.8));
  canvas.FillOutlined(tick, {20, 150, 40, 255}, {10, 80, 20, 255}, 0.9);
  return canvas;
}

}  // namespace res_tools
