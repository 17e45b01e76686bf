#pragma once

#include <cstddef>
#include <cstdint>

class MBitmap;

// Helpers shared by the image operations. Not part of the plug-in interface.
namespace imaging_detail {

// A new image of src's kind carrying src's attributes and no buffer, for the
// caller to reshape and then allocate with AllocateResult.
MBitmap* NewResultLike(const MBitmap& src);

// Allocates the image's buffer; on failure releases the image and returns null.
MBitmap* AllocateResult(MBitmap* image);

// A deep copy of src as a plain MBitmap; null when its buffer cannot be copied.
MBitmap* CopyImage(const MBitmap& src);

// The lines of an image's buffer, read once so that row loops make no calls.
struct Lines {
  explicit Lines(const MBitmap& image);

  uint8_t* operator[](int32_t y) const { return data + static_cast<size_t>(y) * stride; }

  uint8_t* data;
  size_t stride;
  int32_t width;
  int32_t height;
};

}  // namespace imaging_detail
