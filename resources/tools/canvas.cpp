/*
 * Builds shapes as closures that return a signed distance, and paints them on an RGBA byte buffer.
 * Union and Subtract combine shapes by comparing distances, so results nest freely. Fill samples a
 * shape within each pixel and hands the covered share to Blend, which reads and writes pixels
 * through At and Set.
 */
#include "resources/tools/canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "imaging/png_writer.h"

namespace res_tools {

Shape Circle(double cx, double cy, double radius) {
  return [=](double x, double y) { return std::hypot(x - cx, y - cy) - radius; };
}

// Measures to an inner box shrunk by the radius, then subtracts the radius again. For (8, 6, 25,
// 19, 3.5) the centre is (16.5, 12.5) and the inner half sizes are 5 and 3; at (25, 12.5) dx is
// 3.5 and dy is -3, giving 3.5 - 3.5 = 0, on the edge.
Shape RoundedBox(double x0, double y0, double x1, double y1, double radius) {
  const double cx = (x0 + x1) / 2;
  const double cy = (y0 + y1) / 2;
  const double hx = (x1 - x0) / 2 - radius;
  const double hy = (y1 - y0) / 2 - radius;
  return [=](double x, double y) {
    const double dx = std::abs(x - cx) - hx;
    const double dy = std::abs(y - cy) - hy;
    const double outside = std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
    return outside + std::min(std::max(dx, dy), 0.0) - radius;
  };
}

Shape Capsule(double ax, double ay, double bx, double by, double radius) {
  return [=](double x, double y) {
    const double vx = bx - ax;
    const double vy = by - ay;
    // Position of the nearest point along the segment, clamped to its ends, which makes the caps
    // round. The two ends must differ, as their squared distance is the divisor.
    const double t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(x - ax - t * vx, y - ay - t * vy) - radius;
  };
}

Shape Polygon(std::vector<double> points) {
  return [points = std::move(points)](double x, double y) {
    const size_t n = points.size() / 2;
    double nearest = 1e30;
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is included.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const double xi = points[2 * i], yi = points[2 * i + 1];
      const double xj = points[2 * j], yj = points[2 * j + 1];
      // Even-odd rule: each edge crossed to the right of the point flips the state. The first test
      // also skips horizontal edges, whose yj - yi would divide by zero.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
      const double vx = xj - xi, vy = yj - yi;
      const double t = std::clamp(((x - xi) * vx + (y - yi) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
      nearest = std::min(nearest, std::hypot(x - xi - t * vx, y - yi - t * vy));
    }
    return inside ? -nearest : nearest;
  };
}

Shape Union(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](double x, double y) { return std::min(a(x, y), b(x, y)); };
}

Shape Subtract(Shape from, Shape cut) {
  return [from = std::move(from), cut = std::move(cut)](double x, double y) {
    // Negating a distance swaps inside and outside, so this keeps what is in `from` and not in
    // `cut`.
    return std::max(from(x, y), -cut(x, y));
  };
}

Canvas::Canvas(int width, int height, Rgba background)
    : m_width(width), m_height(height), m_rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) Set(x, y, background);
  }
}

void Canvas::Fill(const Shape& shape, Rgba colour, double inset) {
  constexpr int kSamples = 4;
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x) {
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on both axes.
          if (shape(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) <= -inset) ++covered;
        }
      }
      if (covered > 0) Blend(x, y, colour, static_cast<double>(covered) / (kSamples * kSamples));
    }
  }
}

void Canvas::FillOutlined(const Shape& shape, Rgba fill, Rgba outline, double width) {
  // The order matters: the outline colour covers the whole shape first, and the inset fill then
  // leaves only a band of it visible.
  Fill(shape, outline);
  Fill(shape, fill, width);
}

Rgba Canvas::At(int x, int y) const {
  const uint8_t* p = &m_rgba[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Canvas::Set(int x, int y, Rgba colour) {
  uint8_t* p = &m_rgba[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
  p[3] = colour.a;
}

// Source over destination, with straight (not premultiplied) alpha.
void Canvas::Blend(int x, int y, Rgba colour, double coverage) {
  const Rgba under = At(x, y);
  const double top = coverage * colour.a / 255.0;
  const double bottom = under.a / 255.0 * (1 - top);
  const double alpha = top + bottom;
  // Both layers are fully transparent here, and mix would divide by zero.
  if (alpha <= 0) return;
  auto mix = [&](uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(std::lround((a * top + b * bottom) / alpha));
  };
  Set(x, y, {mix(colour.r, under.r), mix(colour.g, under.g), mix(colour.b, under.b),
             static_cast<uint8_t>(std::lround(alpha * 255))});
}

std::vector<uint8_t> Canvas::Png() const {
  std::vector<uint8_t> png;
  const PngSource source{m_rgba.data(), m_width, m_height, 4 * static_cast<size_t>(m_width), PngSamples::kRgba};
  if (EncodePng(source, png) != MR_OKAY) throw std::runtime_error("cannot encode a PNG picture");
  return png;
}

}  // namespace res_tools
