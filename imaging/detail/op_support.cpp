/*
 * Builds result images in two stages, attributes first and buffer second, so that a caller can
 * change size and alignment while no buffer locks the format.
 */
#include "imaging/detail/op_support.h"

#include "imaging/bitmap.h"
#include "imaging/bitmap_strip.h"

namespace imaging_detail {

MBitmap* NewResultLike(const MBitmap& src) {
  MBitmap* image = src.GetKind() == CLASS_BITMAPSTRIP ? new MBitmapStrip : new MBitmap;
  image->AssignAttributes(src);
  return image;
}

MBitmap* AllocateResult(MBitmap* image) {
  if (image->AllocateData() != MR_OKAY) {
    delete image;
    return nullptr;
  }
  return image;
}

MBitmap* CopyImage(const MBitmap& src) {
  auto* copy = new MBitmap(src);
  // A constructor returns no error, so a missing buffer is the sign of failure, unless src had
  // none to copy.
  if (copy->GetData() == nullptr && src.GetData() != nullptr) {
    delete copy;
    return nullptr;
  }
  return copy;
}

Lines::Lines(const MBitmap& image)
    : data(image.GetData()),
      stride(static_cast<size_t>(image.GetBytesPerLine())),
      width(image.GetWidth()),
      height(image.GetHeight()) {}

}  // namespace imaging_detail
