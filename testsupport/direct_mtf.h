#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"

// The MTF contrast measurement done the direct way, every line mean summed
// again for every window it falls in: the reference that the linear FindMTF
// must equal bit for bit. Same arguments; the area must lie on the bitmap.
inline MRESULT DirectFindMTF(MBitmap* bitmap, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                             int32_t window, int32_t direction, float* result) {
  int32_t left = x0, top = y0, width = x1 - x0, height = y1 - y0;
  if (x0 == -1) {
    left = top = 0;
    width = bitmap->GetWidth();
    height = bitmap->GetHeight();
  }
  std::vector<uint16_t> samples(static_cast<size_t>(width) * height);
  for (int32_t channel = 0; channel < 3; ++channel) {
    bitmap->SetPosition(left, top);
    bitmap->GetBlockSamples(width, height, samples.data(), channel);
    const int32_t lines = direction == 0 ? width : height;
    const int32_t perLine = direction == 0 ? height : width;
    const int32_t span = window > lines ? lines : window;
    float largest = 0.0f;
    float smallest = 255.0f;
    for (int32_t d = 0; d + span <= lines; ++d) {
      float lowest = 255.0f;
      float highest = 0.0f;
      for (int32_t o = d; o < d + span; ++o) {
        int64_t sum = 0;
        for (int32_t s = 0; s < perLine; ++s) {
          sum += direction == 0 ? samples[static_cast<size_t>(s) * width + o]
                                : samples[static_cast<size_t>(o) * width + s];
        }
        const float mean = static_cast<float>(sum) / perLine;
        if (mean < lowest) lowest = mean;
        if (mean > highest) highest = mean;
      }
      const float contrast = highest - lowest;
      if (contrast > largest) largest = contrast;
      if (contrast < smallest) smallest = contrast;
    }
    result[2 * channel] = largest;
    result[2 * channel + 1] = smallest;
  }
  return MR_OKAY;
}
