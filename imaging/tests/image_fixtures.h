#pragma once

#include <cstdint>
#include <memory>

#include "imaging/bitmap.h"

// Small images for the imaging tests.
namespace imaging_test {

struct Format {
  int32_t pixelType;
  int32_t depthCode;
  int32_t width;
  int32_t height;
  int32_t alignment = LINEALIGN_BYTE;
};

// An allocated image of the format; every buffer byte (padding included) is
// `fill` unless a pattern is given.
inline std::unique_ptr<MBitmap> MakeImage(const Format& f, uint8_t fill = 0) {
  auto image = std::make_unique<MBitmap>();
  image->SetPixelType(f.pixelType);
  image->SetDepthCode(f.depthCode);
  image->SetWidth(f.width);
  image->SetHeight(f.height);
  image->SetAlignment(f.alignment);
  if (image->AllocateData() == MR_OKAY) {
    for (uint32_t i = 0; i < image->GetDataSize(); ++i) {
      image->GetData()[i] = fill;
    }
  }
  return image;
}

// Byte i of the buffer becomes (i * 37 + 11) mod 256: every byte differs from
// its neighbours.
inline void FillPattern(MBitmap& image) {
  for (uint32_t i = 0; i < image.GetDataSize(); ++i) {
    image.GetData()[i] = static_cast<uint8_t>(i * 37 + 11);
  }
}

inline uint16_t SampleAt(MBitmap& image, int32_t x, int32_t y, int32_t channel = 0) {
  image.SetPosition(x, y);
  return image.GetSample(channel);
}

inline void SetSampleAt(MBitmap& image, int32_t x, int32_t y, uint16_t value, int32_t channel = 0) {
  image.SetPosition(x, y);
  image.SetSample(value, channel);
}

}  // namespace imaging_test
