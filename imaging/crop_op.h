#pragma once

#include <cstdint>

#include "imaging/image_op.h"

// Units of MCropOp's rectangle.
inline constexpr int32_t CROPUNITS_INCHES = 1;
inline constexpr int32_t CROPUNITS_PIXELS = 2;
inline constexpr int32_t CROPUNITS_MILLIMETERS = 3;

// Cuts a rectangle out of an image, clipped to the image. The result's origin
// moves by the part cut away. A rectangle that is empty after clipping is a
// bad parameter: MR_LOGIC_ERROR and no image. (Areas off the image are the
// test handler's to refuse; the crop only clips.)
class MCropOp : public MImageOp {
 public:
  MCropOp() = default;

  MRESULT Process(MBitmap* src, MBitmap** out) override;

  void SetRect(float left, float top, float right, float bottom);
  void SetUnits(int32_t units);

 private:
  float m_left = 0.0f;
  float m_top = 0.0f;
  float m_right = 1.0f;
  float m_bottom = 1.0f;
  int32_t m_units = CROPUNITS_INCHES;
};
