#pragma once

#include <cstdint>
#include <limits>

#include "imaging/bitmap.h"

// Helpers shared by the image and its operations. Not part of the plug-in
// interface.
namespace imaging_detail {

// Grey and palette images hold one sample per pixel.
inline bool IsMonochrome(int32_t pixelType) {
  return pixelType == BITMAPTYPE_GRAY || pixelType == BITMAPTYPE_PALETTE;
}

// Sample `index` of a line of packed samples of 1, 4, 8 or 16 bits (RGB
// samples are indexed x * 3 + channel). Other sizes read as 0.
inline uint16_t ReadSample(const uint8_t* line, int64_t index, int32_t bits) {
  switch (bits) {
    case 1:
      return (line[index >> 3] >> (7 - (index & 7))) & 1;
    case 4:
      return (index & 1) ? (line[index >> 1] & 0x0F) : (line[index >> 1] >> 4);
    case 8:
      return line[index];
    case 16:
      return static_cast<uint16_t>(line[2 * index] | (line[2 * index + 1] << 8));
    default:
      return 0;
  }
}

// Stores the low bits of `value` as sample `index`; the neighbours sharing
// its byte keep their values.
inline void WriteSample(uint8_t* line, int64_t index, int32_t bits, uint16_t value) {
  switch (bits) {
    case 1: {
      const uint8_t mask = static_cast<uint8_t>(0x80 >> (index & 7));
      uint8_t& byte = line[index >> 3];
      byte = static_cast<uint8_t>((value & 1) ? (byte | mask) : (byte & ~mask));
      break;
    }
    case 4: {
      uint8_t& byte = line[index >> 1];
      byte = (index & 1) ? static_cast<uint8_t>((byte & 0xF0) | (value & 0x0F))
                         : static_cast<uint8_t>((byte & 0x0F) | ((value & 0x0F) << 4));
      break;
    }
    case 8:
      line[index] = static_cast<uint8_t>(value);
      break;
    case 16:
      line[2 * index] = static_cast<uint8_t>(value);
      line[2 * index + 1] = static_cast<uint8_t>(value >> 8);
      break;
    default:
      break;
  }
}

// trunc() to int32, saturating: values beyond the range become the nearest
// limit and NaN becomes INT32_MIN, so they fail bounds checks or clip instead
// of being undefined.
inline int32_t TruncToInt32(double value) {
  if (value >= 2147483647.0) {
    return std::numeric_limits<int32_t>::max();
  }
  if (!(value > -2147483648.0)) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(value);
}

// Millimetres to inches as the single-precision factor 1/25.4.
inline constexpr float kInchesPerMillimeter = static_cast<float>(1.0 / 25.4);

}  // namespace imaging_detail
