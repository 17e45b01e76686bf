#pragma once

#include <algorithm>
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
    std::vector<int64_t> sums(static_cast<size_t>(span > 0 ? span : 0));
    float largest = 0.0f;
    float smallest = 255.0f;
    for (int32_t d = 0; d + span <= lines; ++d) {
      // The window's line sums, each loop running along memory so that the
      // compiler vectorises it: columns add row by row, rows add themselves.
      std::fill(sums.begin(), sums.end(), 0);
      if (direction == 0) {
        for (int32_t s = 0; s < perLine; ++s) {
          const uint16_t* row = samples.data() + static_cast<size_t>(s) * width + d;
          for (int32_t o = 0; o < span; ++o) sums[o] += row[o];
        }
      } else {
        for (int32_t o = 0; o < span; ++o) {
          const uint16_t* row = samples.data() + static_cast<size_t>(d + o) * width;
          int64_t sum = 0;
          for (int32_t s = 0; s < perLine; ++s) sum += row[s];
          sums[o] = sum;
        }
      }
      float lowest = 255.0f;
      float highest = 0.0f;
      for (int64_t sum : sums) {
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
