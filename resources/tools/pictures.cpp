/*
 * Draws the printed target as small canvases by asking the target renderer for a part of the bed,
 * given in inches, at a chosen pixel size. The two sheet pictures render just the sheet's
 * rectangle and paste it onto a canvas with a shadow and an edge line. The glass picture renders
 * the whole bed and then swaps the lid's colour for a glass tint wherever the sheet does not cover
 * a pixel. A renderer that cannot be created or fails to draw ends the drawing with a
 * std::runtime_error.
 */
#include "resources/tools/pictures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "devices/target/target_layout.h"
#include "devices/target/target_renderer.h"

namespace res_tools {
namespace {

constexpr Rgba kShadow{0, 0, 0, 70};
constexpr Rgba kEdge{96, 96, 96, 255};

struct Rendering {
  int width;
  int height;
  std::vector<uint8_t> rgb;
  Rgba At(int x, int y) const {
    // Lines follow each other without padding, so this relies on the renderer's BytesPerLine()
    // being width * 3. In a rendering 96 pixels wide, pixel (2, 1) starts at byte (1 * 96 + 2) * 3
    // = 294.
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    return {p[0], p[1], p[2], 255};
  }
};

// The bed from (left, top) on, `width` x `height` pixels covering the given
// inches, in 24-bit colour.
Rendering Render(double left, double top, double inchesWide, double inchesHigh, int width, int height,
                 bool targetOnBed = true) {
  target::Window window;
  window.left = left;
  window.top = top;
  window.pixelsPerLine = width;
  window.lines = height;
  // The resolutions of the two axes may differ: for the glass, 64 pixels over 8.5 inches make
  // about 7.53 an inch, 106 over 14 about 7.57.
  window.xResolution = width / inchesWide;
  window.yResolution = height / inchesHigh;
  window.form = target::SampleForm::Colour24;
  target::Optics optics;
  optics.targetOnBed = targetOnBed;
  std::string why;
  const auto renderer = target::Renderer::Create(window, optics, why);
  if (!renderer) throw std::runtime_error("target renderer: " + why);
  Rendering out{width, height, std::vector<uint8_t>(renderer->BytesPerLine() * static_cast<size_t>(height))};
  if (!renderer->Render(0, height, out.rgb.data(), out.rgb.size())) throw std::runtime_error("target renderer failed");
  return out;
}

// The sheet alone: `width` x `height` pixels landscape.
Rendering RenderSheet(int width, int height) {
  const target::Rect sheet = target::Sheet().area;
  return Render(sheet.left, sheet.top, sheet.width, sheet.height, width, height);
}

// Places a rendered sheet with an edge line and a soft shadow.
void PlaceSheet(Canvas& canvas, const Rendering& sheet, int left, int top) {
  const int w = sheet.width;
  const int h = sheet.height;
  // Painted from back to front: the shadow reaches one pixel past the edge box on the right and at
  // the bottom, and the edge box leaves a one-pixel frame around the sheet. A sheet 72 pixels wide
  // at left 0 thus takes 75 canvas columns.
  canvas.Fill(RoundedBox(left + 1, top + 1, left + w + 3, top + h + 3, 1), kShadow);
  canvas.Fill(RoundedBox(left, top, left + w + 2, top + h + 2, 0), kEdge);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      canvas.Set(left + 1 + x, top + 1 + y, sheet.At(x, y));
    }
  }
}

}  // namespace

Canvas TestImagePicture() {
  Canvas canvas(100, 118);
  PlaceSheet(canvas, RenderSheet(96, 72), 0, 21);
  return canvas;
}

Canvas SmallTestImagePicture() {
  Canvas canvas(75, 70);
  PlaceSheet(canvas, RenderSheet(72, 54), 0, 7);
  return canvas;
}

Canvas ScannerGlassPicture() {
  constexpr Rgba kCase{206, 207, 212, 255};
  constexpr Rgba kCaseEdge{88, 90, 98, 255};
  constexpr Rgba kGlass{168, 196, 212, 255};
  constexpr double kBedWidth = 8.5;
  constexpr double kBedLength = 14;
  constexpr int kGlassLeft = 18, kGlassTop = 6, kGlassWidth = 64, kGlassHeight = 106;

  Canvas canvas(100, 118);
  canvas.FillOutlined(RoundedBox(0, 0, 100, 118, 5), kCase, kCaseEdge);
  canvas.Fill(RoundedBox(kGlassLeft - 2, kGlassTop - 2, kGlassLeft + kGlassWidth + 2,
                         kGlassTop + kGlassHeight + 2, 1),
              kCaseEdge);

  // The bed with the target, and the glass wherever the target is not: each
  // pixel trades the lid's share outside the sheet for the glass.
  const Rendering bed = Render(0, 0, kBedWidth, kBedLength, kGlassWidth, kGlassHeight);
  const target::Rect sheet = target::Sheet().area;
  const target::Colour lid = target::LidColour();
  const double ppiX = kGlassWidth / kBedWidth;
  const double ppiY = kGlassHeight / kBedLength;
  auto overlap = [](double a0, double a1, double b0, double b1) {
    // The part of pixel [a0, a1) that [b0, b1) covers; spans that do not meet give a negative
    // length, which the clamp turns into 0. A sheet starting at 10.25 covers 0.75 of pixel 10.
    return std::clamp(std::min(a1, b1) - std::max(a0, b0), 0.0, 1.0);
  };
  for (int y = 0; y < kGlassHeight; ++y) {
    for (int x = 0; x < kGlassWidth; ++x) {
      const double onSheet = overlap(x, x + 1, sheet.left * ppiX, sheet.Right() * ppiX) *
                             overlap(y, y + 1, sheet.top * ppiY, sheet.Bottom() * ppiY);
      const Rgba seen = bed.At(x, y);
      auto mix = [&](uint8_t value, float lidShare, uint8_t glass) {
        // On the sheet (onSheet = 1) the value stays as it is. Wholly off it, with a lid share of
        // 0.8, a red value of 204 loses 204 and gains the glass's 168.
        const double v = value - (1 - onSheet) * lidShare * 255 + (1 - onSheet) * glass;
        return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
      };
      canvas.Set(kGlassLeft + x, kGlassTop + y,
                 {mix(seen.r, lid.red, kGlass.r), mix(seen.g, lid.green, kGlass.g), mix(seen.b, lid.blue, kGlass.b),
                  255});
    }
  }
  return canvas;
}

}  // namespace res_tools
