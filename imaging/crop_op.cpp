/*
 * Cuts a rectangle out of an image into a new one; the source is only read. The rectangle and its
 * units stay set from one Process call to the next. Process turns them into pixel bounds, clips
 * these to the image, allocates the result and copies it line by line. Pixels of whole bytes are
 * copied directly, smaller ones through CopyBits, which shifts them to the start of the line.
 */
#include "imaging/crop_op.h"

#include <algorithm>
#include <cstring>

#include "imaging/bitmap.h"
#include "imaging/detail/op_support.h"
#include "imaging/detail/sample_access.h"

using imaging_detail::TruncToInt32;

namespace {

// x1 and y1 are exclusive: x0 = 2, x1 = 5 is three pixels wide.
struct PixelBounds {
  int32_t x0;
  int32_t y0;
  int32_t x1;
  int32_t y1;
};

// Copies `bits` bits starting at bit `offset` of s to the start of d. Bytes
// of s from `sourceBytes` on are not read; unused low bits of d's last byte
// become 0.
void CopyBits(const uint8_t* s, size_t sourceBytes, size_t offset, uint8_t* d, size_t bits) {
  const size_t first = offset / 8;
  const unsigned shift = static_cast<unsigned>(offset % 8);
  // Rounded up, so 10 bits take 2 bytes. `bits` must be at least 1, or `count - 1` below would
  // wrap.
  const size_t count = (bits + 7) / 8;
  if (shift == 0) {
    std::memcpy(d, s + first, count);
  } else {
    // Only the last byte can lack a next source byte in the line.
    const uint8_t* from = s + first;
    for (size_t i = 0; i + 1 < count; ++i) {
      d[i] = static_cast<uint8_t>((from[i] << shift) | (from[i + 1] >> (8 - shift)));
    }
    const unsigned next = first + count < sourceBytes ? from[count] : 0;
    d[count - 1] = static_cast<uint8_t>((from[count - 1] << shift) | (next >> (8 - shift)));
  }
  if (bits % 8 != 0) {
    // For 10 bits, 0xFF00 >> 2 has the low byte 0xC0, which keeps the top two bits.
    d[count - 1] = static_cast<uint8_t>(d[count - 1] & (0xFF00 >> (bits % 8)));
  }
}

}  // namespace

MRESULT MCropOp::Process(MBitmap* src, MBitmap** out) {
  if (src == nullptr || out == nullptr) {
    return MR_LOGIC_ERROR;
  }
  *out = nullptr;
  if (!src->HoldsLines()) {
    return MR_LOGIC_ERROR;
  }
  const double xScale = m_units == CROPUNITS_PIXELS ? 1.0 : double{src->GetXResolution()};
  const double yScale = m_units == CROPUNITS_PIXELS ? 1.0 : double{src->GetYResolution()};
  const double unit = m_units == CROPUNITS_MILLIMETERS ? imaging_detail::kInchesPerMillimeter : 1.0;
  PixelBounds b{TruncToInt32(xScale * m_left * unit), TruncToInt32(yScale * m_top * unit),
                TruncToInt32(xScale * m_right * unit), TruncToInt32(yScale * m_bottom * unit)};
  // A rectangle wholly off the image comes out reversed: left 120, right 150 on a width of 100
  // gives x0 = 120, x1 = 100, which the test below refuses.
  b.x1 = std::min(b.x1, src->GetWidth());
  b.y1 = std::min(b.y1, src->GetHeight());
  b.x0 = std::max(b.x0, 0);
  b.y0 = std::max(b.y0, 0);
  if (b.x1 <= b.x0 || b.y1 <= b.y0) {
    return MR_LOGIC_ERROR;  // nothing of the image inside the rectangle
  }

  MBitmap* result = imaging_detail::NewResultLike(*src);
  result->SetWidth(b.x1 - b.x0);
  result->SetHeight(b.y1 - b.y0);
  // Uses the clipped x0, so a negative left edge leaves the origin alone.
  result->SetXOrigin(static_cast<float>(src->GetXOrigin() + static_cast<double>(b.x0) / src->GetXResolution()));
  result->SetYOrigin(static_cast<float>(src->GetYOrigin() + static_cast<double>(b.y0) / src->GetYResolution()));
  result = imaging_detail::AllocateResult(result);
  if (result == nullptr) {
    return MR_OUT_OF_MEMORY;
  }

  const imaging_detail::Lines from(*src);
  const imaging_detail::Lines to(*result);
  const auto pixelBits = static_cast<size_t>(src->GetBitsPerPixel());
  const auto sourceBytes = static_cast<size_t>(src->GetLineDataBytes());
  // Pixel 3 at 4 bits starts at bit 12: byte 1, shift 4.
  const size_t offset = static_cast<size_t>(b.x0) * pixelBits;
  const size_t bits = static_cast<size_t>(to.width) * pixelBits;
  for (int32_t y = 0; y < to.height; ++y) {
    const uint8_t* s = from[b.y0 + y];
    if (pixelBits % 8 == 0) {
      std::memcpy(to[y], s + offset / 8, bits / 8);
    } else {
      CopyBits(s, sourceBytes, offset, to[y], bits);
    }
  }
  *out = result;
  return MR_OKAY;
}

void MCropOp::SetRect(float left, float top, float right, float bottom) {
  m_left = left;
  m_top = top;
  m_right = right;
  m_bottom = bottom;
}

void MCropOp::SetUnits(int32_t units) { m_units = units; }
