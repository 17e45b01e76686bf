/*
 * Shrinks an image by picking one pixel out of each n by n block, without averaging. Process takes
 * n from Factor, prepares a result of reduced size and resolution, and passes each n-th source
 * line to PickLine. PickLine copies whole pixels for the 8-bit formats and goes sample by sample
 * for the rest. A percent that has been set takes precedence over the factor code.
 */
#include "imaging/downsample_op.h"

#include <cstring>

#include "imaging/bitmap.h"
#include "imaging/detail/op_support.h"
#include "imaging/detail/sample_access.h"

using imaging_detail::Lines;

namespace {

// Every n-th pixel of a line of whole-byte pixels of B bytes.
template <size_t B>
void PickPixels(const uint8_t* s, uint8_t* d, int32_t width, int32_t n) {
  const size_t step = B * static_cast<size_t>(n);
  int32_t x = 0;
  if constexpr (B == 3) {
    // Four-byte moves; each spare byte is overwritten by the next pixel, and
    // the last pixel moves bytewise so nothing beyond the line is touched.
    for (; x + 1 < width; ++x, s += step, d += B) {
      uint32_t pixel;
      std::memcpy(&pixel, s, 4);
      std::memcpy(d, &pixel, 4);
    }
  }
  for (; x < width; ++x, s += step, d += B) {
    std::memcpy(d, s, B);
  }
}

// Every n-th pixel of a line of packed samples of any size.
void PickSamples(const uint8_t* s, uint8_t* d, int32_t width, int32_t n, int32_t slots,
                 int32_t bits) {
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t c = 0; c < slots; ++c) {
      // For RGB with n = 4, pixel 2, channel 1 is read from sample 2 * 4 * 3 + 1 = 25 and written
      // to sample 7.
      const int64_t from = int64_t{x} * n * slots + c;
      imaging_detail::WriteSample(d, int64_t{x} * slots + c, bits,
                                  imaging_detail::ReadSample(s, from, bits));
    }
  }
}

void PickLine(const MBitmap& src, const uint8_t* s, uint8_t* d, int32_t width, int32_t n) {
  const int32_t bits = src.GetBitsPerSample();
  const int32_t type = src.GetPixelType();
  const bool rgb = type == BITMAPTYPE_RGB;
  if (bits == 8 && (type == BITMAPTYPE_GRAY || type == BITMAPTYPE_PALETTE)) {
    PickPixels<1>(s, d, width, n);
  } else if (bits == 8 && rgb) {
    PickPixels<3>(s, d, width, n);
  } else if (bits == 8 && type == BITMAPTYPE_XRGB) {
    PickPixels<4>(s, d, width, n);
  } else {
    // XRGB lines have room for a fourth, unused sample, which has to be stepped over and is copied
    // along.
    const int32_t slots = type == BITMAPTYPE_XRGB ? 4 : rgb ? 3 : 1;
    PickSamples(s, d, width, n, slots, bits);
  }
}

}  // namespace

MRESULT MDownsampleOp::Process(MBitmap* src, MBitmap** out) {
  if (m_percent == 0.0f) {
    return MR_LOGIC_ERROR;
  }
  if (src == nullptr || out == nullptr || !src->HoldsLines()) {
    return MR_LOGIC_ERROR;
  }
  const int32_t n = Factor();
  if (n < 1) {
    return MR_LOGIC_ERROR;
  }
  MBitmap* result = imaging_detail::NewResultLike(*src);
  // The division drops the remainder: 10 pixels by 4 leave 2, taken from columns 0 and 4, so the
  // picked positions stay inside the source.
  result->SetWidth(src->GetWidth() / n);
  result->SetHeight(src->GetHeight() / n);
  // Fewer pixels over the same length: 300 per inch with n = 4 become 75, and the picture keeps
  // its physical size.
  result->SetXResolution(src->GetXResolution() / static_cast<float>(n));
  result->SetYResolution(src->GetYResolution() / static_cast<float>(n));
  // An RGB image is sampled as XRGB and converted back, which leaves its
  // lines unpadded.
  if (src->GetPixelType() == BITMAPTYPE_RGB) {
    result->SetAlignment(LINEALIGN_BYTE);
  }
  result = imaging_detail::AllocateResult(result);
  if (result == nullptr) {
    return MR_OUT_OF_MEMORY;
  }
  // WriteSample merges into bytes that samples share, so unused bits at a line's end would
  // otherwise keep what the new buffer happened to hold.
  if (result->GetBitsPerSample() % 8 != 0) {
    result->ClearData();
  }
  const Lines from(*src);
  const Lines to(*result);
  for (int32_t y = 0; y < to.height; ++y) {
    PickLine(*src, from[static_cast<int32_t>(int64_t{y} * n)], to[y], to.width, n);
  }
  *out = result;
  return MR_OKAY;
}

MRESULT MDownsampleOp::SetPercent(float percent) {
  // Written as a negated range so that NaN, for which both comparisons are false, is refused too.
  if (!(percent >= 1.0f && percent <= 100.0f)) {
    return MR_INVALID_DOWNSAMPLE_PERCENT;
  }
  m_percent = percent;
  return MR_OKAY;
}

void MDownsampleOp::SetFactorCode(int32_t code) { m_factorCode = code; }

int32_t MDownsampleOp::Factor() const {
  if (m_percent != -1.0f) {
    // 30 percent gives 3.33 and so factor 3; anything above 50 gives factor 1, a full-size result.
    return imaging_detail::TruncToInt32(100.0 / m_percent);
  }
  switch (m_factorCode) {
    case 1:
      return 2;
    case 2:
      return 4;
    case 3:
      return 8;
    default:
      return 1;
  }
}
