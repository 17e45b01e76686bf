#pragma once

#include <cstdint>

#include "imaging/image_op.h"

// Keeps every n-th pixel of every n-th line.
class MDownsampleOp : public MImageOp {
 public:
  MDownsampleOp() = default;

  MRESULT Process(MBitmap* src, MBitmap** out) override;
  // 1.0 to 100.0; the factor becomes trunc(100 / percent). Else
  // MR_INVALID_DOWNSAMPLE_PERCENT, unchanged.
  virtual MRESULT SetPercent(float percent);

  // Used while no percent is set: 1 -> factor 2, 2 -> 4, 3 -> 8, other -> 1.
  void SetFactorCode(int32_t code);

 private:
  int32_t Factor() const;

  int32_t m_factorCode = 0;
  float m_percent = -1.0f;
};
