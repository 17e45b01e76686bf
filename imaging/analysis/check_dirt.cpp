#include <cstdint>
#include <cstdlib>

#include "imaging/analysis/image_analysis.h"

namespace {

// Mean of `width` samples from `first` on, truncated towards zero.
int32_t BlockMean(const int16_t* first, int16_t width) {
  int32_t sum = 0;
  for (int16_t i = 0; i < width; ++i) sum += first[i];
  return sum / width;
}

void Record(DirtHit& hit, int16_t value, int16_t threshold, int16_t position) {
  // A first hit at position 0 is taken again by the next one.
  if (value > threshold && hit.firstPosition == 0) {
    hit.firstValue = value;
    hit.firstPosition = position;
  }
  if (value > hit.maxValue) {
    hit.maxValue = value;
    hit.maxPosition = position;
  }
}

}  // namespace

MRESULT CheckDirt(DirtSearch search, const int16_t* profile, DirtResult* result) {
  if (!profile || !result) return MR_NULL_PARAMETER;
  const int16_t widths[3] = {search.narrowWidth, search.midWidth, search.wideWidth};
  const int16_t thresholds[3] = {search.narrowThreshold, search.midThreshold,
                                 search.wideThreshold};
  for (int pass = 0; pass < 3; ++pass) {
    const int16_t w = widths[pass];
    // Without a block there is nothing to compare, and the search would not advance.
    if (w <= 0) continue;
    const int32_t span = 4 * w;
    // The position advances in 16 bits, the bound is compared in full.
    for (int16_t l = search.start; l < search.end - span; l = static_cast<int16_t>(l + span)) {
      const int32_t m0 = BlockMean(profile + l, w);
      const int32_t m1 = BlockMean(profile + l + w, w);
      const int32_t m2 = BlockMean(profile + l + 2 * w, w);
      const int32_t m3 = BlockMean(profile + l + 3 * w, w);
      Record(result->pass[pass], static_cast<int16_t>(std::abs(m0 - m2)), thresholds[pass], l);
      Record(result->pass[pass], static_cast<int16_t>(std::abs(m1 - m3)), thresholds[pass], l);
    }
  }
  return MR_OKAY;
}
