#include "imaging/invert_op.h"

#include <cstdint>
#include <cstring>

#include "imaging/bitmap.h"
#include "imaging/detail/op_support.h"

namespace {

// 255 minus a byte is the byte with every bit flipped: eight at a time, as
// the compiler leaves a byte loop unvectorised at -O2.
void InvertBytes(uint8_t* bytes, size_t count) {
  size_t i = 0;
  for (; i + sizeof(uint64_t) <= count; i += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    word = ~word;
    std::memcpy(bytes + i, &word, sizeof word);
  }
  for (; i < count; ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
}

// Bytes of each line to invert; 0 for images that are not inverted.
size_t InvertedBytesPerLine(const MBitmap& image) {
  const auto width = static_cast<size_t>(image.GetWidth());
  if (image.GetPixelType() == BITMAPTYPE_GRAY) {
    switch (image.GetDepthCode()) {
      case BITDEPTH_1:
      case BITDEPTH_4:
        return static_cast<size_t>(image.GetBytesPerLine());
      case BITDEPTH_8:
        return width;
      default:
        return 0;
    }
  }
  if (image.GetPixelType() == BITMAPTYPE_RGB && image.GetDepthCode() == BITDEPTH_8) {
    return 3 * width;
  }
  return 0;
}

}  // namespace

MRESULT MInvertOp::Run(MBitmap** out) {
  if (out == nullptr || m_image == nullptr) {
    return MR_LOGIC_ERROR;
  }
  MRESULT result = MR_OKAY;
  const size_t count = InvertedBytesPerLine(*m_image);
  if (count > 0 && m_image->GetWidth() > 0 && m_image->GetHeight() > 0) {
    if (!m_image->HoldsLines()) {
      result = MR_LOGIC_ERROR;  // the image goes back untouched
    } else {
      const imaging_detail::Lines lines(*m_image);
      if (lines.stride == count) {
        InvertBytes(lines.data, count * static_cast<size_t>(lines.height));
      } else {
        for (int32_t y = 0; y < lines.height; ++y) {
          InvertBytes(lines[y], count);
        }
      }
    }
  }
  *out = m_image;
  m_image = nullptr;
  return result;
}
