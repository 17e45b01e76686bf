#pragma once

#include <cstdint>

#include "imaging/image_op.h"

// ConvertType codes.
inline constexpr int32_t CONVERT_RGB_TO_XRGB = 1;
inline constexpr int32_t CONVERT_XRGB_TO_RGB = 2;
inline constexpr int32_t CONVERT_RGB_TO_GRAY = 3;  // green is the grey value
inline constexpr int32_t CONVERT_GRAY_TO_RGB = 4;
inline constexpr int32_t CONVERT_GRAY_TO_PALETTE = 5;
inline constexpr int32_t CONVERT_RGB_TO_PALETTE = 6;
inline constexpr int32_t CONVERT_PALETTE_TO_GRAY = 7;
inline constexpr int32_t CONVERT_PALETTE_TO_RGB = 8;

// Converts pixel type and sample depth. Without a target (-1) the type or
// depth is kept.
class MConvertOp : public MImageOp {
 public:
  MConvertOp() = default;

  MRESULT Process(MBitmap* src, MBitmap** out) override;

  // A new image converted by `code` (CONVERT_*); the given image is kept.
  // Codes 1 to 4 move 8 or 16-bit samples; 7 and 8 read each pixel through
  // the colour table and give 8-bit samples (grey is the colour's green, as
  // in code 3). Null when the result cannot be allocated, the code is
  // unknown or has no rule for the image (code 6, other depths, a palette
  // image without entries): never a blank image.
  virtual MBitmap* ConvertType(MBitmap* image, int32_t code);
  // The given image when it already has the depth; else a new image and the
  // given one is released. Null (the given image kept) when the new image
  // cannot be allocated.
  virtual MBitmap* ChangeDepth(MBitmap* image, int32_t depthCode);
  // A new MBitmap for CLASS_BITMAP, MBitmapStrip for CLASS_BITMAPSTRIP, else null.
  virtual MBitmap* CreateImage(int32_t classId);
  // Gives the image a grey colour table for the depth (empty for non-grey).
  virtual void BuildPalette(MBitmap* image, int32_t pixelType, int32_t depthCode);
  // BITMAPTYPE_GRAY or BITMAPTYPE_RGB, else MR_INVALID_PIXEL_TYPE.
  virtual MRESULT SetPixelType(int32_t pixelType);
  // BITDEPTH_1, BITDEPTH_4 or BITDEPTH_8, else MR_INVALID_SAMPLE_DEPTH.
  virtual MRESULT SetSampleDepth(int32_t depthCode);

 private:
  // A new image of `depthCode` made from `image`, which is kept.
  MBitmap* ConvertDepth(MBitmap* image, int32_t depthCode);

  int32_t m_targetType = -1;
  int32_t m_targetDepth = -1;
};
