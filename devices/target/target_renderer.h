#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/target/target_layout.h"

// Draws what a scanner sees of the bed with the target on it: any window,
// resolution and sample form, band by band, so no caller ever needs the
// whole image at once.
namespace target {

namespace detail {
struct Scene;
}

// A speck on the sensor: it darkens one column band of every line.
struct DirtSpot {
  double x = 0;      // centre, inches on the bed
  double width = 0;  // inches
  double depth = 0;  // fraction of the light it takes, 0 to 1
};

// How the scanner's optics and placement spoil the ideal drawing. Channels
// are red, green, blue; grey forms use the green channel's blur and gain.
struct Optics {
  std::array<double, 3> blur{0, 0, 0};  // Gaussian sigma, inches
  std::array<double, 3> gain{1, 1, 1};
  double noise = 0;   // sigma as a fraction of full scale
  uint64_t seed = 1;  // the same seed draws the same noise
  double offsetX = 0; // where the target lies against its nominal place, inches
  double offsetY = 0;
  double rotation = 0;  // degrees about the sheet's centre, clockwise as scanned
  std::vector<DirtSpot> dirt;
  bool targetOnBed = true;  // false: the lid alone
};

// Empty when the optics can be drawn, else why not.
std::string CheckOptics(const Optics& optics);

enum class SampleForm {
  LineArt,   // 1 bit, eight pixels a byte, leftmost in the top bit
  Grey4,     // two pixels a byte, leftmost in the top half
  Grey8,
  Grey10,    // 0..1023 in 16 bits, most significant byte first
  Colour24,  // red, green, blue bytes
  Colour30,  // red, green, blue samples of Grey10's form
};

struct Window {
  double left = 0;  // inches on the bed of the first pixel's left and top edges
  double top = 0;
  int pixelsPerLine = 0;
  int lines = 0;
  double xResolution = 0;  // pixels per inch
  double yResolution = 0;
  SampleForm form = SampleForm::Grey8;
  bool inkSense = false;  // samples count darkness (0 white) instead of light
  bool mirror = false;    // each line from right to left
};

// Bytes of one line in a form.
std::size_t LineBytes(SampleForm form, int pixelsPerLine);

class Renderer {
 public:
  // Null, with the reason in why, when the window or the optics cannot be drawn.
  static std::unique_ptr<Renderer> Create(const Window& window, const Optics& optics, std::string& why);
  ~Renderer();

  std::size_t BytesPerLine() const;
  // Lines first to first + count - 1 into out, one after the other. False,
  // writing nothing, when they are not all in the window or out is too small.
  bool Render(int first, int count, uint8_t* out, std::size_t capacity) const;

 private:
  explicit Renderer(std::unique_ptr<detail::Scene> scene);
  std::unique_ptr<detail::Scene> m_scene;
};

}  // namespace target
