// A small RGBA drawing surface for the icons and the clip: shapes given as
// signed distance functions, filled with their covered share of each pixel.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace res_tools {

struct Rgba {
  uint8_t r, g, b, a;
};

// Distance from a point to a shape's edge in pixels: negative inside.
using Shape = std::function<double(double x, double y)>;

Shape Circle(double cx, double cy, double radius);
// A box from (x0, y0) to (x1, y1) with corners rounded by `radius`.
Shape RoundedBox(double x0, double y0, double x1, double y1, double radius);
// A line from a to b of half width `radius`, round at both ends.
Shape Capsule(double ax, double ay, double bx, double by, double radius);
// A closed polygon of points (x0, y0, x1, y1, ...).
Shape Polygon(std::vector<double> points);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape from, Shape cut);

class Canvas {
 public:
  Canvas(int width, int height, Rgba background = {0, 0, 0, 0});

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Paints `colour` over the part of each pixel that lies deeper than
  // `inset` pixels inside the shape (4 x 4 samples a pixel).
  void Fill(const Shape& shape, Rgba colour, double inset = 0);
  // Paints the shape in `outline` and its inside `width` pixels in from the
  // edge in `fill`.
  void FillOutlined(const Shape& shape, Rgba fill, Rgba outline, double width = 1);
  Rgba At(int x, int y) const;
  void Set(int x, int y, Rgba colour);
  const std::vector<uint8_t>& Bytes() const { return m_rgba; }
  // The picture as a PNG file; throws std::runtime_error when it cannot be made.
  std::vector<uint8_t> Png() const;

 private:
  void Blend(int x, int y, Rgba colour, double coverage);

  int m_width;
  int m_height;
  std::vector<uint8_t> m_rgba;
};

}  // namespace res_tools
