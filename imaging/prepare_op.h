#pragma once

#include <cstdint>

#include "imaging/image_op.h"

// Turns a scan into a test area: crop (area in inches), downsample, convert,
// then invert, each only when asked for. The result is never src itself when
// all steps succeed. After a failure *out holds the image reached so far,
// which is src itself when the first step failed.
class MPrepareOp : public MImageOp {
 public:
  MPrepareOp() = default;

  // All settings back to "not set" and the owned image released.
  MRESULT Reset() override;
  MRESULT Process(MBitmap* src, MBitmap** out) override;
  virtual MRESULT SetArea(float left, float top, float right, float bottom);

  MRESULT SetDownsamplePercent(float percent);
  MRESULT SetInvert(bool invert);
  // Both a pixel type and a depth are needed for a conversion.
  MRESULT SetTargetPixelType(int32_t pixelType);
  MRESULT SetTargetDepth(int32_t depthCode);

 private:
  bool HasArea() const;

  float m_percent = -1.0f;
  float m_areaLeft = -1.0f;
  float m_areaTop = -1.0f;
  float m_areaRight = -1.0f;
  float m_areaBottom = -1.0f;
  bool m_invert = false;
  int32_t m_pixelType = -1;
  int32_t m_depthCode = -1;
};
