/*
 * Draws the synthetic scan that the benchmarks read and keeps it for the life of the process.
 * ScanImage allocates the bitmap on its first call, lays paper over all of it, draws the shapes
 * through a Canvas and adds noise last, so that the shapes get it too. Text and Noise share one
 * Random with a fixed seed, so a change in how many numbers Text takes also changes the noise
 * after it.
 */
#include "bench/scan_image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "imaging/bitmap.h"

namespace {

struct Colour {
  uint8_t r, g, b;
};

// xorshift64: fast, and the same picture on every machine.
class Random {
 public:
  uint64_t Next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 7;
    m_state ^= m_state << 17;
    return m_state;
  }
  int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint64_t>(n)); }

 private:
  // Must not be zero: the shifts and xors would then give zero for ever.
  uint64_t m_state = 0x9E3779B97F4A7C15u;
};

class Canvas {
 public:
  explicit Canvas(MBitmap& image)
      : m_data(image.GetData()), m_stride(static_cast<size_t>(image.GetBytesPerLine())) {}

  // x1 and y1 are exclusive. Clipping is to the full-bed size and not to the image's own, so a
  // Canvas needs an allocated RGB bitmap of kScanWidth x kScanHeight.
  void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Colour c) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, kScanWidth);
    y1 = std::min(y1, kScanHeight);
    for (int32_t y = y0; y < y1; ++y) {
      uint8_t* p = m_data + static_cast<size_t>(y) * m_stride + 3 * static_cast<size_t>(x0);
      for (int32_t x = x0; x < x1; ++x, p += 3) {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
      }
    }
  }

 private:
  uint8_t* m_data;
  size_t m_stride;
};

constexpr Colour kPaper{238, 236, 230};
constexpr Colour kInk{24, 24, 30};

void ColourPatches(Canvas& canvas) {
  constexpr Colour kPatches[] = {
      {200, 40, 40},  {40, 160, 60},  {40, 60, 190},  {230, 210, 40}, {200, 60, 170}, {40, 180, 190},
      {120, 70, 40},  {250, 160, 120}, {90, 110, 150}, {100, 140, 60}, {130, 120, 190}, {230, 150, 40},
      {60, 60, 130},  {160, 50, 90},  {150, 190, 60},  {230, 190, 30}, {180, 70, 150}, {20, 120, 160},
      {245, 245, 245}, {200, 200, 200}, {160, 160, 160}, {120, 120, 120}, {80, 80, 80}, {30, 30, 30},
  };
  // Six patches to a row: i = 8 is column 2 of row 1, at x = 1820, y = 900.
  for (int32_t i = 0; i < 24; ++i) {
    const int32_t x = 300 + (i % 6) * 760;
    const int32_t y = 300 + (i / 6) * 600;
    canvas.Fill(x, y, x + 700, y + 520, kPatches[i]);
  }
}

void GreyWedge(Canvas& canvas) {
  for (int32_t step = 0; step < 16; ++step) {
    // The last step gives 15 * 17 = 255, so the wedge spans the full range.
    const auto level = static_cast<uint8_t>(step * 17);
    canvas.Fill(300 + step * 280, 2800, 300 + (step + 1) * 280, 3300, {level, level, level});
  }
}

// Groups of bars from 2 to 24 pixels wide, upright and lying.
void Bars(Canvas& canvas) {
  constexpr int32_t kWidths[] = {2, 3, 4, 6, 8, 12, 16, 24};
  for (int32_t g = 0; g < 8; ++g) {
    const int32_t left = 300 + g * 580;
    // Bars and gaps are equally wide. The last bar may pass the group's edge: the 24 pixel bars
    // end at left + 504, still short of the next group at left + 580.
    for (int32_t x = left; x < left + 500; x += 2 * kWidths[g]) {
      canvas.Fill(x, 3500, x + kWidths[g], 4300, kInk);
    }
    for (int32_t y = 4450; y < 5150; y += 2 * kWidths[g]) {
      canvas.Fill(left, y, left + 500, y + kWidths[g], kInk);
    }
  }
}

// Lines of words made of glyph-sized stroke patterns.
void Text(Canvas& canvas, Random& random) {
  for (int32_t line = 5400; line + 48 < 8100; line += 64) {
    int32_t x = 300;
    while (x < 4700) {
      const int32_t glyphs = 2 + random.Below(8);
      for (int32_t i = 0; i < glyphs && x < 4760; ++i, x += 30) {
        const int32_t height = random.Below(4) == 0 ? 44 : 32;
        const int32_t top = line + 44 - height;
        // The low five bits each switch one stroke, so about 1 in 32 shapes is blank.
        const uint64_t shape = random.Next();
        if (shape & 1) canvas.Fill(x, top, x + 5, line + 44, kInk);
        if (shape & 2) canvas.Fill(x + 17, line + 12, x + 22, line + 44, kInk);
        if (shape & 4) canvas.Fill(x, line + 12, x + 22, line + 17, kInk);
        if (shape & 8) canvas.Fill(x, line + 39, x + 22, line + 44, kInk);
        if (shape & 16) canvas.Fill(x + 8, line + 24, x + 14, line + 30, kInk);
      }
      x += 30;  // the space between words
    }
  }
}

// Light sensor noise: most samples keep their value, some move by 1, a few by 2.
void Noise(MBitmap& image, Random& random) {
  constexpr int8_t kNoise[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, -1, -1, 2, -2};
  uint8_t* data = image.GetData();
  const size_t size = image.GetDataSize();
  for (size_t i = 0; i < size; i += 16) {
    // One 64-bit number serves 16 samples, four bits each.
    uint64_t bits = random.Next();
    for (size_t k = i; k < i + 16 && k < size; ++k, bits >>= 4) {
      // The sum is an int, so 255 + 2 is clamped to 255 before the cast could wrap it to 1.
      data[k] = static_cast<uint8_t>(std::clamp(data[k] + kNoise[bits & 15], 0, 255));
    }
  }
}

}  // namespace

const MBitmap& ScanImage() {
  static const std::unique_ptr<MBitmap> image = [] {
    auto made = std::make_unique<MBitmap>();
    made->SetPixelType(BITMAPTYPE_RGB);
    made->SetBitsPerSample(8);
    made->SetWidth(kScanWidth);
    made->SetHeight(kScanHeight);
    made->SetXResolution(600.0f);
    made->SetYResolution(600.0f);
    // Callers get a reference and cannot be told of a failure, so the process ends here.
    if (made->AllocateData() != MR_OKAY) {
      std::fprintf(stderr, "cannot allocate the scan\n");
      std::exit(1);
    }
    Canvas canvas(*made);
    Random random;
    canvas.Fill(0, 0, kScanWidth, kScanHeight, kPaper);
    ColourPatches(canvas);
    GreyWedge(canvas);
    Bars(canvas);
    Text(canvas, random);
    Noise(*made, random);
    return made;
  }();
  return *image;
}
