#include "reusable/ind_test/mtf/find_mtf.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "imaging/bitmap.h"

namespace {

// Where a window starts, the darkest line counts from 255 and the brightest
// from 0: a mean above 255 never lowers the darkest.
constexpr float kDarkestStart = 255.0f;
constexpr float kBrightestStart = 0.0f;

// Sixteen samples a step: fixed-count inner loops are what the compiler
// vectorises at -O2.
constexpr int32_t kStep = 16;

// Up to this many 16-bit samples add up within 32 bits, whose lanes go twice
// as wide as 64-bit ones.
constexpr int32_t kSamplesIn32Bits = 65536;

// Each column's sum added to `sums`.
void AddColumnSums(const uint16_t* samples, int32_t width, int32_t height, int64_t* sums) {
  std::vector<uint32_t> part(static_cast<size_t>(width));
  uint32_t* p = part.data();
  for (int32_t top = 0; top < height; top += kSamplesIn32Bits) {
    const int32_t rows = height - top < kSamplesIn32Bits ? height - top : kSamplesIn32Bits;
    std::fill(part.begin(), part.end(), 0u);
    for (int32_t y = top; y < top + rows; ++y) {
      const uint16_t* row = samples + static_cast<size_t>(y) * width;
      int32_t x = 0;
      for (; x + kStep <= width; x += kStep) {
        for (int32_t k = 0; k < kStep; ++k) p[x + k] += row[x + k];
      }
      for (; x < width; ++x) p[x] += row[x];
    }
    for (int32_t x = 0; x < width; ++x) sums[x] += p[x];
  }
}

int64_t RowSum(const uint16_t* row, int32_t width) {
  int64_t lanes[kStep] = {};
  int32_t x = 0;
  for (; x + kStep <= width; x += kStep) {
    for (int32_t k = 0; k < kStep; ++k) lanes[k] += row[x + k];
  }
  int64_t sum = 0;
  for (int64_t lane : lanes) sum += lane;
  for (; x < width; ++x) sum += row[x];
  return sum;
}

// Mean of every line of a width x height block of samples, each from its
// integer sum. Columns are the lines for direction 0, rows otherwise.
void LineMeans(const uint16_t* samples, int32_t width, int32_t height, bool columns,
               std::vector<int64_t>& sums, std::vector<float>& means) {
  const int32_t lines = columns ? width : height;
  const int32_t perLine = columns ? height : width;
  sums.assign(static_cast<size_t>(lines), 0);
  if (columns) {
    AddColumnSums(samples, width, height, sums.data());
  } else {
    for (int32_t y = 0; y < height; ++y) {
      sums[y] = RowSum(samples + static_cast<size_t>(y) * width, width);
    }
  }
  means.resize(static_cast<size_t>(lines));
  for (int32_t i = 0; i < lines; ++i) {
    means[i] = static_cast<float>(sums[i]) / static_cast<float>(perLine);
  }
}

// Largest and smallest contrast over every window of `window` lines. The
// darkest and brightest line of each window come from two queues of
// candidates that every line enters and leaves once, so the scan takes time
// in proportion to the lines, whatever the window.
void ScanContrast(const std::vector<float>& means, int32_t window, float& largest,
                  float& smallest) {
  const auto lines = static_cast<int32_t>(means.size());
  largest = 0.0f;
  smallest = 255.0f;
  if (window > lines) window = lines;
  if (window <= 0) {
    // Windows without lines: there is always one, and its contrast is that of
    // the starting values.
    const float contrast = kBrightestStart - kDarkestStart;
    if (contrast > largest) largest = contrast;
    if (contrast < smallest) smallest = contrast;
    return;
  }
  // Indexes of candidate lines, oldest first: means rising in `dark`,
  // falling in `bright`.
  std::vector<int32_t> dark(static_cast<size_t>(lines));
  std::vector<int32_t> bright(static_cast<size_t>(lines));
  int32_t darkHead = 0, darkTail = 0, brightHead = 0, brightTail = 0;
  for (int32_t i = 0; i < lines; ++i) {
    while (darkTail > darkHead && means[dark[darkTail - 1]] >= means[i]) --darkTail;
    dark[darkTail++] = i;
    while (brightTail > brightHead && means[bright[brightTail - 1]] <= means[i]) --brightTail;
    bright[brightTail++] = i;
    if (dark[darkHead] <= i - window) ++darkHead;
    if (bright[brightHead] <= i - window) ++brightHead;
    if (i < window - 1) continue;

    const float darkest = means[dark[darkHead]];
    const float brightest = means[bright[brightHead]];
    const float low = darkest < kDarkestStart ? darkest : kDarkestStart;
    const float high = brightest > kBrightestStart ? brightest : kBrightestStart;
    const float contrast = high - low;
    if (contrast > largest) largest = contrast;
    if (contrast < smallest) smallest = contrast;
  }
}

}  // namespace

MRESULT FindMTF(MBitmap* bitmap, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                int32_t window, int32_t direction, float* result) {
  if (!bitmap || !result) return MR_NULL_PARAMETER;
  int32_t left = x0, top = y0, width = x1 - x0, height = y1 - y0;
  if (x0 == -1) {
    left = top = 0;
    width = bitmap->GetWidth();
    height = bitmap->GetHeight();
  }
  if (width < 0 || height < 0) return MR_LOGIC_ERROR;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::unique_ptr<uint16_t[]> samples(new (std::nothrow) uint16_t[count ? count : 1]);
  if (!samples) return MR_OUT_OF_MEMORY;

  const bool columns = direction == 0;
  std::vector<int64_t> sums;
  std::vector<float> means;
  try {
    for (int32_t channel = 0; channel < 3; ++channel) {
      if (count > 0) {
        // A corner off the bitmap must not leave the position where it was.
        MRESULT read = bitmap->SetPosition(left, top);
        if (read == MR_OKAY) read = bitmap->GetBlockSamples(width, height, samples.get(), channel);
        if (read != MR_OKAY) return read;
        LineMeans(samples.get(), width, height, columns, sums, means);
        ScanContrast(means, window, result[2 * channel], result[2 * channel + 1]);
      } else {
        // Lines without samples have no mean: every window keeps its starting values.
        ScanContrast({}, 0, result[2 * channel], result[2 * channel + 1]);
      }
    }
  } catch (const std::bad_alloc&) {
    return MR_OUT_OF_MEMORY;
  }
  return MR_OKAY;
}
